#pragma once
// The small routines every designer screen uses, and the import program
// too: the error message with its tone, the F7 test after a menu or
// field, and the title on the top row with the line under it.
#include <cstdint>
#include <string>

#include "platform/keydecode.h"

namespace fc {

// Extended codes of the keys the designer gives a meaning of its own.
constexpr uint8_t KeyScanF7 = ScanF1 + 6;
constexpr uint8_t KeyScanF10 = ScanF1 + 9;
constexpr uint8_t KeyScanCtrlF1 = 0x5E;

// A tone of 1000 Hz for 80 ms, then the message in the error colours,
// waiting for a key.
void ShowError(const std::string& text);
// The normal cursor back; whether the last key was F7 (the menu's "Einde").
bool EndKeyPressed();
// Row 1 cleared, the text at column 1 in the highlight colour, the cursor
// to column 1 of row 3.
void WriteTitleText(const std::string& text);
// Rows 1 and 3 to the last cleared, a line along row 2, then the title.
void ShowTitleLine(const std::string& text);
// Row 1 cleared and the text (up to 80) written there in the highlight colour.
void ShowTopLine(const std::string& text);

}  // namespace fc
