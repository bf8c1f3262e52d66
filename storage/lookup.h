#pragma once
// The lookup list: a one-line field beside a scrolling list of the keys of an
// index or lookup file. Each keystroke completes the text to the first key
// that begins with what is typed; Up, Down, PgUp and PgDn move through the
// keys. Keys may be added and deleted from the list when the caller allows
// it. Before every move and redraw the file is refreshed, so that another
// station's changes show at once.
#include <cstdint>
#include <string>

#include "storage/index.h"
#include "support/messages.h"

namespace fc {

// Where the list stands: a fixed window (left and right both set), or beside
// the field, top and bottom then counting the rows above and below it.
struct LookupWindow {
  uint8_t left = 0, top = 5, right = 0, bottom = 5;
};

// Unit state, reset by LookupListUnitInit.
inline bool LookupListEditable = true;       // the typed text may be added, keys deleted
inline bool LookupListExistingOnly = false;  // only texts that begin a key may be typed
inline bool LookupListReversed = false;      // keys in descending order
inline bool LookupListOpenAtOnce = false;    // the list opens with the field, not at the first move
inline LookupWindow LookupListWindow;
inline bool LookupKeyAdded = false;  // a key was added or deleted during the last call
inline Proc LookupAddHook = EmptyProc;     // before a key is added (may set IdxDataRef)
inline Proc LookupDeleteHook = EmptyProc;  // after a key was deleted

void LookupListUnitInit();
void LookupListSetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);

// Lets the user type or choose a key of f in the field at column, row. The
// result is the text (the start after an abort key); IdxKey and IdxDataRef
// are those of the chosen key, and IdxInclude tells whether the text is a key
// (or was added).
void LookupListChoose(std::string& result, IdxFile& f, const std::string& start, int column,
                      int row);

}  // namespace fc
