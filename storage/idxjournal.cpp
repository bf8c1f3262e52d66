#include "storage/idxjournal.h"

#include <algorithm>
#include <cstring>

#include "storage/indexfile.h"

#include "support/files.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// The side file, a file of bytes:
//    0   4  "FCIJ"; zeros when it holds nothing to put back
//    4   2  record size R of the index
//    6   2  length of the index's name
//    8  12  the index's name (its name part, upper case)
//   20   4  number of images n
//   24   4  records of the index before the change
//   28   4  checksum of bytes 4 to 27 and 32 to the end
//   32  18  the header before the change
//   50  18  the header after it
//   68   4  records of the index after the change
//   72  4n  the record numbers of the images, then the n images of R bytes
constexpr size_t offSize = 4, offNameLen = 6, offName = 8, offCount = 20, offRecords = 24,
                 offSum = 28, offBefore = 32, offAfter = 50, offRecordsAfter = 68, headSize = 72;
constexpr size_t nameMax = 12;
const uint8_t magic[4] = {'F', 'C', 'I', 'J'};
constexpr size_t maxTransfer = 65535;  // bytes in one block transfer of the side file
constexpr size_t runMax = size_t(1) << 20;  // bytes of records written in one transfer
constexpr uint32_t maxImages = 1u << 22;
constexpr uint8_t codeReadFault = 100;  // a read that found nothing

struct Side {
  uint32_t id = 0;
  FileRecord file;
  std::string name;   // the side file's DOS name
  std::string index;  // the index's name, for messages
  std::string owner;  // the index's name part, upper case
  bool open = false;
  bool writable = false;  // its index is open for writing: create it when missing
  bool canWrite = false;  // open for writing
};
std::vector<Side> sides;

// Buffers that stay between changes, so that a change takes no memory.
std::vector<uint8_t> sideBytes;  // what the side file holds for the change at work
std::vector<uint8_t> runBytes;   // consecutive records written in one transfer
std::vector<uint8_t> diskBytes;  // images read from the index

Side* FindSide(uint32_t id) {
  for (Side& s : sides)
    if (s.id == id) return &s;
  return nullptr;
}

uint64_t Fnv(const uint8_t* p, size_t n, uint64_t h = 14695981039346656037ull) {
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// FNV-1a over little-endian 8-byte words, the rest a byte at a time: a
// change's images are hashed on every change, eight times faster so.
uint64_t FnvWords(const uint8_t* p, size_t n, uint64_t h) {
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w = GetLe32(p) | (uint64_t(GetLe32(p + 4)) << 32);
    h = (h ^ w) * 1099511628211ull;
  }
  return Fnv(p, n, h);
}

uint32_t Checksum(const uint8_t* bytes, size_t total) {
  uint64_t h = Fnv(bytes + offSize, offSum - offSize);
  h = FnvWords(bytes + offBefore, total - offBefore, h);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

std::string OwnerName(const std::string& indexName) {
  std::string s = NamePart(indexName);
  for (char& c : s) c = UpCase(c);
  return s.substr(0, nameMax);
}

// Opened silently; a reader that found no side file looks again next time.
bool EnsureOpen(Side& s) {
  if (s.open) return true;
  SavedValue<bool> quiet(ShowErrors, false);
  if (s.writable) {
    // Created only when missing: a side file that holds images is never
    // emptied by an open. A new one gets an empty head at once.
    s.open = OpenShared(s.file, s.name, 1);
    if (!s.open && CreateFile(s.file, s.name, 1)) {
      const uint8_t empty[headSize] = {};
      s.open = WriteBlock(s.file, 0, headSize, empty) == headSize;
    }
    if (!s.open) s.open = OpenShared(s.file, s.name, 1);
    s.canWrite = s.open;
  } else {
    // A reader empties a side file whose change it put back, when it may.
    s.canWrite = OpenShared(s.file, s.name, 1);
    s.open = s.canWrite || OpenReadOnly(s.file, s.name, 1);
  }
  // A failure with the side file is the index's to the user.
  if (s.open) s.file.name = s.index;
  return s.open;
}

bool Transfer(Side& s, std::vector<uint8_t>& bytes, size_t total, bool write) {
  for (size_t at = 0; at < total; at += maxTransfer) {
    auto n = static_cast<uint16_t>(std::min(maxTransfer, total - at));
    auto pos = static_cast<int32_t>(at);
    uint16_t done = write ? WriteBlock(s.file, pos, n, bytes.data() + at)
                          : ReadBlock(s.file, pos, n, bytes.data() + at);
    if (done != n) return false;
  }
  return true;
}

void Clear(Side& s) {
  if (!EnsureOpen(s) || !s.canWrite) return;
  SavedValue<bool> quiet(ShowErrors, false);
  const uint8_t zero[4] = {};
  WriteBlock(s.file, 0, 4, zero);
}

// The head of the side file: 1 when it records a change to this index, 0
// when not, -1 when it could not be read (reported).
int ReadHead(Side& s, uint16_t recSize, uint8_t* head) {
  if (!EnsureOpen(s)) return 0;
  uint16_t got;
  {
    SavedValue<bool> quiet(ShowErrors, false);
    got = ReadBlock(s.file, 0, headSize, head);
  }
  if (got == 0 && IOFailed && IOCode != codeReadFault) {
    // Not the empty file of a program that has only just made it.
    if (IOCode != 0) ReportError("Lezen " + s.index);
    return -1;
  }
  if (got != headSize) return 0;
  if (std::memcmp(head, magic, 4) != 0 || GetLe16(head + offSize) != recSize) return 0;
  size_t len = GetLe16(head + offNameLen);
  return len <= nameMax && s.owner == std::string(reinterpret_cast<char*>(head + offName), len);
}

void BuildSide(const Side& s, const IdxFile& f, const std::vector<IdxRecordWrite>& writes,
               const uint8_t* headerBefore, const uint8_t* headerNow, int32_t records) {
  const size_t r = f.file.recSize;
  uint32_t n = 0;
  for (const IdxRecordWrite& w : writes) n += w.rec < records;
  size_t total = headSize + 4 * size_t(n) + size_t(n) * r;
  sideBytes.assign(total, 0);
  uint8_t* b = sideBytes.data();
  std::memcpy(b, magic, 4);
  PutLe16(b + offSize, static_cast<uint16_t>(r));
  PutLe16(b + offNameLen, static_cast<uint16_t>(s.owner.size()));
  std::memcpy(b + offName, s.owner.data(), s.owner.size());
  PutLe32(b + offCount, n);
  PutLe32(b + offRecords, static_cast<uint32_t>(records));
  int32_t after = records;
  for (const IdxRecordWrite& w : writes) after = std::max(after, w.rec + 1);
  PutLe32(b + offRecordsAfter, static_cast<uint32_t>(after));
  std::memcpy(b + offBefore, headerBefore, IdxHeaderSize);
  std::memcpy(b + offAfter, headerNow, IdxHeaderSize);
  uint8_t* nums = b + headSize;
  uint8_t* images = nums + 4 * size_t(n);
  for (const IdxRecordWrite& w : writes) {
    if (w.rec >= records) continue;
    PutLe32(nums, static_cast<uint32_t>(w.rec));
    std::memcpy(images, w.before, r);
    nums += 4;
    images += r;
  }
  PutLe32(b + offSum, Checksum(b, total));
}

// Reads the images that the caller did not have, a run of consecutive
// records at a time.
bool ReadMissing(IdxFile& f, std::vector<IdxRecordWrite>& writes, int32_t records) {
  const size_t r = f.file.recSize;
  size_t need = 0;
  for (const IdxRecordWrite& w : writes) need += w.rec < records && !w.before;
  if (need == 0) return true;
  diskBytes.resize(need * r);
  size_t at = 0;
  for (size_t i = 0; i < writes.size();) {
    if (writes[i].rec >= records || writes[i].before) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < writes.size() && writes[j].rec == writes[j - 1].rec + 1 &&
           writes[j].rec < records && !writes[j].before && j - i < 65535)
      ++j;
    auto count = static_cast<uint16_t>(j - i);
    if (ReadBlock(f.file, writes[i].rec, count, &diskBytes[at * r]) != count) return false;
    for (size_t k = i; k < j; ++k, ++at) writes[k].before = &diskBytes[at * r];
    i = j;
  }
  return true;
}

// The end of the run of consecutive records from writes[i], at most about
// 1 MiB; `direct` tells whether their bytes also follow each other in memory
// (a build's image, the packed changes), so that they are written from there.
size_t RunEnd(const std::vector<IdxRecordWrite>& writes, size_t i, size_t to, size_t r,
              bool& direct) {
  const size_t most = std::max<size_t>(1, runMax / r);
  direct = true;
  size_t j = i + 1;
  for (; j < to && writes[j].rec == writes[j - 1].rec + 1 && j - i < most; ++j) {
    if (!direct || writes[j].now == writes[j - 1].now + r) continue;
    if (j > i + 1) break;
    direct = false;
  }
  return j;
}

// Writes writes[from, to) (sorted), a run of consecutive records at a time;
// `tried` tells how far it came, the failed run included.
bool WriteRuns(IdxFile& f, const std::vector<IdxRecordWrite>& writes, size_t from, size_t to,
               size_t& tried) {
  const size_t r = f.file.recSize;
  for (size_t i = from; i < to;) {
    bool direct = true;
    size_t j = RunEnd(writes, i, to, r, direct);
    const uint8_t* bytes = writes[i].now;
    if (!direct) {
      runBytes.resize((j - i) * r);
      for (size_t k = i; k < j; ++k) std::memcpy(&runBytes[(k - i) * r], writes[k].now, r);
      bytes = runBytes.data();
    }
    tried = j;
    auto count = static_cast<uint16_t>(j - i);
    if (WriteBlock(f.file, writes[i].rec, count, bytes) != count) return false;
    i = j;
  }
  tried = to;
  return true;
}

// Puts back what a failed change wrote, without further messages; stops at
// the first failure, leaving the side file to the next program.
void Undo(IdxFile& f, Side* s, const std::vector<IdxRecordWrite>& writes, size_t existing,
          size_t triedExisting, bool headerTried, const uint8_t* headerBefore, int32_t records,
          bool appended) {
  SavedValue<bool> quiet(ShowErrors, false);
  const size_t r = f.file.recSize;
  for (size_t i = 0; i < triedExisting && i < existing; ++i)
    if (WriteBlock(f.file, writes[i].rec, 1, writes[i].before) != 1) return;
  if (headerTried && !IdxWriteHeaderBytes(f.file, headerBefore)) return;
  if (appended && !TruncateFile(f.file, static_cast<uint32_t>(records) * r)) return;
  if (s) Clear(*s);
}

}  // namespace

std::string IdxSideName(const std::string& indexName) {
  std::string owner = OwnerName(indexName);
  uint64_t h = Fnv(reinterpret_cast<const uint8_t*>(owner.data()), owner.size());
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
  std::string name = DirPart(indexName) + "~";
  for (int i = 0; i < 7; ++i, h >>= 5) name += digits[h & 31];
  return name + ".~IX";
}

void IdxSideOpen(const IdxFile& f, bool writable, bool fresh) {
  IdxSideClose(f);
  if (!IdxSideFiles) return;
  Side s;
  s.id = f.id;
  s.index = f.file.name;
  s.name = IdxSideName(f.file.name);
  s.owner = OwnerName(f.file.name);
  s.writable = writable;
  sides.push_back(s);
  Side& added = sides.back();
  if (EnsureOpen(added) && fresh) Clear(added);
}

void IdxSideClose(const IdxFile& f, bool erase) {
  for (size_t i = 0; i < sides.size(); ++i) {
    if (sides[i].id != f.id) continue;
    if (sides[i].open) {
      SavedValue<bool> quiet(ShowErrors, false);
      CloseFile(sides[i].file);
      if (erase && sides[i].writable) EraseFile(sides[i].name);
    }
    sides.erase(sides.begin() + static_cast<long>(i));
    return;
  }
}

bool IdxWriteChange(IdxFile& f, std::vector<IdxRecordWrite>& writes, const uint8_t* headerBefore,
                    const uint8_t* headerNow, int32_t records) {
  std::sort(writes.begin(), writes.end(),
            [](const IdxRecordWrite& a, const IdxRecordWrite& b) { return a.rec < b.rec; });
  if (!ReadMissing(f, writes, records)) return false;
  Side* s = FindSide(f.id);
  if (s && (!EnsureOpen(*s) || !s->canWrite)) s = nullptr;
  if (s) {
    BuildSide(*s, f, writes, headerBefore, headerNow, records);
    if (!Transfer(*s, sideBytes, sideBytes.size(), true)) return false;
  }
  // Records beyond the file first: a full disk then stops the change before
  // any record of the tree was overwritten.
  size_t existing = 0;
  while (existing < writes.size() && writes[existing].rec < records) ++existing;
  size_t tried = 0, triedExisting = 0;
  bool appended = existing < writes.size();
  bool ok = WriteRuns(f, writes, existing, writes.size(), tried) &&
            WriteRuns(f, writes, 0, existing, triedExisting);
  bool headerTried = ok;
  ok = ok && IdxWriteHeaderBytes(f.file, headerNow);
  if (!ok) Undo(f, s, writes, existing, triedExisting, headerTried, headerBefore, records, appended);
  return ok;
}

int IdxSidePending(const IdxFile& f, const uint8_t* header, int32_t& records) {
  records = -1;
  Side* s = FindSide(f.id);
  uint8_t head[headSize];
  int got = s ? ReadHead(*s, f.file.recSize, head) : 0;
  if (got <= 0) return got;
  if (std::memcmp(head + offAfter, header, IdxHeaderSize) != 0) return 1;
  records = GetLe32s(head + offRecordsAfter);
  return 0;
}

bool IdxSideRecover(const IdxFile& f, FileRecord& file) {
  Side* s = FindSide(f.id);
  uint8_t head[headSize];
  if (!s || ReadHead(*s, file.recSize, head) <= 0) return false;
  const size_t r = file.recSize;
  uint8_t now[IdxHeaderSize];
  if (!IdxReadHeaderBytes(file, now)) return false;
  const uint8_t* before = head + offBefore;
  const uint8_t* after = head + offAfter;
  if (std::memcmp(now, after, IdxHeaderSize) == 0) return false;  // it ended
  // Cut short, the header is as before, or torn between before and after;
  // anything else is a later change by a program that does not know the side
  // file, whose images no longer apply.
  bool cut = true;
  for (size_t i = 0; i < IdxHeaderSize; ++i) cut = cut && (now[i] == before[i] || now[i] == after[i]);
  uint32_t n = GetLe32(head + offCount);
  int32_t records = GetLe32s(head + offRecords);
  size_t total = headSize + 4 * size_t(n) + size_t(n) * r;
  if (cut && n <= maxImages && records >= 1) {
    sideBytes.resize(total);
    SavedValue<bool> quiet(ShowErrors, false);
    cut = Transfer(*s, sideBytes, total, false) &&
          GetLe32(sideBytes.data() + offSum) == Checksum(sideBytes.data(), total);
  } else {
    cut = false;
  }
  if (!cut) {
    // Stale, or torn before the change wrote anything to the index.
    Clear(*s);
    return false;
  }
  const uint8_t* nums = sideBytes.data() + headSize;
  const uint8_t* images = nums + 4 * size_t(n);
  for (uint32_t i = 0; i < n; ++i) {
    int32_t rec = GetLe32s(nums + 4 * size_t(i));
    if (rec < 1 || rec >= records) continue;
    if (WriteBlock(file, rec, 1, images + size_t(i) * r) != 1) return false;
  }
  int32_t on = 0;
  if (!IdxFileRecords(file, on)) return false;
  if (on > records && !TruncateFile(file, uint32_t(records) * r)) return false;
  if (!IdxWriteHeaderBytes(file, before)) return false;
  Clear(*s);
  return true;
}

}  // namespace fc
