#pragma once
// The designer's state: the configuration being edited, the working
// directory, the mode and the pending changes that every designer screen
// reads and sets, and the item each menu shows selected when it opens.
#include <string>

namespace fc {

inline std::string EditedConfigName;  // full name of the .DEF or .CFG being edited
inline std::string NewDbfName;        // the table of an application being created
inline std::string WorkDir;           // last directory chosen; start of the pickers
inline bool UserConfigMode = false;   // a user configuration (.CFG) is edited
inline bool NewDatabaseCreated = false;
inline bool StructureChangeAgreed = false;
inline bool DbfRestructured = false;  // the old cards wait in the .BAK file
inline bool ConfigChanged = false;    // a change the layout comparisons do not see
inline bool CompressOnSave = false;
inline bool QuitRequested = false;    // ends every menu loop
// The saved .DEF describes a restructured table whose cards still wait in
// the .BAK; its .DEB holds the definition of that .BAK.
inline bool DefAheadOfTable = false;
// The table was made for a new application whose definition was never saved.
inline bool NewTableUnsaved = false;
// The printer slot being edited, and the print layout editor's last answer
// to whether a new item's field name goes into the text and whether a
// footer-like layout (numbers may print totals) is being edited.
inline int CurrentPrinter = 1;
inline bool EdIncludeFieldName = false;
inline bool EdTotalsAllowed = false;
// "-R" asked for the overlays in expanded memory; there are none to move.
inline bool OverlaysInEms = false;

// The item each menu opens on.
inline int CardMenuChoice = 1;
inline int ListMenuChoice = 1;
inline int FileMenuChoice = 1;
inline int PrintMenuChoice = 1;
inline int ClipboardMenuChoice = 1;
inline int OptionsMenuChoice = 1;
inline int WelcomeMenuChoice = 1;
inline int ChangeMenuChoice = 1;
inline int NewMenuChoice = 1;

// Tests and start-up: every value above as the program starts.
void DesignerStateUnitInit();
// Once, when the designer starts: the sub-screens' choices, no working
// directory, an empty master snapshot taken after every definition read.
void DesignerInit();
// Before every configuration is opened or created: nothing edited, nothing
// pending, the menus on their first item, an empty configuration.
void ResetDesignerState();

}  // namespace fc
