#pragma once
// The process environment the programs prepare at start-up and undo at the
// end: Ctrl-Break checking off for the run, room for many open files, and the
// designer's overlays. On Linux only the Ctrl-Break state is kept (the
// terminal's raw mode already takes Ctrl-C as a key); a process may hold far
// more than 20 files open and there is no overlaid code.
#include <cstdint>
#include <string>

namespace fc {

inline uint8_t DosBreakState = 0;    // DOS Ctrl-Break checking: 1 on, 0 off
inline uint8_t SavedBreakState = 0;  // the state before BreakOffInstall

uint8_t GetBreakState();
void SetBreakState(uint8_t state);
void BreakOffInstall();  // saves the state, switches checking off until the end
void BreakExitProc();    // puts the saved state back

void HandlesExtend();      // nothing to extend: the host's limit applies
void OverlaysInit();       // nothing to load
// "-R" or "/R" (any case): load the overlays into expanded memory. Accepted
// and ignored.
bool IsOverlayOption(const std::string& param);

}  // namespace fc
