/*
 * Tests the office shell interface against a scripted shell that answers from ShellScript and logs
 * the calls as text. A test sets the answers and calls ShellInit, which looks for the signature,
 * starts up, registers and settles the version, and then uses the clipboard, colours or variables.
 * Results are checked together with the call log and the number of bells. The script is global, so
 * the fixture installs it before each test and removes the shell after it. The last two tests
 * choose the shell through an environment variable that should name a directory.
 */
#include "support/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/common/tempdir.h"
#include "tests/common/message_fixture.h"

namespace fc {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartMessageTest();
    UseOfficeShellScript();
  }
  void TearDown() override { UseNoOfficeShell(); }
};

// The logged text must match as a whole, such as "5B12:5", where 5 is the program id.
bool Called(const std::string& call) {
  const auto& c = ShellScript.calls;
  return std::find(c.begin(), c.end(), call) != c.end();
}

std::string Bytes(int n) {
  std::string s;
  // Values rise from 0, so for up to 256 bytes a wrong offset gives other bytes. The zero at the
  // start also shows that no length is taken from a terminator.
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(i));
  return s;
}

TEST_F(ShellTest, WithoutASignatureEverythingIsNeutral) {
  ShellScript.signature.present = false;
  // Without a signature ShellInit makes no call at all, and the routines below give neutral
  // answers: colours unchanged, a switch status of 1, leave to exit, empty texts.
  ShellInit();
  EXPECT_FALSE(ShellPresent);
  EXPECT_TRUE(ShellScript.calls.empty());
  ColorSet colours = ColorRoles;
  ShellGetColours(colours);
  EXPECT_EQ(colours, ColorRoles);
  EXPECT_EQ(ShellSwitch(), 1);
  EXPECT_TRUE(ShellExitQuery());
  EXPECT_EQ(ShellGetVariable("1"), "");
  ShellClipSave("tekst");
  uint32_t pos = 0;
  std::string text = "oud";
  ShellClipRead(80, pos, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(pos, 0u);
  ShellTerminate();  // nothing: still running
  EXPECT_TRUE(ShellScript.calls.empty());
  EXPECT_EQ(test::Bells(), 0);
}

TEST_F(ShellTest, StartUpAndVersions) {
  struct Case {
    const char* name;
    ShellSignature sig;
    uint8_t startStatus, registerStatus;
    bool present;
    uint8_t major, minor;
    bool breakAsked;
    int bells;
  };
  // Break handling is asked for only above version 2.00. A refused start-up rings the bell, a
  // refused registration is silent, and after either there is no shell.
  const Case cases[] = {
      {"version 4.00 given", {true, 0, 4, 0}, 0, 0, true, 4, 0, true, 0},
      {"flag set: default 4.00 stays", {true, 1, 1, 5}, 0, 0, true, 4, 0, true, 0},
      {"version 2.00: no break routine", {true, 0, 2, 0}, 0, 0, true, 2, 0, false, 0},
      {"version 2.01", {true, 0, 2, 1}, 0, 0, true, 2, 1, true, 0},
      {"start-up refused: bell", {true, 0, 4, 0}, 3, 0, false, 4, 0, false, 1},
      {"registration refused", {true, 0, 4, 0}, 0, 1, false, 4, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellUnitInit();
    UseOfficeShellScript();
    ShellScript.signature = c.sig;
    ShellScript.startStatus = c.startStatus;
    ShellScript.registerStatus = c.registerStatus;
    ToneLog().clear();
    ShellInit();
    EXPECT_EQ(ShellPresent, c.present);
    EXPECT_EQ(ShellVersionMajor, c.major);
    EXPECT_EQ(ShellVersionMinor, c.minor);
    EXPECT_EQ(Called("5B12:5"), c.breakAsked);
    EXPECT_EQ(ShellBreakRoutine, c.breakAsked);
    EXPECT_EQ(test::Bells(), c.bells);
    if (c.present) {
      EXPECT_EQ(ShellProgramId, 5);
    }
  }
}

TEST_F(ShellTest, ClipboardReadInChunks) {
  ShellInit();
  ShellScript.clipboards[3] = Bytes(200);
  ShellScript.chunkSizes = {128, 72};
  struct Case {
    uint32_t from;
    uint8_t max;
    int want;
  };
  // With chunks of 128 and 72, 80 bytes from 80 are 48 from the first and 32 from the second. From
  // 150 only 50 are left, and from 200 none, which leaves pos where it was.
  for (const Case& c : {Case{0, 80, 80}, Case{80, 80, 80}, Case{150, 80, 50}, Case{200, 80, 0},
                        Case{120, 20, 20}}) {
    SCOPED_TRACE(c.from);
    ShellScript.calls.clear();
    uint32_t pos = c.from;
    std::string text;
    ShellClipRead(c.max, pos, text);
    EXPECT_EQ(text, Bytes(200).substr(c.from, static_cast<size_t>(c.want)));
    EXPECT_EQ(pos, c.from + static_cast<uint32_t>(c.want));
    EXPECT_EQ(ShellScript.calls.back(), "53:5:3:0");  // the empty append ends the reading
  }
  // From 0 with maximum 80 the first chunk is enough.
  ShellScript.calls.clear();
  uint32_t pos = 0;
  std::string text;
  ShellClipRead(80, pos, text);
  EXPECT_EQ(std::count(ShellScript.calls.begin(), ShellScript.calls.end(), "54:5:3"), 1);

  uint8_t block[300];
  pos = 100;
  // This form fills a block and returns the count, so it can be asked for more than the 255 a
  // uint8_t holds.
  EXPECT_EQ(ShellClipRead(uint16_t(300), pos, block), 100);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 100), Bytes(200).substr(100));
  EXPECT_EQ(pos, 200u);
}

TEST_F(ShellTest, FailingChunkEndsTheReadingWithABell) {
  ShellInit();
  ShellScript.clipboards[3] = Bytes(200);
  ShellScript.chunkSizes = {128, 72};
  // Chunks count from 0, so the second one fails. The 28 bytes taken from the first are kept and
  // pos stops at 128.
  ShellScript.failingChunk = 1;
  uint32_t pos = 100;
  std::string text;
  ShellClipRead(80, pos, text);
  EXPECT_EQ(text, Bytes(128).substr(100));
  EXPECT_EQ(pos, 128u);
  EXPECT_EQ(test::Bells(), 1);
}

TEST_F(ShellTest, ClipboardWrites) {
  ShellInit();
  ShellClipNumber = 4;
  ShellClipSave("Naam");
  ShellClipAppendText(", adres");
  const uint8_t more[] = {'!', 0, '?'};
  ShellClipAppend(more, 3);
  EXPECT_EQ(ShellScript.clipboards[4], std::string("Naam, adres!\0?", 14));
  EXPECT_EQ(test::Bells(), 0);
  ShellScript.clipStatus = 2;
  // A refused save rings the bell and leaves the old text in place.
  ShellClipSave("x");
  ShellClipAppendText("y");
  EXPECT_EQ(test::Bells(), 2);
  EXPECT_EQ(ShellScript.clipboards[4], std::string("Naam, adres!\0?", 14));
}

TEST_F(ShellTest, ColoursAreSpreadOverTheRoles) {
  ColorSet colours{};
  ShellGetColours(colours);  // the signature is enough
  // Fourteen roles share the five values 0x17, 0x1F, 0x70, 0x1E and 0x4F.
  const ColorSet want = {0x17, 0x1F, 0x70, 0x1E, 0x4F, 0x1E, 0x1F,
                         0x1F, 0x17, 0x70, 0x1F, 0x1F, 0x1F, 0x1F};
  EXPECT_EQ(colours, want);
  EXPECT_FALSE(ShellPresent);
}

TEST_F(ShellTest, Variables) {
  ShellInit();
  // A name of one digit goes out as a number, the others as a name with FF in its place, even
  // "12".
  ShellScript.numbered[3] = u"drie";
  // The zero ends the value, so "rest" is lost. 0x2122 does not fit in a byte and is left out,
  // while 0xE9 is passed on as it is.
  ShellScript.named[u"AFDELING"] = std::u16string(u"Verkoop") + char16_t(0x2122) + u"\xE9" +
                                   char16_t(0) + u"rest";
  ShellScript.named[u"LANG"] = std::u16string(100, u'x');
  EXPECT_EQ(ShellGetVariable("3"), "drie");
  EXPECT_EQ(ShellScript.calls.back(), "5B14:5:03:#3");
  EXPECT_EQ(ShellGetVariable("AFDELING"), "Verkoop\xE9");
  EXPECT_EQ(ShellScript.calls.back(), "5B14:5:FF:AFDELING");
  EXPECT_EQ(ShellGetVariable("LANG"), std::string(80, 'x'));
  EXPECT_EQ(ShellGetVariable("ONBEKEND"), "");
  EXPECT_EQ(ShellGetVariable("12"), "");
  EXPECT_EQ(ShellScript.calls.back(), "5B14:5:FF:12");
  // Names are sent with at most 19 characters.
  ShellGetVariable(std::string(25, 'N'));
  EXPECT_EQ(ShellScript.calls.back(), "5B14:5:FF:" + std::string(19, 'N'));
}

TEST_F(ShellTest, VariablesNeedAVersionAbove200) {
  ShellScript.signature = {true, 0, 2, 0};
  ShellScript.numbered[1] = u"een";
  ShellInit();
  ASSERT_TRUE(ShellPresent);
  EXPECT_EQ(ShellGetVariable("1"), "");
  // Version 2.00 is present but gets neither call: the keys stay enabled.
  ShellKeysEnable(false);
  EXPECT_TRUE(ShellScript.keysEnabled);
  EXPECT_FALSE(Called("5B14:5:01:#1"));
}

// Ending under the shell ends the process: checked in a child, since a
// plain exit there would look like a passing test run.
using ShellDeathTest = ShellTest;

TEST_F(ShellDeathTest, SwitchAtStartUpAndTerminateRunsTheExitChain) {
  // A 1 here makes ShellInit switch straight after registering and then ask whether to exit; the
  // answer 1 ends the program.
  ShellScript.registerAL = 1;
  ShellScript.switchStatus = 2;
  ShellScript.exitAnswer = 1;
  EXPECT_EXIT(
      {
        AddExitProc([] {
          std::string calls;
          for (const std::string& c : ShellScript.calls) calls += " " + c;
          std::fprintf(stderr, "exit chain ran after%s\n", calls.c_str());
        });
        char arg0[] = "shelltest";
        char* argv[] = {arg0};
        int code = RunProgram(1, argv, [] {
          ShellInit();
          std::exit(7);  // ShellInit returned
        });
        std::exit(code);
      },
      ::testing::ExitedWithCode(0), "exit chain ran after 50 57:5 51:5 55:5\n");
}

TEST_F(ShellTest, SwitchAtStartUpGoesOnWhenTheShellDoesNotAgree) {
  ShellScript.registerAL = 1;
  ShellScript.switchStatus = 2;
  ShellScript.exitAnswer = 0;
  // Static, so that the lambda can set it without a capture; it is cleared separately since it
  // keeps its value between runs.
  static bool wentOn;
  wentOn = false;
  char arg0[] = "shelltest";
  char* argv[] = {arg0};
  // Inside the main block, so that a wrong end comes back here as a Halt.
  RunProgram(1, argv, [] {
    ShellInit();
    wentOn = true;
  });
  EXPECT_TRUE(wentOn);
  EXPECT_TRUE(ShellPresent);
  EXPECT_TRUE(Called("51:5"));
  EXPECT_TRUE(Called("55:5"));
  EXPECT_FALSE(ShellExitQuery());
}

TEST_F(ShellTest, DirectoryStandIn) {
  test::TempDir dir;
  {
    std::ofstream vars(dir.File("variables"));
    // The last literal is split because a 5 right after \xAC would be read as part of the escape.
    vars << "2=twee\nKLANT=Jansen B.V.\nSTAD=K\xC3\xB6ln\nTEKEN=\xE2\x82\xAC" "5\n";
    std::ofstream colours(dir.File("colours"));
    colours << "1E 1F 70 0E 4F\n";
  }
  setenv("FC_OFFICE_SHELL", dir.path.c_str(), 1);
  OfficeShellFromEnvironment();
  // The variable is needed only while OfficeShellFromEnvironment reads it, and is removed so that
  // no later test sees it.
  unsetenv("FC_OFFICE_SHELL");
  ShellInit();
  ASSERT_TRUE(ShellPresent);
  EXPECT_TRUE(ShellVersionAbove200());
  EXPECT_EQ(ShellSwitch(), 0);
  EXPECT_TRUE(ShellExitQuery());

  std::string big(300, 'q');
  ShellClipSave("Regel 1\r\n");
  ShellClipAppendText(big);
  std::ifstream clip(dir.File("clipboard.3"), std::ios::binary);
  std::string onDisk((std::istreambuf_iterator<char>(clip)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, "Regel 1\r\n" + big);
  uint32_t pos = 0;
  std::string text;
  ShellClipRead(9, pos, text);
  EXPECT_EQ(text, "Regel 1\r\n");
  ShellClipRead(255, pos, text);
  EXPECT_EQ(text, big.substr(0, 255));
  // 9 + 255: the CR and LF count as bytes.
  EXPECT_EQ(pos, 264u);

  EXPECT_EQ(ShellGetVariable("2"), "twee");
  EXPECT_EQ(ShellGetVariable("KLANT"), "Jansen B.V.");
  EXPECT_EQ(ShellGetVariable("STAD"), "K\x94ln");  // code page 437
  EXPECT_EQ(ShellGetVariable("TEKEN"), "5");  // the euro sign is not in the code page
  EXPECT_EQ(ShellGetVariable("LAND"), "");

  ColorSet colours{};
  ShellGetColours(colours);
  EXPECT_EQ(colours[0], 0x1E);
  EXPECT_EQ(colours[4], 0x4F);
  EXPECT_EQ(colours[RoleErrorMessages], 0x1F);
}

// A setting that names no directory: no shell, and one line that says so.
TEST_F(ShellTest, NoDirectoryMeansNoShell) {
  setenv("FC_OFFICE_SHELL", "/nonexistent/fc-shell", 1);
  testing::internal::CaptureStderr();
  OfficeShellFromEnvironment();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "FC_OFFICE_SHELL: waarde \"/nonexistent/fc-shell\" onbekend (een directory); "
            "gebruikt: geen office shell.\n");
  unsetenv("FC_OFFICE_SHELL");
  // After the rejected setting ShellInit finds no signature to work with.
  ShellInit();
  EXPECT_FALSE(ShellPresent);
}

}  // namespace
}  // namespace fc
