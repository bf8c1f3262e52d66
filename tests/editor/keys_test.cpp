// Keys to commands: the binding table, prefixes, the key hook, the type-ahead
// queue with its macro count and abort key, and the editor's messages.
#include <gtest/gtest.h>

#include "editor/txtkeys.h"
#include "editor/txtkeytable.h"
#include "editor/txtloop.h"
#include "editor/txtsearch.h"
#include "platform/clock.h"
#include "tests/editor/editor_fixture.h"

namespace fc::test {
namespace {

using KeysTest = EditorTest;

// Thirty lines, more than the 23 text rows, so that paging and the jumps to either end have to
// scroll. The fourth holds a run of three 16h characters in columns 5 to 7, which Down and Tab
// treat as a stop.
std::vector<std::string> SampleText() {
  std::vector<std::string> lines = {"one two three", "four five six", "seven eight nine",
                                    "ten \x16\x16\x16 eleven", "twelve"};
  // The number in the text is the line's own number, so a result such as "25:7 ... [l25]" checks
  // itself.
  for (int i = 6; i <= 30; ++i) lines.push_back("l" + std::to_string(i));
  return lines;
}

// Where the cursor stands and what its line holds.
std::string Signature() {
  // Line numbers are counted by walking the list, not read from the window's own lineNumber. The
  // walks have no end test, so the current and the top line must both be in the window's list.
  const TxtWindow* w = TxtCurrentWindow;
  int line = 1, top = 1;
  for (const TxtLine* l = TxtFirstLine(w); l != w->currentLine; l = l->Next) ++line;
  for (const TxtLine* l = TxtFirstLine(w); l != w->topLine; l = l->Next) ++top;
  // Text[0] is no part of the shown text; the characters start at index 1.
  std::string text(reinterpret_cast<const char*>(w->currentLine->Text + 1),
                   size_t(TxtLineLength(w->currentLine)));
  std::string s = std::to_string(line) + ":" + std::to_string(w->column) + " t" +
                  std::to_string(top) + " r" + std::to_string(w->cursorRow) + " [" + text + "]";
  if (!w->insert) s += " ovr";
  if (w->autoIndent) s += " ai";
  return s;
}

// The cast keeps codes above 127 from going negative where char is signed.
Key Ch(char c) { return CharKey(uint8_t(c)); }
Key Ct(char c) { return KeyCtrl(uint8_t(c)); }

// Each case gets a fresh engine and the same text, types its keys through the real edit loop and
// compares the whole signature, so a command that also moves the window or changes a mode is
// caught.
TEST_F(KeysTest, EveryBindingRunsItsCommand) {
  // The window's top line is line 2 and the cursor on the e of "eight".
  const std::string start = "3:7 t2 r2 [seven eight nine]";
  // A case without hooks asserts that the key hook was not called: a bound key must not reach the
  // host.
  struct Case {
    std::vector<Key> keys;
    std::string after;
    std::vector<HookCall> hooks = {};
  };
  const std::vector<Case> cases = {
      {{KeyLeft}, "3:6 t2 r2 [seven eight nine]"},
      {{Ct('S')}, "3:6 t2 r2 [seven eight nine]"},
      {{KeyRight}, "3:8 t2 r2 [seven eight nine]"},
      {{Ct('D')}, "3:8 t2 r2 [seven eight nine]"},
      {{KeyCtrlLeft}, "3:1 t2 r2 [seven eight nine]"},
      {{Ct('A')}, "3:1 t2 r2 [seven eight nine]"},
      {{KeyCtrlRight}, "3:13 t2 r2 [seven eight nine]"},
      {{Ct('F')}, "3:13 t2 r2 [seven eight nine]"},
      {{KeyUp}, "2:7 t2 r1 [four five six]"},
      {{KeyDown}, "4:5 t2 r3 [ten \x16\x16\x16 eleven]"},  // onto the run's start
      {{Ct('X')}, "4:5 t2 r3 [ten \x16\x16\x16 eleven]"},
      {{Ct('W')}, "3:7 t1 r3 [seven eight nine]"},
      {{Ct('Z')}, "3:7 t3 r1 [seven eight nine]"},
      {{KeyPgDn}, "25:7 t24 r2 [l25]"},
      {{Ct('C')}, "25:7 t24 r2 [l25]"},
      {{KeyPgUp}, "1:7 t1 r1 [one two three]"},
      {{KeyCtrlPgUp}, "1:1 t1 r1 [one two three]"},
      {{KeyCtrlHome}, "1:1 t1 r1 [one two three]"},
      {{Ct('Q'), Ct('R')}, "1:1 t1 r1 [one two three]"},
      {{KeyCtrlPgDn}, "30:4 t8 r23 [l30]"},
      {{Ct('Q'), Ct('C')}, "30:4 t8 r23 [l30]"},
      {{KeyHome}, "3:1 t2 r2 [seven eight nine]"},
      {{Ct('Q'), Ct('S')}, "3:1 t2 r2 [seven eight nine]"},
      {{KeyEnd}, "3:17 t2 r2 [seven eight nine]"},
      {{Ct('Q'), Ct('D')}, "3:17 t2 r2 [seven eight nine]"},
      {{Ct('Q'), Ct('E')}, "2:7 t2 r1 [four five six]"},
      {{Ct('Q'), Ct('X')}, "24:7 t2 r23 [l24]"},
      {{KeyTab}, "4:5 t2 r3 [ten \x16\x16\x16 eleven]"},
      {{KeyEnter}, "4:1 t2 r3 [eight nine]"},
      {{Ct('N')}, "3:7 t2 r2 [seven]"},
      {{KeyDel}, "3:7 t2 r2 [seven ight nine]"},
      {{Ct('G')}, "3:7 t2 r2 [seven ight nine]"},
      {{KeyBackspace}, "3:6 t2 r2 [seveneight nine]"},
      {{Ct('T')}, "3:7 t2 r2 [seven nine]"},
      {{CharKey(0x7F)}, "3:7 t2 r2 [seven nine]"},
      {{Ct('Q'), Ct('Y')}, "3:7 t2 r2 [seven]"},
      {{KeyCtrlEnd}, "3:7 t2 r2 [seven]"},
      {{Ct('Y')}, "3:1 t2 r2 [ten \x16\x16\x16 eleven]"},
      {{KeyF(2), Ch('n'), Ch('i'), Ch('n'), Ch('e'), KeyEnter}, "3:17 t2 r2 [seven eight nine]"},
      {{Ct('Q'), Ct('F'), Ch('n'), Ch('i'), Ch('n'), Ch('e'), KeyEnter},
       "3:17 t2 r2 [seven eight nine]"},
      {{Ct('Q'), Ct('A'), Ch('n'), Ch('i'), Ch('n'), Ch('e'), KeyEnter, Ch('X'), KeyEnter, Ch('y')},
       "3:14 t2 r2 [seven eight X]"},
      {{Ct('L')}, start},  // no find or replace yet
      {{Ct('K'), Ct('B')}, start},
      {{Ct('K'), Ct('K')}, start},
      {{Ct('K'), Ch('k')}, start},  // ^K k is ^K ^K
      {{Ct('Q'), Ct('B')}, start},
      {{Ct('Q'), Ct('K')}, start},
      {{Ct('K'), Ct('C')}, start},
      {{Ct('K'), Ct('V')}, start},
      {{Ct('K'), Ct('H')}, start},
      {{Ct('K'), Ct('T')}, start},
      {{Ct('V')}, start + " ovr"},
      {{KeyIns}, start + " ovr"},
      {{Ct('Q'), Ct('I')}, start + " ai"},
      {{Ct('U')}, start},  // bound to the abort, which has no action
      {{Ct('E')}, "3:9 t2 r2 [seven ^Eeight nine]"},
      {{Ct('R')}, "3:9 t2 r2 [seven ^Reight nine]"},
      {{Ct('K'), Ch('x')}, start, {{0, 'x', false, 7}}},
      {{KeyF(1)}, start, {{0, 0x3B, true, 7}}},
      {{KeyEsc}, start, {{0, 27, false, 7}}},
      // An extended key after a prefix is read whole: nothing is typed.
      {{Ct('K'), KeyUp}, start, {{0, 0x48, true, 7}}},
      {{Ct('Q'), KeyF(1), Ch('a')}, "3:8 t2 r2 [seven aeight nine]", {{0, 0x3B, true, 7}}},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole table, so the start is repeated here; it also empties
    // HookCalls, which is compared per case.
    StartEditorTest();
    OpenText(SampleText());
    TxtCurrentWindow->topLine = LineNo(2);
    PutCursor(3, 7);
    TxtCurrentWindow->topLine = LineNo(2);
    TxtCurrentWindow->cursorRow = 2;
    for (const Key& k : c.keys) AddKey(k);
    AddKey(KeyF(7));
    TxtEditLoop();
    std::string keys;
    for (const Key& k : c.keys) keys += k.ch ? std::to_string(k.ch) + " " : "0," + std::to_string(k.scan) + " ";
    EXPECT_EQ(Signature(), c.after) << "keys " << keys;
    EXPECT_EQ(HookCalls, c.hooks) << "keys " << keys;
    // Nothing may be left in the script: the loop has read the case's keys and the closing F7.
    EXPECT_EQ(KeysLeft(), 0) << "keys " << keys;
    // TearDown comes only after the last case, so this case's window is released before the engine
    // is started again.
    CloseAllTexts();
  }
}

TEST_F(KeysTest, F7LeavesTheLoopAndTheWindowCountIsZero) {
  OpenText({"x"});
  // One poll takes both keys, so the z is already in the queue when F7 ends the loop.
  AddKeys({KeyF(7), CharKey('z')});
  TxtEditLoop();
  EXPECT_EQ(TxtWindowCount, 0);
  EXPECT_EQ(WindowLines(TxtCurrentWindow), std::vector<std::string>{"x"});
  EXPECT_EQ(TxtKeyQueueCount(), 1) << "a key typed ahead of F7 stays queued";
}

TEST_F(KeysTest, TheTableHoldsItsEntriesInOrder) {
  EXPECT_EQ(TxtAbortKey, 21);
  // The second argument counts a command's bindings from 0. Command 10 has Ctrl-PgUp first, then
  // Ctrl-Home; its ^Q ^R is matched further down.
  EXPECT_EQ(TxtKeysOfCommand(10, 0), std::string("\0\x84", 2));
  EXPECT_EQ(TxtKeysOfCommand(10, 1), std::string("\0\x77", 2));
  EXPECT_EQ(TxtKeysOfCommand(12, 1), "\x11\x13");
  EXPECT_EQ(TxtKeysOfCommand(4, 1), "") << "no second binding";
  EXPECT_EQ(TxtKeysOfCommand(46, 0), "");
  int entries = 0;
  // An entry is a length byte, that many key bytes and one byte more, hence the step of length +
  // 2: a two-byte key takes four bytes. A zero length ends the table.
  for (size_t at = 0; TxtKeyTable[at] != 0; at += size_t(uint8_t(TxtKeyTable[at])) + 2) ++entries;
  EXPECT_EQ(entries, 55);
  // A lone 0 is the prefix of the extended keys; ^Q alone a prefix too.
  uint8_t command = 99;
  // Built by count, since the literal "\0" would give an empty string.
  TxtPendingKeys = std::string(1, '\0');
  EXPECT_EQ(TxtMatchKeys(1, command), TxtPrefixMatch);
  TxtPendingKeys = "\x11";
  EXPECT_EQ(TxtMatchKeys(1, command), TxtPrefixMatch);
  TxtPendingKeys = "\x11\x12";
  EXPECT_EQ(TxtMatchKeys(2, command), TxtFullMatch);
  EXPECT_EQ(command, 10);
  // F1 has no binding, which is why it goes to the key hook in the table of cases above.
  TxtPendingKeys = std::string("\0\x3B", 2);
  EXPECT_EQ(TxtMatchKeys(2, command), TxtNoMatch);
}

TEST_F(KeysTest, APendingPrefixShowsOnTheStatusRow) {
  OpenText({"abc"});
  AddKeys({KeyCtrl('Q')});
  // The snapshot's read gives Esc, which ends the prefix without a match.
  SnapshotAtKeyRead({KeyF(7)});
  TxtEditLoop();
  ASSERT_FALSE(Snapshots.empty());
  EXPECT_EQ(Snapshots[0].rows[1].substr(0, 4), "\xC4^Q\xC4");
  EXPECT_EQ(TxtPendingKeysText, "");
  // The hook is given only the key that broke the prefix, here Esc, and not the ^Q before it.
  EXPECT_EQ(HookCalls, (std::vector<HookCall>{{0, 27, false, 1}}));
}

TEST_F(KeysTest, PushedKeysGoInWholeOrNotAtAll) {
  OpenText({""});
  TxtKeyPushString("ab");
  EXPECT_EQ(TxtMacroCount, 2);
  EXPECT_EQ(TxtKeyQueueCount(), 2);
  // The two keys already queued and these 254 make 256, one more than the queue holds, so none of
  // them goes in. With the queue emptied by the message, 255 fit exactly, and one more key is then
  // refused in the same way.
  std::string many(254, 'x');
  EXPECT_EQ(MessageOf([&] { TxtKeyPushString(many); }),
            "Te veel karakters vooraf ingetikt -Druk <Esc> om door te gaan");
  EXPECT_EQ(TxtMacroCount, 0) << "the message discards the type-ahead and the macro";
  EXPECT_EQ(TxtKeyQueueCount(), 0);
  TxtKeyPushString(std::string(255, 'y'));
  EXPECT_EQ(TxtKeyQueueCount(), 255);
  EXPECT_EQ(TxtMacroCount, 255);
  EXPECT_EQ(MessageOf([] { TxtKeyPushFront('z'); }),
            "Te veel karakters vooraf ingetikt -Druk <Esc> om door te gaan");
  // Pushed keys come out in their order, in front of typed ones.
  TxtKeyPushString("pq");
  AddKey(CharKey('t'));
  EXPECT_TRUE(TxtKeyPoll());
  EXPECT_EQ(TxtKeyGet(), 'p');
  EXPECT_EQ(TxtKeyGet(), 'q');
  // The macro count falls as pushed keys are taken, so it reaches 0 before the typed t comes out.
  EXPECT_EQ(TxtMacroCount, 0);
  EXPECT_EQ(TxtKeyGet(), 't');
}

TEST_F(KeysTest, APollTakesAtMostSixKeys) {
  OpenText({""});
  for (char c : std::string("abcdefgh")) AddKey(CharKey(uint8_t(c)));
  AddKey(KeyF(2));
  TxtKeyPoll();
  // The first poll takes a to f. The second takes g, h and F2, whose 0 and scan code make four
  // bytes: 6 + 4 = 10.
  EXPECT_EQ(TxtKeyQueueCount(), 6);
  TxtKeyPoll();
  EXPECT_EQ(TxtKeyQueueCount(), 10) << "an extended key takes two bytes";
  // The ten queued bytes are still there; the flag alone makes the answer false.
  TxtInterruptible = false;
  EXPECT_FALSE(TxtKeyWaiting()) << "nothing waits while the update must complete";
}

TEST_F(KeysTest, TheAbortKeyStopsARunningCommandOrMacro) {
  OpenText({""});
  TxtKeyPushString("ab");
  // The macro count of 2 is what makes ^U an abort here. The poll itself acts on it, before any
  // key is taken from the queue.
  AddKey(KeyCtrl('U'));
  EXPECT_EQ(MessageOf([] { TxtKeyPoll(); }), "Kommando afgebroken -Druk <Esc> om door te gaan");
  EXPECT_TRUE(TxtStopped);
  EXPECT_EQ(TxtKeyQueueCount(), 0) << "the macro's keys are gone";
  EXPECT_EQ(TxtMacroCount, 0);
  // Without a command or macro it is a key like any other.
  TxtStopped = false;
  AddKey(KeyCtrl('U'));
  TxtKeyPoll();
  EXPECT_EQ(TxtKeyGet(), 21);
}

TEST_F(KeysTest, MessagesComeFromTheTableOrTheFallback) {
  EXPECT_EQ(TxtMessageText(38), "Niet gevonden ");
  EXPECT_EQ(TxtMessageText(339) + TxtMessageText(329), "Vervang? <Y/N/A/Q>: ");
  // A number without a text gives its own number between blanks; the trailing blank separates it
  // from the "-Druk <Esc>" that a message adds.
  EXPECT_EQ(TxtMessageText(29), " Bericht 29 ");
  EXPECT_EQ(TxtMessageText(0), " Bericht 0 ");
}

TEST_F(KeysTest, GoingBackToALineThatDeleteLineFreedGivesMessage29) {
  OpenText({"one", "two", "three"});
  PutCursor(2, 3);
  TxtExecuteCommand(32);  // ^Y: the position before it was on the freed line
  // Deleting the line must clear the saved position, or command 21 would follow a pointer to freed
  // memory.
  EXPECT_EQ(TxtSavedPosition.line, nullptr);
  EXPECT_EQ(MessageOf([] { TxtExecuteCommand(21); }), " Bericht 29 -Druk <Esc> om door te gaan");
  EXPECT_EQ(WindowLines(TxtCurrentWindow), (std::vector<std::string>{"one", "three"}));
  // A move remembers where it came from; command 21 goes back there.
  PutCursor(1, 2);
  TxtExecuteCommand(11);
  EXPECT_EQ(TxtCurrentWindow->column, 6);
  TxtExecuteCommand(21);
  EXPECT_EQ(TxtCurrentWindow->currentLine, LineNo(1));
  EXPECT_EQ(TxtCurrentWindow->column, 2);
}

TEST_F(KeysTest, LongLoopsAskThePlatformAtMostEveryHalfMillisecond) {
  OpenText({""});
  TxtPollMicros = 500;
  AddKeyAfterPolls(CharKey('k'), 2);
  // TxtKeyWaiting stands left of the ||, so it is called on all n rounds; the other way round, a
  // first true would skip the rest.
  auto anyOf = [](int n) {
    bool any = false;
    for (int i = 0; i < n; ++i) any = TxtKeyWaiting() || any;
    return any;
  };
  // Ten thousand calls count as a single poll while the clock stands still. Had a second and third
  // been let through, the key would have shown up here.
  EXPECT_FALSE(anyOf(10000)) << "the first poll misses it; no time passes";
  // Each half millisecond lets one poll through: the third one sees the key.
  Delay(1);
  EXPECT_FALSE(anyOf(100));
  Delay(1);
  EXPECT_TRUE(anyOf(100));
}

}  // namespace
}  // namespace fc::test
