// The memo editor's keys, its questions, the block, the search, the
// insertion hooks, its picture, and what a call leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "support/keys.h"
#include "support/screen.h"
#include "tests/editor/memoedit_fixture.h"

namespace fc::test {
namespace {

// Plays key texts through EditWith and checks what the edit leaves: the stored text, the accepted
// flag, tones, screen cells and key sets. Most scripts end in {F7}, which accepts. Where a message
// or prompt must be seen, the script stops short instead: the read that finds it empty takes the
// snapshot and gives Esc, after which the keys handed to SnapshotAtKeyRead follow.
// SnapshotAtKeyRead therefore has to be called before EditWith. Hooks, heap and snapshots start
// fresh for each test through MemoTest, but edits within one test share them.
class MemoKeysTest : public MemoTest {};

// The keys leave out the closing {F7}, which the loop adds, so a case must not end the edit
// itself. A case without flags runs with 0: insert mode, cursor on the first character.
struct KeyCase {
  const char* what;
  std::string text;
  std::string keys;
  std::string stored;
  uint8_t flags = 0;
};

// The X typed after the moves marks where the cursor stood. In "ab\rcd\ref", {Down}{Right}{Up}
// goes to c, then d, then b, so X gives "aXb": the offset 1 within the line is kept.
TEST_F(MemoKeysTest, KeysMoveAndEditAsTheyShould) {
  std::string lines = "ab\rcd\ref";
  // Longer than the width of 60, so the editor puts a word break after the 50th x. The break is
  // not stored: a Del or Backspace that took only the break would give back 70 characters, and 69
  // shows that a real one went.
  std::string x70(70, 'x');
  // A block runs from where {AF4} was pressed up to, but not including, the cursor:
  // {AF4}{Right}{Right} on "abcdef" holds "ab", and deleting it leaves "cdef". A second {AF4}
  // drops the block, which the cases need before X, since a character typed with a block moves the
  // cursor instead. In "abCabc" the c finds the C at 3 and stops on 4, hence "abCXabc".
  const KeyCase cases[] = {
      {"Home Home Up: the start of the text", lines, "{Down}{Down}{Home}{Home}{Up}X", "Xab\rcd\ref"},
      {"Home Home Down: the end of the text", lines, "{Home}{Home}{Down}X", "ab\rcd\refX"},
      {"Home Up is only a line up", lines, "{Down}{Down}{Right}{Home}{Up}X", "ab\rXcd\ref"},
      {"Up keeps the offset", lines, "{Down}{Right}{Up}X", "aXb\rcd\ref"},
      {"Down stops at the line's end", "abcdef\rab", "{End}{Down}X", "abcdef\rabX"},
      {"Up stops at the line's end", "ab\rabcdef", "{Down}{End}{Up}X", "abX\rabcdef"},
      {"End goes to the line end", lines, "{Down}{End}X", "ab\rcdX\ref"},
      {"Ctrl-Right: over the word, then the blanks", "one two three", "{CRight}{CRight}X",
       "one two Xthree"},
      {"Ctrl-Left: over the blanks, then the word", "one two three", "{CPgDn}{CLeft}{CLeft}X",
       "one Xtwo three"},
      {"Ctrl-Home after Ctrl-PgDn", "one", "{CPgDn}{CHome}X", "Xone"},
      {"^Y takes the line and its hard return", lines, "{Down}{^Y}", "ab\ref"},
      {"Ctrl-End keeps the line end", "ab cd\ref", "{Right}{CEnd}", "a\ref"},
      {"Ctrl-Backspace: the word and the blanks behind it", "one two three", "{CRight}{CBS}",
       "one three"},
      {"Tab inserts four blanks", "ab", "{Right}{Tab}", "a    b"},
      {"Ins switches to overwrite", "abc", "{Ins}XY", "XYc"},
      {"flag 8 starts in overwrite", "abc", "XY", "XYc", 0x08},
      {"overwrite past the end inserts", "ab", "{Ins}{End}XY", "abXY"},
      {"flag 4 starts at the end", "ab", "X", "abX", 0x04},
      {"Backspace on position 1 does nothing", "ab", "{BS}", "ab"},
      {"Backspace and Del", "abcd", "{Right}{Right}{BS}{Del}", "ad"},
      {"Del on a word break takes the next character", x70, "{Down}{Up}{End}{Del}",
       std::string(69, 'x')},
      {"Backspace after a word break takes the one before it", x70,
       "{Down}{Home}{BS}", std::string(69, 'x')},
      {"typing with a block moves behind the character, any case", "abCabc",
       "{AF4}c{AF4}X", "abCXabc"},
      {"typing with a block moves on to the next one", "abcabc", "{AF4}cc{AF4}X", "abcabcX"},
      {"Del of a block, answered Ja", "abcdef", "{AF4}{Right}{Right}{Del}J", "cdef"},
      {"Backspace of a block, answered Nee", "abcdef", "{AF4}{Right}{Right}{BS}N{AF4}X", "abXcdef"},
      {"block keys leave the block alone", "abc def", "{AF4}{CRight}{^Y}{CBS}{CEnd}{AF4}X",
       "abc Xdef"},
  };
  for (const KeyCase& c : cases) {
    MemoOutcome out = EditWith(c.text, c.keys + "{F7}", c.flags);
    EXPECT_TRUE(out.accepted) << c.what;
    EXPECT_EQ(out.text, c.stored) << c.what;
  }
}

// Esc and F1 both ask before a changed text is given up. J accepts the edit and stores it; N
// leaves the caller's text as it was.
TEST_F(MemoKeysTest, EscAfterAChangeAsks) {
  SnapshotAtKeyRead();  // the question finds the script empty: Esc answers Nee
  MemoOutcome no = EditWith("abc", "X{Esc}");
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Wijzigingen bewaren ? (J/N)"));
  EXPECT_FALSE(no.accepted);
  EXPECT_EQ(no.text, "abc");

  // Here the script holds the answer, so the question's read finds a key and the edit goes on
  // without a snapshot.
  MemoOutcome yes = EditWith("abc", "X{Esc}J");
  EXPECT_TRUE(yes.accepted);
  EXPECT_EQ(yes.text, "Xabc");
  MemoOutcome f1 = EditWith("abc", "X{F1}N");
  EXPECT_FALSE(f1.accepted);
  EXPECT_EQ(f1.text, "abc");
  // Unchanged, or read-only: no question.
  EXPECT_FALSE(EditWith("abc", "{Right}{Esc}").accepted);
  // Flag 0x01 refuses the X, so the text still counts as unchanged when Esc comes.
  EXPECT_FALSE(EditWith("abc", "X{Esc}", 0x01).accepted);
}

// The block holds "a" and the cursor is on b when Esc drops it. Del then takes the b alone,
// without the question that deleting a block asks, and the edit is still open for {F7}.
TEST_F(MemoKeysTest, EscWithABlockOnlyRemovesTheBlock) {
  MemoOutcome out = EditWith("abc", "{AF4}{Right}{Esc}{Del}{F7}");
  EXPECT_EQ(out.text, "ac");
}

TEST_F(MemoKeysTest, ReadOnlyRefusesEditingKeysAndStoresNothing) {
  MemoOutcome out = EditWith("abc", "X{Del}{BS}{Ins}{Tab}{F5}{^Y}{Right}{F7}", 0x01);
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.text, "abc");
  // One tone for each refused key: X, Del, Backspace, Ins, Tab, F5 and ^Y. Right and F7 work in a
  // read-only text and are silent.
  EXPECT_EQ(Tones(100, 100), 7);
}

// F3 and F6 give the two tones. The control character 1 is dropped without a tone and without
// reaching the text.
TEST_F(MemoKeysTest, UnknownExtendedKeysSoundAndCharactersDoNot) {
  MemoOutcome out = EditWith("abc", "{F3}{F6}" + std::string(1, '\x01') + "{F7}");
  EXPECT_EQ(out.text, "abc");
  EXPECT_EQ(Tones(100, 100), 2);
}

// With notFound set the keys end at the message, and {F7} is supplied after the message has been
// dismissed.
struct SearchCase {
  const char* what;
  std::string text, keys, stored;
  bool notFound = false;
};

TEST_F(MemoKeysTest, F2FindsFromTheCharacterAfterTheCursor) {
  // 64 characters on a width of 60: the line breaks at the blank between Den and Haag, which
  // becomes a soft blank. The plain blank typed in the search text has to match it.
  std::string wrapped = std::string(55, 'a') + " Den Haag";
  // X marks the place found. For the repeated search in "ab ab ab", the first F2 goes from 1 to 4,
  // and the second, accepted as offered, from 4 to 7, which gives "ab ab Xab".
  const SearchCase cases[] = {
      {"a text that ends at the last character", "abc def", "{F2}ef{Enter}X", "abc dXef"},
      {"any case", "abc DEF", "{F2}def{Enter}X", "abc XDEF"},
      {"not at the cursor itself", "abc abc", "{F2}abc{Enter}X", "abc Xabc"},
      {"across a soft blank", wrapped, "{F2}den haag{Enter}X", std::string(55, 'a') + " XDen Haag"},
      {"F2 accepts the search text too", "abc def", "{F2}def{F2}X", "abc Xdef"},
      {"Esc leaves the cursor", "abc def", "{F2}def{Esc}X", "Xabc def"},
      {"the last search text is offered", "ab ab ab", "{F2}ab{Enter}{F2}{Enter}X", "ab ab Xab"},
      {"not found", "abc", "{F2}xyz{Enter}", "abc", true},
  };
  for (const SearchCase& c : cases) {
    // Must be set before the edit starts, for the message's read is the one that finds the script
    // empty.
    if (c.notFound) SnapshotAtKeyRead(KeysOfText("{F7}"));
    MemoOutcome out = EditWith(c.text, c.keys + (c.notFound ? "" : "{F7}"));
    EXPECT_EQ(out.text, c.stored) << c.what;
    if (c.notFound) {
      ASSERT_EQ(Snapshots.size(), 1u);
      EXPECT_TRUE(SnapshotHas(Snapshots[0], "\"xyz\" niet gevonden."));
    }
  }
}

// Row 1 lies outside the edit's rows 20 to 25, so the prompt has to save and restore it by itself.
// The script stops after the q, so the snapshot shows the prompt still open.
TEST_F(MemoKeysTest, TheSearchPromptStandsOnRowOneAndGoesAgain) {
  ColorStandard();
  WriteAt("Kopregel", 1, 1);
  SnapshotAtKeyRead(KeysOfText("{F7}"));  // Esc leaves the prompt
  EditWith("abc", "{F2}q");
  ASSERT_EQ(Snapshots.size(), 1u);
  // The whole row is compared: "Zoek: q" is one character shorter than "Kopregel", so an uncleared
  // l would show here.
  EXPECT_EQ(SnapRow(Snapshots[0], 1), "Zoek: q");  // as typed, not in capitals
  EXPECT_EQ(VideoRowText(1).substr(0, 8), "Kopregel");
}

TEST_F(MemoKeysTest, GreyKeysPageWithNumLockOffAndTypeWithItOn) {
  std::string text = "1\r2\r3\r4\r5\r6\r7\r8\r9";
  MemoBox box;  // rows 20 to 25: a page is five lines
  // The Num Lock bit in the BIOS data decides what the grey keys do, so each edit sets it first.
  BiosData[BiosKbdFlags] &= uint8_t(~KbdFlagNumLock);
  EXPECT_EQ(EditWith(text, "{KP+}X{KP-}Y{F7}", 0, box).text, "1Y\r2\r3\r4\r5\rX6\r7\r8\r9");
  BiosData[BiosKbdFlags] |= KbdFlagNumLock;
  EXPECT_EQ(EditWith(text, "{KP+}{KP-}{F7}", 0, box).text, "+-" + text);
  // The keys of the main keyboard always type.
  BiosData[BiosKbdFlags] &= uint8_t(~KbdFlagNumLock);
  EXPECT_EQ(EditWith(text, "+-{F7}", 0, box).text, "+-" + text);
}

// A read-only text cannot take a typed plus, so the key pages even with Num Lock on, and no
// refusal tone sounds.
TEST_F(MemoKeysTest, GreyKeysPageAReadOnlyTextWithNumLockOn) {
  BiosData[BiosKbdFlags] |= KbdFlagNumLock;
  // The title and status take row 19, which leaves rows 20 to 25 for the text, the same six rows
  // as the default box. One page is again five lines, from 1 to 6.
  MemoBox box{1, 19, 61, 25, false, "T", 254};
  SnapshotAtKeyRead();  // Esc then ends the unchanged edit
  EditWith("1\r2\r3\r4\r5\r6\r7\r8\r9", "{KP+}", 0x01, box);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_NE(SnapRow(Snapshots[0], 19).find("Regel=6"), std::string::npos);
  EXPECT_EQ(Tones(100, 100), 0);
}

TEST_F(MemoKeysTest, PgDnAndStatusShowLineAndColumn) {
  MemoBox box{1, 19, 61, 25, false, "T", 254};
  EditWith("1\r2\r3\r4\r5\r6\r7\r8\rabc", "{PgDn}{Right}{Snap}{CPgDn}{Right}{AF4}{Snap}{F7}", 0, box);
  ASSERT_EQ(Snapshots.size(), 2u);
  std::string dash = "\xC4";
  EXPECT_NE(SnapRow(Snapshots[0], 19).find("Regel=6" + dash + dash + dash + "Pos=2" + dash),
            std::string::npos)
      << SnapRow(Snapshots[0], 19);
  EXPECT_EQ(SnapRow(Snapshots[0], 19).find("Blok"), std::string::npos);
  EXPECT_EQ(SnapRow(Snapshots[0], 20), "1");
  EXPECT_EQ(SnapRow(Snapshots[0], 25), "6");
  EXPECT_EQ(SnapRow(Snapshots[1], 20), "4");  // scrolled to keep the cursor's line
  EXPECT_EQ(SnapRow(Snapshots[1], 25), "abc");
  EXPECT_NE(SnapRow(Snapshots[1], 19).find("Regel=9"), std::string::npos);
  EXPECT_NE(SnapRow(Snapshots[1], 19).find("Pos=4"), std::string::npos);
  EXPECT_NE(SnapRow(Snapshots[1], 19).find("Blok"), std::string::npos);
}

// The colours of the first cells of row 20, taken once.
uint8_t RowAttrs[5];
// Keeps the first picture only. A read-only edit finds the script empty twice, and the second time
// the block is already gone. It must be reset before each edit that is to be measured.
bool RowAttrsTaken = false;
void TakeRowAttrs() {
  if (RowAttrsTaken) return;
  for (int col = 1; col <= 5; ++col) RowAttrs[col - 1] = VideoCellAttr(col, 20);
  RowAttrsTaken = true;
}

TEST_F(MemoKeysTest, TheBlockHasItsOwnColour) {
  MemoF5Hook = TakeRowAttrs;
  RowAttrsTaken = false;
  // An editable text uses the editing colour and shows its block in the highlight colour.
  uint8_t text = ColorRoles[RoleEditing], block = ColorRoles[RoleHighlight];
  EditWith("abcdef", "{Right}{AF4}{Right}{Right}{Snap}{F7}");
  // The block was set on b and the cursor moved to d, so b and c are coloured and d is not.
  EXPECT_EQ(std::vector<uint8_t>(RowAttrs, RowAttrs + 5),
            (std::vector<uint8_t>{text, block, block, text, text}));
  // Read-only: taken when the script runs out; Esc drops the block, and
  // the next Esc ends the edit.
  RowAttrsTaken = false;
  // F5 is refused in a read-only text, so its hook cannot take the colours; the end of the script
  // does.
  KeyScriptEndedProc = TakeRowAttrs;
  // Read-only text itself has the highlight colour, so its block needs another one to stand out.
  text = ColorRoles[RoleHighlight];
  block = ColorRoles[RoleChosenOption];
  EditWith("abcdef", "{Right}{AF4}{Right}{Right}", 0x01);
  EXPECT_EQ(std::vector<uint8_t>(RowAttrs, RowAttrs + 5),
            (std::vector<uint8_t>{text, block, block, text, text}));
}

TEST_F(MemoKeysTest, TheScreenUnderTheRectangleComesBack) {
  ColorStandard();
  // Each row is filled with its own letter, B in row 1 to Z in row 25, so cells put back on a
  // wrong row would show in the dump.
  for (int row = 1; row <= 25; ++row) WriteAt(std::string(80, char('A' + row % 26)), 1, row);
  std::string before = ScreenDumpText();
  MemoBox framed{10, 5, 50, 12, true, "Titel", 254};
  EditWith("Hallo", "{Snap}{F7}", 0, framed);
  ASSERT_EQ(Snapshots.size(), 1u);
  // rows and substr count from 0: rows[4] is screen row 5 and offset 9 is column 10, the frame's
  // upper left corner. Inside the frame one blank comes before the text.
  EXPECT_EQ(Snapshots[0].rows[4].substr(9, 9), "\xDA\xC4Titel\xC4\xC4");
  EXPECT_EQ(Snapshots[0].rows[5].substr(9, 8), "\xB3 Hallo ");
  EXPECT_EQ(ScreenDumpText(), before);
  // Without memory for the cells the rectangle is cleared instead.
  HeapBudget = 300;
  EditWith("Hallo", "{F7}", 0, framed);
  // Columns 10 to 50 are 41 cells.
  EXPECT_EQ(VideoRowText(6).substr(9, 41), std::string(41, ' '));
}

// A hook hands over its text in MessageText; the editor inserts it at the cursor and goes on
// behind it, so {F5}X in "ab" gives "aNaamXb".
void InsertNaam() { MessageText = "Naam"; }
bool EnterExitsInHook = false;
// Notes whether Enter counts as an exit key while the hook runs. It must, although the next Enter
// in the edit itself types a hard return.
void InsertCheckingEnter() {
  EnterExitsInHook = ExitChars[13];
  MessageText = "Veld";
}

TEST_F(MemoKeysTest, F5AndF9InsertTheHooksTextWhenItFits) {
  MemoF5Hook = InsertNaam;
  MemoF9Hook = InsertCheckingEnter;
  EXPECT_EQ(EditWith("ab", "{Right}{F5}X{F7}").text, "aNaamXb");
  EXPECT_EQ(EditWith("ab", "{F9}{Enter}{F7}").text, "Veld\rab");
  EXPECT_TRUE(EnterExitsInHook);
  // Exactly the room left fits.
  MemoBox ten;
  ten.maxLength = 10;
  // 6 characters and the 4 of "Naam" make exactly 10. With 7 characters the insertion would need
  // 11, so none of it goes in, not even a part, and the message appears.
  EXPECT_EQ(EditWith("123456", "{F5}{F7}", 0, ten).text, "Naam123456");
  SnapshotAtKeyRead(KeysOfText("{F7}"));
  MemoOutcome full = EditWith("1234567", "{F5}", 0, ten);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Buffer vol."));
  EXPECT_EQ(full.text, "1234567");
}

TEST_F(MemoKeysTest, WithoutHeapNothingIsEditedAndTheKeysAreAsBefore) {
  // These settings differ from a fresh start, so that an early return which had already changed
  // the key sets, the capitals or the colour would show.
  AddExitScans(KeysOf({ScanUp, ScanDown}));
  UpperCaseKeys = true;
  TextAttr = 0x1E;
  HeapBudget = 100;
  SnapshotAtKeyRead();
  std::string text = "abc";
  EditText(1, 21, 80, 25, text, false, 0x12, "\xC4", 235);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Onvoldoende geheugen op heap om editor te starten."));
  EXPECT_EQ(text, "abc");
  // The caller must be able to take the refused start for an edit that was not accepted.
  EXPECT_FALSE(IsExitKey());
  EXPECT_TRUE(ExitScans[ScanUp]);
  EXPECT_TRUE(ExitScans[ScanDown]);
  EXPECT_TRUE(ExitChars[13]);
  EXPECT_TRUE(UpperCaseKeys);
  EXPECT_EQ(TextAttr, 0x1E);
}

// Up and Down end input for the caller but must move inside the edit, so the editor sets its own
// exit keys and puts the caller's back. The second edit shows the other side: keys that were not
// exit keys before do not become so.
TEST_F(MemoKeysTest, TheKeySetsAfterAnEdit) {
  AddExitScans(KeysOf({ScanUp, ScanDown}));
  EditWith("abc", "{Up}{Down}X{F7}");  // Up and Down move inside the edit
  EXPECT_TRUE(ExitScans[ScanUp]);
  EXPECT_TRUE(ExitScans[ScanDown]);
  EXPECT_TRUE(ExitChars[13]);
  EXPECT_FALSE(UpperCaseKeys);
  ResetKeySets();
  EditWith("abc", "{F7}");
  EXPECT_FALSE(ExitScans[ScanUp]);
  EXPECT_TRUE(ExitChars[13]);
}

}  // namespace
}  // namespace fc::test
