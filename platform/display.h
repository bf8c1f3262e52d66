#pragma once
// Where the screen is shown, chosen once at the start:
//  - on the terminal, when standard input and output are both terminals
//    (platform/terminal.h draws the cell buffer there);
//  - without one, only in memory, while what the program writes through the
//    console goes to standard output as lines;
//  - for tests, only in memory (UseTestScreen).
// It also sets the adapter the programs see: 25 rows, or 27 to 50 from the
// terminal's height as an EGA/VGA would offer them, colour or monochrome from
// the terminal's colours, and the settings FC_SCREEN_ROWS=25 (always 25 rows)
// and FC_MONO=1 or 0; a value of them it does not know is said on standard
// error.
namespace fc {

// The real start; once chosen, later calls change nothing.
void DisplayInit();
// The real start without the terminal, even on one: for texts that belong on
// standard output (a program's usage on "-h").
void UseLineScreen();
// Test back-end: an in-memory screen of the given rows, no terminal and no
// standard output. Clears the cells, homes the cursor, resets the console
// window; a terminal in use is put back first.
void UseTestScreen(int rows, bool mono);

}  // namespace fc
