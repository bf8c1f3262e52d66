/*
 * Asks for a field and puts it on MainCardLayout: one that exists already, or a new one made in
 * MainDbf. AddCardField asks the source first, then gets a name from a list or by typing; whether
 * the name was in the list decides which of the two ways it goes. For a new field the questions of
 * its type fill a NewField, and only after these and a consent is the table changed and the card
 * field added. An abort at a question ends it with false, before table or layout is touched.
 */
#include "designer/addfield.h"

#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/codeletters.h"
#include "definition/config.h"
#include "designer/consent.h"
#include "designer/fieldtypes.h"
#include "designer/layoutops.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "storage/cardfiles.h"
#include "storage/restruct.h"
#include "support/fields.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/sortlist.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int NameColumn = 66, NameRow = 8, InputColumn = 34;

int FieldCountOf(int link) {
  const DbfFile* t = CardFileTableOf(link);
  return t ? t->fieldCount : 0;
}

// Writes over what the file picker left on the rows.
void LinesAt(const std::vector<std::string>& lines, int row) {
  for (const std::string& line : lines) WriteAt(Pad(line, 50), 1, row++);
}

// The name from the list of fields not on the card, or, where a new table
// field may be made, typed; false after an abort or without a list.
bool NameFromList(int link, bool mayCreate, std::string& name, bool& inList) {
  SortedList list;
  if (!FillFieldPickList(list, PickNotOnLayout, link)) {
    ListFree(list);
    return false;
  }
  LinesAt({"Hiernaast kunt u een keuze maken",
           link == FormulaFile ? "uit de gedefinieerde formules" : "uit de velden van het dBASE bestand",
           "die nog niet in het kaartontwerp", "zijn opgenomen. (\x18\x19=kies)"},
          4);
  if (mayCreate)
    LinesAt({"Als u een NIEUW veld aan het dBASE", "bestand wilt toevoegen kunt u de naam",
             "ervan eenvoudig intypen."},
            9);
  // Field names in dBASE are in capitals, so keys are taken as capitals while the name is asked.
  SavedValue<bool> upper(UpperCaseKeys, true);
  name = ListInput(list, "", NameColumn, NameRow, 2, false, !mayCreate, true, inList);
  ListFree(list);
  return !IsAbortKey();
}

bool NameTyped(std::string& name) {
  LinesAt({"Alle reeds bestaande velden van het", "dBASE bestand zijn reeds in het",
           "kaartontwerp opgenomen. U kunt", "hiernaast de naam opgeven van een",
           "NIEUW toe te voegen veld. Een veldnaam", "bestaat uit maximaal 10 tekens en mag",
           "geen leestekens bevatten."},
          4);
  SavedValue<bool> upper(UpperCaseKeys, true);
  EditString(name, "", NameColumn, NameRow, 10);
  return !IsAbortKey();
}

void NothingLeftToAdd(int link) {
  if (link == FormulaFile)
    MessageWait(
        "Alle gedefinieerde formules zijn reeds in de schermweergave opgenomen. Kies de optie "
        "\"formules\" van het \"bestand\" menu om nieuwe formules te defini\x89ren.");
  else
    MessageWait("Alle bestaande velden uit het dBASE bestand zijn reeds in de schermweergave "
                "opgenomen.");
}

void AddExistingField(int link, const std::string& name) {
  const DbfFile* t = CardFileTableOf(link);
  // The field is added at the end of the layout, so count - 1 is its index below.
  CardLayoutAddField(MainCardLayout, t ? DbfFieldNo(*t, name) : 0, 1, 1, uint8_t(link));
  if (link == 0) return;
  // Linked cards and formulas show what they are now, and are not typed in.
  CardField& f = MainCardLayout.fields[size_t(MainCardLayout.count - 1)];
  f.defaultMoment = MomentLinkChanged;
  f.readOnly = 255;
}

// ---- A new table field ----

struct NewField {
  // desc goes to the table; screenLength and decimals replace the card field's values after the
  // insertion, and only when cardShape is set.
  FieldDesc desc;
  int screenLength = 0, decimals = 0;  // dates and memos: what the card shows
  bool cardShape = false;
};

FieldDesc Desc(char type, int length, int decimals) {
  FieldDesc d;
  d.type = type;
  d.length = ClampByte(length);
  d.decimals = ClampByte(decimals);
  return d;
}

// A number at column 34, asked again while 0; false after an abort.
bool AskNumber(const std::string& label, int row, int start, int minimum, int maximum, int& v) {
  WriteAt(label, 1, row);
  v = start;
  // A 0 is refused only when the minimum is above 0: a length is asked again, while 0 decimals is
  // a good answer. The abort key ends the loop with whatever v holds, so callers must go by the
  // result.
  do v = EditNumber(v, minimum, maximum, InputColumn, row, 2);
  while (v == 0 && minimum > 0 && !IsAbortKey());
  return !IsAbortKey();
}

bool AskNumberField(NewField& nf) {
  int length = 0, decimals = 0;
  if (!AskNumber("Lengte van het veld (1..14)    : ", 18, 10, 1, 14, length)) return false;
  // Decimals need a digit and the point before them: length 5 allows at most 3, length 3 just 1.
  // For shorter numbers the question is skipped and decimals stays 0.
  if (length >= 3 &&
      !AskNumber("Aantal cijfers achter de komma : ", 20, 0, 0, length - 2, decimals))
    return false;
  nf.desc = Desc('N', length, decimals);
  return true;
}

// A field whose card length and decimals byte are not the table's.
bool Shaped(NewField& nf, const FieldDesc& d, int screenLength, int decimals) {
  nf.desc = d;
  nf.screenLength = screenLength;
  nf.decimals = decimals;
  nf.cardShape = true;
  return true;
}

bool AskDateField(NewField& nf) {
  uint8_t length = 8, form = 0;
  ChooseDateForm(length, form);
  if (IsAbortKey()) return false;
  // The table field is 8 long whatever is chosen; the chosen length and form go to the card field,
  // the form in its decimals byte.
  return Shaped(nf, Desc('D', 8, 0), length, form);
}

bool AskMemoField(NewField& nf) {
  int width = 0, lines = 0;
  if (!AskNumber("Aantal horizontale posities    : ", 18, 50, 1, 79, width) ||
      !AskNumber("Aantal zichtbare regels tekst  : ", 20, 2, 1, 20, lines))
    return false;
  // The starting values, width 50 and 2 lines, become screenLength 50 and decimals 2 on the card,
  // while the table field has length 10.
  return Shaped(nf, Desc('M', 10, 0), width, lines);
}

// The type bar and the questions of the type; false after an abort.
bool AskFieldType(NewField& nf) {
  WriteAt("Hieronder geeft u aan welk soort veld u wilt toevoegen aan het", 1, 13);
  WriteAt("dBASE bestand (\x1B\x1A=kies)", 1, 14);
  int choice = 1;
  ChooseFromBar(34, 16, "Tekst  Getal  Datum  T~ijd  Ja/Nee  Memo", choice);
  // The choice follows the order of the bar, 1 for Tekst to 6 for Memo; 0 or less means that none
  // was made.
  if (choice <= 0 || IsAbortKey()) return false;
  int length = 0;
  switch (choice) {
    case 1:
      if (!AskNumber("Lengte van het veld (1..80)    : ", 18, 20, 1, 80, length)) return false;
      nf.desc = Desc('C', length, 0);
      return true;
    case 2: return AskNumberField(nf);
    case 3: return AskDateField(nf);
    case 4:
      length = ChooseTimeForm(5, false);
      if (IsAbortKey()) return false;
      nf.desc = Desc('C', length, 1);  // decimals 1 mark a time
      return true;
    case 5: nf.desc = Desc('L', 1, 0); return true;
    default: return AskMemoField(nf);
  }
}

// The name as the table can take it, told when it had to change.
bool MakeNewName(std::string& name) {
  // DbfMakeFieldName works on name itself, so the typed one is kept to fall back on when it comes
  // out empty.
  std::string given = name;
  if (DbfMakeFieldName(MainDbf, name)) return true;
  if (name.empty()) {
    name = given;  // the insertion names the failure
    return true;
  }
  ShowError("De naam van het nieuwe veld was niet correct of bestond reeds. De naam is gewijzigd in "
            "\"" + Trim(name) + "\".");
  return true;
}

bool AddNewTableField(std::string name) {
  if (MainDbf.fieldCount >= DbfMaxFields) {
    ShowError("Er kunnen maximaal " + IntStr(DbfMaxFields) + " dBASE velden worden gedefinieerd. " +
              "Toevoegen van een extra veld is niet mogelijk.");
    return false;
  }
  MakeNewName(name);
  WriteAt(Pad(name, 10), NameColumn, NameRow);
  NewField nf;
  // The questions and the consent come before the insertion, so a refusal here leaves table and
  // layout as they were.
  if (!AskFieldType(nf) || !ConfirmStructureChange()) return false;
  nf.desc.name = name;
  if (!DbfInsertField(MainDbf, 0, nf.desc, DbfRestructured)) return false;
  // fieldCount includes the new field by now, and as the last one it has that number.
  CardLayoutAddField(MainCardLayout, MainDbf.fieldCount, 1, 1, 0);
  // Text, number, time and yes/no fields keep what CardLayoutAddField gave them; dates and memos
  // get the shape that was asked for, and a date then goes through LegalCardField as well.
  if (!nf.cardShape) return true;
  CardField& f = MainCardLayout.fields[size_t(MainCardLayout.count - 1)];
  f.screenLength = ClampByte(nf.screenLength);
  f.decimals = ClampByte(nf.decimals);
  if (nf.desc.type == 'D') LegalCardField(f, false);
  return true;
}

}  // namespace

bool AddCardField() {
  if (MainCardLayout.count >= MaxLayoutFields) {
    ShowError("Er kunnen maximaal " + IntStr(MaxLayoutFields) +
              " velden op het scherm worden afgebeeld.");
    return false;
  }
  ShowTitleLine("Toevoegen van een nieuw veld aan het kaartontwerp");
  uint8_t link = 0;
  if (!AskFieldSource(link)) return false;
  WriteAt("Veldnaam --> ", 52, 8);
  // New fields go only to the main table (link 0), and not in a user configuration.
  bool mayCreate = link == 0 && !UserConfigMode;
  std::string name;
  bool inList = false;
  // With 10 of 12 fields on the card there is a list to choose from. With all 12 on it a new name
  // can be typed if a table field may be made; otherwise a message says that nothing is left to
  // add.
  if (CountFieldsOfFile(link) < FieldCountOf(link)) {
    if (!NameFromList(link, mayCreate, name, inList)) return false;
  } else if (!mayCreate) {
    NothingLeftToAdd(link);
    return false;
  } else if (!NameTyped(name)) {
    return false;
  }
  name = Trim(name);
  if (name.empty()) return false;
  if (inList) {
    AddExistingField(link, name);
    return true;
  }
  return mayCreate && AddNewTableField(name);
}

}  // namespace fc
