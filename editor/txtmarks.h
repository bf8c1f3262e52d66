#pragma once
// The one marked block (begin up to, not including, end; shown lines carry
// flag 4000h) and the ten markers (their lines carry flag 8000h), with the
// column shifts that keep them on their characters.
#include "editor/txtstate.h"

namespace fc {

void TxtMarkBlock(bool atBegin);
void TxtMarkBlockBegin();
void TxtMarkBlockEnd();
bool TxtBlockEmpty();
bool TxtNoBlock();
void TxtToggleBlockHidden();
void TxtNormaliseBlock();
void TxtClearBlock();  // both ends unset, hidden, flags cleared
bool TxtInBlock(const TxtLine* line, int col, bool strict);
void TxtShiftBlockColumns(const TxtLine* line, int col, int n);
void TxtShiftMarkers(const TxtLine* line, int col, int n);
// 8000h on the line by whether a marker points into it.
void TxtRefreshMarkerFlag(TxtLine* line);
void TxtMarkBlockLines();
void TxtClearBlockFlags();

}  // namespace fc
