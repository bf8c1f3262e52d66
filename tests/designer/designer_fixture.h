#pragma once
// A known start for the designer's screens: the picker's start (drive D:
// on a fresh directory that is also the current one, TMP on T:), every unit
// below the designer in its first state, the designer's state and keys, and
// the example application KLANTEN copied into D:\. Environment variables a
// test sets are put back at the end.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/picker_fixture.h"

namespace fc::test {

// One key read that finds the script empty: check looks at the screen as
// it stands, then keys follow the Esc that read gives.
struct WaitStep {
  std::function<void()> check;
  std::string keys;  // as tests/common/keynames.h writes them
};
// The steps, one a wait; a wait beyond the last fails the test.
void ScriptWaits(std::vector<WaitStep> steps);
// The waits that ScriptWaits met so far.
inline int WaitsMet = 0;

class DesignerTest : public PickerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Reads D:\KLANTEN.DEF into the configuration; false when the reader refuses it.
  static bool LoadExample();
  // The command line: the program name, then these parameters.
  static void Args(std::vector<std::string> params);
  // Sets (or, with nullopt, unsets) an environment variable until the end.
  void SetEnv(const std::string& name, std::optional<std::string> value);
  std::string Host(const std::string& name) const { return root.File(name); }
  std::string HostBytes(const std::string& name) const;
  void PutHost(const std::string& name, const std::string& bytes) const;

 private:
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

// The screen row (code page 437, 80 characters) and the attribute of a cell.
std::string Row(int row);
uint8_t AttrAt(int column, int row);
// The first row that holds the text, 0 when none.
int RowOf(const std::string& cp437);
std::string NotAvailable(const std::string& item);
// The message window's text, unwrapped, begins with text.
bool MessageIs(const std::string& text);
// The independent reader of a definition's records (tests/tools/defrecords.py)
// as a command, and its output lines for these codes of a host file, with
// its exit code in rc.
std::string DefRecordsTool();
std::vector<std::string> DefRecords(const std::string& hostFile, const std::string& codes, int& rc);
// A menu item as the screen holds it: single inner blanks are code 255.
std::string MenuShown(const std::string& item);

}  // namespace fc::test
