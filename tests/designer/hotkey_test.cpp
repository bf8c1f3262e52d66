// Ctrl-F1: the shell offer, its answer, the DOS shell or the office shell,
// and the screen as it was afterwards.
#include "designer/hotkey.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "designer/titles.h"
#include "platform/console.h"
#include "platform/officeshell.h"
#include "support/keys.h"
#include "support/shell.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

struct HotKeyTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    script = tmp.File("shell.sh");
    std::ofstream(script) << "#!/bin/sh\necho ran >> '" << tmp.File("ran") << "'\n";
    chmod(script.c_str(), 0755);
    SetEnv("COMSPEC", script);
    WriteAt("Kaartenbak", 12, 10);
  }
  void TearDown() override {
    UseNoOfficeShell();
    ShellUnitInit();
    DesignerTest::TearDown();
  }
  // Times the shell script ran.
  int Ran() const {
    std::ifstream in(tmp.File("ran"));
    return int(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
  }
  static void PressCtrlF1() {
    LastChar = 0;
    LastScan = KeyScanCtrlF1;
    ShellHotKey();
  }
  std::string script;
};

TEST_F(HotKeyTest, TheOfferWithoutAnOfficeShell) {
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(10).substr(30, 22), "\xBA Tik return om naar \xBA");
                  EXPECT_EQ(Row(11).substr(30, 22), "\xBA   DOS te gaan      \xBA");
                  EXPECT_EQ(Row(9).substr(30, 2), "\xC9\xCD");  // double frame
                },
                ""}});
  uint8_t attr = TextAttr = 0x1E;
  PressCtrlF1();  // answered with Esc: nothing
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(Ran(), 0);
  EXPECT_EQ(Row(10).substr(11, 10), "Kaartenbak");
  EXPECT_EQ(TextAttr, attr);
  EXPECT_FALSE(WindowFrameDouble);
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(LastScan, 0);
}

// A key already waiting answers without the window: Enter and "1" go to
// the shell, anything else does not.
TEST_F(HotKeyTest, AWaitingKeyIsTheAnswer) {
  struct Case {
    Key key;
    int runs;
  } cases[] = {{KeyEnter, 1}, {CharKey('1'), 1}, {CharKey('x'), 0}, {KeyF(1), 0}};
  int runs = 0;
  for (const Case& c : cases) {
    AddKey(c.key);
    PressCtrlF1();
    runs += c.runs;
    EXPECT_EQ(Ran(), runs) << int(c.key.ch);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(Row(10).substr(11, 10), "Kaartenbak");
    EXPECT_FALSE(OnScreen("Typ EXIT"));
  }
}

// Through the key unit, anywhere a key is read; the screen reading it sees
// a key it does not know.
TEST_F(HotKeyTest, CtrlF1FromAnyKeyRead) {
  AddKeys({KeyCtrlF(1), CharKey('1'), CharKey('a')});
  GetKey();
  EXPECT_EQ(Ran(), 1);
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(LastScan, 0);
  GetKey();
  EXPECT_EQ(LastChar, 'a');
  LastChar = 'q';
  LastScan = 0;
  ShellHotKey();  // another key: nothing
  EXPECT_EQ(LastChar, 'q');
  EXPECT_EQ(Ran(), 1);
}

TEST_F(HotKeyTest, TheOfficeShellStandIn) {
  UseOfficeShellDir(tmp.path);
  ShellInit();
  ASSERT_TRUE(ShellPresent);
  ScriptWaits({{[] { EXPECT_EQ(Row(11).substr(31, 19), " WP-SHELL te gaan  "); }, ""}});
  PressCtrlF1();
  EXPECT_EQ(WaitsMet, 1);
  AddKeysOf("{Enter}");
  PressCtrlF1();
  EXPECT_EQ(Ran(), 0);  // the office shell, not DOS
  EXPECT_EQ(Row(10).substr(11, 10), "Kaartenbak");
}

TEST_F(HotKeyTest, SwitchingToTheOfficeShellPutsTheScreenBack) {
  UseOfficeShellScript();
  ShellInit();
  ASSERT_TRUE(ShellPresent);
  uint8_t attr = TextAttr = 0x1E;
  AddKeysOf("1");
  PressCtrlF1();
  const auto& calls = ShellScript.calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "51:5"), calls.end());
  EXPECT_EQ(Ran(), 0);
  EXPECT_EQ(Row(10).substr(11, 10), "Kaartenbak");
  EXPECT_EQ(TextAttr, attr);
}

}  // namespace
}  // namespace fc::test
