#pragma once
// Code page 437 glyphs as Unicode, for all 256 codes: the control range shows
// its PC glyphs (16h is the bar the card designer draws fields with) and 0
// shows as a blank, so no control byte from data ever reaches the terminal.
#include <cstdint>
#include <string>

namespace fc {

extern const char32_t Cp437Unicode[256];

// The glyph of a code as UTF-8 bytes.
std::string Cp437Utf8(uint8_t code);
// A whole code page 437 text as UTF-8.
std::string Cp437ToUtf8(const std::string& text);
// The printable code (20h..FFh) of a Unicode character; -1 when it has none.
int Cp437FromUnicode(char32_t ch);
// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace fc
