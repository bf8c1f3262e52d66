// The index unit's file side: creating, opening and closing files, the header
// on disk, committing, the multi-user refresh and the lock around a change.
#include "storage/indexfile.h"

#include <algorithm>
#include <cstdint>

#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "storage/idxcache.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

void PackHeader(const IdxHeader& h, uint8_t* rec) {
  PutLe32(rec, static_cast<uint32_t>(h.firstFree));
  PutLe32(rec + 4, static_cast<uint32_t>(h.freeCount));
  PutLe32(rec + 8, static_cast<uint32_t>(h.root));
  PutLe16(rec + 12, h.itemSize);
  PutLe32(rec + 14, static_cast<uint32_t>(h.counter));
}

IdxHeader UnpackHeader(const uint8_t* rec) {
  IdxHeader h;
  h.firstFree = GetLe32s(rec);
  h.freeCount = GetLe32s(rec + 4);
  h.root = GetLe32s(rec + 8);
  h.itemSize = GetLe16(rec + 12);
  h.counter = GetLe32s(rec + 14);
  return h;
}

bool HeaderFits(const IdxHeader& h, int32_t recordCount) {
  auto inFile = [&](int32_t r) { return r >= 1 && r < recordCount; };
  return (h.root == 0 || inFile(h.root)) && (h.firstFree == -1 || inFile(h.firstFree));
}

void StepCounter(int32_t& c) {
  int64_t v = c;
  c = static_cast<int32_t>((v + 1) % 1000 + (v / 1000) * 1000);
}

bool WriteHeader(IdxFile& f) {
  if (f.readOnly) return true;
  StepCounter(f.header.counter);
  uint8_t rec[IdxMaxKeyLen * 10 + 95] = {};
  PackHeader(f.header, rec);
  if (WriteBlock(f.file, 0, 1, rec) != 1) {
    IdxOk = false;
    return false;
  }
  return true;
}

// Records in the open file (a partial record at the end does not count).
int32_t RecordsOnDisk(const IdxFile& f) {
  uint32_t size = 0;
  if (DosFileSize(f.file.handle, size) != 0) return 0;
  return static_cast<int32_t>(std::min<uint32_t>(size / f.file.recSize, INT32_MAX));
}

// Reads record 0 and the record count; false (IdxOk false) when unreadable or
// damaged.
bool ReadHeader(IdxFile& f, IdxHeader& h, int32_t& recordCount) {
  uint8_t rec[IdxMaxKeyLen * 10 + 95] = {};
  if (ReadBlock(f.file, 0, 1, rec) != 1) {
    IdxOk = false;
    return false;
  }
  h = UnpackHeader(rec);
  recordCount = RecordsOnDisk(f);
  if (h.itemSize != IdxItemSize(f.keyLength) || !HeaderFits(h, recordCount)) {
    IdxUnitError(IdxErrFormat);
    return false;
  }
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
  IdxOk = true;
  if (!ReadHeader(f, f.header, f.recordCount)) {
    CloseFile(f.file);
    IdxOk = false;
    return false;
  }
  f.root = f.header.root;
  f.id = IdxCacheRegister(f.file, keyLength);
  return true;
}

}  // namespace

void EmptyKeyProc() {}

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

void IdxResetState() {
  IdxKey.clear();
  IdxDataRef = 0;
  IdxOk = false;
  IdxShared = false;
  IdxUpperKeys = true;
  IdxInclude = false;
  IdxChangedByOther = false;
  IdxErrorCode = 0;
  IdxKeyProcedure = EmptyKeyProc;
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
  IdxOk = true;
  WriteHeader(f);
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
  IdxOk = true;
  IdxCacheFlush(f);
  if (!IdxShared) WriteHeader(f);
  IdxCacheUnregister(f.id);
  f.id = 0;
  CloseFile(f.file);
}

void IdxCommit(IdxFile& f) {
  if (!IdxUsable(f)) return;
  if (!IdxCacheFlush(f)) IdxOk = false;
  WriteHeader(f);
  FlushFile(f.file);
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
  if (!IdxShared || !IdxUsable(f)) return;
  int32_t count = f.recordCount;
  int32_t counter = f.header.counter;
  IdxHeader h;
  int32_t newCount = 0;
  bool ok = IdxOk;
  IdxOk = true;
  if (!ReadHeader(f, h, newCount)) return;
  IdxOk = ok;
  f.header = h;
  f.recordCount = newCount;
  if (newCount == count && h.counter == counter) return;
  Beep(190, 8);
  IdxChangedByOther = true;
  IdxCacheDrop(f.id);
  f.root = h.root;
  IdxEmptyPath(f);
  if (findAgain) IdxFindKey(f);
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
  if (!LockRegion(f.file, 0, IdxHeaderSize)) {
    IdxOk = false;
    IdxEmptyPath(f);
    return false;
  }
  IdxRefresh(f, false);
  if (!IdxOk) {
    UnlockRegion(f.file, 0, IdxHeaderSize);
    IdxEmptyPath(f);
    return false;
  }
  return true;
}

void IdxEndShared(IdxFile& f, bool ok) {
  if (!IdxShared) return;
  if (ok) IdxCommit(f);
  UnlockRegion(f.file, 0, IdxHeaderSize);
  IdxOk = ok && IdxOk;
}

}  // namespace fc
