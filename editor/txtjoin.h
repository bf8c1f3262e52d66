#pragma once
// The structural changes of a text: blanks put in, a line split, the next
// line joined on, a line taken out, Enter in insert mode. Each keeps the
// block, the markers and every window on their characters.
#include "editor/txtstate.h"

namespace fc {

bool TxtInsertBlanks(TxtLine* line, int col, int n);
TxtLine* TxtSplitLine(const TxtPosition& pos);
bool TxtAppendNextLine(TxtLine* line, int k);
bool TxtJoinLines();
void TxtRemoveLine(TxtLine* line);
bool TxtBreakLine();
// Marks the current window changed and lets the next update run to its end.
void TxtStructureChanged();

}  // namespace fc
