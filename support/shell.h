#pragma once
// The office shell unit: finds the shell, registers the program with it,
// switches to it, asks whether the program may end, exchanges text with its
// clipboard, reads its colours and variables and passes a user break on.
// Every call is skipped without a shell, with a neutral result.
#include <cstdint>
#include <string>

#include "support/screen.h"

namespace fc {

// Unit state, reset by ShellUnitInit.
inline uint8_t ShellProgramId = 0;
inline bool ShellPresent = false;     // the start-up calls succeeded
inline uint8_t ShellClipNumber = 3;   // the designer's defaults set 4
inline uint8_t ShellVersionMajor = 4;
inline uint8_t ShellVersionMinor = 0;
inline bool ShellBreakRoutine = false;  // the shell gave a break routine

void ShellUnitInit();  // also picks the shell: the stand-in when FC_OFFICE_SHELL is set
bool ShellDetect();  // the signature; takes the version when it follows
void ShellInit();    // designer start-up
bool ShellVersionAbove200();
uint8_t ShellSwitch();  // status after the user returns; 1 without a shell
bool ShellExitQuery();  // True: the program may end (also without a shell)
// Ends the program with exit code 0 under the shell, after the exit chain
// ran (so that the terminal is restored). Nothing without a shell.
void ShellTerminate();

// Clipboard ShellClipNumber. A failing call sounds the bell.
void ShellClipSave(const std::string& text);
void ShellClipAppendText(const std::string& text);
void ShellClipAppend(const uint8_t* buffer, uint16_t length);
// Reads from pos on, at most max bytes; pos advances by what was copied.
void ShellClipRead(uint8_t max, uint32_t& pos, std::string& text);  // a text
uint16_t ShellClipRead(uint16_t max, uint32_t& pos, uint8_t* buffer);  // a block; the count

// The five shell colours spread over the 14 colour roles; unchanged when
// the shell is not there.
void ShellGetColours(ColorSet& colourSet);
void ShellKeysEnable(bool on);                       // the shell's hot keys
std::string ShellGetVariable(const std::string& name);  // up to 80; "" when none
void ShellBreakNotify();

}  // namespace fc
