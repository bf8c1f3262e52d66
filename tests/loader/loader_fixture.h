#pragma once
// Set-up of the import reader tests: the message and key units on a test
// screen, the table and index units, a fresh folder as drive D:, and the
// files of the fixture writers in tests/tools with the values they expect.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/tempdir.h"

namespace fc::test {

struct ExpectedField {
  std::string value, text;  // code page 437
  bool cut = false;         // the text was longer than the import text buffer
};

bool operator==(const ExpectedField& a, const ExpectedField& b);
// Bytes outside printable ASCII as \xNN, so that a failure shows them.
std::string Shown(const std::string& bytes);
void PrintTo(const ExpectedField& f, std::ostream* os);

// One file a writer made, as its manifest describes it.
struct ExpectedFile {
  std::string name;
  int mode = 0;
  char separator = ',';
  bool wp = false;                     // a WordPerfect document for wpd2text
  std::vector<std::string> names;      // the field names, in order
  std::vector<std::string> types;      // dBASE: the field types
  std::vector<std::array<int, 4>> positions;  // Notebook: start row, column, end row, column
  std::vector<std::vector<ExpectedField>> records;
};

std::string ReadBytes(const std::string& hostPath);

// The last message shown said this (line breaks and blanks counting alike).
bool MessageSaid(const std::string& text);

// Runs tests/tools/<script> into the folder and reads its manifest.
std::vector<ExpectedFile> RunWriter(const std::string& script, const std::string& folder);

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a file into the folder; its DOS name.
  std::string Write(const std::string& name, const std::string& bytes);
  std::string Dos(const std::string& name) const { return "D:\\" + name; }
  std::string Host(const std::string& name) const { return dir.File(name); }
  // Opens the file as a source of that kind (the name as the program keeps it).
  bool Open(int mode, const std::string& name, char separator = ',');
  // Every record from the first on, each field 1 .. the field count (0 ..
  // for a table), with the text buffer of each.
  std::vector<std::vector<ExpectedField>> ReadAll();

  TempDir dir;
};

// WordPerfect bytes: the 16-byte prefix, and a 5.x variable-length code
// (code, subcode, length, body, length, subcode, code).
std::string WpPrefix(uint32_t start, uint8_t major, uint8_t minor);
std::string WpVar(uint8_t code, uint8_t sub, const std::string& body = "");

// The values only, for tables of cases.
std::vector<std::vector<std::string>> Values(const std::vector<std::vector<ExpectedField>>& r);

}  // namespace fc::test
