/*
 * Puts pop-up lists on the screen and turns what the user picks into a table number, a field
 * number, a prefixed reference or a formula name. The two field pickers run PickLinkedFile first
 * and then list the fields of the table it gave, while the formula picker goes straight to its
 * list. Callers learn how the input ended from LastChar and LastScan, so paths that end without a
 * key set one themselves: Enter when there is nothing to choose, Esc when memory ran short.
 */
#include "designer/pickers.h"

#include <algorithm>

#include "definition/config.h"
#include "designer/layoutops.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "support/keys.h"
#include "support/listinput.h"
#include "support/messages.h"
#include "support/picklist.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int ItemWidth = 16, ShownWidth = 15, MaxRows = 8;
constexpr int PickFieldLastColumn = 63;
constexpr uint8_t EnterChar = 13, EscChar = 27;

void SetLastKey(uint8_t ch) {
  LastChar = ch;
  LastScan = 0;
}

// The card files' list: one item per table, "Formule" last when there are formulas.
void FillFileItems(PickList& list, int count, bool formulas) {
  list.count = uint16_t(count);
  list.slotWidth = ItemWidth;  // before the items: it places them
  list.displayWidth = ShownWidth;
  list.rows = uint8_t(std::min(count, MaxRows));
  // Item numbers start at 1, so table k is item k + 1 and "Formule" is item count. PickLinkedFile
  // reverses this when it reads the choice.
  for (int k = 0; k <= LinkCount; ++k)
    PickListSetItem(list, CutTo(CardFiles[size_t(k)].name, ShownWidth), k + 1);
  if (formulas) PickListSetItem(list, "Formule", count);
}

// The list input of the pickers: the list at once, only its names, in capitals.
std::string ChooseName(SortedList& list, const std::string& start, int column, int row) {
  bool inList = false;
  return TrimRight(ListInput(list, start, column, row, 2, false, true, true, inList));
}

std::string FieldNameOf(int link, int field) {
  const DbfFile* t = CardFileTableOf(link);
  return t ? DbfFieldName(*t, field) : "";
}

}  // namespace

uint8_t PickLinkedFile(uint8_t current) {
  int x = WhereX(), y = WhereY();
  bool formulas = FormulaCount() > 0;
  if (LinkCount == 0 && !formulas) {
    SetLastKey(EnterChar);
    return 0;
  }
  int count = LinkCount + 1 + (formulas ? 1 : 0);
  PickList list;
  PickListInit(list, uint32_t(count * ItemWidth));
  if (list.bufferSize == 0) {
    SetLastKey(EscChar);
    return current;
  }
  FillFileItems(list, count, formulas);
  list.column = uint8_t(x);
  list.row = uint8_t(std::max(1, std::min(y, ScreenRows - list.rows)));
  // A formula start of 17 gives 18, which the limit brings down to the last item: with 2 links and
  // formulas count is 4, and item 4 is "Formule".
  list.current = uint16_t(std::min(current + 1, count));
  list.top = uint16_t(std::max(1, list.current - list.rows + 1));
  PickListHotkeys(list);
  WindowRec window;
  OpenWindow(list.column, list.row, list.column + ShownWidth - 1, list.row + list.rows - 1, window);
  PickListDraw(list);
  PickListRun(list);
  uint8_t result = current;
  if (!IsAbortKey())
    result = list.current - 1 > LinkCount ? FormulaFile : uint8_t(list.current - 1);
  CloseWindow(window);
  PickListFree(list);
  ColorStandard();
  GotoXY(x, y);
  return result;
}

bool ListFieldNamesOfFile(SortedList& list, int link) {
  return FillFieldPickList(list, PickAllFields, link);
}

bool PickField(uint8_t& link, uint8_t& field, int column, int row) {
  column = std::min(column, PickFieldLastColumn);
  GotoXY(column, row);
  uint8_t table = PickLinkedFile(link);
  if (IsAbortKey()) return false;
  SortedList list;
  bool chosen = false;
  if (ListFieldNamesOfFile(list, table)) {
    // The old field name is offered again only while the table stays the same; in another table
    // the input starts empty.
    std::string name = ChooseName(list, table == link ? FieldNameOf(link, field) : "", column, row);
    chosen = IsExitKey();
    if (chosen) {
      // The number is looked up in the table just chosen, and link and field change together, so
      // an abort leaves the caller's pair as it was.
      field = uint8_t(DbfFieldNo(*CardFileTableOf(table), name));
      link = table;
    }
  } else {
    SetLastKey(EscChar);
  }
  ListFree(list);
  return chosen;
}

bool PickFieldWithPrefix(std::string& result, const std::string& start, int column, int row) {
  result = CutTo(start, 15);
  UpperStr(result);
  int table = 0;
  std::string name;
  SplitFieldRef(result, table, name);
  // A prefix with a number out of range falls back to the main table as the start of the list.
  if (table < 0 || table > FormulaFile) table = 0;
  GotoXY(column, row);
  uint8_t chosen = PickLinkedFile(uint8_t(table));
  if (IsAbortKey()) return false;
  SortedList list;
  bool picked = false;
  if (ListFieldNamesOfFile(list, chosen)) {
    std::string field = ChooseName(list, chosen == table ? Trim(name) : "", column, row);
    picked = IsExitKey();
    if (picked) result = FieldRefPrefix(chosen) + field;
  } else {
    SetLastKey(EscChar);
  }
  ListFree(list);
  return picked;
}

void PickFormula(std::string& result, const std::string& start, int column, int row) {
  if (FormulaCount() == 0) {
    MessageWait(
        "Er zijn nog geen formules gedefinieerd. Dit dient u te doen via de menukeuzes "
        "\"bestand\", \"formules\".");
    result.clear();
    return;
  }
  // Two characters go, the "@" and the one after it, whatever that is; for a lone "@" the limit to
  // the size leaves an empty name.
  std::string name =
      !start.empty() && start[0] == '@' ? start.substr(std::min<size_t>(2, start.size())) : start;
  UpperStr(name);
  SortedList list;
  if (ListFieldNamesOfFile(list, FormulaFile)) {
    result = ChooseName(list, name, column, row);
  } else {
    result = name;
    SetLastKey(EscChar);
  }
  ListFree(list);
}

}  // namespace fc
