// The card designer: the layout through the editor text and back, keys in
// lockstep on the test screen, and what follows the editor.
#include "designer/carddesign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "definition/cardlayout.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "designer/cardfields.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "editor/txtkeys.h"
#include "editor/txtloop.h"
#include "editor/txtwindow.h"
#include "support/screen.h"
#include "designer/mainmenu.h"
#include "support/files.h"
#include "designer/state.h"
#include "editor/txtvideo.h"
#include "support/strings.h"
#include "tests/common/tones.h"
#include "platform/video.h"
#include "tests/common/keynames.h"
#include "tests/designer/carddesign_fixture.h"

namespace fc::test {
namespace {

// The lines of the card's records (codes 59 to 61) of the configuration as
// the writer writes it.
std::string CardRecords(const std::string& hostFile) {
  std::string name = "D:\\ROUND.DEF";
  EXPECT_TRUE(WriteConfiguration(name, MainDbf.file.name, true));
  std::ifstream in(hostFile, std::ios::binary);
  std::string line, out;
  bool card = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '@') {
      int code = std::atoi(line.c_str() + 1);
      card = code >= 59 && code <= 61;
    }
    if (card) out += line + "\n";
  }
  return out;
}

// A card over the example's table with what the text must carry through: a
// field on the top row, box lines, two fields without a gap, a chosen
// capital and an automatic hot key, a memo of three lines.
void BuildFixtureCard() {
  CardLayoutFree(MainCardLayout);
  CardLayoutInit(MainCardLayout, 1, 3, 80, 10, 0, &CardFiles);
  for (const char* row : {"Naam: ", "\xDA\xC4\xC4\xC4\xC4\xBF", "Post", "  Telefoon",
                          "Notitie:", "", "", "\xC0\xC4\xC4\xC4\xC4\xD9"})
    CardLayoutAddScreenLine(MainCardLayout, row);
  CardLayoutAddField(MainCardLayout, 1, 7, 3, 0);   // NAAM on the top row
  CardLayoutAddField(MainCardLayout, 3, 6, 5, 0);   // POSTCODE 6..12
  CardLayoutAddField(MainCardLayout, 4, 13, 5, 0);  // PLAATS right behind it
  CardLayoutAddField(MainCardLayout, 5, 13, 6, 0);  // TELEFOON
  CardLayoutAddField(MainCardLayout, 9, 10, 7, 0);  // NOTITIE
  MainCardLayout.fields[3].hotkey = 'F';            // chosen
  MainCardLayout.fields[4].decimals = 3;            // memo lines
}

struct RoundTrip {
  const char* name;
  bool fixture;
};

TEST_F(CardDesignTest, LoadedAndUpdatedWithoutKeysTheCardStaysAsItWas) {
  for (RoundTrip c : {RoundTrip{"example", false}, RoundTrip{"fixture", true}}) {
    ASSERT_TRUE(LoadExample()) << c.name;
    if (c.fixture) BuildFixtureCard();
    CardLastLine = 20;
    std::string before = CardRecords(Host("ROUND.DEF"));
    std::vector<std::string> textRow5;
    std::vector<WaitStep> steps = {{[&] { textRow5 = {Row(5)}; }, "{F7}"}};
    if (c.fixture) steps.push_back({[] { EXPECT_TRUE(MessageIs("Er zijn 4 velden")); }, " "});
    ScriptWaits(steps);
    EditCardLayout();
    EXPECT_EQ(WaitsMet, c.fixture ? 2 : 1);
    EXPECT_EQ(CardRecords(Host("ROUND.DEF")), before) << c.name;
    EXPECT_EQ(CardLastLine, 20) << "the same line count keeps the card height";
    if (c.fixture) {
      // Side by side without a gap, shown one blank apart; the box in its colour.
      EXPECT_EQ(textRow5[0].substr(0, 13), "Post " + std::string(6, '\x16') + " \x16");
      const std::vector<uint8_t>& image = MainCardLayout.image;
      EXPECT_EQ(image[80 * 2 + 1], ColorRoles[RoleFrames]);  // row 2, the box corner
      EXPECT_EQ(image[80 * 4 + 1], ColorRoles[RoleDefault]);
      EXPECT_EQ(CardImageRows(MainCardLayout)[2], "Post");
    }
    CardLayoutFree(MainCardLayout);
  }
}

const std::string KeyPromptRow =
    "F3=Help  F5=Verplaats  F6=Veldgegevens  F9=Nieuw veld  Ctrl-F3=Lijnen   F7=Einde";

struct CardKeysTest : ExampleCardTest {
  // "NAAM e1" for each card field in layout order: name and edit number.
  static std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (int i = 0; i < MainCardLayout.count; ++i) {
      const CardField& f = MainCardLayout.fields[size_t(i)];
      out.push_back(Trim(LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo).name) + " e" +
                    std::to_string(f.editNo));
    }
    return out;
  }
};

// The prompt row and, field by field along Tab, the status of each type.
TEST_F(CardKeysTest, PromptRowAndTheStatusOfEachFieldType) {
  MainCardLayout.fields[4].inputLetter = 'T';  // TELEFOON as a time field
  struct Want {
    const char *name, *type;
    int length;
  };
  const Want wants[] = {{"NAAM", "Tekst", 30},   {"ADRES", "Tekst", 30},  {"POSTCODE", "Tekst", 7},
                        {"PLAATS", "Tekst", 20}, {"TELEFOON", "Tijd", 15}, {"SINDS", "Datum", 8},
                        {"OMZET", "Getal", 10},  {"ACTIEF", "Ja/Nee", 3}, {"NOTITIE", "Memo", 50}};
  std::vector<WaitStep> steps = {{[] {
                                    EXPECT_EQ(Row(1), KeyPromptRow);
                                    EXPECT_EQ(Row(2).find("Veld="), std::string::npos);
                                  },
                                  "{Tab}"}};
  for (const Want& w : wants)
    steps.push_back({[w] {
                       std::string status = Row(2);
                       EXPECT_EQ(status.substr(1, 5 + strlen(w.name)), std::string("Veld=") + w.name);
                       EXPECT_EQ(status.substr(19, 6 + strlen(w.type)), std::string("Soort=") + w.type);
                       std::string length = "Lengte=" + std::to_string(w.length);
                       EXPECT_EQ(status.substr(33, length.size() + 1), length + "\xC4");
                       EXPECT_EQ(Row(1), KeyPromptRow);
                     },
                     "{Tab}"});
  steps.back().keys = "{F7}";
  ScriptWaits(steps);
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 10);
}

TEST_F(CardKeysTest, AnEmptyCardOpensAsSixLines) {
  CardLayoutFree(MainCardLayout);
  CardLayoutInit(MainCardLayout, 1, 3, 80, 3, 0, &CardFiles);
  ScriptWaits({{[] {
                  for (int r = 3; r <= 8; ++r) EXPECT_EQ(TrimRightBlanks(Row(r)), "") << r;
                  EXPECT_NE(Row(9).find("Einde"), std::string::npos);
                },
                "{F7}"},
               {[] { EXPECT_TRUE(MessageIs("Er zijn 9 velden")); }, " "}});
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_EQ(MainCardLayout.lineCount, 6);
  EXPECT_EQ(MainCardLayout.bottom, 8);
}

TEST_F(CardKeysTest, HelpScreenThenTheCardAgain) {
  ScriptWaits({{[] {
                  EXPECT_EQ(TrimRightBlanks(Row(1)), "Kaartontwerp");
                  EXPECT_EQ(Row(4).substr(0, 20), "In het kaartontwerp ");
                  EXPECT_EQ(Row(16).substr(0, 38), "F1, F7 of Esc   = Verlaat kaartontwerp");
                  EXPECT_EQ(Row(17).substr(43, 36), "Ctrl-\x1B Ctrl-\x1A  = Volgend/vorig woord");
                  EXPECT_EQ(Row(23).substr(43, 36), "Ctrl-BackSpace = Wis tot einde woord");
                  EXPECT_EQ(Row(24).substr(9, 18), "Druk op een toets.") << "the key-wait message at 10, 24";
                },
                " "},
               {[] {
                  EXPECT_EQ(Row(1), KeyPromptRow);
                  EXPECT_EQ(Row(3).substr(0, 8), "  Naam  ");
                  EXPECT_EQ(Row(4).substr(0, 8), "  Adres ");
                  EXPECT_EQ(Row(16).find("F1, F7"), std::string::npos);
                },
                "{F7}"}});
  AddKeysOf("{F3}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 2);
}

TEST_F(CardKeysTest, DelAskedAndAnsweredJRemovesTheFieldOnly) {
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs("Mag veld NAAM verwijderd worden uit de schermweergave"));
                },
                "J"},
               {[] { EXPECT_EQ(Row(3).find('\x16'), std::string::npos); }, "{F7}"},
               {[] { EXPECT_TRUE(MessageIs("Er is 1 veld")); }, " "}});
  AddKeysOf("{Tab}{Del}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_FALSE(FieldOf("NAAM"));
  EXPECT_EQ(Order()[0], "ADRES e1");
  EXPECT_EQ(MainDbf.fieldCount, 9) << "the table keeps the field";
}

// F5 on POSTCODE (label at 3, run at 16; the block is label, run and one
// blank, 21 columns), then one key, Enter and F7: where it and its
// neighbours stand, and the places' edit numbers, which do not move.
TEST_F(CardKeysTest, MoveModeByEachKey) {
  struct Case {
    const char* key;
    std::vector<std::string> shown;  // POSTCODE and the fields it met
    std::vector<std::string> order;  // the first five places
  };
  const std::vector<std::string> still = {"NAAM e1", "ADRES e2", "POSTCODE e3", "PLAATS e4",
                                          "TELEFOON e5"};
  const std::vector<Case> cases = {
      {"{Up}", {"POSTCODE@4,16/7", "ADRES@4,37/30", "PLAATS@5,17/20"},
       {"NAAM e1", "POSTCODE e2", "ADRES e3", "PLAATS e4", "TELEFOON e5"}},
      {"{Down}", {"POSTCODE@6,16/7", "TELEFOON@6,37/15", "PLAATS@5,17/20"},
       {"NAAM e1", "ADRES e2", "PLAATS e3", "POSTCODE e4", "TELEFOON e5"}},
      {"{Left}", {"POSTCODE@5,15/7", "PLAATS@5,38/20"}, still},
      {"{Right}", {"POSTCODE@5,17/7", "PLAATS@5,38/20"}, still},
      {"{Home}", {"POSTCODE@5,14/7", "PLAATS@5,38/20"}, still},
      {"{End}", {"POSTCODE@5,51/7", "PLAATS@5,17/20"},
       {"NAAM e1", "ADRES e2", "PLAATS e3", "POSTCODE e4", "TELEFOON e5"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadExample());
    ScriptWaits({});
    AddKeysOf(std::string("{Tab}{Tab}{Tab}{F5}") + c.key + "{Enter}{F7}");
    EditCardLayout();
    std::vector<std::string> all = CardFieldsShown(MainCardLayout);
    for (const std::string& want : c.shown)
      EXPECT_NE(std::find(all.begin(), all.end(), want), all.end()) << c.key << " " << want;
    std::vector<std::string> order = Order();
    order.resize(5);
    EXPECT_EQ(order, c.order) << c.key;
    CardLayoutFree(MainCardLayout);
  }
}

// Ctrl-Right widens by one (the status shows it), Ctrl-Left stops at 1, and
// a length the field's type fixes sounds 500 Hz.
TEST_F(CardKeysTest, LengthKeysInTheMoveMode) {
  MainCardLayout.fields[4].screenLength = 1;  // TELEFOON
  ScriptWaits({{[] { EXPECT_EQ(Row(2).substr(33, 9), "Lengte=31"); }, "{Enter}{F7}"},
               {[] { EXPECT_TRUE(MessageIs("U hebt het veld \"NAAM\"")); }, "N"}});
  AddKeysOf("{Tab}{F5}{CRight}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 2);

  ASSERT_TRUE(LoadExample());
  MainCardLayout.fields[4].screenLength = 1;
  ToneLog().clear();
  ScriptWaits({});
  AddKeysOf("{Tab}{Tab}{Tab}{Tab}{Tab}{F5}{CLeft}{Enter}");  // TELEFOON at 1
  AddKeysOf("{Tab}{Tab}{Tab}{F5}{CRight}{Enter}{F7}");         // ACTIEF stays 3
  EditCardLayout();
  EXPECT_EQ(FieldOf("TELEFOON")->screenLength, 1);
  EXPECT_EQ(FieldOf("ACTIEF")->screenLength, 3);
  ASSERT_EQ(ToneLog().size(), 1u);
  EXPECT_EQ(ToneLog()[0].hz, 500u);
}

TEST_F(CardKeysTest, LinesDrawnBecomeFrameCharactersOfTheImage) {
  CardLayoutFree(MainCardLayout);
  CardLayoutInit(MainCardLayout, 1, 3, 80, 3, 0, &CardFiles);
  ScriptWaits({{nullptr, "{F7}"}, {nullptr, " "}});
  AddKey(KeyCtrlF(3));
  AddKeysOf("1{Right}{Right}{Right}{Right}{Right}{Down}{Down}0");
  EditCardLayout();
  std::vector<std::string> rows = CardImageRows(MainCardLayout);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::string(5, '\xC4') + "\xBF");
  EXPECT_EQ(rows[1], std::string(5, ' ') + "\xB3");
  EXPECT_EQ(rows[2], std::string(5, ' ') + "\xB3");
  const std::vector<uint8_t>& image = MainCardLayout.image;
  EXPECT_EQ(image[1], ColorRoles[RoleFrames]);
  EXPECT_EQ(image[2 * 80 + 2 * 5 + 1], ColorRoles[RoleFrames]);
  EXPECT_EQ(image[2 * 80 + 1], ColorRoles[RoleDefault]);
}

// NOTITIE shows its two lines: the second painted below the run, in the
// selected colour while F5 works on it.
TEST_F(CardKeysTest, MemoLinesPaintedBelowTheRun) {
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(11).substr(15, 50), std::string(50, '\x16'));
                  EXPECT_EQ(AttrAt(16, 11), TxtAttrTable[0]);
                },
                "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{F5}"},
               {[] {
                  EXPECT_EQ(AttrAt(16, 11), TxtAttrTable[1]);
                  EXPECT_EQ(Row(1).substr(0, 40), "Ctrl\x1B\x1A=Wijzig lengte   \x18\x1A\x19\x1B=Verplaats   ");
                },
                "{Enter}"},
               {[] { EXPECT_EQ(Row(1), KeyPromptRow); }, "{F7}"}});
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_NE(TxtAttrTable[0], TxtAttrTable[1]);
}

TEST_F(CardKeysTest, PropertyDialogThatSetsLengthTwelve) {
  static int calls;
  calls = 0;
  EditFieldDisplayProc = [](int n) {
    ++calls;
    MainCardLayout.fields[size_t(n - 1)].screenLength = 12;
  };
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).substr(0, 30), "Veldopmaak   Standaardinhoud  ");
                },
                "{Enter}"},
               {[] { EXPECT_EQ(Row(3).substr(15, 13), std::string(12, '\x16') + " "); }, "{F7}"},
               {[] { EXPECT_EQ(Row(1), KeyPromptRow); }, "{F7}"}});
  AddKeysOf("{Tab}{F6}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FieldOf("NAAM")->screenLength, 12);
  EXPECT_EQ(FieldOf("NAAM")->dbfLength, 30);
}

TEST_F(CardKeysTest, NewFieldTypedAtTheCursorTakesItsPlace) {
  AddCardFieldProc = [] {
    CardLayoutAddField(MainCardLayout, 5, 81, 1, 0);  // TELEFOON once more
    return true;
  };
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Wilt u direkt de veldkenmerken instellen")); }, "N"},
               {[] {
                  EXPECT_EQ(Row(9).substr(0, 16), "Telefoon   : \x16\x16\x16");
                },
                "{F7}"}});
  AddKeysOf("{Down}{Down}{Down}{Down}{Down}{Down}{F9}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 2);
  std::vector<std::string> order = Order();
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(order[8].substr(0, 8), "TELEFOON");
  EXPECT_EQ(order[9].substr(0, 7), "NOTITIE");
  EXPECT_EQ(MainCardLayout.fields[8].row, 9);
  EXPECT_EQ(MainCardLayout.fields[8].column, 14);
  EXPECT_EQ(MainCardLayout.fields[8].labelColumn, 1);
}

// Control keys that no binding takes reach the key hook as characters: they
// are no Shift-Tab, Alt-N or Del.
TEST_F(CardKeysTest, ControlKeysAreNotTakenForExtendedKeys) {
  static int added;
  added = 0;
  AddCardFieldProc = [] {
    ++added;
    return false;
  };
  std::string before = CardRecords(Host("ROUND.DEF"));
  ScriptWaits({{[] {
                  EXPECT_NE(Row(2).find("Veld=ADRES"), std::string::npos);
                  EXPECT_EQ(Row(1), KeyPromptRow);
                },
                "{F7}"}});
  AddKeysOf("{Tab}{Tab}");
  AddKey(KeyCtrl('O'));
  AddKey(KeyCtrl('K'));
  AddKey(CharKey('1'));
  AddKey(KeyCtrl('K'));
  AddKey(CharKey('S'));
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(CardRecords(Host("ROUND.DEF")), before);
}

// The tmux run's twin through the main menu: Kaartopmaak, NAAM moved down
// and right and widened by two, the widening and the consent agreed; the
// configuration then written is read back by an independent reader of its
// records, and leaving puts the table back.
TEST_F(ExampleCardTest, FromTheMenuMovedAndWidenedThenWritten) {
  MainCardLayout.fields[4].hotkey = 'F';  // TELEFOON's, chosen
  std::vector<std::string> records;
  int rc = -1;
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("U hebt het veld \"NAAM\" een grotere lengte")); }, "J"},
               {[] { EXPECT_TRUE(MessageIs("Wilt u inderdaad veranderingen aanbrengen")); }, "J"},
               {[&] {
                  std::string name = "D:\\TWIN.DEF";
                  EXPECT_TRUE(WriteConfiguration(name, MainDbf.file.name, true));
                  records = DefRecords(Host("TWIN.DEF"), "59 60 61", rc);
                },
                "{F7}"},
               // The save screen tells the two generated parts (this wait comes
               // while the first one sounds); Nee to the save,
               // Ja to the end.
               {[] { EXPECT_TRUE(MessageIs("U heeft nog geen printopmaak")); }, "{Enter}{Enter}NJ"},
               {[] { EXPECT_TRUE(MessageIs("Database bestand D:\\KLANTEN.DBF blijft ongewijzigd.")); },
                " "}});
  std::string dbf = HostBytes("KLANTEN.DBF");
  AddKeysOf("{Enter}{Enter}{Tab}{F5}{Down}{Right}{Right}{Right}{CRight}{CRight}{Enter}{F7}");
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 5);
  EXPECT_EQ(rc, 0);
  auto has = [&](const std::string& line) {
    return std::find(records.begin(), records.end(), line) != records.end();
  };
  EXPECT_TRUE(has("59 0|9,9,0"));
  EXPECT_TRUE(has("60 0|")) << "the first row left empty";
  // NAAM's label went along into ADRES's; the runs are blanks in the image.
  EXPECT_TRUE(has("60 0|  AdrNaam       :" + std::string(34, ' ') + "es      :"));
  EXPECT_TRUE(has("61 1|NAAM      ,19,4"));
  EXPECT_TRUE(has("61 13|32"));
  EXPECT_TRUE(has("61 1|ADRES     ,62,4"));
  EXPECT_TRUE(has("61 13|19")) << "ADRES cut to end at column 80";
  EXPECT_TRUE(has("61 24|F")) << "the chosen hot key stays";
  for (const std::string& line : records)
    EXPECT_NE(line.rfind("61 81|", 0), 0u) << "edit numbers stay with the places: " << line;
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
  EXPECT_FALSE(FileExists("D:\\KLANTEN.BAK"));
}

// The memo's extra lines are painted only while no key waits.
TEST_F(ExampleCardTest, MemoPaintingStopsWhileAKeyWaits) {
  ASSERT_TRUE(TxtOpenMainWindow());
  EdLoadCardLayout(MainCardLayout);
  const std::string blank(80, ' ');
  WriteAt(blank, 1, 11);
  AddKeyTypedAhead(CharKey('x'));
  EdPaintMemoFields();
  EXPECT_EQ(Row(11), blank);
  TxtKeyQueueClear();
  EXPECT_EQ(KeysLeft(), 0);
  EdPaintMemoFields();
  EXPECT_EQ(Row(11).substr(15, 51), std::string(50, '\x16') + " ");
  TxtFreeWindowText(TxtCurrentWindow);
  TxtReleaseWindow(TxtCurrentWindow);
}

// A formula's field offers only the property items it can use.
TEST_F(CardKeysTest, PropertyBarOfAFormulaField) {
  MainCardLayout.fields[0].link = FormulaFile;
  ScriptWaits({{[] {
                  std::string bar = Row(1);
                  EXPECT_NE(bar.find("Veldopmaak"), std::string::npos);
                  EXPECT_NE(bar.find("Weergave"), std::string::npos);
                  EXPECT_NE(bar.find("Einde"), std::string::npos);
                  for (const char* off : {"Standaardinhoud", "Invoerbeperkingen", "Bediening"})
                    EXPECT_EQ(bar.find(off), std::string::npos) << off;
                },
                "{F7}"},
               {[] { EXPECT_EQ(Row(1), KeyPromptRow); }, "{F7}"},
               {[] { EXPECT_TRUE(MessageIs("Er is 1 veld")); }, " "}});
  AddKeysOf("{Tab}{F6}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 3);
}

// No memory for a line of the card: the message with its context, then the
// program ends with 203.
TEST_F(ExampleCardTest, NoMemoryForALineEndsTheProgram) {
  // The engine tells of the failed line first, on its prompt row.
  ScriptWaits({{[] { EXPECT_EQ(Row(1).substr(0, 21), "Niet genoeg geheugen "); }, "{Esc}"},
               {[] { EXPECT_TRUE(MessageIs("Editor: Onvoldoende geheugen op Heap.")); }, " "}});
  char name[] = "FCDESIGN";
  char* argv[] = {name, nullptr};
  int code = RunProgram(1, argv, [] {
    ASSERT_TRUE(TxtOpenMainWindow());
    HeapBudget = 0;
    EdLoadCardLayout(MainCardLayout);
  });
  ResetHeapBudget();
  EXPECT_EQ(code, 203);
  EXPECT_EQ(WaitsMet, 2);
  TxtFreeWindowText(TxtCurrentWindow);
  TxtReleaseWindow(TxtCurrentWindow);
}

// A letter typed before two labels: the automatic hot key follows its
// label, a chosen one stays.
TEST_F(CardKeysTest, HotKeysAfterTheLabelsChanged) {
  MainCardLayout.fields[4].hotkey = 'F';  // TELEFOON's, chosen
  ScriptWaits({});
  AddKeysOf("{Right}{Right}X{Down}{Down}{Down}{Home}{Right}{Right}Q{F7}");
  EditCardLayout();
  EXPECT_EQ(FieldOf("NAAM")->hotkey, 'x');
  EXPECT_EQ(FieldOf("NAAM")->labelColumn, 3);
  EXPECT_EQ(FieldOf("TELEFOON")->hotkey, 'F');
  EXPECT_EQ(FieldOf("ADRES")->hotkey, 'a');
}

// PLAATS moved left towards POSTCODE: it never lands right behind a run,
// it goes in front of it, and the order follows.
TEST_F(CardKeysTest, MovedLeftIntoARunGoesInFrontOfIt) {
  ScriptWaits({});
  AddKeysOf("{Tab}{Tab}{Tab}{Tab}{F5}{Left}{Left}{Left}{Enter}{F7}");
  EditCardLayout();
  std::vector<std::string> all = CardFieldsShown(MainCardLayout);
  EXPECT_EQ(all[2], "PLAATS@5,28/20");
  EXPECT_EQ(all[3], "POSTCODE@5,49/7");
  std::vector<std::string> order = Order();
  EXPECT_EQ(order[2], "PLAATS e3");
  EXPECT_EQ(order[3], "POSTCODE e4");
}

}  // namespace
}  // namespace fc::test
