#include "editor/txtupdate.h"

#include "editor/txtdraw.h"
#include "editor/txtkeys.h"
#include "editor/txtmarks.h"
#include "editor/txtstate.h"
#include "editor/txtwindow.h"

namespace fc {

namespace {

// Steps 2 to 7; false when it stopped for a waiting key.
bool UpdateSteps(bool hold) {
  // A redraw switches interruption back on; an update that began without it
  // keeps it off to its end.
  auto redraw = [hold] {
    TxtRedrawAll();
    if (hold) TxtInterruptible = false;
  };
  TxtAdjustAllScroll();
  if (TxtCursorDirty) TxtPlaceCursor();
  if (TxtRedrawNeeded) redraw();
  if (TxtKeyWaiting()) return false;
  TxtMarkBlockLines();
  if (TxtKeyWaiting()) return false;
  if (TxtRedrawNeeded) redraw();
  if (TxtKeyWaiting()) return false;
  TxtMarkSameTextChanged();
  if (TxtKeyWaiting()) return false;
  TxtRecountAll();
  if (TxtKeyWaiting()) return false;
  TxtIdleHook();
  return true;
}

}  // namespace

void TxtIdleUpdate() {
  if (TxtIdleDone || !TxtCurrentWindow) return;
  bool hold = !TxtInterruptible;
  bool complete = UpdateSteps(hold);
  if (hold) TxtInterruptible = true;
  if (complete) TxtIdleDone = !TxtRedrawNeeded;
}

}  // namespace fc
