#pragma once
// The .DEF/.CFG file format as data: the one table of record codes (keyword,
// items, when a definition and a user configuration hold it, whether its
// value lines are read untrimmed, which handler reads it), the tables of the
// sub-codes of each record kind, the version test with its three conversion
// switches, and the conversions of older files (printer slots of the layout
// codes, the printers of codes 41 to 45). The reader, the writer and the
// index rebuild program all take the format from here.
#include <cstdint>
#include <span>
#include <string>

namespace fc {

inline constexpr const char* CfgCurrentVersion = "6.10";

// When the writer writes a record: never; always; under the record's own
// condition (a value set, not its default); when it differs from the master
// snapshot (user configurations, and then under its own condition too).
enum class CfgWhen : uint8_t { Never, Always, Condition, Differs };

// The reading of a record.
enum class CfgHandler : uint8_t {
  None,
  Version,         // 1
  DbfName,         // 2
  AppName,         // 3
  DbfField,        // 5
  Index,           // 11, 30
  AltF4,           // 12
  AllowUser,       // 14
  ClipField,       // 21
  PostcodeDir,     // 22
  LinkedFile,      // 25
  Formula,         // 26
  ExitMenu,        // 27
  FileManagement,  // 28
  DefaultDetail,   // 29
  Settings,        // 31
  Modem,           // 32
  DisabledMenus,   // 36
  PrinterSpec,     // 41 to 45
  Multiuser,       // 51
  RightsToChange,  // 52
  RightsFormula,   // 53 to 55
  CardVisible,     // 56
  FullText,        // 57
  CardLayout,      // 59
  CardScreen,      // 60
  CardField,       // 61
  ListLayout,      // 62, 64
  ListField,       // 63, 65
  CardLastLine,    // 67
  PrintLayout,     // 70, 72 and the even printer layout codes
  PrintField,      // 71, 73 and the odd ones
};

struct CfgRecord {
  int code;  // the first code of the record; printer layouts name their range's first
  int last;  // the last code the entry covers
  const char* keyword;  // comment mode; numbered records append their number
  const char* items;    // what the value line holds, for the reader of the table
  CfgWhen def, cfg;
  bool untrimmed;  // value lines taken as they are, empty ones included
  bool defOnly;    // read from definitions only
  CfgHandler handler;
};

// Every record code, ascending; nullptr for a code that has none.
std::span<const CfgRecord> CfgRecords();
const CfgRecord* CfgFindRecord(int code);

// The sub-codes of one record kind.
struct CfgSubRecord {
  int sub;
  const char* keyword;
  bool untrimmed;
};
enum class CfgSubKind : uint8_t { Settings, Modem, FullText, Printer, CardField, ListField, PrintField };
std::span<const CfgSubRecord> CfgSubRecords(CfgSubKind kind);
// The keyword of a sub-code; "" when the kind has no such sub-code.
std::string CfgSubKeyword(CfgSubKind kind, int sub);
// The sub-code kind of the fields of a record code (61, 63, 65, 71, 73, odd
// printer layout codes) and of the settings records (31, 32, 41, 57).
bool CfgSubKindOf(int code, CfgSubKind& kind);
// Value lines are read trimmed except under an untrimmed record or sub-code.
bool CfgLineIsTrimmed(int code, int sub);

// Comment-mode keywords of the numbered records.
std::string CfgKeyword(int code);
std::string CfgNumberedKeyword(int code, int n, const std::string& fieldName);
// "PRINTLAYOUT " + name + the printer in two characters + "; #flds, Printer#".
std::string CfgPrintLayoutKeyword(const std::string& name, int printer);
std::string CfgPrinterKeyword(int printer);

// ---- Versions ----
// The switches that the version of one file sets.
struct CfgVersionSwitches {
  bool oldBefore214 = false;      // link 6 means formulas, "6:" becomes "@:", footer totals
  bool old305 = false;            // printer slots from the codes, 41 to 45 for two printers
  bool oldMajorBelow6 = false;    // link 9 in exit menus, formula indexes + 75
};
// The version value of a code-1 line: accepted when its first four
// characters are not above the current version (as text).
bool CfgCheckVersion(const std::string& value, CfgVersionSwitches& switches);
// The switches of the file being read: the definition's file and a user
// configuration's file each set them for their own lines.
inline bool CfgOldBefore214 = false;
inline bool CfgOld305 = false;
// The version texts (first four characters) last read.
inline std::string CfgDefinitionVersion;
inline std::string CfgUserConfigVersion;

// ---- Printer layout codes ----
// The layout a printer layout code (110 to 207) names and whether the code is
// its header (even) or a field record (odd); false for codes outside them.
bool CfgLayoutOfCode(int code, int& layoutKind, bool& header);
// The slot t of a printer layout code: (code div 10) mod 10, above 5 less 5, 0 as 5.
int CfgLayoutSlot(int code);
// The printer a layout header (or, in files older than 3.05, a field record)
// names: the body codes ending in 0 and 1 the slot + 5, else from version
// 3.05 on the header's item (the slot when 0 or above 16), before it the slot.
int CfgPrinterOfLayout(int code, int printerItem, bool old305);
// The footer class: footers and headers that print totals of a group or page.
bool CfgFooterClass(int layoutKind);
// The layout names in the keywords, by PrinterLayoutKind.
const char* CfgPrintLayoutName(int layoutKind);
// The header code the writer uses for a layout kind (112 ... 166).
int CfgLayoutHeaderCode(int layoutKind);

// Files older than 3.05: code 40 + k holds printers k and k + 5, named with
// these prefixes.
inline constexpr const char* CfgOldListPrefix = "lijst ";
inline constexpr const char* CfgOldCardPrefix = "kaart ";

}  // namespace fc
