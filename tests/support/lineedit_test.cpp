/*
 * Runs the line editor, the form stepper and the directory prompt on scripted keys. EditString
 * works on the shared EditLine and EditLinePos, one key per pass, until an exit key, an abort key
 * or a full field under eoLeaveFull ends it; LastChar and EditChanged then tell the caller how it
 * went. FormFieldStep reads that last key to choose the next field, so it has to be called after
 * each field, and it lends its navigation keys to the exit sets while the form runs. EditDirectory
 * repeats the edit until the directory exists or the user aborts.
 */
#include "support/lineedit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/dosfiles.h"
#include "support/strings.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

using test::AddKeysOf;
using test::KeysOfText;
using test::Snapshots;

class LineEditTest : public ::testing::Test {
 protected:
  void SetUp() override { test::StartMessageTest(); }
};

// The tones other than the console bell, as "hz/ms" texts.
std::vector<std::string> Tones() {
  std::vector<std::string> out;
  for (const ToneEntry& t : ToneLog())
    if (t.hz != 800) out.push_back(std::to_string(t.hz) + "/" + std::to_string(t.ms));
  return out;
}

struct EditCase {
  const char* name;
  std::string start;
  // A positive width lets the first typed character replace the start text; zero or a negative
  // width keeps it. The number of cells is the absolute value, held within 1..80.
  int width;
  uint16_t options;
  std::string keys;
  std::string result;
  // Counts from 1 and may be one past the text. It stops at the last cell, so a full "Rotte" in 5
  // cells gives 5, but a field left by eoLeaveFull ends one beyond: "abc" in 3 cells gives 4.
  int pos;            // EditLinePos at the end
  // Also 10 for a line feed and 0 for F1. A field left because it is full reports 13, though no
  // Enter was typed.
  uint8_t lastChar;   // 13 Enter, 27 Esc
  // Compares the final text with the start as cut to the width, so typing the same text again, or
  // padding a right-aligned field, is no change.
  bool changed;
  int bells;          // typed into a full field
  std::vector<std::string> tones;
};

// Insert mode in a full field pushes out the last character with a bell: x before "abc" in 3 cells
// gives "xab". Width 0 follows the same rule with one cell: the start is cut to "a" and x pushes
// it out. An extended key such as End switches replacing off, so the next character is added to
// the text. Esc throws the edits away and gives back the start, cut to the field.
TEST_F(LineEditTest, EditStringKeysOptionsAndResults) {
  // The words start at 1, 5 and 11, and the end position is 15. From there Ctrl-Left goes to 11,
  // then to 5; an X typed at 11 moves the cursor to 12. Ctrl-Backspace removes the word under the
  // cursor with the blank after it, so "een twee drie" at 6 becomes "een drie" at 5. Inside a run
  // of blanks it leaves one, but on the first blank it removes them all.
  const std::string words = "een twee  drie";
  // Right-aligned fields keep their full width and move the text under a fixed cursor. With the
  // cursor on cell 5 of "   12", typing 3 and 4 gives "  123" and then " 1234", and Backspace
  // gives "    1". In replace mode the first key overwrites just the cursor cell: 7 makes "   17",
  // then 8 makes "  178". Overwriting on the last cell stays there, so Z takes the place of Y.
  const EditCase cases[] = {
      {"first key replaces", "Amsterdam", 10, 0, "R{Enter}", "R", 2, 13, true, 0, {}},
      {"negative width inserts", "dam", -10, 0, "x{Enter}", "xdam", 2, 13, true, 0, {}},
      {"option 2 inserts", "dam", 10, eoKeepText, "x{Enter}", "xdam", 2, 13, true, 0, {}},
      {"an extended key ends replacing", "dam", 10, 0, "{End}s{Enter}", "dams", 5, 13, true, 0, {}},
      {"Esc gives the start back cut", "Rotterdam", 5, 0, "{End}xyz{Esc}", "Rotte", 5, 27, false, 3, {}},
      {"F1 aborts too", "abc", 5, 0, "x{F1}", "abc", 2, 0, false, 0, {}},
      {"nothing typed is no change", "abc", -10, 0, "{Enter}", "abc", 1, 13, false, 0, {}},
      {"the same text again is no change", "abc", -10, 0, "{End}{BS}c{Enter}", "abc", 4, 13, false, 0, {}},
      {"line feed exits", "abc", -10, 0, "{End}d\n", "abcd", 5, 10, true, 0, {}},
      {"full field in insert mode drops the last", "abc", -3, 0, "x{Enter}", "xab", 2, 13, true, 1, {}},
      {"option 4 leaves when full", "", 3, eoLeaveFull, "abc", "abc", 4, 13, true, 0, {}},
      {"option 4 after replacing", "zz", 1, eoLeaveFull, "q", "q", 2, 13, true, 0, {}},
      {"Tab is refused", "", 5, 0, "a{Tab}b{Enter}", "ab", 3, 13, true, 0, {"165/70"}},
      {"bell and Enter are refused", "", -5, 0, "\a{Enter}", "", 1, 13, false, 0, {"165/70"}},
      {"an unused extended key", "ab", -5, 0, "{F5}{Up}{Enter}", "ab", 1, 13, false, 0,
       {"210/45", "210/45"}},
      {"overwrite", "abcd", -6, eoOverwrite, "{Right}XY{Enter}", "aXYd", 4, 13, true, 0, {}},
      {"overwrite appends at the end", "ab", -6, eoOverwrite, "{End}c{Enter}", "abc", 4, 13, true, 0, {}},
      {"Ins toggles to overwrite", "abc", -10, 0, "{Ins}X{Enter}", "Xbc", 2, 13, true, 0, {}},
      {"cursor at the end, replacing", "abc", 10, eoCursorEnd, "d{Enter}", "d", 2, 13, true, 0, {}},
      {"cursor at the end, keeping", "abc", -10, eoCursorEnd, "d{Enter}", "abcd", 5, 13, true, 0, {}},
      {"upper-case typing", "", 5, eoUpperCase, "ab{Enter}", "AB", 3, 13, true, 0, {}},
      {"Backspace", "abcd", -10, 0, "{End}{BS}{BS}{Enter}", "ab", 3, 13, true, 0, {}},
      {"Backspace at the start", "abcd", -10, 0, "{BS}{Enter}", "abcd", 1, 13, false, 0, {}},
      {"Del", "abcd", -10, 0, "{Del}{End}{Del}{Enter}", "bcd", 4, 13, true, 0, {}},
      {"Left stops at 1, Right after the end", "ab", -10, 0, "{Left}{Right}{Right}{Right}x{Enter}",
       "abx", 4, 13, true, 0, {}},
      {"Ctrl-End", "abcdef", -10, 0, "{Right}{Right}{CEnd}{Enter}", "ab", 3, 13, true, 0, {}},
      {"Ctrl-Left to a word start", words, -20, 0, "{End}{CLeft}X{Enter}", "een twee  Xdrie", 12, 13,
       true, 0, {}},
      {"Ctrl-Left twice", words, -20, 0, "{End}{CLeft}{CLeft}X{Enter}", "een Xtwee  drie", 6, 13,
       true, 0, {}},
      {"Ctrl-Left to position 1", words, -20, 0, "{Right}{CLeft}X{Enter}", "Xeen twee  drie", 2, 13,
       true, 0, {}},
      {"Ctrl-Right", words, -20, 0, "{CRight}{CRight}X{Enter}", "een twee  Xdrie", 12, 13, true, 0, {}},
      {"Ctrl-Right past the end", words, -20, 0, "{CRight}{CRight}{CRight}X{Enter}",
       "een twee  drieX", 16, 13, true, 0, {}},
      {"Ctrl-Backspace on a word", "een twee drie", -20, 0, "{CRight}{Right}{CBS}{Enter}", "een drie",
       5, 13, true, 0, {}},
      {"Ctrl-Backspace on the last word", "een twee", -20, 0, "{CRight}{CBS}{Enter}", "een ", 5, 13,
       true, 0, {}},
      {"Ctrl-Backspace on blanks keeps one", "ab   cd", -20, 0, "{Right}{Right}{Right}{Right}{CBS}{Enter}",
       "ab cd", 4, 13, true, 0, {}},
      {"Ctrl-Backspace on the first blank", "ab   cd", -20, 0, "{Right}{Right}{CBS}{Enter}", "abcd", 3,
       13, true, 0, {}},
      {"Ctrl-Backspace after the end", "een twee", -20, 0, "{End}{CBS}{Enter}", "een ", 5, 13, true, 0,
       {}},
      {"Ctrl-Backspace after trailing blanks", "een twee  ", -20, 0, "{End}{CBS}{Enter}", "een ", 5, 13,
       true, 0, {}},
      {"right-aligned typing scrolls left", "   12", -5, eoRightAlign | eoCursorEnd, "34{Enter}",
       " 1234", 5, 13, true, 0, {}},
      {"right-aligned Backspace shifts right", "   12", -5, eoRightAlign | eoCursorEnd, "{BS}{Enter}",
       "    1", 5, 13, true, 0, {}},
      {"right-aligned Del shifts right", "  345", -5, eoRightAlign, "{Del}{Del}{Enter}", "    3", 1, 13,
       true, 0, {}},
      {"right-aligned first key", "   12", 5, eoRightAlign | eoCursorEnd, "78{Enter}", "  178", 5, 13,
       true, 0, {}},
      {"right-aligned overwrite", "abc", -5, eoRightAlign | eoOverwrite, "X{End}YZ{Enter}", "Xbc Z", 5,
       13, true, 0, {}},
      {"right-aligned padding alone is no change", "ab", -5, eoRightAlign, "{Enter}", "ab   ", 1, 13,
       false, 0, {}},
      {"width 0 is one cell", "abc", 0, 0, "x{Enter}", "x", 1, 13, true, 1, {}},
      {"width above 80 is 80", std::string(90, 'a'), -100, 0, "{Enter}", std::string(80, 'a'), 1, 13,
       false, 0, {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The bell count below is absolute, so each row needs an empty log.
    ToneLog().clear();
    SetEditOptions(c.options);
    AddKeysOf(c.keys);
    std::string result;
    EditString(result, c.start, 10, 5, c.width);
    EXPECT_EQ(result, c.result);
    // The edited text stays in the global too, also after Esc.
    EXPECT_EQ(EditLine, c.result);
    EXPECT_EQ(EditLinePos, c.pos);
    EXPECT_EQ(LastChar, c.lastChar);
    EXPECT_EQ(EditChanged, c.changed);
    EXPECT_EQ(test::Bells(), c.bells);
    EXPECT_EQ(Tones(), c.tones);
    // Options are used up, insert mode comes back, upper-casing stops.
    EXPECT_EQ(EditOptions, 0);
    EXPECT_TRUE(EditInsertMode);
    EXPECT_FALSE(UpperCaseKeys);
    EXPECT_EQ(KeysLeft(), 0);
  }
}

// Snapshots are taken when the script runs dry; that read gives Esc.
TEST_F(LineEditTest, FieldColoursCursorAndWhatIsRestored) {
  // Written before TextAttr changes, so the cell after the field still has 0x07 when it is checked
  // below. The dots show that the field blanks its own six cells and no more.
  WriteRow(std::string(80, '.'), 5);
  TextAttr = 0x1E;
  SetCursorShape(2, 3);
  AddKeysOf("ab");
  test::SnapshotAtKeyRead();
  std::string result;
  EditString(result, "", 10, 5, 6);
  ASSERT_EQ(Snapshots.size(), 1u);
  // Cells 10 to 16: the typed text, its padding and the first dot outside the field.
  EXPECT_EQ(Snapshots[0].rows[4].substr(9, 7), "ab    .");
  EXPECT_EQ(Snapshots[0].look, CursorLook::Underline);
  EXPECT_EQ(Snapshots[0].cursorX, 12);
  EXPECT_EQ(Snapshots[0].cursorY, 5);
  // Read after EditString has returned: the editing colour stays on the field, while TextAttr and
  // the cursor shape go back to the caller's values.
  for (int col = 10; col <= 15; ++col) EXPECT_EQ(VideoCellAttr(col, 5), ColorRoles[RoleEditing]);
  EXPECT_EQ(VideoCellAttr(16, 5), 0x07);
  EXPECT_EQ(result, "");  // Esc
  EXPECT_EQ(TextAttr, 0x1E);
  uint8_t start, end;
  GetCursorShape(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 3);

  AddKeysOf("{Ins}");
  test::SnapshotAtKeyRead();
  EditString(result, "", 10, 5, 6);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(Snapshots[0].look, CursorLook::Block);  // overwrite
}

// Cells 78, 79 and 80 of row 7 take a, b and c; d lands in column 1 of row 8 and the cursor
// follows in column 2.
TEST_F(LineEditTest, FieldPastColumn80GoesOnOnTheNextRow) {
  AddKeysOf("abcd");
  test::SnapshotAtKeyRead();
  std::string result;
  EditString(result, "", 78, 7, 5);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(Snapshots[0].rows[6].substr(77), "abc");
  EXPECT_EQ(Snapshots[0].rows[7].substr(0, 2), "d ");
  EXPECT_EQ(Snapshots[0].cursorX, 2);
  EXPECT_EQ(Snapshots[0].cursorY, 8);
}

// Hooks are plain functions without arguments, so they log into this string.
std::string trace;
void KeyHookLogs() {
  trace += 'K';
  if (EditLine == "ab") EditLine = "AB";  // hooks may change the line
}
void IdleHookLogs() { trace += 'I'; }

TEST_F(LineEditTest, HooksRunAtTheStartOfEveryPass) {
  trace.clear();
  SetEditKeyHook(KeyHookLogs);
  SetEditIdleHook(IdleHookLogs);
  AddKeysOf("ab{Enter}");
  std::string result;
  EditString(result, "", 1, 1, 10);
  // Three keys make three passes, the key hook before the idle hook. On the third pass the key
  // hook sees "ab" and changes it before Enter is read, so the result has the new text.
  EXPECT_EQ(trace, "KIKIKI");
  EXPECT_EQ(result, "AB");
  ClearEditKeyHook();
  ClearEditIdleHook();
  // A cleared hook points at EmptyProc and not at null, so it can still be called.
  EXPECT_EQ(EditKeyHook, &EmptyProc);
  EXPECT_EQ(EditIdleHook, &EmptyProc);
}

// eoKeepOptions lets the options outlive an edit that would otherwise reset them to 0.
// SetEditOption changes one flag and leaves the others alone.
TEST_F(LineEditTest, KeepOptionsAndSetEditOption) {
  SetEditOption(eoKeepOptions, true);
  SetEditOption(eoUpperCase, true);
  SetEditOption(eoCursorEnd, true);
  SetEditOption(eoCursorEnd, false);
  EXPECT_EQ(EditOptions, eoKeepOptions | eoUpperCase);
  AddKeysOf("a{Enter}");
  std::string result;
  EditString(result, "", 1, 1, 5);
  EXPECT_EQ(result, "A");
  EXPECT_EQ(EditOptions, eoKeepOptions | eoUpperCase);
  ResetEditOptions();
  EXPECT_EQ(EditOptions, 0);
}

TEST_F(LineEditTest, UnitInitSetsTheDefaults) {
  EditInsertMode = false;
  EditChanged = true;
  EditOptions = 0x41;
  EditKeyHook = IdleHookLogs;
  RefusedChars.reset();
  LineEditUnitInit();
  EXPECT_TRUE(EditInsertMode);
  EXPECT_FALSE(EditChanged);
  EXPECT_EQ(EditOptions, 0);
  EXPECT_EQ(EditKeyHook, &EmptyProc);
  EXPECT_EQ(EditIdleHook, &EmptyProc);
  // A refused character can still end a field when ExitChars holds it: Tab is refused in a plain
  // field but moves on in a form.
  EXPECT_EQ(RefusedChars, KeysOf({7, 9, 10, 13}));
}

// ---- forms ----

constexpr uint8_t ScanF7 = 0x41;

struct StepCase {
  const char* name;
  int current;
  std::string key;
  // One past the last field (6 of 5) means the form was completed; after an abort the number stays
  // where it was.
  int next;
  bool goesOn;
};

TEST_F(LineEditTest, FormFieldStepByKey) {
  const StepCase cases[] = {
      {"Down", 3, "{Down}", 4, true},       {"Up", 3, "{Up}", 2, true},
      {"Shift-Tab", 3, "{STab}", 2, true},  {"Tab", 3, "{Tab}", 4, true},
      {"Enter", 3, "{Enter}", 4, true},     {"Up on the first", 1, "{Up}", 1, true},
      {"Down on the last", 5, "{Down}", 5, true},
      {"Tab on the last", 5, "{Tab}", 5, true},
      {"Enter on the last ends", 5, "{Enter}", 6, false},
      {"F7 ends", 2, "{F7}", 6, false},     {"Esc ends", 3, "{Esc}", 3, false},
      {"F1 ends", 3, "{F1}", 3, false},     {"beyond the form starts it", 9, "{Down}", 1, true},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    int current = 0;
    // Starting from 0 selects field 1 and adds the form's exit keys; each row needs this first,
    // whatever field it then pretends to be on.
    ASSERT_TRUE(FormFieldStep(5, current));
    ASSERT_EQ(current, 1);
    current = c.current;
    AddKeysOf(c.key);
    // The step looks only at the key state, so a bare read can stand in for a whole field edit.
    GetKey();
    EXPECT_EQ(FormFieldStep(5, current), c.goesOn);
    EXPECT_EQ(current, c.next);
    bool formKeys = ExitScans[ScanUp] && ExitScans[ScanDown] && ExitScans[ScanShiftTab] &&
                    ExitScans[ScanF7] && ExitChars[9];
    EXPECT_EQ(formKeys, c.goesOn);
    // A row that goes on leaves the form's keys in the sets, and they would leak into the next
    // row.
    ResetKeySets();
  }
}

TEST_F(LineEditTest, AFormOfThreeFieldsAndTheKeysAfterIt) {
  AddExitScans(KeysOf({ScanF7}));  // the program's own end key
  std::string values[3] = {"", "", "7"};
  // Five visits: field 1 gets Ann, 2 gets Utrecht, Up returns to 1, Down to 2, and Tab leads to 3.
  // Leaving a field without typing keeps its text, and 99 replaces the 7 because the width is
  // positive.
  AddKeysOf("Ann{Tab}Utrecht{Up}{Down}{Tab}99{F7}");
  int current = 0, fields = 0;
  while (FormFieldStep(3, current)) {
    ++fields;
    // The same string is both start and result, so each visit begins with what the last one left.
    EditString(values[current - 1], values[current - 1], 10, 4 + current, 10);
  }
  EXPECT_EQ(fields, 5);
  EXPECT_EQ(values[0], "Ann");
  EXPECT_EQ(values[1], "Utrecht");
  EXPECT_EQ(values[2], "99");
  // As before the form: F7 still ends the program's screen; the form's
  // navigation keys are gone, so Tab is refused in a field again.
  EXPECT_TRUE(ExitScans[ScanF7]);
  EXPECT_FALSE(ExitScans[ScanUp] || ExitScans[ScanDown] || ExitScans[ScanShiftTab]);
  EXPECT_FALSE(ExitChars[9]);
  ToneLog().clear();
  AddKeysOf("{Tab}{Enter}");
  std::string result;
  EditString(result, "", 1, 1, 5);
  EXPECT_EQ(Tones(), std::vector<std::string>{"165/70"});
}

// Each form puts back the sets it found when it started, so forms must end in reverse order. The
// inner one returns to the outer form's keys; the outer one returns to sets without F7, because
// nobody had added it before.
TEST_F(LineEditTest, AFormInsideAFieldOfAnotherForm) {
  int outer = 0, inner = 0;
  ASSERT_TRUE(FormFieldStep(2, outer));
  ASSERT_TRUE(FormFieldStep(3, inner));
  AddKeysOf("{Esc}");
  GetKey();
  EXPECT_FALSE(FormFieldStep(3, inner));
  EXPECT_TRUE(ExitScans[ScanUp] && ExitChars[9]);  // the outer form goes on with its keys
  AddKeysOf("{F7}");
  GetKey();
  EXPECT_FALSE(FormFieldStep(2, outer));
  EXPECT_FALSE(ExitScans[ScanUp] || ExitChars[9] || ExitScans[ScanF7]);
}

// ---- directories ----

class EditDirectoryTest : public LineEditTest {
 protected:
  test::TempDir tmp;
  void SetUp() override {
    LineEditTest::SetUp();
    ResetDosFiles();
    // mkdir makes one level at a time, so DATA has to come before DATA/SUB; drive D then maps to
    // the temporary directory.
    mkdir(tmp.File("DATA").c_str(), 0777);
    mkdir(tmp.File("DATA/SUB").c_str(), 0777);
    InitDrives("D=" + tmp.path, tmp.path);
  }
  void TearDown() override { ResetDosFiles(); }
  // Matches the column 10, row 6 and width 20 used by the tests below.
  std::string Field() { return VideoRowText(6).substr(9, 20); }
};

// The two missing levels are dropped from the start before the field opens, so Enter alone accepts
// an existing directory.
TEST_F(EditDirectoryTest, StartsAtTheNearestExistingParent) {
  AddKeysOf("{Enter}");
  std::string result;
  EditDirectory(result, "D:\\DATA\\SUB\\NIETER\\OOK", 10, 6, 20);
  EXPECT_EQ(result, "D:\\DATA\\SUB\\");
  EXPECT_EQ(Field(), Pad("D:\\DATA\\SUB\\", 20));
}

TEST_F(EditDirectoryTest, RootsAndTrailingBackslashesAreDirectories) {
  const struct {
    const char* start;
    const char* keys;
    const char* result;
  } cases[] = {
      {"D:\\", "{Enter}", "D:\\"},
      {"D:", "{Enter}", "D:\\"},
      {"D:\\DATA\\", "{Enter}", "D:\\DATA\\"},
      {"D:\\DATA", "d:\\data\\sub{Enter}", "D:\\DATA\\SUB\\"},
      {"D:\\DATA", "d:\\{Enter}", "D:\\"},
      {"  d:\\data  ", "{Enter}", "D:\\DATA\\"},
  };
  // The start is trimmed, upper-cased and closed with a backslash. A typed path replaces it from
  // the first character and gets the same form, so "d:\data\sub" comes back as "D:\DATA\SUB\".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    AddKeysOf(c.keys);
    std::string result;
    EditDirectory(result, c.start, 10, 6, 20);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(KeysLeft(), 0);
  }
}

TEST_F(EditDirectoryTest, AMissingDirectoryIsAskedAgainUntilAborted) {
  AddKeysOf("d:\\data\\nope{Enter}");
  test::SnapshotAtKeyRead();
  std::string result;
  EditDirectory(result, " D:\\DATA ", 10, 6, 20);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(Snapshots[0].rows[5].substr(9, 20), Pad("D:\\DATA\\", 20));  // its parent, asked again
  // An abort skips the closing backslash that an accepted directory gets, and the Esc in LastChar
  // lets the caller tell the two apart.
  EXPECT_EQ(result, "D:\\DATA");  // the start, trimmed
  EXPECT_EQ(LastChar, 27);
}

}  // namespace
}  // namespace fc
