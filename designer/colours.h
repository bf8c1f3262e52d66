#pragma once
// "Instellen van kleuren en geluiden": one of the application's two colour
// sets (colour or monochrome screens), the switch that forces the office
// shell's colours, and the length and pitch of the tones in percent.
#include <cstdint>
#include <string>

#include "support/screen.h"

namespace fc {

// The screen on a set; colourMode picks colour names or monochrome words
// for the samples. An abort key gives the 14 colours back as they were at
// entry; the switch and the percentages keep what was entered.
void EditColorsAndSounds(ColorSet& set, bool colourMode);
// Row 1 and the work area cleared, a line on row 2, the title on row 1,
// the cursor at column 1, row 3.
void ColoursTitle(const std::string& title);
// The attribute's description written in that attribute at the cursor.
void ShowColourValue(uint8_t attr, bool colourMode);
// Two attributes that a monochrome screen shows alike: the same kind
// (inverse, underlined, other) and the same intensity.
bool MonoSameLook(uint8_t a, uint8_t b);

// The "Opties" items: the screen on the colour (monochrome) set, which then
// becomes the screen's palette.
void EditColourScreenSet();
void EditMonoScreenSet();

}  // namespace fc
