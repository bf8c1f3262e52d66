/*
 * Sets what a user may enter in one card field. EditInputRestrictions first settles the access
 * mode, then offers lookup lists for the control field of a link, and last runs the dialog that
 * fits the input letter: a range for dates, times and numbers, or a menu of restrictions for text.
 * The input letter is the state these steps share and rewrite. minText serves as lower bound, file
 * mask, lookup name or choice list, so it is dropped when the kind of text restriction changes.
 */
#include "designer/fieldrestrictions.h"

#include <string>

#include "definition/config.h"
#include "designer/fielddefaults.h"
#include "designer/pickers.h"
#include "designer/titles.h"
#include "editor/memoedit.h"
#include "storage/cardfiles.h"
#include "storage/formulanames.h"
#include "support/daynum.h"
#include "support/fields.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr const char* DateForm = "%2d-%2m-%4y";
constexpr int BoundColumn = 59;
constexpr double LowestNumber = -100000000000.0, HighestNumber = 100000000000.0;
constexpr uint8_t ScanF9 = ScanF1 + 8;

// 0 means off and 255 means without condition; the values between are formula numbers.
bool ByFormula(uint8_t b) { return b >= 1 && b <= 254; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
FieldDesc DescOf(const CardField& f) { return LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo); }
// Only a field of the main table can control a link; 0 stands for no link.
int ControlledLink(const CardField& f) { return f.link == 0 ? LinkedFileOfField(0, f.fieldNo) : 0; }

// ---- Access mode ----

// "Afhankelijk formule": Ja, the formula chosen; Nee, always (255). False
// after an abort of the question.
bool AskFormulaByte(uint8_t& b) {
  bool formula = ByFormula(b);
  bool yes = AskAt("Afhankelijk formule: ", 1, 13, formula);
  if (IsAbortKey()) return false;
  if (!yes) {
    b = 255;
    return true;
  }
  std::string name;
  PickFormula(name, formula ? FormulaName(b) : "", 24, 13);
  // A picker left by an abort, or a number that would collide with 0 or 255, keeps the old byte.
  // The dialog goes on all the same.
  int number = FormulaNumber(name);
  if (!IsAbortKey() && number >= 1 && number <= 254) b = uint8_t(number);
  return true;
}

// False when the dialog goes on to its end.
bool EditAccessMode(int n) {
  CardField& f = DialogField(n);
  MenuSetItems(TableItems(InputRestrictionTable, 7, 9));
  MenuSetWindow(52, 9, 70, 11);
  int mode = AccessModeIndex(f);
  MenuPopup(mode);
  ScrollUp(1, 13, 80, 13, 0);
  if (mode <= 0) return false;
  bool asked = true;
  if (mode == 1) {
    f.readOnly = f.mandatory = 0;
  } else if (mode == 2) {
    // Mandatory and readonly exclude each other, so the byte of the one is cleared before the
    // other is asked for.
    f.readOnly = 0;
    asked = AskFormulaByte(f.mandatory);
  } else {
    f.mandatory = 0;
    asked = AskFormulaByte(f.readOnly);
    // What cannot be typed cannot get a default on typing.
    if (f.readOnly == 255 && (f.defaultMoment == 'E' || f.defaultMoment == 'M')) f.defaultMoment = 'C';
  }
  ShowFormulaDependency(n);
  return asked;
}

// The control field of a link: the linked table's indexes as lookup lists
// (S, V) or the plain type letter. False after an abort.
bool AskControlField(int n) {
  CardField& f = DialogField(n);
  int link = ControlledLink(f);
  // Lookup lists have no use in a field that can never be typed in; one locked by a formula
  // (1..254) still gets the question.
  if (f.readOnly == 255 || link == 0) return true;
  char k = UpCase(f.inputLetter);
  ColorStandard();
  WriteAt("Het veld " + DialogFieldName(n) + " is het controleveld voor de koppeling " +
              (*MainCardLayout.links)[size_t(link)].name + ".",
          1, 15);
  WriteAt("Wilt u de indexbestanden uit het gekoppelde bestand als opzoeklijsten", 1, 16);
  bool yes = AskAt("tijdens het wijzigen van het veld? ", 1, 17, k == 'S' || k == 'V');
  if (IsAbortKey()) return false;
  if (!yes) {
    f.inputLetter = DescOf(f).type;
    ScrollUp(1, 15, 80, 17, 0);
  } else if (k != 'S') {
    f.inputLetter = 'V';
  }
  return true;
}

// ---- Minimum and maximum ----

std::string BoundText(char k, const std::string& v) {
  if (v.empty()) return "g\x82\x82n";
  // A date bound is stored in dBASE order and turned round for display only: 19951231 shows as
  // 31-12-1995.
  return k == 'D' ? FormatDate(DbfDateToDayNo(v), DateForm) : v;
}

// One bound edited at row; "" when it is removed (F1, Esc, a blank date or
// time). low: the lower bound's text, "" for the lowest.
std::string EditBound(const CardField& f, const std::string& value, const std::string& low, int row) {
  char k = UpCase(f.inputLetter);
  std::string result;
  if (k == 'D') {
    DayNo start = std::max(DbfDateToDayNo(value), BlankDate);
    DayNo day = InputDate(start, low.empty() ? 0 : DbfDateToDayNo(low), MaxDayNo, BoundColumn, uint8_t(row),
                          DateForm);
    result = day < 0 ? "" : DayNoToDbfDate(day);
  } else if (k == 'T') {
    int width = DescOf(f).length;
    EditTime(result, value, low.empty() ? "00:00:00" : low, "23:59:59", BoundColumn, row, width);
    // Without a digit the time counts as blank and the bound is removed. Otherwise it is cut to
    // the table field's length, so a field of 5 keeps no more than HH:MM.
    result = result.find_first_of("0123456789") == std::string::npos ? "" : CutTo(result, size_t(width));
  } else {
    // A number is never blank: an empty or unreadable value starts at 0, and 0 is then a real
    // bound, which only the abort test below removes.
    double start = StrToRealDef(Trim(value), 0);
    double lowest = low.empty() ? LowestNumber : StrToRealDef(Trim(low), LowestNumber);
    result = RealText(EditReal(start, lowest, HighestNumber, BoundColumn, row, f.screenLength, f.decimals),
                      f.decimals);
  }
  if (IsAbortKey()) result.clear();
  ScrollUp(BoundColumn, row, 80, row, 0);
  WriteHighlight(BoundText(k, result), BoundColumn, row);
  return result;
}

void EditRange(int n) {
  CardField& f = DialogField(n);
  char k = UpCase(f.inputLetter);
  const char* what = k == 'D' ? "Datumveld." : k == 'T' ? "Tijdveld." : "Getalveld.";
  ColorStandard();
  WriteAt("Het veld " + DialogFieldName(n) + " is een " + what, 1, 16);
  WriteLines(17, {"Hiervoor kunt u voorts een minimum", "en/of een maximum waarde aangeven."});
  std::string min = HeapText(f.minText), max = HeapText(f.maxText);
  WriteAt("Minimum waarde thans: ", 1, 20);
  WriteHighlight(BoundText(k, min), 23, 20);
  WriteAt("Maximum waarde thans: ", 1, 21);
  WriteHighlight(BoundText(k, max), 23, 21);
  if (!AskAt("Wilt u \x82\x82n of beide waarden wijzigen? ", 1, 23, false) || IsAbortKey()) return;
  WriteAt("F1 = Waarde opheffen", 46, 18);
  WriteAt("Minimum waarde nieuw: ", 37, 20);
  min = EditBound(f, min, "", 20);
  WriteAt("Maximum waarde nieuw: ", 37, 21);
  // The new minimum is the floor for the maximum: after a minimum of 10 the maximum is asked from
  // 10 up, after a removed one from the lowest value. Both texts are stored once both edits are
  // done.
  max = EditBound(f, max, min, 21);
  SetText(f.minText, min);
  SetText(f.maxText, max);
}

// ---- Restrictions of a text field ----

void EditFileMask(CardField& f) {
  std::string mask = HeapText(f.minText);
  if (mask.empty()) mask = "*.*";
  SavedValue<bool> upper(UpperCaseKeys, true);
  EditString(mask, mask, 1, 23, 60);
  if (!IsAbortKey()) SetText(f.minText, Trim(mask));
}

// The lookup file's name, or with F9 a formula as "@:" + its name; false
// after an abort.
bool EditLookupName(std::string& name) {
  SavedValue<bool> upper(UpperCaseKeys, true);
  KeySet f9 = KeysOf({ScanF9});
  // F9 may already be an exit key for the caller, so it is taken away at the end only when it was
  // added here.
  bool had = ExitScans[ScanF9];
  AddExitScans(f9);
  bool ok = false;
  for (;;) {
    std::string typed;
    EditString(typed, name, 1, 23, 60);
    if (!(LastChar == 0 && LastScan == ScanF9)) {
      ok = !IsAbortKey();
      if (ok) name = Trim(typed);
      break;
    }
    std::string formula;
    PickFormula(formula, !name.empty() && name[0] == '@' ? name : "", 3, 23);
    // Without a formula picked the loop returns to the entry line, which opens on name again and
    // not on what was typed before F9.
    if (IsExitKey() && !formula.empty()) {
      name = "@:" + formula;
      ok = true;
      break;
    }
  }
  if (!had) RemoveExitScans(f9);
  return ok;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // The length test comes first, because the unsigned subtraction would wrap for an s shorter than
  // the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// I, R or X by what the name names; false after an abort.
bool AskLookupLetter(CardField& f, const std::string& name) {
  char k = UpCase(f.inputLetter);
  bool formula = name[0] == '@';
  if (!formula && !FileExists(name)) {
    f.inputLetter = 'I';  // the card program meets a missing file itself
    return true;
  }
  // Adding texts is offered for formulas and .IX names; for another file the question about other
  // text comes at once. The comparison is exact, so .ix does not match.
  if (formula || EndsWith(name, ".IX")) {
    bool yes = AskAt("Mag de gebruiker teksten toevoegen in en afvoeren uit het opzoekbestand: ", 1, 24,
                     k == 'I');
    if (IsAbortKey()) return false;
    if (yes) {
      f.inputLetter = 'I';
      return true;
    }
  }
  ScrollUp(1, 24, 80, 24, 0);
  bool yes = AskAt("Mag de gebruiker ook andere tekst invoeren dan die in het opzoekbestand: ", 1, 24,
                   k == 'R');
  if (IsAbortKey()) return false;
  f.inputLetter = yes ? 'R' : 'X';
  return true;
}

void EditLookupFile(CardField& f) {
  std::string name = HeapText(f.minText);
  // The default is the table field's name cut to the 8 characters of a DOS file name: POSTCODENR
  // gives POSTCODE.IX.
  if (name.empty()) name = CutTo(Trim(DescOf(f).name), 8) + ".IX";
  // The star is a flag in front of the name and no part of it: *PLAATS.IX is edited as PLAATS.IX,
  // and the star returns only if lower case is still allowed.
  bool star = name[0] == '*';  // the user may type lower case
  if (star) name.erase(0, 1);
  if (name.empty() || name[0] != '@') name = ExpandPath(name);
  if (!EditLookupName(name)) return;
  if (name.empty()) {
    SetText(f.minText, "");
    return;
  }
  if (name[0] != '@') name = ExpandPath(name);
  ScrollUp(1, 23, 80, 23, 0);
  WriteHighlight(name, 1, 23);
  if (!AskLookupLetter(f, name)) return;
  ScrollUp(1, 25, 80, 25, 0);
  bool lower = AskAt("Mag de gebruiker ook kleine letters invoeren: ", 1, 25, star);
  if (IsAbortKey()) lower = star;
  SetText(f.minText, (lower ? "*" : "") + name);
}

void EditChoiceList(CardField& f) {
  std::string list = HeapText(f.minText);
  EditText(1, 23, 80, 25, list, false, mfEnterAccepts | mfSoftAsBlank, "", 254);
  if (!IsExitKey()) return;
  // The list is stored before the question, so an abort there keeps the new list with the letter
  // as it was.
  SetText(f.minText, list);
  ScrollUp(1, 23, 80, 25, 0);
  bool yes = AskAt("Mag de gebruiker ook andere tekst invoeren : ", 1, 24, UpCase(f.inputLetter) == 'O');
  if (!IsAbortKey()) f.inputLetter = yes ? 'O' : 'P';
}

// C, H and U keep the minimum text: it holds their option area.
bool KeepsMinimum(char k) { return k == 'C' || k == 'H' || k == 'U'; }

void EditTextRestriction(int n, char entry) {
  CardField& f = DialogField(n);
  ColorStandard();
  WriteAt("Het veld " + DialogFieldName(n) + " is een tekstveld.", 1, 15);
  WriteLines(16, {"Hiervoor kunt u voorts kiezen uit \x82\x82n", "van de mogelijkheden hiernaast."});
  ShowInputRestriction(n);
  MenuSetItems(TableItems(InputRestrictionTable, 1, 6));
  MenuSetWindow(50, 15, 72, 20);
  int choice = InputRestrictionIndex(f.inputLetter);
  MenuPopup(choice);
  if (choice <= 0) return;
  // The case of a letter is an option of its own, put back at the end.
  char was = UpCase(entry), letter = InputRestrictionTable[choice - 1].code;
  // The menu has one item for I, R and X and one for O and P. When the group stays the same the
  // exact letter returns, so the later questions open on the earlier answers.
  if ((letter == 'I' && (was == 'X' || was == 'R')) || (letter == 'O' && was == 'P')) letter = was;
  // A mask is no choice list, so a new kind starts without the old texts: F to O drops both. X
  // with the lookup item chosen again stays X and keeps its file, and C to U keeps its options.
  if (letter != was && !(KeepsMinimum(letter) && KeepsMinimum(was))) {
    DisposeStr(f.minText);
    DisposeStr(f.maxText);
  }
  f.inputLetter = letter;
  ShowInputRestriction(n);
  switch (letter) {
    case 'F': EditFileMask(f); break;
    case 'I':
    case 'R':
    case 'X': EditLookupFile(f); break;
    case 'O':
    case 'P': EditChoiceList(f); break;
    default: break;
  }
}

// The restriction that the letter stands for, asked when the field is not
// readonly for good.
void EditByLetter(int n, char entry) {
  CardField& f = DialogField(n);
  if (f.readOnly == 255) return;
  switch (UpCase(f.inputLetter)) {
    case 'D':
    case 'N':
    case 'T': EditRange(n); break;
    case 'S':
    case 'V':
      if (ControlledLink(f) != 0) {
        bool yes = AskAt("Mag de gebruiker ook andere tekst invoeren : ", 1, 19, UpCase(f.inputLetter) == 'V');
        if (!IsAbortKey()) f.inputLetter = yes ? 'V' : 'S';
      }
      break;
    case 'C':
    case 'F':
    case 'H':
    case 'I':
    case 'O':
    case 'P':
    case 'R':
    case 'U':
    // entry, and not the present letter, tells what kind of text minText holds: AskControlField
    // may have turned an X into a C by now.
    case 'X': EditTextRestriction(n, entry); break;
    default: break;
  }
}

}  // namespace

void ShowInputRestriction(int n) {
  const CardField& f = DialogField(n);
  ScrollUp(1, 19, 40, 20, 0);
  ScrollUp(1, 22, 80, ScreenRows, 0);
  ShowCurrentSetting(19, EntryText(InputRestrictionTable[InputRestrictionIndex(f.inputLetter) - 1]));
  const char* label = nullptr;
  switch (UpCase(f.inputLetter)) {
    case 'F': label = "Directory en wildcards DOS-bestanden:"; break;
    case 'I':
    case 'R':
    case 'X': label = "Directory en naam opzoekbestand (F9 voor formules): "; break;
    case 'O':
    case 'P': label = "Keuzemogelijkheden, gescheiden door komma's (F7 of RETURN is einde):"; break;
    // The other letters show no text; for C, H and U it is an option area and not meant for
    // reading.
    default: return;
  }
  WriteAt(label, 1, 21);
  WriteHighlight(HeapText(f.minText), 1, 22);
}

void ShowFormulaDependency(int n) {
  const CardField& f = DialogField(n);
  ScrollUp(1, 12, 49, 14, 0);
  int mode = AccessModeIndex(f);
  // Table entries 7, 8 and 9 are the modes 1, 2 and 3; the array counts from 0, so mode 2 reads
  // index 7.
  std::string text = EntryText(InputRestrictionTable[6 + mode - 1], true);
  uint8_t b = mode == 2 ? f.mandatory : mode == 3 ? f.readOnly : 0;
  if (ByFormula(b)) text += " afhankelijk formule " + FormulaName(b);
  ShowCurrentSetting(12, text);
}

void EditInputRestrictions(int n) {
  MenuImagesKept kept;
  CardField& f = DialogField(n);
  // Kept with its case, since the steps below store capitals: an x whose restriction becomes a
  // choice list ends as o or p.
  char entry = f.inputLetter;
  ShowTitleLine("Wijzigen invoerbeperkingen van " + DialogFieldName(n));
  WriteLines(4, {"Als invoerbeperkingen voor het veld kunt u ten eerste kiezen uit:",
                 "1e: Het veld is vrij in te vullen en te wijzigen.",
                 "2e: Het veld mag niet leeg blijven en dient dus verplicht te worden ingevuld.",
                 "3e: Het veld mag door de gebruiker in zijn geheel niet gewijzigd worden.",
                 "    Keuzes 2 en 3 kunnen vast ingesteld worden of afhankelijk zijn van een",
                 "    JA/NEE formule.", "Kies met de pijltjestoetsen \x82\x82n van",
                 "de mogelijkheden en druk op RETURN."});
  ShowFormulaDependency(n);
  if (EditAccessMode(n)) {
    // A memo has an access mode but no further restriction. Its letter was not touched, so there
    // is no case to put back.
    if (UpCase(f.inputLetter) == 'M') return;
    if (AskControlField(n)) EditByLetter(n, entry);
  }
  // A lower-case letter carries an option of the operating aspects.
  if (IsLower(entry) && entry != 'm') f.inputLetter = LoCase(f.inputLetter);
}

}  // namespace fc
