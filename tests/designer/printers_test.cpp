// The printer definitions by scripted keys in lockstep: the printer list,
// new and deleted printers, a printer's settings, labels, kind, layouts and
// copies; and the definition written afterwards, read back by the
// independent reader of a definition's records.
#include "designer/printers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/layoutedit.h"
#include "designer/layoutops.h"
#include "designer/printedit.h"
#include "designer/state.h"
#include "platform/keyboard.h"
#include "support/menus.h"
#include "tests/common/keynames.h"
#include "tests/common/tones.h"
#include "tests/designer/carddesign_fixture.h"
#include "tests/designer/layout_fixture.h"

namespace fc::test {
namespace {

// Each test sets up the global Printers table, passes Run a key script that it works off inside
// EditPrinters, and then checks the table and flags. What shows only while a screen is up is
// checked in the wait steps: each runs its check at a point where the program waits for a key,
// then supplies the keys that go on from there. Run fails a test that leaves keys unread or waits
// unmet, so a script has to leave every form and the list itself. Printers are counted from slot
// 1, and the name "-" marks a free slot.
struct PrintersTest : CardDesignTest {
  void SetUp() override {
    CardDesignTest::SetUp();
    ASSERT_TRUE(LoadExample());
    // Reset follows the load so that its slot names and its cleared ConfigChanged are what a test
    // starts from.
    Reset();
  }
  // Only Laser in slot 1.
  static void Reset() {
    // Only the name is overwritten. Device, codes and layouts stay in the slot, so a test that
    // depends on them sets or reads them itself.
    for (int slot = 1; slot <= PrinterCount; ++slot) Printers[size_t(slot)].name = "-";
    Define(1, "Laser", "LPT1");
    ConfigChanged = false;
  }
  void TearDown() override {
    // Field descriptions left in a closed entry would make a later test see a linked table.
    // Entries in another mode are not touched here.
    for (DbfFile& t : LinkedTables)
      if (t.file.mode == fmClosed) t = DbfFile{};
    CardDesignTest::TearDown();
  }
  // Sets name and device only and returns the slot itself, not a copy, so a test can keep the
  // reference and read from it what the keys changed.
  static PrinterDef& Define(int slot, const std::string& name, const std::string& device) {
    PrinterDef& p = Printers[size_t(slot)];
    p.name = name;
    p.device = device;
    return p;
  }
  // The printer list with these keys; every key read, the waits met.
  static void Run(const std::string& keys, std::vector<WaitStep> waits = {}) {
    // The count is taken first because the next line moves the vector away.
    size_t expected = waits.size();
    ScriptWaits(std::move(waits));
    AddKeysOf(keys);
    EditPrinters();
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(size_t(WaitsMet), expected);
  }
};

// The parts add up to the full row of 80 columns: 2 for the number, 1 space, 36 for the name and
// 41 for the device. Number 1 becomes " 1 ". The number must have one or two digits, since 2 -
// n.size() is unsigned and would wrap.
std::string ListRow(int number, const std::string& name, const std::string& device) {
  std::string n = std::to_string(number);
  return std::string(2 - n.size(), ' ') + n + " " + Pad(name, 36) + Pad(device, 41);
}

TEST_F(PrintersTest, ANewPrinterByItsGeneralForm) {
  Run("{F9}{Enter}{Enter}Kantoor{Tab}66{Tab}J{Tab}FC.PRN{Tab}<27>E{F7}{F7}",
      {{[] {
          EXPECT_EQ(Row(8), ListRow(1, "Laser", "LPT1"));
          EXPECT_EQ(Row(9), ListRow(2, "Kantoor", "FC.PRN"));
          // Position 55 of the string is screen column 56, where the count of printers is shown
          // beside other text.
          EXPECT_EQ(Trim(Row(6).substr(55)), "Aantal printers : 2");
        },
        "{F7}"}});
  const PrinterDef& p = Printers[2];
  EXPECT_EQ(p.name, "Kantoor");
  EXPECT_EQ(p.device, "FC.PRN");
  EXPECT_EQ(p.linesPerPage, 66);
  // Bit 16 is what the J in the form's third field sets.
  EXPECT_TRUE(p.flags & 16);
  // The literal is split because \x1BE would be read as one hex escape; the two bytes are 27 and
  // E.
  EXPECT_EQ(p.beginJob, "\x1B" "E");
  EXPECT_TRUE(ConfigChanged);
}

TEST_F(PrintersTest, ANewPrinterTakesTheFirstFreeSlotWithItsOldSettings) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string keys;
    int slot;
    std::string newName;
  };
  // The number in a new name is not the slot but the number of printers once it is added. In the
  // second case slot 1 is taken while Laser stays in slot 2, which makes two, hence "Printer 2" in
  // slot 1.
  const Case cases[] = {
      {"a deleted printer comes back under a new name",
       [] { Define(2, "Kantoor", "FC.PRN"); }, "{Down}{Del}J{F9}{F7}{F7}", 2, "Printer 2"},
      {"a name under two characters makes its slot free",
       [] { Define(1, "X", "COM1"); Define(2, "Laser", "LPT1"); }, "{F9}{F7}{F7}", 1,
       "Printer 2"},
      {"with 15 printers the 16th", [] {
         for (int s = 2; s <= 15; ++s) Define(s, "P" + std::to_string(s), "LPT2");
       },
       "{F9}{F7}{F7}", 16, "Printer 16"},
  };
  for (const Case& c : cases) {
    Reset();
    c.setUp();
    // Read after setUp, which may define this very slot, and before the keys. The new printer must
    // still have this device.
    std::string device = Printers[size_t(c.slot)].device;
    Run(c.keys);
    EXPECT_EQ(Printers[size_t(c.slot)].name, c.newName) << c.name;
    EXPECT_EQ(Printers[size_t(c.slot)].device, device) << c.name;
  }
}

TEST_F(PrintersTest, SixteenPrintersLeaveNoRoomAndNoneLeavesNothingToChange) {
  for (int s = 2; s <= 16; ++s) Define(s, "P" + std::to_string(s), "LPT2");
  Run("{F9}{F7}");  // refused: nothing opens
  for (int s = 1; s <= 16; ++s) Printers[size_t(s)].name = "-";
  Run("{F6}{Del}", {{[] { EXPECT_EQ(Trim(Row(6).substr(55)), "Aantal printers : 0"); }, "{F7}"}});
  // Covers both runs: neither the refused F9 nor F6 and Del on an empty list may count as a
  // change. The names freed above were set directly, which leaves the flag alone.
  EXPECT_FALSE(ConfigChanged);
}

TEST_F(PrintersTest, DeleteWritesOnlyTheFreeMark) {
  PrinterDef& p = Define(2, "Kantoor", "FC.PRN");
  p.beginJob = "\x1B" "E";
  // The first Del is answered N and the second J, so a single pass tries both the refusal and the
  // deletion.
  Run("{Down}{Del}N{Del}J{F7}");
  EXPECT_EQ(p.name, "-");
  EXPECT_EQ(p.device, "FC.PRN");
  EXPECT_EQ(p.beginJob, "\x1B" "E");
  EXPECT_TRUE(ConfigChanged);
}

TEST_F(PrintersTest, TheNameFormRefusesAShortName) {
  // The X is refused on Enter. The space in the wait's keys only dismisses the message, and Kort
  // is then typed in the same field.
  Run("{Enter}{Enter}{Enter}X{Enter}",
      {{[] { EXPECT_TRUE(MessageIs("De naam van een printer moet minstens 2 tekens lang zijn.")); },
        " Kort{F7}{F7}{F7}"}});
  EXPECT_EQ(Printers[1].name, "Kort");
}

TEST_F(PrintersTest, ALongCodeKeepsItsBytesAndIsEditedWhole) {
  const std::string code = std::string("\x1B") + "(10U" + "\x1B" + "(s0p" + "\x1B" + "&l66P" +
                           "\x1B" + "&k2G1234";
  ASSERT_EQ(code.size(), 25u);
  // Each of the four escape bytes is written as <27>, four characters, and the other 21 bytes
  // stand for themselves: 4 * 4 + 21 = 37.
  ASSERT_EQ(EncodeCodes(code).size(), 37u);
  Printers[1].beginJob = code;
  // Tabbing through the field without typing must not cut or re-encode the code. The second run
  // appends at its end, where <7> becomes the single byte 7.
  Run("{F6}{Enter}{Enter}{Tab}{Tab}{Tab}{Tab}{Tab}{F7}{F7}{F7}");
  EXPECT_EQ(Printers[1].beginJob, code);
  Run("{F6}{Enter}{Enter}{Tab}{Tab}{Tab}{Tab}{End}<7>{F7}{F7}{F7}");
  EXPECT_EQ(Printers[1].beginJob, code + "\x07");
}

TEST_F(PrintersTest, LabelSettingsKeepTheirRanges) {
  // Emptied so that a 150 Hz tone found below can only come from the refused 300.
  ToneLog().clear();
  Printers[1].labelWidthMm = 40;
  Run("{Enter}{Enter}{Down}{Enter}3{Tab}{Tab}{Tab}{Tab}{Tab}300{Enter}{Esc}{F7}{F7}");
  // Esc after the refused width drops only that entry; the 3 accepted earlier in the same form
  // stays.
  EXPECT_EQ(Printers[1].labelsAcross, 3);
  EXPECT_EQ(Printers[1].labelWidthMm, 40);
  bool refused = false;
  for (const ToneEntry& t : ToneLog()) refused = refused || t.hz == 150;
  EXPECT_TRUE(refused);
  Run("{Enter}{Enter}{Down}{Enter}{STab}{Tab}{Tab}{Tab}{Tab}{Tab}255{F7}{F7}{F7}");
  EXPECT_EQ(Printers[1].labelWidthMm, 255);
}

TEST_F(PrintersTest, KindsOfPrint) {
  // Without links: subtotals, the group value 0 becoming 30 (Esc keeps it).
  Printers[1].printKindParam = 0;
  Run("{Enter}S{Right}{Enter}",
      {{[] {
          // RowOf gives 0 for a text that is not on the screen, so this checks that daughter cards
          // are not offered without a linked table.
          EXPECT_EQ(RowOf("Afdruk met dochterkaarten"), 0);
          EXPECT_GT(RowOf("Aantal karakters in index dat gelijk moet zijn"), 0);
        },
        "{Enter}{F7}{F7}"}});
  EXPECT_EQ(Printers[1].printKind, 1);
  EXPECT_EQ(Printers[1].printKindParam, 30);
  // With a linked table: daughter cards, a value past the links becoming
  // the default detail link.
  LinkedTableFields(1, "ORDERS", {{"NUMMER", 'C', 0, 8, 0}});
  DefaultDetailLink = 1;
  // With one linked table 9 points past the links, so DefaultDetailLink, 1, has to take its place.
  Printers[1].printKindParam = 9;
  Run("{Enter}S{Right}{Enter}",  // the bar starts on the current kind
      {{[] { EXPECT_GT(RowOf("Afdruk met dochterkaarten van gekoppelde database"), 0); },
        "{Enter}{F7}{F7}"}});
  EXPECT_EQ(Printers[1].printKind, 2);
  EXPECT_EQ(Printers[1].printKindParam, 1);
  // Normal print drops the group value.
  Run("{Enter}S{Home}{Enter}{F7}{F7}");
  EXPECT_EQ(Printers[1].printKind, 0);
  EXPECT_EQ(Printers[1].printKindParam, 0);
}

TEST_F(PrintersTest, TheLayoutsMenuAndThePageFlags) {
  Printers[1].printKind = 0;
  Printers[1].flags = 0;
  int shown = 0;
  Run("{Enter}O",
      {{[&] {
          const std::string group = MenuShown("Begintekst per groep");
          int off = RowOf(group), on = RowOf(MenuShown("Koptekst per pagina"));
          ASSERT_GT(off, 0);  // shown, but not enabled
          // find counts from 0 and AttrAt from 1. Both colours are read in the same column, so a
          // difference comes from the rows, not from the place within the text.
          int column = int(Row(off).find(group)) + 1;
          EXPECT_NE(AttrAt(column + 3, off), AttrAt(column + 3, on));
          shown = off;
        },
        "{Down}{Enter}"},
       {[] { EXPECT_FALSE(EdTotalsAllowed); }, "{F7}J{Down}{Down}{Enter}"},  // the header, Ja
       {[] { EXPECT_TRUE(EdTotalsAllowed); }, "{F7}N{F7}{F7}"}});           // the footer, Nee
  // The ASSERT in the step leaves only the lambda, so this confirms out here that the step ran to
  // its end.
  EXPECT_GT(shown, 0);
  // Of the two page bits the header's Ja sets 1 and the footer's Nee leaves 2 clear.
  EXPECT_EQ(Printers[1].flags & 3, 1);
  EXPECT_FALSE(EdTotalsAllowed);
}

struct CopyCase {
  const char* name;
  std::string keys;
  std::vector<WaitStep> waits;
  bool copied;
};

TEST_F(PrintersTest, CopiesAbortedAndDone) {
  PrinterDef& laser = Printers[1];
  // Slot 2 stays free, so the row in the list and the slot number differ: Kantoor is row 2 but
  // slot 3.
  PrinterDef& office = Define(3, "Kantoor", "FC.PRN");
  laser.beginJob = "\x1B" "E";
  laser.linesPerPage = 72;
  // Kantoor is the second in the list: Down, then F6 and "Kopie definitie".
  const std::string open = "{Down}{F6}D{Down}{Down}{Enter}";
  const auto done = [] { EXPECT_TRUE(MessageIs("Kopie gereed.")); };
  Run(open + "N{F7}{F7}");
  EXPECT_EQ(office.device, "FC.PRN");
  Run(open + "J{Esc}{F7}{F7}");  // the number aborted: nothing, no message
  EXPECT_EQ(office.device, "FC.PRN");
  Run(open + "J{Enter}", {{done, " {F7}{F7}"}});
  // A copy takes over the settings but never the name, which would otherwise appear twice in the
  // list.
  EXPECT_EQ(office.name, "Kantoor");
  EXPECT_EQ(office.device, "LPT1");
  EXPECT_EQ(office.beginJob, "\x1B" "E");
  EXPECT_EQ(office.linesPerPage, 72);
  // Alone, there is nothing to copy from.
  laser.name = "-";
  // With Laser's slot free Kantoor is the first row, so these keys have no Down in front.
  Run("{F6}D{Down}{Down}{Enter}J",
      {{[] { EXPECT_TRUE(MessageIs("Er is geen andere printer gedefinieerd.")); }, " {F7}{F7}"}});
}

TEST_F(PrintersTest, CopiedLayoutsReplaceTheBody) {
  PrintLayout& body = Printers[1].layouts[PrintBody];
  PrintLayout expected;
  ClipLayoutFromCard(MainCardLayout, expected);
  Run("{Enter}D{Enter}J", {{[] { EXPECT_TRUE(MessageIs("Kopie gereed.")); }, " {F7}{F7}"}});
  EXPECT_TRUE(PrintLayoutsEqual(body, expected));
  // The empty check only lets the step supply the space that dismisses the message.
  Run("{Enter}D{Down}{Down}{Down}{Enter}J", {{[] {}, " {F7}{F7}"}});
  EXPECT_TRUE(PrintLayoutsEqual(body, ClipRecordLayout));
  // The definition's printer only for a user configuration.
  Run("{Enter}D", {{[] {
                      EXPECT_GT(RowOf(MenuShown("Lijstopmaak prikbord")), 0);
                      EXPECT_EQ(RowOf(MenuShown("Printergegevens hoofdconfiguratie")), 0);
                    },
                    "{F7}{F7}{F7}"}});
  UserConfigMode = true;
  // The snapshot is taken while the device is still LPT1 and before COM2 is set, so the LPT1 found
  // afterwards can only have come from the snapshot.
  TakeMasterSnapshot();
  Printers[1].device = "COM2";
  Run("{Enter}D{End}{Enter}J", {{[] {}, " {F7}{F7}"}});
  EXPECT_EQ(Printers[1].device, "LPT1");
  UserConfigMode = false;
  // The expected layout belongs to this test, not to the configuration, so it is freed here.
  PrintLayoutFree(expected);
}

TEST_F(PrintersTest, SlotNumbersAndCounts) {
  Define(3, "X", "LPT1");  // short, but defined
  Define(5, "Kantoor", "FC.PRN");
  // Numbers follow the list and skip free slots: slots 1, 3 and 5 are numbers 1, 2 and 3, and
  // number 4 gives 0.
  EXPECT_EQ(PrinterSlotOfNumber(1), 1);
  EXPECT_EQ(PrinterSlotOfNumber(2), 3);
  EXPECT_EQ(PrinterSlotOfNumber(3), 5);
  EXPECT_EQ(PrinterSlotOfNumber(4), 0);
  // Counts within slots 1 to 4, thus 1 and 3. A limit above 16 gives 0 rather than being cut to
  // 16.
  EXPECT_EQ(CountDefinedPrinters(4), 2);
  EXPECT_EQ(CountDefinedPrinters(16), 3);
  EXPECT_EQ(CountDefinedPrinters(17), 0);
  InitPrinterDef(5);
  EXPECT_EQ(Printers[5].name, "Printer 5");
  EXPECT_EQ(Printers[5].device, "LPT1");
  EXPECT_EQ(Printers[5].linesPerPage, 60);
  EXPECT_GT(Printers[5].layouts[PrintBody].count, 0);
  ClearAllPrintLayouts();
  EXPECT_EQ(Printers[5].layouts[PrintBody].count, 0);
  EXPECT_EQ(Printers[5].layouts[PrintGroupFooter].capacity, 10);
  EXPECT_EQ(ClipRecordLayout.count, 0);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// A printer made by keys, its body and begin text typed in the editor, a
// special code added to the clipboard's card layout, then the definition
// written and read back record by record.
TEST_F(PrintersTest, TheWrittenDefinitionHoldsThePrinter) {
  AddKeysOf("{F9}{Enter}{Enter}Kantoor{Tab}66{Tab}J{Tab}FC.PRN{Tab}<27>E{F7}");
  // In the body a line Kop is typed, then the field PLAATS is inserted, with J for its name. Byte
  // 18 and Ctrl-E, byte 5, follow as the merge codes looked for below.
  AddKeysOf("O{Enter}Kop{Enter}{F9}PLAATS{Enter}J\x12{Enter}^E");
  AddKey(KeyShiftF(5));
  AddKeysOf("1{F7}O{Down}{Down}{Down}{Enter}Begin{F7}{F7}");
  // Adds the last F7 and only now opens the list, so everything queued above is read in this one
  // call.
  Run("{F7}");
  AddKeysOf("{CPgDn}");
  AddKey(KeyShiftF(5));
  AddKeysOf("1{F7}");
  EditPrintLayout(ClipRecordLayout);
  // Thirty control bytes are 150 characters of notation, written whole.
  Printers[1].endJob = std::string(30, '\xC8');
  // Each byte 200 is stored as <200>, and the reader shows the opening < itself as <60>, which
  // gives <60>200>.
  std::string endJob = "41 15|";
  for (int i = 0; i < 30; ++i) endJob += "<60>200>";
  std::string name = "D:\\P.DEF";
  ASSERT_TRUE(WriteConfiguration(name, MainDbf.file.name, true));
  int rc = -1;
  std::vector<std::string> lines = DefRecords(Host("P.DEF"), "41 70 71 112 113 160 161", rc);
  EXPECT_EQ(rc, 0);
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(endJob));
  for (const char* line : {"41 11|Kantoor", "41 12| FC.PRN", "41 13|<60>27>E", "41 16|66",
                           "41 18|19", "41 19|0",
                           // the body: a text-only item, then PLAATS with its name
                           "113 1|          ,0", "113 99|Kop", "113 1|PLAATS", "113 3|20",
                           "113 99|Plaats     : ", "113 199| <18>", "113 199|<5>",
                           // the code after the merge codes starts an item of its own
                           "113 99|<4>1"})
    EXPECT_TRUE(has(line)) << "missing: " << line;
  bool begin = false, clipCode = false;
  int code = 0;
  for (const std::string& l : lines) {
    // A line with @ sets the record code for the lines after it, so the two texts count only when
    // found under the right record: 160 or higher for the begin text, 71 for the clipboard's card
    // layout.
    if (l[0] == '@') code = std::atoi(l.c_str() + 1);
    begin = begin || (code >= 160 && l.find("|Begin") != std::string::npos);
    clipCode = clipCode || (code == 71 && l.find("<4>1") != std::string::npos);
  }
  EXPECT_TRUE(begin);
  EXPECT_TRUE(clipCode);
}

}  // namespace
}  // namespace fc::test
