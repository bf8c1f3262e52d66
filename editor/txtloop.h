#pragma once
// The edit loop: keys from the queue through the binding table to commands
// (or to the host's key hook), with the background update between keys; the
// main window; the reset of the whole engine and its start.
#include <cstdint>

namespace fc {

// Start of the editor's units, each after the units it uses: the text ids,
// the key table, the video state, the display, then the reset. Programs
// start through EditorStartup (editor/startup.h), which runs it.
void TxtEngineInit();
void TxtResetState();

bool TxtOpenMainWindow();
void TxtEditLoop();
void TxtProcessKey();
void TxtExecuteCommand(uint8_t command);
void TxtCmdLeave();
void TxtLeaveWindow();
void TxtCmdRepeatSearch();

}  // namespace fc
