#include "support/files.h"

#include <algorithm>
#include <random>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/doserror.h"
#include "platform/dosfiles.h"
#include "platform/dosshell.h"
#include "platform/drives.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t shareReadWrite = dosReadWrite | dosDenyNone;  // 42h
constexpr uint8_t shareRead = dosRead | dosDenyNone;            // 40h
constexpr uint8_t exclusiveProbe = dosReadWrite | dosDenyAll;   // 12h
constexpr uint8_t codeNotOpen = 103;
constexpr uint8_t codeReadFault = 100;
constexpr uint8_t codeWriteFault = 101;
constexpr uint8_t codeLocked = 128;
// How long each try of a lock waits for another program's lock to go: six
// tries and the five pauses between them last about 5 s, so that programs
// changing one file at once meet each other's locks without a question.
constexpr unsigned lockTryWaitMs = 650;
const std::string createText = "Cre\x89" "er ";

// The short tone and pause of a silent retry after a sharing conflict.
void SharingPause(unsigned hz) {
  Beep(hz, 15);
  Delay(180);
}

// Forgets an earlier handle of the record before it is opened again.
void DropOpen(FileRecord& f) {
  if (f.mode == fmInOut) DosClose(f.handle);
  f.mode = fmClosed;
}

bool OpenWith(FileRecord& f, uint8_t mode) {
  DropOpen(f);
  uint16_t h = 0;
  uint8_t code;
  do {
    code = DosOpen(f.name, mode, h);
  } while (!CheckIO(code, f.name));
  if (IOFailed) return false;
  f.handle = h;
  f.mode = fmInOut;
  return true;
}

void Name(FileRecord& f, const std::string& name, uint16_t recSize) {
  DropOpen(f);
  f.name = name;
  f.recSize = recSize == 0 ? 128 : recSize;
}

// Repeats op until CheckIO lets go; result: not IOFailed.
template <class Op>
bool Checked(const std::string& context, Op op) {
  uint8_t code;
  do {
    code = op();
  } while (!CheckIO(code, context));
  return !IOFailed;
}

// One try of a block transfer: the DOS number, or 100/101 for a transfer
// that came short without one.
uint8_t TransferOnce(FileRecord& f, int32_t pos, uint16_t count, void* rbuf, const void* wbuf,
                     uint32_t& records) {
  records = 0;
  if (f.mode != fmInOut) return codeNotOpen;
  int64_t offset = pos >= 0 ? int64_t(pos) * f.recSize : -1;
  uint32_t bytes = uint32_t(count) * f.recSize, done = 0;
  uint8_t code = rbuf ? DosRead(f.handle, offset, rbuf, bytes, done)
                      : DosWrite(f.handle, offset, wbuf, bytes, done);
  records = done / f.recSize;
  if (code) return code;
  if (rbuf && records == 0) return codeReadFault;
  if (wbuf && records < count) return codeWriteFault;
  return 0;
}

uint16_t Transfer(FileRecord& f, int32_t pos, uint16_t count, void* rbuf, const void* wbuf,
                  const char* action) {
  if (count == 0) return 0;
  int conflicts = 0;
  uint32_t records = 0;
  for (;;) {
    uint8_t code = TransferOnce(f, pos, count, rbuf, wbuf, records);
    if (code == dosAccessDenied && conflicts < 2) {
      ++conflicts;
      SharingPause(150);
      continue;
    }
    // The context is built only for a report: blocks are the hot path.
    if (CheckIO(code, code ? action + f.name : std::string())) break;
  }
  return IOFailed ? 0 : uint16_t(records);
}

// The byte count of a lock; 0 or less means up to the end of the file, and
// at least one byte is always locked.
uint32_t LockLength(const FileRecord& f, int32_t start, int32_t length) {
  if (length > 0) return uint32_t(length);
  uint32_t size = FileSizeOf(f);
  int64_t whole = int64_t(size / f.recSize) * f.recSize;
  int64_t rest = whole - int64_t(uint32_t(start));
  return rest > 0 ? uint32_t(rest) : 1;
}

bool IsDeviceName(const std::string& name) {
  if (name.size() > 4) return false;
  std::string up = name;
  UpperStr(up);
  for (const char* dev : {"CON", "NUL", "COM1", "COM2", "LPT1", "LPT2", "LPT3"})
    if (up == dev) return true;
  return false;
}

}  // namespace

bool OpenShared(FileRecord& f, const std::string& name, uint16_t recSize) {
  Name(f, name, recSize);
  return OpenWith(f, shareReadWrite);
}

bool OpenAssigned(FileRecord& f) { return OpenWith(f, shareReadWrite); }

bool OpenReadOnly(FileRecord& f, const std::string& name, uint16_t recSize) {
  Name(f, name, recSize);
  return OpenWith(f, shareRead);
}

bool CreateFile(FileRecord& f, const std::string& name, uint16_t recSize) {
  Name(f, name, recSize);
  uint16_t h = 0;
  if (!Checked(createText + name, [&] { return DosCreate(name, h); })) return false;
  f.handle = h;
  f.mode = fmInOut;
  return true;
}

bool CreateFileAsk(FileRecord& f, const std::string& name, uint16_t recSize) {
  if (FileExists(name) && !AskReplace(name)) return false;
  return CreateFile(f, name, recSize);
}

bool CloseFile(FileRecord& f) {
  bool ok = Checked("Sluit " + f.name,
                    [&] { return f.mode == fmInOut ? DosClose(f.handle) : codeNotOpen; });
  f.mode = fmClosed;
  return ok;
}

bool TruncateFile(FileRecord& f, uint32_t size) {
  uint8_t code;
  do {
    code = f.mode == fmInOut ? DosTruncate(f.handle, size) : 103;
  } while (!CheckIO(code, "Schrijven naar " + FileNameOf(f)));
  return !IOFailed;
}

bool FlushFile(FileRecord& f) {
  uint16_t dup = 0;
  if (!Checked("flush " + f.name,
               [&] { return f.mode == fmInOut ? DosDup(f.handle, dup) : codeNotOpen; }))
    return false;
  // Closing a duplicate committed the file on DOS; here the commit is fsync.
  bool ok = Checked("Flush " + f.name, [&] { return DosCommit(dup); });
  uint8_t closed = DosClose(dup);
  return ok && Checked("Flush " + f.name, [&] { return closed; });
}

void DupHandle(uint16_t handle, uint16_t& newHandle) { IOCode = DosDup(handle, newHandle); }

void CloseHandle(uint16_t handle) { IOCode = DosClose(handle); }

namespace {

// Writes the text at the file's position; after a partial write a retry
// sends only the rest, so that no byte lands twice.
bool WriteTextNow(TextFile& t, const char* data, size_t size) {
  size_t sent = 0;
  return Checked(t.name, [&]() -> uint8_t {
    if (!t.open) return codeNotOpen;
    uint32_t done = 0;
    uint8_t code = DosWrite(t.handle, -1, data + sent, uint32_t(size - sent), done);
    sent += done;
    return code ? code : sent < size ? codeWriteFault : 0;
  });
}

// Writes the buffered text; a failure is reported for the file's name and
// the text is dropped (the write was refused, as an unbuffered one would be).
bool FlushText(TextFile& t) {
  if (t.buffer.empty()) return true;
  bool ok = WriteTextNow(t, t.buffer.data(), t.buffer.size());
  t.buffer.clear();
  return ok;
}

}  // namespace

bool CreateText(TextFile& t, const std::string& name) {
  if (t.open) {
    FlushText(t);  // the earlier file keeps what was written to it
    DosClose(t.handle);
  }
  t.open = false;
  t.name = name;
  t.buffer.clear();
  t.device = IsDeviceName(name);
  if (!t.device && FileExists(name) && !AskReplace(name)) return false;
  uint16_t h = 0;
  if (!Checked(createText + name, [&] { return DosCreate(name, h); })) return false;
  t.handle = h;
  t.open = true;
  if (!t.device) t.buffer.reserve(TextBufferSize);
  return true;
}

bool CreateTextNew(TextFile& t, const std::string& name) {
  if (t.open) {
    FlushText(t);
    DosClose(t.handle);
  }
  t.open = false;
  t.name = name;
  t.buffer.clear();
  t.device = false;
  uint16_t h = 0;
  if (!Checked(createText + name, [&] { return DosCreateNew(name, h); })) return false;
  t.handle = h;
  t.open = true;
  t.buffer.reserve(TextBufferSize);
  return true;
}

bool CommitText(TextFile& t) {
  return FlushText(t) &&
         Checked("Flush " + t.name, [&] { return t.open ? DosCommit(t.handle) : codeNotOpen; });
}

bool WriteTextStr(TextFile& t, const std::string& text) {
  if (!t.open || t.device) return WriteTextNow(t, text.data(), text.size());
  t.buffer += text;
  return t.buffer.size() < TextBufferSize || FlushText(t);
}

bool WriteTextLine(TextFile& t, const std::string& text) {
  if (!t.open || t.device) return WriteTextStr(t, text + "\r\n");
  t.buffer += text;
  t.buffer += "\r\n";
  return t.buffer.size() < TextBufferSize || FlushText(t);
}

bool CloseText(TextFile& t) {
  bool written = !t.open || FlushText(t);
  uint8_t writeCode = IOCode;
  bool ok = Checked("Sluit " + t.name, [&] { return t.open ? DosClose(t.handle) : codeNotOpen; });
  t.open = false;
  if (!written && ok) {
    // The failed write is the result, not the close that went well after it.
    IOCode = writeCode;
    IOFailed = true;
  }
  return written && ok;
}

namespace {

constexpr uint32_t DosEofBlock = 128;  // where a text file's 1Ah is looked for

// Puts the handle on the first 1Ah of the file's last 128 bytes, else at
// its end.
uint8_t PositionForAppend(uint16_t h) {
  int64_t end = 0;
  if (uint8_t rc = DosSeek(h, 0, SEEK_END, end)) return rc;
  uint8_t tail[DosEofBlock];
  int64_t from = end > int64_t(DosEofBlock) ? end - DosEofBlock : 0;
  uint32_t got = 0;
  if (uint8_t rc = DosRead(h, from, tail, uint32_t(end - from), got)) return rc;
  for (uint32_t i = 0; i < got; ++i)
    if (tail[i] == 0x1A) return DosSeek(h, from + i, SEEK_SET, end);
  return 0;
}

uint8_t OpenForAppend(const std::string& name, bool device, uint16_t& h) {
  if (uint8_t rc = DosOpen(name, shareReadWrite, h)) return rc;
  uint8_t rc = device ? 0 : PositionForAppend(h);
  if (rc) DosClose(h);
  return rc;
}

}  // namespace

bool AppendTextFile(TextFile& t, const std::string& name) {
  if (t.open) {
    FlushText(t);
    DosClose(t.handle);
  }
  t.open = false;
  t.name = CutTo(name, PathMax);
  t.buffer.clear();
  t.device = IsDeviceName(t.name);
  uint16_t h = 0;
  if (!Checked("Toevoegen aan " + t.name, [&] { return OpenForAppend(t.name, t.device, h); }))
    return false;
  t.handle = h;
  t.open = true;
  if (!t.device) t.buffer.reserve(TextBufferSize);
  return true;
}

uint16_t ReadBlock(FileRecord& f, int32_t pos, uint16_t count, void* buf) {
  return Transfer(f, pos, count, buf, nullptr, "Lezen ");
}

uint16_t WriteBlock(FileRecord& f, int32_t pos, uint16_t count, const void* buf) {
  return Transfer(f, pos, count, nullptr, buf, "Schrijven naar ");
}

bool LockRegion(FileRecord& f, int32_t start, int32_t length) {
  uint32_t len = LockLength(f, start, length);
  int tries = 0;
  bool silent = true;  // the fixed retries come before the first question only
  for (;;) {
    uint8_t code = f.mode == fmInOut ? DosLockWait(f.handle, uint32_t(start), len, lockTryWaitMs)
                                     : codeNotOpen;
    if (code == dosLockViolation) {
      if (silent && tries < 5) {
        ++tries;
        SharingPause(300);
        continue;
      }
      code = codeLocked;
    }
    if (CheckIO(code, "Blokkeren " + f.name + " mislukt")) break;
    silent = false;
  }
  return !IOFailed;
}

void UnlockRegion(FileRecord& f, int32_t start, int32_t length) {
  if (f.mode != fmInOut) return;
  // A lock up to the end of the file is found by its start: the file may
  // have grown or shrunk since it was taken.
  if (length > 0) DosUnlock(f.handle, uint32_t(start), uint32_t(length));
  else DosUnlockFrom(f.handle, uint32_t(start));
}

std::string ExpandPath(const std::string& pathIn) {
  // Blanks inside stay: a name with a blank is no DOS name and is refused as
  // such, never turned into another name.
  std::string path = Trim(pathIn);
  UpperStr(path);
  size_t colon = path.find(':');
  std::string dir;
  if (colon == std::string::npos || colon == 0) {
    Checked("Huidige dir.", [&] { return DosGetCurDir(0, dir); });
  } else if (colon == 1) {
    int drive = static_cast<unsigned char>(path[0]) - 'A' + 1;
    if (drive < 1 || drive > 26) drive = 27;
    Checked("Dir. schijf " + path.substr(0, 1), [&] { return DosGetCurDir(drive, dir); });
  } else {
    dir = path.substr(0, colon + 1);
  }
  if (IOFailed && dir.empty()) dir = colon == 1 ? path.substr(0, 2) + "\\" : "";
  if (colon != std::string::npos) path.erase(0, colon + 1);
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  for (char& c : path)
    if (c == '/') c = '\\';
  auto endsWith = [&](const char* tail) {
    std::string t = tail;
    return path.size() >= t.size() && path.compare(path.size() - t.size(), t.size(), t) == 0;
  };
  if (path == "." || endsWith("..") || endsWith("\\.")) path += '\\';
  if (!path.empty() && path[0] == '\\') {
    size_t c = dir.find(':');
    path = (c == std::string::npos ? "" : dir.substr(0, c + 1)) + path;
  } else {
    path = dir + path;
  }
  for (size_t i; (i = path.find("..\\")) != std::string::npos;) {
    // Cut back to the "\" before the component in front; at the root the
    // "..\" alone goes, so the root is its own parent.
    size_t k = i >= 2 ? path.rfind('\\', i - 2) : std::string::npos;
    if (k == std::string::npos) path.erase(i, 3);
    else path.erase(k + 1, i + 3 - (k + 1));
  }
  for (size_t i; (i = path.find(".\\")) != std::string::npos;) path.erase(i, 2);
  if (path.empty() || path.back() == '\\') path += "*.*";
  return path;
}

namespace {

// The position of the last "\", ":" or "/" among the last 12 characters.
size_t SeparatorInTail(const std::string& s) {
  size_t p = s.find_last_of("\\:/");
  if (p == std::string::npos || p + 12 < s.size()) return std::string::npos;
  return p;
}

}  // namespace

std::string DirPart(const std::string& pathIn) {
  std::string path = Trim(pathIn);
  size_t p = SeparatorInTail(path);
  if (p != std::string::npos) return path.substr(0, p + 1);
  return path.size() > 12 ? path.substr(0, path.size() - 12) : "";
}

std::string NamePart(const std::string& pathIn) {
  std::string path = Trim(pathIn);
  size_t p = SeparatorInTail(path);
  if (p != std::string::npos) return path.substr(p + 1);
  return path.size() > 12 ? path.substr(path.size() - 12) : path;
}

std::string ChangeExt(const std::string& nameIn, const std::string& extIn) {
  std::string name = Trim(nameIn), ext = CutTo(extIn, 4);
  // The extension's dot: among the last four characters, after the last
  // separator, not first and not after another dot.
  size_t dot = std::string::npos;
  for (size_t i = name.size(); i > 0 && i + 4 > name.size(); --i) {
    char c = name[i - 1];
    if (c == '\\' || c == '/' || c == ':') break;
    if (c != '.') continue;
    size_t at = i - 1;
    if (at >= 1 && std::string("./:\\").find(name[at - 1]) == std::string::npos) dot = at;
    break;
  }
  std::string result = name;
  if (!ext.empty() && ext[0] == '.') result = name.substr(0, dot) + ext;
  else if (dot == std::string::npos) result = name + "." + ext.substr(0, 3);
  return result;
}

std::string ShortPath(const std::string& path, int width) {
  if (int(path.size()) <= width) return path;
  std::string head = path.substr(0, 3) + "...";
  for (size_t p = path.find('\\', 3); p != std::string::npos; p = path.find('\\', p + 1))
    if (int(head.size() + path.size() - p) <= width) return head + path.substr(p);
  return head + path.substr(path.size() - 1);
}

std::string SetBackslash(const std::string& dir, bool on) {
  bool has = !dir.empty() && dir.back() == '\\';
  if (on) return has ? dir : dir + "\\";
  return has ? dir.substr(0, dir.size() - 1) : dir;
}

std::string FileNameOf(const FileRecord& f) { return f.name; }
namespace {

constexpr uint32_t textReadBlock = 16384;
constexpr size_t textLineMax = 255;
constexpr uint8_t textEndMark = 0x1A;

// Reads the next block of a text file; false at its end or after a failure
// that CheckIO reported.
bool FillText(TextFile& t) {
  if (t.inEnd) return false;
  t.in.resize(textReadBlock);
  uint32_t done = 0;
  bool ok = Checked(t.name, [&]() -> uint8_t {
    if (!t.open) return codeNotOpen;
    return DosRead(t.handle, t.device ? -1 : t.inPos, t.in.data(), textReadBlock, done);
  });
  t.in.resize(ok ? done : 0);
  t.inNext = 0;
  t.inPos += int64_t(t.in.size());
  t.inEnd = t.in.empty();
  return !t.inEnd;
}

// The next byte of a text file without taking it; -1 at its end.
int PeekText(TextFile& t) {
  if (t.inNext >= t.in.size() && !FillText(t)) return -1;
  uint8_t c = t.in[t.inNext];
  if (c != textEndMark) return c;
  t.inEnd = true;  // nothing after the end mark is text
  t.in.clear();
  t.inNext = 0;
  return -1;
}

}  // namespace

bool OpenText(TextFile& t, const std::string& name) {
  if (t.open) {
    FlushText(t);
    DosClose(t.handle);
  }
  t.open = false;
  t.name = CutTo(name, 80);
  t.buffer.clear();
  t.device = IsDeviceName(t.name);
  t.in.clear();
  t.inNext = 0;
  t.inPos = 0;
  t.inEnd = false;
  uint16_t h = 0;
  if (!Checked(t.name, [&] { return DosOpen(t.name, shareRead, h); })) return false;
  t.handle = h;
  t.open = true;
  return true;
}

bool ReadTextLine(TextFile& t, std::string& line, bool trim) {
  line.clear();
  IOFailed = false;  // the result is this read's, not an earlier call's
  if (PeekText(t) < 0) return false;
  for (int c; (c = PeekText(t)) >= 0;) {
    ++t.inNext;
    if (c == '\n') break;
    if (c == '\r') {
      if (PeekText(t) == '\n') ++t.inNext;
      break;
    }
    if (line.size() < textLineMax) line += char(c);
  }
  if (trim) line = TrimRight(std::move(line));
  return !IOFailed;
}

std::string FileNameOf(const TextFile& t) { return t.name; }

bool FileExists(const std::string& name) {
  SavedValue<bool> quiet(ShowErrors, false);
  if (name.find_first_of("*?") != std::string::npos) {
    DosSearchRec sr;
    return Checked(name, [&] { return DosFindFirst(name, 0, sr); });
  }
  // One name is asked for alone: a directory of thousands of files is not
  // listed under every create and memo open. It is the file that an open of
  // the name reaches.
  std::string one = name.empty() ? " " : name;
  return Checked(name, [&] {
    uint8_t attr = 0;
    uint8_t code = DosGetAttr(one, attr);
    return code ? code : (attr & (faDirectory | faHidden | faSysFile)) ? dosFileNotFound : 0;
  });
}

bool DirExists(const std::string& dirIn) {
  std::string dir = SetBackslash(dirIn, false);
  // Longer than the 79 a directory may have: refused, never cut to the name
  // of another directory.
  if (dir.size() > 79) return false;
  uint8_t attr = 0;
  return DosGetAttr(dir, attr) == 0 && (attr & faDirectory);
}

uint32_t FileSizeOf(const std::string& name) {
  if (!FileExists(name)) return 0;
  FileRecord f;
  if (!OpenReadOnly(f, name, 1)) return 0;
  uint32_t size = FileSizeOf(f);
  CloseFile(f);
  return size;
}

uint32_t FileSizeOf(const FileRecord& f) {
  uint32_t size = 0;
  return f.mode == fmInOut && DosFileSize(f.handle, size) == 0 ? size : 0;
}

bool GetFileSize(FileRecord& f, uint32_t& size) {
  uint8_t code;
  do {
    code = DosFileSize(f.handle, size);
  } while (!CheckIO(code, "Lezen " + FileNameOf(f)));
  return !IOFailed;
}

bool FileTimeOf(const FileRecord& f, uint32_t& dosTime) {
  return f.mode == fmInOut && DosGetFTime(f.handle, dosTime) == 0;
}

bool FileCanOpen(const std::string& name) {
  SavedValue<bool> quiet(ShowErrors, false);
  uint16_t h = 0;
  bool ok = Checked(name, [&] { return DosOpen(name, shareReadWrite, h); });
  if (ok) DosClose(h);
  return ok;
}

bool FileInUse(const std::string& name) {
  uint16_t h = 0;
  uint8_t code = DosOpen(name, exclusiveProbe, h);
  if (code == 0) DosClose(h);
  return code == dosAccessDenied;
}

bool CanWriteDir(const std::string& path) {
  static std::minstd_rand random;
  random.seed(TicksSinceMidnight() + 1);
  std::string dir = DirPart(path);
  FileRecord probe;
  probe.recSize = 128;
  bool ok;
  {
    SavedValue<bool> quiet(ShowErrors, false);
    uint8_t code = 0;
    // Exclusive creation: an existing name (a file of someone else) is never
    // touched; the next number is tried instead.
    unsigned n = unsigned(random() % 999);
    for (int tries = 0; tries < 999; ++tries, n = (n + 1) % 999) {
      probe.name = dir + "TESTRGHT." + std::to_string(n);
      do {
        code = DosCreateNew(probe.name, probe.handle);
      } while (code != dosFileExists && !CheckIO(code, "Test schrijfrechten"));
      if (code != dosFileExists) break;
    }
    if (code == dosFileExists) CheckIO(code, "Test schrijfrechten");
    ok = !IOFailed;
  }
  if (ok) {
    probe.mode = fmInOut;
    CloseFile(probe);
    EraseFile(probe.name);
  }
  return ok;
}

bool EraseFile(const std::string& name) {
  return Checked("Verwijder " + name, [&] { return DosErase(name); });
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
  std::string target = DirPart(oldName) + NamePart(newName);
  return Checked("Hernoem " + oldName + " naar " + NamePart(newName),
                 [&] { return DosRename(oldName, target); });
}

bool ReplaceFile(const std::string& oldName, const std::string& newName) {
  // One rename that replaces: there is no moment without either file.
  std::string target = DirPart(oldName) + NamePart(newName);
  return Checked("Hernoem " + oldName + " naar " + NamePart(newName),
                 [&] { return DosReplace(oldName, target); });
}

bool LinkFile(const std::string& name, const std::string& newName) {
  std::string target = DirPart(name) + NamePart(newName);
  return Checked("Hernoem " + name + " naar " + NamePart(newName),
                 [&] { return DosLink(name, target); });
}

namespace {

constexpr uint32_t CopyNoticeBytes = 40000;  // a copy this long says so

// The bytes of the open source into the open destination, block by block;
// false at the first failure (reported).
bool CopyBlocks(FileRecord& from, FileRecord& to, uint8_t* buffer, uint16_t size,
                uint32_t length) {
  for (uint32_t done = 0; done < length;) {
    auto n = uint16_t(std::min<uint32_t>(size, length - done));
    if (ReadBlock(from, int32_t(done), n, buffer) != n) return false;
    if (WriteBlock(to, int32_t(done), n, buffer) != n) return false;
    done += n;
  }
  return true;
}

// Copies the open source into the created destination and closes it.
bool CopyOpenFile(FileRecord& from, FileRecord& to, const std::string& what, uint8_t* buffer,
                  uint16_t size) {
  uint32_t length = FileSizeOf(from);
  bool notice = length > CopyNoticeBytes || length > 4u * size;
  if (notice) ShowMessage(what);
  uint32_t stamp = 0;
  bool ok = CopyBlocks(from, to, buffer, size, length) && FlushFile(to);
  if (ok && FileTimeOf(from, stamp))
    ok = Checked("Schrijven naar " + to.name, [&] { return DosSetFTime(to.handle, stamp); });
  ok = CloseFile(to) && ok;
  if (notice) CloseMessage();
  return ok;
}

}  // namespace

bool CopyFileKeepDate(const std::string& source, const std::string& destination,
                      uint8_t* buffer, uint16_t size) {
  FileRecord from, to;
  if (!buffer || size == 0 || !OpenReadOnly(from, source, 1)) return false;
  bool existed = FileExists(destination);
  bool created = CreateFileAsk(to, destination, 1);
  bool ok = created &&
            CopyOpenFile(from, to, source + " wordt gekopieerd naar " + destination + " ...",
                         buffer, size);
  CloseFile(from);
  if (!ok && (created || !existed)) {
    SavedValue<bool> quiet(ShowErrors, false);
    if (FileExists(destination)) EraseFile(destination);
  }
  // The closes after a failure must not make it look like success.
  IOFailed = !ok;
  return ok;
}

void ShellToDos(std::vector<uint8_t>& screenBuffer, const std::string& programName) {
  ScreenState saved;
  SaveScreenState(saved);
  SaveRect(screenBuffer, 1, 1, 80, ScreenRows);
  RestoreScreenState(StartupScreen);
  ClrScr();
  ColorHighlight();
  std::string banner = "Typ EXIT om terug te keren naar " + CutTo(programName, 30) + ".";
  ConWrite(banner);
  ConWriteLn();
  RestoreScreenState(StartupScreen);
  std::string program = ShellProgram();
  uint8_t code;
  do {
    code = DosShell(program, banner);
  } while (!CheckIO(code, program));
  RestoreRect(screenBuffer, 1, 1, 80, ScreenRows);
  RestoreScreenState(saved);
}

}  // namespace fc
