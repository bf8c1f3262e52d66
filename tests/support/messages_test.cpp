/*
 * Drives the message window, the waiting prompts and the Dutch yes/no and retry questions against
 * a simulated screen and scripted keys. Tests set globals such as WindowFrame, DefaultAnswer or
 * MessageText first, make the call, and then read back the video rows, the cursor and the console
 * region. A message that stays open can be inspected directly. A prompt that waits closes its
 * window before it returns, so its look is taken from a snapshot made while it reads a key. Later
 * tests swap the script for captured standard error or a pipe.
 */
#include "support/messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/common/message_fixture.h"

namespace fc {
namespace {

using test::Snapshots;
using test::SnapshotAtKeyRead;
using test::SnapshotHas;

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::StartMessageTest(); }
};

std::vector<std::string> AllRows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= VideoRows(); ++r) rows.push_back(VideoRowText(r));
  return rows;
}

// Gives neighbouring rows different letters (row 1 is all 'b', row 2 all 'c'), so a row restored
// in the wrong place shows up as a difference.
void FillScreen() {
  for (int r = 1; r <= VideoRows(); ++r)
    WriteRow(std::string(80, static_cast<char>('a' + r % 26)), r);
}

// One placement case. The output region is one column wider than the longest line: "Hallo" at
// column 3 gives 3 to 8. A frame adds two columns on the left, one on the right and a row above
// and below, hence 1,1 to 9,3. Without a frame both rectangles are equal.
struct Geometry {
  const char* name;
  bool frame;
  int x, y;            // MessageX, MessageY
  int curX, curY;      // cursor when either is 0
  std::string text;
  int wx1, wy1, wx2, wy2;  // window record
  int cx1, cy1, cx2, cy2;  // console output region, 1-based
};

TEST_F(MessagesTest, WindowGeometryAndCloseRestoresScreen) {
  const std::string twoLines = std::string(50, 'a') + " " + std::string(50, 'b');
  const std::string threeLines =
      std::string(70, 'x') + " " + std::string(70, 'y') + " " + std::string(70, 'z');
  const Geometry cases[] = {
      {"default position", true, 3, 2, 0, 0, "Hallo", 1, 1, 9, 3, 3, 2, 8, 2},
      {"column above 64 framed", true, 70, 5, 0, 0, "Hallo", 1, 4, 9, 6, 3, 5, 8, 5},
      {"column above 64 unframed", false, 70, 5, 0, 0, "Hallo", 1, 5, 6, 5, 1, 5, 6, 5},
      {"cursor in column 1 framed", true, 0, 0, 1, 10, "Hallo", 1, 9, 9, 11, 3, 10, 8, 10},
      {"cursor in column 2 framed", true, 2, 0, 2, 12, "Hallo", 1, 11, 9, 13, 3, 12, 8, 12},
      {"one short line unframed", false, 10, 3, 0, 0, "abc", 10, 3, 13, 3, 10, 3, 13, 3},
      {"wrapped into two lines", true, 3, 2, 0, 0, twoLines, 1, 1, 54, 4, 3, 2, 53, 3},
      {"more lines than rows", false, 1, 24, 0, 0, threeLines, 1, 24, 71, 25, 1, 24, 71, 25},
  };
  for (const Geometry& g : cases) {
    SCOPED_TRACE(g.name);
    FillScreen();
    WindowFrame = g.frame;
    SetMessagePos(static_cast<uint8_t>(g.x), static_cast<uint8_t>(g.y));
    // A zero in the table means the case does not depend on the cursor. It is then parked at
    // 40,20, so that its return after closing can still be checked.
    GotoXY(g.curX ? g.curX : 40, g.curY ? g.curY : 20);
    TextAttr = 0x1E;
    // Must be taken before ShowMessage, as it is the reference for what CloseMessage has to put
    // back.
    std::vector<std::string> before = AllRows();

    ShowMessage(g.text);
    EXPECT_EQ(MessageWindow.X1, g.wx1);
    EXPECT_EQ(MessageWindow.Y1, g.wy1);
    EXPECT_EQ(MessageWindow.X2, g.wx2);
    EXPECT_EQ(MessageWindow.Y2, g.wy2);
    // The console region counts from 0 and the table from 1, hence the + 1.
    EXPECT_EQ(Console.winX1 + 1, g.cx1);
    EXPECT_EQ(Console.winY1 + 1, g.cy1);
    EXPECT_EQ(Console.winX2 + 1, g.cx2);
    EXPECT_EQ(Console.winY2 + 1, g.cy2);
    EXPECT_EQ(VideoCellAttr(g.cx1, g.cy1), ColorRoles[RoleMessage]);

    CloseMessage();
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(TextAttr, 0x1E);
    EXPECT_EQ(VideoCursorX() + 1, g.curX ? g.curX : 40);
    EXPECT_EQ(VideoCursorY() + 1, g.curY ? g.curY : 20);
    // Column 79 counted from 0 is the right edge of the full screen, so the output region is no
    // longer limited to the window.
    EXPECT_EQ(Console.winX2, 79);
  }
}

// Starting at row 24, three lines of 70 characters have room for two. The x and y lines appear and
// the z line is dropped, without scrolling the first one away.
TEST_F(MessagesTest, TextLongerThanTheScreenIsCutAtTheBottom) {
  WindowFrame = false;
  SetMessagePos(1, 24);
  ShowMessage(std::string(70, 'x') + " " + std::string(70, 'y') + " " + std::string(70, 'z'));
  EXPECT_EQ(VideoRowText(24).substr(0, 70), std::string(70, 'x'));
  EXPECT_EQ(VideoRowText(25).substr(0, 70), std::string(70, 'y'));
  CloseMessage();
}

TEST_F(MessagesTest, KeyPromptIsNeverSplit) {
  // The wrap width of 76 falls inside the prompt; the break moves to the
  // blank before "Druk".
  SnapshotAtKeyRead();
  // The text is 69 characters long, so after a blank the prompt would take positions 71 to 88.
  MessageWait("Woord " + std::string(63, 'x'));
  ASSERT_EQ(Snapshots.size(), 1u);
  const auto& rows = Snapshots[0].rows;
  // Snapshot rows count from 0: rows[1] is screen row 2, and offset 2 is column 3, where the text
  // starts.
  EXPECT_EQ(rows[1].substr(2, 6), "Woord ");
  EXPECT_EQ(rows[2].substr(2, 18), "Druk op een toets.");
  EXPECT_EQ(MessageWindow.Open, false);
}

TEST_F(MessagesTest, WaitMessageReadsOneKeyWithoutHotKeysOrUpperCase) {
  int hot = 0;
  static int* counter;
  // A lambda without captures can reach a static but not a local, so the static pointer leads it
  // to hot.
  counter = &hot;
  SetHotkeyProc([] { ++*counter; });
  AddHotkeyScans(KeysOf({61}));
  // F3 has scan code 61, the very code registered as a hot key above. The wait must take it as an
  // ordinary key and leave hot at 0.
  AddKey(KeyF(3));
  MessageWait("Klaar");
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(LastScan, 61);
  EXPECT_EQ(hot, 0);
  AddKeys("a");
  MessageWait("Klaar");
  EXPECT_EQ(LastChar, 'a');
  EXPECT_EQ(LastScan, 0);
  EXPECT_EQ(KeysLeft(), 0);
}

// Dropping gives the full output region back but keeps the text on the screen. The window is still
// remembered, so a later close can remove it.
TEST_F(MessagesTest, DropLeavesTheMessageAndALaterCloseClearsIt) {
  ShowMessage("Blijft staan");
  DropMessage();
  EXPECT_TRUE(test::OnScreen("Blijft staan"));
  EXPECT_EQ(Console.winX2, 79);
  CloseMessage();
  EXPECT_FALSE(test::OnScreen("Blijft staan"));
}

TEST_F(MessagesTest, ProgressLeavesTheCursorOnTheReservedRoom) {
  ShowProgress("Teller", 5);
  // "Teller" takes columns 3 to 8, which leaves the cursor at 9. Five reserved places and the
  // usual extra column put the right edge at 14.
  EXPECT_EQ(VideoCursorX() + 1, 3 + 6);
  EXPECT_EQ(VideoCursorY() + 1, 2);
  EXPECT_EQ(Console.winX2 + 1, 3 + 11);
  ConWrite("12345");
  EXPECT_TRUE(test::OnScreen("Teller12345"));
  CloseMessage();

  ShowReading("KLANT.DBF", 0);
  EXPECT_TRUE(test::OnScreen("KLANT.DBF wordt gelezen."));
  ShowReading("KLANT.DBF", 4);  // closes the previous one first
  EXPECT_FALSE(test::OnScreen("KLANT.DBF wordt gelezen."));
  EXPECT_TRUE(test::OnScreen("KLANT.DBF wordt gelezen: "));
  CloseMessage();
}

struct YesNoCase {
  const char* name;
  std::vector<Key> keys;
  bool defaultAnswer;
  bool expect;
  int left;  // keys not used
};

// The field starts on DefaultAnswer and each toggle flips it: with default Ja, three arrows give
// Nee, Ja, Nee, and Enter takes Nee. Esc and F1 drop any toggling and return the default.
TEST_F(MessagesTest, AskYesNoKeys) {
  const Key J = CharKey('J'), N = CharKey('n'), X = CharKey('x');
  const YesNoCase cases[] = {
      {"J", {J, J}, false, true, 1},
      {"lower-case n", {N}, true, false, 0},
      {"Enter takes the start value", {KeyEnter}, false, false, 0},
      {"Enter with default Ja", {KeyEnter}, true, true, 0},
      {"Space toggles", {KeySpace, KeyEnter}, false, true, 0},
      {"Tab and Backspace toggle", {KeyTab, KeyBackspace, KeyEnter}, false, false, 0},
      {"arrows toggle", {KeyUp, KeyDown, KeyLeft, KeyEnter}, true, false, 0},
      {"Right toggles", {KeyRight, KeyEnter}, false, true, 0},
      {"Esc gives the default", {KeySpace, KeyEsc}, false, false, 0},
      {"F1 gives the default", {KeySpace, KeyF(1)}, true, true, 0},
      {"other keys do nothing", {X, KeyF(3), KeySpace, KeyEnter}, false, true, 0},
  };
  for (const YesNoCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseKeyScript();
    // Runs when the keys are used up, so a question that does not stop at its last key fails the
    // case.
    KeyScriptEndedProc = [] { ADD_FAILURE() << "question asked for more keys"; };
    for (const Key& k : c.keys) AddKey(k);
    DefaultAnswer = c.defaultAnswer;
    EXPECT_EQ(AskYesNo("Doorgaan"), c.expect);
    EXPECT_EQ(KeysLeft(), c.left);
  }
}

TEST_F(MessagesTest, AskYesNoShowsPromptAndAnswerField) {
  HideCursor();
  SnapshotAtKeyRead();
  // An empty question gets the standard text "Ja of Nee". The Esc given at the key read answers
  // with the default, here Nee.
  EXPECT_FALSE(AskYesNo(""));
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(Snapshots[0].look, CursorLook::Underline);
  EXPECT_EQ(VideoCursorLook(), CursorLook::Hidden);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Ja of Nee ? (J/N) Nee"));
  // "Ja of Nee ? (J/N) " is 18 characters from column 3, so the cursor stands on the first letter
  // of the answer.
  EXPECT_EQ(Snapshots[0].cursorX, 3 + 18);

  DefaultAnswer = true;
  SnapshotAtKeyRead();
  EXPECT_TRUE(AskYesNo("Opslaan"));
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Opslaan ? (J/N) Ja "));
}

// The Ja default holds for one question. Afterwards DefaultAnswer is false even though it was true
// before the call, so the next Enter means Nee.
TEST_F(MessagesTest, AskYesNoDefaultYesLeavesDefaultNee) {
  DefaultAnswer = true;
  AddKey(KeyEnter);
  EXPECT_TRUE(AskYesNoDefaultYes("Doorgaan"));
  EXPECT_FALSE(DefaultAnswer);
  AddKey(KeyEnter);
  EXPECT_FALSE(AskYesNo("Doorgaan"));
}

TEST_F(MessagesTest, AskReplaceRingsAndAsks) {
  SnapshotAtKeyRead();
  EXPECT_FALSE(AskReplace("KLANT.DBF"));
  EXPECT_EQ(test::Bells(), 1);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "KLANT.DBF vervangen ? (J/N) Nee"));
}

struct RetryCase {
  const char* name;
  std::vector<Key> keys;
  bool expect;
};

// True means Opnieuw, which is also the starting answer. Unlike the yes/no question, Esc does not
// end this one: it is consumed and the question goes on reading.
TEST_F(MessagesTest, AskRetryAbortKeys) {
  const Key O = CharKey('o'), A = CharKey('a'), R = CharKey('r');
  const RetryCase cases[] = {
      {"Esc is ignored", {KeyEsc, O}, true},
      {"R counts as Opnieuw", {R}, true},
      {"A", {A}, false},
      {"Enter takes Opnieuw", {KeyEnter}, true},
      {"Space toggles", {KeySpace, KeyEnter}, false},
      {"toggle twice", {KeyTab, KeyBackspace, KeyEnter}, true},
      {"arrow toggles", {KeyRight, KeyEnter}, false},
      {"Esc twice then A", {KeyEsc, KeyEsc, A}, false},
  };
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseKeyScript();
    KeyScriptEndedProc = [] { ADD_FAILURE() << "question asked for more keys"; };
    for (const Key& k : c.keys) AddKey(k);
    // The question takes its leading text from this global, not from an argument.
    MessageText = "Schijf niet gereed.";
    EXPECT_EQ(AskRetryAbort(), c.expect);
    EXPECT_EQ(KeysLeft(), 0);
  }
}

TEST_F(MessagesTest, AskRetryAbortShowsTheAnswerLetter) {
  BlockCursor();
  SnapshotAtKeyRead({KeySpace, KeyEnter});  // the first read gives Esc: ignored
  MessageText = "Fout";
  EXPECT_FALSE(AskRetryAbort());
  ASSERT_EQ(Snapshots.size(), 1u);
  const test::Snapshot& s = Snapshots[0];
  EXPECT_EQ(s.look, CursorLook::Underline);
  EXPECT_EQ(VideoCursorLook(), CursorLook::Block);
  EXPECT_TRUE(SnapshotHas(s, "Fout Opnieuw of Afbreken ? (O/A) O"));
  EXPECT_EQ(s.rows[1][static_cast<size_t>(s.cursorX - 1)], 'O');  // cursor on the letter
}

// What standard error held when each key was read; the capture goes on.
std::vector<std::string> ErrWhenKeyRead;
// Fetching the captured text ends the capture, so a new one starts at once. Each entry therefore
// holds what was written since the previous key read.
void NoteErrAndAnswer() {
  ErrWhenKeyRead.push_back(testing::internal::GetCapturedStderr());
  testing::internal::CaptureStderr();
  test::TakeSnapshot();
}

// Each message is a line on standard error, whole however the window wraps
// it; a question stands there before it waits, and its answer ends the line.
TEST_F(MessagesTest, MessagesGoToStandardErrorWithoutATerminal) {
  MessagesToStderr = true;
  // At 84 characters the path cannot fit on one 80-column row, which forces the wrap on the
  // screen.
  const std::string path = "C:\\" + std::string(60, 'D') + "\\KLANTEN\\ADRESSEN.DBF";
  ErrWhenKeyRead.clear();
  SnapshotAtKeyRead();  // each key read then gives Esc
  // Set after SnapshotAtKeyRead so that this hook is the one in force; it takes the snapshot
  // itself.
  KeyScriptEndedProc = NoteErrAndAnswer;
  testing::internal::CaptureStderr();
  MessageWait("Klaar met be\x89indigen");
  AskYesNo(path + " vervangen");
  MessageText = "Schijf niet gereed.";
  test::KeysAfterSnapshot = {CharKey('a')};  // Esc does not answer this one
  AskRetryAbort();
  ShowProgress("Teller", 3);
  CloseMessage();
  std::string last = testing::internal::GetCapturedStderr();
  ASSERT_EQ(ErrWhenKeyRead.size(), 3u);
  // Byte 0x89 is ë in code page 437 and must come out as the UTF-8 pair C3 AB.
  EXPECT_EQ(ErrWhenKeyRead[0], "Klaar met be\xC3\xABindigen Druk op een toets.\n");
  EXPECT_EQ(ErrWhenKeyRead[1], path + " vervangen ? (J/N) ");
  // The answer "Nee" is written after its key was read, so it lands in the capture of the next
  // question.
  EXPECT_EQ(ErrWhenKeyRead[2], "Nee\nSchijf niet gereed. Opnieuw of Afbreken ? (O/A) ");
  EXPECT_EQ(last, "A\nTeller\n");
  ASSERT_EQ(Snapshots.size(), 3u);
  EXPECT_FALSE(SnapshotHas(Snapshots[1], path));  // wrapped on the screen
}

TEST_F(MessagesTest, QuestionsTakeNeeAndAfbrekenAfterTheEndOfInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "J", 1), 1);
  // Without this close the reader would block after the J instead of meeting the end of input.
  close(fds[1]);
  UseKeyStream(fds[0]);
  EXPECT_TRUE(AskYesNo("Eerste"));
  // The end of input counts as Nee even where Enter or Esc would give Ja.
  EXPECT_FALSE(AskYesNoDefaultYes("Tweede"));
  MessageText = "Schijf niet gereed.";
  EXPECT_FALSE(AskRetryAbort());
  MessageWait("Klaar");  // does not hang
  close(fds[0]);
}

TEST_F(MessagesTest, CallProcCallsAndEmptyProcIsTheDefault) {
  static int calls;
  // The static keeps its value when the test is repeated in one process, so it is cleared here.
  calls = 0;
  CallProc([] { ++calls; });
  CallProc(EmptyProcPtr);
  CallProc(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(EmptyProcPtr, &EmptyProc);
  EXPECT_EQ(HotkeyProc, &EmptyProc);
}

}  // namespace
}  // namespace fc
