#include "storage/lookup.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// One LookupListChoose call, for the line editor's key hook.
struct LookupState {
  IdxFile* file = nullptr;
  int column = 1, row = 1;  // the field
  // The list: columns left..left+width-1, rows top..bottom, the text on current.
  int left = 1, top = 1, current = 1, bottom = 1, width = 1;
  bool fixed = false;
  bool open = false;
  WindowRec window;
  std::string before;  // the line before the last keystroke
  uint8_t beforePos = 1;
  bool firstPass = true;
  bool isKey = false;  // the line is a key of the file
};
LookupState lookup;

const KeySet MoveScans = KeysOf({ScanUp, ScanDown, ScanPgUp, ScanPgDn});

std::string Upper(std::string s) { return UpperStr(s); }

// Texts compare as the index compares keys: upper-cased unless the keys are.
bool SameText(const std::string& a, const std::string& b) {
  return IdxUpperKeys ? a == b : Upper(a) == Upper(b);
}

bool Begins(const std::string& key, const std::string& part) {
  return key.size() >= part.size() && SameText(key.substr(0, part.size()), part);
}

void Refresh(IdxFile& f) { IdxRefresh(f, false); }

// The entry of the text itself, its path set for stepping.
bool FindText(IdxFile& f, const std::string& text) {
  IdxKey = text;
  IdxFindKey(f);
  return IdxOk;
}

// The first entry not below the text; false (and no path) when there is none.
bool Search(IdxFile& f, const std::string& text) {
  IdxKey = text;
  IdxSearchKey(f);
  return IdxOk;
}

// The path on the text when it is a key, else on the first key after its
// place (none: an empty path, so that the steps start at either end).
bool PositionAt(IdxFile& f, const std::string& text) {
  if (FindText(f, text)) return true;
  Search(f, text);
  return false;
}

void LastKey(IdxFile& f) {
  IdxClearKey(f);
  IdxPrevKey(f);
}

void StepBack(IdxFile& f, const std::string& text) {
  PositionAt(f, text);
  IdxPrevKey(f);
  if (!IdxOk) IdxPrevKey(f);  // from the first key to the last
}

void StepForward(IdxFile& f, const std::string& text) {
  if (PositionAt(f, text)) IdxNextKey(f);
  if (!IdxOk) IdxNextKey(f);  // from the last key to the first
}

std::string Initial(const std::string& text) { return std::string(1, text.empty() ? ' ' : text[0]); }

// To the first key of the text's initial; from there to the first key of the
// initial before it.
void PageBack(IdxFile& f, const std::string& text) {
  if (Search(f, Initial(text)) && !SameText(IdxKey, text)) return;
  if (IdxOk)
    IdxPrevKey(f);
  else
    LastKey(f);
  if (!IdxOk) {
    Search(f, text);  // nothing before it: it stays
    return;
  }
  Search(f, Initial(IdxKey));
}

// To the first key whose initial follows the text's, else the last key.
void PageForward(IdxFile& f, const std::string& text) {
  uint8_t c = static_cast<uint8_t>(Initial(text)[0]);
  if (c != 0xFF && Search(f, std::string(1, char(c + 1)))) return;
  LastKey(f);
}

// The move of the key that ended the edit; the text becomes the key found.
void Move(IdxFile& f, std::string& text) {
  Refresh(f);
  uint8_t scan = LastScan;
  if (LookupListReversed) {
    const uint8_t swapped[][2] = {{ScanUp, ScanDown}, {ScanDown, ScanUp}, {ScanPgUp, ScanPgDn}, {ScanPgDn, ScanPgUp}};
    for (const auto& s : swapped)
      if (scan == s[0]) {
        scan = s[1];
        break;
      }
  }
  switch (scan) {
    case ScanUp: StepBack(f, text); break;
    case ScanDown: StepForward(f, text); break;
    case ScanPgUp: PageBack(f, text); break;
    default: PageForward(f, text); break;
  }
  IdxInclude = IdxOk;
  lookup.isKey = IdxOk;
  if (IdxOk) text = IdxKey;  // a file without keys leaves the text as it is
}

// The key that begins with the typed part: the first, or in a reversed list
// the last (the part followed by FFh, which sorts above every character, and
// one step back).
bool KeyBeginning(IdxFile& f, const std::string& part) {
  Refresh(f);
  if (!LookupListReversed || part.size() >= f.keyLength) return Search(f, part) && Begins(IdxKey, part);
  Search(f, part + '\xFF');
  IdxPrevKey(f);
  return IdxOk && Begins(IdxKey, part);
}

void Complete(IdxFile& f) {
  LookupState& s = lookup;
  std::string part = EditLine.substr(0, size_t(std::max(EditLinePos - 1, 0)));
  if (KeyBeginning(f, part)) {
    EditLine = IdxKey;
    s.isKey = IdxInclude = true;
  } else if (LookupListExistingOnly && !Trim(part).empty()) {
    EditLine = s.before;
    EditLinePos = s.beforePos;
    Beep(85, 123);
    if (s.isKey) FindText(f, EditLine);
  } else {
    EditLine = part;
    Beep(115, 15);
    s.isKey = IdxInclude = false;
  }
}

void OfferDelete(IdxFile& f) {
  LookupState& s = lookup;
  EditLine = s.before;
  EditLinePos = s.beforePos;
  Beep(200, 180);
  if (!AskYesNo("Verwijder " + s.before + " uit opzoekbestand")) return;
  Refresh(f);
  if (!FindText(f, s.before)) return;
  DeleteKey(f);
  if (!IdxOk) return;
  LookupKeyAdded = true;
  CallProc(LookupDeleteHook);
  if (!Search(f, s.before)) LastKey(f);
  s.isKey = IdxInclude = IdxOk;
  EditLine = IdxOk ? IdxKey : "";
  EditLinePos = 1;
}

void ListRow(int row, const std::string& key, bool lit) {
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[lit ? RoleHighlight : RoleDefault]);
  WriteAt(Pad(key, lookup.width), lookup.left, row);
}

// The keys on one side of the text, one a row from `row` on by `dir` until
// `last`; rows past the first or last key stay blank.
void DrawSide(IdxFile& f, bool forward, int row, int dir, int last, const std::string& typed) {
  bool isKey = PositionAt(f, EditLine);
  // From a text that is no key the path stands on the key after its place,
  // which is the first one forward; past every key nothing follows.
  bool onNext = !isKey && IdxOk && forward;
  bool more = isKey || IdxOk || !forward;
  for (; dir > 0 ? row <= last : row >= last; row += dir) {
    if (more && !onNext) {
      if (forward)
        IdxNextKey(f);
      else
        IdxPrevKey(f);
      more = IdxOk;
    }
    onNext = false;
    ListRow(row, more ? IdxKey : "", more && Begins(IdxKey, typed));
  }
}

void DrawList(IdxFile& f) {
  LookupState& s = lookup;
  SavedValue<std::string> key(IdxKey);
  SavedValue<int32_t> ref(IdxDataRef);
  SavedValue<bool> ok(IdxOk), include(IdxInclude);
  Refresh(f);
  std::string typed = EditLine.substr(0, size_t(std::max(EditLinePos - 1, 0)));
  // Above the text the keys before it, below those after it; the other way
  // round in a reversed list.
  DrawSide(f, LookupListReversed, s.current - 1, -1, s.top, typed);
  DrawSide(f, !LookupListReversed, s.current + 1, +1, s.bottom, typed);
  if (s.fixed) ListRow(s.current, EditLine, false);
  // The path back where it was.
  IdxKey = key.old();
  IdxDataRef = ref.old();
  IdxFindKey(f);
}

void OpenList() {
  LookupState& s = lookup;
  if (s.open) return;
  OpenWindow(s.left, s.top, s.left + s.width - 1, s.bottom, s.window);
  s.open = true;
}

void LookupKeyHook() {
  LookupState& s = lookup;
  IdxFile& f = *s.file;
  if (!s.firstPass) {
    bool del = LastChar == 0 && LastScan == ScanDel;
    if (del && LookupListEditable && s.isKey)
      OfferDelete(f);
    else if (EditLine != s.before)
      Complete(f);
  }
  s.firstPass = false;
  if (LookupListOpenAtOnce) OpenList();
  if (s.open) DrawList(f);
  s.before = EditLine;
  s.beforePos = EditLinePos;
}

void PlaceList(LookupState& s, int keyLength) {
  const LookupWindow& w = LookupListWindow;
  s.fixed = w.left != 0 && w.right != 0;
  if (s.fixed) {
    s.left = w.left, s.top = w.top, s.bottom = w.bottom;
    s.current = (w.top + w.bottom) / 2;
    s.width = std::min(w.right - w.left + 1, keyLength);
  } else {
    s.left = s.column, s.current = s.row;
    s.top = s.row - w.top, s.bottom = s.row + w.bottom;
    s.width = keyLength;
    if (WindowFrame) s.top = std::max(s.top, 2), s.bottom = std::min(s.bottom, ScreenRows - 1);
  }
  s.left = std::clamp(s.left, 1, 80);
  s.top = std::clamp(s.top, 1, int(ScreenRows));
  s.bottom = std::clamp(s.bottom, s.top, int(ScreenRows));
  s.current = std::clamp(s.current, s.top, s.bottom);
  s.width = std::clamp(s.width, 1, 81 - s.left);
}

// Where the call starts: the start text, or the first key for an empty one.
void StartOn(IdxFile& f, const std::string& start) {
  IdxKey = start;
  Refresh(f);
  if (start.empty()) {
    IdxClearKey(f);
    IdxNextKey(f);
    IdxInclude = IdxOk;
    return;
  }
  IdxInclude = FindText(f, start);
  if (LookupListExistingOnly) {
    if (!IdxInclude && !Search(f, start)) IdxKey = start;
    IdxInclude = true;
  } else {
    IdxKey = start;
  }
}

bool MovingKey() { return LastChar == 0 && MoveScans[LastScan]; }

void OfferToAdd(IdxFile& f, const std::string& text) {
  if (!AskYesNo(text + " toevoegen aan opzoekbestand")) return;
  IdxKey = text;
  IdxDataRef = 0;
  CallProc(LookupAddHook);
  AddKey(f);
  if (!IdxOk) return;
  IdxInclude = true;
  LookupKeyAdded = true;
}

// After the edit: whether the text is a key, and the offer to add it.
void Accept(IdxFile& f, const std::string& text) {
  Refresh(f);
  IdxInclude = FindText(f, text);
  if (!IdxInclude) IdxDataRef = 0;
  IdxKey = text;
  if (LookupListEditable && !IdxInclude && !text.empty()) OfferToAdd(f, text);
}

}  // namespace

void LookupListUnitInit() {
  LookupListEditable = true;
  LookupListExistingOnly = false;
  LookupListReversed = false;
  LookupListOpenAtOnce = false;
  LookupListWindow = LookupWindow{};
  LookupKeyAdded = false;
  LookupAddHook = EmptyProc;
  LookupDeleteHook = EmptyProc;
  lookup = LookupState{};
}

void LookupListSetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  LookupListWindow = {left, top, right, bottom};
}

void LookupListChoose(std::string& result, IdxFile& f, const std::string& startText, int column,
                      int row) {
  LookupState& s = lookup;
  s = LookupState{};
  s.file = &f;
  ClampPos(column, row);
  s.column = column, s.row = row;
  LookupKeyAdded = false;
  std::string start = CutTo(startText, KeyMax);
  StartOn(f, start);
  int32_t keptRef = IdxDataRef;
  bool keptInclude = IdxInclude;
  s.isKey = IdxInclude;
  std::string text = IdxKey;
  PlaceList(s, std::max<int>(f.keyLength, 1));

  bool aborted = false;
  {
    SavedValue<Proc> hook(EditKeyHook, LookupKeyHook);
    SavedValue<bool> insert(EditInsertMode);
    KeySet callerKeys = ExitScans & MoveScans;
    AddExitScans(MoveScans);
    for (;;) {
      SetEditOptions(uint16_t(eoOverwrite | (IdxUpperKeys ? eoUpperCase : 0)));
      s.firstPass = true;
      std::string edited;
      EditString(edited, text, column, row, s.width);
      text = edited;
      if (!MovingKey()) break;
      OpenList();
      Move(f, text);
    }
    ExitScans = (ExitScans & ~MoveScans) | callerKeys;
    aborted = IsAbortKey();
  }
  if (aborted) {
    text = start;
    IdxDataRef = keptRef;
    IdxInclude = keptInclude;
  } else {
    Accept(f, text);
  }
  if (s.open) CloseWindow(s.window);
  s.open = false;
  WriteAt(Pad(text, s.width), column, row);
  IdxKey = text;
  result = IdxKey;
}

}  // namespace fc
