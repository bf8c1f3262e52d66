#pragma once
// Ctrl-F1 in the memo editor under the office shell: a menu on the prompt
// row to switch to the shell, to start the clipboard anew with the text or
// its block, to append them to it, or to read the clipboard in at the
// cursor. Nothing without a shell.
#include "editor/memostate.h"

namespace fc {

void MemoShellMenu(MemoState& m);

// Reads the clipboard in at the cursor, in chunks of at most the room
// left; "Buffer vol." when more remains than fits.
void MemoClipRead(MemoState& m);

}  // namespace fc
