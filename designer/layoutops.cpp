/*
 * Builds, queries and rearranges whole layouts, mostly working from MainCardLayout and the table
 * descriptors in MainDbf. The default list, the merge record and the printed copy of the card are
 * each made by freeing the target layout, initialising it and adding fields one by one; a count
 * that did not rise shows that an addition failed, and the building stops there. Entry numbers run
 * from 1 while the fields of a layout are stored from 0, hence the n - 1 throughout. The pick
 * lists share FillNames and differ only in the test for what is on the layout.
 */
#include "designer/layoutops.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "support/listinput.h"
#include "support/strings.h"

namespace fc {

namespace {

// Must stay above the merge codes: strings at this level are initialised in the order they are
// defined, and both are built from this one.
const std::string LineEnd = "\r\n";
// WordPerfect merge codes: end of field, end of record.
const std::string MergeFieldEnd = "\x12" + LineEnd;
const std::string MergeRecordEnd = "\x05" + LineEnd;

constexpr int TableListItems = 126;
// Comes to 2251 items, the limit for a list over all card files.
constexpr int AllListItems = 17 * 125 + 126;

// An empty text stays nil, as the reader leaves it and the comparisons expect.
void SetText(PString& p, const std::string& s) {
  if (s.empty())
    DisposeStr(p);
  else
    NewStr(p, s);
}

std::string FieldDisplayName(const CardFileArray* links, int link, int fieldNo) {
  // Link 3 with a field NAAM gives "3:NAAM" filled with blanks to 12 characters.
  return CutTo(FieldRefPrefix(link) + Pad(LinkFieldDesc(links, link, fieldNo).name, 10), 15);
}

// Screen row `row` of the card's image, the window's width; the card shows
// blanks beyond its lines.
std::string ImageRow(const CardLayout& L, int row) {
  int width = L.right - L.left + 1, r = row - L.top + 1;
  std::string text = r >= 1 && r <= L.lineCount ? CardScreenGetRow(L.image, r, width) : "";
  return text.empty() ? std::string(size_t(std::max(width, 0)), ' ') : text;
}

// The characters of an image row from screen column `from` up to (not
// including) `to`; to 0 means to the row's end.
std::string Columns(const CardLayout& L, const std::string& row, int from, int to = 0) {
  // With the card's left at 3, columns 5 up to 9 become offsets 2 to 6, four characters. An empty
  // or reversed range, or a start beyond the row, gives "".
  size_t a = size_t(std::max(from - L.left, 0));
  size_t b = to == 0 ? row.size() : size_t(std::max(to - L.left, 0));
  return a < b && a < row.size() ? row.substr(a, b - a) : "";
}

// The rest of an image row from a column on, trimmed, as one printed line.
std::string RestOfRow(const CardLayout& L, int row, int column) {
  return TrimRight(Columns(L, ImageRow(L, row), column)) + LineEnd;
}

template <typename Layout>
void MoveEntry(Layout& L, int from, int to) {
  // Numbers out of range or equal leave the layout as it is.
  if (from < 1 || to < 1 || from > L.count || to > L.count || from == to) return;
  // Only the stretch between the two places rotates. In A B C D E, moving 2 to 4 gives A C D B E,
  // and moving 4 to 2 gives A D B C E.
  auto b = L.fields.begin();
  if (from < to)
    std::rotate(b + (from - 1), b + from, b + to);
  else
    std::rotate(b + (to - 1), b + (from - 1), b + from);
}

// The main table's descriptor of field n; false when there is none.
bool MainField(int n, FieldDesc& d) {
  // Table descriptors are indexed by the field number itself, not by n - 1, so the array must hold
  // at least n + 1 elements.
  if (n < 1 || n > MainDbf.fieldCount || size_t(n) >= MainDbf.fields.size()) return false;
  d = MainDbf.fields[size_t(n)];
  return true;
}

// onLayout(field, link) tells whether a field is on the layout that the mode asks about.
bool FillNames(SortedList& list, int mode, int link,
               const std::function<bool(int, int)>& onLayout) {
  bool all = link == AllCardFiles;
  // The 13 leaves room for a prefix of three characters, such as "12:", before a name of 10.
  if (!ListCreate(list, all ? 13 : 10, all ? AllListItems : TableListItems)) return false;
  ListInputWindow(0, 4, 0, 4);
  int first = all ? 0 : link, last = all ? FormulaFile : link;
  for (int t = first; t <= last; ++t) {
    const DbfFile* table = CardFileTableOf(t);
    if (!table) continue;
    for (int n = 1; n <= table->fieldCount; ++n) {
      // Skips a field whose presence differs from what is wanted: mode 1 wants true, mode 2 false.
      // With mode 3 the layout is not consulted.
      if (mode != PickAllFields && onLayout(n, t) != (mode == PickOnLayout)) continue;
      std::string name = (all ? FieldRefPrefix(t) : "") + DbfFieldName(*table, n);
      // A failed insert leaves the list partly filled; freeing it is up to the caller.
      if (!ListInsert(list, name)) return false;
    }
  }
  return true;
}

}  // namespace

void CreateDefaultListLayout() {
  const CardLayout& card = MainCardLayout;
  // Tested before anything is freed, so a card without fields leaves the present list layout
  // intact.
  if (card.count == 0) return;
  ListLayout& L = MainListLayout;
  ListLayoutFree(L);
  ListLayoutInit(L, 1, &CardFiles);
  L.selectionColumn = true;
  int sum = 0;
  for (int n = 1; n <= card.count && sum < DefaultListColumns; ++n) {
    const CardField& f = card.fields[size_t(n - 1)];
    if (f.link != 0) continue;
    int before = L.count;
    ListLayoutAddField(L, f.fieldNo, 0);
    // Without this check a refused field would make the lines below change the previous column and
    // count it twice.
    if (L.count == before) break;
    ListField& c = L.fields[size_t(L.count - 1)];
    c.width = std::min<uint8_t>(c.width, 78);
    // One screen column is added for each list column. Two columns of 78 make 158, still under
    // 170, so a third is added and the total may pass the limit.
    sum += c.width + 1;
  }
}

void CreateDefaultClipLayout(PrintLayout& layout) {
  const CardLayout& card = MainCardLayout;
  PrintLayoutFree(layout);
  PrintLayoutInit(layout, card.count, &CardFiles);
  for (int n = 1; n <= card.count; ++n) {
    const CardField& f = card.fields[size_t(n - 1)];
    PrintLayoutAddField(layout, f.fieldNo, f.link);
    if (layout.count != n) return;
    bool last = n == card.count;
    // The last field closes the record as well, so its text is the field end followed by the
    // record end.
    SetText(layout.fields[size_t(n - 1)].textAfter,
            last ? MergeFieldEnd + MergeRecordEnd : MergeFieldEnd);
  }
}

// Walks the image from the card's top left: the rows above a field go to
// the text before it, or (the rest of the row of the field before it) to
// that field's text after; the row of a field gives the text between the
// previous field and it, untrimmed.
void ClipLayoutFromCard(const CardLayout& card, PrintLayout& layout) {
  PrintLayoutFree(layout);
  PrintLayoutInit(layout, card.count, &CardFiles);
  if (card.count == 0) return;
  // Row and column mark how far the card's image has been used up. The walk never goes back up, so
  // it counts on the fields being in reading order.
  int row = card.top, column = card.left;
  std::string pending;
  bool afterField = false;
  for (int n = 1; n <= card.count; ++n) {
    const CardField& f = card.fields[size_t(n - 1)];
    PrintLayoutAddField(layout, f.fieldNo, f.link);
    if (layout.count != n) return;
    PrintField& item = layout.fields[size_t(n - 1)];
    item.printLength = f.screenLength;
    item.decimals = f.decimals;
    // Example with left 1 and fields of length 10 at column 8 of rows 1 and 3: row 1 from column
    // 18 on becomes the first item's text after, row 2 goes to pending, and row 3 up to column 7
    // is joined to it as the second item's text before.
    for (; row < f.row; ++row, column = card.left) {
      if (afterField)
        SetText(layout.fields[size_t(n - 2)].textAfter, RestOfRow(card, row, column));
      else
        pending += RestOfRow(card, row, column);
      afterField = false;
    }
    SetText(item.textBefore, pending + Columns(card, ImageRow(card, row), column, f.column));
    // The field's own columns are skipped, since the item prints its value there.
    column = f.column + f.screenLength;
    pending.clear();
    afterField = true;
  }
  // Whatever remains of the card below and right of the last field goes to the last item, so that
  // no text is lost.
  std::string after = RestOfRow(card, row, column);
  for (int r = row + 1; r < card.top + card.lineCount; ++r) after += RestOfRow(card, r, card.left);
  SetText(layout.fields[size_t(card.count - 1)].textAfter, after);
}

bool FieldOnCard(int field, int link) {
  return CardLayoutFindField(MainCardLayout, field, link) != 0;
}

bool FieldInPrintLayout(int field, const PrintLayout& layout, int link) {
  for (int n = 0; n < layout.count; ++n) {
    const PrintField& f = layout.fields[size_t(n)];
    if (f.fieldNo == field && f.link == link) return true;
  }
  return false;
}

int CardFieldIndexOf(const CardLayout& layout, int link, int field) {
  // The two functions take link and field in opposite order.
  return CardLayoutFindField(layout, field, link);
}

bool FieldIsForeign(int n) {
  // A number outside the card gives false, as a field of the main table does.
  return n >= 1 && n <= MainCardLayout.count && MainCardLayout.fields[size_t(n - 1)].link != 0;
}

int CountFieldsOfFile(int link) {
  const CardLayout& L = MainCardLayout;
  return int(std::count_if(L.fields.begin(), L.fields.begin() + L.count,
                           [link](const CardField& f) { return f.link == link; }));
}

std::string FieldRefPrefix(int link) {
  if (link == 0) return "";
  return link == FormulaFile ? "@:" : LongStr(link) + ":";
}

std::string CardFieldName(int n) {
  const CardLayout& L = MainCardLayout;
  if (n < 1 || n > L.count) return "";
  const CardField& f = L.fields[size_t(n - 1)];
  return FieldDisplayName(L.links, f.link, f.fieldNo);
}

std::string PrintFieldName(const PrintLayout& layout, int n) {
  if (n < 1 || n > layout.count) return "";
  const PrintField& f = layout.fields[size_t(n - 1)];
  return FieldDisplayName(layout.links, f.link, f.fieldNo);
}

void MoveCardEntry(CardLayout& layout, int from, int to) {
  std::vector<uint8_t> editNos;
  // Saved by place before the move and written back after it. With fields A B C numbered 1 2 3,
  // moving 1 to 3 gives B C A, still numbered 1 2 3, so B is now entered first.
  for (int n = 0; n < layout.count; ++n) editNos.push_back(layout.fields[size_t(n)].editNo);
  MoveEntry(layout, from, to);
  for (int n = 0; n < layout.count; ++n) layout.fields[size_t(n)].editNo = editNos[size_t(n)];
}

void MovePrintEntry(PrintLayout& layout, int from, int to) { MoveEntry(layout, from, to); }

void SyncPrintLayoutLengths(PrintLayout& layout) {
  for (int n = 0; n < layout.count; ++n) {
    PrintField& f = layout.fields[size_t(n)];
    FieldDesc d;
    if (f.link != 0 || !MainField(f.fieldNo, d)) continue;
    // Compare before dbfLength is overwritten, or the old table length is lost. When the table
    // goes from 20 to 30, an item printed at 20 becomes 30 and one printed at 12 stays 12.
    if (f.printLength == f.dbfLength) f.printLength = d.length;
    f.dbfLength = d.length;
    LegalPrintField(f);
  }
}

void SyncLayoutLengths() {
  ListLayout& list = MainListLayout;
  for (int n = 0; n < list.count; ++n) {
    ListField& f = list.fields[size_t(n)];
    FieldDesc d;
    if (f.link != 0 || !MainField(f.fieldNo, d)) continue;
    // A column's width is not set here; LegalListField gets the new table length to judge it by.
    f.dbfLength = d.length;
    LegalListField(f);
  }
  SyncPrintLayoutLengths(ClipRecordLayout);
  SyncPrintLayoutLengths(ClipListLayout);
  // Printers are numbered from 1, so element 0 is passed over.
  for (int p = 1; p <= PrinterCount; ++p)
    for (PrintLayout& L : Printers[size_t(p)].layouts) SyncPrintLayoutLengths(L);
}

bool FillFieldPickList(SortedList& list, int mode, int link) {
  // The test uses the table being listed, t, and not link, which is 255 when all card files are
  // asked for.
  return FillNames(list, mode, link, [](int field, int t) { return FieldOnCard(field, t); });
}

bool FillFileFieldPickList(const PrintLayout& layout, SortedList& list, int mode, int link) {
  return FillNames(list, mode, link,
                   [&layout](int field, int t) { return FieldInPrintLayout(field, layout, t); });
}

}  // namespace fc
