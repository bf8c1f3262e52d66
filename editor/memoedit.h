#pragma once
// The memo and formula text editor: one string (at most 254 characters)
// edited in a rectangle of the screen as a small word-wrapping text editor,
// with a search, a block, DOS text files both ways, two insertion keys
// whose text the host supplies (MemoF5Hook, MemoF9Hook in editor/memokeys.h)
// and the office shell's clipboard. It stands apart from the editor engine.
//
// What the user typed is what the caller gets: the wrap's line ends never
// reach the text, and nothing is cut without the user being told.
#include <string>

#include "editor/memokeys.h"
#include "editor/memostate.h"

namespace fc {

// Start-up: both insertion hooks EmptyProc.
void MemoUnitInit();

// Edits text in columns x1..x2, rows y1..y2 (flags mf... of
// editor/memostate.h); frame draws a frame, the title (up to 20 shown)
// stands on the top row. maxLength 255 counts as 254. An exit key (F7,
// Ctrl-Enter, Enter with mfEnterAccepts) leaves the result in text; an
// abort key (Esc, F1) leaves text as it was. IsExitKey tells which.
void EditText(int x1, int y1, int x2, int y2, std::string& text, bool frame, uint8_t flags,
              const std::string& title, int maxLength);

// The editor core on a state that EditText has set up: open, load, the key
// loop, store, close.
void MemoRun(MemoState& m, std::string& text);

}  // namespace fc
