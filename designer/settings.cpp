/*
 * Draws full-page screens that explain a setting in Dutch, ask for its value and store the answer
 * directly in the configuration's globals; nothing is written to disk here. A screen shows its
 * title, then its explanation through WriteLines, then a question through AskAt or BarAt. Answers
 * that pass through SetFlag or SetMenuBit raise ConfigChanged only on a real difference, and the
 * save screen reads that flag to report the remaining data as changed. The modem screen works
 * differently: it draws a form and then edits ModemSettings value by value, so its drawing and
 * input functions must agree on rows and column.
 */
#include "designer/settings.h"

#include <initializer_list>

#include "definition/config.h"
#include "designer/fieldtypes.h"
#include "designer/layoutops.h"
#include "designer/pickers.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "support/fields.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/netware.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// Carriage return, the key that confirms a choice in BarAt.
constexpr int EnterChar = 13;

// The explanation, one line a row from `row` on; returns the row after it.
int WriteLines(int row, std::initializer_list<const char*> lines) {
  ColorStandard();
  for (const char* line : lines) WriteAt(line, 1, row++);
  // SetMultiuser continues on this row: its thirteen lines from row 4 on give 17.
  return row;
}

// The question at column 1 of the row and "Ja  Nee" behind it, the current
// value preselected; an abort keeps it.
bool AskAt(const std::string& question, int row, bool current) {
  ColorStandard();
  WriteAt(question, 1, row);
  // The cursor lands directly behind the question, so the gap before the menu is the space that
  // ends the question's text.
  GotoXY(int(question.size()) + 1, row);
  return current ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
}

// A bar behind the label at column 1 of the row, five columns after its end;
// the chosen item, 0 unless it was left with Enter.
int BarAt(const std::string& label, const std::string& items, int row, int current) {
  ColorStandard();
  WriteAt(label, 1, row);
  // The bar works on a copy, so a selection moved but not confirmed never reaches the caller.
  int choice = current;
  // A label of 22 characters fills columns 1 to 22 and puts the bar at column 28.
  ChooseFromBar(int(label.size()) + 1 + 5, row, items, choice);
  return LastChar == EnterChar && choice > 0 ? choice : 0;
}

// Stores a yes/no setting and records a difference. The flag is only raised here, never lowered:
// switching a setting on and back off still counts as a change until a save or a reset clears it.
void SetFlag(bool& setting, bool value) {
  if (setting != value) ConfigChanged = true;
  setting = value;
}

// Sets or clears one bit of a word of DisabledMenus; a change is a change.
void SetMenuBit(int word, int bit, bool off) {
  // A reference, so that the new value lands in the array itself.
  uint16_t& w = DisabledMenus[size_t(word)];
  // A set bit means the option is switched off, so a bit that already equals `off` needs neither a
  // write nor ConfigChanged.
  if (BitSet(w, bit) == off) return;
  w = SetBit(w, bit, off);
  ConfigChanged = true;
}

}  // namespace

// The name is expanded to a full path first, because a bare file name carries no drive letter to
// test. A result without a letter and colon in front gives NIET without asking DriveIsRemote.
std::string NetworkDriveWord() {
  std::string name = ExpandPath(FileNameOf(MainDbf.file));
  bool remote = name.size() >= 2 && name[1] == ':' && DriveIsRemote(name[0]);
  return remote ? "WEL" : "NIET";
}

void SetConfigComments() {
  ShowTitleLine("Instellen commentaar configuratiebestand");
  WriteLines(4, {"Voor de echte \"liefhebbers\" is het mogelijk om alle regels van het",
                 "configuratiebestand van Fichora van commentaar te voorzien.",
                 "Dit maakt het eenvoudiger om met een ASCII teksteditor handmatig",
                 "wijzigingen aan te brengen in dit bestand. ", "",
                 "Commentaarregels maken het bestand wel groter, zodat het opstarten",
                 "van de applicatie wat meer tijd in beslag neemt."});
  // Assigned without SetFlag: OtherDataSame looks at ConfigCommentMode itself, so the save screen
  // shows a difference for as long as the comments are on.
  ConfigCommentMode =
      AskAt("Wilt u commentaarregels in het configuratiebestand? ", 13, ConfigCommentMode);
}

void SetMultiuser() {
  ShowTitleLine("Instelling MULTIUSER gebruik voor netwerken");
  int row = WriteLines(
      4, {"Bij Fichora kunt u instellen of u gebruik wilt maken van de multiuser",
          "eigenschappen.", "",
          "Indien u de applicatie in een netwerk gebruikt en er met meerdere personen",
          "tegelijk mee wilt werken, moet MULTIUSER op \"AUTOMATISCH\" of op \"JA\" zijn",
          "ingesteld.", "",
          "Als u de applicatie op een losstaande PC gebruikt (met vaste schijf), dan ",
          "moet u hieronder MULTIUSER op \"AUTOMATISCH\" of op \"NEE\" instellen.", "",
          "Meestal kunt u de instelling AUTOMATISCH kiezen. Fichora onderzoekt dan",
          "zelf of de schijf onderdeel van een netwerk uitmaakt.", ""});
  std::string lead = "Volgens FCDESIGN bevindt het dBASE bestand zich momenteel ";
  std::string word = NetworkDriveWord();
  // The sentence is written in three pieces to highlight one word, each column following from the
  // lengths before it: the lead is 58 characters, so the word starts at 59 and the rest at 62
  // after WEL or 63 after NIET. The word only informs; it does not alter the setting.
  WriteAt(lead, 1, row);
  ColorHighlight();
  WriteAt(word, int(lead.size()) + 1, row);
  ColorStandard();
  WriteAt(" op een netwerkschijf.", int(lead.size() + word.size()) + 1, row);
  // The mode runs from -1 to 1 and the bar's items from 1 to 3, hence the 2 added here and
  // subtracted below: NEE is -1, AUTOMATISCH 0 and JA 1.
  int item = BarAt("Instelling MULTIUSER :", "NEE  AUTOMATISCH  JA", 21, MultiuserMode + 2);
  // Must come before the subtraction, or an abandoned bar would store -2.
  if (item == 0) return;
  int8_t value = int8_t(item - 2);
  if (value != MultiuserMode) ConfigChanged = true;
  MultiuserMode = value;
}

void SetRights() {
  ShowTitleLine("Veranderen RECHTEN binnen de applicatie");
  WriteLines(4, {"U kunt instellen of een gebruiker al dan niet veranderingen mag",
                 "aanbrengen in het kaartenbestand. Als de gebruiker geen veranderingen",
                 "mag aanbrengen kan hij niet:", "", "   - kaarten wijzigen",
                 "   - kaarten afvoeren", "   - kaarten toevoegen", "",
                 "Als u de applicatie op een Novell netwerk gebruikt kunt u dit ook bereiken",
                 "door de betreffende gebruiker het \"CREATE\" recht te ontnemen op de directory",
                 "met het dBASE bestand. (De gebruiker moet altijd READ en WRITE rechten",
                 "hebben om een bestand te kunnen openen !)", "",
                 "Als u veranderingen van het kaartenbestand wilt toestaan, of de",
                 "de rechten door de netwerk-rechten laat bepalen, kiest u hieronder",
                 "voor \"AUTOMATISCH\"."});
  // The first item stands for true and the second for false, the reverse of the usual order of
  // numbers.
  int item = BarAt("Instelling RECHTEN :", "AUTOMATISCH  GEEN VERANDERINGEN", 22,
                   RightsToChange ? 1 : 2);
  // Without the test for 0, leaving the bar without Enter would read as the second item and take
  // the right to change cards away.
  if (item != 0) SetFlag(RightsToChange, item == 1);
}

void SetClipboardAutoSave() {
  ShowTitleLine("Automatisch bewaren prikbord");
  WriteLines(
      4, {"Fichora werkt nauw samen met WordPerfect Office. Via het",
          "prikbord van WordPerfect Office kunt u informatie overhalen van",
          "de applicatie naar bijvoorbeeld WordPerfect. Zo kunt u opdracht geven",
          "om een enkele kaart of een gehele lijst in het prikbord te bewaren.",
          "De opmaak daarvan bepaalt u met de menukeuzes \"Kaartopmaak prikbord\"",
          "en \"Lijstopmaak prikbord\".", "",
          "Binnen de applicatie kunt u instellen of de inhoud van de kaart, die de",
          "gebruiker op dat ogenblik op het scherm heeft staan, automatisch naar het",
          "prikbord moet worden overgehaald als de gebruiker naar de \"Shell\" toegaat of",
          "de applicatie beeindigt. Dit \"Automatisch bewaren kaart\" heeft uiteraard wel",
          "tot gevolg dat de oorspronkelijke inhoud van het prikbord verloren gaat.",
          "\"Automatisch bewaren\" kunt u in de applicatie aan of uitschakelen. ",
          "Hieronder kunt u instellen of \"Automatisch bewaren\" standaard aan of uit",
          "moet staan bij het starten van de applicatie."});
  // AskAt returns the current value after an abort, so SetFlag then sees no difference and leaves
  // ConfigChanged alone.
  SetFlag(ClipboardAutoSave, AskAt("Moet \"Automatisch bewaren kaart\" standaard AAN staan ? ",
                                   21, ClipboardAutoSave));
}

void SetInvisibleOnClipboard() {
  ShowTitleLine("Onzichtbare velden op het prikbord");
  WriteLines(4, {"Onzichtbare velden worden normaal wel (leesbaar) weggeschreven op het ",
                 "prikbord. U kunt hier instellen dat de inhoud van onzichtbare velden niet",
                 "op het prikbord wordt weggeschreven."});
  // The question is put the other way round from the stored flag, so it is inverted twice. With
  // ClipboardHideInvisible false, Ja is preselected; answering Nee makes `write` false and the
  // flag true.
  bool write = AskAt("Wilt u onzichtbare velden op het prikbord (leesbaar) wegschrijven? ", 8,
                     !ClipboardHideInvisible);
  SetFlag(ClipboardHideInvisible, !write);
}

// An abort at the first question leaves the screen: the user said no more.
void DisableMenuOptions() {
  ShowTitleLine("Uitschakelen menu opties");
  WriteLines(4, {"Wanneer Fichora niet onder WordPerfect Office draait, kunt u met",
                 "de optie 'Ga naar DOS' een DOS shell opstarten.",
                 "Hier kunt u deze optie uit het menu halen en daarmee voorkomen dat vanuit",
                 "Fichora een DOS shell kan worden opgestart."});
  // Ja means switching the option off, which matches a set bit, so the value passes through
  // without inversion.
  bool dos = BitSet(DisabledMenus[DosShellWord], DosShellBit);
  dos = AskAt("Wilt de optie 'Ga naar DOS' uitschakelen? ", 9, dos);
  if (IsAbortKey()) return;
  // Stored before the second question is asked, so an abort there still keeps this answer.
  SetMenuBit(DosShellWord, DosShellBit, dos);
  WriteLines(11, {"In het Einde menu van Fichora kan met de optie 'Andere configuratie'",
                  "een willekeurig ander configuratie bestand worden ingeladen.",
                  "Hier kunt u deze optie uit het Einde menu halen en daarmee voorkomen dat",
                  "vanuit deze configuratie andere configuraties kunnen worden ingeladen.",
                  "Deze optie heeft geen gevolg voor de configuraties die kunnen worden opgegeven",
                  "voor het Configuraties Eindemenu."});
  bool other = BitSet(DisabledMenus[OtherConfigWord], OtherConfigBit);
  other = AskAt("Wilt de optie 'Andere Configuratie' uitschakelen? ", 18, other);
  if (!IsAbortKey()) SetMenuBit(OtherConfigWord, OtherConfigBit, other);
}

namespace {

// The form's labels end with their colon in column 45; one space later the values begin.
constexpr int ModemColumn = 47;

// Draws the fixed text only. The rows of the labels (6, 7, 16, 17, 21 and 25) are repeated as
// numbers in ShowModemValues and in the input functions, so moving a label means changing those
// too.
void DrawModemScreen() {
  ShowTitleLine("Telefoneren via een modem aan de seri\x89le poort");
  WriteLines(4, {"U kunt een telefoonnummer bellen met behulp van een modem, verbonden aan",
                 "de seri\x89le poort van uw computer. Hieronder stelt u diverse parameters in.",
                 "Wilt u telefoneren met behulp van een modem :",
                 "Seri\x89le poort waaraan modem is verbonden    :      (1-4)",
                 "Hieronder staat de code die naar het modem gestuurd moet worden voor het",
                 "telefoonnummer. Bij de meeste HAYES-compatibele modems is dit:"});
  // WriteMarkup is given no position, so the cursor has to be placed first.
  GotoXY(1, 10);
  WriteMarkup("    ATDT  - indien uw telefooncentrale met kies@Htonen@S werkt.");
  GotoXY(1, 11);
  WriteMarkup("    ATDP  - indien uw telefooncentrale met kies@Hpulsen@S werkt.");
  WriteLines(12, {"Als u een voorloopnul moet kiezen (met daarna een pauze) om vanuit een eigen",
                  "centrale naar buiten te bellen, stelt u bijvoorbeeld in: ATDT0,,"});
  WriteLines(16, {"Modem code voor telefoonnummer              :",
                  "Modem code om hoorn op te leggen (\"ATH0\")   :",
                  "Hieronder geeft u het veld aan waarin een telefoonnummer staat (u kunt altijd",
                  "een alternatief veld kiezen). Veld MOET op het scherm staan bij kaartopmaak."});
  WriteLines(21, {"Veld met telefoonnummers                    :"});
  WriteLines(22, {"Hieronder stelt u het netnummer in van uw eigen regio. Bij telefoonnummers",
                  "die hiermee beginnen, wordt het netnummer niet gedraaid."});
  WriteLines(25, {"Netnummer van uw eigen regio                :"});
}

// Port 0 is how the settings say that no modem is used; there is no separate flag.
void ShowModemValues() {
  const ModemSettingsRec& m = ModemSettings;
  ColorHighlight();
  WriteAt(m.port != 0 ? "Ja" : "Nee", ModemColumn, 6);
  WriteAt(IntStr(m.port), ModemColumn, 7);
  WriteAt(m.dialCode, ModemColumn, 16);
  WriteAt(m.hangUp, ModemColumn, 17);
  // Field numbers count from 1 and 0 means none chosen, for which there is no name to show.
  if (m.phoneField != 0) WriteAt(CardFieldName(m.phoneField), ModemColumn, 21);
  WriteAt(m.areaCode, ModemColumn, 25);
  ColorStandard();
}

// The last card field that shows that field of that card file; 0 when none does.
uint8_t CardFieldOf(uint8_t link, uint8_t field) {
  // Counts down with n from 1, while the array starts at 0. If positions 2 and 5 both show the
  // field, the result is 5.
  for (int n = MainCardLayout.count; n >= 1; --n) {
    const CardField& f = MainCardLayout.fields[size_t(n - 1)];
    if (f.fieldNo == field && f.link == link) return uint8_t(n);
  }
  return 0;
}

// The setting holds a position on the card, but the picker works with a link and field number, so
// the position is translated before the choice and back after it.
bool AskPhoneField(ModemSettingsRec& m) {
  int start = m.phoneField != 0 ? m.phoneField : 1;
  uint8_t link = 0, field = 0;
  // The stored position may lie beyond the present card layout, or the card may be empty; the
  // picker then starts from 0 and 0.
  if (start <= MainCardLayout.count) {
    link = MainCardLayout.fields[size_t(start - 1)].link;
    field = MainCardLayout.fields[size_t(start - 1)].fieldNo;
  }
  bool chosen = PickField(link, field, ModemColumn, 21);
  if (IsAbortKey()) return false;
  // A field that is not on the card yields 0, which leaves no phone field set.
  if (chosen) m.phoneField = CardFieldOf(link, field);
  return true;
}

// The inputs after "Ja"; false after an abort, what was entered before it stays.
bool AskModemValues(ModemSettingsRec& m) {
  // Offers a usable port after Ja, since 0 would mean no modem.
  if (m.port == 0) m.port = 1;
  do {
    m.port = uint8_t(EditNumber(m.port, 0, 4, ModemColumn, 7, 1));
    if (IsAbortKey()) return false;
  } while (m.port == 0);
  // Every input has its own abort test, so that no later question is asked after an abort.
  EditString(m.dialCode, m.dialCode, ModemColumn, 16, 20);
  if (IsAbortKey()) return false;
  EditString(m.hangUp, m.hangUp, ModemColumn, 17, 20);
  // The order matters: the field picker must not open once the hang-up code was aborted.
  if (IsAbortKey() || !AskPhoneField(m)) return false;
  EditString(m.areaCode, m.areaCode, ModemColumn, 25, 10);
  return !IsAbortKey();
}

}  // namespace

void SetModemDialling() {
  // A reference to the global, so each input is stored as soon as it is made.
  ModemSettingsRec& m = ModemSettings;
  DrawModemScreen();
  ShowModemValues();
  GotoXY(ModemColumn, 6);
  bool modem = m.port != 0 ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
  if (IsAbortKey()) return;
  // Nee clears the port alone; the codes, phone field and area code stay and appear again the next
  // time.
  if (!modem)
    m.port = 0;
  else if (!AskModemValues(m))
    return;
  // Raised without comparing, so walking through the form with the same values also counts as a
  // change.
  ConfigChanged = true;
}

}  // namespace fc
