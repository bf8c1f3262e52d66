#include "designer/listedit.h"

#include <algorithm>

#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/pickers.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int ListRow = 3;
constexpr int LineEnd = 80;  // a column's gap and width stay within it
constexpr uint8_t ScanF6 = ScanF1 + 5, ScanF9 = ScanF1 + 8;

ListField& Column(ListEditState& s) { return s.copy.fields[size_t(s.current - 1)]; }
const ListField& Column(const ListEditState& s) { return s.copy.fields[size_t(s.current - 1)]; }
// The end column, last of the copy: no field, only a gap.
int EndColumn(const ListEditState& s) { return s.copy.count; }
bool OnEndColumn(const ListEditState& s) { return s.current == EndColumn(s); }
int RealColumns(const ListEditState& s) { return s.copy.count - 1; }

void InsertColumn(ListLayout& L, int at, const ListField& f) {
  L.fields.insert(L.fields.begin() + (at - 1), f);
  ++L.count;
  L.capacity = ClampByte(int(L.fields.size()));
}

void RemoveColumn(ListLayout& L, int n) {
  L.fields.erase(L.fields.begin() + (n - 1));
  --L.count;
  L.capacity = ClampByte(int(L.fields.size()));
}

// v + delta while it stays within lo..hi; else the bound's tone.
void StepOrTone(uint8_t& v, int delta, int lo, int hi, unsigned hz, unsigned ms) {
  int next = v + delta;
  if (next < lo || next > hi)
    Beep(hz, ms);
  else
    v = uint8_t(next);
}

// The gap in front of a column is cut so that the column ends on the line.
void CutGap(ListField& f) {
  if (f.blanksBefore + f.width > LineEnd) f.blanksBefore = ClampByte(LineEnd - f.width);
}

std::string Header(const ListLayout& L, const ListField& f) {
  if (f.fieldNo == 0) return std::string(f.width, ' ');
  std::string name = Trim(LinkFieldDesc(L.links, f.link, f.fieldNo).name);
  CapitalStr(name);
  return Pad(CutTo(name, f.width), f.width);
}

// Where column n's gap starts on the whole (unscrolled) line, 0-based.
size_t GapStart(const ListEditState& s, int n) {
  size_t at = s.copy.selectionColumn ? 2 : 0;
  for (int k = 1; k < n; ++k) {
    const ListField& f = s.copy.fields[size_t(k - 1)];
    at += f.blanksBefore + f.width;
  }
  return at;
}

// How far the line is shifted left so that the current column ends on it;
// past the end column 5 more, behind a narrow column that others follow 2.
size_t ScrollOf(const ListEditState& s) {
  const ListField& f = Column(s);
  size_t end = GapStart(s, s.current) + f.blanksBefore + f.width;
  if (OnEndColumn(s))
    end += 5;
  else if (f.width < 3 && s.current < RealColumns(s))
    end += 2;
  return end > LineEnd ? end - LineEnd : 0;
}

// The field of column f chosen anew at (column, row 3); its table length
// gives the width. False when nothing else was chosen.
bool PickColumnField(ListLayout& L, ListField& f, int column) {
  uint8_t link = f.link, field = f.fieldNo;
  if (!PickField(link, field, std::max(column, 1), ListRow)) return false;
  if (link == f.link && field == f.fieldNo) return false;
  FieldDesc d = LinkFieldDesc(L.links, link, field);
  f.link = link;
  f.fieldNo = field;
  f.dbfLength = d.length;
  f.decimals = d.decimals;
  f.type = d.type;
  f.offset = d.offset;
  f.width = d.type == 'L' ? 3 : d.type == 'M' ? 40 : std::min<uint8_t>(d.length, 79);
  f.fillOut = true;
  return true;
}

int ScreenColumnOf(const ListEditState& s) {
  const ListField& f = Column(s);
  size_t at = GapStart(s, s.current) + (s.mode == ListEditMode::Column ? f.blanksBefore : 0);
  size_t scroll = ScrollOf(s);
  return at >= scroll ? int(at - scroll) + 1 : 1;
}

// Ins or F9: a field chosen goes in as a new column in front of the
// current one, which it becomes.
void InsertPickedColumn(ListEditState& s) {
  if (RealColumns(s) >= MaxLayoutFields) return;
  uint8_t link = Column(s).link, field = 0;
  if (!PickField(link, field, ScreenColumnOf(s), ListRow)) return;
  // Built behind a placeholder: a column with a gap and a fixed place.
  ListLayout scratch;
  ListLayoutInit(scratch, 2, s.copy.links);
  scratch.count = 1;
  ListLayoutAddField(scratch, field, link);
  if (scratch.count != 2) return;
  InsertColumn(s.copy, s.current, scratch.fields[1]);
  s.mode = ListEditMode::Column;
  if (s.current == 1) {
    s.copy.fields[0].blanksBefore = 0;
    s.copy.fields[1].blanksBefore = 1;
  }
}

void DeleteCurrentColumn(ListEditState& s) {
  if (OnEndColumn(s) || !AskYesNo("Verwijder veld rechts")) return;
  RemoveColumn(s.copy, s.current);
  if (OnEndColumn(s)) s.mode = ListEditMode::Gap;
  if (s.current == 1) s.copy.fields[0].blanksBefore = 0;
}

void ToggleFixed(ListField& f) {
  if (f.type == 'D' && !f.fillOut)
    f.decimals = ClampByte(f.decimals >= 32 ? f.decimals - 32 : f.decimals + 32);
  f.fillOut = !f.fillOut;
}

// The keys of both modes; false when the key is none of them.
bool CommonKey(ListEditState& s) {
  if (LastChar == '*') {
    s.copy.selectionColumn = !s.copy.selectionColumn;
  } else if (LastChar != 0) {
    return false;
  } else if (LastScan == ScanF6) {
    ToggleFixed(Column(s));
  } else if (LastScan == ScanIns || LastScan == ScanF9) {
    InsertPickedColumn(s);
  } else if (LastScan == ScanDel) {
    DeleteCurrentColumn(s);
  } else {
    return false;
  }
  return true;
}

void ColumnKey(ListEditState& s) {
  ListField& f = Column(s);
  bool back = LastChar == 0 && (LastScan == ScanLeft || LastScan == ScanShiftTab);
  bool forward = (LastChar == 0 && LastScan == ScanRight) || LastChar == 9;
  if (back) {
    if (s.current == 1)
      Beep(300, 30);
    else
      s.mode = ListEditMode::Gap;
  } else if (forward) {
    ++s.current;
    s.mode = ListEditMode::Gap;
  } else if (LastChar == 0 && LastScan == ScanCtrlLeft) {
    StepOrTone(f.width, -1, 1, 255, 800, 30);
  } else if (LastChar == 0 && LastScan == ScanCtrlRight) {
    StepOrTone(f.width, +1, 0, 78, 500, 30);
  } else if (LastChar == 13) {
    PickColumnField(s.copy, f, ScreenColumnOf(s));
  } else {
    CommonKey(s);
  }
}

// After every key on a column: that column made legal and its gap cut.
void CheckColumn(ListEditState& s, int n) {
  if (n >= EndColumn(s)) return;
  ListField& f = s.copy.fields[size_t(n - 1)];
  uint8_t width = f.width;
  LegalListField(f);
  if (f.width != width) Beep(500, 30);
  CutGap(f);
}

void GapKey(ListEditState& s) {
  ListField& f = Column(s);
  uint8_t gap = f.blanksBefore;
  if (LastChar == 8) {
    StepOrTone(f.blanksBefore, -1, 1, 255, 700, 30);
  } else if (LastChar == 0 && LastScan == ScanCtrlLeft) {
    StepOrTone(f.blanksBefore, -1, 0, 255, 700, 30);
  } else if (LastChar == ' ' || (LastChar == 0 && LastScan == ScanCtrlRight)) {
    f.blanksBefore = ClampByte(gap + 1);
    CutGap(f);
    if (f.blanksBefore == gap) Beep(400, 30);
  } else if (LastChar == 9 || (LastChar == 0 && LastScan == ScanRight)) {
    if (OnEndColumn(s))
      Beep(500, 40);
    else
      s.mode = ListEditMode::Column;
  } else if (LastChar == 0 && (LastScan == ScanLeft || LastScan == ScanShiftTab)) {
    if (s.current == 1) {
      Beep(500, 30);
    } else {
      --s.current;
      s.mode = ListEditMode::Column;
    }
  } else {
    CommonKey(s);
  }
}

// F7 and the abort keys end the editor; Enter chooses a field.
bool LeavesEditor() { return IsAbortKey() || (LastChar == 0 && IsExitKey()); }

void StartEditor(ListEditState& s, const ListLayout& layout) {
  CopyListLayout(layout, s.copy);
  ListField end;
  end.blanksBefore = 1;
  s.copy.fields.resize(s.copy.count);
  InsertColumn(s.copy, s.copy.count + 1, end);
  s.copy.fields[0].blanksBefore = 0;
  s.current = 1;
  s.mode = RealColumns(s) > 0 ? ListEditMode::Column : ListEditMode::Gap;
}

void DrawFrame() {
  ColorFrame();
  HLine(1, 2, 80);
  HLine(1, 4, 80);
  WriteAt(std::string("F7=Einde") + "\xC4\xC4" + "F1=Opheffen", 57, 4);
  ColorStandard();
}

// After an abort the changes may still be kept: that counts as F7. Nee
// leaves the abort key the last key, for the caller.
void KeepChangesAfterAbort(const ListEditState& s, const ListLayout& layout) {
  if (!IsAbortKey() || ListLayoutsEqual(s.copy, layout)) return;
  uint8_t ch = LastChar, scan = LastScan;
  bool keep = AskYesNo("Wijzigingen bewaren");
  LastChar = keep ? 0 : ch;
  LastScan = keep ? KeyScanF7 : scan;
}

}  // namespace

void ListLayoutMoveField(ListLayout& layout, int from, int to) {
  if (from < 1 || to < 1 || from > layout.count || to > layout.count || from == to) return;
  auto first = layout.fields.begin();
  if (from < to)
    std::rotate(first + (from - 1), first + from, first + to);
  else
    std::rotate(first + (to - 1), first + (from - 1), first + from);
}

void DrawListLine(const ListEditState& s) {
  std::string line = s.copy.selectionColumn ? "* " : "";
  size_t markFrom = 0, markLength = 0;
  for (int n = 1; n <= s.copy.count; ++n) {
    const ListField& f = s.copy.fields[size_t(n - 1)];
    if (n == s.current) {
      bool gap = s.mode == ListEditMode::Gap;
      markFrom = line.size() + (gap ? 0 : f.blanksBefore);
      markLength = gap ? f.blanksBefore : f.width;
    }
    line += std::string(f.blanksBefore, ' ') + Header(s.copy, f);
  }
  size_t scroll = ScrollOf(s);
  std::string shown = scroll < line.size() ? line.substr(scroll) : "";
  ColorHighlight();
  WriteAt(Pad(CutTo(shown, 80), 80), 1, ListRow);
  if (markLength == 0 || markFrom < scroll) return;
  size_t from = markFrom - scroll;
  if (from >= 80) return;
  ColorEditing();
  WriteAt(line.substr(markFrom, std::min(markLength, 80 - from)), int(from) + 1, ListRow);
  ColorStandard();
}

void DrawListPrompt(const ListEditState& s) {
  std::string text = "\x1B\x1A=Verplaats  Ctrl\x1B\x1A=Lengte  ";
  if (s.mode == ListEditMode::Gap) {
    text += "Ins=Nieuw veld  Del=Verwijder veld rechts";
  } else if (s.current == 1) {
    text += std::string("RETURN=Kies veld  *=Wel/Niet tonen * selectie: ") +
            (s.copy.selectionColumn ? "Wel " : "Niet");
  } else {
    const ListField& f = Column(s);
    text += std::string("RETURN=Kies veld  F6=Wijzig: ") +
            (f.fillOut ? "Vaste positie" : "Aansluitend  ");
    if (f.type == 'D') text += f.decimals >= 32 ? " YY-MM-DD" : " DD-MM-YY";
  }
  ShowTopLine(text);
}

void EditListLayout(ListLayout& layout) {
  KeySet f7 = KeysOf({KeyScanF7});
  SavedValue<KeySet> exits(ExitScans, ExitScans | f7);
  SavedValue<KeySet> hot(HotScans);
  ListEditState s;
  StartEditor(s, layout);
  DrawFrame();
  do {
    DrawListLine(s);
    DrawListPrompt(s);
    GotoXY(ScreenColumnOf(s), ListRow);
    GetKey();
    int keyColumn = s.current;
    if (s.mode == ListEditMode::Column) {
      ColumnKey(s);
      CheckColumn(s, keyColumn);
    } else {
      GapKey(s);
    }
  } while (!LeavesEditor());
  RemoveColumn(s.copy, EndColumn(s));
  KeepChangesAfterAbort(s, layout);
  if (!IsAbortKey()) CopyListLayout(s.copy, layout);
}

}  // namespace fc
