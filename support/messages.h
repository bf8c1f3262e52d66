#pragma once
// Messages and questions: the one message window, sized to its wrapped text,
// for informative messages, progress texts and the Ja/Nee and Opnieuw/Afbreken
// questions. Every text passes through MessageText. Also the empty procedure
// and the call through hook variables.
//
// Inside message texts NUL is an unbreakable blank (shown as a blank) and
// code 255 reserves room for something written later: only the part before
// the first 255 is written. When the program runs without a terminal, every
// message shown is also written whole (as it was before the window wrapped
// it) as a line to standard error; a question is written before it waits
// for its answer, which then ends the line.
//
// The key state (LastChar, LastScan) lives in support/keys.h.
//
// Its questions report through support/ioerrors, which shows errors here.
#include <cstdint>
#include <string>

#include "support/screen.h"

namespace fc {

// Hook variables are plain procedure pointers with EmptyProc as default.
using Proc = void (*)();
void EmptyProc();
inline Proc EmptyProcPtr = EmptyProc;
void CallProc(Proc p);  // calls p (nothing for a null pointer)

constexpr char NoBreakBlank = '\0';
constexpr char ReserveChar = '\xFF';

// Unit state, reset by InitMessages.
inline std::string MessageText;      // up to 255; also a scratch text
inline uint8_t MessageX = 3;         // column of the next window
inline uint8_t MessageY = 2;         // row; either one 0: at the cursor
inline bool DefaultAnswer = false;   // start and Esc/F1 answer of AskYesNo
inline WindowRec MessageWindow;      // starts as the cell (80, last row)
inline bool MessagesToStderr = true;  // without a terminal each message also a
                                      // line on stderr (tests switch it off)

// Start-up of the message and error units: installs ErrorExitProc in the exit
// chain and resets the globals above and those of support/ioerrors.h.
void InitMessages();

void SetMessagePos(uint8_t x, uint8_t y);
void OpenMessage();   // opens the window for MessageText; writes nothing
void CloseMessage();  // puts back the screen, attribute and cursor
void DropMessage();   // closes but leaves the message visible
void ShowMessage(const std::string& text);             // stays open
void ShowProgress(const std::string& text, uint8_t n);  // room for n after it
void ShowReading(const std::string& name, uint8_t n);  // name + " wordt gelezen..."
void WaitMessage();   // MessageText + "Druk op een toets.", one key, close
void MessageWait(const std::string& text);

bool AskYesNo(const std::string& prompt);            // True = Ja
bool AskYesNoDefaultYes(const std::string& prompt);  // DefaultAnswer False after
bool AskReplace(const std::string& name);            // bell, name + " vervangen"
bool AskRetryAbort();                                // after MessageText; True = Opnieuw

}  // namespace fc
