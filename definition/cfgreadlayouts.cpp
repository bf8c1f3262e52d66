/*
 * Fills the card, list, clipboard and printer layouts from the value lines of their records. A
 * header line sizes a layout in place of the one it held; a line with sub-code 1 then appends a
 * field, and the other sub-codes work on the last element of fields, so the order of the lines
 * matters. What a field line does not repeat is kept in the read state: the link of the detail
 * list and the printer. False marks a line as invalid, while true can also mean that the line was
 * passed over on purpose.
 */
#include "definition/cfgreadlayouts.h"

#include <algorithm>

#include "definition/cardlayout.h"
#include "definition/cfgitems.h"
#include "definition/cfgprogress.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "storage/formulanames.h"
#include "support/screen.h"

namespace fc {

namespace {

// 253 + 2 = 255, the highest row number that fits a byte.
constexpr int MaxCardLines = 253;  // the window's bottom row is line count + 2

std::string WithoutLeadingBlanks(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? "" : s.substr(i);
}

// An empty line gives the zero character, so it clears the letter it is stored in.
char FirstChar(const std::string& line) { return line.empty() ? 0 : line[0]; }

// The limit of 255 keeps the cast lossless. A refused item leaves value as it was.
bool ByteItem(const std::string& line, int n, uint8_t& value) {
  int v = 0;
  if (!CfgNumberItem(line, n, 255, 0, v)) return false;
  value = uint8_t(v);
  return true;
}

// The field of item 1 in the table of the link in item linkItem.
bool FieldOfLine(const std::string& line, int linkItem, int& fieldNo, int& link) {
  if (!CfgLinkItem(line, linkItem, link)) return false;
  DbfFile* t = CardFileTableOf(link);
  // A link without a table is not refused here: field number 0 goes on to the add function, and
  // the caller sees from the field count whether it was taken.
  fieldNo = t ? DbfFieldNo(*t, CfgItem(line, 1)) : 0;
  return true;
}

// Sub-code 1 of a list column or print item: the field of item 1 in the
// table of the link in item 2 is added; false when it is refused.
template <typename Layout>
bool AddFieldOfLine(Layout& L, const std::string& line, void (*add)(Layout&, int, LinkNumber)) {
  int fieldNo = 0, link = 0;
  if (!FieldOfLine(line, 2, fieldNo, link)) return false;
  // add returns nothing, so a count that has not grown is the only sign of a refused field.
  int before = L.count;
  add(L, fieldNo, LinkNumber(link));
  return L.count > before;
}

// Formula numbers of the readonly, invisibility and mandatory bytes.
uint8_t FormulaByte(const std::string& line) {
  // 255 is kept free because sub-codes 61, 63 and 71 store it in these bytes for a plain yes. A
  // formula number of 300 would become 254.
  return uint8_t(std::clamp(FormulaNumber(Trim(line)), 0, 254));
}

// The case of the letter counts: m is in the set, M is not.
bool IsPathLetter(char c) { return std::string("IRXirxm").find(c) != std::string::npos; }

// The minimum text: a lookup file or directory mask by the path rule.
std::string MinimumText(char letter, const std::string& lineIn) {
  std::string text = WithoutLeadingBlanks(lineIn);
  // The letter comes from sub-code 31, which must therefore be read before sub-code 51; without it
  // a path stays as it was written. A text starting with @ is a formula and is kept too.
  if (!letter || !IsPathLetter(letter) || text.empty() || text[0] == '@') return text;
  // "*" allows lower case; a formula after it is no path either.
  if (text[0] == '*') return text.compare(1, 1, "@") == 0 ? text : "*" + CfgCompletePath(text.substr(1));
  return CfgCompletePath(text);
}

std::string DefaultText(char kind, const std::string& line) {
  char k = UpCase(kind);
  // The first 10 characters are kept as they are, blanks included, and only the rest is completed
  // as a path: of an 18-character line, the last 8. The size test keeps substr from throwing on a
  // shorter line.
  if (k == 'N' || k == 'Z') return line.substr(0, 10) + CfgCompletePath(line.size() > 10 ? line.substr(10) : "");
  return CfgFixFormulaLinks(WithoutLeadingBlanks(line));
}

// Changes one property of the card field last added. Sub-codes without a case are accepted and
// ignored; only a number that cannot be read makes the line invalid.
bool ApplyCardSub(CfgReadState& s, CardField& f, const std::string& line) {
  switch (s.sub) {
    case 13: {
      uint8_t v = 0;
      if (!ByteItem(line, 1, v)) return false;
      // A length of 0 is ignored, since CfgCardField refuses all further lines of a field whose
      // screenLength is 0.
      if (v) f.screenLength = v;
      return true;
    }
    case 14: return ByteItem(line, 1, f.decimals);
    case 21:
      return ByteItem(line, 1, f.labelColumn) && ByteItem(line, 2, f.labelRow) &&
             ByteItem(line, 3, f.labelLength);
    case 24: f.hotkey = UpCase(FirstChar(line)); return true;
    case 31: f.inputLetter = FirstChar(line); return true;
    case 41: f.defaultMoment = FirstChar(line); return true;
    case 42: f.defaultKind = FirstChar(line); return true;
    // The kind decides how the text is treated, so sub-code 42 has to come before 44.
    case 44: NewStr(f.defaultText, DefaultText(f.defaultKind, line)); return true;
    case 45: NewStr(f.helpText, line); return true;
    case 51: NewStr(f.minText, MinimumText(f.inputLetter, line)); return true;
    case 52: NewStr(f.maxText, line); return true;
    case 61: f.readOnly = CfgYesNo(line) ? 255 : 0; return true;
    // Shares its byte with sub-code 61, so the later of the two lines wins; 71 and 72 do the same
    // for mandatory.
    case 62: f.readOnly = FormulaByte(line); return true;
    // One sub-code covers both forms here: a bare 1 stores 255, any other text is looked up as a
    // formula.
    case 63: f.invisible = Trim(line) == "1" ? 255 : FormulaByte(line); return true;
    case 71: f.mandatory = CfgYesNo(line) ? 255 : 0; return true;
    case 72: f.mandatory = FormulaByte(line); return true;
    case 81: return ByteItem(line, 1, f.editNo);
    case 91: return ByteItem(line, 1, f.flags);
    case 255: LegalCardField(f, false); return true;
    default: return true;
  }
}

bool ApplyListSub(CfgReadState& s, ListField& f, const std::string& line) {
  switch (s.sub) {
    case 2: return ByteItem(line, 1, f.blanksBefore);
    case 3: {
      uint8_t v = 0;
      if (!ByteItem(line, 1, v)) return false;
      // As with the card, 0 is ignored, because CfgListField takes no more lines for a field of
      // width 0.
      if (v) f.width = v;
      return true;
    }
    case 4: return ByteItem(line, 1, f.decimals);
    case 5: f.fillOut = CfgYesNo(line); return true;
    case 255: LegalListField(f); return true;
    default: return true;
  }
}

bool ApplyPrintSub(CfgReadState& s, PrintField& f, const std::string& line, bool footer) {
  switch (s.sub) {
    case 3: return ByteItem(line, 1, f.printLength);
    case 4: return ByteItem(line, 1, f.decimals);
    case 5: f.fillOut = CfgYesNo(line); return true;
    case 6: f.skipWhenEmpty = CfgYesNo(line); return true;
    case 7:
      // Only a number field changes type; a no does not turn an A back into an N.
      if (CfgYesNo(line) && f.type == 'N') f.type = 'A';
      return true;
    case 8: f.thousandsSeparator = FirstChar(line); return true;
    case 9: f.decimalSeparator = FirstChar(line); return true;
    // The whole byte range is open here, unlike in FormulaByte, as no sub-code of a print field
    // stores 255 as a yes.
    case 10: f.printFormula = uint8_t(std::clamp(FormulaNumber(Trim(line)), 0, 255)); return true;
    case 11: return ByteItem(line, 1, f.optionalFlags);
    case 99: CfgAppendTextLine(f.textBefore, line, s.subLines); return true;
    case 199: CfgAppendTextLine(f.textAfter, line, s.subLines); return true;
    case 255:
      // The type changes before the check, so that LegalPrintField judges the field as it will be
      // used.
      if (footer && s.version.oldBefore214 && f.type == 'N') f.type = 'A';
      LegalPrintField(f);
      return true;
    default: return true;
  }
}

// The print layout of a header or field code, and whether it is of the
// footer class; nullptr outside the layout codes.
PrintLayout* PrintLayoutOfCode(CfgReadState& s, bool& footer) {
  footer = false;
  if (s.code == 70 || s.code == 71) return &ClipRecordLayout;
  if (s.code == 72 || s.code == 73) return &ClipListLayout;
  int kind = 0;
  bool header = false;
  if (!CfgLayoutOfCode(s.code, kind, header)) return nullptr;
  footer = CfgFooterClass(kind);
  // s.printer starts at 0, so a layout code read before a printer is known gives nullptr and not
  // entry 0 of Printers.
  if (s.printer < 1 || s.printer > PrinterCount) return nullptr;
  return &Printers[size_t(s.printer)].layouts[size_t(kind)];
}

void ShowPrinterProgress(CfgReadState& s) {
  if (!s.printersShown)
    CfgProgress(" Inlezen printers");
  else
    CfgProgressAppend(".");
  s.printersShown = true;
}

// Fills a list layout from a header line (62, 64).
bool StartListLayout(ListLayout& L, int count, bool selection) {
  if (L.capacity) ListLayoutFree(L);
  CfgProgress(" Inlezen lijst weergave");
  if (count > MaxLayoutFields) {
    ListLayoutInit(L, count, &CardFiles);  // refuses it with its message
    return false;
  }
  ListLayoutInit(L, count, &CardFiles);
  L.selectionColumn = selection;
  return true;
}

}  // namespace

void CfgAppendTextLine(PString& text, const std::string& line, int n) {
  // The first line replaces the old text and later ones extend it: A with n = 1 and B with n = 2
  // give A, CR LF, B. The joined text is built before NewStr replaces the one it was read from.
  std::string joined = n <= 1 ? line : HeapText(text) + "\r\n" + line;
  NewStr(text, CutTo(joined, TextMax));
}

bool CfgCardLayoutLine(CfgReadState&, const std::string& line) {
  int lines = 0, fields = 0;
  if (!CfgNumberItem(line, 1, MaxCardLines, 0, lines) || !CfgNumberItem(line, 2, 255, 0, fields))
    return false;
  std::string arrow = Trim(CfgItem(line, 3));
  // A count of 0 is valid and leaves the present card layout untouched.
  if (lines == 0 || fields == 0) return true;
  CardLayout& L = MainCardLayout;
  if (L.capacity) CardLayoutFree(L);
  CfgProgress(" Inlezen kaart weergave");
  // For 20 lines the bottom row is 22, so the image takes rows 3 to 22. Too many fields are capped
  // here, where the list and print headers refuse them.
  CardLayoutInit(L, 1, 3, 80, lines + 2, std::min(fields, MaxLayoutFields), &CardFiles);
  L.arrowSwitch = CfgYesNo(arrow) || (!arrow.empty() && arrow[0] >= '1' && arrow[0] <= '9');
  return true;
}

bool CfgCardScreenLine(CfgReadState&, const std::string& line) {
  // Without an image there has been no usable header line, and the row has nowhere to go.
  if (MainCardLayout.image.empty()) return false;
  CardLayoutAddScreenLine(MainCardLayout, line);
  return true;
}

bool CfgCardField(CfgReadState& s, const std::string& line) {
  CardLayout& L = MainCardLayout;
  if (L.capacity == 0) return false;
  if (s.sub == 1) {
    int fieldNo = 0, link = 0, column = 0, row = 0;
    if (!FieldOfLine(line, 4, fieldNo, link) || !CfgNumberItem(line, 2, 255, 0, column) ||
        !CfgNumberItem(line, 3, 255, 0, row))
      return false;
    int before = L.count;
    CardLayoutAddField(L, fieldNo, column, row, LinkNumber(link));
    return L.count > before;
  }
  if (L.count == 0) return false;
  CardField& f = L.fields[size_t(L.count - 1)];
  // A field with length 0 takes no further sub-codes; its lines count as invalid.
  return f.screenLength != 0 && ApplyCardSub(s, f, line);
}

bool CfgListLayoutLine(CfgReadState& s, const std::string& line) {
  if (s.code == 64) return CfgDetailListLayoutLine(s, line);
  int count = 0, selection = 0;
  if (!CfgNumberItem(line, 1, 255, 0, count) || !CfgNumberItem(line, 2, 255, 0, selection))
    return false;
  return count == 0 || StartListLayout(MainListLayout, count, selection != 0);
}

bool CfgDetailListLayoutLine(CfgReadState& s, const std::string& line) {
  int count = 0, selection = 0, link = 0;
  if (!CfgNumberItem(line, 1, 255, 0, count) || !CfgNumberItem(line, 2, 255, 0, selection) ||
      !CfgNumberItem(line, 3, 255, 0, link))
    return false;
  if (link == 0) link = DefaultDetailLink;
  // Cleared before the header is judged: if this list is skipped, its code-65 lines are skipped as
  // well and do not land in the detail list read before it.
  s.detailLink = 0;
  // A link that already has a detail list keeps it; a second header for it is passed over as
  // valid.
  if (link < 1 || link > LinkCount || CardFiles[size_t(link)].detailList || count == 0)
    return true;
  ListLayout& L = DetailLists[size_t(link)];
  L = ListLayout{};
  if (!StartListLayout(L, count, selection != 0)) return false;
  // Linked only after the layout was set up, so a refused count leaves the link without a detail
  // list.
  CardFiles[size_t(link)].detailList = &L;
  s.detailLink = link;
  return true;
}

bool CfgListField(CfgReadState& s, const std::string& line) {
  ListLayout* L = &MainListLayout;
  if (s.code == 65) {
    if (s.detailLink == 0) return true;
    L = CardFiles[size_t(s.detailLink)].detailList;
  }
  if (!L || L->capacity == 0) return false;
  if (s.sub == 1) return AddFieldOfLine(*L, line, ListLayoutAddField);
  if (L->count == 0) return false;
  ListField& f = L->fields[size_t(L->count - 1)];
  return f.width != 0 && ApplyListSub(s, f, line);
}

bool CfgCardLastLine(CfgReadState& s, const std::string& line) {
  int last = 0, detail = 0;
  if (!CfgNumberItem(line, 1, 255, 0, last) || !CfgNumberItem(line, 2, 255, 0, detail))
    return false;
  CardLayout& L = MainCardLayout;
  // Rows below the screen are pulled up to its last row before they are compared or stored.
  last = std::min<int>(last, ScreenRows);
  detail = std::min<int>(detail, ScreenRows);
  if (last != 0 && last != L.bottom) {
    CardLastLine = uint8_t(last);
    L.detailBottom = uint8_t(last);
    if (s.toolMode) L.bottom = uint8_t(last);
  }
  L.detailBottom = detail != 0 ? uint8_t(detail) : L.bottom;
  CardDetailLastLine = L.detailBottom;
  return true;
}

bool CfgPrintLayoutLine(CfgReadState& s, const std::string& line) {
  int count = 0, printer = 0;
  if (!CfgNumberItem(line, 1, 255, 0, count) || !CfgNumberItem(line, 2, 255, 0, printer))
    return false;
  // The clipboard codes 70 to 73 have no printer and leave s.printer alone.
  if (s.code >= 110) s.printer = CfgPrinterOfLayout(s.code, printer, s.version.old305);
  bool footer = false;
  PrintLayout* L = PrintLayoutOfCode(s, footer);
  if (!L) return true;
  // Unlike in the list headers, a count of 0 is not skipped: the old layout is freed all the same.
  if (L->capacity) PrintLayoutFree(*L);
  ShowPrinterProgress(s);
  PrintLayoutInit(*L, count, &CardFiles);  // refuses more than 125 with its message
  return count <= MaxLayoutFields;
}

bool CfgPrintField(CfgReadState& s, const std::string& line) {
  // Before 3.05 the code's slot names the printer of the field records too.
  if (s.code >= 110 && s.version.old305) s.printer = CfgPrinterOfLayout(s.code, 0, true);
  bool footer = false;
  PrintLayout* L = PrintLayoutOfCode(s, footer);
  // From 3.05 on the printer is still the one the header line chose. A field without a set-up
  // layout is refused, although a header without a layout was let pass.
  if (!L || L->capacity == 0) return false;
  if (s.sub == 1) return AddFieldOfLine(*L, line, PrintLayoutAddField);
  if (L->count == 0) return false;
  return ApplyPrintSub(s, L->fields[size_t(L->count - 1)], line, footer);
}

}  // namespace fc
