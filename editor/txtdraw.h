#pragma once
// Drawing of the editor's windows into video memory, row by row through the
// row buffer: text rows with the block, marker digits and the end mark, the
// status rows, the full redraw that stops for a waiting key, the one-row
// scroll, horizontal scrolling, the cursor and the match highlight.
#include <cstdint>

#include "editor/txtstate.h"

namespace fc {

struct TxtRowRec {
  int columnOffset = 0;
  int leftColumn = 1;
  int screenRow = 0;
  const TxtLine* line = nullptr;  // nullptr below the end of the text
  bool firstBelowEnd = false;     // the first such row of its window
};

// Start of the display unit.
void TxtDisplayInit();

void TxtDrawRowText(const TxtRowRec& r);
void TxtDrawRowBlock(const TxtRowRec& r);
void TxtDrawRowMarkers(const TxtRowRec& r);
void TxtDrawRow(const TxtRowRec& r);
void TxtDrawCursorRow(const TxtWindow* w);
bool TxtDrawWindow(const TxtWindow* w);  // true: stopped for a key
bool TxtRedrawAll();                     // true: stopped for a key
void TxtDrawStatusLine(const TxtWindow* w);
void TxtScrollDisplay();
void TxtAdjustHorizontalScroll(TxtWindow* w);
void TxtAdjustAllScroll();
void TxtPlaceCursor();
bool TxtHighlight(int from, int to, uint8_t attribute, bool wait);
void TxtShowPendingKeys();

}  // namespace fc
