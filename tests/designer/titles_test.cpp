// The routines every designer screen uses: the error message, the F7 test,
// the title lines, the working directory and the rights test.
#include "designer/titles.h"

#include <filesystem>

#include "designer/state.h"
#include "designer/workdir.h"
#include "platform/console.h"
#include "platform/faultfiles.h"
#include "platform/hostfiles.h"
#include "platform/video.h"
#include "support/keys.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

using TitlesTest = DesignerTest;

// The colour is read inside the scripted wait, while the message is still on the screen. 4Fh
// differs from the ordinary message colour, so the cell shows which role was used.
TEST_F(TitlesTest, AnErrorSoundsAndShowsInTheErrorColours) {
  // Kept for the check at the end: ShowError may borrow the RoleMessage entry, but has to leave it
  // as it was.
  uint8_t messageColour = ColorRoles[RoleMessage];
  ColorRoles[RoleErrorMessages] = 0x4F;
  // Emptied so that entry 0 is the tone of this error.
  ToneLog().clear();
  uint8_t shownIn = 0;
  ScriptWaits({{[&] { shownIn = AttrAt(Console.winX1 + 1, Console.winY1 + 1); }, ""}});
  ShowError("Fout.");
  EXPECT_EQ(shownIn, 0x4F);
  EXPECT_EQ(ColorRoles[RoleMessage], messageColour);
  ASSERT_FALSE(ToneLog().empty());
  EXPECT_EQ(ToneLog()[0].hz, 1000u);
  EXPECT_EQ(ToneLog()[0].ms, 80u);
}

TEST_F(TitlesTest, OnlyF7IsTheEndKey) {
  struct Case {
    Key key;
    bool end;
  } cases[] = {{KeyF(7), true}, {KeyF(10), false}, {KeyEsc, false},
               {CharKey('A'), false},  // "A" is 41h, as F7's code
               {KeyShiftF(7), false}};
  for (const Case& c : cases) {
    AddKey(c.key);
    GetKey();
    // The cursor is hidden before each call, so the underline look afterwards comes from
    // EndKeyPressed, whether it answers true or false.
    HideCursor();
    EXPECT_EQ(EndKeyPressed(), c.end) << int(c.key.ch) << "/" << int(c.key.scan);
    EXPECT_EQ(VideoCursorLook(), CursorLook::Underline);
  }
}

TEST_F(TitlesTest, TitleLines) {
  WriteAt("oud", 1, 1);
  WriteAt("oude inhoud", 5, 12);
  ShowTitleLine("Printerdefinities");
  EXPECT_EQ(Row(1), Pad("Printerdefinities", 80));
  EXPECT_EQ(AttrAt(1, 1), ColorRoles[RoleHighlight]);
  // Only the 17 characters of the title are highlighted; column 30 lies behind them and keeps the
  // default colour.
  EXPECT_EQ(AttrAt(30, 1), ColorRoles[RoleDefault]);
  EXPECT_EQ(Row(2), std::string(80, '\xC4'));
  EXPECT_EQ(AttrAt(80, 2), ColorRoles[RoleFrames]);
  EXPECT_EQ(Row(12), std::string(80, ' '));
  EXPECT_EQ(VideoCursorX() + 1, 1);
  EXPECT_EQ(VideoCursorY() + 1, 3);
  // 90 characters are cut at 80 and do not run on into row 2.
  ShowTopLine(std::string(90, 'x'));
  EXPECT_EQ(Row(1), std::string(80, 'x'));
  EXPECT_EQ(Row(2), std::string(80, '\xC4'));  // only row 1 changes
}

TEST_F(TitlesTest, TheWorkingDirectoryFromFc) {
  SetEnv("FC", "d:\\apps;D:\\X");
  WorkDir.clear();
  DefaultDirFromEnv();
  EXPECT_EQ(WorkDir, "D:\\APPS\\");
  DefaultDirFromEnv();  // set: it stays
  EXPECT_EQ(WorkDir, "D:\\APPS\\");
  // WorkDir is cleared along with FC, since a directory that is already set would stay.
  SetEnv("FC", std::nullopt);
  WorkDir.clear();
  DefaultDirFromEnv();
  EXPECT_EQ(WorkDir, "");
}

// The directory question starts on WorkDir, else the last parameter that is
// no option, else FC's first directory.
TEST_F(TitlesTest, TheDirectoryQuestionStartsWhereTheUserWorks) {
  for (const char* d : {"WD", "PARAM", "FCD"}) std::filesystem::create_directory(Host(d));
  SetEnv("FC", "D:\\FCD;D:\\WD");
  struct Case {
    std::string workDir;
    std::vector<std::string> params;
    std::string result;
  } cases[] = {
      {"D:\\WD\\", {"D:\\PARAM"}, "D:\\WD\\"},
      {"", {"D:\\PARAM"}, "D:\\PARAM\\"},
      {"", {"D:\\PARAM", "-R"}, "D:\\FCD\\"},
      {"", {}, "D:\\FCD\\"},
  };
  for (const Case& c : cases) {
    WorkDir = c.workDir;
    Args(c.params);
    // Enter takes the offered directory unchanged, so WorkDir then shows where the question
    // started, with a backslash added. With the parameters D:\PARAM and -R that is FC's D:\FCD\,
    // because the last parameter is an option.
    AddKeysOf("{Enter}");
    AskDirectory();
    EXPECT_EQ(WorkDir, c.result);
    EXPECT_FALSE(IsAbortKey());
  }
  EXPECT_EQ(Row(20).substr(0, 11), "Directory: ");
  EXPECT_EQ(AttrAt(1, 20), ColorRoles[RoleInverse]);
  AddKeysOf("{Esc}");
  AskDirectory();
  EXPECT_TRUE(IsAbortKey());
}

// Where nothing may be written the question counts as aborted.
TEST_F(TitlesTest, ADirectoryWithoutWriteRights) {
  UseHostFileCalls(FaultFileCalls);
  ResetFileFaults();
  // Only open calls count towards the fault. The first one fails with EACCES and, as the fault is
  // sticky, so do those after it.
  FileFaults.counted = HostCallBit(HostCall::open);
  FileFaults.failAt = 1;
  FileFaults.sticky = true;
  FileFaults.error = EACCES;
  WorkDir = "D:\\";
  std::string said;
  ScriptWaits({{[&] { said = MessageText; }, ""}});
  AddKeysOf("{Enter}");
  AskDirectory();
  // The real calls return before the checks, as CheckWriteRights has to succeed on the same
  // directory below.
  UseHostFileCalls(RealFileCalls);
  EXPECT_TRUE(MessageIs("U hebt op de directory D:\\ geen recht om bestanden te wijzigen."))
      << said;
  // The refusal is recorded as Esc, character 27 with scan code 0, although the question was
  // answered with Enter. That is how IsAbortKey reports it.
  EXPECT_EQ(LastChar, 27);
  EXPECT_EQ(LastScan, 0);
  EXPECT_TRUE(IsAbortKey());
  EXPECT_TRUE(CheckWriteRights("D:\\"));
  // The rights test may leave no file whose name starts with TESTRGHT, neither after the failure
  // nor after the success.
  for (const auto& e : std::filesystem::directory_iterator(root.path))
    EXPECT_EQ(e.path().filename().string().rfind("TESTRGHT", 0), std::string::npos);
}

}  // namespace
}  // namespace fc::test
