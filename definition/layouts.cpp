/*
 * Builds and normalises the column layouts and composes the list line of the current card. An add
 * appends a slot, fills it from the table's field description and puts it through the legal check,
 * which corrects the record in place. For a line, ListLayoutLineText walks the columns, loads the
 * linked record of each, gets the text from ListFieldText and places it with PutText.
 * LayoutsUnitInit must run before a line can be had through ListLineText.
 */
#include "definition/layouts.h"

#include <algorithm>
#include <cstring>

#include "definition/cardlayout.h"

namespace fc {

namespace {

bool IsOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The key procedure's list line; no layout, no line.
std::string LineText(ListLayout* L, int firstColumn, int width) {
  return L ? ListLayoutLineText(*L, firstColumn, width) : "";
}

// Shown empty when the card layout the engine consults hides that field.
bool HiddenOnCard(const ListField& f) {
  // FormulaCardLayout may be null, and a field that is not on that card gives number 0; in both
  // cases the column is shown. Field numbers are 1-based, hence the n - 1.
  const CardLayout* card = FormulaCardLayout;
  if (!card) return false;
  int n = CardLayoutFindField(*card, f.fieldNo, f.link);
  return n != 0 && FormulaFlagSet(card->fields[size_t(n - 1)].invisible);
}

// Places text at 0-based position at of the line; what lies past the
// line's 80 characters is not kept.
void PutText(std::string& line, size_t at, const std::string& text) {
  if (at >= FieldTextMax) return;
  // With 78 characters before it, a text of 5 keeps its first 2. A line that is too short is
  // filled out with blanks first, since replace needs the position to exist.
  std::string part = CutTo(text, FieldTextMax - at);
  if (line.size() < at + part.size()) line.resize(at + part.size(), ' ');
  line.replace(at, part.size(), part);
}

}  // namespace

void LayoutsUnitInit() {
  ListLineText = LineText;
  FieldChanged = CardFieldChanged;
}

// ---- List layout ----

void ListLayoutInit(ListLayout& L, int capacity, CardFileArray* links) {
  InitFields(L, capacity, links);
}

void ListLayoutAddField(ListLayout& L, int fieldNo, LinkNumber link) {
  FieldDesc d;
  ListField* f = AppendField(L, fieldNo, link, d);
  if (!f) return;
  // AppendField has counted the new column already, so 1 means the first: it gets no blank before
  // it and no fill-out.
  bool first = L.count == 1;
  f->type = d.type;
  f->blanksBefore = first ? 0 : 1;
  f->width = d.type == 'L' ? 3 : d.type == 'M' ? 40 : d.length;
  f->decimals = d.decimals;
  f->fillOut = !first;
  LegalListField(*f);
  if (d.type == 'M') EnsureMemoBuffer();
}

void ListLayoutDeleteField(ListLayout& L, int n) { RemoveField(L, n); }

void ListLayoutFree(ListLayout& L) { L = ListLayout{}; }

bool LegalListField(ListField& f) {
  ListField before = f;
  f.width = ClampByte(std::clamp<int>(f.width, 1, 78));
  if (!IsOneOf(f.type, "CDLMN")) f.type = 'C';
  switch (f.type) {
    case 'L': f.width = std::min<uint8_t>(f.width, 3); break;
    case 'D': {
      bool yearFirst = f.decimals >= 32;
      f.width = std::min<uint8_t>(f.width, 20);
      // The decimals byte is rebuilt from the width, and only the year-first mark (32 and up)
      // survives: width 12 with 33 gives 12 - 8 + 32 = 36, width 10 with 33 gives 32.
      f.decimals = ClampByte((f.width > 10 ? f.width - 8 : 0) + (yearFirst ? 32 : 0));
      break;
    }
    case 'N':
      f.width = std::min({f.width, uint8_t(14), f.dbfLength});
      LegalNumberDecimals(f.width, f.decimals);
      break;
    case 'C': f.width = std::min(f.width, f.dbfLength); break;
    default: break;  // M
  }
  return ListFieldScalars(f) == ListFieldScalars(before);
}

std::string ListFieldText(const ListLayout& L, int n) {
  if (n < 1 || n > L.count) return "";
  const ListField& f = L.fields[size_t(n - 1)];
  return CutTo(FieldText(f.link, f.fieldNo, f.type, f.offset, f.dbfLength, f.width, f.decimals, true),
               FieldTextMax);
}

// Column a is where the shown texts have got to, b where the columns end at
// their full widths; a column with fill-out starts at b. Texts are trimmed,
// so a never passes b and no column moves back over another.
std::string ListLayoutLineText(const ListLayout& L, int firstColumn, int width) {
  ResetFormulaResults();
  std::string line(size_t(std::clamp(width, 0, int(FieldTextMax))), ' ');
  DbfFile* main = L.links ? (*L.links)[0].table : nullptr;
  if (main && !DbfReadRecord(*main)) return line;
  int a = 1, b = 1;
  for (int n = 1; n <= L.count && a <= firstColumn + width - 1; ++n) {
    const ListField& f = L.fields[size_t(n - 1)];
    a += f.blanksBefore;
    b += f.blanksBefore;
    // Take two columns of width 10, the second with one blank before it: after the text "Jan" a is
    // 4 and b is 11, then 5 and 12. With fill-out the second starts at 12, without it at 5.
    if (f.fillOut) a = b;
    LoadLinkedRecord(f.link);
    std::string text = HiddenOnCard(f) ? "" : TrimRightBlanks(ListFieldText(L, n));
    // A column that starts left of firstColumn is left out whole, but its text still moves a on.
    if (a >= firstColumn) PutText(line, size_t(a - firstColumn), text);
    a += int(text.size());
    b += f.width;
  }
  return line;
}

// ---- Print layout ----

void PrintLayoutInit(PrintLayout& L, int capacity, CardFileArray* links) {
  InitFields(L, capacity, links);
}

void PrintLayoutAddField(PrintLayout& L, int fieldNo, LinkNumber link) {
  FieldDesc d;
  PrintField* f = AppendField(L, fieldNo, link, d);
  if (!f) return;
  f->type = d.type;
  f->printLength = d.type == 'L' ? 3 : d.type == 'M' ? 50 : d.length;
  f->decimals = d.decimals;
  f->fillOut = L.count != 1;
  LegalPrintField(*f);
  if (d.type == 'M') EnsureMemoBuffer();
}

void PrintLayoutDeleteField(PrintLayout& L, int n) { RemoveField(L, n); }

void PrintLayoutFree(PrintLayout& L) { L = PrintLayout{}; }

bool LegalPrintField(PrintField& f) {
  PrintField before;
  // Only the scalars are copied: the texts before and after belong to the field and play no part
  // in the check.
  PrintFieldScalars(before) = PrintFieldScalars(f);
  if (f.printLength > 80 && f.type != 'M') f.printLength = 80;
  if (!IsOneOf(f.type, "ACDLMN")) f.type = 'C';
  switch (f.type) {
    case 'L': f.printLength = std::min<uint8_t>(f.printLength, 3); break;
    case 'D': LegalDateField(f.printLength, f.dbfLength, f.decimals); break;
    case 'A':
    case 'N':
      f.printLength = std::min({f.printLength, uint8_t(14), f.dbfLength});
      LegalNumberDecimals(f.printLength, f.decimals);
      break;
    case 'M': f.dbfLength = 10; break;
    default: f.printLength = std::min(f.printLength, f.dbfLength); break;  // C
  }
  return PrintFieldScalars(f) == PrintFieldScalars(before);
}

}  // namespace fc
