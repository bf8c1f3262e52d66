#include "designer/fieldaspects.h"

#include <string>

#include "definition/config.h"
#include "designer/fielddefaults.h"
#include "designer/pickers.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/formulanames.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int OptionArea = 10;  // of the minimum text of C, H, M and U fields

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

void SetFlag(uint8_t& flags, uint8_t bit, bool on) {
  flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit);
}

// The next line below the cursor, for the dialogs that write on as they ask.
int NextRow() { return WhereY() + 1; }

int WriteLinesOn(std::initializer_list<const char*> lines) { return WriteLines(NextRow(), lines); }

bool AskOnNextLine(const std::string& question, bool yes) { return AskAt(question, 1, NextRow(), yes); }

// A question on the next line on one flag bit; an abort keeps it.
void AskFlag(CardField& f, uint8_t bit, const std::string& question) {
  bool yes = AskOnNextLine(question, (f.flags & bit) != 0);
  if (!IsAbortKey()) SetFlag(f.flags, bit, yes);
}

// ---- Operating aspects ----

std::string HotkeyText(char hotkey) {
  return hotkey < '!' || hotkey > 'Z' ? std::string("Automatisch") : std::string(1, hotkey);
}

// False after an abort.
bool EditHotkey(CardField& f) {
  ColorStandard();
  WriteAt("De hotkey voor het veld is momenteel : ", 1, 12);
  WriteHighlight(HotkeyText(f.hotkey), 40, 12);
  bool change = AskAt("Wilt u de hotkey veranderen ?          ", 1, 14, false);
  if (IsAbortKey()) return false;
  if (!change) return true;
  WriteAt("     (F1=Automatisch)", 43, 14);
  std::string start(1, uint8_t(f.hotkey) < 32 ? ' ' : UpCase(f.hotkey)), typed;
  {
    SavedValue<bool> upper(UpperCaseKeys, true);
    EditString(typed, start, 40, 12, 1);
  }
  char c = IsAbortKey() || typed.empty() ? ' ' : typed[0];
  if (IsAbortKey() || uint8_t(c) <= ' ') {
    // Automatic: the letter the label gives, or none.
    char low = LoCase(f.hotkey);
    f.hotkey = low >= 'a' && low <= 'z' ? low : char(1);
  } else {
    f.hotkey = c;
  }
  ScrollUp(40, 12, 80, 12, 0);
  WriteHighlight(HotkeyText(f.hotkey), 40, 12);
  return true;
}

void AskRunningTotal(CardField& f) {
  WriteLines(16, {"Bij een getalveld kunt u instellen of u de waarde van het nieuwe getal direct",
                  "wilt invullen (dit is de normale instelling), of dat u de verschilwaarde wilt",
                  "invullen. Het invullen van een verschilwaarde kan handig zijn als u in het",
                  "veld een lopend totaal wilt bijhouden", ""});
  bool yes = AskAt("Wilt u het veld voor een lopend totaal gebruiken ? ", 1, 21, UpCase(f.inputLetter) == 'A');
  if (!IsAbortKey()) f.inputLetter = yes ? 'A' : 'N';
}

// The option area: "AL" the cursor after the text, "O" overwrite mode.
void AskCursorOptions(CardField& f) {
  std::string text = HeapText(f.minText);
  std::string area = text.substr(0, std::min<size_t>(OptionArea, text.size()));
  int row = WriteLines(16, {"Normaal zal bij het wijzigen van dit veld de cursor aan het begin van het veld",
                            "verschijnen. Indien u dan direct begint te typen wordt reeds bestaande tekst",
                            "verwijderd. U kunt instellen dat de cursor aan het einde van de tekst begint,",
                            "waarna de eerste ingetypte karakters aan bestaande tekst worden toegevoegd."});
  bool atEnd = AskAt("Wilt u de cursor achter reeds ingevulde tekst ? ", 1, row,
                     area.find('A') != std::string::npos);
  if (IsAbortKey()) return;
  WriteLines(row + 1, {"", "Als u een veld wijzigt, staat de cursor standaard in de \"tussenvoeg\" stand."});
  bool overwrite = AskAt("Wilt u dat de cursor bij dit veld in de \"overschrijf\" stand begint? ", 1, row + 3,
                         area.find('O') != std::string::npos);
  if (IsAbortKey()) return;
  std::string rest = text.size() > OptionArea ? text.substr(OptionArea) : "";
  std::string fresh = Pad255(std::string(atEnd ? "AL" : "") + (overwrite ? "O" : ""), OptionArea);
  SetText(f.minText, TrimRightBlanks(fresh + rest));
}

void AskListAtOnce(CardField& f) {
  WriteLines(16, {"Bij dit veld kunt u tijdens het invoeren van een waarde selecteren uit",
                  "een lijst van mogelijke waardes. U kunt instellen of u deze lijst direct",
                  "op het scherm wilt zien als de gebruiker het veld wijzigt, of alleen zodra",
                  "de gebruiker met de pijltjestoetsen of PgUp/PgDn toetsen een andere keuze",
                  "wil maken.", ""});
  bool yes = AskAt("Wilt u de keuzelijst direct op het scherm ? ", 1, 22, !IsLower(f.inputLetter));
  if (!IsAbortKey()) f.inputLetter = yes ? UpCase(f.inputLetter) : LoCase(f.inputLetter);
}

void AskQuickSelect(CardField& f) {
  WriteLines(16, {"Dit veld is een Ja/Nee veld.",
                  "Normaal zult u eerst uw keuze bepalen en dan op RETURN drukken om die",
                  "te bevestigen. U kunt echter ook instellen dat het indrukken van de eerste",
                  "(hoofd)letter van \x82\x82n van de keuzes, meteen die keuze selecteert en bevestigt.",
                  "Het intikken van de letter \"N\" als \x82\x82n van de keuzes \"Nee\" is, staat dus",
                  "gelijk met het kiezen van \"Nee\" en op RETURN drukken.", ""});
  bool yes = AskAt("Wilt u bij dit veld versneld selecteren met een enkele toets ? ", 1, 23,
                   IsLower(f.inputLetter));
  if (!IsAbortKey()) f.inputLetter = yes ? 'l' : 'L';
}

// ---- Visibility ----

void VisibilityTitle(int n) {
  const CardField& f = DialogField(n);
  std::string name = Trim(LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo).name);
  ShowTitleLine("Weergave van het veld " + name + " op het scherm");
}

// Ja: invisible for good or by a formula, and the label with it or not.
// False after an abort, which leaves the byte and the flags as they were.
bool AskInvisibleHow(CardField& f) {
  bool byFormula = f.invisible >= 1 && f.invisible <= 254;
  // Made invisible for the first time: the label goes too, unless told.
  bool hideLabel = f.invisible == 0 || (f.flags & CardFieldHideLabel) != 0;
  bool permanent = AskOnNextLine("Moet het veld permanent onzichtbaar zijn? ", !byFormula);
  if (IsAbortKey()) return false;
  uint8_t invisible = 255;
  if (!permanent) {
    const std::string label = "JA/NEE formule voor onzichtbaarheid:      ";
    int row = NextRow();
    ColorStandard();
    WriteAt(label, 1, row);
    std::string name;
    bool none = FormulaCount() == 0;
    PickFormula(name, byFormula ? FormulaName(f.invisible) : "", int(label.size()) + 1, row);
    GotoXY(1, row);
    if (!none && IsAbortKey()) return false;
    int number = FormulaNumber(name);
    invisible = number >= 1 && number <= 254 ? uint8_t(number) : 0;
  }
  bool label = AskOnNextLine("Menutekst ook onzichtbaar maken met veld? ", hideLabel);
  if (IsAbortKey()) return false;
  f.invisible = invisible;
  SetFlag(f.flags, CardFieldHideLabel, label);
  return true;
}

// False after an abort.
bool AskVisibility(CardField& f) {
  bool invisible = AskOnNextLine("Moet het veld onzichtbaar zijn?           ", f.invisible != 0);
  if (IsAbortKey()) return false;
  if (invisible) return AskInvisibleHow(f);
  f.invisible = 0;
  SetFlag(f.flags, CardFieldHideLabel, false);
  return true;
}

void AskCheckMark(CardField& f) {
  WriteLinesOn({"Als u de lengte van het memoveld 1 lang maakt kunt u zorgen dat het veld",
                "wordt weergegeven met een \xFB-teken als er informatie in het veld zit. Normaal",
                "wordt het eerste karakter van het veld op het scherm getoond.", ""});
  AskFlag(f, CardFieldMemoCheckMark, "Wilt u het \xFB-teken tonen bij een veldlengte van 1? ");
}

void AskLiveRedisplay(int n) {
  CardField& f = DialogField(n);
  VisibilityTitle(n);
  int row = WriteLines(4, {"Normaal wordt een formuleveld of een veld uit een andere database opnieuw",
                           "op het scherm weergegeven als tijdens het wijzigen van een kaart van het",
                           "ene veld naar het andere veld wordt gesprongen. Het kan echter handig zijn",
                           "als een veld ook weergegeven wordt TIJDENS het wijzigen van een ander veld.",
                           "Met name als dit andere veld een controleveld is van een bestandskoppeling.",
                           "Als het een opzoeklijstje betreft, kan de weergave van dit veld als het",
                           "ware \"meelopen\" tijdens het doorlopen van het opzoeklijstje.", ""});
  WriteAt("Wilt u de weergave van " + DialogFieldName(n) + " laten meelopen tijdens het invoeren", 1, row);
  bool yes = AskAt("van een ander veld? ", 1, row + 1, f.defaultMoment == 'K');
  if (!IsAbortKey()) f.defaultMoment = yes ? 'K' : 0;
}

}  // namespace

void EditOperatingAspects(int n) {
  CardField& f = DialogField(n);
  ShowTitleLine("Wijzigen bedieningsaspecten van " + DialogFieldName(n));
  WriteLines(4, {"Hieronder kunt u aangeven welke helptekst er tijdens het wijzigen van het",
                 "veld bovenaan het scherm verschijnt, alsmede met welke \"hotkey\" het veld",
                 "direct wordt gekozen. Bij velden met een opzoeklijst kunt u ook aangeven of",
                 "deze lijst direct zichtbaar moet zijn tijdens het wijzigen."});
  WriteAt("De Helptekst die bovenaan het scherm verschijnt is: ", 1, 9);
  std::string help;
  {
    SavedValue<bool> upper(UpperCaseKeys, false);
    EditString(help, HeapText(f.helpText), 1, 10, 79);
  }
  if (!IsExitKey()) return;
  SetText(f.helpText, Trim(help));
  if (!EditHotkey(f)) return;
  char k = UpCase(f.inputLetter);
  if (k == 'A' || k == 'N') {
    AskRunningTotal(f);
  } else if ((k == 'C' || k == 'H' || k == 'M' || k == 'U') && f.inputLetter != 'm') {
    AskCursorOptions(f);
  } else if (std::string("FIOPRX").find(k) != std::string::npos) {
    AskListAtOnce(f);
  } else if (k == 'L') {
    AskQuickSelect(f);
  }
}

void EditLookupPosition(int n) {
  CardField& f = DialogField(n);
  WriteLinesOn({"", "", "De opzoeklijst komt normaal op dezelfde positie op het scherm als",
                "het veld. U kunt ook een vaste positie defini\x89ren via de optie",
                "\"Positie opzoeklijstjes\".", ""});
  AskFlag(f, CardFieldLookupAtAlt, "Wilt u een alternative schermpositie voor het opzoeklijstje? ");
}

bool EditFieldVisibility(int n) {
  CardField& f = DialogField(n);
  VisibilityTitle(n);
  WriteLines(4, {"U kunt bepalen of een veld al dan niet zichtbaar is op het scherm.",
                 "Onzichtbare velden kunt u een standaardinhoud geven, die voor de gebruiker",
                 "onzichtbaar blijft. U kunt een veld \"permanent\" onzichtbaar maken of de",
                 "onzichtbaarheid via een formule bepalen.", ""});
  if (!AskVisibility(f)) return true;
  if (f.inputLetter == 'M') {
    AskCheckMark(f);
    if (IsAbortKey()) return true;
  }
  if (std::string("FIOPRSVXfimoprsvx").find(f.inputLetter) != std::string::npos && f.inputLetter != 0) {
    EditLookupPosition(n);
    if (IsAbortKey()) return true;
  }
  if (f.link != 0) AskLiveRedisplay(n);
  return IsAbortKey();
}

}  // namespace fc
