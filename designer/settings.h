#pragma once
// The one-page settings screens of the designer's menus: each explains one
// setting of the application in Dutch and asks for its value. The values are
// the configuration's globals (definition/config.h); every screen but the
// comment switch sets ConfigChanged when it changed one, the modem screen
// whenever it was not aborted. An abort key keeps the value as it was.
#include <string>

namespace fc {

void SetConfigComments();        // "Commentaar configuratie": ConfigCommentMode
void SetMultiuser();             // "Multiuser gebruik (netwerk)": MultiuserMode
void SetRights();                // "Rechten veranderen": RightsToChange
void SetClipboardAutoSave();     // "Automatisch bewaren prikbord"
void SetInvisibleOnClipboard();  // ClipboardHideInvisible, the opposite of the answer
void DisableMenuOptions();       // two bits of DisabledMenus, the others untouched
void SetModemDialling();         // "Bellen via modem": ModemSettings

// The bits of DisabledMenus that DisableMenuOptions switches, as bit numbers
// from 0: "Ga naar DOS" in word 0, "Andere configuratie" in word 11.
constexpr int DosShellWord = 0, DosShellBit = 6;
constexpr int OtherConfigWord = 11, OtherConfigBit = 1;

// "WEL" when the main table lies on a network drive, "NIET" otherwise.
std::string NetworkDriveWord();

}  // namespace fc
