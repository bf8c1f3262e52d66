#include "designer/fielddefaults.h"

#include <algorithm>

#include "definition/config.h"
#include "designer/layoutops.h"
#include "designer/pickers.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/formulanames.h"
#include "support/daynum.h"
#include "support/fields.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/menus.h"
#include "support/netware.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/sortlist.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int ValueRow = 18;
constexpr const char* DateForm = "%2d-%2m-%4y";

int IndexOf(const CodeEntry* table, int count, char code) {
  for (int n = count; n >= 1; --n)
    if (table[n - 1].code == code) return n;
  return 1;
}

MenuSet Items(std::initializer_list<int> numbers) {
  MenuSet s;
  for (int n : numbers) s.set(size_t(n));
  return s;
}

MenuSet ItemRange(int first, int last) {
  MenuSet s;
  for (int n = first; n <= last; ++n) s.set(size_t(n));
  return s;
}

FieldDesc DescOf(const CardField& f) { return LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo); }

// Kinds that the field's own table field cannot take.
MenuSet DisabledKinds(const FieldDesc& d) {
  switch (d.type) {
    case 'C': return d.decimals == 1 ? Items({5, 6, 7, 8, 9, 11}) : MenuSet{};  // 1: a time
    case 'N': return Items({5, 6, 9, 10, 11});
    case 'L': return ItemRange(5, 11);
    case 'D': return Items({5, 6, 7, 8, 10, 11});
    case 'M': return Items({3});
    default: return ItemRange(2, 12);
  }
}

std::string Step(const std::string& text) {
  int32_t step = StrToLongDef(Trim(text), 0);
  return IntStr(step == 0 ? 1 : step);
}

// ---- Show ----

// The label at column 1 of row 17, its value in highlight where it belongs.
void ShowDetail(const CardField& f) {
  const std::string text = HeapText(f.defaultText);
  auto below = [](const char* label, const std::string& value) {
    WriteAt(label, 1, 17);
    WriteHighlight(value, 1, 18);
  };
  auto behind = [](const char* label, const std::string& value) {
    WriteAt(label, 1, 17);
    WriteHighlight(value, int(std::string(label).size()) + 1, 17);
  };
  switch (f.defaultKind) {
    case 'A': below("Oplopend met:", Step(text)); break;
    case 'C': behind("Naam formule       : ", Trim(CutTo(text, 12))); break;
    case 'E': below("Naam MS-DOS omgevings variabele:", text); break;
    case 'F': behind("Veldnaam ander veld: ", Trim(CutTo(text, 12))); break;
    case 'Z':
    case 'N':
      below("Directory en naam postcodebestand:", text.size() > 10 ? CutTo(text.substr(10), 70) : "");
      WriteAt("Naam Postcode veld: ", 1, 19);
      WriteHighlight(Trim(CutTo(text, 10)), 21, 19);
      break;
    case 'U':
      // On a network the card program takes the login name.
      if (NetConnectionNumber() == 0) below("Naam gebruiker:", text);
      break;
    case 'V': below("Standaardinhoud:", CutTo(text, f.screenLength)); break;
    default: break;
  }
}

// ---- The value of each kind ----

std::string EditStep(const CardField& f, const std::string& old) {
  int32_t start = std::clamp<int32_t>(StrToLongDef(Step(old), 1), -99999, 99999);
  return IntStr(EditNumber(start, -99999, 99999, 1, ValueRow, f.screenLength));
}

std::string EditTyped(const std::string& old, int width, bool upper) {
  SavedValue<bool> keys(UpperCaseKeys, upper);
  std::string result;
  EditString(result, old, 1, ValueRow, width);
  return result;
}

// Characters 1..10 the postcode field's name, the rest the file's path.
std::string EditPostcode(const std::string& old) {
  std::string name = Trim(CutTo(old, 10));
  if (name.empty()) name = "POSTCODE";
  std::string file = Trim(old.size() > 10 ? old.substr(10) : "");
  if (file.empty()) file = LastPostcodeFile.empty() ? "POSTCODE.IXX" : LastPostcodeFile;
  file = ExpandPath(EditTyped(ExpandPath(file), 60, true));
  LastPostcodeFile = file;
  ScrollUp(1, ValueRow, 80, ValueRow, 0);
  WriteHighlight(file, 1, ValueRow);
  SortedList fields;
  if (FillFieldPickList(fields, PickAllFields, 0)) {
    SavedValue<uint8_t> colour(TextAttr);
    ColorChosen();
    bool inList = false;
    name = Trim(ListInput(fields, name, 22, 19, 2, false, true, true, inList));
  }
  ListFree(fields);
  return Pad(CutTo(name, 10), 10) + file;
}

bool HasDigit(const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; }

// A blank date or time is no value.
std::string EditFixedValue(const CardField& f, const std::string& old) {
  switch (UpCase(f.inputLetter)) {
    case 'D': {
      DayNo start = std::max(DbfDateToDayNo(old), BlankDate);
      DayNo day = InputDate(start, 0, MaxDayNo, 1, ValueRow, DateForm);
      return day < 0 ? "" : DayNoToDbfDate(day);
    }
    case 'T': {
      int width = DescOf(f).length;
      std::string time;
      EditTime(time, old, "00:00:00", "23:59:59", 1, ValueRow, width);
      return HasDigit(time) ? CutTo(time, size_t(width)) : "";
    }
    case 'N': {
      double v = EditReal(StrToRealDef(Trim(old), 0), 1, 0, 1, ValueRow, f.screenLength, f.decimals);
      return RealText(v, f.decimals);
    }
    case 'L': {
      GotoXY(1, ValueRow);
      bool yes = old.empty() || UpCase(old[0]) == 'N' ? MenuYesNoDefaultNo() : MenuYesNoDefaultYes();
      return IsAbortKey() ? old : yes ? "Ja" : "Nee";
    }
    default: return WithoutLeading(EditTyped(old, f.screenLength, false));
  }
}

// The default text that kind k gets, edited from the old one.
std::string EditDefaultValue(const CardField& f, char k, char was, const std::string& old) {
  std::string result;
  switch (k) {
    case 'A': return EditStep(f, old);
    case 'C': {
      std::string start = old;
      PickFormula(result, UpperStr(start), 23, 17);
      return result;
    }
    case 'E': return Trim(EditTyped(old, 50, true));
    case 'F': PickFieldWithPrefix(result, old, 23, 17); return result;
    case 'Z':
    case 'N': return EditPostcode(old);
    case 'U':
      // On a network the card program uses the login name.
      if (NetConnectionNumber() != 0) return was == 'U' ? old : "";
      return WithoutLeading(EditTyped(old, f.screenLength, false));
    case 'V': return EditFixedValue(f, old);
    default: return "";
  }
}

// ---- The moment ----

struct MomentChoice {
  MenuSet hidden;
  int left, top, right;
};

MomentChoice MomentsOf(const CardField& f) {
  if (f.defaultKind == 'Z' || f.defaultKind == 'N') {
    MenuSet hidden = Items({1, 2, 5, 6});
    if (f.readOnly == 255) hidden |= Items({3, 4});
    return {hidden, 44, 23, 75};
  }
  if (f.defaultKind == 'F') {
    int file = 0;
    std::string name;
    SplitFieldRef(HeapText(f.defaultText), file, name);
    if (file != 0) return {Items({5}), 44, 20, 76};  // another card file: its link may change
  }
  if (UpCase(f.inputLetter) == 'M') return {Items({6}), 44, 20, 75};
  return {Items({5, 6}), 44, 21, 75};
}

// False when the kind takes no moment of the user's: none, A and R.
bool ForceMoment(CardField& f) {
  if (f.defaultMoment == 0 || std::string("ACEHKMR").find(f.defaultMoment) == std::string::npos)
    f.defaultMoment = 'C';
  switch (f.defaultKind) {
    case 0: f.defaultMoment = 0; return false;
    case 'A':
    case 'R': f.defaultMoment = 'A'; return false;
    case 'Z':
    case 'N':
      if (f.defaultMoment != 'E' && f.defaultMoment != 'M') f.defaultMoment = f.defaultKind == 'Z' ? 'M' : 'E';
      return true;
    default: return true;
  }
}

void ChooseMoment(int n) {
  CardField& f = DialogField(n);
  ShowDefaultContent(n);
  ScrollUp(1, 19, 80, ScreenRows, 0);
  WriteLines(20, {"Geef aan op welk moment het veld de", "standaardinhoud moet verkrijgen."});
  int current = DefaultMomentIndex(f.defaultMoment);
  ShowCurrentSetting(23, EntryText(DefaultMomentTable[current - 1]));
  MomentChoice c = MomentsOf(f);
  MenuSetItems(TableItems(DefaultMomentTable, 1, 6));
  MenuDisableItems(c.hidden);
  MenuSetWindow(c.left, c.top, c.right, 24);
  MenuPopup(current);
  if (current > 0) f.defaultMoment = DefaultMomentTable[current - 1].code;
}

int ChooseKind(const CardField& f) {
  MenuSetItems(TableItems(DefaultKindTable, 1, 13));
  int choice = DefaultKindIndex(f.defaultKind);
  // A stored kind that the type cannot take stays until another is chosen.
  MenuSet off = DisabledKinds(DescOf(f)).reset(size_t(choice));
  MenuDisableItems(off);
  MenuShowDisabled(off);
  MenuSetWindow(48, 4, 71, 16);
  MenuPopup(choice);
  return choice;
}

}  // namespace

void FieldDefaultsUnitInit() { LastPostcodeFile.clear(); }

int DefaultKindIndex(char kind) { return IndexOf(DefaultKindTable, 13, kind); }
int DefaultMomentIndex(char moment) { return IndexOf(DefaultMomentTable, 6, moment); }

int InputRestrictionIndex(char letter) {
  char c = UpCase(letter);
  if (c == 'R' || c == 'X') c = 'I';
  if (c == 'P') c = 'O';
  return IndexOf(InputRestrictionTable, 6, c);
}

int AccessModeIndex(const CardField& f) { return f.readOnly != 0 ? 3 : f.mandatory != 0 ? 2 : 1; }

void ShowDefaultContent(int n) {
  const CardField& f = DialogField(n);
  ScrollUp(1, 12, 45, 18, 0);
  ScrollUp(1, 18, 80, ScreenRows, 0);
  ShowCurrentSetting(12, EntryText(DefaultKindTable[DefaultKindIndex(f.defaultKind) - 1]));
  ShowDetail(f);
}

void EditDefaultContent(int n) {
  MenuImagesKept kept;
  CardField& f = DialogField(n);
  ShowTitleLine("Wijzigen standaard veldinhoud " + DialogFieldName(n));
  WriteLines(4, {"U kunt hiernaast instellen dat het", "veld automatisch een bepaalde", "inhoud verkrijgt.",
                 "Kies met de pijltjestoetsen \x82\x82n van", "de mogelijkheden en druk vervolgens",
                 "op RETURN."});
  ShowDefaultContent(n);
  int choice = ChooseKind(f);
  if (choice <= 0) return;
  std::string old = HeapText(f.defaultText);
  char was = f.defaultKind;
  f.defaultKind = DefaultKindTable[choice - 1].code;
  ShowDefaultContent(n);
  SetText(f.defaultText, EditDefaultValue(f, f.defaultKind, was, old));
  if (ForceMoment(f)) ChooseMoment(n);
}

// ---- Shared ----

MenuImagesKept::MenuImagesKept() { MenuRestoreScreen = false; }
MenuImagesKept::~MenuImagesKept() { MenuRestoreScreen = true; }

CardField& DialogField(int n) { return MainCardLayout.fields[size_t(n - 1)]; }

std::string DialogFieldName(int n) { return Trim(CardFieldName(n)); }

std::string EntryText(const CodeEntry& e, bool trimmed) {
  std::string s = StripTilde(e.text);
  return trimmed ? TrimRightBlanks(s) : s;
}

std::string TableItems(const CodeEntry* table, int first, int last) {
  std::string s;
  for (int n = first; n <= last; ++n) s += table[n - 1].text;
  return s;
}

int WriteLines(int row, std::initializer_list<const char*> lines) {
  ColorStandard();
  for (const char* line : lines) WriteAt(line, 1, row++);
  if (lines.size() != 0) GotoXY(1, row - 1);
  return row;
}

void ShowCurrentSetting(int row, const std::string& text) {
  ColorStandard();
  WriteAt("Huidige instelling:", 1, row);
  WriteHighlight(text, 1, row + 1);
}

void WriteHighlight(const std::string& text, int column, int row) {
  ColorHighlight();
  WriteAt(text, column, row);
  ColorStandard();
}

bool AskAt(const std::string& question, int column, int row, bool yes) {
  ColorStandard();
  WriteAt(question, column, row);
  GotoXY(column + int(question.size()), row);
  bool answer = yes ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
  ColorStandard();
  GotoXY(1, row);
  return answer;
}

void SetText(PString& p, const std::string& s) {
  if (s.empty())
    DisposeStr(p);
  else
    NewStr(p, s);
}

std::string WithoutLeading(const std::string& s) {
  size_t at = s.find_first_not_of(' ');
  return at == std::string::npos ? "" : s.substr(at);
}

}  // namespace fc
