#pragma once
// What the card designer and the print layout editor share while a layout is
// a text in the editor engine: which editor runs, the field being worked on,
// the remembered property item, and the field operations on the text under
// the cursor (select with its label, redraw, resize a run, set a length).
// The print editor's own routines reach the shared key handling through the
// procedure variables below; by default they do nothing.
#include "definition/layoutdata.h"

namespace fc {

inline bool EdPrintMode = false;        // the print layout editor runs
inline int EdSelectedField = 0;         // field being worked on; 0 none
inline int EdPropertyChoice = 1;        // remembered item of the F6 bar
inline PrintLayout* EdPrintLayout = nullptr;  // the layout the print editor edits

// The print editor's routines, set by it (harmless defaults).
struct EdPrintRoutines {
  void (*properties)() = nullptr;           // F6
  void (*newField)() = nullptr;             // F9
  bool (*deleteField)(bool silent) = nullptr;  // Del; nullptr keeps the run
  void (*help)() = nullptr;                 // F3
  void (*specialCode)() = nullptr;          // Shift-F5
  void (*moveEntry)(PrintLayout& layout, int from, int to) = nullptr;
};
inline EdPrintRoutines EdPrint;

// Every value above as the program starts.
void LayoutEditUnitInit();

// Right along the line to the next field character; false (cursor kept)
// when there is none.
bool EdToFieldStart();
// To the start of the label left of the field under the cursor, on its line.
void EdCursorToLabel();
// Puts the cursor on a field and marks the field with its label as the
// block; "De cursor staat niet op een veld." when there is none.
bool EdSelectField();
// A full redraw now, not stopped by keys, with the keys typed ahead dropped.
void EdRefresh();
// The run under the cursor gets the length; the block keeps its begin and
// ends two steps right of the run.
void EdResizeFieldRun(int length);
// Field (item) n takes the length as its rules allow; the length it has
// after. A tone when it did not change.
int EdSetFieldLength(int n, int length);
// Screen length of card field n, print length of item n.
int EdFieldLength(int n);
// Shift-Tab in both editors: the next-field command count - 1 times.
void EdPreviousField();

}  // namespace fc
