#pragma once
// Keyboard and key sets. All key input goes through ReadKeyRaw/GetKey, which
// read a key into the key state and call the hot-key procedure for declared
// hot keys. Screens ask IsAbortKey / IsExitKey instead of comparing keys, and
// widen or narrow the sets around their own input (restoring them after).
//
// Key reading and support/messages' questions use each other.
#include <bitset>
#include <cstdint>
#include <initializer_list>

#include "support/messages.h"

namespace fc {

using KeySet = std::bitset<256>;
KeySet KeysOf(std::initializer_list<uint8_t> codes);

// Key state.
inline uint8_t LastChar = 0;      // character; 0 for an extended key
inline uint8_t LastScan = 0;      // extended code when LastChar is 0, else 0
inline uint8_t LastBiosScan = 0;  // BIOS scan code, also of character keys
inline bool UpperCaseKeys = false;

// Key sets.
inline KeySet AbortChars;  // default Esc
inline KeySet AbortScans;  // default F1
inline KeySet ExitChars;   // default line feed, Enter
inline KeySet ExitScans;   // default none
inline KeySet HotChars;
inline KeySet HotScans;
inline Proc HotkeyProc = EmptyProc;

void ReadKeyRaw();
void GetKey();
void GetKeyUpper();
void KeypadAsScan();  // keypad digits, "+", "-", "." become extended keys
bool IsAbortKey();
bool IsExitKey();
void ClearLastKey();

void AddAbortScans(const KeySet& s);
void RemoveAbortScans(const KeySet& s);
void AddExitChars(const KeySet& s);
void RemoveExitChars(const KeySet& s);
void AddExitScans(const KeySet& s);
void RemoveExitScans(const KeySet& s);
void AddHotkeyScans(const KeySet& s);
void RemoveHotkeyScans(const KeySet& s);
void SetHotkeyProc(Proc p);
void ResetKeySets();  // the abort and exit sets back to their defaults

// Polls for an abort key during a long job: a waiting key is used up; True
// when it was an abort key. False at once when no key waits.
bool UserBreak();

// Start-up: key state, sets and hot keys.
void KeyUnitInit();

}  // namespace fc
