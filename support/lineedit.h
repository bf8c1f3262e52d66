#pragma once
// The line editor that every typed text outside the text editor goes
// through, the directory field on top of it, and the rule by which a form
// steps from field to field. Its state is shared with the number, time and
// colour fields, and hooks read and change it. LineEditUnitInit sets the
// defaults at start-up.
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

// Start-up: the defaults above, no form under way.
void LineEditUnitInit();

// Edits start (cut to 80) at column, row in the editing colour until an exit
// or abort key; the result is the accepted text, or the start text (cut to
// the width) after an abort. A negative width is the same width with the
// first key not replacing the text; width 0 counts as 1, more than 80 as 80.
// The caller reads LastChar/LastScan for the key that ended it.
void EditString(std::string& result, const std::string& start, int column, int row, int width);

void ResetEditOptions();  // EditOptions 0, insert mode on
void SetEditOptions(uint16_t value);
void SetEditOption(uint16_t bit, bool on);
void SetEditKeyHook(Proc p);
void ClearEditKeyHook();
void SetEditIdleHook(Proc p);
void ClearEditIdleHook();

// Edits a directory that must exist; only an abort leaves with one that does
// not, and then the result is the start (trimmed, "." when empty). Otherwise
// the result is the full upper-case directory with a trailing "\".
void EditDirectory(std::string& result, const std::string& start, int column, int row, int width);

// Moves current (0 when the form starts) by the key that ended the last
// field; False when the form is left or aborted, and the key sets are then
// as they were before the form started.
bool FormFieldStep(int last, int& current);

}  // namespace fc
