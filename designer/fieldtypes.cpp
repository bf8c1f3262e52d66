/*
 * Asks how a field is printed, and supplies the choice bars and the date and time forms that the
 * card field dialog uses as well. PrintFieldSettings, reached through the hook set in
 * FieldTypesUnitInit, asks for position, omission when empty and a print formula, then the
 * questions that fit the table field's type. Answers go straight into the print field, and
 * LegalPrintField judges the result at the end. A date form is kept as a pair of length and form
 * byte, which two functions convert to and from an entry of DateFormTable.
 */
#include "designer/fieldtypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "definition/layouts.h"
#include "designer/cardopts.h"
#include "designer/pickers.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "storage/formulanames.h"
#include "support/fields.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

// The order is part of the coding: four weekday styles, the same four with a four-digit year (+4),
// then those eight with the year first (+8). DateFormNumber and DateFormOfNumber compute positions
// in it, so entries cannot be moved.
const std::array<DateFormEntry, 16> DateFormTable = {{
    {"DD-MM-JJ", '1', 0, 0},           {"di.DD-MM-JJ", '2', 12, 0},
    {"din.DD-MM-JJ", '3', 27, 0},      {"dinsdag DD-MM-JJ", '4', 43, 0},
    {"DD-MM-JJJJ", '5', 0, 1},         {"di.DD-MM-JJJJ", '6', 12, 1},
    {"din.DD-MM-JJJJ", '7', 27, 1},    {"dinsdag DD-MM-JJJJ", '8', 43, 1},
    {"JJ-MM-DD", '1', 0, 2},           {"di.JJ-MM-DD", '2', 12, 2},
    {"din.JJ-MM-DD", '3', 27, 2},      {"dinsdag JJ-MM-DD", '4', 43, 2},
    {"JJJJ-MM-DD", '5', 0, 3},         {"di.JJJJ-MM-DD", '6', 12, 3},
    {"din.JJJJ-MM-DD", '7', 27, 3},    {"dinsdag JJJJ-MM-DD", '8', 43, 3},
}};

namespace {

// Lies above the weekday part, which is at most 10 and fits in the low five bits: 36 is part 4
// with the year first.
constexpr uint8_t YearFirst = 32;
// Positions taken by the weekday before the date: none, two letters and a dot, three and a dot, or
// a full name and a blank, where donderdag is the longest (9 + 1).
const uint8_t WeekdayParts[] = {0, 3, 4, 10};
const uint8_t TimeLengths[] = {2, 5, 8};
const char* const TimeForms[] = {"HH", "HH:MM", "HH:MM:SS"};

void FullRows(const std::vector<std::string>& lines, int row) {
  ColorStandard();
  for (const std::string& line : lines) WriteRow(Pad(line, 80), row++);
}

int TimeItem(int length) { return length == 5 ? 2 : length == 8 ? 3 : 1; }

// ---- Print settings ----

const std::vector<std::string> PositionLines = {
    "Standaard wordt een veld altijd op dezelfde positie van een regel afgedrukt.",
    "Deze positie wordt bepaald door de lengte van alle voorafgaande velden op",
    "dezelfde regel. U kunt er echter voor kiezen om velden achter elkaar te",
    "\"plakken\", zodat lege ruimte voor dit veld wordt weggelaten.",
    "Wilt u dit veld op een vaste positie op de regel afbeelden   ?",
    "",
    "U kunt er voor kiezen om een veld, inclusief de bijbehorende teksten,",
    "niet weer te geven als het veld leeg is. Indien dit het enige veld op",
    "een regel is, wordt de gehele regel weggelaten. (Kies deze optie niet",
    "als u een WordPerfect merge bestand aanmaakt).",
    "Wilt u dit veld, inclusief teksten, weglaten als het leeg is ?"};

// The first two rows follow from PositionLines, written from row 4: its questions are the 5th and
// 11th lines, so 4 + 4 = 8 and 4 + 10 = 14. A line added there moves them.
constexpr int AnswerColumn = 77, PositionRow = 8, SkipRow = 14, FormulaRow = 16;

bool AnswerAt(bool current, int row) {
  GotoXY(AnswerColumn, row);
  return AskInlineYesNo(current);
}

void AskPrintFormula(PrintField& f) {
  WriteAt("Wilt u het veld afhankelijk van een ja/nee formule niet afdrukken? ", 1, FormulaRow);
  GotoXY(68, FormulaRow);
  // An abort also comes back as an answer, so the key is tested before a Nee clears the formula.
  if (!AskInlineYesNo(f.printFormula != 0)) {
    if (!IsAbortKey()) f.printFormula = 0;
    return;
  }
  WriteAt("Naam ja/nee formule: ", 1, FormulaRow + 1);
  std::string name;
  PickFormula(name, FormulaName(f.printFormula), 22, FormulaRow + 1);
  if (IsExitKey()) f.printFormula = uint8_t(FormulaNumber(name));
}

// A length at column 41; false after an abort.
bool AskLength(const std::string& label, int row, uint8_t& value, int minimum, int maximum) {
  WriteAt(label, 1, row);
  int v = EditNumber(value, minimum, maximum, 41, row, 2);
  if (IsAbortKey()) return false;
  value = ClampByte(v);
  return true;
}

int SeparatorItem(const PrintField& f) {
  if (f.thousandsSeparator == ',' && f.decimalSeparator == '.') return 4;
  if (f.thousandsSeparator == '.' && f.decimalSeparator == ',') return 3;
  if (f.thousandsSeparator == 0 && f.decimalSeparator == ',') return 2;
  return 1;
}

// item must be 1..4, which the caller ensures by leaving when nothing was chosen. Item 3 stores a
// point for thousands and a comma for decimals, as in 1.234,56.
void SetSeparators(PrintField& f, int item) {
  static const char thousands[] = {0, 0, '.', ','};
  static const char decimals[] = {0, ',', ',', '.'};
  f.thousandsSeparator = thousands[item - 1];
  f.decimalSeparator = decimals[item - 1];
}

void NumberSettings(PrintField& f, int dbfLength) {
  if (EdTotalsAllowed) {
    WriteAt("Totaal afdrukken in plaats van veldinhoud huidige kaart? ", 1, 18);
    bool total = AskInlineYesNo(f.type == 'A');
    if (IsAbortKey()) return;
    f.type = total ? 'A' : 'N';
  }
  if (!AskLength("Lengte weergave veld                  :", 20, f.printLength, 0, dbfLength)) return;
  // The separators and decimals need room beside the digits of what prints.
  if (f.printLength <= 2) return;
  WriteAt("U kunt hier instellen welke scheidingstekens u wilt gebruiken voor de", 1, 21);
  WriteAt("duizendtallen en de decimalen:", 1, 22);
  int item = SeparatorItem(f);
  ChooseFromBar(35, 22, "1234.56  1~234,56  1.2~34,56  1,23~4.56", item);
  if (item <= 0) return;
  SetSeparators(f, item);
  // Two positions stay for a digit and the separator: a length of 8 leaves at most 6 decimals. The
  // result needs no test, as no question follows.
  AskLength(f.decimalSeparator == '.' ? "Aantal cijfers achter de punt         :"
                                      : "Aantal cijfers achter de komma        :",
            24, f.decimals, 0, f.printLength - 2);
}

void TimeSettings(PrintField& f, int dbfLength) {
  if (f.printLength > dbfLength) f.printLength = ClampByte(dbfLength);
  WriteAt("Weergave tijd :", 1, 18);
  if (dbfLength != 5 && dbfLength != 8) return;
  int item = TimeItem(f.printLength);
  ChooseFromBar(34, 20, dbfLength == 5 ? "HH  HH:~MM" : "HH  HH:~MM  HH:MM:~SS", item);
  if (item > 0) f.printLength = TimeLengths[item - 1];
}

void MemoSettings(PrintField& f) {
  WriteAt("Aantal horizontale posities    : ", 1, 18);
  // For a memo printLength is the width and decimals the number of lines. A width of 0 is asked
  // again, whereas 0 lines is a valid answer.
  int width = f.printLength;
  do width = EditNumber(width, 1, 255, 34, 18, 3);
  while (width == 0 && !IsAbortKey());
  if (IsAbortKey()) return;
  f.printLength = ClampByte(width);
  WriteAt("Aantal afgedrukte regels tekst :     (0 = Allemaal)", 1, 20);
  int lines = EditNumber(f.decimals, 0, 60, 34, 20, 2);
  if (!IsAbortKey()) f.decimals = ClampByte(lines);
}

void TypeSettings(PrintField& f, const FieldDesc& d) {
  // A descriptor without a length falls back on the length kept in the print field.
  int dbfLength = d.length != 0 ? d.length : f.dbfLength;
  switch (UpCase(d.type)) {
    case 'N': NumberSettings(f, dbfLength); break;
    case 'D': ChooseDateForm(f.printLength, f.decimals); break;
    case 'C':
      // Times are character fields told apart by decimals of 1, the value TimeDisplay in
      // fielddisplay.cpp writes.
      if (d.decimals == 1)
        TimeSettings(f, dbfLength);
      else
        AskLength("Lengte weergave veld                  :", 18, f.printLength, 0, dbfLength);
      break;
    case 'M': MemoSettings(f); break;
    default: break;
  }
}

}  // namespace

void FieldTypesUnitInit() { EditFieldPrintSettings = PrintFieldSettings; }

// choice comes in as the preselected item, counted from 1, and is 0 or less afterwards when
// nothing was chosen. The chosen item is written again without its tilde at the start of the bar,
// so that it stays visible.
void ChooseFromBar(int column, int row, const std::string& items, int& choice) {
  GotoXY(column, row);
  MenuSetItems(items);
  MenuInline(choice);
  if (choice <= 0) return;
  ColorInverse();
  WriteAt(StripTilde(MenuItemText(choice)), column, row);
  ColorStandard();
}

// link is overwritten even after an abort, so it may be used only when the result is true.
bool AskFieldSource(uint8_t& link) {
  ClearWorkArea();
  WriteAt("Kies bestand -->     ", 1, 5);
  GotoXY(18, 5);
  link = PickLinkedFile(0);
  return !IsAbortKey();
}

// Length 14 with form 36: 36 & 31 = 4 gives style 3, 14 - 4 = 10 means a four-digit year (+4), and
// 36 >= 32 puts the year first (+8), so entry 15, din.JJJJ-MM-DD. An unknown part counts as no
// weekday.
int DateFormNumber(uint8_t length, uint8_t form) {
  int part = form & 31;
  int style = part == 3 ? 2 : part == 4 ? 3 : part == 10 ? 4 : 1;
  return style + (length - part > 9 ? 4 : 0) + (form >= YearFirst ? 8 : 0);
}

// The inverse of DateFormNumber. Entry 12 leaves 4 once the 8 for year first is taken off: 8 + 10
// gives length 18 and 10 + 32 gives form 42. The 8 must go first, since the tests against 4 work
// on the remainder.
void DateFormOfNumber(int entry, uint8_t& length, uint8_t& form) {
  bool yearFirst = entry > 8;
  if (yearFirst) entry -= 8;
  int full = entry > 4 ? 10 : 8;
  if (entry > 4) entry -= 4;
  uint8_t part = WeekdayParts[std::clamp(entry, 1, 4) - 1];
  length = uint8_t(full + part);
  form = uint8_t(part + (yearFirst ? YearFirst : 0));
}

void ChooseDateForm(uint8_t& length, uint8_t& form) {
  ScrollUp(1, 18, 80, ScreenRows, 0);
  FullRows({"Bij een datumveld kunt u kiezen uit diverse manieren om het veld",
            "op het scherm of op de printer weer te geven. Hieronder geeft u",
            "aan welke manier van weergeven u wilt. (\x1B\x18\x1A\x19=kies)"},
           18);
  for (const DateFormEntry& e : DateFormTable) WriteAt(e.form, e.column + 10, e.row + 22);
  // The items are defined in table order at the positions just drawn, so the choice made is a
  // table entry number.
  for (int n = 1; n <= int(DateFormTable.size()); ++n) {
    const DateFormEntry& e = DateFormTable[size_t(n - 1)];
    MenuDefineItem(n, e.column + 10, e.row + 22, int(std::strlen(e.form)), uint8_t(e.hotKey));
  }
  int choice = DateFormNumber(length, form);
  MenuChooseDefined(choice);
  if (choice <= 0 || IsAbortKey()) return;
  DateFormOfNumber(choice, length, form);
}

int ChooseTimeForm(int length, bool showOnly) {
  FullRows({"Bij een tijdveld kunt u aangeven of u alleen uren wilt invoeren en",
            "en opslaan, of dat u ook minuten en seconden wilt invoeren en opslaan.",
            "Afhankelijk van uw keuze zal het veld in het dBASE bestand 2, 5 of 8",
            "posities lang worden (\x1B\x1A=kies)"},
           18);
  int item = TimeItem(length);
  if (showOnly) {
    ColorHighlight();
    WriteAt(TimeForms[item - 1], 34, 22);
    ColorStandard();
    return length;
  }
  ChooseFromBar(34, 22, "HH  HH:~MM  HH:MM:~SS", item);
  return item > 0 ? TimeLengths[item - 1] : length;
}

bool PrintFieldSettings(PrintLayout& layout, int n) {
  if (n < 1 || n > layout.count) return false;
  PrintField& f = layout.fields[size_t(n - 1)];
  FieldDesc d = LinkFieldDesc(layout.links, f.link, f.fieldNo);
  ShowTitleLine("Wijzigen printer-/prikbordgegevens voor veld " + TrimRight(d.name));
  FullRows(PositionLines, 4);
  WriteAt(f.skipWhenEmpty ? "Ja " : "Nee", AnswerColumn, SkipRow);
  f.fillOut = AnswerAt(f.fillOut, PositionRow);
  f.skipWhenEmpty = AnswerAt(f.skipWhenEmpty, SkipRow);
  AskPrintFormula(f);
  // An abort at the formula skips the type questions; the answers already given stay and are still
  // checked.
  if (!IsAbortKey()) TypeSettings(f, d);
  return LegalPrintField(f);
}

}  // namespace fc
