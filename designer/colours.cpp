/*
 * Runs a form of 14 items on one colour set: eleven colours, the shell switch and two sound
 * percentages. EditColorsAndSounds draws the form, then repeats EditItem, CheckMenuColours and
 * NextItem until NextItem gives 0. The steps are tied together by LastChar and LastScan, which
 * hold the key that ended an item, so whatever reads keys in between has to put them back. The
 * colours are changed directly in the caller's set, while the switch and the percentages are
 * globals.
 */
#include "designer/colours.h"

#include "designer/titles.h"
#include "platform/console.h"
#include "support/fields.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int ValueColumn = 41;
constexpr int ColourItems = 11;
constexpr int ShellItem = 12;
constexpr int LastItem = 14;
constexpr int MenuOptionItem = 3;
constexpr int ChosenOptionItem = 5;

struct ColourLine {
  int row;
  const char* label;
  ColorRole role;  // items 1..11
};

// The index is the item number, which is why entry 0 is a filler. Items 12 to 14 carry RoleDefault
// only to fill the member; ShowItem and EditItem use the role for items up to ColourItems only. A
// new line here also shifts the item constants above.
const ColourLine Lines[LastItem + 1] = {
    {0, "", RoleDefault},
    {5, "Standaard kleur                       : ", RoleDefault},
    {6, "Kleur kaders                          : ", RoleFrames},
    {7, "Kleur opties in keuzemenu's           : ", RoleOptions},
    {8, "Kleur hotkey in opties                : ", RoleOptionHotkey},
    {9, "Kleur van gekozen optie               : ", RoleChosenOption},
    {10, "Kleur niet toegankelijke optie        : ", RoleDisabledOption},
    {11, "Kleur gegevens in velden              : ", RoleHighlight},
    {12, "Kleur balk in lijst                   : ", RoleInverse},
    {13, "Kleur tijdens wijzigen inhoud veld    : ", RoleEditing},
    {14, "Kleur van gewone boodschappen         : ", RoleMessage},
    {15, "Kleur van foutboodschappen            : ", RoleErrorMessages},
    {17, "Forceer kleuren WP-SHELL als aanwezig : ", RoleDefault},
    {19, "Lengte geluidssignalen (100%=norm)    : ", RoleDefault},
    {20, "Toonhoogte geluidssignalen (100%=norm): ", RoleDefault},
};

// Returns a reference, so EditItem writes straight into the global. Any item other than LastItem
// gets the length, so call it for items 13 and 14 only.
uint16_t& Percentage(int item) { return item == LastItem ? SoundPitchPct : SoundLengthPct; }

void ShowItem(const ColorSet& set, int item, bool colourMode) {
  const ColourLine& line = Lines[item];
  ColorStandard();
  WriteAt(line.label, 1, line.row);
  // A shorter text must not leave the end of the one before.
  WriteAt(std::string(80 - ValueColumn + 1, ' '), ValueColumn, line.row);
  GotoXY(ValueColumn, line.row);
  if (item <= ColourItems) {
    ShowColourValue(set[line.role], colourMode);
    return;
  }
  ColorHighlight();
  if (item == ShellItem) {
    WriteAt(Pad(JaNee(ForceShellColors), 3), ValueColumn, line.row);
  } else {
    std::string pct = LongStr(Percentage(item));
    // Right-aligned in four columns, the width EditNumber uses: 100 becomes " 100" in columns 41
    // to 44, which leaves column 45 blank before the percent sign. The size test keeps the
    // unsigned subtraction from wrapping.
    WriteAt(std::string(pct.size() < 4 ? 4 - pct.size() : 0, ' ') + pct, ValueColumn, line.row);
    ColorStandard();
    WriteAt("%", 46, line.row);
  }
  ColorStandard();
}

void ShowScreen(const ColorSet& set, bool colourMode) {
  ColoursTitle("Instellen van kleuren en geluiden");
  ColorStandard();
  WriteAt(
      "\x18\x19=Wijzig tekstkleur   \x1B\x1A=Wijzig achtergrond    RETURN=Volgende   F1=Opheffen",
      1, 3);
  for (int item = 1; item <= LastItem; ++item) ShowItem(set, item, colourMode);
}

void EditItem(ColorSet& set, int item, bool colourMode) {
  const ColourLine& line = Lines[item];
  if (item <= ColourItems) {
    set[line.role] = ChooseColour(set[line.role], ValueColumn, line.row, colourMode);
  } else if (item == ShellItem) {
    GotoXY(ValueColumn, line.row);
    MenuSetItems("Ja  Nee");
    int choice = ForceShellColors ? 1 : 2;
    MenuInline(choice);
    // A choice of 0 or less is no answer and leaves the switch as it was.
    if (choice > 0) ForceShellColors = choice == 1;
  } else {
    uint16_t& pct = Percentage(item);
    pct = uint16_t(EditNumber(pct, 0, 2000, ValueColumn, line.row, 4));
  }
  if (item > ColourItems) ShowItem(set, item, colourMode);
}

// The advice of items 3 and 5: a monochrome screen would not show which
// option is chosen. The key that ended the item still decides where to go.
void CheckMenuColours(ColorSet& set, int item, bool colourMode) {
  if (item != MenuOptionItem && item != ChosenOptionItem) return;
  // Nothing is asked while the two attributes already differ in kind or intensity on a monochrome
  // screen.
  if (!MonoSameLook(set[RoleOptions], set[RoleChosenOption])) return;
  // The question reads keys of its own. Without these copies NextItem would act on the answer's
  // key instead of the one that ended the item.
  SavedValue<uint8_t> keyChar(LastChar), keyScan(LastScan);
  if (!AskYesNoDefaultYes(
          "Waarschuwing: U hebt voor de kleuren van de optie regel en de gekozen optie een "
          "zodanige keuze gemaakt, dat u op een zwartwit scherm niet kunt zien welke optie "
          "geselecteerd is. Moet dit verbeterd worden"))
    return;
  // Making the intensity bits differ is enough for MonoSameLook to tell the two apart, whatever
  // their kinds: 0x07 and 0x07 become 0x07 and 0x0F. Both items are redrawn because either may be
  // the one not being edited.
  set[RoleOptions] &= uint8_t(~0x08);
  set[RoleChosenOption] |= 0x08;
  ShowItem(set, MenuOptionItem, colourMode);
  ShowItem(set, ChosenOptionItem, colourMode);
}

// The item after the key that ended this one; 0 ends the screen.
int NextItem(int item) {
  if (IsAbortKey()) return 0;
  if (LastChar == 0 && LastScan == KeyScanF7) return 0;
  // Shift-Tab stays on item 1 and Tab stays on item 14, so neither can leave the screen; another
  // key that ends item 14 does.
  if (LastChar == 0 && LastScan == ScanShiftTab) return item > 1 ? item - 1 : 1;
  if (LastChar == 9) return item < LastItem ? item + 1 : LastItem;
  return item < LastItem ? item + 1 : 0;
}

// The intensity bit is left out of the kind, so 0x70 and 0x78 are both 2. MonoSameLook compares
// that bit separately: 0x07 and 0x0F share kind 0 but still look different.
int MonoClass(uint8_t a) {
  if (a == 0x70 || a == 0x78) return 2;
  if (a == 0x01 || a == 0x09) return 1;
  return 0;
}

}  // namespace

void ColoursTitle(const std::string& title) { ShowTitleLine(title); }

void ShowColourValue(uint8_t attr, bool colourMode) {
  SavedValue<uint8_t> saved(TextAttr);
  TextAttr = attr;
  WriteAt(ColourAttrText(attr, colourMode), WhereX(), WhereY());
}

bool MonoSameLook(uint8_t a, uint8_t b) {
  return MonoClass(a) == MonoClass(b) && (a & 0x08) == (b & 0x08);
}

void EditColorsAndSounds(ColorSet& set, bool colourMode) {
  SavedValue<bool> upper(UpperCaseKeys, false);
  SavedValue<KeySet> exitScans(ExitScans), exitChars(ExitChars);
  const ColorSet entry = set;
  ShowScreen(set, colourMode);
  // Shift-Tab, F7 and Tab have to end an input field for NextItem to see them. The saved key sets
  // above undo these additions on return.
  AddExitScans(KeysOf({ScanShiftTab, KeyScanF7}));
  AddExitChars(KeysOf({9}));
  bool aborted = false;
  for (int item = 1; item != 0;) {
    EditItem(set, item, colourMode);
    // Noted before CheckMenuColours, so an aborted item brings up no question and the colours are
    // restored after the loop.
    aborted = IsAbortKey();
    if (!aborted) CheckMenuColours(set, item, colourMode);
    item = NextItem(item);
  }
  if (aborted) set = entry;
}

void EditColourScreenSet() {
  EditColorsAndSounds(ColorPalette, true);
  // Also runs after an abort, when the set holds the entry colours again.
  SetPalette(ColorPalette);
}

void EditMonoScreenSet() {
  EditColorsAndSounds(MonoPalette, false);
  SetPalette(MonoPalette);
}

}  // namespace fc
