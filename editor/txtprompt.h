#pragma once
// The prompt row (screen row 1): the editor's prompt line with its write
// column, and the host's row 1 saved after every key-hook call and shown
// whenever the prompt line is empty.
#include <cstdint>
#include <string>

#include "editor/txtstate.h"

namespace fc {

inline uint8_t TxtPromptLine[TxtScreenColumns] = {};
inline int TxtPromptColumn = 1;  // write column; 1 = empty
inline uint8_t TxtSavedPromptRow[TxtScreenColumns * 2] = {};  // character, attribute

// Prompt line and saved row as after a reset: blank.
void TxtPromptReset();

void TxtPromptClear();
void TxtPromptAppend(const std::string& text);
void TxtPrompt(const std::string& text);
void TxtShowPromptLine();
void TxtSavePromptRow();  // takes the 80 cells of row 1

}  // namespace fc
