#include "storage/seqnum.h"

#include <vector>

#include "platform/doserror.h"
#include "platform/dosfiles.h"
#include "support/ioerrors.h"

namespace fc {

namespace {

constexpr int32_t FileBytes = SeqNumCounters * SeqNumRecordSize;
const std::string CreateContext = "Cre\x89" "er ";

// The loser of a race to create the file opens the one the winner made.
bool CreateOrOpen(const std::string& name) {
  FileRecord& f = SeqNumFile;
  if (FileExists(name)) return OpenShared(f, name, SeqNumRecordSize);
  uint16_t handle = 0;
  uint8_t code;
  do {
    code = DosCreateNew(name, handle);
    if (code == dosFileExists) return OpenShared(f, name, SeqNumRecordSize);
  } while (!CheckIO(code, CreateContext + name));
  if (IOFailed) return false;
  f.handle = handle;
  f.mode = fmInOut;
  f.recSize = SeqNumRecordSize;
  f.name = name;
  return true;
}

// Zero counters up to the last, in one write, under a lock of the whole
// range: the size is read again inside it, so that a second station never
// writes over counters that the first one has advanced since.
bool Fill(FileRecord& f) {
  uint32_t size = 0;
  if (!GetFileSize(f, size)) return false;
  if (size >= uint32_t(FileBytes)) return true;
  if (!LockRegion(f, 0, FileBytes)) return false;
  bool ok = GetFileSize(f, size);
  if (ok && size < uint32_t(FileBytes)) {
    int32_t first = int32_t(size) / SeqNumRecordSize;
    std::vector<uint8_t> zeros(size_t(SeqNumCounters - first) * SeqNumRecordSize, 0);
    uint16_t count = uint16_t(SeqNumCounters - first);
    ok = WriteBlock(f, first, count, zeros.data()) == count;
  }
  UnlockRegion(f, 0, FileBytes);
  return ok;
}

}  // namespace

bool OpenSeqNumFile(const std::string& tableName) {
  CloseSeqNumFile();
  if (!CreateOrOpen(ChangeExt(tableName, ".FCN"))) return false;
  if (Fill(SeqNumFile)) return true;
  CloseSeqNumFile();
  return false;
}

// The counter's six bytes are locked from the read to the write, so that
// two stations never draw one number.
Real6 NextSeqNumber(int k) {
  FileRecord& f = SeqNumFile;
  if (f.mode != fmInOut || k < 1 || k > SeqNumCounters) return {};
  int32_t start = (k - 1) * SeqNumRecordSize;
  if (!LockRegion(f, start, SeqNumRecordSize)) return {};
  uint8_t bytes[SeqNumRecordSize];
  Real6 value;
  bool ok = ReadBlock(f, k - 1, 1, bytes) == 1;
  if (ok) {
    value = Real6FromBytes(bytes);
    bool overflow = false;
    Real6ToBytes(Real6Add(value, Real6FromLong(1), overflow), bytes);
    ok = WriteBlock(f, k - 1, 1, bytes) == 1;
  }
  UnlockRegion(f, start, SeqNumRecordSize);
  return ok ? value : Real6{};
}

void CloseSeqNumFile() {
  if (SeqNumFile.mode == fmInOut) CloseFile(SeqNumFile);
  SeqNumFile = FileRecord{};
}

}  // namespace fc
