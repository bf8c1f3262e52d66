#pragma once
// The memo editor's picture after every key: the lines of the text area
// (the block in its own colour), the cursor, and on the title row the line,
// the column and whether a block is marked.
#include "editor/memostate.h"

namespace fc {

void MemoDrawStatus(MemoState& m);

}  // namespace fc
