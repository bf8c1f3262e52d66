#pragma once
// The loaded configuration: one set of globals shared by every program of
// the suite. The main table with its active index, the card, list and
// clipboard layouts, 16 printer definitions with seven print layouts each,
// the index definitions, the exit menus, the card-file table with the linked
// tables, and the application's settings, with the defaults of a new
// configuration (the writer leaves out what equals them, so a default here
// decides file bytes). Settings that other units keep (palettes and tones,
// the memo buffer and editor lines, the lookup-list position) stay theirs.
#include <array>
#include <cstdint>
#include <string>
#include <tuple>

#include "definition/layoutdata.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

constexpr int PrinterCount = 16;
constexpr int MaxIndexDefs = 10;
constexpr int MaxExitMenus = 10;
constexpr int MaxAllowedUserConfigs = 20;
constexpr int DisabledMenuWords = 12;

// The seven layouts of a printer, in the order a PrinterDef keeps them. An
// empty first header stands for the header, an empty final footer for the
// footer (the writer leaves out the copies).
enum PrinterLayoutKind : int {
  PrintBody = 0,
  PrintHeader,
  PrintFooter,
  PrintFirstHeader,
  PrintFinalFooter,
  PrintGroupHeader,
  PrintGroupFooter,
};
constexpr int PrinterLayoutCount = 7;

// One printer: the settings part first, the layouts last.
struct PrinterDef {
  std::string name;  // 35; "-" marks a printer that is not defined
  std::string device;  // 47: port, network printer or file
  std::string beginJob, newPage, endJob;  // escapes, 30 each
  uint8_t linesPerPage = 0;  // or per label
  uint8_t printKind = 0;  // 0 normal, 1 subtotals, 2 daughter cards; not 0 uses the group layouts
  uint8_t printKindParam = 0;  // equal key characters (1) or the linked table (2)
  uint8_t flags = 0;
  uint8_t format = 0;
  uint8_t labelsAcross = 0;  // 1 = no labels
  uint8_t labelLeftMargin = 0;
  uint8_t labelColumns = 0;
  uint8_t labelsDown = 0;
  uint8_t labelWidthMm = 0;  // for proportional fonts
  std::array<PrintLayout, PrinterLayoutCount> layouts;
};

// Every field of the settings part, as references.
template <typename P>
auto PrinterSettings(P& p) {
  return std::tie(p.name, p.device, p.beginJob, p.newPage, p.endJob, p.linesPerPage, p.printKind,
                  p.printKindParam, p.flags, p.format, p.labelsAcross, p.labelLeftMargin,
                  p.labelColumns, p.labelsDown, p.labelWidthMm);
}

struct IndexDef {
  uint8_t fieldNo = 0;  // main-table field, or the formula's number
  bool unique = false;
  bool formula = false;  // the key is the formula's result (card file 17)
  bool reverse = false;
  std::string name;  // 15; "~" marks the hot key in the card program's menus
  bool visible = true;
};

struct ExitMenuEntry {
  // Which card of the target becomes current: " " the first, "L" the last,
  // "D" today's (a date index), "K" the current key, "F" a field's value,
  // "V" a fixed value.
  char kind = 0;
  std::string fieldOrValue;  // 30
  LinkNumber link = 0;
  uint8_t index = 0;  // to make active in the target
  PString menuText;   // up to 15
  PString target;     // full name of the target configuration
};

struct ModemSettingsRec {
  std::string dialCode;  // 20
  std::string areaCode;  // 10, the own area code
  uint8_t port = 0;      // 0 = no modem
  std::string hangUp;    // 20
  uint8_t phoneField = 0;  // card field number
};

struct FileManagementRec {
  std::string name;  // 15
  uint8_t field = 0;  // main-table field
  uint8_t formula1 = 0, formula2 = 0;
  uint8_t number = 0;
  std::string text;  // 40
};

// ---- Tables and layouts (arrays are 1-based; element 0 is not used) ----
inline DbfFile MainDbf;  // entry 0 of CardFiles
inline bool MainDbfWritable = true;
inline CardLayout MainCardLayout;
inline ListLayout MainListLayout;
inline PrintLayout ClipRecordLayout;
inline PrintLayout ClipListLayout;
inline std::array<PrinterDef, PrinterCount + 1> Printers;
inline std::array<IndexDef, MaxIndexDefs + 1> IndexDefs;
inline int IndexCount = 0;
inline int ActiveIndex = 1;  // the index whose file is open
inline IdxFile ActiveIdxFile;
inline int DefaultIndex = 1;  // made active after a definition is read
inline std::array<ExitMenuEntry, MaxExitMenus + 1> ExitMenus;
inline int ExitMenuCount = 0;
inline bool ExitMenusReplace = false;  // the next exit-menu line starts the list anew
// The card-file table the card-file unit works on (CardFileTable). Entries
// 1..LinkCount are the linked tables; their tables, indexes and detail lists
// are kept below and the entries point at them.
inline CardFileArray CardFiles;
inline int LinkCount = 0;
inline int DefaultDetailLink = 0;
inline std::array<DbfFile, LastLinkedFile + 1> LinkedTables;
inline std::array<IdxFile, LastLinkedFile + 1> LinkedIndexes;
inline std::array<ListLayout, LastLinkedFile + 1> DetailLists;
inline std::array<PString, MaxAllowedUserConfigs + 1> AllowedUserConfigs;
inline int AllowedUserConfigCount = 0;

// ---- Settings ----
inline bool UpDownAccept = false;
inline bool ClipboardAutoSave = true;
inline bool ClipboardHideInvisible = false;
inline int& MemoViewLines = MemoEditLines;  // the card-file unit keeps it
inline bool DisplayFileName = true;
inline bool AskForMenu = false;
inline bool SelectionBackwards = false;
inline int8_t MultiuserMode = 0;  // -1 off, 0 automatic, 1 on
inline bool RightsToChange = true;
inline std::string ModifyRightsFormula;  // 10
inline PString ModifyRightsHelp;
inline std::string SaveConditionFormula;
inline PString SaveConditionHelp;
inline std::string DeleteRightsFormula;
inline PString DeleteRightsHelp;
inline std::string CardVisibleFormula;
inline ModemSettingsRec ModemSettings;
inline std::string FullTextChars;  // 40
inline uint8_t FullTextMinLength = 2;
inline std::string FullTextStopWords;  // 255
inline FileManagementRec FileManagement;
inline std::string ApplicationName;  // 40
inline uint8_t AltF4Chars = 30;  // kept for the card program
inline uint8_t ClipFileField = 0;  // main-table field naming a document for the clipboard
inline std::string PostcodeDir;  // 80
inline std::array<uint16_t, DisabledMenuWords> DisabledMenus{};
inline uint8_t CardLastLine = 0;
inline uint8_t CardDetailLastLine = 24;

// ---- Names and modes of the run ----
inline std::string ConfigDir;  // the main table's directory, with "\"
inline std::string ConfigFileName;  // the configuration the tools were started with
inline bool ConfigCommentMode = false;
inline Proc AfterDefReadHook = EmptyProc;
// The definition being read is older than 6: formula index files carry
// the formula number + 75.
inline bool CfgOldMajorBelow6 = false;

// Start-up: an empty configuration with its defaults, the card-file table
// handed to the card-file unit.
void ConfigUnitInit();
// The globals of a new configuration; layouts other than the printers' are
// not freed.
void SetConfigDefaults();
// Frees every layout of the configuration and the allowed user configurations.
void FreeConfigData();

// The file name without directory and extension, first letter upper case
// ("D:\APP\KLANTEN.DBF" gives "Klanten").
std::string CapitalisedBaseName(const std::string& path);
// Closes the linked tables (LinkCount down to 1), with their index files
// when closeIndexes, and clears entries 0..16 of CardFiles.
void CloseLinkedConfigurations(bool closeIndexes);

}  // namespace fc
