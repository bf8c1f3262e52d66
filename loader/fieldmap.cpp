/*
 * Lets the user link the fields of the target table to import fields and keeps the list shown in
 * the right column. The lasting result is FieldMap; S holds the state of the screen and starts
 * afresh with each ImpEditFieldMap. That loop shows the state, hands one key to MapKey, lets
 * Follow scroll and redraws the rows where needed. The list in S is derived from FieldMap, so a
 * change to the links must be followed by Rebuild. ImpEditFieldMap starts from the links it finds,
 * so the defaults of ImpInitFieldMap must be set before it.
 */
#include "loader/fieldmap.h"

#include <vector>

#include "definition/config.h"
#include "designer/titles.h"
#include "loader/impdispatch.h"
#include "loader/impselect.h"
#include "loader/structfile.h"
#include "platform/console.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

const std::string LinkArrow = "\x11\xCD\xCD\xCD\xCD\xCD";  // ◄═════
const std::string Up = "\x18", Down = "\x19";

// field is the current row on the left side, row the one on the right, and left tells which of
// them the keys move. Both columns scroll together: first is the list row at the top of both. card
// and record are the samples shown, and card 0 means the target has none.
struct MapScreen {
  bool left = true;
  int field = 1, row = 1, first = 1;
  int32_t card = 0, record = 1;
  ImportList list;
};
MapScreen S;

int Fields() { return MainDbf.fieldCount; }
// Rows 1-5 are the heading; a screen of 25 lines shows 20 fields.
int VisibleRows() { return ScreenRows - 5; }

// The bounds come first, as they guard the index. A link of -1, the standard content, counts as
// linked too.
bool IsLinkedRow(int d) { return d >= 1 && d <= Fields() && d <= ImpMaxFields && FieldMap[d] != 0; }

// The record whose fields the right column shows: a selection source's is
// its current entry's card.
int32_t ShownRecord() { return ImportMode == imSelection ? ImpSelectionCard : S.record; }

// Draws screen row r from nothing, whatever stood there. Row 6 shows list row S.first: with first
// = 21, row 8 shows 23. Past the last target field the left side stays blank.
void MapRow(int r) {
  int d = S.first + r - 6;
  WriteAt(std::string(80, ' '), 1, r);
  if (d >= 1 && d <= Fields()) {
    // DbfGetField reads the card that the global IdxDataRef points to, so it is set for this one
    // read and put back for the other users.
    int32_t keep = IdxDataRef;
    IdxDataRef = S.card;
    std::string value = S.card > 0 ? DbfGetField(MainDbf, d) : "";
    IdxDataRef = keep;
    if (DbfFieldType(MainDbf, d) == 'M') value = ImpPrintableText(value, 22);
    WriteAt(ImpPrintableText(CutTo(value, 22), 22), 2, r);
    if (IsLinkedRow(d)) ColorHighlight();
    WriteAt(DbfFieldName(MainDbf, d), 25, r);
    ColorStandard();
  }
  if (IsLinkedRow(d)) {
    ColorHighlight();
    WriteAt(LinkArrow, 36, r);
    ColorStandard();
  } else {
    WriteAt("\xB3", 39, r);
  }
  // The list can be longer than the target has fields, so the right column is tested by its own
  // length.
  int e = d >= 1 && d <= S.list.length ? S.list.rows[d] : 0;
  if (e > 0) {
    WriteAt(CutTo(ImpGetField(0, e, false), 10), 43, r);
    if (ImpRecordCount > 0) WriteAt(ImpPrintableText(ImpGetField(ShownRecord(), e, true), 26), 54, r);
  } else if (e == -1) {
    WriteAt("<standaardinhoud>", 43, r);
  }
}

void DrawRows() {
  for (int r = 6; r <= ScreenRows; ++r) MapRow(r);
  // Padded to five places, so that a shorter number wipes out a longer one.
  WriteAt(Pad(LongStr(S.card), 5), 15, 4);
  WriteAt(Pad(LongStr(S.record), 5), 67, 4);
}

void DrawFrame() {
  ColorStandard();
  ClrScr();
  HLine(1, 2, 80);
  HLine(1, 5, 80);
  WriteAt("\xC2", 39, 2);
  WriteAt("\xB3", 39, 4);
  WriteAt("\xC5", 39, 5);
  WriteAt("Inhoud kaart", 2, 4);
  WriteAt("Inhoud kaart", 54, 4);
  WriteAt("VELDNAAM", 25, 4);
  WriteAt("VELDNAAM", 43, 4);
  ColorHighlight();
  WriteAt("FC bestand \x11\xCD\xCD\xCD\xCD\xCD Importbestand", 25, 3);
  WriteAt(NamePart(FileNameOf(MainDbf.file)), 2, 3);
  WriteAt(NamePart(ImportFileName), 66, 3);
  ColorStandard();
  DrawRows();
}

void ShowState() {
  if (S.left)
    ShowTopLine("Kies veld waarin gegevens moeten komen met " + Up + Down +
                " en Return.   F3=Help   F7=Einde");
  else
    ShowTopLine("Kies veld waaruit gegevens in " + TrimRight(DbfFieldName(MainDbf, S.field)) +
                " moeten komen met " + Up + Down + " en Return.  F3=Help");
  WriteAt(std::string(80, ' '), 1, 2);
  HLine(1, 2, 80);
  WriteAt("\xC2", 39, 2);
  // A target without fields leaves S.field at 1, which is then no valid index.
  if (S.field <= Fields()) {
    const FieldDesc& f = MainDbf.fields[size_t(S.field)];
    WriteAt(" Veld:" + LongStr(S.field) + " ", 2, 2);
    WriteAt(" Soort:" + ImpFieldTypeLabel(f.type), 11, 2);
    WriteAt(" Lengte:" + LongStr(FieldWidth(f)) + " ", 25, 2);
  }
  // 0 is a free row and -1 the standard content; neither has a number, type or length to show.
  int e = S.row <= S.list.length ? S.list.rows[S.row] : 0;
  if (!S.left && e > 0) {
    WriteAt(" Veld:" + LongStr(e) + " ", 43, 2);
    // Only these two kinds have a table behind them that knows types and lengths.
    if ((ImportMode == imDbf || ImportMode == imSelection) && e <= ImpSourceTable.fieldCount) {
      const FieldDesc& f = ImpSourceTable.fields[size_t(e)];
      WriteAt(" Soort:" + ImpFieldTypeLabel(f.type), 52, 2);
      WriteAt(" Lengte:" + LongStr(FieldWidth(f)) + " ", 66, 2);
    }
  }
  // The current row marked on its side.
  int current = S.left ? S.field : S.row;
  int r = current - S.first + 6;
  // The text with one cell on either side: 10 + 2 for a name, 17 + 2 for "<standaardinhoud>".
  int cells = (!S.left && e == -1) ? 19 : 12;
  // The row is written before its attributes are set, or the writing would take the mark away
  // again.
  MapRow(r);
  SetAttrAt(S.left ? 24 : 42, r, cells);
}

// Keeps the current row on the screen; true when the visible part moved.
bool Follow() {
  // Going to the other side can scroll as well, since its current row may lie elsewhere. With 20
  // rows and first = 1, row 21 makes first 21 - 20 + 1 = 2.
  int current = S.left ? S.field : S.row;
  int before = S.first;
  if (current < S.first) S.first = current;
  if (current > S.first + VisibleRows() - 1) S.first = current - VisibleRows() + 1;
  return before != S.first;
}

// The value stays within 1 .. last; a step outside gives a high tone at the top and a lower one at
// the bottom.
void Move(int& value, int step, int last) {
  if (value + step < 1) return Beep(400, 30);
  if (value + step > last) return Beep(250, 30);
  value += step;
}

void Rebuild() { ImpBuildImportList(S.list); }

// On the last field it stays there, but still goes back to the left side.
void NextField() {
  S.left = true;
  if (S.field < Fields()) ++S.field;
}

// A selection source steps through its entries; the right column shows the
// card of the current one. At either end it stays, with a tone.
void StepSelection(bool forward) {
  // The limit is at least 1, so an empty source keeps record 1.
  if (ImportMode != imSelection)
    return Move(S.record, forward ? 1 : -1, std::max<int32_t>(ImpRecordCount, 1));
  if (!forward) {
    if (ImpSelectionPrev()) --S.record;
    else Beep(300, 30);
    return;
  }
  // Kept because a step past the last entry changes them. They are put back below and the end mark
  // is taken off, so that the last entry stays the current one.
  std::string key = ImpSelectionKey;
  int32_t card = ImpSelectionCard;
  ImpSelectionNext();
  if (!ImpAtEnd()) {
    ++S.record;
    return;
  }
  Beep(300, 30);
  ImpSelectionKey = key;
  ImpSelectionCard = card;
  ImportSource.atEnd = false;
}


// One key; redraw is set when the rows must be drawn again.
bool MapKey(bool& done, bool& result, bool& redraw) {
  GetKey();
  // F1 works as Esc and Delete as Backspace. LastChar 0 marks a key known by its scan code only.
  if (LastChar == 0 && LastScan == ScanF1) LastChar = 27;
  if (LastChar == 0 && LastScan == ScanDel) LastChar = 8;
  if (LastChar == 27) {
    if (AskYesNo("Importdefinitie opheffen")) {
      done = true;
      result = false;
    }
    redraw = true;
    return true;
  }
  if (LastChar == 8) {
    // FieldMap has no place for fields above ImpMaxFields.
    if (S.field <= ImpMaxFields) FieldMap[S.field] = 0;
    Rebuild();
    NextField();
    redraw = true;
    return true;
  }
  if (LastChar == 13) {
    if (S.left) {
      // Without a target field there is nothing to link, so the right side is not entered.
      if (S.field > Fields()) return Beep(80, 100), true;
      S.left = false;
      return true;
    }
    // Takes over whatever the row holds: a free row's 0 removes the link, and -1 gives the
    // standard content. Nothing keeps an import field from being linked to more than one target
    // field.
    if (S.field <= ImpMaxFields) FieldMap[S.field] = S.list.rows[S.row];
    Rebuild();
    NextField();
    redraw = true;
    return true;
  }
  // Tab changes sides without making a link; from the right it also goes on to the next field.
  if (LastChar == 9) {
    if (S.left) {
      if (S.field > Fields()) return Beep(80, 100), true;
      S.left = false;
    } else {
      NextField();
    }
    return true;
  }
  if (LastChar != 0) return true;
  // Redrawing is the rule for scan code keys; the plain arrows and unknown keys take it back.
  redraw = true;
  switch (LastScan) {
    // Function key codes follow each other: F1 + 2 is F3 and F1 + 6 is F7, as the top line says.
    case ScanF1 + 2: ImpStructureHelp(); DrawFrame(); break;
    case ScanF1 + 4:
    // The file may bring other links, so the list is built again before the frame is drawn.
    case 0x5D: ImpReadStructureFile(false); Rebuild(); DrawFrame(); break;
    case ScanF1 + 9: ImpWriteStructureFile(); DrawFrame(); break;
    case ScanF1 + 6: done = true; result = true; break;
    case ScanUp: S.left ? Move(S.field, -1, Fields()) : Move(S.row, -1, S.list.length); redraw = false; break;
    case ScanDown: S.left ? Move(S.field, 1, Fields()) : Move(S.row, 1, S.list.length); redraw = false; break;
    case ScanPgUp: if (S.card > 1) --S.card; else Beep(400, 20); break;
    case ScanPgDn: if (S.card < MainDbf.cardCount) ++S.card; else Beep(300, 30); break;
    case ScanCtrlPgUp: StepSelection(false); break;
    case ScanCtrlPgDn: StepSelection(true); break;
    case ScanLeft: S.left = true; break;
    case ScanRight:
      if (S.field > Fields()) Beep(80, 100);
      else S.left = false;
      break;
    case ScanCtrlLeft:
    case ScanCtrlRight: break;
    default: redraw = false;
  }
  return true;
}

}  // namespace

// Gives each target field its first link and overwrites the old one; a field for which nothing is
// found gets 0. Texts without usable names are linked by position: with 3 import fields and 5
// target fields, 1-3 are linked and 4-5 stay 0. The other kinds go by name.
void ImpInitFieldMap() {
  for (int i = 1; i <= MainDbf.fieldCount && i <= ImpMaxFields; ++i) {
    std::string name = TrimRight(DbfFieldName(MainDbf, i));
    FieldMap[i] = 0;
    if (ImportMode == imWpMerge || ImportMode == imDelimited) {
      if (i <= ImportSource.fieldCount) FieldMap[i] = int16_t(i);
    } else if (ImportMode == imNotebook) {
      for (int k = 1; k <= ImportSource.fieldCount; ++k) {
        std::string nb = ImportSource.notebook[k].name;
        // Capitals make no difference, and the first field of that name wins.
        if (UpperStr(nb) == UpperStr(name)) {
          FieldMap[i] = int16_t(k);
          break;
        }
      }
    } else if (ImportMode == imDbf || ImportMode == imSelection) {
      FieldMap[i] = int16_t(DbfFieldNo(ImpSourceTable, name));
    }
  }
}

// Example: a target of 4 fields with links 2, 0, 0, 0 and a source of 3 fields. Row 1 keeps 2,
// import field 1 goes to row 2 and 3 to row 3; row 4 stays free and the length is 4.
void ImpBuildImportList(ImportList& list) {
  list = ImportList{};
  // ImpMaxFields must not be greater than ImpListMax, or this would write past the rows.
  for (int i = 1; i <= ImpMaxFields; ++i) list.rows[i] = FieldMap[i];
  int last = 0;
  for (int i = 1; i <= ImpListMax; ++i)
    if (list.rows[i] != 0) last = i;
  for (int e = 1; e <= ImportSource.fieldCount; ++e) {
    bool listed = false;
    for (int i = 1; i <= ImpListMax && !listed; ++i) listed = list.rows[i] == e;
    if (listed) continue;
    int free = 1;
    while (free <= ImpListMax && list.rows[free] != 0) ++free;
    // With the list full, the remaining import fields are left out.
    if (free > ImpListMax) break;
    list.rows[free] = int16_t(e);
    last = std::max(last, free);
  }
  list.length = std::max<int>(last, MainDbf.fieldCount);
}

// Each label fills seven cells, made up with line characters, so it joins the line it is written
// on and covers a longer one before it.
std::string ImpFieldTypeLabel(char type) {
  switch (type) {
    case 'C': return "Tekst\xC4\xC4";
    case 'D': return "Datum\xC4\xC4";
    case 'L': return "Ja/Nee\xC4";
    case 'M': return "Memo\xC4\xC4\xC4";
    case 'N': return "Getal\xC4\xC4";
    default: return "\xC4?\xC4\xC4\xC4\xC4\xC4";
  }
}

bool ImpEditFieldMap() {
  S = MapScreen{};
  // Starts with the last card of the target as the sample.
  S.card = MainDbf.cardCount;
  Rebuild();
  DrawFrame();
  bool done = false, result = false;
  while (!done) {
    ShowState();
    bool redraw = false;
    MapKey(done, result, redraw);
    // Follow must stand first: after a true redraw the || would skip it, and the current row could
    // be off the screen.
    if (Follow() || redraw) DrawRows();
  }
  ClrScr();
  return result;
}

void ImpStructureHelp() {
  std::vector<uint8_t> saved;
  // The screen is kept and put back here, so the help can be called from elsewhere too.
  SaveRect(saved, 1, 1, 80, ScreenRows);
  ColorStandard();
  ClrScr();
  ShowTopLine("HELP: Bepaal structuur");
  HLine(1, 2, 80);
  GotoXY(1, 5);
  for (const char* line :
       {"FCLOADER vraagt u nu de structuur van het toe te voegen bestand. Dit betekent",
        "dat moet worden aangegeven hoe het toe te voegen bestand wordt afgebeeld op",
        "het bestaande FC-bestand. Dit doet u door aan te geven welke velden van het",
        "ene bestand overeenkomen met welke velden van het andere.", "",
        "Velden die aan elkaar zijn toegekend zijn verbonden door een @H\x11\xCD\xCD\xCD\xCD\xCD@S.", "",
        "Het toekennen van velden kunt u doen door met de @H\x18\x19@S-toetsen een veld van het",
        "FC-bestand te selecteren. Toets vervolgens @HReturn@S en u kunt nu een veld in",
        "het importbestand selecteren. Druk nog eens @HReturn@S en de \"link\" is gelegd.", "",
        "Het verwijderen van een toekenning kan door met de @H\x18\x19@S-toetsen een veld in het",
        "FC-bestand te selecteren en @HDelete@S in te toetsen. Indien het betreffende veld",
        "een \"link\" had zal deze verwijderd worden.", "",
        "Verder is het mogelijk om met behulp van de @HPgUp@S- en @HPgDn@S-toetsen door het FC-",
        "bestand te bladeren. Met @HCtrl-PgUp@S en @HCtrl-PgDn@S bladert u door het import-",
        "bestand.", "", "Met @HF7@S geeft u aan dat u klaar bent."})
    WriteMarkupLn(line);
  // Waits before the old screen returns, or the help would vanish at once.
  MessageWait("");
  RestoreRect(saved, 1, 1, 80, ScreenRows);
}

}  // namespace fc
