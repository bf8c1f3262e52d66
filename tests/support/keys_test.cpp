/*
 * Feeds scripted keys to GetKey and checks what it leaves in the shared key state: LastChar,
 * LastScan and LastBiosScan. IsAbortKey and IsExitKey hold that state against sets which callers
 * widen and narrow, and KeypadAsScan rewrites it after a read. A hot key runs its procedure inside
 * GetKey, before the caller gets control back. UserBreak polls for a waiting key without blocking
 * and tells the shell about a break.
 */
#include "support/keys.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "tests/common/message_fixture.h"

namespace fc {
namespace {

class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override { test::StartMessageTest(); }
};

struct SetCase {
  const char* name;
  Key key;
  bool abort, exit;
};

// The sets are changed in both directions first, so a reset that only removed additions or only
// put back defaults would fail. F3 (61) and F7 (65) must have lost their roles, and F1 (59) and
// Enter (13) must have theirs again.
TEST_F(KeysTest, SetsAfterResetKeySets) {
  AddAbortScans(KeysOf({61}));
  AddExitScans(KeysOf({ScanUp, ScanDown, 65}));
  AddExitChars(KeysOf({9}));
  RemoveExitChars(KeysOf({13}));
  RemoveAbortScans(KeysOf({59}));
  ResetKeySets();
  const SetCase cases[] = {
      {"Esc", KeyEsc, true, false},
      {"F1", KeyF(1), true, false},
      {"Enter", KeyEnter, false, true},
      {"Ctrl-Enter", KeyCtrlEnter, false, true},
      {"F3", KeyF(3), false, false},
      {"F7", KeyF(7), false, false},
      {"Up", KeyUp, false, false},
      {"Tab", KeyTab, false, false},
      {"letter", CharKey('a'), false, false},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    AddKey(c.key);
    GetKey();
    EXPECT_EQ(IsAbortKey(), c.abort);
    EXPECT_EQ(IsExitKey(), c.exit);
  }
  EXPECT_TRUE(ExitScans.none());
}

TEST_F(KeysTest, WideningAndNarrowing) {
  AddExitScans(KeysOf({65}));
  AddKey(KeyF(7));
  GetKey();
  EXPECT_TRUE(IsExitKey());
  // No key is read in between: the answer follows the current set, so the same F7 stops being an
  // exit key at once.
  RemoveExitScans(KeysOf({65}));
  EXPECT_FALSE(IsExitKey());
  AddAbortScans(KeysOf({61}));
  AddKey(KeyF(3));
  GetKey();
  EXPECT_TRUE(IsAbortKey());
  // Zero in both fields stands for no key and must match neither set.
  ClearLastKey();
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(LastScan, 0);
  EXPECT_FALSE(IsAbortKey());
}

// A character key leaves LastScan 0 and an extended key leaves LastChar 0, so the two never mix;
// LastBiosScan holds the scan code for both kinds.
TEST_F(KeysTest, KeyStateOfCharacterAndExtendedKeys) {
  AddKey(CharKey('a'));
  GetKey();
  EXPECT_EQ(LastChar, 'a');
  EXPECT_EQ(LastScan, 0);
  EXPECT_EQ(LastBiosScan, 0x1E);

  UpperCaseKeys = true;
  AddKeys("a\x82");
  GetKey();
  EXPECT_EQ(LastChar, 'A');
  EXPECT_EQ(LastBiosScan, 0x1E);  // still the key's own scan code
  GetKey();
  EXPECT_EQ(LastChar, 0x82);  // only a..z are upper-cased
  UpperCaseKeys = false;

  // GetKeyUpper upper-cases this one read although UpperCaseKeys is off again.
  AddKeys("b");
  GetKeyUpper();
  EXPECT_EQ(LastChar, 'B');

  AddKey(KeyPgDn);
  GetKey();
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(LastScan, ScanPgDn);
  EXPECT_EQ(LastBiosScan, ScanPgDn);
}

// Both 8 keys deliver the character '8', so the conversion needs the key's own scan code to tell
// them apart. A converted key looks like an extended one: character 0 and the scan code in
// LastScan.
TEST_F(KeysTest, KeypadAsScan) {
  struct Case {
    Key key;
    uint8_t ch, scan;
  };
  const Case cases[] = {
      {KeypadKey('8'), 0, 0x48},  // Up
      {KeypadKey('3'), 0, 0x51},  // PgDn
      {KeypadKey('+'), 0, 0x4E},
      {KeypadKey('.'), 0, 0x53},
      {CharKey('8'), '8', 0},     // main keyboard digits stay characters
      {CharKey('1'), '1', 0},
      {CharKey('-'), '-', 0},
      {KeypadKey('*'), '*', 0},   // not one of the converted characters
  };
  for (const Case& c : cases) {
    AddKey(c.key);
    GetKey();
    KeypadAsScan();
    EXPECT_EQ(LastChar, c.ch) << int(c.key.ch);
    EXPECT_EQ(LastScan, c.scan) << int(c.key.ch);
  }
}

// The hot-key procedures take no arguments, so they report through these variables; each test sets
// the counter to 0 first.
int hotCalls = 0;
uint8_t hotSawScan = 0;

void CountingHotProc() {
  ++hotCalls;
  hotSawScan = LastScan;
}

// The hot-key procedure's own screen reads keys; the hot key there is an
// ordinary key.
void ReadingHotProc() {
  ++hotCalls;
  GetKey();
}

TEST_F(KeysTest, HotKeyRunsItsProcedureAndArrivesInTheKeyState) {
  hotCalls = 0;
  SetHotkeyProc(CountingHotProc);
  AddHotkeyScans(KeysOf({ScanF1, 0x5E}));  // F1, Ctrl-F1
  // F1 leaves the hot set again and is then read as an ordinary key, without a call.
  RemoveHotkeyScans(KeysOf({ScanF1}));
  AddKeys({KeyF(1), KeyCtrlF(1)});
  GetKey();
  EXPECT_EQ(hotCalls, 0);
  EXPECT_EQ(LastScan, ScanF1);
  GetKey();
  EXPECT_EQ(hotCalls, 1);
  EXPECT_EQ(hotSawScan, 0x5E);
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(LastScan, 0x5E);  // the caller sees the hot key afterwards

  HotChars = KeysOf({'q'});
  AddKeys("q");
  GetKey();
  EXPECT_EQ(hotCalls, 2);
  EXPECT_EQ(LastChar, 'q');
}

TEST_F(KeysTest, HotKeyInsideItsOwnProcedureDoesNotEnterItAgain) {
  hotCalls = 0;
  SetHotkeyProc(ReadingHotProc);
  AddHotkeyScans(KeysOf({0x5E}));
  // The first Ctrl-F1 starts the procedure, whose own read takes the second one as a plain key.
  // After x, the third starts it again and its read takes y. GetKey does not put the hot key back,
  // so the caller finds whatever the procedure read last.
  AddKeys({KeyCtrlF(1), KeyCtrlF(1), CharKey('x'), KeyCtrlF(1), CharKey('y')});
  GetKey();
  EXPECT_EQ(hotCalls, 1);
  EXPECT_EQ(LastScan, 0x5E);  // what the procedure's own read got
  GetKey();
  EXPECT_EQ(LastChar, 'x');
  GetKey();  // outside the procedure again: the hot key works
  EXPECT_EQ(hotCalls, 2);
  EXPECT_EQ(LastChar, 'y');
}

TEST_F(KeysTest, UserBreak) {
  UseOfficeShellScript();
  ShellInit();
  ASSERT_TRUE(ShellPresent);
  // Drops the calls made by ShellInit, so that front() below is the first call of a poll.
  ShellScript.calls.clear();

  LastChar = 'k';
  // With no key waiting, the poll must leave the last key as it was.
  EXPECT_FALSE(UserBreak());  // nothing waiting
  EXPECT_EQ(LastChar, 'k');
  EXPECT_EQ(KeysLeft(), 0);

  AddKeys("z");
  EXPECT_FALSE(UserBreak());  // used up
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(ShellScript.breakNotified, 0);

  AddKey(KeyEsc);
  EXPECT_TRUE(UserBreak());
  EXPECT_EQ(ShellScript.breakNotified, 1);
  AddKey(KeyF(1));
  EXPECT_TRUE(UserBreak());
  EXPECT_EQ(ShellScript.breakNotified, 2);
  EXPECT_TRUE(ShellScript.keysEnabled);
  // Each poll switches the shell's keys off and on again.
  EXPECT_EQ(ShellScript.calls.front(), "5B07:5:1");
  EXPECT_EQ(ShellScript.calls.back(), "5B07:5:0");
}

TEST_F(KeysTest, KeyUnitInitResetsHotKeysAndCase) {
  HotChars = KeysOf({'a'});
  UpperCaseKeys = true;
  KeyUnitInit();
  EXPECT_TRUE(HotChars.none());
  EXPECT_FALSE(UpperCaseKeys);
}

}  // namespace
}  // namespace fc
