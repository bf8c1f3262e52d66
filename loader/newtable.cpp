/*
 * Turns an import source into the fields of an empty MainDbf and then copies the records in.
 * Sources without a structure get guessed lengths, which the user can adjust on a screen along
 * with the names; the others have their descriptors copied. NewFields shadows MainDbf.fields under
 * the same index, and edits reach the table through StoreField. FieldMap pairs source field i with
 * table field i, so the fields must be made before ImpIntoNewDbf puts records through that map.
 */
#include "loader/newtable.h"

#include <vector>

#include "definition/config.h"
#include "loader/cardfill.h"
#include "loader/impdispatch.h"
#include "loader/impselect.h"
#include "loader/settings.h"
#include "platform/console.h"
#include "platform/keydecode.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int MaxNewLength = 78;
// The list takes rows 13 to 23, right below the line that Header draws on row 12.
constexpr int FirstRow = 13;
constexpr int Visible = 11;

std::vector<FieldDesc> NewFields;  // 1-based, as the screen edits them

// Callers rely on position 0 to put the field last: ImpGuessFieldLengths reads the i-th one added
// back as MainDbf.fields[i].
bool AddField(FieldDesc d) {
  bool backup = false;
  DbfMakeFieldName(MainDbf, d.name);
  return DbfInsertField(MainDbf, 0, d, backup);
}

void Reopen() {
  // Taken before the close, because the name comes from the file that is being closed.
  std::string name = FileNameOf(MainDbf.file);
  DbfClose(MainDbf);
  DbfOpen(MainDbf, name);
}

// The descriptor of field i on the screen replaces the one in the table.
void StoreField(int i) {
  if (i < 1 || i > MainDbf.fieldCount) return;
  bool backup = false;
  FieldDesc d = NewFields[size_t(i)];
  // Kept from before the delete, as the fallback when no name is left.
  std::string old = MainDbf.fields[size_t(i)].name;
  DbfDeleteField(MainDbf, i, backup, false);
  // Unique among the other fields only.
  DbfMakeFieldName(MainDbf, d.name);
  if (d.name.empty()) d.name = old;
  DbfInsertField(MainDbf, i, d, backup);
  // Read back because the table's name can differ from the typed one; the screen then shows what
  // the table holds.
  NewFields[size_t(i)] = MainDbf.fields[size_t(i)];
}

// Field shown as selected, field on the top row, and the import record whose values fill the rows.
// MoveTo keeps first <= current < first + Visible.
struct StructScreen {
  int current = 1, first = 1;
  int32_t sample = 1;
};
StructScreen T;

void ShowRow(int i, bool marked) {
  // With first = 4, field 6 lands on row 15; fields scrolled out of the window are skipped.
  int row = FirstRow + i - T.first;
  if (row < FirstRow || row >= FirstRow + Visible) return;
  const FieldDesc& d = NewFields[size_t(i)];
  std::string len = LongStr(d.length);
  if (len.size() < 2) len.insert(0, " ");
  if (marked) ColorInverse();
  else ColorStandard();
  WriteAt(Pad(d.name, 10) + " \xCD[" + len + "]\xCD\x10", 1, row);
  ColorHighlight();
  // 59 is the most that fits: the count of closing blanks below is then 80 - 20 - 59 - 1 = 0, and
  // a longer value would make that unsigned count wrap around.
  int shown = std::min<int>(d.length, 59);
  std::string value = ImpPrintableText(CutTo(ImpGetField(T.sample, i, true), size_t(shown)), shown);
  std::string bar = value;
  // Marks only the blanks at the end of the value, so the unused width can be seen: in "AB C  "
  // the blank after B stays and the last two are replaced.
  for (size_t k = 0; k < bar.size(); ++k)
    if (bar[k] == ' ' && TrimRight(value.substr(k)).empty()) bar[k] = '\x16';
  WriteAt(bar + (d.length < 60 ? "\x11" : "\x10") + std::string(80 - 20 - bar.size() - 1, ' '), 20, row);
  ColorStandard();
}

void ShowRows() {
  for (int r = 0; r < Visible; ++r) {
    int i = T.first + r;
    if (i <= int(NewFields.size()) - 1) ShowRow(i, i == T.current);
    else WriteAt(std::string(80, ' '), 1, FirstRow + r);
  }
}

// Stores the field being left, then scrolls no further than needed: going from field 11 to 12 with
// first = 1 makes first 2.
void MoveTo(int i) {
  StoreField(T.current);
  T.current = i;
  if (T.current < T.first) T.first = T.current;
  if (T.current >= T.first + Visible) T.first = T.current - Visible + 1;
  ShowRows();
}

void EditName() {
  int row = FirstRow + T.current - T.first;
  std::string name;
  SetEditOption(eoUpperCase, true);
  EditString(name, NewFields[size_t(T.current)].name, 1, row, 10);
  // An aborted edit keeps the name, but a length changed earlier is still stored below.
  if (!IsAbortKey()) NewFields[size_t(T.current)].name = Trim(name);
  StoreField(T.current);
  ShowRow(T.current, true);
}

void Header() {
  ImpShowTitle("Bepaal structuur van Teken-gescheiden of WP-samenvoeg bestand");
  for (const char* l : {"In Teken-gescheiden en WP-samenvoeg bestanden zijn geen veldnamen en",
                        "veldlengten gespecificeerd zoals in dBASE-bestanden. Deze kunnen hier",
                        "ingevoerd worden.", "Gebruik de volgende toetsen:"})
    ConWriteLn(l);
  const char* keys[5][2] = {{"         \x18\x19             ", " selecteer veld"},
                            {"         \x1A\x1B             ", " verander lengte van het veld"},
                            {"         PgUp/PgDn      ", " bekijk volgende kaart"},
                            {"         Return         ", " veranderen naam van het veld"},
                            {"         F7             ", " indien u gereed bent"}};
  for (auto& k : keys) {
    ColorHighlight();
    ConWrite(k[0]);
    ColorStandard();
    ConWriteLn(k[1]);
  }
  HLine(1, 12, 80);
}

// One key of the structure screen; false when it ends.
bool StructureKey() {
  GetKey();
  int count = int(NewFields.size()) - 1;
  // The length keys change only this entry, between 1 and MaxNewLength; the table follows on a
  // move, a name edit or F7.
  FieldDesc& d = NewFields[size_t(T.current)];
  if (IsAbortKey()) return !AskYesNo("Afbreken");
  if (LastChar == 13) EditName();
  else if (LastChar == 8 || (LastChar == 0 && LastScan == ScanLeft)) d.length = uint8_t(std::max(1, d.length - 1));
  else if (LastChar == ' ' || (LastChar == 0 && LastScan == ScanRight))
    d.length = uint8_t(std::min(MaxNewLength, d.length + 1));
  else if (LastChar == 0 && LastScan == ScanUp && T.current > 1) MoveTo(T.current - 1);
  else if (LastChar == 0 && LastScan == ScanDown && T.current < count) MoveTo(T.current + 1);
  else if (LastChar == 0 && LastScan == ScanPgUp && T.sample > 1) --T.sample, ShowRows();
  else if (LastChar == 0 && LastScan == ScanPgDn && T.sample < ImpRecordCount) ++T.sample, ShowRows();
  else if (LastChar == 0 && LastScan == ScanF1 + 6) {
    // A length changed since the last move is not in the table yet.
    StoreField(T.current);
    return false;
  }
  ShowRow(T.current, true);
  return true;
}

void CopyDescriptors() {
  for (int i = 1; i <= ImportSource.fieldCount; ++i) {
    FieldDesc d;
    if (ImportMode == imNotebook) {
      const NotebookField& nb = ImportSource.notebook[i];
      d.name = CutTo(nb.name, 10);
      // A notebook field that spans several rows becomes a memo, one on a single row a character
      // field.
      d.type = nb.startRow < nb.endRow ? 'M' : 'C';
      // Both columns count: 5 to 14 gives 14 - 5 + 1 = 10.
      d.length = uint8_t(std::clamp(nb.endColumn - nb.startColumn + 1, 1, MaxNewLength));
      // A dBASE memo field holds a block number of 10 characters, whatever the width of the text.
      if (d.type == 'M') d.length = 10;
    } else {
      d = ImpSourceTable.fields[size_t(i)];
      d.length = uint8_t(FieldWidth(d));
    }
    FieldMap[i] = int16_t(i);
    AddField(d);
  }
}

}  // namespace

void ImpGuessFieldLengths() {
  // One entry more than there are fields, since entry 0 stays unused.
  NewFields.assign(size_t(ImportSource.fieldCount) + 1, FieldDesc{});
  int32_t records = std::min<int32_t>(ImpRecordCount, 10);
  for (int i = 1; i <= ImportSource.fieldCount; ++i) {
    FieldDesc& d = NewFields[size_t(i)];
    d.name = ImpGetField(0, i, false);  // DbfMakeFieldName makes a dBASE name of it
    d.type = 'C';
    d.length = 1;
    for (int32_t r = 1; r <= records; ++r) {
      size_t n = TrimRight(ImpGetField(r, i, true)).size();
      // The longest value so far wins: values of 4, 12 and 9 characters give 12, one of 120 gives
      // MaxNewLength. Starting from 1 keeps a field that is empty in all sampled records at length
      // 1.
      d.length = uint8_t(std::clamp<size_t>(std::max<size_t>(d.length, n), 1, MaxNewLength));
    }
    FieldMap[i] = int16_t(i);
  }
  for (int i = 1; i <= ImportSource.fieldCount; ++i) {
    AddField(NewFields[size_t(i)]);
    // Takes over the name the table gave the field, so that screen and table start out equal.
    NewFields[size_t(i)] = MainDbf.fields[size_t(i)];
  }
}

void ImpDefineNewStructure() {
  Header();
  ImpGuessFieldLengths();
  T = StructScreen{};
  // Without fields there is no entry 1, which StructureKey would use at once.
  if (NewFields.size() < 2) return;
  ShowRows();
  while (StructureKey()) {
  }
}

void ImpCreateNewDbf() {
  if (ImportMode == imWpMerge || ImportMode == imDelimited) ImpDefineNewStructure();
  else CopyDescriptors();
  Reopen();
}

// Fills the blanked record buffer through FieldMap and appends it, once for each import record. A
// failed put or append ends the loop; a confirmed break returns at once, without the closing
// message.
void ImpIntoNewDbf() {
  ImpShowTitle("Bezig met importeren vanuit " + ImportFileName);
  ImpFirstRecord();
  if (ImpAtEnd()) return MessageWait("Er zijn geen gegevens in het importbestand.");
  int32_t added = 0;
  while (!ImpAtEnd()) {
    IdxDataRef = 0;
    DbfBlankRecord(MainDbf);
    MainDbf.bufferedCard = 0;
    ++added;
    if (!ImpPutMappedFields() || !DbfAppend(MainDbf)) break;
    std::string count = LongStr(ImpRecordNo);
    // Right-aligns the count in four columns: "7" gets three blanks. The min keeps the subtraction
    // from going below zero for five digits or more.
    WriteAt(Pad("Ingelezen kaarten      :" + std::string(4 - std::min<size_t>(4, count.size()), ' ') +
                    count + "  " + CutTo(DbfGetField(MainDbf, 1), 40), 70),
            10, 5);
    std::string a = LongStr(added);
    WriteAt("Toegevoegde kaarten    :" + std::string(4 - std::min<size_t>(4, a.size()), ' ') + a, 10, 7);
    bool last = false;
    ImpNextRecord();
    last = ImpAtEnd();
    // Leaves before the break test, so no question comes up once the last record is in.
    if (last) break;
    if (UserBreak() && AskYesNo("Import functie afbreken")) return;
  }
  SetMessagePos(12, 20);
  MessageWait("Het dBASE bestand " + FileNameOf(MainDbf.file) + " is nu aangemaakt. Met behulp van de opties " +
              "\"Nieuwe configuratie\" en \"Gebruik bestaand dBASE bestand\" van het " +
              "programma FCDESIGN, kunt u vervolgens een configuratie bestand maken.");
  // Back to the position that ImpShowTitle sets for messages.
  SetMessagePos(3, 3);
}

}  // namespace fc
