/*
 * Describes the numbered lines of a configuration file in fixed tables and answers questions about
 * them: which record a code belongs to, which sub-codes it has, whether its text is trimmed and
 * which keyword goes with it. Most questions start at CfgFindRecord, and the handler of the record
 * found selects the table of sub-codes. Printer layout codes from 110 up are also taken apart by
 * arithmetic into a layout kind, a header or field line, and a printer. The tables are constant;
 * the version check and the lookups with reference parameters write just to what the caller passes
 * in.
 */
#include "definition/cfgformat.h"

#include <algorithm>
#include <array>

#include "definition/config.h"

namespace fc {

namespace {

using W = CfgWhen;
using H = CfgHandler;

// Shared by the field records 61, 63, 65, 71 and 73, whose content stands in sub-code lines.
constexpr const char* FieldHeader = "sub-codes of the fields";

// Ascending by code; CfgFindRecord searches it.
constexpr std::array<CfgRecord, 40> Records{{
    {1, 1, "VERSION NUMBER", "the version", W::Always, W::Always, false, false, H::Version},
    {2, 2, "PATH & NAME DBASE-FILE", "the main table, extension .dbf", W::Never, W::Always, false,
     false, H::DbfName},
    {3, 3, "APPLICATION NAME", "the application's name", W::Condition, W::Never, false, false,
     H::AppName},
    {5, 5, "DBF FIELD ", "name,type,length,decimals", W::Always, W::Never, false, true,
     H::DbfField},
    {11, 11, "", "as code 30", W::Never, W::Never, false, true, H::Index},
    {12, 12, "number ALTF4 chars", "the number", W::Condition, W::Never, false, false, H::AltF4},
    {14, 14, "ALLOW USER CONFIG", "a user configuration's file", W::Always, W::Never, false, false,
     H::AllowUser},
    {21, 21, "NAME FIELD CONTANING WP-FILENAME FOR CLIPBOARD", "a main-table field", W::Condition,
     W::Condition, false, false, H::ClipField},
    {22, 22, "PTTPOST DIRECTORY", "the postcode directory", W::Condition, W::Condition, false,
     false, H::PostcodeDir},
    {25, 25, "ADD LINKED FILE; SRCFLD,DESTFLD,LEN,EXACT,FILE,DETAILLNK",
     "parent:source,destination,length,exact,file,name,detail,sort field", W::Always, W::Never,
     false, true, H::LinkedFile},
    {26, 26, "ADD FORMULA:NAM,TYP,WID,DCW,EXPRESS", "name,type,width,decimals,expression",
     W::Always, W::Never, false, true, H::Formula},
    {27, 27, "CONFIG EXITMENU: CODE,FLDFROM,INDEXTO,MENUTXT FILENAME",
     "kind,link:field or value,index,menu text,file", W::Always, W::Always, false, false,
     H::ExitMenu},
    {28, 28, "FILE MANAGEMENT ", " name,field,formula,formula,number,text", W::Condition,
     W::Never, false, true, H::FileManagement},
    {29, 29, "DEFAULT DETAIL LINK", "the link", W::Condition, W::Never, false, false,
     H::DefaultDetail},
    {30, 30, "NUMBER INDEXFIELD ", "field,unique,formula,reverse, ,name,visible", W::Always,
     W::Never, false, true, H::Index},
    {31, 31, "GENERAL SETTINGS, COLORS & SOUNDS", "sub-codes 50 to 76", W::Always, W::Always, false,
     false, H::Settings},
    {32, 32, "MODEM SETTINGS", "an empty line, sub-codes 1 to 5", W::Condition, W::Condition,
     false, false, H::Modem},
    {36, 36, "DISABLE MENUS", "words 1 to 11, word 0", W::Always, W::Always, false, false,
     H::DisabledMenus},
    {41, 45, "SPECIFICATIONS PRINTER", "sub-codes 10 to 24", W::Always, W::Differs, false, false,
     H::PrinterSpec},
    {51, 51, "MULTIUSER MODE ON", "yes/no", W::Condition, W::Never, false, false, H::Multiuser},
    {52, 52, "RIGHTS TO CHANGE", "yes/no", W::Always, W::Differs, false, false,
     H::RightsToChange},
    {53, 53, "FORMULE RIGHTS MODIFY RECORD", " formula,help text", W::Condition, W::Differs, false,
     false, H::RightsFormula},
    {54, 54, "CONDITION TO SAVE RECORD, HELPTEXT", " formula,help text", W::Condition, W::Differs,
     false, false, H::RightsFormula},
    {55, 55, "FORMULE RIGHTS DELETE RECORD", " formula,help text", W::Condition, W::Differs,
     false, false, H::RightsFormula},
    {56, 56, "CARD VISIBLE FORM", "a formula", W::Always, W::Differs, false, false,
     H::CardVisible},
    {57, 57, "FULL TEXT OPTIONS", "an empty line, sub-codes 1 to 3", W::Always, W::Never, false,
     false, H::FullText},
    {59, 59, "CARDLAYOUT RECORD ON SCREEN: # LINES, # FIELDS, ARROWSW",
     "lines,fields,arrow switch", W::Condition, W::Differs, false, false, H::CardLayout},
    {60, 60, "CARDLAYOUT SCREEN", "one line per image row", W::Condition, W::Differs, true, false,
     H::CardScreen},
    {61, 61, "CARDFIELD ", FieldHeader, W::Always, W::Differs, false, false, H::CardField},
    {62, 62, "LISTLAYOUT ON SCREEN; # FIELDS, MARKON", "fields,selection column", W::Condition,
     W::Differs, false, false, H::ListLayout},
    {63, 63, "LISTFIELD ", FieldHeader, W::Always, W::Differs, false, false, H::ListField},
    {64, 64, "LISTLAYOUT ON SCREEN; # FIELDS, MARKON", "fields,selection column,link",
     W::Condition, W::Condition, false, false, H::ListLayout},
    {65, 65, "LISTFIELD ", FieldHeader, W::Condition, W::Condition, false, false, H::ListField},
    {67, 67, "CARDLAYOUT: # LASTLINE ON SCREEN, DETAIL MODE", "last line,detail last line",
     W::Always, W::Always, false, false, H::CardLastLine},
    {70, 70, "PRINTLAYOUT RECORD IN CLIPBOARD; #flds, Printer#", "fields,0", W::Condition,
     W::Differs, false, false, H::PrintLayout},
    {71, 71, "PRINTFIELD ", FieldHeader, W::Condition, W::Differs, false, false, H::PrintField},
    {72, 72, "PRINTLAYOUT LIST IN CLIPBOARD; #flds, Printer#", "fields,0", W::Condition,
     W::Differs, false, false, H::PrintLayout},
    {73, 73, "PRINTFIELD ", FieldHeader, W::Condition, W::Differs, false, false, H::PrintField},
    {110, 157, "PRINTLAYOUT ", "fields,printer", W::Condition, W::Differs, false, false,
     H::PrintLayout},
    {160, 207, "PRINTLAYOUT ", "fields,printer", W::Condition, W::Differs, false, false,
     H::PrintLayout},
}};

// The size in the type has to match the entries: too many do not compile, and too few leave zeroed
// entries at the end that a search for sub-code 0 would hit. The same goes for the tables below.
// Sub-codes 57, 58, 70 and 73 are absent and get an empty keyword.
constexpr std::array<CfgSubRecord, 23> SettingsSubs{{
    {50, "UPDOWNACCEPT", false},
    {51, "AUTOMATIC CLIPBOARD", false},
    {52, "INVISIBLE CLIPBOARD FIELDS", false},
    {53, "MAX SIZE MEMOBUFFER", false},
    {54, "NUMBER OF LINES MEMOEDIT", false},
    {55, "DISPLAY FILENAME", false},
    {56, "ASK FOR MENU", false},
    {59, "COLOR DISABLED OPTION", false},
    {60, "COLOR OPTION HOTKEY", false},
    {61, "DEFAULT COLOR", false},
    {62, "COLOR FRAMES", false},
    {63, "COLOR OPTIONS", false},
    {64, "COLOR CHOSEN OPTION", false},
    {65, "COLOR HIGHLIGHT", false},
    {66, "COLOR INVERSE", false},
    {67, "COLOR EDITING", false},
    {68, "COLOR MESSAGE", false},
    {69, "COLOR ERROR MESSAGES", false},
    {71, "% LENGTH SOUND SIGNALS", false},
    {72, "% FREQUENCY SOUND SIGNALS", false},
    {74, "FORCE SHELL COLORS", false},
    {75, "% X/Y pos/size search window edit", false},
    {76, "SELECTION BACKWARDS", false},
}};

// Sub-codes are unique within one table only: 1 is INIT here but a field name in the field tables.
// A lookup therefore needs the kind as well as the number.
constexpr std::array<CfgSubRecord, 5> ModemSubs{{
    {1, "INIT", false},
    {2, "PORT", false},
    {3, "EXCLUDE AREA", false},
    {4, "RESET", false},
    {5, "PHONE FIELD", false},
}};

constexpr std::array<CfgSubRecord, 3> FullTextSubs{{
    {1, "INCLUDE CHARS", false},
    {2, "MINIMAL LENGTH", false},
    {3, "STOP WORDS", false},
}};

// One table serves the records 41 to 45; the printer is told apart by the record code, not by the
// sub-code.
constexpr std::array<CfgSubRecord, 15> PrinterSubs{{
    {10, "NUMBER", false},
    {11, "NAME PRINTER", false},
    {12, "DEVICE PRINTER LPT#, NET# OR FILE NAME", false},
    {13, "ESCAPE CODE FOR BEGIN JOB", false},
    {14, "ESCAPE CODE FOR NEW PAGE", false},
    {15, "ESCAPE CODE FOR END JOB", false},
    {16, "NUMBER OF LINES PER PAGE", false},
    {17, "LAYOUT TYPE LIST", false},
    {18, "PRINTER FLAGS", false},
    {19, "FORMAT", false},
    {20, "NUMBER OF LABELS", false},
    {21, "LEFT MARGIN LABELS", false},
    {22, "COLUMNS PER LABEL", false},
    {23, "VERT LABELS ON PAGE", false},
    {24, "HOR SIZE OF LABELS IN MM", false},
}};

// Entries 44 and 45 are marked untrimmed, so blanks at the ends of a default value or help text
// survive. Sub-code 21 has an empty keyword, which CfgSubKeyword returns just as it does for an
// unknown sub-code.
constexpr std::array<CfgSubRecord, 20> CardFieldSubs{{
    {1, "FIELDNAME[10],X,Y-POS,LINKNR", false},
    {13, "LENGTH ON SCREEN", false},
    {14, "DECIMAL LENGTH / LENGTH DAY OF WEEK", false},
    {21, "", false},
    {24, "HOTKEY TO SELECT FIELD", false},
    {31, "CODE INPUTFUNCTION", false},
    {41, "CODE MOMENT TO SET DEFAULT VALUE", false},
    {42, "CODE KIND OF DEFAULT VALUE", false},
    {44, "DEFAULT VALUE/FIELDNAME", true},
    {45, "HELPTEXT FOR EDITING FIELD", true},
    {51, "MINIMUM, IXFILENAME, OPTIONSTRING OR DIR MASK", false},
    {52, "MAXIMUM VALUE", false},
    {61, "READONLY", false},
    {62, "READONLY form", false},
    {63, "INVISIBLE", false},  // "VISIBLE form" when it names a formula
    {71, "MANDATORY", false},
    {72, "MANDATORY form", false},
    {81, "EDIT NUMBER", false},
    {91, "FLAGS", false},
    {255, "EXTRA CHECK: CALL LEGALCARDFIELD", false},
}};

// No entry here is untrimmed, which is why CfgLineIsTrimmed can pass over this table. Marking one
// would also mean adding this kind to the loop there.
constexpr std::array<CfgSubRecord, 6> ListFieldSubs{{
    {1, "DBF-FIELDNAME,LINKNR", false},
    {2, "SPACES BETWEEN FIELD AND PREVIOUS", false},
    {3, "(MAXIMUM) LENGTH IN LIST", false},
    {4, "DECIMAL LENGTH / LENGTH DAY OF WEEK", false},
    {5, "FILL OUT PREVIOUS FIELDS", false},
    {255, "EXTRA CHECK: CALL LEGALLISTFIELD", false},
}};

// The texts before and after a field, 99 and 199, are untrimmed because their outer blanks are
// part of what is printed.
constexpr std::array<CfgSubRecord, 13> PrintFieldSubs{{
    {1, "DBF-FIELDNAME,LINK", false},
    {3, "(MAXIMUM) LENGTH IN PRINT", false},
    {4, "DECIMAL LENGTH / LENGTH DAY OF WEEK", false},
    {5, "FILL OUT PREVIOUS FIELDS", false},
    {6, "SKIP FIELD WHEN EMPTY", false},
    {7, "PRINT TOTALFIELD", false},
    {8, "1000 SEPERATOR", false},
    {9, "DECIMAL SEPERATOR", false},
    {10, "SHOULD PRINT FORMULA", false},
    {11, "OPTIONAL FLAGS", false},
    {99, "TEXT BEFORE", true},
    {199, "TEXT AFTER", true},
    {255, "EXTRA CHECK: CALL LEGALPRINTFIELD", false},
}};

// Indexed by layout kind, in the same order as LayoutHeaderCodes; a new kind needs an entry at the
// same place in both.
constexpr std::array<const char*, PrinterLayoutCount> LayoutNames{
    "ON PRINTER",          "HEADER ON PRINTER",       "FOOTER ON PRINTER",
    "FIRST HEADER ON PRINTER", "FINAL FOOTER ON PRINTER", "GROUP HEADER ON PRINTER",
    "GROUP FOOTER ON PRINTER"};
// Header codes for slot 1; the other slots lie tens apart. CfgLayoutOfCode leads back from them:
// 114 gives PrintHeader and 164 gives PrintGroupHeader, both as header lines. The body stands here
// as 112, although 110 is a body code too.
constexpr std::array<int, PrinterLayoutCount> LayoutHeaderCodes{112, 114, 116, 160,
                                                                162, 164, 166};

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  // Pads with a blank, not a zero: 3 becomes " 3" and 12 stays "12".
  return s.size() < 2 ? " " + s : s;
}

}  // namespace

std::span<const CfgRecord> CfgRecords() { return Records; }

// Compares with the range code to last, so 43 finds the printer record 41 to 45. Codes in a gap,
// such as 4 or 158, give null, which callers have to test. The result points into the constant
// table and is not to be freed.
const CfgRecord* CfgFindRecord(int code) {
  for (const CfgRecord& r : Records)
    if (code >= r.code && code <= r.last) return &r;
  return nullptr;
}

std::span<const CfgSubRecord> CfgSubRecords(CfgSubKind kind) {
  switch (kind) {
    case CfgSubKind::Settings: return SettingsSubs;
    case CfgSubKind::Modem: return ModemSubs;
    case CfgSubKind::FullText: return FullTextSubs;
    case CfgSubKind::Printer: return PrinterSubs;
    case CfgSubKind::CardField: return CardFieldSubs;
    case CfgSubKind::ListField: return ListFieldSubs;
    case CfgSubKind::PrintField: return PrintFieldSubs;
  }
  // Reached for a value that has no case; the empty span makes the loops of the callers find
  // nothing.
  return {};
}

std::string CfgSubKeyword(CfgSubKind kind, int sub) {
  for (const CfgSubRecord& s : CfgSubRecords(kind))
    if (s.sub == sub) return s.keyword;
  return "";
}

// Goes from the code to its record and from the handler to the kind, so codes that share a handler
// share a sub-table: 63 and 65 both give ListField. kind is written only when the answer is true.
bool CfgSubKindOf(int code, CfgSubKind& kind) {
  const CfgRecord* r = CfgFindRecord(code);
  if (!r) return false;
  switch (r->handler) {
    case H::Settings: kind = CfgSubKind::Settings; return true;
    case H::Modem: kind = CfgSubKind::Modem; return true;
    case H::FullText: kind = CfgSubKind::FullText; return true;
    case H::PrinterSpec: kind = CfgSubKind::Printer; return true;
    case H::CardField: kind = CfgSubKind::CardField; return true;
    case H::ListField: kind = CfgSubKind::ListField; return true;
    case H::PrintField: kind = CfgSubKind::PrintField; return true;
    case H::PrintLayout:
      // From 110 up one record covers both lines of a layout: the even code is the layout line,
      // which has no sub-codes, and the odd code after it holds the fields. So 112 gives false and
      // 113 gives PrintField. The clipboard fields 71 and 73 have a record of their own.
      if (code >= 110 && code % 2 == 1) {
        kind = CfgSubKind::PrintField;
        return true;
      }
      return false;
    default: return false;
  }
}

bool CfgLineIsTrimmed(int code, int sub) {
  const CfgRecord* r = CfgFindRecord(code);
  // A record marked untrimmed decides at once, whatever the sub-code. An unknown code goes on to
  // the sub-code test, where 44, 45, 99 and 199 give false.
  if (r && r->untrimmed) return false;
  // The untrimmed texts of the field records, whatever the code: a sub-code
  // line of a text may follow any header.
  for (CfgSubKind kind : {CfgSubKind::CardField, CfgSubKind::PrintField})
    for (const CfgSubRecord& s : CfgSubRecords(kind))
      if (s.sub == sub && s.untrimmed) return false;
  return true;
}

std::string CfgKeyword(int code) {
  const CfgRecord* r = CfgFindRecord(code);
  // An unknown code and a record without a keyword, such as 11, both give an empty text.
  return r ? r->keyword : "";
}

std::string CfgNumberedKeyword(int code, int n, const std::string& fieldName) {
  std::string number = std::to_string(n);
  switch (code) {
    // The index line lists the items that follow the number; fieldName is not used here, nor for
    // code 5.
    case 30: return CfgKeyword(code) + number + ", UNIQUE, FORMULA, REVERSE, BOOLF, NAM, VISIBLE";
    case 61:
    case 63:
    case 65: return CfgKeyword(code) + number + " ON SCREEN = " + fieldName;
    case 5: return CfgKeyword(code) + number;
    // Spelled out because the record that covers a code such as 111 has the keyword of the layout,
    // not of the field. Field 3 named NAAM gives "PRINTFIELD 3 = NAAM".
    default: return "PRINTFIELD " + number + " = " + fieldName;
  }
}

std::string CfgPrintLayoutKeyword(const std::string& name, int printer) {
  // Limits the name to 40 characters. The name "ON PRINTER" with printer 3 gives "PRINTLAYOUT ON
  // PRINTER 3; #flds, Printer#"; printer 0 adds no number.
  std::string text = "PRINTLAYOUT " + name.substr(0, 40);
  if (printer != 0) text += TwoDigits(printer);
  return text + "; #flds, Printer#";
}

// Any code from 41 to 45 would find the same keyword. Printer 2 gives "SPECIFICATIONS PRINTER 2".
std::string CfgPrinterKeyword(int printer) { return CfgKeyword(41) + TwoDigits(printer); }

// ---- Versions ----

bool CfgCheckVersion(const std::string& value, CfgVersionSwitches& switches) {
  // Versions are compared as text, which gives the right order as long as they have the form
  // digit, point, two digits. Anything after the fourth character is ignored.
  std::string v = value.substr(0, 4);
  // A newer version is refused before any switch is touched.
  if (v > CfgCurrentVersion) return false;
  // Version 2.13 sets all three switches, while 3.05 sets just oldMajorBelow6. An empty version
  // sorts before the others, so it is accepted and sets all three as well.
  switches.oldBefore214 = v < "2.14";
  switches.old305 = v < "3.05";
  switches.oldMajorBelow6 = v.empty() || v[0] < '6';
  return true;
}

// ---- Printer layout codes ----

int CfgLayoutSlot(int code) {
  // The tens digit numbers the slot, and both code blocks fold onto 1 to 5: 112 and 162 give 1,
  // 152 gives 5. For 200 the digit is 0, which stands for the tenth and so for slot 5.
  int t = (code / 10) % 10;
  if (t > 5) t -= 5;
  return t == 0 ? 5 : t;
}

bool CfgLayoutOfCode(int code, int& layoutKind, bool& header) {
  if (code < 110 || code > 207) return false;
  // The last digit holds pairs: halved it selects the kind, and even or odd tells the header line
  // from the field line. 134 is the header line of a PrintHeader, 165 a field line of a
  // PrintGroupHeader. Digits 8 and 9 are refused, and the outputs then stay as they were.
  int k = code % 10;
  if (k > 7) return false;
  // Two pairs of the low block are bodies; CfgPrinterOfLayout tells them apart by the last digit.
  static constexpr int Low[4] = {PrintBody, PrintBody, PrintHeader, PrintFooter};
  static constexpr int High[4] = {PrintFirstHeader, PrintFinalFooter, PrintGroupHeader,
                                  PrintGroupFooter};
  layoutKind = code < 160 ? Low[k / 2] : High[k / 2];
  header = k % 2 == 0;
  return true;
}

int CfgPrinterOfLayout(int code, int printerItem, bool old305) {
  int t = CfgLayoutSlot(code);
  // The first body pair belongs to the printers 6 to 10: 110 gives 6 and 131 gives 8. It is tested
  // first, so printerItem has no say for these codes.
  if (code < 160 && code % 10 <= 1) return t + 5;
  if (old305) return t;
  // Otherwise the number given with the layout wins when it lies in 1 to PrinterCount, and the
  // slot is the fallback. With old305 set the number is not looked at: 122 gives printer 2.
  return printerItem < 1 || printerItem > PrinterCount ? t : printerItem;
}

// Covers more than footers: the first header and the group header count as well.
bool CfgFooterClass(int layoutKind) { return layoutKind != PrintBody && layoutKind != PrintHeader; }

const char* CfgPrintLayoutName(int layoutKind) {
  return layoutKind >= 0 && layoutKind < PrinterLayoutCount ? LayoutNames[size_t(layoutKind)] : "";
}

int CfgLayoutHeaderCode(int layoutKind) {
  // Kinds outside the table give 0, a code that no record has.
  return layoutKind >= 0 && layoutKind < PrinterLayoutCount ? LayoutHeaderCodes[size_t(layoutKind)]
                                                             : 0;
}

}  // namespace fc
