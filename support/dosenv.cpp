/*
 * Keeps a Ctrl-Break flag in shared state: BreakOffInstall must save it before clearing it, so
 * that BreakExitProc can restore it; the handle and overlay calls do nothing.
 */
#include "support/dosenv.h"

#include "platform/process.h"

namespace fc {

uint8_t GetBreakState() { return DosBreakState; }

void SetBreakState(uint8_t state) { DosBreakState = state; }

void BreakOffInstall() {
  AddExitProc(BreakExitProc);
  SavedBreakState = GetBreakState();
  SetBreakState(0);
}

void BreakExitProc() { SetBreakState(SavedBreakState); }

void HandlesExtend() {}

void OverlaysInit() {}

bool IsOverlayOption(const std::string& param) {
  return param.size() >= 2 && (param[0] == '-' || param[0] == '/') &&
         (param[1] == 'R' || param[1] == 'r');
}

}  // namespace fc
