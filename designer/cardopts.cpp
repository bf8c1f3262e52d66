/*
 * Holds the card's option screens: the order in which fields are edited, the memo settings, the
 * arrow and Tab keys, the formulas that decide whether a card may be saved, changed or removed,
 * and the file name display. The screens write straight into the global settings or
 * MainCardLayout, and several set ConfigChanged when an answer differs from the present setting.
 * They share WriteLines for the explanation, which returns the next free row, and Prompt, which
 * leaves the cursor where the answer goes. An abort ends a dialog, but answers stored by earlier
 * questions stay in force.
 */
#include "designer/cardopts.h"

#include <algorithm>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "support/fields.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/sortlist.h"
#include "support/strings.h"

namespace fc {

namespace {

// ---- Field order ----

const std::string OrderPrompt =
    "Instellen volgorde wijzigen velden. Kies veld met \x18\x19\x1A\x1B en RETURN. F7=Einde";
constexpr int EindeColumn = 74;

// Field rows are screen rows of the card shown from its first line.
int ShownRow(const CardLayout& L, int row) { return row - L.firstShownLine; }
int LastCardRow(const CardLayout& L) { return std::min<int>(L.bottom, ScreenRows); }
bool RowShown(const CardLayout& L, int row) {
  int r = ShownRow(L, row);
  return r >= L.top && r <= LastCardRow(L);
}
// "Einde" under the card, or on its last row when the card reaches the bottom.
int EindeRow(const CardLayout& L) { return L.bottom < ScreenRows ? L.bottom + 1 : ScreenRows; }

void DrawOrderScreen(const CardLayout& L) {
  ShowTopLine(OrderPrompt);
  DrawCard(L, 0);
  for (int n = 1; n <= L.count; ++n) {
    const CardField& f = L.fields[size_t(n - 1)];
    if (!RowShown(L, f.row)) continue;
    int row = ShownRow(L, f.row);
    ColorStandard();
    WriteAt(std::string(f.screenLength, '\x16'), f.column, row);
    ColorHighlight();
    // The number is written over the field's bar, moved left where it would pass column 80.
    WriteAt(IntStr(f.editNo), ColumnForNumber(f.column, f.editNo), row);
  }
  ColorStandard();
}

// One item per field and "Einde", over what DrawOrderScreen wrote.
void DefineOrderItems(const CardLayout& L) {
  for (int n = 1; n <= L.count; ++n) {
    const CardField& f = L.fields[size_t(n - 1)];
    // A space or control code is no usable hot key and becomes 0; the unsigned comparison keeps
    // characters above 127.
    uint8_t hot = uint8_t(f.hotkey) >= uint8_t('!') ? uint8_t(f.hotkey) : 0;
    MenuDefineItem(n, f.column, ShownRow(L, f.row), f.screenLength, hot);
  }
  MenuDefineItem(L.count + 1, EindeColumn, EindeRow(L), 5, 'E');
  // One row more than the card, for Einde, but not past the screen.
  MenuSetWindow(L.left, L.top, L.right, std::min<int>(L.bottom + 1, ScreenRows));
  ColorFrame();
  SetAttrAt(EindeColumn, EindeRow(L), 5);
  ColorStandard();
}

// The card one line further (step 1) or back (-1), while there is more.
void ScrollByLine(CardLayout& L, int step) {
  // On a 25-row screen with top 3 there are 23 rows; a card of 30 lines stops scrolling down at
  // firstShownLine 7, as 7 + 23 = 30.
  int shown = ScreenRows - L.top + 1;
  int first = L.firstShownLine + step;
  if (first < 0 || (step > 0 && L.firstShownLine + shown >= L.lineCount)) return;
  L.firstShownLine = ClampByte(first);
  CardLayoutScrollTo(L, 0);
}

// Scrolls as the choice asked; false when it ended without a scroll.
bool ScrollAfterChoice(CardLayout& L, int& current) {
  // Exit 1 scrolls to the current item, 2 and 3 move one line, 4 goes to Einde and 5 to the first
  // field.
  switch (MenuDefinedExit) {
    case 1: CardLayoutScrollTo(L, current); return true;
    case 2: ScrollByLine(L, +1); return true;
    case 3: ScrollByLine(L, -1); return true;
    case 4:
      current = L.count + 1;
      CardLayoutScrollTo(L, current);
      return true;
    case 5:
      current = 1;
      L.firstShownLine = 0;
      CardLayoutScrollTo(L, 0);
      return true;
    default: return false;
  }
}

// Field n gets number k; the numbers between move to close the gap.
void Renumber(CardLayout& L, int n, int k) {
  // Moving number 2 to 4 turns 3 and 4 into 2 and 3; moving 4 to 2 turns 2 and 3 into 3 and 4. The
  // field's own number matches neither test and is set last, so numbers that were 1 to count
  // without duplicates remain so. 0 leaves the order as it is.
  int o = L.fields[size_t(n - 1)].editNo;
  if (k == 0 || k == o) return;
  for (int i = 0; i < L.count; ++i) {
    uint8_t& e = L.fields[size_t(i)].editNo;
    if (k > o && e > o && e <= k) --e;
    else if (k < o && e >= k && e < o) ++e;
  }
  L.fields[size_t(n - 1)].editNo = ClampByte(k);
}

void AskEditNumber(CardLayout& L, int n) {
  const CardField& f = L.fields[size_t(n - 1)];
  ShowTopLine("Vul volgnummer in en druk RETURN");
  // Room is kept for the highest number, L.count, not for the present one: with 120 fields the
  // input is three wide and starts at column 78 at the latest.
  int width = L.count >= 100 ? 3 : 2;
  int k = EditNumber(f.editNo, 0, L.count, ColumnForNumber(f.column, L.count),
                     ShownRow(L, f.row), width);
  if (!IsAbortKey()) Renumber(L, n, k);
}

// ---- Memo options ----

const std::vector<std::string> MemoSizeLines = {
    "Fichora kan gebruik maken van standaard dBASE velden. De gegevens van",
    "een memo veld worden bewaard in een .DBT bestand. Het maximaal aantal ",
    "karakters dat een memo veld kan bevatten stelt u hier in.", ""};
// The limits 6 and 23 in this text are the ones AskMemoLines gives to EditNumber.
const std::vector<std::string> MemoLinesLines = {
    "Hieronder kunt u aangeven hoeveel regels van het scherm in beslag genomen",
    "worden voor het weergeven van memovelden als u een memoveld bekijkt of",
    "wijzigt. Het minimum aantal regels is 6, het maximum aantal regels is 23.", ""};
const std::vector<std::string> MemoMenuLines = {
    "Wanneer er meerdere memo velden aanwezig zijn, zal bij het kiezen van",
    "de optie \"toon memoveld\" (F8) \x82\x82n van de velden worden getoond. Ingesteld",
    "kan worden dat FC eerst een submenu moet tonen met de verschillende velden.", ""};

// A prompt at column 1 of the row; the input goes right after it.
int Prompt(const std::string& text, int row) {
  WriteAt(text, 1, row);
  // The yes/no questions are given no position, so the cursor has to stand after the text; number
  // inputs use the returned column, which is 31 for a text of 30 characters.
  GotoXY(int(text.size()) + 1, row);
  return int(text.size()) + 1;
}

bool AskMemoSize(int& row) {
  row = WriteLines(MemoSizeLines, row);
  int column = Prompt("Maximale grootte memo velden:  ", row);
  int size = MemoBufferSize;
  // EditNumber accepts from 0 up, so a size below MinMemoBufferSize is asked again, starting from
  // the typed value, until it is large enough or the user aborts.
  do size = EditNumber(size, 0, MaxMemoBufferSize, column, row, 5);
  while (size < MinMemoBufferSize && !IsAbortKey());
  if (!IsExitKey()) return false;
  if (size != MemoBufferSize) {
    SetMemoBufferSize(size);
    ConfigChanged = true;
  }
  row += 2;
  return true;
}

bool AskMemoLines(int& row) {
  row = WriteLines(MemoLinesLines, row);
  int column = Prompt("Aantal regels tekst tijdens wijzigen of bekijken memovelden: ", row);
  int lines = EditNumber(MemoViewLines, 6, 23, column, row, 2);
  if (IsAbortKey()) return false;
  if (lines != MemoViewLines) {
    MemoViewLines = lines;
    ConfigChanged = true;
  }
  row += 2;
  return true;
}

void AskMemoMenu(int row) {
  row = WriteLines(MemoMenuLines, row);
  Prompt("Moet FC een submenu tonen bij het bekijken van memovelden: ", row);
  bool answer = AskInlineYesNo(AskForMenu);
  if (answer != AskForMenu) ConfigChanged = true;
  AskForMenu = answer;
}

// ---- Arrow keys ----

const std::vector<std::string> ArrowLines = {
    "Als u een kaart wijzigt, bepaalt u meestal eerst het veld dat u wilt",
    "wijzigen, door met de pijltjestoetsen tussen de veldtitels van de velden",
    "te kiezen. Daarna drukt u op RETURN om het veld te wijzigen.",
    "",
    "Als u eenmaal een veld wijzigt, kunt u naar een volgend of vorig veld gaan met",
    "de TAB-toets resp. met SHIFT-TAB. Normaal kunt u niet met de \x19\x18 pijltjes-",
    "toetsen naar een ander veld toe gaan, omdat deze toetsen reeds een betekenis",
    "hebben in getal-, datum- en tijdvelden en in velden met een opzoeklijst.",
    "",
    "U kunt echter instellen dat u WEL met de pijltjestoetsen naar een boven- of",
    "onderliggend veld kunt springen, terwijl u een veld wijzigt. In dat geval",
    "zullen de PgUp/PgDn toetsen de speciale functies van de \x19\x18 toetsen",
    "overnemen in getal-, datum- en tijdvelden en in velden met een opzoeklijst.",
    "",
    "",
    "Wilt u tijdens het invoeren/wijzigen van een kaart"};
const std::vector<std::string> SwitchLines = {
    "Bij gekoppelde velden kunt u instellen dat u gebruik maakt van alle ",
    "indexbestanden van de gekoppelde configuratie als opzoeklijstjes. Om",
    "te wisselen tussen deze indexbestanden kunt u kiezen om daarvoor de TAB",
    "en Shift-TAB toetsen te gebruiken, of om de Ctrl-\x1A en Ctrl-\x1B toetsen te",
    "gebruiken.",
    ""};

// ---- Card conditions ----

struct ConditionScreen {
  const char* title;
  std::vector<std::string> lines;
  const char* question;
  const char* helpEnd;  // the second line above the help text
  std::string* formula;
  // Points at the setting itself, so the text is replaced or disposed in place.
  PString* help;
};

// The question goes on the row after the last string, so the empty strings at the end make the gap
// above it.
const std::vector<std::string> SaveLines = {
    "U kunt instellen dat een kaart alleen bewaard kan worden indien aan een",
    "bepaalde voorwaarde wordt voldaan. Normaal kunt u bij een veldkenmerk reeds",
    "opgeven dat een bepaald veld verplicht ingevuld moet worden. Indien de inhoud",
    "van een kaart aan een meer complexere voorwaarde moet voldoen, kunt u dit",
    "instellen. U doet dit door eerst via de menukeuze \"bestand\", \"formules\" een",
    "Ja/Nee formule te defini\x89ren waarvan de uitkomst \"Nee\" moet zijn als de kaart",
    "niet bewaard mag worden. Vervolgens geeft u hieronder de naam aan van die",
    "formule.", "", ""};
const std::vector<std::string> ModifyLines = {
    "Naast de algemene instelling om wijzigingen in het kaartenbestand te mogen",
    "maken, kunt u met behulp van een formule bepalen of een bestaande kaart al dan",
    "niet mag worden gewijzigd. De uitkomst van de formule kan bijvoorbeeld",
    "afhankelijk zijn van de inhoud van een veld en/of de naam van netwerkgebruiker.",
    "De gekozen formule moet van het type \"Ja/Nee\" zijn.", "", ""};
const std::vector<std::string> DeleteLines = {
    "U kunt met een aparte formule bepalen of kaarten mogen worden afgevoerd.",
    "De uitkomst van de formule kan bijvoorbeeld afhankelijk zijn van de inhoud",
    "van een veld en/of de naam van netwerkgebruiker. De gekozen formule moet ",
    "van het type \"Ja/Nee\" zijn.", "", ""};

// The names of the yes/no formulas: FC tests the chosen one as a condition.
bool FillYesNoFormulas(SortedList& list) {
  // t may be null; the list then stays empty and the result is still true.
  const DbfFile* t = CardFileTableOf(FormulaFile);
  if (!ListCreate(list, 10, MaxFormulas + 1)) return false;
  ListInputWindow(0, 4, 0, 4);
  for (int n = 1; t && n <= t->fieldCount; ++n)
    if (UpCase(t->fields[size_t(n)].type) == 'L' && !ListInsert(list, DbfFieldName(*t, n)))
      return false;
  return true;
}

// The formula and its help text; false after an abort.
bool ChooseCondition(const ConditionScreen& s, int row) {
  SortedList list;
  bool filled = FillYesNoFormulas(list);
  // With no yes/no formula to choose from there can be no condition, so the name is cleared and
  // the next screen may follow.
  if (filled && list.Count == 0) {
    ListFree(list);
    MessageWait("Er zijn nog geen formules gedefini\x89" "erd.");
    s.formula->clear();
    return true;
  }
  int column = Prompt("Kies naam van formule :  ", row + 4);
  bool inList = false;
  std::string name =
      filled ? TrimRight(ListInput(list, *s.formula, column, row + 4, 2, false, true, true, inList))
             : *s.formula;
  ListFree(list);
  if (!filled || IsAbortKey()) return false;
  *s.formula = name;
  // The second string finishes the sentence, for instance "kaart niet bewaard mag worden:". With
  // the choice on row + 4, this text takes row + 7 and row + 8 and the input comes on row + 9.
  row = WriteLines({"Geef hieronder de helptekst die op het scherm moet verschijnen indien de",
                    s.helpEnd},
                   row + 7);
  std::string help;
  EditString(help, HeapText(*s.help), 1, row, 78);
  if (IsAbortKey()) return false;
  // A help text of blanks only counts as none: the stored string is disposed.
  if (TrimRight(help).empty())
    DisposeStr(*s.help);
  else
    NewStr(*s.help, help);
  return true;
}

// One screen; false when the whole dialog ends.
bool RunConditionScreen(const ConditionScreen& s) {
  ShowTitleLine(s.title);
  int row = WriteLines(s.lines, 4);
  Prompt(s.question, row);
  bool wanted = AskInlineYesNo(!s.formula->empty());
  if (IsAbortKey()) return false;
  // No clears the formula but leaves its help text, and true lets the next screen follow.
  if (!wanted) {
    s.formula->clear();
    return true;
  }
  return ChooseCondition(s, row);
}

}  // namespace

// Returns the first row after the text: four lines from row 4 give 8.
int WriteLines(const std::vector<std::string>& lines, int row) {
  ColorStandard();
  for (const std::string& line : lines) WriteAt(line, 1, row++);
  return row;
}

bool AskInlineYesNo(bool current) {
  return current ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
}

// Shifts the number left so that its last digit stays within 80 columns: for a field at column 80,
// 7 stays at 80, 25 goes to 79 and 120 to 78.
int ColumnForNumber(int column, int n) {
  if (n < 10) return std::min(column, 80);
  if (n > 98) return std::min(column, 78);
  return column >= 80 ? 79 : column;
}

void FieldOrder() {
  CardLayout& L = MainCardLayout;
  if (L.count == 0) return;
  ShowTitleLine("");
  SavedValue<uint8_t> bottom(L.bottom), first(L.firstShownLine);
  // The whole card is made reachable, whatever height was chosen: top 3 with 30 lines gives bottom
  // 32, beyond a 25-row screen, which is why the loop has to scroll.
  L.bottom = ClampByte(L.top + L.lineCount - 1);
  L.firstShownLine = 0;
  int current = 1;
  for (;;) {
    DrawOrderScreen(L);
    DefineOrderItems(L);
    int choice = current;
    MenuChooseDefined(choice);
    // The choice can come back negative; its size still names the item, which stays current for
    // the next round.
    current = std::abs(choice);
    if (ScrollAfterChoice(L, current)) continue;
    if (IsAbortKey() || EndKeyPressed() || choice <= 0 || choice > L.count) break;
    AskEditNumber(L, choice);
  }
}

void MemoOptions() {
  ShowTitleLine("Instellingen memovelden");
  int row = 4;
  // row runs on through the questions, and a false result skips the ones after it. A memo size
  // stored before an abort at the second question stays.
  if (AskMemoSize(row) && AskMemoLines(row)) AskMemoMenu(row);
}

void ArrowKeyOptions() {
  ShowTitleLine("Betekenis pijltjestoetsen in de applicatie");
  int row = WriteLines(ArrowLines, 4);
  Prompt("met de \x19\x18 toetsen naar een ander veld kunnen ? ", row);
  bool arrows = AskInlineYesNo(UpDownAccept);
  if (IsAbortKey()) return;
  if (arrows != UpDownAccept) ConfigChanged = true;
  // Stored before the second question, so an abort there leaves this answer in force.
  UpDownAccept = arrows;
  ShowTitleLine("Veranderen van opzoekbestand tijdens wijzigen gekoppelde velden");
  row = WriteLines(SwitchLines, 4);
  Prompt("Gebruik de TAB en Shift-TAB toetsen voor wisselen? ", row);
  // arrowSwitch is the opposite of the question: true stands for the Ctrl-arrows, false for Tab.
  bool tabs = AskInlineYesNo(!MainCardLayout.arrowSwitch);
  if (IsAbortKey()) return;
  // Equal values mean a change: with arrowSwitch true and the answer for Tab also true,
  // arrowSwitch becomes false.
  if (tabs == MainCardLayout.arrowSwitch) ConfigChanged = true;
  MainCardLayout.arrowSwitch = !tabs;
}

void CardConditions() {
  // Set at once, as the screens write to the formulas and help texts without comparing them with
  // the old ones.
  ConfigChanged = true;
  const ConditionScreen screens[] = {
      {"Instellen voorwaarde voor BEWAREN kaart", SaveLines,
       "Wilt u het bewaren van een kaart door een formule bepalen? ",
       "kaart niet bewaard mag worden:", &SaveConditionFormula, &SaveConditionHelp},
      {"Veranderen rechten om kaarten te WIJZIGEN", ModifyLines,
       "Wilt u het wijzigen van kaarten met een formule bepalen? ",
       "kaart niet gewijzigd mag worden:", &ModifyRightsFormula, &ModifyRightsHelp},
      {"Veranderen rechten om kaarten te VERWIJDEREN", DeleteLines,
       "Wilt u het afvoeren van kaarten met een formule bepalen? ",
       "kaart niet afgevoerd mag worden:", &DeleteRightsFormula, &DeleteRightsHelp}};
  // Without RightsToChange only the condition for saving is offered.
  int shown = RightsToChange ? 3 : 1;
  for (int k = 0; k < shown; ++k)
    if (!RunConditionScreen(screens[k])) return;
}

void FileNameOption() {
  bool on = DisplayFileName
                ? AskYesNoDefaultYes("Wilt u de bestandsnaam van de kaartenbak onderin het scherm")
                : AskYesNo("Wilt u de bestandsnaam van de kaartenbak onderin het scherm");
  // An abort leaves before the assignment, so the setting stays as it was.
  if (IsAbortKey()) return;
  if (on != DisplayFileName) ConfigChanged = true;
  DisplayFileName = on;
}

}  // namespace fc
