/*
 * Builds the start that the designer's tests share and gives them helpers to read the screen, the
 * host files and a definition's records. SetUp brings the units to their first state and copies
 * the example files into the test's own directory; a test then loads the example, feeds keys and
 * looks at the result. ScriptWaits queues steps that AtWait hands out whenever the key script runs
 * dry, so a check can run while a screen still waits. TearDown puts the wait handler and the
 * environment back, so neither reaches the next test.
 */
#include "tests/designer/designer_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "editor/txtkeys.h"
#include "editor/txtloop.h"
#include "designer/cardfields.h"
#include "designer/layoutedit.h"
#include "designer/printedit.h"
#include "designer/printers.h"
#include "designer/mainmenu.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "designer/welcome.h"
#include "platform/process.h"
#include "platform/video.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/restruct.h"
#include "support/menus.h"
#include "support/messages.h"
#include "tests/common/keynames.h"

namespace fc::test {

namespace {

std::deque<WaitStep> Steps;

// The throw gets out of the waiting screen, which has no further keys to read.
void AtWait() {
  ++WaitsMet;
  if (Steps.empty()) {
    ADD_FAILURE() << "no step for wait " << WaitsMet << "; the screen:\n" << ScreenDumpText();
    throw KeyScriptRanOut{};
  }
  // Taken off the queue before its check runs, so a check that leads to another wait does not meet
  // the same step again.
  WaitStep step = std::move(Steps.front());
  Steps.pop_front();
  if (step.check) step.check();
  AddKeysOf(step.keys);
}

}  // namespace

// Steps left by an earlier call are dropped and the count starts again: WaitsMet covers the last
// script.
void ScriptWaits(std::vector<WaitStep> steps) {
  Steps.assign(steps.begin(), steps.end());
  WaitsMet = 0;
  KeyScriptEndedProc = AtWait;
}

void DesignerTest::SetUp() {
  PickerFixture::SetUp();
  DbfUnitInit();
  RestructReset();
  DbfVerbose = false;
  FormulaUnitInit();
  CardFilesUnitInit();
  LayoutsUnitInit();
  ConfigUnitInit();
  SnapshotUnitInit();
  MenuUnitInit();
  DesignerStateUnitInit();
  TxtEngineInit();
  TxtPollMicros = 0;
  LayoutEditUnitInit();
  CardFieldsUnitInit();
  PrintersUnitInit();
  PrintEditUnitInit();
  ClearMasterSnapshot();
  InstallDesignerKeys();
  Args({});
  SetEnv("FC", std::nullopt);
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  namespace fs = std::filesystem;
  // copy_file throws on a directory or an existing target, so examples has to hold plain files.
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(src ? src : ".") / "examples"))
    fs::copy_file(e.path(), fs::path(root.path) / e.path().filename());
}

void DesignerTest::TearDown() {
  CloseConfigFiles();
  FreeConfiguration();
  ConfigUnitInit();
  CardFilesUnitInit();
  ProgramArgs.clear();
  KeyScriptEndedProc = DefaultKeyScriptEnded;
  // An empty optional means the variable did not exist before the test, so it is removed rather
  // than set to empty text.
  for (const auto& [name, value] : savedEnv_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  PickerFixture::TearDown();
}

bool DesignerTest::LoadExample() {
  std::string name = "D:\\KLANTEN.DEF";
  EditedConfigName = name;
  return ReadConfiguration(name, true, false);
}

void DesignerTest::Args(std::vector<std::string> params) {
  ProgramArgs = {"FCDESIGN"};
  ProgramArgs.insert(ProgramArgs.end(), params.begin(), params.end());
}

void DesignerTest::SetEnv(const std::string& name, std::optional<std::string> value) {
  // Just the first change of a name saves its value; a second one would save the test's own.
  if (!savedEnv_.count(name)) {
    const char* old = std::getenv(name.c_str());
    savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

std::string DesignerTest::HostBytes(const std::string& name) const {
  std::ifstream in(Host(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void DesignerTest::PutHost(const std::string& name, const std::string& bytes) const {
  std::ofstream(Host(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string Row(int row) { return VideoRowText(row); }

uint8_t AttrAt(int column, int row) { return VideoCellAttr(column, row); }

// Rows count from 1, which leaves 0 free for "not found".
int RowOf(const std::string& cp437) {
  for (int r = 1; r <= VideoRows(); ++r)
    if (VideoRowText(r).find(cp437) != std::string::npos) return r;
  return 0;
}

std::string NotAvailable(const std::string& item) {
  return "\"" + item + "\" is in deze versie nog niet beschikbaar.";
}

bool MessageIs(const std::string& text) {
  // The window wraps the text in place: its line breaks were blanks.
  std::string shown = MessageText;
  for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.replace(at, 2, " ");
  return shown.rfind(text, 0) == 0;
}

std::string DefRecordsTool() {
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  return "/usr/bin/python3 '" + std::string(src ? src : ".") + "/tests/tools/defrecords.py'";
}

// When popen fails rc keeps the caller's value, so callers start it at -1. A line over 511
// characters comes back in pieces.
std::vector<std::string> DefRecords(const std::string& hostFile, const std::string& codes, int& rc) {
  std::vector<std::string> lines;
  FILE* p = popen((DefRecordsTool() + " '" + hostFile + "' " + codes).c_str(), "r");
  if (!p) return lines;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    std::string s = buf;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    lines.push_back(s);
  }
  rc = pclose(p);
  return lines;
}

// A blank beside another blank, or at either end, stays a blank.
std::string MenuShown(const std::string& item) {
  std::string s = item;
  for (size_t i = 1; i + 1 < s.size(); ++i)
    if (s[i] == ' ' && s[i - 1] != ' ' && s[i + 1] != ' ') s[i] = '\xFF';
  return s;
}

}  // namespace fc::test
