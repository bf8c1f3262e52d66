#pragma once
// The special field editors beside the line editor: a number field edited
// calculator-style in its displayed form, a time field over the mask
// "hh:mm:ss", and a colour chooser that shows the attribute as a live sample
// described in Dutch words. They share the line editor's state (EditLine,
// EditLinePos, EditChanged, the two hooks) and its conventions: the editing
// colour while active, the key sets to end input, the start value given back
// after an abort key.
#include <cstdint>
#include <string>

namespace fc {

inline double EditValue = 0;  // the number being edited; hooks may read it

// The number field at column, row: width 1..30 (negative: the first key does
// not replace the value), decimals 0..9 and at most width - 2. A minimum
// above the maximum leaves the range -1E11..1E11; a minimum equal to the
// maximum is a lower bound only. The result has no more decimals than shown.
double EditReal(double value, double minimum, double maximum, int column, int row, int width,
                int decimals);
// EditReal without decimals, read back as an integer and written again
// right-aligned in the width. Where no upper bound is given the range stops
// at the 32-bit integers.
int32_t EditNumber(int32_t value, int32_t minimum, int32_t maximum, int column, int row, int width);
// The time field: width 2 ("hh"), 5 ("hh:mm") or 8; a negative width starts
// on the second position. Times outside minimum..maximum are refused; a blank
// field is accepted.
void EditTime(std::string& result, const std::string& start, const std::string& minimum,
              const std::string& maximum, int column, int row, int width);
// Lets the user step an attribute through the colours (or, on a monochrome
// screen, the kinds of text) with a sample at column, row.
uint8_t ChooseColour(uint8_t start, int column, int row, bool colourScreen);
// "geel op donkerblauw", "fel onderstreept", ...
std::string ColourAttrText(uint8_t attr, bool colourScreen);

// The number's text with its decimals, rounded half away from zero; a
// negative value that rounds to zero keeps its sign ("-0.00").
std::string RealText(double value, int decimals);

}  // namespace fc
