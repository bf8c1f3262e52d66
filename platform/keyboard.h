#pragma once
// The run time's keyboard: ReadKey and KeyPressed over one of three
// back-ends, the terminal (raw bytes from fd 0), standard input when it is
// not a terminal, and a key script for tests (keyboard_script.cpp). Every key
// read is recorded in the BIOS keyboard buffer, so its scan code can be read
// back from there, and the BIOS keyboard flags (Insert, Num Lock) are kept in
// BiosData. The screen is drawn before every wait for a key.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/keydecode.h"

namespace fc {

// Blocking. Returns the character, or 0 and then the extended code on the
// next call.
uint8_t ReadKey();
// Never blocks. Also true while the second half of an extended key waits.
bool KeyPressed();
// Standard input (not a terminal) or the terminal has ended: no key will come.
// The question routines then take Nee or Afbreken.
bool KeyInputEnded();

// What a back-end does. The calls above split extended keys in two halves,
// record keys in the BIOS buffer and answer blocking reads after the end of
// input, for every back-end.
struct KeyboardBackend {
  bool (*read)(Key& key);  // blocks for the next key; false: input has ended
  bool (*pressed)();       // never blocks
  bool (*ended)();         // input has ended and no key waits
};
// Chooses the back-end; the half of an extended key still to come and the
// count of reads after the end are dropped.
void UseKeyboardBackend(const KeyboardBackend& backend);

// Picks the back-end: the terminal when standard input and output are both
// terminals, else standard input byte by byte. Sets Num Lock on.
void KeyboardInit();

// Reads from any file descriptor that is not a terminal, a byte a key (ESC is
// Esc, CR is Enter). For tests of the not-a-terminal path.
void UseKeyStream(int fd);
// Reads terminal input (escape sequences, the Esc timeout) from fd, which
// need not be a terminal: for tests of the terminal path over a pipe.
void UseKeyTerminal(int fd);
// Both read what the descriptor has ready in one read. A poll (KeyPressed)
// asks the descriptor at most every KeyPollMs and answers from what it saw
// last in between: a long job that polls between lines costs no system call
// a line.
inline int KeyPollMs = 10;

// After input has ended a blocking read gives Esc this many times; the next
// one calls KeyInputEndedProc: the program goes on waiting for keys that
// cannot come. The default writes a short message to stderr and exits with 1.
inline int EndedEscReads = 16;
void DefaultKeyInputEnded();
inline void (*KeyInputEndedProc)() = DefaultKeyInputEnded;

// ---- Key script (tests, keyboard_script.cpp) ----
// Switches to the script back-end with an empty script, clears the pending
// half of an extended key, the BIOS keyboard state and the ended state.
void UseKeyScript();
void AddKey(Key key);
void AddKeys(std::initializer_list<Key> keys);
void AddKeys(std::string_view text);  // code page 437 text, one key a byte
// A key that KeyPressed sees only after polls calls have found it missing (a
// key pressed while the program works); a blocking read takes it at once.
void AddKeyAfterPolls(Key key, int polls);
int KeysLeft();
// Lockstep: a scripted key is seen waiting (KeyPressed) only while gate says
// so, or when it was added as typed ahead; a blocking read takes it at once.
// Screens that drop type-ahead then leave the script alone. nullptr: off
// (every key waits at once); UseKeyScript switches it off. In lockstep a
// read that finds the script empty gets the first key that
// KeyScriptEndedProc adds, not Esc.
void KeyScriptLockstep(bool (*gate)());
void AddKeyTypedAhead(Key key);
// Makes the end of the script the end of input, as for standard input that
// has ended: no key waiting, KeyInputEnded true, Esc for blocking reads.
void EndKeyInput();

// Called when ReadKey finds the script empty; if it returns, ReadKey gives
// Esc. The default prints the screen to stderr and aborts; the test helper in
// tests/common/keyscript.h turns it into a test failure.
void DefaultKeyScriptEnded();
inline void (*KeyScriptEndedProc)() = DefaultKeyScriptEnded;

// A polling loop that waits for a key the script will never give would spin
// for ever: after this many KeyPressed calls in a row on an empty script,
// KeyScriptEndedProc is called as well.
inline long EmptyScriptPolls = 1000000;

// Named keys for scripts.
inline constexpr Key KeyEsc{27, 0x01}, KeyEnter{13, 0x1C}, KeyCtrlEnter{10, 0x1C};
inline constexpr Key KeyTab{9, 0x0F}, KeyBackspace{8, 0x0E}, KeySpace{' ', 0x39};
inline constexpr Key KeyShiftTab{0, ScanShiftTab};
inline constexpr Key KeyUp{0, ScanUp}, KeyDown{0, ScanDown};
inline constexpr Key KeyLeft{0, ScanLeft}, KeyRight{0, ScanRight};
inline constexpr Key KeyHome{0, ScanHome}, KeyEnd{0, ScanEnd};
inline constexpr Key KeyPgUp{0, ScanPgUp}, KeyPgDn{0, ScanPgDn};
inline constexpr Key KeyIns{0, ScanIns}, KeyDel{0, ScanDel};
inline constexpr Key KeyCtrlLeft{0, ScanCtrlLeft}, KeyCtrlRight{0, ScanCtrlRight};
inline constexpr Key KeyCtrlHome{0, ScanCtrlHome}, KeyCtrlEnd{0, ScanCtrlEnd};
inline constexpr Key KeyCtrlPgUp{0, ScanCtrlPgUp}, KeyCtrlPgDn{0, ScanCtrlPgDn};
inline Key KeyF(int n) { return FunctionKey(n, 0); }
inline Key KeyShiftF(int n) { return FunctionKey(n, ModShift); }
inline Key KeyCtrlF(int n) { return FunctionKey(n, ModCtrl); }
inline Key KeyAltF(int n) { return FunctionKey(n, ModAlt); }
inline Key KeyAlt(uint8_t ch) { return AltKey(ch); }
inline Key KeyCtrl(uint8_t letter) { return CtrlKey(letter); }
inline Key KeyPad(uint8_t ch) { return KeypadKey(ch); }

}  // namespace fc
