// The index unit's build: a new file filled through the key procedure, with
// its progress counter and the question after an abort key. While the cache
// grows with its files, the inserts are replayed in memory (indeximage) and
// the file's close writes the records in large runs; with a fixed cache, or
// once the image would pass the memory budget, the keys go through AddKey.
// The bytes are the same either way.
#include "platform/console.h"
#include "platform/memory.h"
#include "storage/idxcache.h"
#include "storage/index.h"
#include "storage/indexfile.h"
#include "storage/indeximage.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// The counter after the progress text.
struct Progress {
  int x = 0, y = 0;
};

Progress ShowBuildProgress(const std::string& name) {
  ShowProgress("Opbouw index " + name + ": ", 10);
  return Progress{WhereX(), WhereY()};
}

void ShowBuildCounter(const Progress& p, int32_t n) {
  GotoXY(p.x, p.y);
  ConWrite(LongStr(n));
}

// The abort key is looked for on the first card and then every so many: a
// poll reads the clock, and a key is seen within milliseconds all the same.
// (The image takes the keys in batches; an abort drops the batch with the
// file.)
constexpr int32_t PollEvery = 64;

bool PollDue(int32_t card) { return card % PollEvery == 1; }

// Where the keys of the build go: the image, a batch at a time, or AddKey.
struct Target {
  IdxFile& f;
  IdxImage image;
  bool inImage = false;
  bool failed = false;  // a write of the image failed (reported)
  std::vector<IdxImageKey> pending;
};

constexpr size_t Batch = 256;

// The image's tree becomes the file's: its root, its records, its keys in
// the change counter.
void TakeOver(IdxFile& f, const IdxImage& m) {
  f.recordCount = m.records;
  f.root = m.root;
  IdxCountKeys(f.header, m.keys);
}

// The image would pass the budget: its records go to the new file as they
// are (nobody knows the file yet), and the keys from here on go through the
// page cache, which reads them back as it needs them.
bool Spill(Target& t) {
  IdxImage& m = t.image;
  for (int32_t r = 1; r < m.records;) {
    auto run = static_cast<uint16_t>(IdxImageRun(m, r));
    if (WriteBlock(t.f.file, r, run, IdxImageRecord(m, r)) != run) return false;
    r += run;
  }
  TakeOver(t.f, m);
  IdxImageFree(m);
  t.inImage = false;
  return true;
}

// The waiting keys go into the image; what finds no room there goes to the
// file after the image.
void Flush(Target& t) {
  const int n = static_cast<int>(t.pending.size());
  int deep = 0;
  int took = n == 0 ? 0 : IdxImageAddKeys(t.image, t.pending.data(), n, deep);
  for (int i = 0; i < deep; ++i) IdxUnitError(IdxErrFormat);  // as AddKey reports it
  if (took < n && !Spill(t)) t.failed = true;
  if (took < n && !t.failed) {
    SavedValue<std::string> key(IdxKey);
    SavedValue<int32_t> ref(IdxDataRef);
    for (int i = took; i < n; ++i) {
      IdxKey.assign(t.pending[size_t(i)].key, t.pending[size_t(i)].len);
      IdxDataRef = t.pending[size_t(i)].ref;
      AddKey(t.f);
    }
  }
  t.pending.clear();
}

void AddBuildKey(Target& t) {
  if (!t.inImage) return AddKey(t.f);
  CutInPlace(IdxKey, t.f.keyLength);
  IdxImageKey& k = t.pending.emplace_back();
  k.ref = IdxDataRef;
  k.len = static_cast<uint8_t>(IdxKey.size());
  IdxKey.copy(k.key, k.len);
  if (t.pending.size() == Batch) Flush(t);
}

// The image's records are written by the file's close, with its header.
void Adopt(Target& t) {
  if (!t.inImage) return;
  const IdxImage& m = t.image;
  TakeOver(t.f, m);
  std::vector<IdxChangedRecord> records;
  records.reserve(size_t(m.records));
  for (int32_t r = 1; r < m.records; ++r) records.push_back({r, IdxImageRecord(m, r)});
  IdxCacheAdopt(t.f, std::move(records));
}

// The cards, key by key; false after an abort that was confirmed.
bool FillFile(Target& t, const std::string& name, const std::string& shown) {
  Progress at = ShowBuildProgress(shown);
  IdxKey.clear();
  IdxDataRef = 0;
  IdxInclude = false;
  do {
    ++IdxDataRef;
    ShowBuildCounter(at, IdxDataRef);
    IdxKeyProcedure();
    if (IdxUpperKeys) UpperStr(IdxKey);
    if (IdxInclude && !IdxKey.empty()) AddBuildKey(t);
    if (IdxKey.empty() && t.inImage) Flush(t);
    if (t.failed) break;
    if (PollDue(IdxDataRef) && UserBreak()) {
      if (AskYesNo("Opbouw " + shown + " afbreken (bestand wordt verwijderd)")) {
        IdxClose(t.f);
        EraseFile(name);
        return false;
      }
      at = ShowBuildProgress(shown);
    } else {
      IdxOk = true;
    }
  } while (!IdxKey.empty());
  return true;
}

// What the image may take: the memory the cache did not reserve.
int64_t ImageBudget() { return MaxAvail() - IdxCacheBytes(IdxCacheSlots); }

// A new file that failed: it goes, so that nobody takes it for the index.
void Discard(IdxFile& f, const std::string& name) {
  SavedValue<bool> quiet(ShowErrors, false);
  if (f.id != 0) IdxClose(f);
  EraseFile(name);
}

}  // namespace

bool IdxBuildAs(IdxFile& f, const std::string& name, const std::string& shown, int keyLength,
                bool duplicates) {
  if (!IdxCreate(f, name, keyLength, duplicates)) {
    // Created, but its header could not be written.
    if (f.id != 0) Discard(f, name);
    IdxOk = false;
    return false;
  }
  bool ok = false;
  {
    // A new file that nobody else knows yet is built single-user.
    SavedValue<bool> shared(IdxShared, false);
    Target t{f, {}, false, false, {}};
    if (IdxCacheGrows()) {
      IdxImageStart(t.image, keyLength, duplicates, ImageBudget());
      t.inImage = true;
      t.pending.reserve(Batch);
    }
    bool filled = FillFile(t, name, shown);
    CloseMessage();
    if (filled) {
      if (!t.failed) Adopt(t);
      IdxClose(f);
      // A file whose close failed is not complete: it would pass for one.
      if (t.failed || !IdxOk) {
        Discard(f, name);
      } else {
        ok = IdxOpen(f, name, keyLength, duplicates);
      }
    }
  }
  IdxOk = ok;
  return ok;
}

bool IdxBuild(IdxFile& f, const std::string& name, int keyLength, bool duplicates) {
  return IdxBuildAs(f, name, name, keyLength, duplicates);
}

}  // namespace fc
