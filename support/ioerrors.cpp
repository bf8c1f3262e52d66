/*
 * Turns an error number into a Dutch message and decides whether the caller goes on or repeats its
 * operation. CheckIO records the number and puts the context in MessageText; ShowIOError appends
 * the error text and waits for a key or asks the question. RetryPending carries the request into
 * ShowIOError and the answer back, so CheckIO clears it before returning. ReportError and
 * ErrorExitProc share that display.
 */
#include "support/ioerrors.h"

#include "platform/console.h"
#include "platform/process.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

struct ErrorText {
  uint8_t code;
  const char* text;
};

constexpr const char* NoRights = "Geen rechten.";
constexpr const char* Locked = "Bestandsdeel is geblokkeerd.";
constexpr const char* BadSpec = "Bestandsspecificatie ongeldig.";

// IOErrorTexts.
constexpr ErrorText Texts[] = {
    {2, "Bestand niet gevonden."},
    {3, "Bestandenpad niet gevonden."},
    {4, "Te veel bestanden open."},
    {5, "Operatie niet toegestaan."},
    {6, BadSpec},
    {8, "Onvoldoende geheugen."},
    {10, "Omgeving ongeldig."},
    {11, "Formaat ongeldig."},
    {12, "Ongeldige bestands-mode."},
    {15, "Ongeldige schijfeenheid."},
    {16, "Huidige directory niet te verwijderen."},
    {17, "Hernoemen alleen op huidige schijf."},
    {18, "Geen bestand gevonden."},
    {100, "Fout bij lezen van schijf."},
    {101, "Fout bij schrijven naar schijf."},
    {102, "Bestand niet toegewezen."},
    {103, "Bestand niet open."},
    {104, "Bestand niet open voor lezen."},
    {105, "Bestand niet open voor schrijven."},
    {106, "Ongeldig numeriek formaat."},
    {111, "Pad langer dan 80 tekens: geef de map een schijfletter in FC_DRIVES."},
    {123, "Geen geldige DOS-naam (8.3, zonder spaties)."},
    {128, Locked},
    {130, NoRights},
    {132, NoRights},
    {133, NoRights},
    {136, BadSpec},
    {137, NoRights},
    {138, NoRights},
    {139, NoRights},
    {140, NoRights},
    {141, Locked},
    {142, Locked},
    {143, NoRights},
    {144, NoRights},
    {147, NoRights},
    {148, NoRights},
    {149, NoRights},
    {150, "Schijf beveiligd."},
    {151, "Onbekende unit."},
    {152, "Schijf niet gereed."},
    {153, "Onbekend kommando."},
    {154, "CRC fout in data."},
    {155, "[155] Foutieve schijfbenadering."},
    {156, "Fout bij zoeken op schijf."},
    {157, "Onbekend media type."},
    {158, "Sector niet gevonden."},
    {159, "Printerpapier op."},
    {160, "Fout bij schrijven naar device."},
    {161, "Fout bij lezen van device."},
    {162, "Opdracht niet uitgevoerd."},
    {199, "Printer niet gereed."},
    {200, "Deling door nul."},
    {201, "Waarde buiten bereik."},
    {202, "Onvoldoende geheugen op Stack. Vergroot de stacklimiet (ulimit -s)."},
    {203, "Onvoldoende geheugen op Heap. Sluit andere programma's en probeer het opnieuw."},
    {204, "Ongeldige pointer operatie."},
    {205, "Drijvende comma overloop."},
    {206, "Drijvende comma onderloop."},
    {207, "Ongeldige drijvende comma operatie."},
    {208, "Overlay manager niet geinstalleerd."},
    {209, "Leesfout van overlay bestand."},
    {210, "Object niet geinitialiseerd."},
};

// An empty context gets no colon, so the message then starts with the error text. The cut comes
// first, so the result can reach 82 characters.
std::string WithColon(const std::string& context) {
  std::string c = CutTo(context, 80);
  return c.empty() ? c : c + ": ";
}

}  // namespace

std::string IOErrorText(uint8_t code) {
  if (code == 0) return "";
  for (const ErrorText& e : Texts)
    if (e.code == code) return e.text;
  // The number is promoted to int here and prints as digits: 7 has no entry and gives "Ongeldige
  // opdracht (7).".
  return "Ongeldige opdracht (" + std::to_string(code) + ").";
}

bool IsRetryable(uint8_t code) {
  return code == 128 || code == 141 || code == 142 || (code >= 150 && code <= 199);
}

bool CheckIO(int code, const std::string& context) {
  // A plain cast would turn 256 into 0 and report success; here 256 and -1 both become 255.
  IOCode = code >= 0 && code <= 255 ? static_cast<uint8_t>(code) : 255;
  IOFailed = IOCode != 0;
  if (!IOFailed) return true;
  MessageText = WithColon(context);
  if (IsRetryable(IOCode)) RetryPending = true;
  // A retryable error is shown even with ShowErrors off. Another error then stays silent: IOCode
  // keeps its number and the result is true, so the caller must test IOFailed after its loop.
  if (ShowErrors || RetryPending) ShowIOError();
  // RetryPending now holds the answer: still true means Opnieuw, which gives false and repeats the
  // caller's loop.
  bool result = !RetryPending;
  RetryPending = false;
  return result;
}

void ShowIOError() {
  MessageText = CutTo(MessageText + IOErrorText(IOCode), TextMax);
  ConWriteChar(7);
  {
    SavedValue<uint8_t> colour(ColorRoles[RoleMessage], ColorRoles[RoleErrorMessages]);
    if (RetryPending)
      RetryPending = AskRetryAbort();
    else
      WaitMessage();
  }
  IOCode = 0;
}

void ReportError(const std::string& context) {
  // With IOCode 0 no error text follows, so the context stands without a colon.
  MessageText = IOCode > 0 ? WithColon(context) : CutTo(context, 80);
  ShowIOError();
}

void ErrorExitProc() {
  IOCode = static_cast<uint8_t>(ExitCode & 0xFF);
  if (ErrorAddrSet) {
    MessageText = "Programma be\x89indigd. [" + std::to_string(ErrorSeg) + ":" +
                  std::to_string(ErrorOfs) + "] ";
    FatalMessage = MessageText + IOErrorText(IOCode);
    // A fatal error can strike while a retry is pending; with the flag cleared it gets the key
    // prompt, as there is nothing to repeat.
    RetryPending = false;
    ShowIOError();
  }
  ErrorAddrSet = false;  // the message is given: no second report
}

}  // namespace fc
