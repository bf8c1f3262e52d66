/*
 * Edits how one field of the main card is shown and, where that is permitted, resizes its field in
 * the dBASE table. EditFieldDisplay picks the questions by input letter and hands the steps one
 * Display, through which they change the card field directly. A table change comes before the
 * screen question, because the table length limits what the screen may show. A step returns false
 * after an abort, which ends the chain of questions.
 */
#include "designer/fielddisplay.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/cardopts.h"
#include "designer/consent.h"
#include "designer/fieldtypes.h"
#include "designer/layoutops.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "storage/cardfiles.h"
#include "storage/restruct.h"
#include "support/fields.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int KindRow = 14;

// What the dialog works on: the card field, whether its table field may
// change, and the table's decimals.
struct Display {
  // A reference into MainCardLayout: what a step assigns takes effect at once and nothing is
  // copied back at the end.
  CardField& f;
  bool mayRestructure;
  int tableDecimals;
};

// The table field gets the length and decimals once the user agrees and the
// table took them; otherwise the card field keeps the old ones.
void ChangeTableField(CardField& f, int length, int decimals) {
  // Returns nothing: a refusal and a failed restructure show only in the table's unchanged values,
  // which the callers read back.
  if (!ConfirmStructureChange()) return;
  // fieldNo indexes the descriptors directly, so it must lie in 1..fieldCount; mayRestructure has
  // tested that.
  FieldDesc d = MainDbf.fields[f.fieldNo];
  d.length = ClampByte(length);
  d.decimals = ClampByte(decimals);
  if (DbfChangeField(MainDbf, f.fieldNo, d, DbfRestructured))
    f.dbfLength = MainDbf.fields[f.fieldNo].length;
}

int TableDecimals(const CardField& f) {
  return LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo).decimals;
}

void ShowKind(const std::string& name, const char* kind) {
  WriteAt("Het veld " + Trim(name) + " is van het soort", 1, KindRow);
  WriteAt(": ", 39, KindRow);
  ColorHighlight();
  WriteAt(kind, 41, KindRow);
  ColorStandard();
}

// The table length at column 41 (edited where it may change); false after
// an abort.
bool TableLength(Display& s, const std::string& label, int maximum) {
  WriteAt(label, 1, 16);
  if (!s.mayRestructure) {
    WriteAt(IntStr(s.f.dbfLength), 41, 16);
    return true;
  }
  int length = s.f.dbfLength;
  // A zero is asked again; the test of the key lets an abort leave the loop.
  do length = EditNumber(length, 1, maximum, 41, 16, 2);
  while (length == 0 && !IsAbortKey());
  if (IsAbortKey()) return false;
  if (length != s.f.dbfLength) ChangeTableField(s.f, length, s.tableDecimals);
  return true;
}

bool ScreenLength(Display& s) {
  // The table field may just have become shorter: with a screen length of 15 and a table length
  // cut from 20 to 10, editing starts at 10.
  s.f.screenLength = std::min(s.f.screenLength, s.f.dbfLength);
  WriteAt("Lengte weergave veld op scherm        : ", 1, 18);
  int length = EditNumber(s.f.screenLength, 1, s.f.dbfLength, 41, 18, 2);
  if (IsAbortKey()) return false;
  s.f.screenLength = ClampByte(length);
  return true;
}

bool NumberDecimals(Display& s) {
  s.tableDecimals = TableDecimals(s.f);
  // Two positions are set aside for a digit and the decimal point, so a length of 1 or 2 leaves
  // nothing to ask. A length of 5 allows at most 3 decimals below.
  if (s.f.dbfLength <= 2) {
    s.f.decimals = ClampByte(s.tableDecimals);
    return true;
  }
  WriteAt("Aantal cijfers achter de komma dBASE/formule veld   : ", 1, 20);
  if (s.mayRestructure) {
    int d = EditNumber(s.tableDecimals, 0, s.f.dbfLength - 2, 55, 20, 2);
    if (IsAbortKey()) return false;
    if (d != s.tableDecimals) ChangeTableField(s.f, s.f.dbfLength, d);
    // After a refusal this brings back the table's own number, which caps the screen decimals
    // asked next.
    s.tableDecimals = TableDecimals(s.f);
  } else {
    WriteAt(IntStr(s.tableDecimals), 55, 20);
  }
  WriteAt("Aantal cijfers achter de komma op het scherm        : ", 1, 22);
  int d = EditNumber(s.tableDecimals, 0, s.tableDecimals, 55, 22, 2);
  if (IsAbortKey()) return false;
  s.f.decimals = ClampByte(d);
  return true;
}

// For a memo field screenLength holds the width of the window and decimals its number of lines. An
// abort at the second question leaves the new width in place.
bool MemoWindow(CardField& f) {
  int width = f.screenLength, lines = f.decimals;
  WriteAt("Aantal horizontale posities    : ", 1, 18);
  do width = EditNumber(width, 1, 79, 34, 18, 2);
  while (width == 0 && !IsAbortKey());
  if (IsAbortKey()) return false;
  f.screenLength = ClampByte(width);
  WriteAt("Aantal zichtbare regels tekst  : ", 1, 20);
  do lines = EditNumber(lines, 1, 20, 34, 20, 2);
  while (lines == 0 && !IsAbortKey());
  if (IsAbortKey()) return false;
  f.decimals = ClampByte(lines);
  return true;
}

bool TimeDisplay(Display& s) {
  WriteAt("Opslag tijd in dBASE bestand :", 1, 22);
  int stored = s.f.dbfLength;
  if (!s.mayRestructure) {
    ChooseTimeForm(stored, true);
  } else {
    int length = ChooseTimeForm(stored, false);
    if (IsAbortKey()) return false;
    // Decimals of 1 mark a character field as a time; TypeSettings in fieldtypes.cpp tests for the
    // same value.
    if (length != stored) ChangeTableField(s.f, length, 1);
  }
  s.f.screenLength = std::min(s.f.screenLength, s.f.dbfLength);
  WriteAt("Weergave tijd op het scherm  :", 1, 24);
  // A stored length of 2 holds the hours alone, so there is no form to choose.
  if (s.f.dbfLength != 5 && s.f.dbfLength != 8) return true;
  int item = s.f.screenLength == 2 ? 1 : s.f.screenLength == 5 ? 2 : 3;
  ChooseFromBar(34, 24, s.f.dbfLength == 5 ? "HH  HH:~MM" : "HH  HH:~MM  HH:MM:~SS", item);
  static const uint8_t lengths[] = {2, 5, 8};
  if (item > 0) s.f.screenLength = lengths[item - 1];
  return true;
}

// The two lines under the explanation.
void ShowWhatMayChange(const CardField& f) {
  if (f.link == FormulaFile)
    WriteLines({"Omdat het hier een formuleveld betreft, kunt u alleen de lengte op het",
                "scherm aanpassen."},
               8);
  else if (UserConfigMode)
    WriteLines({"Omdat u momenteel een gebruikersconfiguratie aan het wijzigen bent",
                "is het niet mogelijk om de struktuur van het dBASE te wijzigen."},
               8);
  else
    WriteLines({"Indien u het veld langer wilt maken moet dit ook in het dBASE bestand",
                "veranderd worden."},
               8);
}

// The dialog by input letter; false after an abort in a length or decimals.
bool EditByLetter(Display& s, char letter, const std::string& name) {
  switch (letter) {
    case 'D':
      ShowKind(name, "DATUM");
      ChooseDateForm(s.f.screenLength, s.f.decimals);
      return true;
    case 'M':
      ShowKind(name, s.f.link == FormulaFile ? "BESTAND" : "MEMO");
      return MemoWindow(s.f);
    case 'N':
      ShowKind(name, "GETAL");
      // The order matters: the first abort stops the rest, and the screen length is limited by the
      // table length just settled.
      return TableLength(s, "Lengte van dBASE/formule veld (1..14) : ", 14) && ScreenLength(s) &&
             NumberDecimals(s);
    case 'T': ShowKind(name, "TIJD"); return TimeDisplay(s);
    default: break;
  }
  // Letters outside this list have no dialog, yet give true so that the caller still runs its
  // check.
  if (std::strchr("CFHIKOPRSUVX", letter) == nullptr) return true;
  ShowKind(name, "TEKST");
  return TableLength(s, "Lengte van dBASE/formule veld (1..80) : ", 80) && ScreenLength(s);
}

}  // namespace

void EditFieldDisplay(int n) {
  if (n < 1 || n > MainCardLayout.count) return;
  CardField& f = MainCardLayout.fields[size_t(n - 1)];
  char letter = UpCase(f.inputLetter);
  if (letter == 'L') {
    ShowError("De veldweergave van een \"JA/NEE\" veld kan niet gewijzigd worden.");
    return;
  }
  std::string name = CardFieldName(n);
  ShowTitleLine("Wijzigen veldweergave van " + name);
  WriteLines({"Bij de meeste veldsoorten is het mogelijk om de veldlengte tijdens",
              "weergave op het scherm korter te laten zijn dan de werkelijke lengte",
              "van het veld in het dBASE bestand."},
             4);
  ShowWhatMayChange(f);
  // The table may change only for a field of the main table, outside a user configuration, and
  // with a field number that exists there. The range test also guards the index used in
  // ChangeTableField.
  Display s{f, f.link == 0 && !UserConfigMode && f.fieldNo >= 1 && f.fieldNo <= MainDbf.fieldCount,
            TableDecimals(f)};
  // After an abort the field keeps what was changed, unchecked.
  if (EditByLetter(s, letter, name)) LegalCardField(f, false);
}

}  // namespace fc
