#pragma once
// The layout designers' line-drawing mode: arrow keys draw single or double
// box lines, stars or ASCII lines, erase or just move, joining the lines
// they meet on the screen; lines never enter a field.
namespace fc {

void TxtLineDrawMode();

}  // namespace fc
