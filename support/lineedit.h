#pragma once
// State shared by the line editor and the number, time and colour fields;
// hooks read and change it. KeyUnitInit sets the defaults.
//
// Its hooks and key sets are those of support/keys.
#include <cstdint>
#include <string>

#include "support/keys.h"

namespace fc {

inline std::string EditLine;        // the text being edited, up to 80
inline uint8_t EditLinePos = 1;     // cursor position in EditLine, 1-based
inline bool EditInsertMode = true;  // lasts from one field to the next
inline bool EditChanged = false;    // the accepted value differs from the start
inline uint16_t EditOptions = 0;    // option bits of the next edit (below)
inline KeySet RefusedChars;         // refused with a beep: 7, 9, 10, 13
inline Proc EditKeyHook = EmptyProc;   // called at the start of every pass
inline Proc EditIdleHook = EmptyProc;  // after EditKeyHook

// EditOptions bits.
constexpr uint16_t eoOverwrite = 1;     // start in overwrite mode
constexpr uint16_t eoKeepText = 2;      // the first key does not replace the text
constexpr uint16_t eoLeaveFull = 4;     // leave as soon as a typed character fills it
constexpr uint16_t eoCursorEnd = 8;     // the cursor starts after the text
constexpr uint16_t eoUpperCase = 16;    // upper-case typing
constexpr uint16_t eoRightAlign = 32;   // right-aligned entry
constexpr uint16_t eoKeepOptions = 64;  // keep EditOptions after the edit

// The defaults KeyUnitInit sets.
inline void ResetLineEditState() {
  EditLine.clear();
  EditLinePos = 1;
  EditInsertMode = true;
  EditChanged = false;
  EditOptions = 0;
  RefusedChars = KeySet();
  for (int c : {7, 9, 10, 13}) RefusedChars.set(c);
  EditKeyHook = EmptyProc;
  EditIdleHook = EmptyProc;
}

}  // namespace fc
