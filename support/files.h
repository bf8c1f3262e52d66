#pragma once
// The file layer: the one road from the programs to files. Opens files in
// DOS sharing modes, reads and writes blocks at explicit positions, locks
// byte ranges, creates text files, handles names and paths and probes rights.
// Every failure goes through CheckIO with a Dutch context text and is repeated
// on "Opnieuw"; each routine returns whether it worked (not IOFailed).
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

// FileRecord.mode values.
constexpr uint16_t fmClosed = 0xD7B0;
constexpr uint16_t fmInOut = 0xD7B3;

// A file read and written in blocks. Created by the open and create routines,
// owned and closed by the caller.
struct FileRecord {
  uint16_t handle = 0;
  uint16_t mode = fmClosed;
  uint16_t recSize = 128;  // unit of positions and counts; 128 when given 0
  std::string name;        // the name it was opened under
};

// A text file opened for line output. Output is gathered in `buffer` and
// written when it holds TextBufferSize bytes and on CloseText; a device
// (CON, LPT1, ...) gets every text at once.
constexpr size_t TextBufferSize = 16384;
struct TextFile {
  std::string name;
  uint16_t handle = 0;
  bool open = false;
  bool device = false;
  std::string buffer;  // written text not yet on disk
  // Reading (OpenText): the bytes read ahead, the next one, the file
  // position after them, and whether the file or an end mark (1Ah) is reached.
  std::vector<uint8_t> in;
  size_t inNext = 0;
  int64_t inPos = 0;
  bool inEnd = false;
};

// Opening, creating, closing.
bool OpenShared(FileRecord& f, const std::string& name, uint16_t recSize);
bool OpenAssigned(FileRecord& f);  // f.name already set
bool OpenReadOnly(FileRecord& f, const std::string& name, uint16_t recSize);
bool CreateFile(FileRecord& f, const std::string& name, uint16_t recSize);
bool CreateFileAsk(FileRecord& f, const std::string& name, uint16_t recSize);  // AskReplace first
bool CloseFile(FileRecord& f);
bool FlushFile(FileRecord& f);  // commits to disk; the file stays open
// Cuts (or extends) the open file to size bytes; context "Schrijven naar ".
bool TruncateFile(FileRecord& f, uint32_t size);
void DupHandle(uint16_t handle, uint16_t& newHandle);  // IOCode only, nothing reported
void CloseHandle(uint16_t handle);                    // IOCode only, nothing reported

bool CreateText(TextFile& t, const std::string& name);
// A text file that must not exist yet, created without a question: the
// new file a save writes beside the old one.
bool CreateTextNew(TextFile& t, const std::string& name);
// Writes what is buffered and commits the file to disk; it stays open.
bool CommitText(TextFile& t);
bool WriteTextStr(TextFile& t, const std::string& text);
bool WriteTextLine(TextFile& t, const std::string& text);  // text + CR LF
bool CloseText(TextFile& t);  // writes what is buffered, then closes
// Opens an existing text file for adding lines at its end (over a 1Ah that
// ends it, as DOS editors leave one); context "Toevoegen aan " + name.
bool AppendTextFile(TextFile& t, const std::string& name);
// Text input. OpenText opens the file (name cut to 80) for reading. A line
// ends at CR LF, CR or LF and holds at most 255 characters: the rest of a
// longer one is dropped. 1Ah ends the file. ReadTextLine is false at the end,
// else it gives the next line (TrimRight on request) and not IOFailed.
bool OpenText(TextFile& t, const std::string& name);
bool ReadTextLine(TextFile& t, std::string& line, bool trim);

// Block access. Positions in records, negative = the current position.
// Results: records transferred, 0 on failure.
uint16_t ReadBlock(FileRecord& f, int32_t pos, uint16_t count, void* buf);
uint16_t WriteBlock(FileRecord& f, int32_t pos, uint16_t count, const void* buf);
// Byte ranges; length 0 or negative = from start to the end of the file.
bool LockRegion(FileRecord& f, int32_t start, int32_t length);
void UnlockRegion(FileRecord& f, int32_t start, int32_t length);  // errors ignored

// Names and paths.
std::string ExpandPath(const std::string& path);  // full upper-case path
std::string DirPart(const std::string& path);
std::string NamePart(const std::string& path);
std::string ChangeExt(const std::string& name, const std::string& ext);  // ".X" replaces, "X" defaults
std::string ShortPath(const std::string& path, int width);
std::string SetBackslash(const std::string& dir, bool on);
std::string FileNameOf(const FileRecord& f);
std::string FileNameOf(const TextFile& t);

// Tests and file operations.
bool FileExists(const std::string& name);  // normal files only, silent
bool DirExists(const std::string& dir);
uint32_t FileSizeOf(const std::string& name);  // 0 when missing
// Size and packed DOS date and time of an open file, silent (0 and false
// when the record is not open or the host cannot tell).
uint32_t FileSizeOf(const FileRecord& f);
// The same with a failure reported through CheckIO ("Lezen " + name, with
// its retry): for writers, to whom a size of 0 would mean "write at the start".
bool GetFileSize(FileRecord& f, uint32_t& size);
bool FileTimeOf(const FileRecord& f, uint32_t& dosTime);
bool FileCanOpen(const std::string& name);     // opens shared read/write, silent
bool FileInUse(const std::string& name);       // another handle holds it open
bool CanWriteDir(const std::string& path);     // write-rights probe in DirPart(path)
bool EraseFile(const std::string& name);
bool RenameFile(const std::string& oldName, const std::string& newName);  // within old's directory
bool ReplaceFile(const std::string& oldName, const std::string& newName);  // rename over newName
// A second name (a hard link) for an existing file; newName must not exist.
// Context "Hernoem " + name + " naar " + name part of the new name.
bool LinkFile(const std::string& name, const std::string& newName);
// Copies source to destination (asking before an existing one is replaced)
// through the buffer, in blocks of size bytes, and gives the copy the
// source's date and time; a long copy says so in the message window. A copy
// that fails half way is erased again. True when every byte was copied.
bool CopyFileKeepDate(const std::string& source, const std::string& destination,
                      uint8_t* buffer, uint16_t size);
// Temporary DOS shell; screenBuffer receives the screen's cells (character,
// attribute) while it runs.
void ShellToDos(std::vector<uint8_t>& screenBuffer, const std::string& programName);

}  // namespace fc
