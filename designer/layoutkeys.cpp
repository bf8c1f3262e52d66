/*
 * Turns keys from the editor engine into actions on layout fields, for the card designer and the
 * print layout editor alike. EdLayoutKeyHandler sends extended keys to ExtendedKey, which picks
 * the card routine or the one set in EdPrint by EdPrintMode. F5 enters EdMoveField, a loop with
 * its own key reading: MoveKey interprets each key, MoveBlockBy shifts the marked text and then
 * the layout entry, and Resize changes the entry first and then the run. The loop depends on the
 * text and the layout holding their fields in the same order, since a field's index in the text
 * serves as its entry number.
 */
#include "designer/layoutkeys.h"

#include <string>

#include "definition/config.h"
#include "designer/cardfields.h"
#include "designer/layoutedit.h"
#include "designer/layoutops.h"
#include "editor/txtcursor.h"
#include "editor/txtlinedraw.h"
#include "editor/txtline.h"
#include "editor/txtloop.h"
#include "editor/txtmarks.h"
#include "editor/txtprompt.h"
#include "editor/txtblockmove.h"
#include "editor/txtsearch.h"
#include "editor/txtstate.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "platform/keydecode.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t ScanAltW = 17, ScanAltE = 18, ScanAltS = 31, ScanAltH = 35, ScanAltL = 38;
constexpr uint8_t ScanAltV = 47, ScanAltN = 49, ScanShiftF5 = 88, ScanCtrlF3 = 96;
// The function keys have consecutive scan codes, so F3 is the code of F1 plus 2.
constexpr uint8_t ScanF3 = ScanF1 + 2, ScanF5 = ScanF1 + 4, ScanF6 = ScanF1 + 5;
constexpr uint8_t ScanF7 = ScanF1 + 6, ScanF9 = ScanF1 + 8;
constexpr uint8_t TxtLeaveCommand = 45;

constexpr const char* KeyPrompt =
    "F3=Help  F5=Verplaats  F6=Veldgegevens  F9=Nieuw veld  Ctrl-F3=Lijnen   F7=Einde";
constexpr const char* MovePrompt =
    "Ctrl\x1B\x1A=Wijzig lengte   \x18\x1A\x19\x1B=Verplaats   F6=Wijzig gegevens   F7=Einde";

void Call(void (*p)()) {
  if (p) p();
}

// Row 1 also becomes the editor's prompt background, which its redraws show.
void WriteRowOne(const std::string& text) {
  ColorStandard();
  // Padding to the full 80 columns wipes what a longer earlier prompt left behind.
  WriteAt(Pad(text, 80), 1, 1);
  TxtSavePromptRow();
}

void Properties() {
  if (EdPrintMode)
    Call(EdPrint.properties);
  else
    EdCardFieldProperties();
}

bool DeleteField(bool silent) {
  if (!EdPrintMode) return EdDeleteCardField(silent);
  // Without a routine the answer is false, the same as for a deletion that did not take place.
  return EdPrint.deleteField ? EdPrint.deleteField(silent) : false;
}

void ExtendedKey(uint8_t key, bool& result) {
  switch (key) {
    case ScanShiftTab: EdPreviousField(); break;
    case ScanAltW: case ScanF6: Properties(); break;
    case ScanAltE: case ScanF1: TxtExecuteCommand(TxtLeaveCommand); break;
    case ScanAltS: case ScanShiftF5: if (EdPrintMode) Call(EdPrint.specialCode); break;
    case ScanAltH: case ScanF3:
      if (EdPrintMode) Call(EdPrint.help); else EdCardLayoutHelp();
      break;
    case ScanAltL: case ScanCtrlF3: TxtLineDrawMode(); break;
    case ScanAltV: case ScanF5: EdMoveField(); break;
    case ScanAltN: case ScanF9:
      if (EdPrintMode) Call(EdPrint.newField); else EdNewCardField();
      break;
    // The one extended key that sets the result; the others leave it false.
    case ScanDel: result = DeleteField(false); break;
    default: break;
  }
}

// The marked field and label go to where the key points; the layout's
// entry follows to its new place in the text.
void MoveBlockBy(uint8_t scan, int n) {
  TxtGotoPosition(TxtBlock.begin);
  switch (scan) {
    case ScanHome: TxtCmdLineStart(); break;
    case ScanUp: TxtCmdLineUp(); break;
    case ScanLeft: TxtCmdCharLeft(); break;
    case ScanRight:
      // Going right starts from the block's end, as a step from its begin would land inside the
      // block itself. When the end touches another field, one extra step is taken first.
      TxtGotoPosition(TxtBlock.end);
      if (TxtCursorOnField()) TxtCmdCharRight();
      TxtCmdCharRight();
      break;
    case ScanEnd: TxtCmdLineEnd(); TxtCmdCharRight(); break;
    case ScanDown: TxtCmdLineDown(); break;
    default: return;
  }
  // The target must not fall inside a run, or the block would be inserted in the middle of a
  // field.
  TxtSnapToFieldStart();
  // Never directly behind another field.
  if (TxtCurrentWindow->column > 1 && TxtFieldCharAt(TxtCurrentWindow->column - 1)) {
    // Goes in front of that field instead: with a run in columns 10 to 14 and the target at 15,
    // the cursor steps to 14 and snaps to 10.
    TxtCmdCharLeft();
    TxtSnapToFieldStart();
  }
  TxtMoveBlock();
  TxtGotoPosition(TxtBlock.begin);
  // The block begins with the label, so the field itself has to be looked up before its index in
  // the text can be read.
  EdToFieldStart();
  int to = TxtFieldIndexAtCursor();
  if (EdPrintMode) {
    if (EdPrint.moveEntry && EdPrintLayout) EdPrint.moveEntry(*EdPrintLayout, n, to);
  } else {
    MoveCardEntry(MainCardLayout, n, to);
  }
}

void Resize(int n, int by) {
  int length = EdFieldLength(n);
  // Steps stay within 1 to 80: Ctrl-Left at length 1 and Ctrl-Right at 80 do nothing.
  if ((by < 0 && length <= 1) || (by > 0 && length >= 80)) return;
  // The run gets the length that was accepted, so text and layout agree even when the field's
  // rules refuse the change.
  EdResizeFieldRun(EdSetFieldLength(n, length + by));
}

// One key of the move mode; false when the mode ends.
bool MoveKey(int n) {
  if (LastChar == 9) {
    TxtToggleBlockHidden();
    TxtCmdNextField();
    return EdSelectField();
  }
  if (LastChar == 13 || LastChar == 27 || LastChar == ' ') return false;
  // Other plain characters are swallowed and the mode goes on; only with LastChar 0 does LastScan
  // name an extended key.
  if (LastChar != 0) return true;
  switch (LastScan) {
    case ScanShiftTab: EdPreviousField(); return EdSelectField();
    // Ends the mode after the properties, unlike the keys that move or resize.
    case ScanF6: case ScanAltW: Properties(); return false;
    case ScanF1: case ScanF5: case ScanF7: return false;
    case ScanIns:
      TxtCurrentWindow->insert = !TxtCurrentWindow->insert;
      TxtSetInsertCursor(TxtCurrentWindow->insert);
      return true;
    case ScanCtrlLeft: Resize(n, -1); return true;
    case ScanCtrlRight: Resize(n, 1); return true;
    default: MoveBlockBy(LastScan, n); return true;
  }
}

}  // namespace

bool EdLayoutKeyHandler(uint8_t ch, uint8_t key) {
  bool result = false;
  if (ch == 8)
    result = DeleteField(true);
  else if (TxtHookKeyExtended)
    ExtendedKey(key, result);
  else if (key == 27)
    TxtExecuteCommand(TxtLeaveCommand);
  WriteRowOne(KeyPrompt);
  return result;
}

void EdMoveField() {
  if (!EdSelectField()) return;
  for (;;) {
    TxtSnapToFieldStart();
    // Read again each round, because the last key may have moved the entry or selected another
    // field.
    int n = TxtFieldIndexAtCursor();
    EdSelectedField = n;
    WriteRowOne(MovePrompt);
    EdRefresh();
    GetKey();
    if (!MoveKey(n)) break;
  }
  // Begin and end at the same position leave an empty block, so the field is no longer marked
  // after the mode.
  TxtMarkBlockBegin();
  TxtMarkBlockEnd();
  EdSelectedField = 0;
  WriteRowOne("");
  EdRefresh();
}

}  // namespace fc
