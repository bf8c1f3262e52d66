#include "definition/cfgwritesettings.h"

#include <algorithm>
#include <vector>

#include "definition/cfgformat.h"
#include "definition/cfgitems.h"
#include "definition/cfglines.h"
#include "definition/cfgsettings.h"
#include "definition/config.h"
#include "definition/snapshot.h"

namespace fc {

namespace {

using Kind = CfgSubKind;

std::string Num(int v) { return std::to_string(v); }

const MasterSettings& Master() { return MasterSnapshot.settings; }

// A byte setting of a printer: off its default, or in a user configuration
// off the definition's.
void PrinterByte(TextFile& f, int sub, uint8_t value, int def, int master, bool isDef) {
  if (value != def || (!isDef && value != master)) CfgWriteSub(f, Kind::Printer, sub, Num(value));
}

void RightsFormula(TextFile& f, bool isDef, int code, const std::string& formula,
                   const PString& help, const std::string& master) {
  if (formula.empty() || (!isDef && formula == master)) return;
  std::string value = " " + formula;
  if (help) value += "," + *help;
  CfgWriteItem(f, code, CfgKeyword(code), value);
}

// A blank separator: the reader trims it away, so it comes back as none.
void NameBlankSeparators(PrintLayout& L, std::vector<std::string>& names, const std::string& what) {
  for (int n = 1; n <= L.count; ++n) {
    PrintField& p = L.fields[size_t(n - 1)];
    if (p.thousandsSeparator == ' ' || p.decimalSeparator == ' ') {
      if (p.thousandsSeparator == ' ') p.thousandsSeparator = 0;
      if (p.decimalSeparator == ' ') p.decimalSeparator = 0;
      std::string name = "scheidingsteken " + what;
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
}

void KeepText(std::string& value, const std::string& master, const std::string& name,
              std::vector<std::string>& names) {
  if (value.empty() && !master.empty()) {
    value = master;
    names.push_back(name);
  }
}

}  // namespace

void CfgWriteGeneralSettings(TextFile& f, int code, bool forceAll) {
  CfgWriteItem(f, code, CfgKeyword(code), CfgNoValue);
  for (const CfgSetting& s : CfgSettings()) {
    bool write = s.kind == CfgSettingKind::ForceShell ? ForceShellColors
                                                       : forceAll || !CfgSettingIsDefault(s);
    if (write) CfgWriteSub(f, Kind::Settings, s.sub, CfgSettingText(s));
  }
  CfgWriteCommentGap(f);
}

void CfgWriteModemSettings(TextFile& f, bool) {
  const ModemSettingsRec& m = ModemSettings;
  if (m.port == 0) return;
  CfgWriteItem(f, 32, CfgKeyword(32), "");
  CfgWriteSub(f, Kind::Modem, 1, m.dialCode);
  CfgWriteSub(f, Kind::Modem, 2, Num(m.port));
  CfgWriteSub(f, Kind::Modem, 3, m.areaCode);
  CfgWriteSub(f, Kind::Modem, 4, m.hangUp);
  CfgWriteSub(f, Kind::Modem, 5, Num(m.phoneField));
}

void CfgWriteDisabledMenus(TextFile& f, bool) {
  std::string value;
  for (int i = 1; i <= DisabledMenuWords; ++i) {
    if (i > 1) value += ",";
    value += Num(DisabledMenus[size_t(i % DisabledMenuWords)]);  // words 1 to 11, then 0
  }
  CfgWriteItem(f, 36, CfgKeyword(36), value);
}

void CfgWritePrinterSpec(int printer, TextFile& f, int code, bool isDef) {
  const PrinterDef& p = Printers[size_t(printer)];
  const PrinterDef& m = MasterSnapshot.printers[size_t(printer)];
  CfgWriteItem(f, code, CfgPrinterKeyword(printer), CfgNoValue);
  CfgWriteSub(f, Kind::Printer, 10, Num(printer));
  if (p.name != "-" || (!isDef && p.name != m.name)) CfgWriteSub(f, Kind::Printer, 11, p.name);
  if (!p.device.empty()) CfgWriteSub(f, Kind::Printer, 12, " " + p.device);
  if (!p.beginJob.empty()) CfgWriteSub(f, Kind::Printer, 13, EncodeCodes(p.beginJob));
  if (!p.newPage.empty()) CfgWriteSub(f, Kind::Printer, 14, EncodeCodes(p.newPage));
  if (!p.endJob.empty()) CfgWriteSub(f, Kind::Printer, 15, EncodeCodes(p.endJob));
  CfgWriteSub(f, Kind::Printer, 16, Num(p.linesPerPage));
  CfgWriteSub(f, Kind::Printer, 17, Num(p.printKind) + "," + Num(p.printKindParam));
  CfgWriteSub(f, Kind::Printer, 18, Num(p.flags));
  CfgWriteSub(f, Kind::Printer, 19, Num(p.format));
  PrinterByte(f, 20, p.labelsAcross, 1, m.labelsAcross, isDef);
  PrinterByte(f, 21, p.labelLeftMargin, 0, m.labelLeftMargin, isDef);
  PrinterByte(f, 22, p.labelColumns, 45, m.labelColumns, isDef);
  PrinterByte(f, 23, p.labelsDown, 0, m.labelsDown, isDef);
  PrinterByte(f, 24, p.labelWidthMm, 0, m.labelWidthMm, isDef);
  CfgWriteCommentGap(f);
}

void CfgWritePrinterSpecs(TextFile& f, bool isDef) {
  for (int p = 1; p <= PrinterCount; ++p)
    if (isDef || !PrinterDefsEqual(Printers[size_t(p)], MasterSnapshot.printers[size_t(p)]))
      CfgWritePrinterSpec(p, f, 41, isDef);
}

void CfgWriteMultiuser(TextFile& f, bool isDef) {
  if (isDef && MultiuserMode != 0) CfgWriteItem(f, 51, CfgKeyword(51), CfgYesNoText(MultiuserMode == 1));
}

void CfgWriteRightsToChange(TextFile& f, bool isDef) {
  if (isDef || RightsToChange != Master().rightsToChange)
    CfgWriteItem(f, 52, CfgKeyword(52), CfgYesNoText(RightsToChange));
}

void CfgWriteRightsFormulas(TextFile& f, bool isDef) {
  RightsFormula(f, isDef, 53, ModifyRightsFormula, ModifyRightsHelp, Master().modifyRightsFormula);
  RightsFormula(f, isDef, 54, SaveConditionFormula, SaveConditionHelp,
                Master().saveConditionFormula);
  RightsFormula(f, isDef, 55, DeleteRightsFormula, DeleteRightsHelp, Master().deleteRightsFormula);
}

void CfgWriteCardVisibleForm(TextFile& f, bool isDef) {
  if (isDef || CardVisibleFormula != Master().cardVisibleFormula)
    CfgWriteItem(f, 56, CfgKeyword(56), CardVisibleFormula);
}

std::string CfgFullTextCharsItem(const std::string& chars) {
  size_t first = chars.find_first_not_of("@%");
  if (first == std::string::npos || first == 0) return chars;
  return chars.substr(first) + chars.substr(0, first);
}

void CfgWriteFullTextOptions(TextFile& f, bool) {
  CfgWriteItem(f, 57, CfgKeyword(57), "");
  if (!FullTextChars.empty()) CfgWriteSub(f, Kind::FullText, 1, CfgFullTextCharsItem(FullTextChars));
  if (FullTextMinLength != 2) CfgWriteSub(f, Kind::FullText, 2, Num(FullTextMinLength));
  if (!FullTextStopWords.empty()) CfgWriteSub(f, Kind::FullText, 3, FullTextStopWords);
}

std::string CfgKeepEmptiedValues() {
  std::vector<std::string> names;
  KeepText(ModifyRightsFormula, Master().modifyRightsFormula, "formule wijzigrechten", names);
  KeepText(SaveConditionFormula, Master().saveConditionFormula, "formule bewaarvoorwaarde", names);
  KeepText(DeleteRightsFormula, Master().deleteRightsFormula, "formule verwijderrechten", names);
  KeepText(CardVisibleFormula, Master().cardVisibleFormula, "formule kaart zichtbaar", names);
  for (int n = 1; n <= PrinterCount; ++n) {
    PrinterDef& p = Printers[size_t(n)];
    const PrinterDef& m = MasterSnapshot.printers[size_t(n)];
    std::string printer = " printer " + Num(n);
    for (int k = 0; k < PrinterLayoutCount; ++k)
      if (!PrintLayoutsEqual(p.layouts[size_t(k)], m.layouts[size_t(k)]))
        NameBlankSeparators(p.layouts[size_t(k)], names, "afdruk" + printer);
    if (PrinterDefsEqual(p, m)) continue;
    KeepText(p.device, m.device, "apparaat" + printer, names);
    // A written device clears the escapes of a printer that had one first.
    if (p.device.empty() || m.device.empty()) {
      KeepText(p.beginJob, m.beginJob, "begincode" + printer, names);
      KeepText(p.newPage, m.newPage, "paginacode" + printer, names);
      KeepText(p.endJob, m.endJob, "eindcode" + printer, names);
    }
  }
  if (!PrintLayoutsEqual(ClipRecordLayout, MasterSnapshot.clipCard))
    NameBlankSeparators(ClipRecordLayout, names, "prikbord kaartopmaak");
  if (!PrintLayoutsEqual(ClipListLayout, MasterSnapshot.clipList))
    NameBlankSeparators(ClipListLayout, names, "prikbord lijstopmaak");
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

}  // namespace fc
