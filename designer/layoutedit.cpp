/*
 * Keeps a field's run of field characters in the text, the marked block around it and the length
 * in its layout entry in step. EdPrintMode decides what a field number refers to: an item of
 * EdPrintLayout, or else a field of MainCardLayout. A resize goes in a fixed order: EdSelectField
 * marks the block, EdSetFieldLength changes the entry and returns the length its rules left, and
 * EdResizeFieldRun gives the run that length while keeping the block's begin.
 */
#include "designer/layoutedit.h"

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "editor/txtcursor.h"
#include "editor/txtedit.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "editor/txtsearch.h"
#include "editor/txtstate.h"
#include "editor/txtupdate.h"
#include "platform/keyboard.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

TxtWindow* W() { return TxtCurrentWindow; }
TxtPosition Cursor() { return {W()->currentLine, W()->column}; }

}  // namespace

void LayoutEditUnitInit() {
  EdPrintMode = false;
  EdSelectedField = 0;
  EdPropertyChoice = 1;
  EdPrintLayout = nullptr;
  EdPrint = EdPrintRoutines{};
}

bool EdToFieldStart() {
  const TxtLine* line = W()->currentLine;
  // Columns count from 1, so the line's length is itself a column to test; a cursor already on a
  // run stays put.
  for (int c = W()->column, end = TxtLineLength(line); c <= end; ++c) {
    if (TxtCharAt(line, c) != TxtFieldChar) continue;
    W()->column = c;
    return true;
  }
  return false;
}

void EdCursorToLabel() {
  const TxtLine* line = W()->currentLine;
  int field = W()->column;
  // The label lies between the run before this one on the line and the field.
  int start = field - 1;
  while (start >= 1 && TxtCharAt(line, start) != TxtFieldChar) --start;
  // The scan stopped on the earlier run or at column 0. With that run ending in column 4 and the
  // field at 12, start becomes 5 and length 7; a field in column 1 gives length 0.
  ++start;
  int length = field - start;
  if (length <= 0) return;
  FindLabelLeftOf(TxtLineToString(line), start, length);
  if (length > 0) W()->column = start;
}

bool EdSelectField() {
  if (!TxtCursorOnField() && !EdToFieldStart()) {
    TxtWindow* w = W();
    if (w->column > 2 && TxtCharAt(w->currentLine, w->column - 2) == TxtFieldChar)
      TxtCmdCharLeft();
    TxtSnapToFieldStart();
  }
  if (!TxtCursorOnField()) {
    MessageWait("De cursor staat niet op een veld.");
    return false;
  }
  // Kept because the label search moves the cursor, and the block's end is counted from the field,
  // not from the label.
  TxtPosition field = Cursor();
  EdCursorToLabel();
  TxtMarkBlockBegin();
  TxtGotoPosition(field);
  TxtCmdCharRight();
  TxtCmdCharRight();
  TxtMarkBlockEnd();
  TxtGotoPosition(field);
  EdRefresh();
  return true;
}

void EdRefresh() {
  TxtRequestRedraw();
  TxtKeyQueueClear();
  TxtMacroCount = 0;
  while (KeyPressed()) ReadKey();
  SavedValue<bool> whole(TxtInterruptible, false);
  TxtIdleDone = false;  // the last update's completeness says nothing of this one
  TxtIdleUpdate();
}

void EdResizeFieldRun(int length) {
  // The label lies left of the run, so a longer or shorter run does not shift this position; it is
  // put back once the block flags are cleared.
  TxtPosition begin = TxtBlock.begin;
  TxtRedefineFieldRun(length);
  TxtSnapToFieldStart();
  TxtPosition field = Cursor();
  TxtClearBlockFlags();
  TxtBlock.begin = begin;
  TxtCmdCharRight();
  TxtCmdCharRight();
  TxtMarkBlockEnd();
  TxtGotoPosition(field);
}

int EdFieldLength(int n) {
  if (EdPrintMode)
    return EdPrintLayout && n >= 1 && n <= EdPrintLayout->count
               ? EdPrintLayout->fields[size_t(n - 1)].printLength
               : 0;
  return n >= 1 && n <= MainCardLayout.count ? MainCardLayout.fields[size_t(n - 1)].screenLength
                                             : 0;
}

int EdSetFieldLength(int n, int length) {
  int old = EdFieldLength(n), now = old;
  if (EdPrintMode && EdPrintLayout && n >= 1 && n <= EdPrintLayout->count) {
    PrintField& f = EdPrintLayout->fields[size_t(n - 1)];
    f.printLength = ClampByte(length);
    LegalPrintField(f);
    now = f.printLength;
  } else if (!EdPrintMode && n >= 1 && n <= MainCardLayout.count) {
    CardField& f = MainCardLayout.fields[size_t(n - 1)];
    char letter = UpCase(f.inputLetter);
    // Fields with input letter D, L or T ignore the requested length.
    if (letter != 'D' && letter != 'L' && letter != 'T') f.screenLength = ClampByte(length);
    // Only the main table can grow here; linked tables and formulas keep theirs.
    LegalCardField(f, f.link == 0);
    // Read back after the legal check, which may have changed the length again; callers must use
    // this value, not the one they asked for.
    now = f.screenLength;
  }
  if (now == old) Beep(500, 80);
  return now;
}

void EdPreviousField() {
  TxtQueueRedisplay();
  int count = EdPrintMode ? (EdPrintLayout ? EdPrintLayout->count : 0) : MainCardLayout.count;
  // Relies on the next-field command wrapping round: with 5 fields, four steps from field 3 pass
  // 4, 5 and 1 and end on 2.
  for (int i = 1; i < count; ++i) TxtCmdNextField();
}

}  // namespace fc
