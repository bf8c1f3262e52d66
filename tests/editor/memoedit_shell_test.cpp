// Ctrl-F1 in the memo editor: the office shell's menu over the scripted
// shell and over the stand-in kept in a directory, and nothing without one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/officeshell.h"
#include "support/keys.h"
#include "support/shell.h"
#include "tests/common/tempdir.h"
#include "tests/editor/memoedit_fixture.h"

namespace fc::test {
namespace {

// Opens the shell menu with {CF1} inside an edit, chooses an item by digit or letter, and checks
// the clipboard and the text afterwards. One fixture works on a scripted shell in memory, one on a
// directory with a clipboard file, and one has no shell. A shell has to be chosen before
// ShellInit, which sets ShellPresent. Texts going out are compared with their plain characters,
// texts coming in with what is left after cleaning and cutting to the room.
std::string X(int n, char c = 'x') { return std::string(size_t(n), c); }

class MemoShellTest : public MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    UseOfficeShellScript();
    ShellInit();
    ASSERT_TRUE(ShellPresent);
  }
  // A reference into the script, so a test both fills the clipboard and reads it through this.
  std::string& Clip() { return ShellScript.clipboards[ShellClipNumber]; }
};

// Reading needs an editable text and no block: the plain edit is offered item 4, the one with
// {AF4} and the one with flag 0x01 are not.
TEST_F(MemoShellTest, TheMenuOffersReadingOnlyWhenTheTextMayTakeIt) {
  const char* read = "4=Ophalen";
  struct {
    const char* keys;
    uint8_t flags;
    bool offered;
  } cases[] = {{"{CF1}", 0, true}, {"{AF4}{CF1}", 0, false}, {"{CF1}", 0x01, false}};
  for (const auto& c : cases) {
    // The menu's key: Esc; Esc again ends the edit (after dropping a block
    // and a second snapshot).
    SnapshotAtKeyRead(KeysOfText("{Esc}"));
    EditWith("abc", c.keys, c.flags);
    ASSERT_FALSE(Snapshots.empty());
    EXPECT_NE(SnapRow(Snapshots[0], 1).find("1=Ga naar WP-Shell    Prikbord:  2=Bewaren   3=Toevoegen"),
              std::string::npos);
    EXPECT_EQ(SnapRow(Snapshots[0], 1).find(read) != std::string::npos, c.offered) << c.keys;
    EXPECT_EQ(SnapRow(Snapshots[0], 1).back(), '0');
    // SnapRow drops trailing blanks, so its length is the column of the last character, the 0.
    EXPECT_EQ(Snapshots[0].cursorX, int(SnapRow(Snapshots[0], 1).size()));  // on the 0
  }
}

TEST_F(MemoShellTest, SaveAndAppendGiveTheTextWithItsSoftBlanksAsBlanks) {
  // The first line breaks at the blank before Haag and the 70 x after their 50th. The clipboard
  // must get a plain blank for the first and nothing at all for the second.
  std::string text = X(52, 'a') + " Den Haag\r" + X(70);  // wrapped at a blank and in a word
  Clip() = "oud ";
  EditWith(text, "{CF1}3{F7}");
  EXPECT_EQ(Clip(), "oud " + text);
  EditWith(text, "{CF1}b{F7}");  // any case
  EXPECT_EQ(Clip(), text);
  // T appends the block, "bc", and drops it. A appends as well and, with no block left, takes the
  // whole "abcdef".
  EditWith("abcdef", "{Right}{AF4}{Right}{Right}{CF1}T{CF1}A{F7}");
  EXPECT_EQ(Clip(), text + "bc" + "abcdef");  // the block, then (no block any more) the whole text
}

TEST_F(MemoShellTest, ItemOneSwitchesToTheShellAndBack) {
  ShellScript.calls.clear();
  EditWith("abc", "{CF1}g{F7}");
  EXPECT_EQ(ShellScript.calls.front(), "51:5");
  MemoOutcome out = EditWith("abc", "{CF1}x{F7}");  // any other key: nothing
  EXPECT_EQ(out.text, "abc");
}

// An empty chunks list leaves the script's own size of 128. failing is the number of the chunk
// that fails, counted from 0, with -1 for none; full tells whether "Buffer vol." must appear.
struct ClipCase {
  const char* what;
  std::vector<uint16_t> chunks;
  int failing;
  std::string clip;
  int maxLength;
  std::string stored;
  bool full;
};

TEST_F(MemoShellTest, ReadingTheClipboardTakesWhatFits) {
  // Holds both kinds of line end and a closing 0x1A. CR LF and a lone LF each become one CR, also
  // when chunks of 1 part the CR from its LF, and the 0x1A goes.
  std::string lines = "r\x82gel een\r\nregel twee\nregel drie\x1A";
  std::string cleaned = "r\x82gel een\rregel twee\rregel drie";
  std::string big;
  for (int i = 0; i < 30; ++i) big += "tekst " + std::to_string(i) + "\r\n";
  std::string bigCleaned;
  for (int i = 0; i < 30; ++i) bigCleaned += "tekst " + std::to_string(i) + "\r";
  // "ab" takes 2 of 100, so 98 are read. With room for 9, "12345678\r" fits exactly and the LF
  // left over is dropped by cleaning, so nothing is reported. Before the failing second chunk come
  // 128 bytes: ten lines of 9, three of 10 and "tekst 13", with 13 LFs among them, so 115 stay.
  const ClipCase cases[] = {
      {"chunks of 128", {}, -1, lines, 254, cleaned + "ab", false},
      {"chunks of 1", {std::vector<uint16_t>(300, 1)}, -1, lines, 254, cleaned + "ab", false},
      {"chunks of 256", {256, 256}, -1, lines, 254, cleaned + "ab", false},
      {"all that fits, more remains", {}, -1, big, 100, bigCleaned.substr(0, 98) + "ab", true},
      {"all that fits, in chunks of 1", {std::vector<uint16_t>(300, 1)}, -1, big, 100,
       bigCleaned.substr(0, 98) + "ab", true},
      {"only what cleaning drops remains", {}, -1, "12345678\r\n", 11, "12345678\rab", false},
      {"a failing chunk ends the reading", {}, 1, big, 254, bigCleaned.substr(0, 128 - 13) + "ab",
       false},
  };
  for (const ClipCase& c : cases) {
    UseOfficeShellScript();
    ShellInit();
    ShellScript.chunkSizes = c.chunks;
    ShellScript.failingChunk = c.failing;
    Clip() = c.clip;
    MemoBox box;
    box.maxLength = c.maxLength;
    if (c.full) SnapshotAtKeyRead(KeysOfText("{F7}"));
    MemoOutcome out = EditWith("ab", c.full ? "{CF1}4" : "{CF1}4{F7}", 0, box);
    EXPECT_EQ(out.text, c.stored) << c.what;
    EXPECT_EQ(Clip(), c.clip) << c.what << ": the clipboard stays as it was";
    if (c.full) {
      ASSERT_EQ(Snapshots.size(), 1u) << c.what;
      EXPECT_TRUE(SnapshotHas(Snapshots[0], "Buffer vol.")) << c.what;
    }
  }
}

// The clipboard's own 0x9C and 0x01 are dropped and its tab becomes one blank. The same 0x9C typed
// earlier stays, so the cleaning must touch only what is being read in.
TEST_F(MemoShellTest, ACharacterTypedBeforeSurvivesTheCleaning) {
  Clip() = "\x9C" "5\t\x01";
  EXPECT_EQ(EditWith("", "\x9C{CF1}4{F7}").text, "\x9C" "5 ");
}

// With a shell, Ctrl-F1 opens the menu and the host's procedure is not called, yet the scan is a
// hot key again after the edit. Without a shell the same key reaches the host once.
TEST_F(MemoShellTest, TheShellsHotKeyIsTheEditorsOwnDuringTheEdit) {
  static int hot = 0;
  hot = 0;
  SetHotkeyProc([] { ++hot; });
  AddHotkeyScans(KeysOf({0x5E}));
  EditWith("abc", "{CF1}{Esc}{F7}");
  EXPECT_EQ(hot, 0);
  EXPECT_TRUE(HotScans[0x5E]);
  // Without the shell the hot key is left to the host.
  ShellUnitInit();
  UseNoOfficeShell();
  EditWith("abc", "{CF1}{F7}");
  EXPECT_EQ(hot, 1);
}

// F3 normally sounds as an unknown key. Once the procedure has set character and scan to 0, the
// editor must read on silently and type the x.
TEST_F(MemoShellTest, AKeyTakenByTheHostsHotKeyProcedureIsNoKey) {
  // A host's help on F3 shows its screen and takes the key (0/0).
  SetHotkeyProc([] { LastChar = 0, LastScan = 0; });
  AddHotkeyScans(KeysOf({0x3D}));
  MemoOutcome out = EditWith("abc", "{F3}x{F7}");
  EXPECT_EQ(out.text, "xabc");
  EXPECT_EQ(Tones(100, 100), 0);
  RemoveHotkeyScans(KeysOf({0x3D}));
}

class MemoNoShellTest : public MemoTest {};

TEST_F(MemoNoShellTest, WithoutAShellCtrlF1DoesNothing) {
  ASSERT_FALSE(ShellPresent);
  MemoOutcome out = EditWith("abc", "{CF1}1{F7}");  // the 1 is typed
  EXPECT_EQ(out.text, "1abc");
  EXPECT_EQ(Tones(100, 100), 0);
}

class MemoStandInTest : public MemoTest {
 protected:
  TempDir dir;
  void SetUp() override {
    MemoTest::SetUp();
    UseOfficeShellDir(dir.path);
    ShellInit();
    ASSERT_TRUE(ShellPresent);
  }
  // Reads the file afresh at each call, in binary, so that CR and accented bytes compare
  // unchanged.
  std::string Clip() {
    std::ifstream in(dir.File("clipboard.3"), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(MemoStandInTest, TheClipboardFileTakesAndGivesTheText) {
  std::string text = X(52, 'a') + " Den Haag\r\x82";
  EditWith(text, "{CF1}2{F7}");
  EXPECT_EQ(Clip(), text);
  EditWith("nog", "{CF1}3{F7}");
  EXPECT_EQ(Clip(), text + "nog");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // edit reads it.
  std::ofstream(dir.File("clipboard.3"), std::ios::binary) << "van Linux\nregel\n";
  EXPECT_EQ(EditWith("", "{CF1}4{F7}").text, "van Linux\rregel\r");
  MemoBox box;
  box.maxLength = 5;
  SnapshotAtKeyRead(KeysOfText("{F7}"));
  // Five of the characters fit, the message reports the rest, and the file keeps its whole text.
  EXPECT_EQ(EditWith("", "{CF1}4", 0, box).text, "van L");
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Buffer vol."));
  EXPECT_EQ(Clip(), "van Linux\nregel\n");
}

}  // namespace
}  // namespace fc::test
