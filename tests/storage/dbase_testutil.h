#pragma once
// Helpers for the table and memo tests: tables built byte by byte (so that
// the reader is not checked against its own writer), raw file access, and
// the cross-reader, the independent dBASE reader run as a separate process.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/tempdir.h"

namespace fc::test {

struct RawField {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

// A dBASE III table: header, descriptors, 0Dh, the records, 1Ah.
std::vector<uint8_t> BuildTable(const std::vector<RawField>& fields,
                                const std::vector<std::string>& records, bool memo = false);

std::vector<uint8_t> ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes);
int32_t Le32At(const std::vector<uint8_t>& bytes, size_t pos);

// What the cross-reader should find. Values are the stored field texts
// (M: the memo text without 1Ah; D: YYYYMMDD or blank; L: the letter).
struct CrossCard {
  bool deleted = false;
  std::vector<std::string> values;
};
struct CrossTable {
  std::vector<RawField> fields;
  int32_t count = 0;
  std::vector<CrossCard> cards;
};
// Empty when the cross-reader agrees, else its findings.
std::string CrossRead(const std::string& hostPath, const CrossTable& want);

// The table as the unit reads it (read-only, every card, memos included),
// in the cross-reader's terms: comparing the two finds where they disagree.
CrossTable UnitView(const std::string& dosName);

// A file size limit for the process while it lives: writes past it fail as
// on a full disk (SIGXFSZ ignored meanwhile).
struct FileLimit {
  explicit FileLimit(uint64_t bytes);
  ~FileLimit();
  FileLimit(const FileLimit&) = delete;
  FileLimit& operator=(const FileLimit&) = delete;
  uint64_t was;
};

// A temporary directory seen by the programs as drive D:, marked private
// (one program at a time: the tests switch network mode on where they mean
// it) unless shared.
struct TableDir {
  TempDir dir;
  explicit TableDir(bool shared = false);
  std::string Dos(const std::string& name) const;   // name for the units
  std::string Host(const std::string& name) const;  // the same file on the host
};

// Resets the units a table test touches and starts collecting the messages
// shown; EndTableTest stops collecting.
void ResetTableUnits();
void EndTableTest();
// Keys for the next n messages that wait for one (Enter each).
void PressKeys(int n);
// The messages shown since the last reset, one a line.
std::string ShownMessages();
bool MessageShown(const std::string& text);

}  // namespace fc::test
