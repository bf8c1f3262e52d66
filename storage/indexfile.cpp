// The index unit's file side: creating, opening and closing files, the header
// on disk, writing changes all or nothing through the side file, committing,
// the multi-user refresh and the lock around a change.
#include "storage/indexfile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/console.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "storage/idxcache.h"
#include "storage/idxjournal.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr size_t maxRecord = IdxMaxKeyLen * 10 + 95;
constexpr uint8_t codeReadFault = 100;

// A change of a file is at work under its header lock (changes never nest);
// the lock is its own, or the file's hold.
bool holding = false;

// The header lock of the file is ours: for a change, or held over several.
bool Locked(const IdxFile& f) { return holding || f.held; }
// The refresh's beep that a change found due: it sounds once the lock is
// given back, so that the other programs do not wait through its tone.
bool beepDue = false;

void BeepChanged(const IdxFile& f) {
  if (Locked(f)) beepDue = true;
  else Beep(190, 8);
}

// The records of the held files as they are on disk, by file: a record's
// first image counts. Sorted by record when the hold ends.
struct HeldImages {
  std::vector<IdxPageBefore> pages;
  std::vector<std::unique_ptr<IdxPage>> copies;
  std::unordered_set<int32_t> recs;
};
std::unordered_map<uint32_t, HeldImages> held;

// Buffers that stay between changes, so that a change takes no memory.
std::vector<IdxChangedRecord> changed;
std::vector<uint8_t> changedBytes;
std::vector<uint8_t> beforeBytes;
std::vector<IdxRecordWrite> writes;

void PackHeader(const IdxHeader& h, uint8_t* rec) {
  PutLe32(rec, static_cast<uint32_t>(h.firstFree));
  PutLe32(rec + 4, static_cast<uint32_t>(h.freeCount));
  PutLe32(rec + 8, static_cast<uint32_t>(h.root));
  PutLe16(rec + 12, h.itemSize);
  PutLe32(rec + 14, h.counter);
}

IdxHeader UnpackHeader(const uint8_t* rec) {
  IdxHeader h;
  h.firstFree = GetLe32s(rec);
  h.freeCount = GetLe32s(rec + 4);
  h.root = GetLe32s(rec + 8);
  h.itemSize = GetLe16(rec + 12);
  h.counter = GetLe32(rec + 14);
  return h;
}

// The header record itself is whole, and root and free chain lie in the file.
bool HeaderFits(const IdxHeader& h, int32_t recordCount) {
  auto inFile = [&](int32_t r) { return r >= 1 && r < recordCount; };
  return recordCount >= 1 && (h.root == 0 || inFile(h.root)) &&
         (h.firstFree == -1 || inFile(h.firstFree));
}

// The header of a new file.
bool WriteFirstHeader(IdxFile& f) {
  IdxStepCounter(f.header.counter);
  uint8_t rec[maxRecord] = {};
  PackHeader(f.header, rec);
  if (WriteBlock(f.file, 0, 1, rec) != 1) {
    IdxOk = false;
    return false;
  }
  return true;
}

// Puts back a change that the end of another program (or of this one) cut
// short, under the header lock unless it is held already. A read-only opener
// writes through a handle of its own, when it may. True when records were put
// back: what the cache holds of the file is then dropped.
bool Recover(IdxFile& f) {
  FileRecord own;
  FileRecord* w = &f.file;
  if (f.readOnly) {
    SavedValue<bool> quiet(ShowErrors, false);
    if (!OpenShared(own, f.file.name, f.file.recSize)) return false;
    w = &own;
  }
  bool lock = IdxShared && !Locked(f);
  bool restored = false;
  if (!lock || LockRegion(*w, 0, IdxHeaderSize)) {
    restored = IdxSideRecover(f, *w);
    if (lock) UnlockRegion(*w, 0, IdxHeaderSize);
  }
  if (f.readOnly) {
    SavedValue<bool> quiet(ShowErrors, false);
    CloseFile(own);
  }
  if (restored) IdxCacheDrop(f.id);
  return restored;
}

// Reads record 0 and the record count, having put back a change that was cut
// short; false (IdxOk false) when unreadable or damaged.
bool ReadHeader(IdxFile& f, IdxHeader& h, int32_t& recordCount, bool& restored) {
  uint8_t rec[IdxHeaderSize] = {};
  restored = false;
  if (!IdxReadHeaderBytes(f.file, rec)) {
    IdxOk = false;
    return false;
  }
  // Under the header lock, the side file of the change that wrote this header
  // knows the record count (no program can be writing either meanwhile);
  // otherwise the file's size tells it.
  int pending = IdxSidePending(f, rec, recordCount);
  if (!Locked(f)) recordCount = -1;
  if (pending > 0) {
    restored = Recover(f);
    recordCount = -1;
    if (!IdxReadHeaderBytes(f.file, rec)) pending = -1;  // as the lock found it
  }
  if (pending < 0 || (recordCount < 0 && !IdxFileRecords(f.file, recordCount))) {
    IdxOk = false;
    return false;
  }
  h = UnpackHeader(rec);
  if (h.itemSize != IdxItemSize(f.keyLength) || !HeaderFits(h, recordCount)) {
    IdxUnitError(IdxErrFormat);
    return false;
  }
  return true;
}

// Re-reads the header; when another program changed the file, drops what is
// cached of it and forgets the place in it. False (IdxOk false) when the
// header could not be read or is damaged.
bool Resync(IdxFile& f, bool findAgain) {
  int32_t count = f.recordCount;
  uint32_t counter = f.header.counter;
  IdxHeader h;
  int32_t newCount = 0;
  bool restored = false;
  bool read;
  {
    // The refresh leaves IdxOk as it found it, unless it fails.
    SavedValue<bool> keep(IdxOk, true);
    read = ReadHeader(f, h, newCount, restored);
  }
  if (!read) {
    IdxOk = false;
    return false;
  }
  f.header = h;
  f.recordCount = newCount;
  if (!restored && newCount == count && h.counter == counter) return true;
  BeepChanged(f);
  IdxChangedByOther = true;
  IdxCacheDrop(f.id);
  f.root = h.root;
  IdxEmptyPath(f);
  ++f.refreshes;
  if (findAgain) IdxFindKey(f);
  return true;
}

bool OpenIndex(IdxFile& f, const std::string& name, int keyLength, bool duplicates,
               bool readOnly) {
  if (keyLength < 1 || keyLength > IdxMaxKeyLen) {
    IdxUnitError(IdxErrKeyLength);
    return false;
  }
  f = IdxFile{};
  uint16_t size = static_cast<uint16_t>(IdxItemSize(keyLength));
  bool opened = readOnly ? OpenReadOnly(f.file, name, size) : OpenShared(f.file, name, size);
  if (!opened) {
    IdxOk = false;
    return false;
  }
  f.keyLength = static_cast<uint8_t>(keyLength);
  f.duplicates = duplicates;
  f.readOnly = readOnly;
  f.id = IdxCacheRegister(f.file, keyLength);
  IdxSideOpen(f, !readOnly, false);
  IdxOk = true;
  bool restored = false;
  if (!ReadHeader(f, f.header, f.recordCount, restored)) {
    IdxSideClose(f);
    IdxCacheUnregister(f.id);
    CloseFile(f.file);
    f.id = 0;
    IdxOk = false;
    return false;
  }
  f.root = f.header.root;
  return true;
}

// Writes what the cache changed and the header with its counter stepped, all
// or nothing; `pages` gives the images of pages as they are on disk (the
// others are read from the file). False (IdxOk false): the disk as before.
bool WriteChanges(IdxFile& f, std::vector<IdxPageBefore> pages, const IdxHeader& before,
                  int32_t records) {
  const size_t size = f.file.recSize;
  IdxCacheChanges(f, changed, changedBytes);
  beforeBytes.resize(pages.size() * size);
  writes.clear();
  auto byRec = [](const IdxPageBefore& a, const IdxPageBefore& b) { return a.rec < b.rec; };
  std::stable_sort(pages.begin(), pages.end(), byRec);
  for (const IdxChangedRecord& c : changed) {
    IdxRecordWrite w{c.rec, c.bytes, nullptr};
    auto it = std::lower_bound(pages.begin(), pages.end(), IdxPageBefore{c.rec, nullptr}, byRec);
    if (it != pages.end() && it->rec == c.rec && c.rec < records) {
      size_t i = size_t(it - pages.begin());
      IdxPackPage(*it->page, f.keyLength, &beforeBytes[i * size]);
      w.before = &beforeBytes[i * size];
    }
    writes.push_back(w);
  }
  IdxHeader next = f.header;
  next.root = f.root;
  IdxStepCounter(next.counter);
  uint8_t was[IdxHeaderSize], now[IdxHeaderSize];
  PackHeader(before, was);
  PackHeader(next, now);
  if (!IdxWriteChange(f, writes, was, now, records)) {
    IdxOk = false;
    return false;
  }
  f.header = next;
  f.unsynced = true;
  IdxCacheWritten(f);
  return true;
}

// Single-user mode: everything the cache changed since the file was opened or
// last committed, with the header as it is on disk for the side file.
bool WriteAll(IdxFile& f) {
  if (f.readOnly) return true;
  uint8_t rec[IdxHeaderSize] = {};
  if (!IdxReadHeaderBytes(f.file, rec)) {
    IdxOk = false;
    return false;
  }
  int32_t records = 0;
  if (!IdxFileRecords(f.file, records)) {
    IdxOk = false;
    return false;
  }
  return WriteChanges(f, {}, UnpackHeader(rec), records);
}

}  // namespace

void EmptyKeyProc() {}

bool IdxReadHeaderBytes(const FileRecord& file, uint8_t* bytes) {
  FileRecord header = file;
  header.recSize = IdxHeaderSize;
  return ReadBlock(header, 0, 1, bytes) == 1;
}

bool IdxWriteHeaderBytes(const FileRecord& file, const uint8_t* bytes) {
  FileRecord header = file;
  header.recSize = IdxHeaderSize;
  return WriteBlock(header, 0, 1, bytes) == 1;
}

bool IdxFileRecords(const FileRecord& file, int32_t& records) {
  uint32_t size = FileSizeOf(file);
  records = static_cast<int32_t>(std::min<uint32_t>(size / file.recSize, INT32_MAX));
  if (size > 0) return true;
  // An open index holds its header at least: the size could not be read.
  CheckIO(codeReadFault, "Lezen " + file.name);
  return false;
}

bool IdxUsable(const IdxFile& f) {
  if (f.id != 0) return true;
  IdxOk = false;
  return false;
}

void IdxUnitError(int code) {
  IdxErrorCode = code;
  IdxOk = false;
  IOCode = 0;
  if (code == IdxErrKeyLength) {
    ReportError("Lengte van indexveld heeft ongeldige waarde ! ");
  } else {
    ReportError("Indexbestand heeft onjuiste veld- of paginalengte ! ");
  }
}

void IdxStepCounter(uint32_t& counter) {
  uint32_t low = counter % 1000;
  counter = counter - low + (low + 1) % 1000;
}

void IdxCountKeys(IdxHeader& h, int keys) { h.counter += static_cast<uint32_t>(keys) * 1000u; }

void IdxResetState() {
  IdxKey.clear();
  IdxDataRef = 0;
  IdxOk = false;
  IdxShared = false;
  IdxSideFiles = true;
  IdxUpperKeys = true;
  IdxInclude = false;
  IdxChangedByOther = false;
  IdxErrorCode = 0;
  IdxKeyProcedure = EmptyKeyProc;
  holding = false;
  beepDue = false;
  held.clear();
}

void IdxUnitInit() {
  int64_t need = IdxCacheBytes(IdxCacheSlots);
  if (MaxAvail() < need) {
    IOCode = 0;
    ReportError("Tekort aan dynamisch geheugen voor index: " + LongStr(need - MaxAvail()) +
                " bytes.");
    Halt(1);
  }
  IdxCacheSetup(IdxCacheSlots);
  IdxResetState();
}

void IdxSetKeyProc(IdxKeyProc proc) { IdxKeyProcedure = proc ? proc : EmptyKeyProc; }

bool IdxCreate(IdxFile& f, const std::string& name, int keyLength, bool duplicates) {
  if (keyLength < 1 || keyLength > IdxMaxKeyLen) {
    IdxUnitError(IdxErrKeyLength);
    return false;
  }
  f = IdxFile{};
  uint16_t size = static_cast<uint16_t>(IdxItemSize(keyLength));
  if (!CreateFile(f.file, name, size)) {
    IdxOk = false;
    return false;
  }
  f.keyLength = static_cast<uint8_t>(keyLength);
  f.duplicates = duplicates;
  f.header.itemSize = size;
  f.recordCount = 1;
  f.id = IdxCacheRegister(f.file, keyLength);
  IdxSideOpen(f, true, true);  // images of a file that was replaced no longer apply
  IdxOk = true;
  f.unsynced = true;
  WriteFirstHeader(f);
  return IdxOk;
}

bool IdxOpen(IdxFile& f, const std::string& name, int keyLength, bool duplicates) {
  return OpenIndex(f, name, keyLength, duplicates, false);
}

bool IdxOpenReadOnly(IdxFile& f, const std::string& name, int keyLength, bool duplicates) {
  return OpenIndex(f, name, keyLength, duplicates, true);
}

void IdxClose(IdxFile& f) {
  if (!IdxUsable(f)) return;
  bool released = IdxRelease(f);
  IdxOk = true;
  // Multi-user changes are written as they are made; the file reaches the
  // disk here, where the program is done with it.
  bool ok = (IdxShared && !IdxCacheChanged(f)) || WriteAll(f);
  if (ok && f.unsynced && !FlushFile(f.file)) IdxOk = false;
  // Side files of files shared with other programs stay: another program may
  // be opening one now. One written single-user holds nothing to put back.
  IdxSideClose(f, ok && !IdxShared);
  IdxCacheUnregister(f.id);
  f.id = 0;
  CloseFile(f.file);
  if (!released) IdxOk = false;
}

void IdxCommit(IdxFile& f) {
  if (!IdxUsable(f)) return;
  IdxOk = true;
  if ((!IdxShared || IdxCacheChanged(f)) && !WriteAll(f)) return;
  if (FlushFile(f.file)) {
    f.unsynced = false;
  } else {
    IdxOk = false;
  }
}

bool IdxReadKeyLength(const std::string& name, int& keyLength) {
  keyLength = 0;
  SavedValue<bool> show(ShowErrors, false);
  FileRecord rf;
  bool opened = OpenReadOnly(rf, name, IdxHeaderSize);
  if (opened) {
    uint8_t rec[IdxHeaderSize] = {};
    if (ReadBlock(rf, 0, 1, rec) == 1) keyLength = (GetLe16(rec + 12) - 5) / 10 - 9;
    CloseFile(rf);
  }
  return opened;
}

void IdxRefresh(IdxFile& f, bool findAgain) {
  if (IdxShared && IdxUsable(f)) Resync(f, findAgain);
}

int IdxRecount(IdxFile& f) {
  int32_t known = f.recordCount;
  if (IdxShared && !Locked(f)) {
    if (!Resync(f, false)) return -1;
  } else {
    int32_t records = 0;
    if (!IdxFileRecords(f.file, records)) {
      IdxOk = false;
      return -1;
    }
    f.recordCount = std::max(f.recordCount, records);
  }
  return f.recordCount > known ? 1 : 0;
}

bool IdxBeginChange(IdxFile& f, const char* readOnlyText) {
  if (!IdxUsable(f)) return false;
  if (f.readOnly) {
    MessageWait(readOnlyText);
    IdxOk = false;
    return false;
  }
  CutInPlace(IdxKey, f.keyLength);
  IdxOk = true;
  if (!IdxShared) return true;
  // In a hold no other program can have changed the file since its refresh.
  if (f.held) {
    holding = true;
    return true;
  }
  if (!LockRegion(f.file, 0, IdxHeaderSize)) {
    IdxOk = false;
    IdxEmptyPath(f);
    return false;
  }
  holding = true;
  if (!Resync(f, false)) {
    IdxEndShared(f);
    IdxEmptyPath(f);
    return false;
  }
  return true;
}

bool IdxWriteShared(IdxFile& f, const std::vector<IdxPageBefore>& pages, const IdxHeader& before,
                    int32_t records) {
  return WriteChanges(f, pages, before, records);
}

namespace {

void Unlock(IdxFile& f) {
  UnlockRegion(f.file, 0, IdxHeaderSize);
  if (beepDue) {
    beepDue = false;
    Beep(190, 8);
  }
}

}  // namespace

void IdxEndShared(IdxFile& f) {
  if (!holding) return;
  holding = false;
  if (!f.held) Unlock(f);
}

bool IdxHold(IdxFile& f) {
  if (!IdxUsable(f)) return false;
  IdxOk = true;
  if (!IdxShared || f.held || f.readOnly) return true;
  if (!LockRegion(f.file, 0, IdxHeaderSize)) {
    IdxOk = false;
    return false;
  }
  f.held = true;
  if (Resync(f, false)) {
    f.heldHeader = f.header;
    f.heldRecords = f.recordCount;
    return true;
  }
  IdxRelease(f);
  IdxOk = false;
  return false;
}

void IdxKeepHeldImage(const IdxFile& f, int32_t rec, const IdxPage& page) {
  HeldImages& h = held[f.id];
  if (rec >= f.heldRecords || !h.recs.insert(rec).second) return;
  h.copies.push_back(std::make_unique<IdxPage>(page));
  h.pages.push_back({rec, h.copies.back().get()});
}

bool IdxRelease(IdxFile& f) {
  if (!f.held) return true;
  IdxOk = true;
  // The records the hold did not keep an image of are read from the file.
  HeldImages images;
  if (auto it = held.find(f.id); it != held.end()) {
    images = std::move(it->second);
    held.erase(it);
  }
  bool ok = !IdxCacheChanged(f) || WriteChanges(f, images.pages, f.heldHeader, f.heldRecords);
  if (!ok) {
    // Back to the file as the hold found it, which the failed write put back
    // (or left to the side file for the next program): the changes are gone.
    IdxCacheDrop(f.id);
    f.header = f.heldHeader;
    f.recordCount = f.heldRecords;
    f.root = f.header.root;
    IdxEmptyPath(f);
    IdxOk = false;
  }
  f.held = false;
  Unlock(f);
  return ok;
}

}  // namespace fc
