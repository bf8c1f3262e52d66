// Find, replace, Tab to the next field, ^L, and the prompt-line editor in
// which their texts are typed.
#include <gtest/gtest.h>

#include "editor/txtinput.h"
#include "editor/txtkeys.h"
#include "editor/txtsearch.h"
#include "editor/txtvideo.h"
#include "tests/editor/editor_fixture.h"

namespace fc::test {
namespace {

using SearchTest = EditorTest;

Key Ch(char c) { return CharKey(uint8_t(c)); }
Key Ct(char c) { return KeyCtrl(uint8_t(c)); }
void Type(const std::string& s) {
  for (char c : s) AddKey(Ch(c));
}
int Col() { return TxtCurrentWindow->column; }
// Counts from 1. The current line has to be in the window's list, as the walk has no other stop.
int LineIndex() {
  int n = 1;
  for (const TxtLine* l = TxtFirstLine(TxtCurrentWindow); l != TxtCurrentWindow->currentLine; l = l->Next) ++n;
  return n;
}

// Runs a find for the pattern through its prompt.
void Find(const std::string& pattern) {
  // Only queues keys: nothing is searched until RunKeys or TxtEditLoop reads them, so keys added
  // after this call follow the find.
  AddKeys({Ct('Q'), Ct('F')});
  Type(pattern);
  AddKey(KeyEnter);
}

TEST_F(SearchTest, FindIgnoresCaseAndMovesBehindTheMatch) {
  OpenText({"xABCx yabcy", "abc"});
  Find("abc");
  AddKey(Ct('L'));
  RunKeys({});
  EXPECT_EQ(LineIndex(), 1);
  EXPECT_EQ(Col(), 11) << "^L found the second one";
  EXPECT_EQ(TxtLastSearch, TxtLastFind);
  TxtExecuteCommand(37);
  EXPECT_EQ(LineIndex(), 2);
  EXPECT_EQ(Col(), 4);
  EXPECT_EQ(MessageOf([] { TxtExecuteCommand(37); }), "Niet gevonden -Druk <Esc> om door te gaan");
  EXPECT_TRUE(TxtNotFound);
  EXPECT_EQ(Col(), 4) << "the cursor stays";
}

// No ^L here, so the first landing is seen by itself: the match covers columns 2 to 4.
TEST_F(SearchTest, FirstFindLandsOnColumnFive) {
  OpenText({"xABCx"});
  Find("abc");
  RunKeys({});
  EXPECT_EQ(Col(), 5);
}

TEST_F(SearchTest, APatternEndingInALineEndMatchesOnlyBeforeAnotherLine) {
  OpenText({"ab", "xab"});
  // ^P puts in the next key's control code: CR and LF.
  AddKeys({Ct('Q'), Ct('F'), Ch('a'), Ch('b'), Ct('P'), Ct('M'), Ct('P'), Ct('J'), KeyEnter});
  RunKeys({});
  EXPECT_EQ(TxtFindPattern, "ab\r\n");
  EXPECT_EQ(LineIndex(), 1);
  // CR and LF count as two cells of the match: it starts at column 1 and is 4 long, so the cursor
  // gets column 5 and stays on the first line.
  EXPECT_EQ(Col(), 5);
  EXPECT_EQ(MessageOf([] { TxtExecuteCommand(37); }), "Niet gevonden -Druk <Esc> om door te gaan")
      << "the last line has no line end";
}

TEST_F(SearchTest, ReplaceAsksPerMatchAndOneMatchPerCommand) {
  OpenText({"aaa"});
  AddKeys({Ct('Q'), Ct('A'), Ch('a'), KeyEnter, Ch('b'), Ch('b'), KeyEnter});
  // The snapshot is needed because prompt and highlight are there only while the answer is
  // awaited.
  SnapshotAtKeyRead({Ch('y'), KeyF(7)});
  TxtEditLoop();
  ASSERT_FALSE(Snapshots.empty());
  EXPECT_EQ(TrimRightBlanks(Snapshots[0].rows[0]), "Vervang? <Y/N/A/Q>:");
  EXPECT_EQ(VideoCellAttr(1, 3), TxtAttrTable[2]) << "the match is highlighted";
  EXPECT_EQ(VideoCellAttr(2, 3), 0x07);
  EXPECT_EQ(WindowLines(TxtCurrentWindow)[0], "bbaa");
  EXPECT_EQ(Col(), 3) << "behind the replacement";
  EXPECT_EQ(TxtLastSearch, TxtLastReplace);
}

// The no leaves the match at column 1, and the search goes on to the one at 3 and then the one at
// 6. The three answers also show that the inserted text is not asked about.
TEST_F(SearchTest, ASkippedMatchGoesOnOneColumnAfterItsStart) {
  OpenText({"abab ab"});
  TxtSearchOptions = "g";
  AddKeys({Ct('Q'), Ct('A'), Ch('a'), Ch('b'), KeyEnter});
  Type("XXXXXX");
  AddKeys({KeyEnter, Ch('n'), Ch('y'), Ch('y')});
  RunKeys({});
  EXPECT_EQ(WindowLines(TxtCurrentWindow)[0], "abXXXXXX XXXXXX");
}

TEST_F(SearchTest, GlobalReplaceWithoutQuestions) {
  OpenText({"cat dog cat", "dog", "CAT"});
  PutCursor(2, 2);
  TxtSearchOptions = "GN";
  AddKeys({Ct('Q'), Ct('A')});
  Type("cat");
  AddKey(KeyEnter);
  Type("lion");
  AddKey(KeyEnter);
  RunKeys({});
  EXPECT_EQ(WindowLines(TxtCurrentWindow),
            (std::vector<std::string>{"lion dog lion", "dog", "lion"}));
  // Backwards, whole words, from the end; the block only without a block.
  TxtSearchOptions = "BGNW";
  // The texts can be set directly: command 37 repeats the replace typed above without its prompts.
  TxtFindPattern = "lion";
  TxtReplacement = "x";
  TxtExecuteCommand(37);
  EXPECT_EQ(WindowLines(TxtCurrentWindow), (std::vector<std::string>{"x dog x", "dog", "x"}));
  TxtSearchOptions = "L";
  EXPECT_EQ(MessageOf([] { TxtExecuteCommand(37); }), "Geen blok gedefinieerd -Druk <Esc> om door te gaan");
}

TEST_F(SearchTest, BlockOnlyReplacesInsideTheBlock) {
  OpenText({"a a a", "a a a", "a a a"});
  TxtBlock = TxtBlockRec{{LineNo(1), 3}, {LineNo(3), 3}, false};
  TxtSearchOptions = "LN";
  TxtFindPattern = "a";
  TxtReplacement = "b";
  TxtLastSearch = TxtLastReplace;
  TxtExecuteCommand(37);
  // A match that begins on the block's end column still counts.
  EXPECT_EQ(WindowLines(TxtCurrentWindow), (std::vector<std::string>{"a b b", "b b b", "b b a"}));
}

TEST_F(SearchTest, WholeWordsSkipPartsOfWords) {
  OpenText({"cats cat", "concat cat."});
  TxtSearchOptions = "W";
  TxtFindPattern = "cat";
  TxtLastSearch = TxtLastFind;
  TxtExecuteCommand(37);
  EXPECT_EQ(Col(), 9);
  TxtExecuteCommand(37);
  EXPECT_EQ(LineIndex(), 2);
  EXPECT_EQ(Col(), 11);
}

TEST_F(SearchTest, TabGoesToTheNextRunAndWrapsToTheFirst) {
  OpenText({"a \x16\x16\x16 b", "none", "\x16\x16 c \x16"});
  PutCursor(1, 1);
  std::vector<std::pair<int, int>> stops;
  for (int i = 0; i < 4; ++i) {
    TxtExecuteCommand(24);
    stops.push_back({LineIndex(), Col()});
  }
  EXPECT_EQ(stops, (std::vector<std::pair<int, int>>{{1, 3}, {3, 1}, {3, 6}, {1, 3}}));
  EXPECT_TRUE(TxtAskPattern);
  EXPECT_TRUE(TxtNotFoundMessage);
  CloseAllTexts();
  OpenText({"no runs", "at all"});
  PutCursor(2, 3);
  // Without any run in the text the cursor does not stay but goes to the very start.
  TxtExecuteCommand(24);
  EXPECT_EQ(LineIndex(), 1);
  EXPECT_EQ(Col(), 1);
}

// Find leaves the cursor at column 5 and Tab takes it to the run at 6, so ^L meets the word at 9
// to 12. Tab must not leave its own pattern behind, or ^L would look for that.
TEST_F(SearchTest, CtrlLAfterTabRepeatsTheUsersSearch) {
  OpenText({"word \x16\x16 word word"});
  Find("word");
  AddKeys({KeyTab, Ct('L')});
  RunKeys({});
  EXPECT_EQ(TxtFindPattern, "word");
  EXPECT_EQ(Col(), 13) << "after the field, the next word";
  // And a replace stays the last search too.
  TxtLastSearch = TxtLastReplace;
  TxtReplacement = "W";
  TxtSearchOptions = "N";
  TxtExecuteCommand(24);
  TxtExecuteCommand(37);
  EXPECT_EQ(WindowLines(TxtCurrentWindow)[0], "word \x16\x16 W word") << "from the run on";
}

TEST_F(SearchTest, TheFirstTypedKeyReplacesTheProposedPattern) {
  OpenText({"new old olxd"});
  TxtFindPattern = "old";
  Find("new");
  RunKeys({});
  EXPECT_EQ(TxtFindPattern, "new");
  TxtFindPattern = "old";
  // A motion key first keeps the proposed text for editing: left of the "d", the "x" goes in and
  // gives "olxd", found at columns 9 to 12.
  AddKeys({Ct('Q'), Ct('F'), KeyLeft, Ch('x'), KeyEnter});
  RunKeys({});
  EXPECT_EQ(TxtFindPattern, "olxd");
  EXPECT_EQ(Col(), 13);
  // Esc keeps the old text and stops the command.
  AddKeys({Ct('Q'), Ct('F'), Ch('z'), KeyEsc});
  RunKeys({});
  EXPECT_EQ(TxtFindPattern, "olxd");
  EXPECT_EQ(Col(), 13);
}

TEST_F(SearchTest, ThePromptLineEditor) {
  struct Case {
    std::string start;
    std::vector<Key> keys;
    std::string result;
  };
  // The cursor starts behind the text, and a first key that types replaces all of it. That is why
  // the cases that edit the text begin with a motion or control key. The limit is 6 characters.
  const std::vector<Case> cases = {
      {"abc", {KeyLeft, KeyLeft, Ch('x')}, "axbc"},
      {"abc", {KeyHome, KeyDel}, "bc"},
      {"abc", {KeyEnd, KeyBackspace, Ch('d')}, "abd"},
      {"abc", {KeyLeft, KeyIns, Ch('x')}, "abx"},  // overwrite
      {"ab cd", {KeyCtrlLeft, KeyCtrlLeft, Ch('x')}, "xab cd"},
      {"ab cd", {KeyHome, KeyCtrlRight, Ch('x')}, "ab xcd"},
      {"abc", {Ct('D'), Ch('x'), Ct('R')}, "abc"},  // ^R gives the start text back
      {"abc", {KeyLeft, Ct('Y')}, "ab"},
      {"abc", {KeyRight, KeyCtrlHome}, ""},
      {"abc", {KeyLeft, CharKey(0x7F)}, "ac"},
      {"abc", {Ct('B'), Ct('E'), Ct('S'), Ct('A'), Ct('F'), Ct('G')}, "abc"},
      {"abc", {Ct('P'), Ct('A')}, "\x01"},
      {"abcdef", {KeyLeft, Ch('x')}, "abcdef"},  // full: nothing goes in
      {"", {Ch('1'), Ch('2'), Ch('3'), Ch('4'), Ch('5'), Ch('6'), Ch('7')}, "123456"},
  };
  OpenText({""});
  for (const Case& c : cases) {
    // Each case starts from a fresh editor state, so the overwrite mode set by one does not reach
    // the next.
    TxtInputReset();
    std::string text = c.start;
    for (const Key& k : c.keys) AddKey(k);
    AddKey(KeyEnter);
    TxtInputLine(30, 1, 10, 6, true, text);
    EXPECT_EQ(text, c.result) << "from " << c.start;
    // Leftover keys would be typed into the next case.
    EXPECT_EQ(KeysLeft() + TxtKeyQueueCount(), 0);
  }
  // What is typed shows behind the prompt, control codes as letters.
  EXPECT_EQ(RowAt(1, 30, 7), "123456 ");
  std::string text = "a";
  AddKeys({Ct('P'), Ct('B'), KeyEnter});
  TxtInputLine(30, 1, 10, 6, true, text);
  // The code 2 typed through ^P has replaced the "a" and shows as its letter, told from a real "B"
  // by the attribute.
  EXPECT_EQ(RowAt(1, 30, 2), "B ");
  EXPECT_EQ(VideoCellAttr(30, 1), TxtControlAttr);
}

// The text is long enough for the search to be still running when the key comes at poll 500. The
// cursor must then be where it was.
TEST_F(SearchTest, TheAbortKeyStopsALongSearch) {
  std::vector<std::string> lines(3000, "nothing here");
  OpenText(lines);
  Find("absent");
  // ^U arrives while the search runs; the message waits for Esc.
  AddKeyAfterPolls(Ct('U'), 500);
  AddKey(KeyEsc);
  // Due so late that it cannot arrive before the search has been stopped and the message answered.
  AddKeyAfterPolls(KeyF(7), 1000000);
  TxtEditLoop();
  EXPECT_FALSE(TxtNotFound) << "stopped, not failed";
  EXPECT_EQ(LineIndex(), 1);
  EXPECT_EQ(KeysLeft(), 0);
}

}  // namespace
}  // namespace fc::test
