// The memo editor's word wrap, what an accepted text holds under each flag,
// and the room of maxLength characters.
#include <gtest/gtest.h>

#include <string>

#include "editor/memotext.h"
#include "tests/editor/memoedit_fixture.h"

namespace fc::test {
namespace {

// Checks the wrap first on bare MemoState cells, written and read back as short shapes, and then
// through whole edits with keys and snapshots. A soft blank replaces a typed blank at a line's end
// and goes back to a blank when the line fits again; a word break is an added cell that goes away.
// The edits then show that neither mark reaches the stored text as such, and how both count
// against the room.
std::string X(int n, char c = 'x') { return std::string(size_t(n), c); }

// The cells as text: a soft blank as "#", a word break as "/", CR as "|".
std::string Shape(const MemoState& m) {
  std::string s;
  for (MemoCell c : m.cells)
    s.push_back(c == MemoSoftBlank ? '#' : c == MemoWordBreak ? '/' : c == MemoCR ? '|' : char(c));
  return s;
}

// A state of width x2 - x1 holding shape (read back the same way).
MemoState StateOf(const std::string& shape, int width = 60) {
  MemoState m;
  m.x1 = 1;
  // The width is x2 - x1, so a width of 60 needs columns 1 to 61.
  m.x2 = 1 + width;
  for (char c : shape)
    m.cells.push_back(c == '#' ? MemoSoftBlank : c == '/' ? MemoWordBreak : c == '|' ? MemoCR
                                                                                  : MemoCell(uint8_t(c)));
  return m;
}

struct WrapCase {
  const char* what;
  std::string before, after;
  int width = 60;
};

TEST(MemoWrap, WrapsEveryLineAsTheWidthAllows) {
  // With 52 a, "Den" ends at 56 and "Haag" would end at 61, past 60, so the blank at 57 becomes
  // the break. A word without a blank breaks at 50, the width less 10; at a width of 5 that is
  // impossible and it breaks at 5. A blank in the first column counts towards the 50, which leaves
  // 49 x before the break.
  const WrapCase cases[] = {
      {"a word too long for the line breaks 10 short of the width", X(70), X(50) + "/" + X(20)},
      {"a line too long breaks at its last blank", X(52, 'a') + " Den Haag", X(52, 'a') + " Den#Haag"},
      {"a blank just past the width ends the full line", X(60) + " yy", X(60) + "#yy"},
      {"a hard return just past the width is the line's end", X(60) + "|yy", X(60) + "|yy"},
      {"a soft blank that now fits is a blank again", "ab#cd", "ab cd"},
      {"a word break that now fits goes", "ab/cd", "abcd"},
      {"a blank in the first column is no place to break", " " + X(70), " " + X(49) + "/" + X(21)},
      {"a long word and words after it", X(70) + " y", X(50) + "/" + X(20) + " y"},
      {"lines after a hard return wrap on their own", "ab|" + X(65), "ab|" + X(50) + "/" + X(15)},
      {"a narrow area breaks a word at its width", X(8), X(5) + "/" + X(3), 5},
  };
  for (const WrapCase& c : cases) {
    MemoState m = StateOf(c.before, c.width);
    MemoWrapAll(m);
    EXPECT_EQ(Shape(m), c.after) << c.what;
  }
}

// A line that already has its right breaks must come out the same and say so. "ab/cd" fits on one
// line, so its break goes and the result tells of a change.
TEST(MemoWrap, ALineWrappedAgainTellsNothingChanged) {
  for (const std::string& shape : {X(50) + "/" + X(20), X(52, 'a') + " Den#Haag", std::string("ab|cd")}) {
    MemoState m = StateOf(shape);
    MemoWrapResult r = MemoWrapLine(m, 1);
    EXPECT_FALSE(r.changed) << shape;
    EXPECT_EQ(Shape(m), shape);
  }
  MemoState m = StateOf("ab/cd");
  EXPECT_TRUE(MemoWrapLine(m, 1).changed);
}

// The break goes in as cell 51 and pushes the A to 52. The position must follow it there, and the
// anchor goes from 52 to 53. The real length leaves the break out, 70, while the length counts all
// cells, 71.
TEST(MemoWrap, CursorAndBlockKeepTheirCharactersAcrossBreaks) {
  MemoState m = StateOf(X(50) + "A" + X(19));
  m.position = 51;  // on the "A"
  m.anchor = 52;
  MemoWrapAll(m);
  ASSERT_EQ(Shape(m), X(50) + "/A" + X(19));
  EXPECT_EQ(MemoCellAt(m, m.position), 'A');
  EXPECT_EQ(m.anchor, 53);
  EXPECT_EQ(MemoRealLength(m), 70);
  EXPECT_EQ(MemoLength(m), 71);
}

class MemoWrapEdit : public MemoTest {};

TEST_F(MemoWrapEdit, ALongTypedWordBreaksFiftyInAndComesBackWhole) {
  std::string backspaces;
  // 11 backspaces leave 9 of the 20 characters on the second line. With the 50 above they make 59,
  // which fits, so the break goes and the second row must be cleared.
  for (int i = 0; i < 11; ++i) backspaces += "{BS}";
  MemoOutcome out = EditWith("", X(70) + "{Snap}" + backspaces + "{Snap}{F7}");
  ASSERT_EQ(Snapshots.size(), 2u);
  EXPECT_EQ(SnapRow(Snapshots[0], 20), X(50));
  EXPECT_EQ(SnapRow(Snapshots[0], 21), X(20));
  EXPECT_EQ(SnapRow(Snapshots[1], 20), X(59));
  EXPECT_EQ(SnapRow(Snapshots[1], 21), "");
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.text, X(59));
}

TEST_F(MemoWrapEdit, DeletesPullTheNextLinesWordsBack) {
  // 50 a, a blank and 10 b end at 61, one too many, so the b start a new line. Five deletes bring
  // the whole text from 64 down to 59, and it fits on one line.
  std::string text = X(50, 'a') + " " + X(10, 'b') + " cc";
  MemoOutcome out = EditWith(text, "{Snap}{Del}{Del}{Del}{Del}{Del}{Snap}{F7}");
  ASSERT_EQ(Snapshots.size(), 2u);
  EXPECT_EQ(SnapRow(Snapshots[0], 20), X(50, 'a'));
  EXPECT_EQ(SnapRow(Snapshots[0], 21), X(10, 'b') + " cc");
  EXPECT_EQ(SnapRow(Snapshots[1], 20), X(45, 'a') + " " + X(10, 'b') + " cc");
  EXPECT_EQ(SnapRow(Snapshots[1], 21), "");
  EXPECT_EQ(out.text, X(45, 'a') + " " + X(10, 'b') + " cc");
}

// The formula editor's place: no blank ever enters a long formula.
TEST_F(MemoWrapEdit, AFormulaWithoutBlanksComesBackAsTyped) {
  // A width of 79, which 100 letters exceed, so a word break is needed inside the formula and must
  // not be stored.
  MemoBox formula{1, 21, 80, 25, false, "\xC4", 235};
  std::string typed;
  for (int i = 0; i < 100; ++i) typed.push_back(char('a' + i % 26));
  // Once as a text handed in and once typed, since the wrap runs in both cases.
  EXPECT_EQ(EditWith(typed, "{F7}", 0x12, formula).text, typed);
  EXPECT_EQ(EditWith("", typed + "{F7}", 0x12, formula).text, typed);
}

struct AcceptCase {
  uint8_t flags;
  const char* keys;
  std::string stored;
};

TEST_F(MemoWrapEdit, AcceptStoresTheTypedCharactersUnderEachFlag) {
  // A line wrapped at the blank of "Den Haag", a hard return, a word broken
  // by the wrap.
  std::string text = X(52, 'a') + " Den Haag\r" + X(70, 'z');
  // Only flag 0x20 stores the soft blank, here as a CR. The word break among the z is left out
  // under that flag too.
  std::string withCR = X(52, 'a') + " Den\rHaag\r" + X(70, 'z');
  // F7 and Ctrl-Enter accept without any flag; Enter accepts only with 0x02 set and otherwise
  // types a hard return.
  const AcceptCase cases[] = {
      {0x00, "{F7}", text},   {0x02, "{Enter}", text}, {0x10, "{F7}", text},
      {0x12, "{Enter}", text}, {0x20, "{F7}", withCR},   {0x00, "{CE}", text},
  };
  for (const AcceptCase& c : cases) {
    MemoOutcome out = EditWith(text, c.keys, c.flags);
    EXPECT_TRUE(out.accepted) << int(c.flags);
    EXPECT_EQ(out.text, c.stored) << "flags " << int(c.flags);
    // 0x8D is the soft return of dBASE memos, which must not get into a stored text.
    EXPECT_EQ(out.text.find('\x8D'), std::string::npos);
  }
}

TEST_F(MemoWrapEdit, EnterTypesAHardReturnUnlessItAccepts) {
  EXPECT_EQ(EditWith("ab", "{Right}{Enter}{F7}").text, "a\rb");
}

// Each character typed beyond the room is refused with one tone, so typed less kept is the number
// of tones expected.
struct RoomCase {
  const char* what;
  int maxLength;
  MemoBox box;
  int typed;
  int kept;
};

TEST_F(MemoWrapEdit, TypingStopsWithATonePreciselyAtTheRoom) {
  // In the last case the width is 15, so 20 characters need a word break and more than 20 cells.
  // All 20 must still be kept.
  const RoomCase cases[] = {
      {"255 counts as 254", 255, MemoBox{}, 260, 254},
      {"a full text", 20, MemoBox{}, 22, 20},
      {"word breaks take no room", 20, {1, 20, 16, 25, false, "", 20}, 22, 20},
  };
  for (const RoomCase& c : cases) {
    // The log runs on from case to case, so it is emptied before the tones are counted.
    ToneLog().clear();
    MemoBox box = c.box;
    box.maxLength = c.maxLength;
    MemoOutcome out = EditWith("", X(c.typed) + "{F7}", 0, box);
    EXPECT_EQ(out.text, X(c.kept)) << c.what;
    EXPECT_EQ(Tones(300, 40), c.typed - c.kept) << c.what;
  }
}

TEST_F(MemoWrapEdit, BlanksCountAsTheCharactersTheyAre) {
  // The soft blanks of a wrapped text take room, as the blanks they are.
  MemoBox box{1, 20, 11, 25, false, "", 20};
  box.maxLength = 20;
  // 23 characters, of which the first 20 end with the blank after "eee". The three f are refused,
  // one tone each, although some blanks have become soft blanks on the width of 10.
  std::string words = "aaa bbb ccc ddd eee fff";
  MemoOutcome out = EditWith("", words + "{F7}", 0, box);
  EXPECT_EQ(out.text, words.substr(0, 20));
  EXPECT_EQ(Tones(300, 40), 3);
}

TEST_F(MemoWrapEdit, ATextLongerThanTheRoomIsCutOnlyWithTheUsersKnowledge) {
  std::string text = X(250);
  MemoBox formula{1, 21, 80, 25, false, "", 235};
  const char* said = "Deze tekst is 250 tekens lang, hier passen er 235";
  // The message's key read finds the script empty: the screen is taken and
  // Esc dismisses the message.
  SnapshotAtKeyRead(KeysOfText("{Esc}"));
  MemoOutcome kept = EditWith(text, "", 0, formula);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], said));
  EXPECT_FALSE(kept.accepted);
  EXPECT_EQ(kept.text, text);
  SnapshotAtKeyRead(KeysOfText("{F7}"));
  MemoOutcome cut = EditWith(text, "", 0, formula);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], said));
  EXPECT_EQ(cut.text, X(235));
  // Control characters that the editor drops do not count.
  EXPECT_EQ(EditWith(X(230) + std::string(20, '\x01'), "{F7}", 0, formula).text, X(230));
}

}  // namespace
}  // namespace fc::test
