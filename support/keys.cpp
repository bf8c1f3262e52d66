/*
 * Reads keys into a shared key state and sorts them with sets, separate ones for characters and
 * extended codes. ReadKeyRaw fills the state and then runs HotkeyProc for a hot key; the key tests
 * and KeypadAsScan work on whatever that left behind.
 */
#include "support/keys.h"

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "support/shell.h"

namespace fc {

namespace {

// Set while HotkeyProc runs: a hot key pressed in its own screens is an
// ordinary key there, so the procedure is never entered twice.
bool inHotkeyProc = false;

uint8_t UpperAscii(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// The scan byte of the slot just before the BIOS buffer head.
uint8_t BiosScanOfLastKey() {
  // The head points at the next key to read, two bytes per key, so the last one lies a slot back;
  // from the start of the ring that wraps to its final slot.
  int slot = BiosWord(BiosKbdHead) - 2;
  if (slot < BiosKbdBufStart) slot = BiosKbdBufEnd - 2;
  return BiosData[slot + 1];
}

void CallHotkeyProc() {
  if (inHotkeyProc) return;
  inHotkeyProc = true;
  struct Leave {
    ~Leave() { inHotkeyProc = false; }  // also when the procedure ends the program
  } leave;
  CallProc(HotkeyProc);
}

}  // namespace

KeySet KeysOf(std::initializer_list<uint8_t> codes) {
  KeySet s;
  for (uint8_t c : codes) s.set(c);
  return s;
}

void ReadKeyRaw() {
  uint8_t ch = ReadKey();
  LastChar = UpperCaseKeys ? UpperAscii(ch) : ch;
  // An extended key arrives as two reads, 0 and then its code: F1 gives 0, 59.
  LastScan = ch == 0 ? ReadKey() : 0;
  LastBiosScan = BiosScanOfLastKey();
  if (HotChars[LastChar])
    CallHotkeyProc();
  else if (HotScans[LastScan])
    CallHotkeyProc();
}

void GetKey() { ReadKeyRaw(); }

void GetKeyUpper() {
  GetKey();
  // The hot-key test has already run on the character as typed, unless UpperCaseKeys folded it
  // first.
  LastChar = UpperAscii(LastChar);
}

void KeypadAsScan() {
  bool keypadChar = (LastChar >= '0' && LastChar <= '9') || LastChar == '+' || LastChar == '-' ||
                    LastChar == '.';
  // Keypad scan codes start at 47h: the keypad 7 becomes extended code 47h, that of Home, while
  // the 7 of the top row (08h) stays a character.
  if (keypadChar && LastBiosScan > 0x46) {
    LastChar = 0;
    LastScan = LastBiosScan;
  }
}

bool IsAbortKey() { return AbortChars[LastChar] || AbortScans[LastScan]; }

bool IsExitKey() { return ExitChars[LastChar] || ExitScans[LastScan]; }

void ClearLastKey() {
  LastChar = 0;
  LastScan = 0;
}

void AddAbortScans(const KeySet& s) { AbortScans |= s; }
void RemoveAbortScans(const KeySet& s) { AbortScans &= ~s; }
void AddExitChars(const KeySet& s) { ExitChars |= s; }
void RemoveExitChars(const KeySet& s) { ExitChars &= ~s; }
void AddExitScans(const KeySet& s) { ExitScans |= s; }
void RemoveExitScans(const KeySet& s) { ExitScans &= ~s; }
void AddHotkeyScans(const KeySet& s) { HotScans |= s; }
void RemoveHotkeyScans(const KeySet& s) { HotScans &= ~s; }
void SetHotkeyProc(Proc p) { HotkeyProc = p; }

void ResetKeySets() {
  AbortChars = KeysOf({27});
  AbortScans = KeysOf({59});
  ExitChars = KeysOf({10, 13});
  ExitScans = KeySet();
}

bool UserBreak() {
  ShellKeysEnable(false);
  bool abort = false;
  if (KeyPressed()) {
    // GetKey would wait for a key, so it runs only when one is ready.
    GetKey();
    abort = IsAbortKey();
    if (abort) ShellBreakNotify();
  }
  ShellKeysEnable(true);
  return abort;
}

void KeyUnitInit() {
  LastBiosScan = 0;
  UpperCaseKeys = false;
  HotChars = KeySet();
  HotScans = KeySet();
  HotkeyProc = EmptyProc;
  inHotkeyProc = false;
  ResetKeySets();
}

}  // namespace fc
