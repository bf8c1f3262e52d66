#pragma once
// Memo files (.DBT) of dBASE III tables: 512-byte blocks, block 0 the header
// with the next free block, each memo a run of blocks ending in 1Ah. Memos are
// always appended; the space of replaced memos is never reused. This unit
// knows the memo file alone; the routines that take a table and its memo
// field are the dBASE unit's.
#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

namespace fc {

constexpr int DbtBlockSize = 512;
constexpr uint8_t DbtEndOfText = 0x1A;

struct DbtFile {
  FileRecord file;
  std::vector<uint8_t> block;  // one block, DbtBlockSize bytes
  int32_t cachedBlock = 0;     // first block of the cached memo; 0 = none
  int32_t cachedLength = 0;
  // The cache is only valid for the buffer and maximum it was filled for.
  const uint8_t* cachedBuffer = nullptr;
  int32_t cachedMax = 0;
};

// Each memo write is committed to disk. A bulk writer (the card transfer)
// switches this off for its run and commits once at the end.
inline bool DbtCommitMemos = true;

// Opens the memo file, or creates it with "Memobestand ... aangemaakt."; a
// file of size 0 gets its header block.
bool DbtOpenFile(DbtFile& memo, const std::string& name, bool readWrite);
// Opens an existing memo file, nothing more.
bool DbtAttachFile(DbtFile& memo, const std::string& name, bool readWrite);
// Creates a memo file (asking before it replaces one) with its header block;
// a file whose header could not be written is erased again.
bool DbtCreateFile(DbtFile& memo, const std::string& name);
void DbtCloseFile(DbtFile& memo);

// Length of the memo from block first, 1Ah included; a maximum of 0 only
// measures it. The text is cut to maxSize, still ending with 1Ah. 0 for a
// block outside the file.
int32_t DbtReadText(DbtFile& memo, int32_t first, int32_t maxSize, uint8_t* buffer);
// Appends the text (which ends with its 1Ah) as a new memo under the header
// lock when shared; its first block, or 0 when it failed (reported), and
// then the file is as before.
int32_t DbtAppendText(DbtFile& memo, const uint8_t* text, int32_t length, bool shared);

// 1-based position of the first 1Ah; 0 when none or length below 2.
int32_t DbtTextEnd(const uint8_t* buffer, int32_t length);
// True when only blanks and NULs stand before the first 1Ah.
bool DbtTextIsEmpty(const uint8_t* buffer, int32_t length);

}  // namespace fc
