#include "support/listinput.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"

namespace fc {

namespace {

// The field being edited, for the line editor's key hook.
struct ListInputState {
  SortedList* list = nullptr;
  std::string before;      // the line before the last key
  uint8_t beforePos = 1;
  bool firstPass = true;   // no key read yet in this edit
  int column = 1, row = 1;
  // Pop-up: columns left..left+width-1, rows top..bottom, the line on mid.
  int left = 1, top = 1, bottom = 1, mid = 1, width = 1;
  bool fixed = false;
  bool open = false;
  WindowRec window;
  uint8_t popupMode = 1;
  bool changesAllowed = false;
  bool listOnly = true;
  bool upperCase = true;
  bool extendedSeen = false;  // an extended key has ended an edit
};
ListInputState input;

const KeySet MoveScans = KeysOf({ScanPgUp, ScanPgDn, ScanUp, ScanDown, ScanIns});

uint8_t Initial(const std::string& s) {
  return s.empty() ? 0 : static_cast<uint8_t>(UpCase(s[0]));
}

std::string ItemText(SortedList& list, uint32_t n) {
  SavedValue<uint32_t> current(list.Current, n);
  return ListCurrentText(list);
}

// Position of the first item not before the text, Count + 1 when none.
uint32_t PlaceOf(SortedList& list, const std::string& text) {
  SavedValue<uint32_t> current(list.Current);
  return ListSeek(list, text) ? list.Current : list.Count + 1;
}

// Position of the item equal to the text, 0 when none.
uint32_t FoundAt(SortedList& list, const std::string& text) {
  SavedValue<uint32_t> current(list.Current);
  return ListFind(list, text) ? list.Current : 0;
}

bool InList(SortedList& list, const std::string& text) { return FoundAt(list, text) != 0; }

bool StartsWith(const std::string& item, const std::string& prefix) {
  return item.size() >= prefix.size() && ListCompare(item.substr(0, prefix.size()), prefix) == 0;
}

void PlacePopup(ListInputState& s, int maxLen) {
  const ListInputGeometry& g = ListInputPopup;
  s.fixed = g.left != 0 && g.right != 0;
  if (s.fixed) {
    s.left = g.left, s.top = g.top, s.bottom = g.bottom;
    s.width = std::min(g.right - g.left + 1, maxLen);
    s.mid = (s.top + s.bottom) / 2;
  } else {
    s.left = s.column, s.top = s.row - g.top, s.bottom = s.row + g.bottom;
    s.width = maxLen;
    s.mid = s.row;
    if (WindowFrame) s.top = std::max(s.top, 2), s.bottom = std::min(s.bottom, ScreenRows - 1);
  }
  s.width = std::max(s.width, 1);
  s.top = std::max(s.top, 1);
  s.bottom = std::min(s.bottom, int(ScreenRows));
}

void PopupRow(int row, const std::string& text, ColorRole role) {
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[role]);
  WriteAt(Pad(text, input.width), input.left, row);
}

// Above the line its predecessors, in the highlight colour while nothing is
// typed; below it its successors, highlighted where they start with what is
// typed (case as typed).
void DrawPopup(SortedList& list) {
  ListInputState& s = input;
  std::string typed = EditLine.substr(0, size_t(std::max(EditLinePos - 1, 0)));
  uint32_t at = FoundAt(list, EditLine);
  bool found = at != 0;
  if (!found) at = PlaceOf(list, EditLine);
  uint32_t n = at - 1;
  for (int row = s.mid - 1; row >= s.top; --row, --n)
    PopupRow(row, n >= 1 ? ItemText(list, n) : "", typed.empty() ? RoleHighlight : RoleDefault);
  if (s.fixed) WriteAt(Pad(EditLine, s.width), s.left, s.mid);
  n = found ? at + 1 : at;
  for (int row = s.mid + 1; row <= s.bottom; ++row, ++n) {
    std::string item = n <= list.Count ? ItemText(list, n) : "";
    bool lit = n <= list.Count && item.compare(0, typed.size(), typed) == 0;
    PopupRow(row, item, lit ? RoleHighlight : RoleDefault);
  }
}

void AskDelete(SortedList& list) {
  ListInputState& s = input;
  EditLine = s.before;
  EditLinePos = s.beforePos;
  Beep(200, 180);
  NormalCursor();
  if (!AskYesNo("Verwijder uit lijst")) return;
  ListDelete(list, s.before);
  if (list.Current > list.Count) list.Current = list.Count;
  EditLine = ListCurrentText(list);
  EditLinePos = 1;
}

// A changed line is completed to the first item that starts with the text
// before the cursor; failing that the key is refused (list values only) or
// the line is cut at the cursor.
void Complete(SortedList& list) {
  ListInputState& s = input;
  std::string typed = EditLine.substr(0, size_t(std::max(EditLinePos - 1, 0)));
  if (ListSeek(list, typed) && StartsWith(ListCurrentText(list), typed)) {
    EditLine = ListCurrentText(list);
  } else if (s.listOnly) {
    EditLine = s.before;
    EditLinePos = s.beforePos;
    Beep(85, 123);
    uint32_t at = PlaceOf(list, s.before);
    list.Current = InList(list, s.before) ? at : (at > 1 ? at - 1 : list.Count);
  } else {
    EditLine = typed;
    Beep(115, 8);
  }
}

void ListInputKeyHook() {
  ListInputState& s = input;
  SortedList& list = *s.list;
  if (!s.firstPass) {
    bool del = LastChar == 0 && LastScan == ScanDel;
    if (del && s.changesAllowed && InList(list, s.before))
      AskDelete(list);
    else if (EditLine != s.before)
      Complete(list);
  }
  s.firstPass = false;
  ExitScans[ScanIns] = s.changesAllowed && !InList(list, EditLine);
  if (s.open) DrawPopup(list);
  s.before = EditLine;
  s.beforePos = EditLinePos;
}

// PgUp: to the first item of the text's initial; from there to the first
// item of the initial before it; from the first item to the last.
void PageUp(SortedList& list, const std::string& text, bool inList) {
  uint32_t here = inList ? list.Current : 0;
  if (here == 1) {
    list.Current = list.Count;
    return;
  }
  uint8_t c = Initial(text);
  uint32_t first = PlaceOf(list, std::string(1, char(c)));
  bool same = first <= list.Count && Initial(ItemText(list, first)) == c;
  if (same && (here == 0 || first < here)) {
    list.Current = first;
    return;
  }
  uint32_t prev = first - 1;
  if (prev < 1) {
    list.Current = list.Count;
    return;
  }
  list.Current = PlaceOf(list, std::string(1, char(Initial(ItemText(list, prev)))));
}

// PgDn: the first item from the letter after the text's initial on.
void PageDown(SortedList& list, const std::string& text) {
  uint8_t c = Initial(text);
  if (c == 255 || !ListSeek(list, std::string(1, char(c + 1)))) list.Current = 1;
}

// Up and Down step one item with wrap; from a text that is not in the list
// they go to the items before and at its place.
void Step(SortedList& list, const std::string& text, bool inList, int step) {
  if (!inList) {
    uint32_t at = PlaceOf(list, text);
    list.Current = step > 0 ? at : at - 1;
  } else {
    list.Current = list.Current + uint32_t(step);
  }
  if (list.Current < 1) list.Current = list.Count;
  if (list.Current > list.Count) list.Current = 1;
}

void MoveInList(SortedList& list, std::string& text, bool inList, bool oneItem) {
  if (list.Count == 0) return;
  uint8_t scan = LastScan;
  if (oneItem) scan = scan == ScanPgUp ? ScanUp : scan == ScanPgDn ? ScanDown : scan;
  switch (scan) {
    case ScanUp: Step(list, text, inList, -1); break;
    case ScanDown: Step(list, text, inList, +1); break;
    case ScanPgUp: PageUp(list, text, inList); break;
    case ScanPgDn: PageDown(list, text); break;
    default: return;
  }
  text = ListCurrentText(list);
}

bool MovementKey(bool oneItem) {
  if (LastChar != 0) return false;
  if (LastScan == ScanPgUp || LastScan == ScanPgDn) return true;
  return !oneItem && (LastScan == ScanUp || LastScan == ScanDown);
}

void OfferToAdd(SortedList& list, const std::string& text, bool& inList) {
  if (!AskYesNo("Toevoegen aan index")) return;
  if (ListInsert(list, text))
    inList = true;
  else
    MessageWait("Fout: Key " + text + " niet aan index gevoegd");
}

}  // namespace

std::string ListInput(SortedList& list, const std::string& start, int column, int row,
                      uint8_t popupMode, bool changesAllowed, bool listOnly, bool upperCase,
                      bool& inList) {
  ListInputState& s = input;
  s.list = &list;
  s.column = column, s.row = row;
  s.popupMode = popupMode, s.changesAllowed = changesAllowed;
  s.listOnly = listOnly, s.upperCase = upperCase;
  s.open = false, s.extendedSeen = false;
  inList = ListFind(list, start);
  ListSeek(list, start);
  std::string text = listOnly ? ListCurrentText(list) : start;
  PlacePopup(s, list.MaxLen);

  bool aborted = false;
  {
    SavedValue<bool> upper(UpperCaseKeys), insert(EditInsertMode);
    SavedValue<Proc> hook(EditKeyHook, ListInputKeyHook);
    if (upperCase) UpperCaseKeys = true;
    // The exit keys of the list are put back as the caller had them.
    KeySet callerKeys = ExitScans & MoveScans;
    bool oneItem = ExitScans[ScanUp];  // the caller leaves by Up: PgUp and PgDn step one item
    ExitScans.set(ScanPgUp).set(ScanPgDn);
    if (!oneItem) ExitScans.set(ScanUp).set(ScanDown);
    for (bool moved = false;; moved = true) {
      if (!s.open && s.bottom > s.top && (popupMode == 2 || (popupMode == 1 && s.extendedSeen))) {
        OpenWindow(s.left, s.top, s.left + s.width - 1, s.bottom, s.window);
        s.open = true;
      }
      if (moved) MoveInList(list, text, inList, oneItem);
      EditInsertMode = false;
      s.firstPass = true;
      std::string edited;
      EditString(edited, text, column, row, list.MaxLen);
      text = edited;
      inList = ListFind(list, text);
      s.extendedSeen = s.extendedSeen || LastChar == 0;
      if (!MovementKey(oneItem)) break;
    }
    ExitScans = (ExitScans & ~MoveScans) | callerKeys;
    aborted = IsAbortKey();
  }
  inList = ListFind(list, text);
  if (aborted)
    text = start;
  else if (changesAllowed && !inList && !text.empty())
    OfferToAdd(list, text, inList);
  if (s.open) CloseWindow(s.window);
  s.open = false;
  WriteAt(Pad(text, list.MaxLen), column, row);
  return text;
}

void ListInputWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  ListInputPopup = {left, top, right, bottom};
}

void ListUnitInit() {
  ListInputPopup = ListInputGeometry{};
  input = ListInputState{};
}

}  // namespace fc
