/*
 * Runs the printer screens: a list of printers under a menu bar, and behind it the definition of
 * one printer with its settings, kind of print, layouts and copies. The definitions live in
 * Printers, numbered from slot 1, and a name of "-" marks a slot as unused. EditPrinters or
 * NewPrinter sets CurrentPrinter and calls EditPrinterDefinition, whose functions work on that
 * slot through Current(), so CurrentPrinter must be valid before they run. Fields are changed in
 * place, and ConfigChanged records that the configuration was touched.
 */
#include "designer/printers.h"

#include <vector>

#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/fieldtypes.h"
#include "designer/layoutops.h"
#include "designer/pickers.h"
#include "designer/printedit.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "platform/keydecode.h"
#include "support/fields.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/picklist.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int ListItemWidth = 80;
constexpr int ListTopRow = 8;
constexpr int NameWidth = 35, DeviceWidth = 47, CodeWidth = 30;
// The code fields take the rest of their row: a code of 30 bytes with
// escapes in it is longer than 30 characters of notation.
constexpr int CodeFieldWidth = 80 - 27;
constexpr int ValueColumn = 27;
constexpr uint8_t FlagHeaderFirst = 1, FlagFooterLast = 2, FlagCardPerPage = 16;
constexpr uint8_t ScanF6 = ScanF1 + 5, ScanF9 = ScanF1 + 8;

// Kept outside PrinterList because the list is rebuilt after a command and has to come back on the
// same line.
int ListPosition = 1;  // the selected item of the printer list

PrinterDef& Current() { return Printers[size_t(CurrentPrinter)]; }

// Two tests of the same name: the list shows names of at least 2 characters, while counting and
// numbering take everything but "-". EditPrinterName refuses shorter names, so that a name typed
// there passes both.
bool ListedSlot(int slot) { return Printers[size_t(slot)].name.size() >= 2; }
bool DefinedSlot(int slot) { return Printers[size_t(slot)].name != "-"; }

MenuSet ItemSet(std::initializer_list<int> numbers) {
  MenuSet s;
  for (int n : numbers) s.set(size_t(n));
  return s;
}

void WriteValue(const std::string& text, int column, int row, int width) {
  ColorHighlight();
  WriteAt(Pad(CutTo(text, size_t(width)), width), column, row);
  ColorStandard();
}

std::string RightAligned(int v, int width) {
  std::string s = IntStr(v);
  return std::string(size_t(std::max(0, width - int(s.size()))), ' ') + s;
}

void WriteLines(int row, std::initializer_list<const char*> lines) {
  for (const char* line : lines) WriteAt(line, 1, row++);
}

bool YesNoAt(int column, int row, bool current) {
  GotoXY(column, row);
  return current ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
}

void SetFlag(uint8_t& flags, uint8_t bit, bool on) {
  flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit);
}

// ---- the printer list ----

struct PrinterList {
  // Item i of the list, counted from 1, shows slot slots[i - 1]. With slot 2 unused, item 2 stands
  // for slot 3, so a list position may not be used as a slot number.
  PickList pick;
  std::vector<int> slots;  // slot of each item
};

void FillPrinterList(PrinterList& l) {
  l.slots.clear();
  for (int slot = 1; slot <= PrinterCount; ++slot)
    if (ListedSlot(slot)) l.slots.push_back(slot);
  // The same list is filled again after a change, so the old buffer goes first. The new one has
  // room for all slots, whatever the number in use.
  PickListFree(l.pick);
  PickListInit(l.pick, PrinterCount * ListItemWidth);
  l.pick.count = uint16_t(l.slots.size());
  l.pick.slotWidth = l.pick.displayWidth = ListItemWidth;
  l.pick.rows = PrinterCount;
  l.pick.column = 1;
  l.pick.row = ListTopRow;
  for (size_t i = 0; i < l.slots.size(); ++i) {
    const PrinterDef& p = Printers[size_t(l.slots[i])];
    // 2 + 1 + 36 + 41 characters make up the item width of 80.
    std::string text = RightAligned(int(i) + 1, 2) + " " + Pad(p.name, 36) + Pad(p.device, 41);
    PickListSetItem(l.pick, text, int(i) + 1);
  }
  // Brings the position back inside a list that has become shorter; an empty list gives 1.
  ListPosition = std::clamp(ListPosition, 1, std::max(1, int(l.slots.size())));
  l.pick.current = uint16_t(ListPosition);
  l.pick.top = uint16_t(std::max(1, ListPosition - l.pick.rows + 1));
}

void DrawPrinterList(PrinterList& l) {
  ClearWorkArea();
  WriteAt("Hier kunt u de opmaak en instellingen voor maximaal " + IntStr(PrinterCount) +
              " printers defini\x89ren.",
          1, 3);
  WriteAt("Nr Naam                                Uitgang            Aantal printers : " +
              IntStr(int(l.slots.size())),
          1, 6);
  ColorFrame();
  HLine(1, 7, 80);
  HLine(1, 25, 80);
  ColorStandard();
  PickListDraw(l.pick);
  if (l.pick.count > 0) PickListDrawCurrent(l.pick, true);
}

// A list key pressed while the bar waits; whether it was one.
bool MoveInList(PrinterList& l) {
  if (LastChar != 0) return false;
  PickList& p = l.pick;
  // The bar is taken off before the move, because afterwards the old line is no longer current. A
  // key that is not for the list puts it back and returns false.
  if (p.count > 0) PickListDrawCurrent(p, false);
  switch (LastScan) {
    case ScanHome: PickListHome(p); break;
    case ScanUp: PickListUp(p); break;
    case ScanPgUp: PickListPageUp(p); break;
    case ScanEnd: PickListEnd(p); break;
    case ScanDown: PickListDown(p); break;
    case ScanPgDn: PickListPageDown(p); break;
    default:
      if (p.count > 0) PickListDrawCurrent(p, true);
      return false;
  }
  if (p.count > 0) PickListDrawCurrent(p, true);
  ListPosition = p.current;
  return true;
}

// The bar item chosen by the bar or its shortcut keys; 0 when a list key
// was handled, 4 after an abort key.
int PrinterBarChoice(PrinterList& l, int& choice) {
  const KeySet keys = KeysOf({ScanF6, ScanF9, ScanIns, ScanDel, ScanHome, ScanUp, ScanPgUp,
                              ScanEnd, ScanDown, ScanPgDn});
  MenuSetItems("Wijzig printer   Nieuwe printer   Verwijder printer   Einde");
  // Marked as opening pull-downs so that Down ends the bar and moves the list.
  MenuPullDownItems = ItemSet({1, 2, 3, 4});
  // Changing and deleting need a printer, and adding needs a free slot.
  MenuSet off;
  if (l.slots.empty()) off |= ItemSet({1, 3});
  if (int(l.slots.size()) >= PrinterCount) off.set(2);
  MenuDisableItems(off);
  MenuShowDisabled(off);
  // Remembers which of these keys were exit keys already, so that the restore after the menu
  // removes only the ones added here.
  KeySet before = ExitScans & keys;
  AddExitScans(keys);
  MenuBar(choice);
  ExitScans = (ExitScans & ~keys) | before;
  MenuPullDownItems.reset();
  PullDownOpen = false;
  if (EndKeyPressed()) return 4;
  if (LastChar == 0) {
    int item = 0;
    switch (LastScan) {
      case ScanF6: item = 1; break;
      case ScanF9: case ScanIns: item = 2; break;
      case ScanDel: item = 3; break;
      default: return MoveInList(l) ? 0 : std::abs(choice);
    }
    // Shortcut keys are checked against the disabled items here, so Del on an empty list gives 0
    // and does nothing.
    return off[size_t(item)] ? 0 : item;
  }
  if (choice < 0) return 0;
  return choice;
}

int SelectedSlot(const PrinterList& l) {
  return l.slots.empty() ? 0 : l.slots[size_t(l.pick.current - 1)];
}

// Takes the first slot that the list does not show. The number in the name counts the defined
// printers up to that slot: with slots 1 and 3 in use, slot 2 is taken and CountDefinedPrinters(2)
// is 1, so it becomes "Printer 2".
void NewPrinter() {
  int slot = 1;
  while (slot <= PrinterCount && ListedSlot(slot)) ++slot;
  if (slot > PrinterCount) {
    IOCode = 0;
    ReportError("Alle printerdefinities zijn in gebruik.");
    return;
  }
  CurrentPrinter = slot;
  Printers[size_t(slot)].name = "Printer " + IntStr(CountDefinedPrinters(slot) + 1);
  ConfigChanged = true;
  EditPrinterDefinition();
}

void DeletePrinter(const PrinterList& l) {
  int slot = SelectedSlot(l);
  if (slot == 0 || !AskYesNo("printer " + Printers[size_t(slot)].name + " verwijderen")) return;
  // The slot is marked unused and the other printers stay in their slots.
  Printers[size_t(slot)].name = "-";
  ListPosition = 1;
  ConfigChanged = true;
}

// ---- one printer ----

void DrawPrinterDefinition() {
  ClearWorkArea();
  ColorHighlight();
  if (Current().name == "-")
    WriteAt("Definitie gegevens behorende bij nieuwe printer", 9, 4);
  else
    WriteAt("Definitie gegevens behorende bij printer \"" + Current().name + "\"", 1, 4);
  ColorStandard();
  static const char* const lines[] = {
      "@HPrintergegevens@S",
      "  Hiermee kunt u diverse gegevens van de printer wijzigen, zoals:",
      "  - De naam van de printer,",
      "  - Het aantal regels op een pagina bij een lijstafdruk,",
      "  - De uitgang waarop de printer is aangesloten,",
      "  - Start, begin-pagina en einde-opdracht codes voor de printer.",
      "@HSoort@S",
      "  Hier kunt u aangeven op welke wijze kaarten worden afgedrukt:",
      "  achter elkaar of groepsgewijs.",
      "@HOpmaak@S",
      "  Hier kunt u de opmaak bepalen voor de kop- en voetteksten en voor de",
      "  kaarten zelf.",
      "@HKopie definitie@S",
      "  Hiermee kunt een definitie van een andere printer overnemen zodat ",
      "  u niet alles opnieuw voor elke printer hoeft op te geven.",
      "  Daarnaast kunt u ook kiezen om de kaartafdruk van de printer",
      "  gelijk te maken aan het kaartontwerp op het scherm, of de afdruk",
      "  van de printer gelijk te maken aan de lijstweergave op het scherm.",
  };
  int row = 6;
  for (const char* line : lines) {
    if (row > ScreenRows) break;
    GotoXY(1, row++);
    WriteMarkup(line);
  }
}

// ---- general settings ----

void EditPrinterName(std::string& name) {
  // Asks until the name has 2 characters without its outer blanks or an abort key is pressed,
  // which keeps the old name. The row is then rewritten, so that it shows the stored name.
  for (;;) {
    std::string edited;
    EditString(edited, name, ValueColumn, 6, NameWidth);
    if (IsAbortKey()) break;
    if (Trim(edited).size() >= 2) {
      name = CutTo(edited, NameWidth);
      break;
    }
    ShowError("De naam van een printer moet minstens 2 tekens lang zijn.");
  }
  WriteValue(name, ValueColumn, 6, NameWidth);
}

// A code is edited in its notation; a field left without a change keeps
// the bytes, so that a long notation shown cut loses nothing.
void EditCode(std::string& code, int row) {
  std::string edited;
  EditString(edited, EncodeCodes(code), ValueColumn, row, CodeFieldWidth);
  // The limit of 30 counts decoded bytes: "<27>E" is five characters on the screen and two bytes
  // in the code.
  if (!IsAbortKey() && EditChanged) code = CutTo(DecodeCodes(edited), CodeWidth);
  WriteValue(EncodeCodes(code), ValueColumn, row, CodeFieldWidth);
}

// Rows, columns and widths here must match those in EditGeneralField, which edits over the values
// drawn by this function.
void DrawPrinterGeneral(const PrinterDef& p) {
  ShowTitleLine("Instellen diverse printer gegevens. TAB/SHIFT-TAB=Kies veld  F7=Einde");
  WriteLines(3, {"U kunt elke printer een naam geven. De naam van de printer verschijnt",
                 "in het applicatie pulldownmenu onder \"Afdruk\"."});
  WriteAt("Naam van printer        : ", 1, 6);
  WriteValue(p.name, ValueColumn, 6, NameWidth);
  WriteAt("Aantal regels per pagina: ", 1, 8);
  WriteValue(RightAligned(p.linesPerPage, 3), ValueColumn, 8, 3);
  WriteAt("(0=oneindig)", 33, 8);
  WriteAt("Afdruk 1 kaart per pag. : ", 1, 9);
  WriteValue((p.flags & FlagCardPerPage) ? "Ja" : "Nee", ValueColumn, 9, 3);
  WriteLines(11, {"Hieronder geeft u de printer uitgang aan. Een printer uitgang kan zijn:",
                  "  - een printerpoort (LPT1, LPT2, LPT3, COM1 of COM2)",
                  "  - een netwerkprinter bij een Novell netwerk SERVER/QUEUE of NET0..NET4",
                  "  - een willekeurig bestand (bijvoorbeeld FC.PRN)",
                  "  - het prikbord van WP-office met {CLIP}"});
  WriteAt("Uitgang van printer     : ", 1, 16);
  WriteValue(p.device, ValueColumn, 16, DeviceWidth);
  WriteLines(18, {"Bij veel printers kan het nodig zijn dat er bepaalde stuurcodes mee ",
                  "worden verzonden. Deze gegevens kunt u vinden in uw printerhandleiding.",
                  "Speciale tekens kunt u hieronder invoeren door de ASCII-waarde ervan",
                  "tussen \"<\" en \">\" te plaatsen. Voorbeelden: ESCAPE=<27>  <=<60>  >=<62>"});
  const char* labels[] = {"Codes bij begin afdruk  : ", "Codes bij begin pagina  : ",
                          "Codes na einde afdruk   : "};
  const std::string* codes[] = {&p.beginJob, &p.newPage, &p.endJob};
  for (int i = 0; i < 3; ++i) {
    if (23 + i > ScreenRows) break;
    WriteAt(labels[i], 1, 23 + i);
    WriteValue(EncodeCodes(*codes[i]), ValueColumn, 23 + i, CodeFieldWidth);
  }
}

void EditGeneralField(PrinterDef& p, int pos) {
  switch (pos) {
    case 1: EditPrinterName(p.name); break;
    case 3:
      p.linesPerPage = uint8_t(EditNumber(p.linesPerPage, 0, 255, ValueColumn, 8, 3));
      break;
    case 4: {
      bool yes = YesNoAt(ValueColumn, 9, p.flags & FlagCardPerPage);
      SetFlag(p.flags, FlagCardPerPage, yes);
      WriteValue(yes ? "Ja" : "Nee", ValueColumn, 9, 3);
      break;
    }
    case 5: {
      std::string edited;
      EditString(edited, p.device, ValueColumn, 16, DeviceWidth);
      if (!IsAbortKey()) p.device = CutTo(edited, DeviceWidth);
      WriteValue(p.device, ValueColumn, 16, DeviceWidth);
      break;
    }
    case 6: EditCode(p.beginJob, 23); break;
    case 7: EditCode(p.newPage, 24); break;
    case 8: EditCode(p.endJob, 25); break;
    default: break;  // position 2 has no field: the key that led here steps on
  }
}

// ---- labels ----

struct LabelField {
  // One row of the label form. The member pointer lets drawing and editing share the table, and
  // maximum may not pass 255, because the value is kept in a byte.
  int row;
  const char* label;
  uint8_t PrinterDef::*value;
  int maximum, digits;
};

// The order is the order of the fields on the form: position pos edits entry pos - 1. The second
// entry is the same linesPerPage as on the general screen, so a change in one shows in the other.
const LabelField LabelFields[] = {
    {7, "Aantal etiketten naast elkaar                : ", &PrinterDef::labelsAcross, 10, 2},
    {9, "Aantal regels per etiket                     : ", &PrinterDef::linesPerPage, 99, 2},
    {14, "Aantal etiketten onder elkaar op een pagina  : ", &PrinterDef::labelsDown, 99, 2},
    {20, "Aantal karakters horizontaal op een etiket   : ", &PrinterDef::labelColumns, 250, 3},
    {21, "De linkermarge van eerste etiket in spaties  : ", &PrinterDef::labelLeftMargin, 99, 2},
    {25, "Etiketbreedte in millimeters voor HP printers: ", &PrinterDef::labelWidthMm, 255, 3},
};
constexpr int LabelColumn = 48;

void DrawLabelSettings(const PrinterDef& p) {
  ShowTitleLine("Instellen gegevens etiketten printen. TAB/SHIFT-TAB=Kies veld  F7=Einde");
  WriteLines(3, {"Fichora kan etiketten in verschillende kolommen printen.",
                 "Hieronder kunt u opgeven hoeveel etiketten naast elkaar moeten staan.",
                 "Wanneer u 1 opgeeft, is het printen van etiketten uitgeschakeld. Een waarde",
                 "van bijvoorbeeld 3 geeft 3 kolommen naast elkaar."});
  WriteAt("Wanneer u geen etiketten print is dit het aantal regels per pagina.", 1, 10);
  WriteLines(12, {"Het aantal etiketten dat onder elkaar op \x82\x82n pagina staat, bepaalt wanneer",
                  "Fichora een formfeed (pagebreak) stuurt tussen twee pagina's."});
  WriteLines(16, {"Hieronder kunt u het aantal karakters opgeven dat horizontaal op een etiket",
                  "staat. Bij gebruik van een proportioneel font op HP-printers is dit het",
                  "maximaal aantal karakters dat op het etiket geprint kan worden. Voor alle",
                  "andere gevallen is dit aantal inclusief de ruimte tussen twee etiketten."});
  WriteLines(23, {"Bij gebruik van een proportioneel lettertype voor HP printers kan hier nog de",
                  "breedte van een etiket worden opgegeven."});
  for (const LabelField& f : LabelFields) {
    if (f.row > ScreenRows) continue;
    WriteAt(f.label, 1, f.row);
    WriteValue(RightAligned(p.*f.value, f.digits), LabelColumn, f.row, f.digits);
  }
  WriteAt(" (1=etiketten uitgeschakeld)", 50, 7);
}

// ---- kind of print ----

void WriteKindText(bool links) {
  // Leaves the cursor under the text, which is where EditPrintKind reads the row for its question.
  // That row therefore depends on links.
  ClearWorkArea();
  GotoXY(1, 3);
  std::vector<const char*> lines = {
      "U kunt kiezen uit de volgende soorten afdrukken:", "", "@HNormale afdruk@S",
      "  Dit is een gewone afdruk met eventuele kopteksten, voetteksten per",
      "  pagina en aan het begin/einde van iedere afdruk."};
  if (!links) lines.push_back("");
  for (const char* l :
       {"@HAfdruk met subgroepen@S",
        "  Bij deze afdruk kunt u groepen van kaarten in de afdruk samenhouden.",
        "  Met behulp van de \"begintekst groep\" en de \"eindtekst groep\" bepaalt u welke",
        "  tekst respectievelijk voor en achter elk groep gezet moet worden. Met de",
        "  \"opmaak\" bepaalt u de opmaak van een enkele kaart binnen een groep.",
        "  Kaarten horen bij elkaar in een groep als een door u aangegeven aantal",
        "  karakters van de huidige index gelijk is."})
    lines.push_back(l);
  if (links)
    for (const char* l :
         {"@HAfdruk met dochterkaarten van gekoppelde database@S",
          "  Ook hier is er sprake van het afdrukken van groepen van kaarten. In dit",
          "  geval wordt er bij elke (moeder-)kaart van de kaartenbak een lijst van",
          "  bijbehorende \"dochterkaarten\" van een gekoppelde database geprint. U kunt",
          "  opgeven in welke gekoppelde database de kaarten gezocht moeten worden."})
      lines.push_back(l);
  for (const char* l : lines) WriteMarkupLn(l);
}

void AskGroupLength(PrinterDef& p, int row) {
  // printKindParam means a number of index characters for this kind and a table number for detail
  // cards. 0, as a normal print leaves it, is replaced by 30, the maximum, before asking.
  if (p.printKindParam == 0) p.printKindParam = 30;
  const std::string prompt =
      "Aantal karakters in index dat gelijk moet zijn voor onderscheid subgroep: ";
  WriteAt(prompt, 1, row);
  p.printKindParam =
      uint8_t(EditNumber(p.printKindParam, 0, 30, int(prompt.size()) + 1, row, 2));
}

void AskDetailLink(PrinterDef& p, int row) {
  // A value left by the subgroup kind can be no table at all: 30 with 2 links becomes
  // DefaultDetailLink.
  if (p.printKindParam == 0 || p.printKindParam > LinkCount)
    p.printKindParam = uint8_t(DefaultDetailLink);
  const std::string prompt = "Gekoppelde database met dochterkaarten:  ";
  WriteAt(prompt, 1, row);
  GotoXY(int(prompt.size()) + 1, row);
  uint8_t link = PickLinkedFile(p.printKindParam);
  // An abort keeps the old link. A choice of the formulas is stored as 0, the same value the main
  // table gives, and 0 becomes the default link the next time this is asked.
  if (!IsAbortKey()) p.printKindParam = link == FormulaFile ? 0 : link;
}

// ---- layouts and copies ----

const char* const LayoutItems =
    "Opmaak  Koptekst per pagina  Voettekst per pagina  Begintekst voor afdruk  "
    "Eindtekst na afdruk  Begintekst per ~groep  Eindtekst ~per groep";

void AskPageFlag(const std::string& question, uint8_t bit) {
  ClearWorkArea();
  WriteAt(question, 1, 3);
  // The current bit decides which answer is preset, and the answer then replaces that bit alone.
  bool yes = YesNoAt(int(question.size()) + 1, 3, Current().flags & bit);
  SetFlag(Current().flags, bit, yes);
}

// The items stand in the order of the cases in CopyInto; moving one means moving the other.
const char* const CopyItems =
    "Schermontwerp ~kaart naar afdruk  Schermontwerp ~lijst naar afdruk  "
    "Alle gegevens van andere printer  Kaartopmaak ~prikbord  Lijstopmaak p~rikbord  "
    "Printergegevens ~hoofdconfiguratie";

// Copy item k into the current printer; whether something was copied.
bool CopyInto(int item) {
  // Items 1, 2, 4 and 5 replace the body layout alone; 3 and 6 copy a whole definition. False, for
  // example when no source printer was given, leaves the printer as it was.
  PrinterDef& p = Current();
  PrintLayout& body = p.layouts[PrintBody];
  switch (item) {
    case 1: ClipLayoutFromCard(MainCardLayout, body); return true;
    case 2: ListToPrintLayout(MainListLayout, body); return true;
    case 3: {
      int source = AskSourcePrinter(CurrentPrinter);
      if (source == 0) return false;
      // The copy brings the other printer's name along, so the printer's own name is put back
      // after it.
      std::string name = p.name;
      CopyPrinterDef(Printers[size_t(source)], p);
      p.name = name;
      return true;
    }
    case 4: CopyPrintLayout(ClipRecordLayout, body); return true;
    case 5: CopyPrintLayout(ClipListLayout, body); return true;
    // Takes the same slot number from the snapshot, and the name is not put back here.
    case 6: CopyPrinterDef(MasterSnapshot.printers[size_t(CurrentPrinter)], p); return true;
    default: return false;
  }
}

// Runs the pull-down under the bar item; whether it ended with a choice.
bool PullDown(const std::string& items, const MenuSet& off, const MenuSet& shownOff, int& choice) {
  MenuSetItems(items);
  MenuDisableItems(off);
  MenuShowDisabled(shownOff);
  MenuPullDown(choice);
  return !EndKeyPressed() && choice > 0;
}

}  // namespace

void PrintersUnitInit() {
  PrinterDataChoice = PrinterLayoutChoice = PrinterCopyChoice = 1;
  ListPosition = 1;
}

void InitPrinterDef(int n) {
  // A number outside 1..PrinterCount is ignored. The body layout is derived from MainCardLayout,
  // which must be filled by then; the kind of print, the flags and the other layouts are not
  // touched.
  if (n < 1 || n > PrinterCount) return;
  PrinterDef& p = Printers[size_t(n)];
  p.name = "Printer " + IntStr(n);
  p.device = "LPT1";
  p.beginJob.clear();
  p.newPage.clear();
  p.endJob.clear();
  p.linesPerPage = 60;
  ClipLayoutFromCard(MainCardLayout, p.layouts[PrintBody]);
}

void ClearPrintLayout(PrintLayout& layout) {
  // Frees first, so the layout must be in a valid state on entry; it comes out newly set up and
  // tied to CardFiles.
  PrintLayoutFree(layout);
  PrintLayoutInit(layout, 10, &CardFiles);
}

void ClearAllPrintLayouts() {
  ClearPrintLayout(ClipRecordLayout);
  ClearPrintLayout(ClipListLayout);
  for (int slot = 1; slot <= PrinterCount; ++slot)
    for (PrintLayout& layout : Printers[size_t(slot)].layouts) ClearPrintLayout(layout);
}

// Counts down over the defined slots: with slot 2 unused, number 2 gives slot 3. A number below 1
// never reaches zero by counting down, and one above the count runs out of slots; both give 0.
int PrinterSlotOfNumber(int n) {
  for (int slot = 1; slot <= PrinterCount; ++slot)
    if (DefinedSlot(slot) && --n == 0) return slot;
  return 0;
}

int CountDefinedPrinters(int n) {
  if (n > PrinterCount) return 0;
  int count = 0;
  for (int slot = 1; slot <= n; ++slot)
    if (DefinedSlot(slot)) ++count;
  return count;
}

// current is a slot, but the user types a number among the defined printers, which
// PrinterSlotOfNumber translates. An unknown number or the printer itself brings the question
// back, and an abort key gives 0.
int AskSourcePrinter(int current) {
  bool other = false;
  for (int slot = 1; slot <= PrinterCount; ++slot) other = other || (DefinedSlot(slot) && slot != current);
  if (!other) {
    ShowError("Er is geen andere printer gedefinieerd.");
    return 0;
  }
  ShowProgress("Printernummer waar gegevens van overgenomen moeten worden: ", 5);
  int x = WhereX(), y = WhereY();
  int number = current == 1 ? 2 : 1, slot = 0;
  for (;;) {
    number = EditNumber(number, 0, 16, x, y, 2);
    if (IsAbortKey()) break;
    slot = PrinterSlotOfNumber(number);
    if (slot != 0 && slot != current) break;
    slot = 0;
  }
  CloseMessage();
  return IsAbortKey() ? 0 : slot;
}

void EditPrinters() {
  ListPosition = 1;
  PrinterList l;
  FillPrinterList(l);
  DrawPrinterList(l);
  int choice = 1;
  while (!QuitRequested) {
    int item = PrinterBarChoice(l, choice);
    // After a list key MoveInList has already drawn the new position, so nothing is rebuilt.
    if (item == 0) continue;
    if (item == 4) break;
    if (item == 1) {
      CurrentPrinter = SelectedSlot(l);
      EditPrinterDefinition();
      if (IsExitKey()) ConfigChanged = true;
    } else if (item == 2) {
      NewPrinter();
      if (l.pick.count > 0) ListPosition = l.pick.current;
    } else {
      DeletePrinter(l);
    }
    // Names, outputs and the slots in use may have changed, so slots must be rebuilt before
    // SelectedSlot is used again.
    FillPrinterList(l);
    DrawPrinterList(l);
  }
  PickListFree(l.pick);
  PullDownOpen = false;
}

// Edits the printer in CurrentPrinter, which must be a valid slot. The three pull-down choices
// start at 1 again on entry.
void EditPrinterDefinition() {
  PrinterDataChoice = PrinterLayoutChoice = PrinterCopyChoice = 1;
  int choice = 1;
  bool redraw = true;
  while (!QuitRequested) {
    if (redraw) DrawPrinterDefinition();
    MenuSetItems("Printergegevens   Soort   Opmaak   Kopie ~definitie   Einde definitie");
    MenuPullDownItems = ItemSet({1, 3, 4});
    MenuBar(choice);
    MenuPullDownItems.reset();
    int item = EndKeyPressed() ? 5 : choice;
    redraw = false;
    switch (item) {
      case 1: EditPrinterData(); redraw = true; break;
      case 2: EditPrintKind(); redraw = true; break;
      // The text is drawn again when a pull-down item was chosen, as its screen may have covered
      // it; without a choice it is left as it stands.
      case 3: EditPrinterLayouts(); redraw = PrinterLayoutChoice > 0; break;
      case 4: CopyPrinterDefinition(); redraw = PrinterCopyChoice > 0; break;
      default: break;
    }
    if (item == 5) break;
  }
  PullDownOpen = false;
}

void EditPrinterData() {
  if (!PullDown("Algemeen  Etiket instellingen", {}, {}, PrinterDataChoice)) return;
  if (PrinterDataChoice == 1)
    EditPrinterGeneral();
  else
    EditLabelSettings();
}

void EditPrinterGeneral() {
  ConfigChanged = true;
  PrinterDef& p = Current();
  DrawPrinterGeneral(p);
  int pos = 0;
  while (FormFieldStep(8, pos)) EditGeneralField(p, pos);
}

void EditLabelSettings() {
  ConfigChanged = true;
  PrinterDef& p = Current();
  DrawLabelSettings(p);
  int pos = 0;
  // A row that does not fit on the screen has no input, and the same key then takes pos on to the
  // next field.
  while (FormFieldStep(6, pos)) {
    const LabelField& f = LabelFields[pos - 1];
    if (f.row > ScreenRows) continue;
    p.*f.value = uint8_t(EditNumber(p.*f.value, 0, f.maximum, LabelColumn, f.row, f.digits));
  }
}

void EditPrintKind() {
  PrinterDef& p = Current();
  bool links = LinkCount > 0;
  WriteKindText(links);
  const std::string prompt = "Soort afdruk: ";
  int row = WhereY();
  WriteAt(prompt, 1, row);
  // A stored kind 2 is offered as 1 when there are no links: min(2, 1) + 1 gives item 2,
  // "Subtotalen".
  int choice = std::min(int(p.printKind), links ? 2 : 1) + 1;
  ChooseFromBar(int(prompt.size()) + 1, row,
                links ? "Normaal  Subtotalen  Dochterkaarten" : "Normaal  Subtotalen", choice);
  // Left without a choice, the old kind and its parameter stay.
  if (choice <= 0) return;
  p.printKind = uint8_t(choice - 1);
  // The parameter follows the kind: none for a normal print, otherwise a question two rows lower,
  // or on the last row of the screen if there is no room.
  if (p.printKind == 0)
    p.printKindParam = 0;
  else if (p.printKind == 1)
    AskGroupLength(p, std::min(row + 2, int(ScreenRows)));
  else
    AskDetailLink(p, std::min(row + 2, int(ScreenRows)));
}

void EditPrinterLayouts() {
  // The texts around a group have no use in a normal print.
  MenuSet off = Current().printKind == 0 ? ItemSet({6, 7}) : MenuSet();
  if (!PullDown(LayoutItems, off, off, PrinterLayoutChoice)) return;
  int k = PrinterLayoutChoice;
  // Totals belong after the cards, so the flag is set for the footer, the closing text and the
  // text after a group. AskItemDetails reads it while the editor runs, and it is cleared again so
  // that other layouts do not offer totals.
  EdTotalsAllowed = k == 3 || k == 5 || k == 7;
  // Menu item k edits layouts[k - 1], so the items and the layouts must keep the same order.
  EditPrintLayout(Current().layouts[size_t(k - 1)]);
  EdTotalsAllowed = false;
  if (k == 2) AskPageFlag("Koptekst ook op eerste pagina afdrukken? ", FlagHeaderFirst);
  if (k == 3) AskPageFlag("Voettekst ook op laatste pagina afdrukken? ", FlagFooterLast);
}

void CopyPrinterDefinition() {
  MenuSet off = UserConfigMode ? MenuSet() : ItemSet({6});
  if (!PullDown(CopyItems, off, {}, PrinterCopyChoice)) return;
  // The items are set once more so that MenuItemText finds the chosen label; the "~" marks and the
  // 255 bytes are taken out before it is quoted.
  MenuSetItems(CopyItems);
  std::string text = Trim(StripTilde(MenuItemText(PrinterCopyChoice)));
  for (char& c : text)
    if (uint8_t(c) == 255) c = ' ';
  if (!AskYesNo("Weet u zeker dat u een kopie van \"" + text + "\" wilt maken")) return;
  if (!CopyInto(PrinterCopyChoice)) return;
  ConfigChanged = true;
  MessageWait("Kopie gereed.");
}

}  // namespace fc
