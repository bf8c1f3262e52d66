#pragma once
// An application on drive D: for the configuration file tests: the main
// table KLANT (NAAM, DATUM, BEDRAG, NOTITIE, PCODE) with two cards, the
// linked table PLAATS (CODE, NAAM), the golden files of tests/fixtures/config
// at hand, and reads and writes that start from an empty configuration.
#include <string>
#include <vector>

#include "tests/definition/definition_fixture.h"

namespace fc::test {

struct CfgFileTest : DefinitionTest {
  TempDir dir;
  void SetUp() override;
  void TearDown() override;
  // Closes the tables and empties the configuration, as between two reads.
  void Reset();
  // Reads D:\name after a Reset; the result of the read.
  bool Read(const std::string& name, bool isDef = true, bool toolMode = false);
  // Writes the configuration as D:\name and gives its bytes ("" on failure).
  std::string Write(const std::string& name, bool isDef = true);
  std::string Host(const std::string& name) const { return dir.File(name); }
  std::string HostBytes(const std::string& name) const;
  void PutHost(const std::string& name, const std::string& bytes) const;
  // A golden file's bytes.
  static std::string Golden(const std::string& name);
  // Lines joined with CR LF, one after the last.
  static std::string Lines(const std::vector<std::string>& lines);
};

}  // namespace fc::test
