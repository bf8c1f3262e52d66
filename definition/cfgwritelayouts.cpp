#include "definition/cfgwritelayouts.h"

#include "definition/cardlayout.h"
#include "definition/cfgformat.h"
#include "definition/cfgitems.h"
#include "definition/cfglines.h"
#include "definition/config.h"
#include "definition/snapshot.h"
#include "storage/cardfiles.h"
#include "storage/formulanames.h"

namespace fc {

namespace {

using Kind = CfgSubKind;

std::string Num(int v) { return std::to_string(v); }

std::string FieldName(const CardFileArray* links, int link, int fieldNo) {
  return fieldNo == 0 ? "" : LinkFieldDesc(links, link, fieldNo).name;
}

// A field's name in its own table as an item: padded, unless a formula's.
std::string FieldItem(const CardFileArray* links, int link, int fieldNo) {
  std::string name = FieldName(links, link, fieldNo);
  return link == FormulaFile ? name : CfgFieldItem(name);
}

// The item with its link suffix. A column of no field in the main table
// writes its link all the same: a blank line would be passed over.
std::string FieldRef(const CardFileArray* links, int link, int fieldNo) {
  std::string item = FieldItem(links, link, fieldNo) + CfgLinkSuffix(link);
  return Trim(item).empty() ? item + ",0" : item;
}

// A text and its further lines (CR LF, a lone CR or LF).
void WriteLines(TextFile& f, Kind kind, int sub, const std::string& text) {
  std::string line;
  bool first = true;
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : '\r';
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (first)
      CfgWriteSub(f, kind, sub, line);
    else
      CfgWriteValue(f, line);
    first = false;
    line.clear();
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
}

// A file mask (F) is written as typed, as the reader takes it back: by the
// path rule it would come back relative to wherever the card program runs.
bool PathLetter(char c) { return std::string("IRXimrx").find(c) != std::string::npos; }

std::string MinimumText(char letter, const std::string& text) {
  if (!PathLetter(letter)) return text;
  if (!text.empty() && text[0] == '@') return " " + text;
  if (!text.empty() && text[0] == '*')
    return text.compare(1, 1, "@") == 0 ? text : "*" + CfgStripConfigDir(text.substr(1));
  return CfgStripConfigDir(text);
}

std::string DefaultText(char kind, const std::string& text) {
  char k = UpCase(kind);
  if (k == 'N' || k == 'Z')
    return text.substr(0, 10) + CfgStripConfigDir(text.size() > 10 ? text.substr(10) : "");
  return " " + CfgOneLine(text, k == 'C');
}

// A readonly, invisibility or mandatory byte that names a formula.
bool ByFormula(uint8_t b) { return b >= 1 && b <= 254; }

void WriteCardFieldSubs(TextFile& f, const CardLayout& L, const CardField& c, int n) {
  FieldDesc d = LinkFieldDesc(L.links, c.link, c.fieldNo);
  // What adding the field gives: the reader adds it, then applies the rest.
  bool time = d.type == 'C' && d.decimals == 1;
  uint8_t addedDecimals = d.type == 'M' ? 2 : time ? 0 : d.decimals;
  char addedLetter = time ? 'T' : d.type;
  CfgWriteSub(f, Kind::CardField, 1, FieldItem(L.links, c.link, c.fieldNo) + "," + Num(c.column) + "," +
                                  Num(c.row) + CfgLinkSuffix(c.link));
  CfgWriteSub(f, Kind::CardField, 13, Num(c.screenLength));
  if (c.decimals != d.decimals || c.decimals != addedDecimals) CfgWriteSub(f, Kind::CardField, 14, Num(c.decimals));
  if (c.hotkey != 0 && c.hotkey != ' ' && uint8_t(c.hotkey) < 'a')
    CfgWriteSub(f, Kind::CardField, 24, std::string(1, c.hotkey));
  if (c.inputLetter != d.type || c.inputLetter != addedLetter)
    CfgWriteSub(f, Kind::CardField, 31, std::string(1, c.inputLetter));
  if (c.defaultMoment) CfgWriteSub(f, Kind::CardField, 41, std::string(1, c.defaultMoment));
  if (c.defaultKind) CfgWriteSub(f, Kind::CardField, 42, std::string(1, c.defaultKind));
  if (c.defaultText) CfgWriteSub(f, Kind::CardField, 44, DefaultText(c.defaultKind, *c.defaultText));
  if (c.helpText) CfgWriteSub(f, Kind::CardField, 45, *c.helpText);
  if (c.minText) CfgWriteSub(f, Kind::CardField, 51, MinimumText(c.inputLetter, *c.minText));
  if (c.maxText) CfgWriteSub(f, Kind::CardField, 52, *c.maxText);
  if (c.readOnly == 255) CfgWriteSub(f, Kind::CardField, 61, "Yes");
  if (c.readOnly == 0 && c.link != 0) CfgWriteSub(f, Kind::CardField, 61, "No");  // adding sets it
  if (ByFormula(c.readOnly)) CfgWriteSub(f, Kind::CardField, 62, FormulaName(c.readOnly));
  if (c.invisible == 255) CfgWriteSub(f, Kind::CardField, 63, "1");
  if (ByFormula(c.invisible)) CfgWriteItem(f, -63, "VISIBLE form", FormulaName(c.invisible));
  if (c.mandatory == 255) CfgWriteSub(f, Kind::CardField, 71, "Yes");
  if (ByFormula(c.mandatory)) CfgWriteSub(f, Kind::CardField, 72, FormulaName(c.mandatory));
  if (c.editNo != n) CfgWriteSub(f, Kind::CardField, 81, Num(c.editNo));
  if ((c.flags & ~CardFieldChangedBit) != 0)
    CfgWriteSub(f, Kind::CardField, 91, Num(c.flags & ~CardFieldChangedBit));
  CfgWriteFieldEnd(f, CfgSubKeyword(Kind::CardField, 255));
}

bool CardDiffers() { return !CardLayoutsEqual(MainCardLayout, MasterSnapshot.card); }

void WriteListField(TextFile& f, const ListLayout& L, int code, int n) {
  const ListField& c = L.fields[size_t(n - 1)];
  FieldDesc d = LinkFieldDesc(L.links, c.link, c.fieldNo);
  CfgWriteItem(f, code, CfgNumberedKeyword(code, n, FieldName(L.links, c.link, c.fieldNo)),
               CfgNoValue);
  CfgWriteSub(f, Kind::ListField, 1, FieldRef(L.links, c.link, c.fieldNo));
  // Adding a column gives it one blank before (none for the first).
  if (c.blanksBefore != (n == 1 ? 0 : 1)) CfgWriteSub(f, Kind::ListField, 2, Num(c.blanksBefore));
  CfgWriteSub(f, Kind::ListField, 3, Num(c.width));
  if (c.decimals != d.decimals) CfgWriteSub(f, Kind::ListField, 4, Num(c.decimals));
  if (!c.fillOut && n != 1) CfgWriteSub(f, Kind::ListField, 5, "No");
  CfgWriteFieldEnd(f, CfgSubKeyword(Kind::ListField, 255));
}

void WritePrintField(TextFile& f, const PrintLayout& L, int code, int n) {
  const PrintField& c = L.fields[size_t(n - 1)];
  CfgWriteItem(f, code, CfgNumberedKeyword(code, n, FieldName(L.links, c.link, c.fieldNo)),
               CfgNoValue);
  CfgWriteSub(f, Kind::PrintField, 1, FieldRef(L.links, c.link, c.fieldNo));
  CfgWriteSub(f, Kind::PrintField, 3, Num(c.printLength));
  CfgWriteSub(f, Kind::PrintField, 4, Num(c.decimals));
  if (!c.fillOut && n != 1) CfgWriteSub(f, Kind::PrintField, 5, "No");
  if (c.skipWhenEmpty) CfgWriteSub(f, Kind::PrintField, 6, "Yes");
  if (c.type == 'A') CfgWriteSub(f, Kind::PrintField, 7, "Yes");
  if (c.thousandsSeparator) CfgWriteSub(f, Kind::PrintField, 8, std::string(1, c.thousandsSeparator));
  if (c.decimalSeparator) CfgWriteSub(f, Kind::PrintField, 9, std::string(1, c.decimalSeparator));
  if (c.printFormula) CfgWriteSub(f, Kind::PrintField, 10, FormulaName(c.printFormula));
  if (c.optionalFlags) CfgWriteSub(f, Kind::PrintField, 11, Num(c.optionalFlags));
  if (c.textBefore) WriteLines(f, Kind::PrintField, 99, *c.textBefore);
  if (c.textAfter) WriteLines(f, Kind::PrintField, 199, *c.textAfter);
  CfgWriteFieldEnd(f, CfgSubKeyword(Kind::PrintField, 255));
}

// Whether a definition writes printer p's layout of the kind.
bool DefWritesLayout(const PrinterDef& p, int kind) {
  const PrintLayout& L = p.layouts[size_t(kind)];
  if (L.count == 0) return false;
  switch (kind) {
    case PrintFirstHeader: return !PrintLayoutsEqual(L, p.layouts[PrintHeader]);
    case PrintFinalFooter: return !PrintLayoutsEqual(L, p.layouts[PrintFooter]);
    case PrintGroupHeader:
    case PrintGroupFooter: return p.printKind != 0;
    default: return true;
  }
}

bool CfgWritesLayout(int printer, int kind) {
  const PrinterDef& p = Printers[size_t(printer)];
  if ((kind == PrintGroupHeader || kind == PrintGroupFooter) && p.printKind == 0) return false;
  return !PrintLayoutsEqual(p.layouts[size_t(kind)],
                            MasterSnapshot.printers[size_t(printer)].layouts[size_t(kind)]);
}

}  // namespace

void CfgWriteCardLayout(TextFile& f, bool isDef) {
  const CardLayout& L = MainCardLayout;
  if (L.lineCount == 0 || L.count == 0 || (!isDef && !CardDiffers())) return;
  CfgWriteItem(f, 59, CfgKeyword(59),
               Num(L.lineCount) + "," + Num(L.count) + "," + (L.arrowSwitch ? "1" : "0"));
  CfgWriteItem(f, 60, CfgKeyword(60), CfgNoValue);
  int width = L.right - L.left + 1;
  for (int row = 1; row <= L.lineCount; ++row)
    CfgWriteValue(f, TrimRight(CardScreenGetRow(L.image, row, width)));
  if (ConfigCommentMode) CfgWriteItem(f, 0, "", "");
  for (int n = 1; n <= L.count; ++n) {
    const CardField& c = L.fields[size_t(n - 1)];
    if (c.screenLength == 0) continue;
    CfgWriteItem(f, 61, CfgNumberedKeyword(61, n, FieldName(L.links, c.link, c.fieldNo)),
                 CfgNoValue);
    WriteCardFieldSubs(f, L, c, n);
  }
  CfgWriteCommentGap(f);
}

void CfgWriteListLayoutHeader(const ListLayout& L, TextFile& f, int code, int link) {
  std::string value = Num(L.count) + "," + (L.selectionColumn ? "1" : "0");
  if (code == 64) value += "," + Num(link);
  CfgWriteItem(f, code, CfgKeyword(code), value);
}

void CfgWriteListFields(const ListLayout& L, TextFile& f, int code) {
  for (int n = 1; n <= L.count; ++n)
    if (L.fields[size_t(n - 1)].width != 0) WriteListField(f, L, code, n);
  CfgWriteCommentGap(f);
}

void CfgWriteMainList(TextFile& f, bool isDef) {
  const ListLayout& L = MainListLayout;
  if (isDef ? L.count == 0 : ListLayoutsEqual(L, MasterSnapshot.list)) return;
  CfgWriteListLayoutHeader(L, f, 62, 0);
  CfgWriteListFields(L, f, 63);
}

void CfgWriteDetailLists(TextFile& f, bool) {
  for (int n = 1; n <= LinkCount; ++n) {
    const CardFileEntry& e = CardFiles[size_t(n)];
    if (!e.detailLink || !e.detailList || e.detailList->count == 0 ||
        ListLayoutsEqual(*e.detailList, MainListLayout))
      continue;
    CfgWriteListLayoutHeader(*e.detailList, f, 64, n);
    CfgWriteListFields(*e.detailList, f, 65);
  }
}

void CfgWriteCardLastLine(TextFile& f, bool) {
  CfgWriteItem(f, 67, CfgKeyword(67), Num(CardLastLine) + "," + Num(CardDetailLastLine));
}

void CfgWritePrintLayoutHeader(const PrintLayout& L, TextFile& f, int code,
                               const std::string& name, int printer, bool force) {
  if (L.count == 0 && !force) return;
  CfgWriteItem(f, code, CfgPrintLayoutKeyword(name, printer),
               Num(L.count) + "," + Num(printer));
}

void CfgWritePrintFields(const PrintLayout& L, TextFile& f, int code) {
  for (int n = 1; n <= L.count; ++n) WritePrintField(f, L, code, n);
  CfgWriteCommentGap(f);
}

void CfgWriteClipboardLayouts(TextFile& f, bool isDef) {
  struct Clip {
    const PrintLayout& layout;
    const PrintLayout& master;
    int code;
    const char* name;
  };
  for (const Clip& c : {Clip{ClipRecordLayout, MasterSnapshot.clipCard, 70, "RECORD IN CLIPBOARD"},
                        Clip{ClipListLayout, MasterSnapshot.clipList, 72, "LIST IN CLIPBOARD"}}) {
    if (c.layout.count == 0 || (!isDef && PrintLayoutsEqual(c.layout, c.master))) continue;
    CfgWritePrintLayoutHeader(c.layout, f, c.code, c.name, 0, false);
    CfgWritePrintFields(c.layout, f, c.code + 1);
  }
}

void CfgWritePrinterLayouts(TextFile& f, bool isDef, bool upper) {
  int first = upper ? PrintFirstHeader : PrintBody;
  int last = upper ? PrintGroupFooter : PrintFooter;
  for (int kind = first; kind <= last; ++kind) {
    int code = CfgLayoutHeaderCode(kind);
    for (int p = 1; p <= PrinterCount; ++p) {
      const PrintLayout& L = Printers[size_t(p)].layouts[size_t(kind)];
      if (isDef ? !DefWritesLayout(Printers[size_t(p)], kind) : !CfgWritesLayout(p, kind)) continue;
      CfgWritePrintLayoutHeader(L, f, code, CfgPrintLayoutName(kind), p, !isDef);
      CfgWritePrintFields(L, f, code + 1);
    }
  }
}

}  // namespace fc
