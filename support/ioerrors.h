#pragma once
// I/O error reporting. Failures are reported, never thrown: every DOS or file
// operation is followed by one CheckIO with its error number and a Dutch
// context text. The calling convention:
//
//   do { code = operation(); } while (!CheckIO(code, "Lezen " + name));
//   if (IOFailed) return false;
//
// CheckIO shows the error (when ShowErrors is on) and, for errors that may go
// away by themselves (128, 141, 142, 150..199), always asks Opnieuw/Afbreken;
// it returns False only when the user chose Opnieuw.
//
// Shows its errors through support/messages, whose questions call CheckIO.
#include <cstdint>
#include <string>

namespace fc {

// Unit state, kept together; InitMessages (support/messages.h) resets it.
inline uint8_t IOCode = 0;        // last error seen; 0 again once it was shown
inline bool IOFailed = false;     // the last CheckIO saw a non-zero number
inline bool ShowErrors = true;    // show errors that are not retryable
inline bool RetryPending = false; // internal: retryable error / its answer

// The Dutch text of an error number ("" for 0; "Ongeldige opdracht (n)." for
// numbers without an entry).
std::string IOErrorText(uint8_t code);
bool IsRetryable(uint8_t code);

// Records and reports the number. Numbers outside 0..255 are failures too and
// never wrap to 0: they are recorded as 255. The context is cut to 80.
// True = go on (success, reported, or Afbreken); False = repeat (Opnieuw).
bool CheckIO(int code, const std::string& context);

// Appends the text of IOCode to MessageText and shows it in the error colours
// with a bell: the Opnieuw/Afbreken question when RetryPending is set (its
// answer goes back into RetryPending), else the key prompt. IOCode := 0.
void ShowIOError();

// Shows the current IOCode with the context (cut to 80), whatever ShowErrors
// says; for numbers a unit put into IOCode itself (203 "Editor", ...).
void ReportError(const std::string& context);

// The exit procedure for fatal run-time errors: shows "Programma beëindigd.
// [seg:ofs] " and the Dutch text of the error. InitMessages installs it.
void ErrorExitProc();

}  // namespace fc
