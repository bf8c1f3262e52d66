/*
 * Stores the values of the settings records in the configuration's globals, cutting texts to their
 * fixed lengths. Each handler takes one value line; in records with sub-codes s.sub picks the
 * target, and a sub-code without a case is accepted and ignored. Two things carry over between
 * lines: ExitMenusReplace, which lets a line empty the exit menus before it adds its own, and
 * s.printer, which directs the printer sub-codes. The version switches decide how link and printer
 * numbers of older files are read.
 */
#include "definition/cfgreadsettings.h"

#include "definition/cfgitems.h"
#include "definition/cfgsettings.h"
#include "definition/config.h"
#include "platform/drives.h"
#include "storage/cardfiles.h"
#include "storage/formulanames.h"
#include "support/files.h"

namespace fc {

namespace {

// Removes blanks inside the text too, not only at its ends.
std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

std::string WithoutLeadingBlanks(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? "" : s.substr(i);
}

bool ByteItem(const std::string& line, int n, int def, uint8_t& value) {
  int v = 0;
  if (!CfgNumberItem(line, n, 255, def, v)) return false;
  value = uint8_t(v);
  return true;
}

// One sub-record of a printer's settings; prefix goes before the name.
bool ApplyPrinterSub(PrinterDef& p, int sub, const std::string& line, const std::string& prefix) {
  switch (sub) {
    case 11: p.name = CutTo(prefix + line, 35); return true;
    case 12:
      // Job codes and page length belong to the device, so replacing one resets them, the length
      // to 60. Sub-codes 13 to 16 must therefore follow 12, or their values are lost; a first
      // device leaves them alone.
      if (!p.device.empty()) {
        p.beginJob.clear();
        p.newPage.clear();
        p.endJob.clear();
        p.linesPerPage = 60;
      }
      p.device = CutTo(Trim(line), 47);
      return true;
    // Cut after decoding, so the limit of 30 counts the decoded characters and not the notation in
    // the file.
    case 13: p.beginJob = CutTo(DecodeCodes(line), 30); return true;
    case 14: p.newPage = CutTo(DecodeCodes(line), 30); return true;
    case 15: p.endJob = CutTo(DecodeCodes(line), 30); return true;
    case 16: return ByteItem(line, 1, 60, p.linesPerPage);
    case 17: return ByteItem(line, 1, 0, p.printKind) && ByteItem(line, 2, 0, p.printKindParam);
    case 18: return ByteItem(line, 1, 0, p.flags);
    case 19: return ByteItem(line, 1, 0, p.format);
    case 20: return ByteItem(line, 1, 1, p.labelsAcross);
    case 21: return ByteItem(line, 1, 0, p.labelLeftMargin);
    case 22: return ByteItem(line, 1, 45, p.labelColumns);
    case 23: return ByteItem(line, 1, 0, p.labelsDown);
    case 24: return ByteItem(line, 1, 0, p.labelWidthMm);
    default: return true;
  }
}

// A formula name and its help text after the first comma (none without one).
void TakeRightsFormula(const std::string& lineIn, std::string& formula, PString& help) {
  std::string line = WithoutLeadingBlanks(lineIn);
  formula = CutTo(TrimRightBlanks(CfgItem(line, 1)), 10);
  // Only the first comma separates, so the help text may hold commas itself: CHECK,Ask a, b or c
  // gives the formula CHECK and the help Ask a, b or c.
  size_t comma = line.find(',');
  if (comma == std::string::npos)
    DisposeStr(help);
  else
    NewStr(help, CutTo(line.substr(comma + 1), 80));
}

}  // namespace

void CfgFreeExitMenus() {
  for (ExitMenuEntry& e : ExitMenus) e = ExitMenuEntry{};
  ExitMenuCount = 0;
  // With the flag cleared, only the line that found it set empties the list; the lines after it
  // append.
  ExitMenusReplace = false;
}

bool CfgExitMenuLine(CfgReadState& s, const std::string& line) {
  if (ExitMenusReplace) CfgFreeExitMenus();
  // Entries beyond the maximum are dropped without making the line invalid.
  if (ExitMenuCount >= MaxExitMenus) return true;
  int index = 0;
  if (!CfgNumberItem(line, 3, 255, 0, index)) return false;
  ExitMenuEntry e;
  e.kind = line.empty() ? ' ' : line[0];
  std::string item = CfgItem(line, 2);
  if (UpCase(e.kind) == 'V') {
    // A V entry holds a value and no field reference: the first two characters are skipped, so
    // AB12 gives 12. The size test keeps substr from throwing on a shorter item.
    e.fieldOrValue = TrimRightBlanks(item.size() > 2 ? item.substr(2, 30) : "");
  } else {
    int link = 0;
    std::string name;
    SplitFieldRef(item, link, name);
    // Older files number the formula file differently: 6 before 2.14, 9 before major version 6.
    // This is translated before the range check and the storing of the link.
    if (link == 6 && s.version.oldBefore214) link = FormulaFile;
    if (link == 9 && s.version.oldMajorBelow6) link = FormulaFile;
    if (link < 0 || link > FormulaFile) return false;
    e.link = LinkNumber(link);
    e.fieldOrValue = TrimRightBlanks(name);
  }
  e.index = uint8_t(index);
  NewStr(e.menuText, CfgItem(line, 4).substr(0, 15));
  NewStr(e.target, CfgCompletePath(CfgItem(line, 5)));
  // Entries are numbered from 1, and the count rises only here, so a refused line leaves no
  // half-filled entry.
  ExitMenus[size_t(++ExitMenuCount)] = std::move(e);
  return true;
}

bool CfgFileManagementLine(CfgReadState&, const std::string& line) {
  // Filled aside, so a line with a bad number leaves FileManagement unchanged.
  FileManagementRec r;
  r.name = CutTo(WithoutLeadingBlanks(CfgItem(line, 1)), 15);
  // The name is looked up in the main table, whose fields must be known by now.
  r.field = uint8_t(DbfFieldNo(MainDbf, CfgItem(line, 2)));
  r.formula1 = uint8_t(FormulaNumber(CfgItem(line, 3)));
  r.formula2 = uint8_t(FormulaNumber(CfgItem(line, 4)));
  if (!ByteItem(line, 5, 0, r.number)) return false;
  r.text = CutTo(TrimRightBlanks(CfgItem(line, 6)), 40);
  FileManagement = r;
  return true;
}

bool CfgGeneralSettings(CfgReadState& s, const std::string& line) {
  const CfgSetting* setting = CfgFindSetting(s.sub);
  return !setting || CfgApplySetting(*setting, line);
}

bool CfgModemSettings(CfgReadState& s, const std::string& line) {
  ModemSettingsRec& m = ModemSettings;
  switch (s.sub) {
    case 1: m.dialCode = CutTo(line, 20); return true;
    case 2: return ByteItem(line, 1, 0, m.port);
    case 3: m.areaCode = CutTo(line, 10); return true;
    case 4: m.hangUp = CutTo(line, 20); return true;
    case 5: return ByteItem(line, 1, 0, m.phoneField);
    default: return true;
  }
}

bool CfgDisabledMenusLine(CfgReadState&, const std::string& line) {
  // Collected aside and assigned in one go, so a bad number halfway keeps the old set whole.
  std::array<uint16_t, DisabledMenuWords> words{};
  for (int i = 1; i <= DisabledMenuWords; ++i) {
    int v = 0;
    if (!CfgNumberItem(line, i, 65535, 0, v)) return false;
    words[size_t(i % DisabledMenuWords)] = uint16_t(v);  // words 1 to 11, then 0
  }
  DisabledMenus = words;
  return true;
}

bool CfgPrinterSpec(CfgReadState& s, const std::string& line) {
  if (s.version.old305) {
    // Before 3.05 one record describes two printers, one for lists and one for cards: code 43 sets
    // Printers 3 and 8, and the prefixes tell their names apart.
    int k = s.code - 40;
    return ApplyPrinterSub(Printers[size_t(k)], s.sub, line, CfgOldListPrefix) &&
           ApplyPrinterSub(Printers[size_t(k + 5)], s.sub, line, CfgOldCardPrefix);
  }
  if (s.sub == 10) {
    int p = 0;
    if (!CfgNumberItem(line, 1, 255, 0, p)) return false;
    // A number out of range falls back to printer 1. The choice holds for the sub-codes that
    // follow, so 10 must come first in the record.
    s.printer = p == 0 || p > PrinterCount ? 1 : p;
    return true;
  }
  return ApplyPrinterSub(Printers[size_t(s.printer)], s.sub, line, "");
}

bool CfgMultiuserLine(CfgReadState& s, const std::string& line) {
  if (!s.isDef) {
    // A user configuration's line is not evaluated; whatever it says, the mode becomes 0.
    MultiuserMode = 0;
    return true;
  }
  bool on = CfgYesNo(line);
  // Off is stored as -1, which keeps it distinct from the 0 set for a user configuration.
  MultiuserMode = on ? 1 : -1;
  // Off leaves the protocol of a drive that other programs share: on Linux
  // they open its files at the same time.
  IdxShared = on || DosPathIsShared(FileNameOf(MainDbf.file));
  return true;
}

bool CfgRightsToChangeLine(CfgReadState&, const std::string& line) {
  RightsToChange = CfgYesNo(line);
  return true;
}

bool CfgRightsFormulaLine(CfgReadState& s, const std::string& line) {
  switch (s.code) {
    case 53: TakeRightsFormula(line, ModifyRightsFormula, ModifyRightsHelp); break;
    case 54:
      // The links are fixed in the whole line, before name and help text are separated.
      TakeRightsFormula(CfgFixFormulaLinks(line), SaveConditionFormula, SaveConditionHelp);
      break;
    default: TakeRightsFormula(line, DeleteRightsFormula, DeleteRightsHelp); break;
  }
  return true;
}

bool CfgCardVisibleFormLine(CfgReadState&, const std::string& line) {
  // Blanks go before the cut, so they do not use up the 10 characters.
  CardVisibleFormula = CutTo(WithoutBlanks(CfgItem(line, 1)), 10);
  return true;
}

bool CfgFullTextOptions(CfgReadState& s, const std::string& line) {
  switch (s.sub) {
    case 1: FullTextChars = CutTo(line, 40); return true;
    case 2: return ByteItem(line, 1, 2, FullTextMinLength);
    case 3: {
      std::string words = line;
      LowerStr(words);
      // Puts every word between two commas, the first and last included: de,Het becomes ,de,het,
      // and an empty line becomes a single comma.
      if (words.empty() || words.front() != ',') words = "," + words;
      if (words.back() != ',') words += ',';
      FullTextStopWords = CutTo(words, TextMax);
      return true;
    }
    default: return true;
  }
}

}  // namespace fc
