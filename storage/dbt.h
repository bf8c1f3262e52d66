#pragma once
// Memo files (.DBT) of dBASE III tables: 512-byte blocks, block 0 the header
// with the next free block, each memo a run of blocks ending in 1Ah. Memos are
// always appended; the space of replaced memos is never reused.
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

struct DbfFile;

// Each memo write is committed to disk. A bulk writer (the card transfer)
// switches this off for its run and commits once at the end.
inline bool DbtCommitMemos = true;

// Opens (or creates) the memo file beside the table, name with ".DBT".
bool DbtOpen(DbfFile& table, const std::string& name, bool readWrite);
void DbtClose(DbfFile& table);

// Length of the memo of field n of the buffered card, 1Ah included; a
// maximum of 0 only measures it. The text is cut to maxSize, still ending
// with 1Ah.
int32_t DbtReadMemo(DbfFile& table, int n, int32_t maxSize, uint8_t* buffer);
// Appends the text up to its first 1Ah as a new memo and stores its first
// block in field n of the buffer; no 1Ah clears the field.
void DbtWriteMemo(DbfFile& table, int n, int32_t length, const uint8_t* buffer);

// 1-based position of the first 1Ah; 0 when none or length below 2.
int32_t DbtTextEnd(const uint8_t* buffer, int32_t length);
// True when only blanks and NULs stand before the first 1Ah.
bool DbtTextIsEmpty(const uint8_t* buffer, int32_t length);

}  // namespace fc
