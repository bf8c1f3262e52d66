#pragma once
// Editor windows: a pool of 7 records, the ring of open windows (several may
// show one text, told by its text id), their texts, the repairs every window
// needs before a line leaves its text, and the cursor's row and line number.
#include <string>

#include "editor/txtstate.h"

namespace fc {

// A pool of 7 fresh records; no window open.
void TxtWindowPoolReset();
int TxtWindowPoolFree();

void TxtInitWindowRecord(TxtWindow* w);
bool TxtInitWindowText(TxtWindow* w);
TxtWindow* TxtCreateWindow(int firstRow, int rowCount, int cursorRow, int column,
                           const std::string& name);
void TxtReleaseWindow(TxtWindow* w);
void TxtCloseWindow(int n);
void TxtFreeWindowText(TxtWindow* w);

int TxtWindowRows(const TxtWindow* w);  // text rows
TxtWindow* TxtWindowByNumber(int n);    // 1 = the first window
int TxtCurrentWindowNumber();
void TxtPrevWindow();
bool TxtTextHolds(const TxtWindow* w, const TxtLine* line);
TxtWindow* TxtWindowOfLine(const TxtLine* line);
bool TxtTextShared(const TxtWindow* w);
void TxtMarkSameTextChanged();

TxtLine* TxtFirstLine(const TxtWindow* w);
void TxtResetCursor();
void TxtGotoStart();
void TxtGotoWindowTop();
void TxtGotoWindowBottom();
void TxtSetColumn(int col);
void TxtClampColumn();

bool TxtRecountWindow(TxtWindow* w);  // false when stopped for a key
void TxtRecountAll();
void TxtRecountTopRow(TxtWindow* w);
void TxtRecountTopRows();

void TxtUnlinkLine(TxtLine* line);

// The number of field runs that start at or before the cursor, counted line
// by line from the first line of the text.
int TxtFieldIndexAtCursor();

}  // namespace fc
