// The exit-menu configurations, the allowed user configurations and the
// taking over of the main data, on the example KLANTEN in D:\ with a user
// configuration JAN.CFG beside it.
#include "designer/exitmenus.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/cfgreader.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/mainmenu.h"
#include "designer/printers.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "support/keys.h"
#include "tests/common/keynames.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Runs a list screen on scripted keys and compares three views of the outcome: the lists in
// memory, the rows on the screen and the records that a save writes.
struct ListScreenTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ExitMenusUnitInit();
    // Reading a directory uses up the keys that wait: the script's wait
    // only for blocking reads.
    KeyScriptLockstep([] { return false; });
    ASSERT_TRUE(LoadExample());
    // The lists of files offer what is on D:, so the file has to exist before a test can pick it.
    PutHost("JAN.CFG", "@1\r\n6.10\r\n@2\r\nKLANTEN.DBF\r\n");
    // Cleared after loading, so that a true found later comes from the screen under test.
    ConfigChanged = false;
  }
  // The keys must take the screen to its end exactly; one left over means that a question was not
  // asked.
  void Run(void (*screen)(), const std::string& keys) {
    AddKeysOf(keys);
    screen();
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
  // The records of these codes in the file the save would write.
  Lines Saved(const std::string& codes, bool isDef = true) {
    // Really writes the file on D:, over the one that is there. Some tests call this for that
    // effect alone and read the configuration back afterwards.
    std::string name = isDef ? "D:\\KLANTEN.DEF" : "D:\\JAN.CFG";
    EXPECT_TRUE(WriteConfiguration(name, "D:\\KLANTEN.DBF", isDef));
    // Starts as a failure, because DefRecords leaves it alone when the command cannot start.
    int rc = -1;
    Lines lines = DefRecords(Host(isDef ? "KLANTEN.DEF" : "JAN.CFG"), codes, rc);
    EXPECT_EQ(rc, 0);
    return lines;
  }
  static void AddEntry(char kind, const std::string& value, int index, const std::string& menu,
                       const std::string& target) {
    // The entries count from 1, so the count goes up first and is then the new entry's place. The
    // slot is cleared because it may still hold an earlier entry.
    ExitMenuEntry& e = ExitMenus[size_t(++ExitMenuCount)];
    e = ExitMenuEntry{};
    e.kind = kind;
    e.fieldOrValue = value;
    e.index = uint8_t(index);
    NewStr(e.menuText, menu);
    NewStr(e.target, target);
  }
  static std::string Menu(int n) { return HeapText(ExitMenus[size_t(n)].menuText); }
};

// ---- Exit-menu configurations ----

TEST_F(ListScreenTest, AddingAtPlaceOneMovesTheOthers) {
  AddEntry('L', "", 2, "Een", "D:\\KLANTEN.DEF");
  AddEntry('K', "", 0, "Twee", "D:\\KLANTEN.DEF");
  // Place 1, directory D:\, JAN.CFG, index 3, the offered name, a fixed value.
  Run(EditExitMenuConfigs, "T1{Enter}D:\\{Enter}JAN.CFG{Enter}3{Enter}{Enter}Vabc{Enter}E");
  ASSERT_EQ(ExitMenuCount, 3);
  const ExitMenuEntry& e = ExitMenus[1];
  EXPECT_EQ(HeapText(e.target), "D:\\JAN.CFG");
  EXPECT_EQ(Menu(1), "Jan");
  EXPECT_EQ(e.kind, 'V');
  // The typed "abc" is stored in capitals, while the menu name offered for JAN.CFG was "Jan".
  EXPECT_EQ(e.fieldOrValue, "ABC");
  EXPECT_EQ(e.index, 3);
  EXPECT_EQ(Menu(2), "Een");
  EXPECT_EQ(Menu(3), "Twee");
  EXPECT_TRUE(ConfigChanged);
  // The heading stands on row 13 and entry n on row 14 + n. With three entries row 18 shows just
  // the 4, the next free place.
  EXPECT_EQ(Row(13), Pad("Nr  Menunaam         Actieve kaart     Ix Configuratie", 80));
  EXPECT_EQ(Row(15), Pad(" 1  Jan              ABC               3  D:\\JAN.CFG", 80));
  EXPECT_EQ(Row(16), Pad(" 2  Een              Laatste           2  D:\\KLANTEN.DEF", 80));
  EXPECT_EQ(Row(17), Pad(" 3  Twee             Huidige zoekcode  0  D:\\KLANTEN.DEF", 80));
  EXPECT_EQ(Row(18), Pad(" 4", 80));
  Lines lines = Saved("27");
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[1], "27 0|V,0:ABC                           ,3,Jan            ,JAN.CFG");
}

TEST_F(ListScreenTest, AnEntryNotCompletedGoesAgain) {
  // In an empty list no place is asked, so the first answer after "T" is already the directory.
  struct Case {
    const char* keys;
  } cases[] = {
      {"T{Enter}JAN.CFG{Enter}{Esc}E"},  // Esc at the index
      {"T{Esc}E"},                       // at the directory
      {"T{Enter}{Esc}E"},                // at the file
  };
  for (const Case& c : cases) {
    // The cases share one list and one flag, so each must leave the list empty and start with the
    // flag clear.
    ConfigChanged = false;
    Run(EditExitMenuConfigs, c.keys);
    EXPECT_EQ(ExitMenuCount, 0) << c.keys;
    EXPECT_FALSE(ConfigChanged) << c.keys;
    EXPECT_EQ(Row(15), Pad(" 1", 80)) << c.keys;
  }
  EXPECT_TRUE(Saved("27").empty());
  // With others, the entries after the place move back.
  AddEntry('L', "", 2, "Een", "D:\\KLANTEN.DEF");
  AddEntry('K', "", 0, "Twee", "D:\\KLANTEN.DEF");
  // The new entry first pushes "Twee" from place 2 to 3; the F1 at the index has to bring it back
  // to 2. F1 gives up the entry just as Esc does.
  Run(EditExitMenuConfigs, "T2{Enter}D:\\{Enter}JAN.CFG{Enter}{F1}E");
  ASSERT_EQ(ExitMenuCount, 2);
  EXPECT_EQ(Menu(1), "Een");
  EXPECT_EQ(Menu(2), "Twee");
  EXPECT_FALSE(ConfigChanged);
  // An abort at the place asks nothing more.
  Run(EditExitMenuConfigs, "T{Esc}E");
  EXPECT_EQ(ExitMenuCount, 2);
}

TEST_F(ListScreenTest, TheCardKindsAndTheirRows) {
  AddEntry(' ', "", 1, "Nieuw", "D:\\KLANTEN.DEF");
  // The letter pressed is not always the kind stored: "H" gives K, "Z" gives F and "E" a blank,
  // while "L" and "D" stay as they are.
  struct Case {
    const char* keys;  // from the index on
    char kind;
    const char* value;
    const char* cardText;
  } cases[] = {
      {"L", 'L', "", "Laatste"},
      {"D", 'D', "", "Vandaag"},
      {"H", 'K', "", "Huidige zoekcode"},
      {"ZPLAATS{Enter}", 'F', "PLAATS", "Veld=0:PLAATS"},
      {"E", ' ', "", "Eerste"},
  };
  for (const Case& c : cases) {
    // Put back before each run, so the empty value expected for most kinds shows that the screen
    // cleared the old one.
    ExitMenus[1].fieldOrValue = "OUD";
    Run(EditExitMenuConfigs, std::string("W1{Enter}{Enter}{Enter}{Enter}") + c.keys + "E");
    EXPECT_EQ(ExitMenus[1].kind, c.kind) << c.keys;
    EXPECT_EQ(ExitMenus[1].fieldOrValue, c.value) << c.keys;
    EXPECT_EQ(Row(15).substr(0, 38), Pad(" 1  Nieuw            " + std::string(c.cardText), 38))
        << c.keys;
  }
  EXPECT_TRUE(ConfigChanged);
  // A name left empty is the target's base name; an abort at the pop-up
  // keeps the kind, the entry counts as complete with its index.
  ConfigChanged = false;
  // Two blanks, not an empty text: a name of blanks counts as empty too and becomes "Klanten",
  // after KLANTEN.DEF.
  NewStr(ExitMenus[1].menuText, "  ");
  Run(EditExitMenuConfigs, "W1{Enter}{Enter}7{Enter}{Enter}{Esc}E");
  EXPECT_EQ(ExitMenus[1].index, 7);
  EXPECT_EQ(Menu(1), "Klanten");
  EXPECT_EQ(ExitMenus[1].kind, ' ');
  EXPECT_TRUE(ConfigChanged);
}

TEST_F(ListScreenTest, RemovingAndTheFullList) {
  // Fills the list to its limit, where the bar no longer offers "Toevoegen".
  for (int n = 1; n <= MaxExitMenus; ++n) AddEntry('L', "", 1, "M" + IntStr(n), "D:\\KLANTEN.DEF");
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).find("Toevoegen"), std::string::npos) << Row(1);
                  EXPECT_NE(Row(1).find(MenuShown("Verwijderen configuratie")), std::string::npos);
                },
                "{Ins}V:NE"}});  // Ins is refused; ":" picks the tenth, kept
  EditExitMenuConfigs();
  EXPECT_EQ(WaitsMet, 1);
  // The place is picked with one key, a character counted on from "0": "9" is the ninth and ":",
  // which follows it in ASCII, the tenth. The "N" then keeps the entry.
  EXPECT_EQ(ExitMenuCount, 10);
  EXPECT_TRUE(MessageIs("Wilt u \"M10\" verwijderen van het Einde menu"));
  EXPECT_FALSE(ConfigChanged);
  // Run expects no waits; with the scripted handler still in place one would be reported as a
  // missing step.
  KeyScriptEndedProc = DefaultKeyScriptEnded;
  // Takes out place 2: M3 to M10 each move up one, and the last slot must let go of its texts.
  Run(EditExitMenuConfigs, "V2JE");
  ASSERT_EQ(ExitMenuCount, 9);
  EXPECT_EQ(Menu(1), "M1");
  EXPECT_EQ(Menu(2), "M3");
  EXPECT_EQ(Menu(9), "M10");
  EXPECT_TRUE(ExitMenus[10].target == nullptr);
  EXPECT_TRUE(ConfigChanged);
  // Place 10 stands on row 14 + 10 and is free again, so just its number is shown.
  EXPECT_EQ(Row(24), Pad("10", 80));
}

TEST_F(ListScreenTest, TheFileListOffersConfigurationsThenDefinitions) {
  fs::create_directory(Host("ANDER"));
  PutHost("ANDER/PIET.DEF", "@1\r\n");
  // The directory typed replaces the offered one, and the target keeps it in full. The Esc comes
  // at the pop-up for the card, when the entry already counts as complete.
  Run(EditExitMenuConfigs, "TD:\\ANDER\\{Enter}PIET.DEF{Enter}{Enter}{Enter}{Esc}E");
  ASSERT_EQ(ExitMenuCount, 1);
  EXPECT_EQ(HeapText(ExitMenus[1].target), "D:\\ANDER\\PIET.DEF");
  EXPECT_EQ(Menu(1), "Piet");
}

// ---- Allowed user configurations ----

TEST_F(ListScreenTest, AllowedNamesAreCompletedAndChecked) {
  // The typed "jan" gets the directory, the capitals and the extension .CFG.
  Run(EditAllowedUserConfigs, "Tjan{Enter}E");
  ASSERT_EQ(AllowedUserConfigCount, 1);
  EXPECT_EQ(HeapText(AllowedUserConfigs[1]), "D:\\JAN.CFG");
  EXPECT_TRUE(ConfigChanged);
  EXPECT_EQ(Saved("14"), (Lines{"@14", "14 0|JAN.CFG"}));
  EXPECT_EQ(Row(11), Pad("D:\\JAN.CFG", 80));

  // Refused: nothing typed, a wildcard, a name listed already (another
  // extension is the same name).
  ConfigChanged = false;
  Run(EditAllowedUserConfigs, "T{Enter}E");
  // The wait falls while the message is on the screen, which is the moment to check its text.
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Een naam met * of ? is hier niet toegestaan.")); },
                "{Esc}E"}});
  AddKeysOf("T*.CFG{Enter}");
  EditAllowedUserConfigs();
  ScriptWaits(
      {{[] { EXPECT_TRUE(MessageIs("Gebruikersconfiguratie D:\\JAN.CFG staat al in de lijst.")); },
        "{Esc}E"}});
  // The extension .TXT gives way to .CFG, so this is the D:\JAN.CFG that the list already holds,
  // and the message names it so.
  AddKeysOf("TD:\\JAN.TXT{Enter}");
  EditAllowedUserConfigs();
  // Covers the last script alone, as each ScriptWaits starts the count again.
  EXPECT_EQ(WaitsMet, 1);
  KeyScriptEndedProc = DefaultKeyScriptEnded;
  EXPECT_EQ(AllowedUserConfigCount, 1);
  EXPECT_FALSE(ConfigChanged);
}

TEST_F(ListScreenTest, RemovingTheHighlightedName) {
  // The keys walk A, B, C: two Downs and an Up stop at B, which "VN" keeps. End goes to C and "VJ"
  // removes it; Home goes to A and Del with "J" removes that, so B is left. "V" and Del ask the
  // same question.
  for (const char* name : {"D:\\A.CFG", "D:\\B.CFG", "D:\\C.CFG"})
    NewStr(AllowedUserConfigs[size_t(++AllowedUserConfigCount)], name);
  // The list keys move the highlight while the bar is open.
  Run(EditAllowedUserConfigs, "{Down}{Down}{Up}VN{End}VJ{Home}{Del}JE");
  ASSERT_EQ(AllowedUserConfigCount, 1);
  EXPECT_EQ(HeapText(AllowedUserConfigs[1]), "D:\\B.CFG");
  EXPECT_TRUE(ConfigChanged);
  // With the last name gone the bar has nothing to remove, and "Verwijderen" must leave it.
  Run(EditAllowedUserConfigs, "VJE");
  EXPECT_EQ(AllowedUserConfigCount, 0);
  EXPECT_TRUE(Saved("14").empty());  // any user configuration allowed
  EXPECT_EQ(Row(1).find("Verwijderen"), std::string::npos);
}

TEST_F(ListScreenTest, TheToolsObeyTheList) {
  NewStr(AllowedUserConfigs[size_t(++AllowedUserConfigCount)], "D:\\JAN.CFG");
  // Called for the file it writes: the definition on D: must hold the list before the user
  // configurations are read against it.
  Saved("14");
  PutHost("PIET.CFG", "@1\r\n6.10\r\n@2\r\nKLANTEN.DBF\r\n");
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {{"D:\\JAN.CFG", true}, {"D:\\PIET.CFG", false}};
  for (const Case& c : cases) {
    // Each case starts with nothing loaded, as a program that has just been started would; the
    // file name is set after the unit is back in its first state.
    CloseConfigFiles();
    FreeConfiguration();
    ConfigUnitInit();
    ConfigFileName = c.name;
    std::string name = c.name;
    // A wait is scripted for the refused name alone, so reading the allowed one has to get by
    // without any message.
    if (!c.allowed)
      ScriptWaits({{[] {
                      EXPECT_TRUE(MessageIs("Gebruikersconfiguratie D:\\PIET.CFG niet toegestaan."));
                    },
                    "{Esc}"}});
    EXPECT_EQ(ReadConfiguration(name, false, true), c.allowed) << c.name;
    KeyScriptEndedProc = DefaultKeyScriptEnded;
  }
}

// ---- Taking over the main data ----

struct TakeOverTest : ListScreenTest {
  void SetUp() override {
    ListScreenTest::SetUp();
    UserConfigMode = true;
  }
  static int Defined() { return CountDefinedPrinters(PrinterCount); }
  // The definition again, with printers in slots 1, 3, 4 and 6 (printer 3
  // is slot 4).
  void DefineFourPrinters() {
    // Leaves slots 2 and 5 free, so a printer's number and its slot differ: number 2 is slot 3,
    // number 3 is slot 4 and number 4 is slot 6. The definition is saved and read again so that
    // the snapshot holds these printers too.
    for (int slot : {1, 3, 4, 6}) Printers[size_t(slot)].name = "Printer " + IntStr(slot);
    Saved("41");
    Reload("D:\\KLANTEN.DEF", true);
  }
  // Works like a fresh start with this file. The snapshot has to be cleared before the read, or
  // the one from the earlier definition would remain the measure.
  static void Reload(const std::string& file, bool isDef) {
    CloseConfigFiles();
    FreeConfiguration();
    ConfigUnitInit();
    ClearMasterSnapshot();  // taken again after the definition is read
    std::string name = file;
    ASSERT_TRUE(ReadConfiguration(name, isDef, false)) << file;
  }
};

// A user configuration whose card and printer 3 differ from its definition.
TEST_F(TakeOverTest, EachPartComesBackFromTheDefinition) {
  DefineFourPrinters();
  ASSERT_EQ(Defined(), 4);
  int slot3 = PrinterSlotOfNumber(3);
  ASSERT_EQ(slot3, 4);
  CardLayoutDeleteField(MainCardLayout, 2);
  Printers[size_t(slot3)].device = "LPT2";
  Printers[size_t(slot3)].linesPerPage = 66;
  PrintLayoutAddField(Printers[size_t(slot3)].layouts[PrintBody], 1, 0);
  // Writes JAN.CFG with the differences made above; the reload then shows that they survive
  // writing and reading, and saving once more must give the same records.
  Lines before = Saved("41 59 112", false);
  Reload("D:\\JAN.CFG", false);
  ASSERT_FALSE(CardLayoutsEqual(MainCardLayout, MasterSnapshot.card));
  ASSERT_EQ(Printers[size_t(slot3)].device, "LPT2");
  ASSERT_EQ(Lines(before), Saved("41 59 112", false));

  // F1 copies nothing; "Nee" neither.
  Run(TakeOverMainData, "{F1}");
  Run(TakeOverMainData, "KN");
  EXPECT_FALSE(CardLayoutsEqual(MainCardLayout, MasterSnapshot.card));

  // "K" picks the card and "J" confirms. The printer was not touched, so its records must still be
  // written.
  Run(TakeOverMainData, "KJ");
  EXPECT_TRUE(CardLayoutsEqual(MainCardLayout, MasterSnapshot.card));
  Lines now = Saved("41 59 112", false);
  // Looks for the line that opens a block of records. A user configuration writes the block while
  // that part differs from the definition, so its absence shows that the part is equal again.
  auto has = [](const Lines& l, const std::string& code) {
    return std::find(l.begin(), l.end(), code) != l.end();
  };
  EXPECT_TRUE(has(before, "@59"));
  EXPECT_TRUE(has(before, "@112"));
  EXPECT_FALSE(has(now, "@59"));
  EXPECT_TRUE(has(now, "@41"));

  // Sets the highlight beforehand, so Enter picks printer 3 without any moves.
  TakeOverChoice = TakeOverPrinterChoice(3);
  Run(TakeOverMainData, "{Enter}J");
  EXPECT_EQ(Printers[size_t(slot3)].device, MasterSnapshot.printers[size_t(slot3)].device);
  EXPECT_EQ(Printers[size_t(slot3)].linesPerPage, 60);
  // A printer has two choices, its definition and its "Opmaak". This run took just the first, so
  // the body layout must still differ.
  EXPECT_NE(Printers[size_t(slot3)].layouts[PrintBody].count,
            MasterSnapshot.printers[size_t(slot3)].layouts[PrintBody].count);
  EXPECT_FALSE(has(Saved("41", false), "@41"));
  EXPECT_TRUE(has(Saved("112", false), "@112"));
  Run(TakeOverMainData, "{Right}{Enter}J");  // the choice stays: its "Opmaak" is next
  EXPECT_EQ(TakeOverChoice, TakeOverPrinterChoice(3) + 1);
  EXPECT_TRUE(PrintLayoutsEqual(Printers[size_t(slot3)].layouts[PrintBody],
                                MasterSnapshot.printers[size_t(slot3)].layouts[PrintBody]));
  EXPECT_FALSE(has(Saved("112", false), "@112"));
}

// The other parts by their hot keys: each comes back, nothing else moves.
TEST_F(TakeOverTest, TheListsAndTheOtherSettings) {
  CardLayoutDeleteField(MainCardLayout, 1);
  int cardFields = MainCardLayout.count;
  ListLayoutDeleteField(MainListLayout, 1);
  PrintLayoutAddField(ClipRecordLayout, 2, 0);
  PrintLayoutAddField(ClipListLayout, 3, 0);
  // Turned round from the snapshot's values, so both settings differ whatever the definition says.
  ClipboardAutoSave = !MasterSnapshot.settings.clipboardAutoSave;
  RightsToChange = !MasterSnapshot.settings.rightsToChange;
  MultiuserMode = 1;  // not the user's to take over
  // Evaluated anew at each call, so the same test serves before and after a part is taken over.
  auto list = [] { return ListLayoutsEqual(MainListLayout, MasterSnapshot.list); };
  auto clipCard = [] { return PrintLayoutsEqual(ClipRecordLayout, MasterSnapshot.clipCard); };
  auto clipList = [] { return PrintLayoutsEqual(ClipListLayout, MasterSnapshot.clipList); };
  auto settings = [] {
    const MasterSettings& m = MasterSnapshot.settings;
    return ClipboardAutoSave == m.clipboardAutoSave && RightsToChange == m.rightsToChange;
  };
  struct Case {
    const char* keys;
    std::function<bool()> equal;
  } cases[] = {{"LJ", list}, {"PJ", clipCard}, {"RJ", clipList}, {"OJ", settings}};
  for (size_t n = 0; n < std::size(cases); ++n) {
    // The parts not yet taken over must still differ, which shows that an earlier run brought back
    // no more than its own part.
    for (size_t k = n; k < std::size(cases); ++k) ASSERT_FALSE(cases[k].equal()) << cases[k].keys;
    Run(TakeOverMainData, cases[n].keys);
    EXPECT_TRUE(cases[n].equal()) << cases[n].keys;
    // The card is choice 1, so case 0, the list, is choice 2 and the last case, the settings,
    // choice 5.
    EXPECT_EQ(TakeOverChoice, int(n) + 2);
  }
  EXPECT_EQ(MultiuserMode, 1);
  // The deleted card field stays deleted, since no run here picked the card.
  EXPECT_EQ(MainCardLayout.count, cardFields);
}

TEST_F(TakeOverTest, PrintersAreCountedAmongTheDefinedOnes) {
  for (int p = 1; p <= PrinterCount; ++p) Printers[size_t(p)].name = "-";
  // Slots 2 and 5 are the only ones defined, so they show as printers 1 and 2.
  Printers[2].name = "Eerste";
  Printers[5].name = "Tweede";
  // Taken straight from memory, without writing a definition; the devices changed after it are the
  // differences to find.
  TakeMasterSnapshot();
  Printers[5].device = "LPT3";
  Printers[2].device = "LPT2";
  TakeOverChoice = TakeOverPrinterChoice(1);
  // From printer 1 the Down goes to printer 2, which is slot 5; the device of slot 2 has to stay
  // changed.
  Run(TakeOverMainData, "{Down}{Enter}J");
  EXPECT_EQ(Row(17).substr(0, 35), "    Printer 1:  Definitie   Opmaak ");
  EXPECT_EQ(Row(18).substr(0, 35), "    Printer 2:  Definitie   Opmaak ");
  EXPECT_EQ(Row(19), Pad("", 80));
  EXPECT_TRUE(MessageIs("Weet u zeker dat u de hoofdgegevens \"Definitie van printer 2\" "
                        "(opnieuw) wilt overnemen"));
  EXPECT_EQ(Printers[5].device, MasterSnapshot.printers[5].device);
  EXPECT_EQ(Printers[2].device, "LPT2");
}

// With 9 printers the numbers of printers 10 to 16 are not there: every
// move lands on a choice that is.
TEST_F(TakeOverTest, NoMoveLandsOnAGap) {
  // Printers 1 to 8 go down the left side and 9 stands beside 1, so the right side has one printer
  // and gaps below it. A Right from printer 2's "Opmaak" thus passes over 10 and lands on 3, and
  // from the "Opmaak" of 8 it goes round to choice 1.
  for (int p = 1; p <= PrinterCount; ++p) Printers[size_t(p)].name = p <= 9 ? "P" : "-";
  TakeMasterSnapshot();
  struct Case {
    int from;
    const char* keys;
    int to;
  } cases[] = {
      {TakeOverPrinterChoice(2) + 1, "{Right}", TakeOverPrinterChoice(3)},
      {TakeOverPrinterChoice(3), "{Left}", TakeOverPrinterChoice(2) + 1},
      {TakeOverPrinterChoice(9) + 1, "{Right}", TakeOverPrinterChoice(2)},
      {TakeOverPrinterChoice(9), "{Down}", TakeOverPrinterChoice(9) + 1},  // none below: the next
      {TakeOverPrinterChoice(2), "{Up}", TakeOverPrinterChoice(1)},
      {TakeOverPrinterChoice(1), "{End}", TakeOverPrinterChoice(8) + 1},
      {TakeOverPrinterChoice(8) + 1, "{Right}", 1},
  };
  for (const Case& c : cases) {
    TakeOverChoice = c.from;
    // Enter settles the choice, so that TakeOverChoice can be read afterwards, and "N" keeps
    // anything from being copied between the cases.
    Run(TakeOverMainData, std::string(c.keys) + "{Enter}N");
    EXPECT_EQ(TakeOverChoice, c.to) << c.from << " " << c.keys;
  }
  // Printer 9 has choice 8 for its definition and 9 for its "Opmaak"; both lead back to the same
  // printer.
  EXPECT_EQ(TakeOverPrinterChoice(9), 8);
  EXPECT_EQ(PrinterOfChoice(TakeOverPrinterChoice(9) + 1), 9);
  // The number for a printer that is not defined still converts both ways; skipping it is left to
  // the moves.
  EXPECT_EQ(PrinterOfChoice(TakeOverPrinterChoice(16)), 16);
}

}  // namespace
}  // namespace fc::test
