// The main menu of a loaded configuration: its screen, the bar and what can
// be chosen, every pull-down item once, the mode rules, leaving it.
#include "designer/mainmenu.h"

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/pulldowns.h"
#include "designer/state.h"
#include "platform/memory.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

struct MainMenuTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(LoadExample());
  }
};

// Einde (F7), the two parts the example lacks generated and told, Nee to
// the save and Ja to the end.
constexpr const char* Leave = "{F7}{Enter}{Enter}NJ";
// The same with a clipboard list layout: only the printer's part is told.
constexpr const char* LeaveOneTold = "{F7}{Enter}NJ";

bool Shows(const std::string& text) { return RowOf(text) != 0; }
bool MenuHas(const std::string& item) { return RowOf(MenuShown(item)) != 0; }

TEST_F(MainMenuTest, ScreenOfTheExample) {
  SetEnv("HOME", "/home/anna");
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).substr(0, 60),
                            "Kaartontwerp  Lijst  Bestand  Afdrukken  WP-Shell  Opties   ");
                  EXPECT_FALSE(Shows("Start"));
                  // "Hoofdgegevens van D:\KLANTEN.DBF" centred: 14 / 2 + 12 left of 41.
                  EXPECT_EQ(Row(3).find("Hoofdgegevens van D:\\KLANTEN.DBF"), 21u) << Row(3);
                  EXPECT_EQ(AttrAt(22, 3), ColorRoles[RoleHighlight]);
                  EXPECT_EQ(AttrAt(36, 3), ColorRoles[RoleDefault]);
                  EXPECT_EQ(AttrAt(40, 3), ColorRoles[RoleHighlight]);
                  EXPECT_EQ(Row(4), Pad("Kaartontwerp", 80));
                  EXPECT_EQ(AttrAt(1, 4), ColorRoles[RoleHighlight]);
                  EXPECT_EQ(Row(17).substr(0, 62),
                            "  Fichora werkt nauw samen met WordPerfect Office. Met deze   ");
                  EXPECT_EQ(Row(23), Pad("  aspecten.", 80));
                },
                Leave}});
  DesignerMainMenu();
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(MainMenuTest, DiagnosticsOnlyForTheDevelopersHome) {
  for (const char* home : {"/root", "kwuz", "KWUZ "}) {
    SetEnv("HOME", home);
    DrawMainMenuScreen();
    EXPECT_EQ(Row(23), Pad("  aspecten.", 80)) << home;
  }
  SetEnv("HOME", "KWUZ");
  DrawMainMenuScreen();
  EXPECT_EQ(Row(23), Pad("  aspecten. Trap=0 load=0 buf=45000 heap=" + LongStr(MemAvail()) +
                             " EXE=TRUE", 80));
}

TEST_F(MainMenuTest, EscSelectsEindeAndEindeAsksWhetherTheProgramEnds) {
  int eindeColumn = 0;
  ScriptWaits({
      {[&] { eindeColumn = int(Row(1).find("Einde")) + 1; }, ""},  // Esc: Einde selected
      {[&] {
         EXPECT_EQ(AttrAt(eindeColumn, 1), ColorRoles[RoleChosenOption]);
         EXPECT_TRUE(Shows("Hoofdgegevens van"));  // not left
       },
       "{Enter}"},
      {[] {
         EXPECT_EQ(Row(1), Pad("Bewaren configuratie en be\x89indigen Fichora Installatie", 80));
         EXPECT_TRUE(MessageIs("U heeft nog geen printopmaak gedefinieerd"));
       },
       ""},
      {[] { EXPECT_TRUE(MessageIs("U heeft de opmaak \"prikbord vanuit kaart\"")); }, ""},
      {[] {  // Esc aborts the save: back to the menu without the end question
         EXPECT_EQ(Row(9), Pad("Wijzigingen bewaren?  Ja           (F1=opheffen)", 80));
       },
       ""},
      {[] {
         EXPECT_TRUE(Shows("Hoofdgegevens van"));
         EXPECT_FALSE(Shows("Einde FCDESIGN?"));
       },
       "{F7}N"},  // the generated parts stay: nothing more is told
      {[] {  // Esc aborts the end question: the menu stays
         EXPECT_EQ(Row(11), Pad("Einde FCDESIGN?       Ja           (F1=opheffen)", 80));
       },
       "{F7}NN"},
  });
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 7);
  EXPECT_EQ(KeysLeft(), 0);
  // Nee leaves the menu without ending: the configuration is closed and freed.
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(MainDbf.file.mode, fmClosed);
  EXPECT_EQ(MainCardLayout.count, 0);
  EXPECT_EQ(MainListLayout.count, 0);
}

// Without card fields only "Kaartontwerp" and "Einde" can be chosen, and
// "Kaartontwerp" runs its first item without a pull-down.
TEST_F(MainMenuTest, WithoutCardFieldsOnlyTheCardDesignerAndEinde) {
  CardLayoutFree(MainCardLayout);
  // The card designer opens at once; leaving it tells of the fields not on the card.
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).substr(0, 8), "F3=Help ");
                  EXPECT_FALSE(MenuHas("Volgorde wijzigen velden"));
                },
                "{F7}"},
               {[] { EXPECT_TRUE(MessageIs("Er zijn 9 velden van het dBASE bestand")); }, " "},
               {[] {
                  for (const char* item : {"Lijst", "Bestand", "Afdrukken", "WP-Shell", "Opties"})
                    EXPECT_EQ(Row(1).find(item), std::string::npos) << item;
                  EXPECT_NE(Row(1).find("Einde"), std::string::npos);
                },
                Leave}});
  ToneLog().clear();
  AddKeysOf("L{Right}{Left}{Enter}");
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_TRUE(QuitRequested);
  ASSERT_FALSE(ToneLog().empty());
  EXPECT_EQ(ToneLog()[0].hz, 165u);  // "L" chooses nothing
}

struct PullDownCase {
  char barKey;
  const std::vector<PullDownItem>* items;
};

// Every pull-down item runs its screen, except the two that are always
// disabled: they have none, so a lost wiring would fall back to the
// "nog niet beschikbaar" message.
TEST_F(MainMenuTest, EveryPullDownItemHasItsScreen) {
  const PullDownCase menus[] = {{'K', &CardDesignItems}, {'L', &ListItems}, {'B', &FileItems},
                                {'A', &PrintItems},      {'W', &ClipboardItems},
                                {'O', &OptionsItems}};
  for (const PullDownCase& m : menus) {
    for (const PullDownItem& item : *m.items) {
      std::string text = Trim(StripTilde(item.text));
      bool alwaysDisabled = text == "Bestandsbeheer" || text == "Routinematige handelingen";
      EXPECT_EQ(item.action == nullptr, alwaysDisabled) << m.barKey << ": " << text;
    }
  }
}

TEST_F(MainMenuTest, TheMainListItemExplainsTheListEditor) {
  ScriptWaits({{[] {
                  // The editor waits on its own rows above the explanation.
                  EXPECT_EQ(Row(4).substr(56),
                            "F7=Einde\xC4\xC4" "F1=Opheffen" + std::string(3, '\xC4'));
                  EXPECT_EQ(AttrAt(80, 4), ColorRoles[RoleFrames]);
                  EXPECT_EQ(Row(3).substr(0, 5), "Naam ");
                  EXPECT_EQ(Row(6).substr(0, 59),
                            "U kunt hier de opmaak van de lijst op het scherm wijzigen. ");
                  EXPECT_EQ(Row(24), Pad("F7=Einde, F1=Opheffen", 80));
                },
                Leave}});
  AddKeysOf("LL");
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 1);
}

// "Lijst" offers the detail list of each detail link; an empty main list
// leaves only the item that makes one.
TEST_F(MainMenuTest, DetailListsAndAnEmptyMainList) {
  LinkCount = 1;
  CardFiles[1].name = "Orders";
  CardFiles[1].detailLink = true;
  CardFiles[1].detailList = &DetailLists[1];
  ScriptWaits({
      {[] {
         EXPECT_TRUE(MenuHas("Wijzigen lijstopmaak"));
         EXPECT_TRUE(MenuHas("dochterslijst van Orders"));
       },
       "L{End}{Enter}"},
      {[] {
         EXPECT_EQ(Row(6).substr(0, 66),
                   "U kunt hier de opmaak van de lijst op het scherm wijzigen voor de ");
         EXPECT_EQ(Row(8).substr(0, 45), "aan een bepaalde Moederkaart gekoppeld zijn. ");
         // An empty detail list starts as a copy of the main list.
         EXPECT_TRUE(ListLayoutsEqual(DetailLists[1], MainListLayout));
         EXPECT_EQ(Row(3).substr(0, 5), "Naam ");
       },
       Leave},
  });
  AddKeysOf("L");
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 2);

  ASSERT_TRUE(LoadExample());
  QuitRequested = false;
  ListLayoutFree(MainListLayout);
  LinkCount = 1;
  CardFiles[1].detailLink = true;
  CardFiles[1].detailList = &DetailLists[1];
  ScriptWaits({{[] {
                  EXPECT_FALSE(MenuHas("Wijzigen lijstopmaak"));
                  EXPECT_FALSE(Shows("dochterslijst"));
                  EXPECT_TRUE(MenuHas("Aanmaken standaard opmaak"));
                },
                "{Esc}{F7}{Enter}{Enter}{Enter}NJ"}});  // the list layout generated too
  AddKeysOf("L");
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 1);
}

TEST_F(MainMenuTest, ItemsOfTheModes) {
  struct Probe {
    bool userConfig;
    bool fieldOffCard;
    std::vector<std::string> shown, hidden;
  } probes[] = {
      {false, false,
       {"Index onderhoud", "Multiuser gebruik (netwerk)", "Gebruikersconfiguraties",
        "Voorwaarde bewaar/wijzig kaart"},
       {"Bestandsbeheer", "Routinematige handelingen", "Overnemen hoofdgegevens",
        "Verwijderen ongebruikte velden"}},
      {false, true, {"Verwijderen ongebruikte velden"}, {}},
      {true, true,
       {"Rechten veranderen", "Overnemen hoofdgegevens", "Volgorde wijzigen velden"},
       {"Index onderhoud", "Comprimeren kaartenbestand", "Gekoppelde configuraties", "Formules",
        "Multiuser gebruik (netwerk)", "Gebruikersconfiguraties", "Verwijderen ongebruikte velden",
        "Voorwaarde bewaar/wijzig kaart"}},
  };
  for (const Probe& p : probes) {
    ASSERT_TRUE(LoadExample());
    QuitRequested = false;
    UserConfigMode = p.userConfig;
    if (p.fieldOffCard) CardLayoutDeleteField(MainCardLayout, 2);
    std::vector<std::string> seen;
    auto look = [&] {
      for (int r = 3; r <= 14; ++r) seen.push_back(Row(r));
    };
    ScriptWaits({{look, "O"}, {look, "K"}, {look, Leave}});
    AddKeysOf("B");
    DesignerMainMenu();
    ASSERT_EQ(WaitsMet, 3);
    auto inPullDowns = [&](const std::string& item) {
      for (const std::string& r : seen)
        if (r.find("\xB3 " + MenuShown(item) + " ") != std::string::npos) return true;
      return false;
    };
    for (const std::string& item : p.shown) EXPECT_TRUE(inPullDowns(item)) << item;
    for (const std::string& item : p.hidden) EXPECT_FALSE(inPullDowns(item)) << item;
  }
}

TEST_F(MainMenuTest, ClipboardCopiesAskBeforeTheyReplaceALayout) {
  ASSERT_EQ(ClipRecordLayout.count, 4);
  ASSERT_EQ(ClipListLayout.count, 0);
  // An empty list layout is replaced without a question.
  AddKeysOf(std::string("WO") + LeaveOneTold);
  DesignerMainMenu();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(ClipboardMenuChoice, 2);

  ASSERT_TRUE(LoadExample());
  QuitRequested = false;
  PrintLayoutInit(ClipListLayout, 1, &CardFiles);
  PrintLayoutAddField(ClipListLayout, 1, 0);
  ScriptWaits({{[] {
                  EXPECT_TRUE(
                      MessageIs("Wilt u de bestaande kaart opmaak overschrijven met een nieuwe ? (J/N) "));
                },
                LeaveOneTold}});  // Esc: Nee
  AddKeysOf("WI");
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 1);
  ASSERT_TRUE(LoadExample());
  QuitRequested = false;
  PrintLayoutInit(ClipListLayout, 1, &CardFiles);
  PrintLayoutAddField(ClipListLayout, 1, 0);
  PrintLayout list;
  CopyPrintLayout(ClipListLayout, list);
  ClipboardMenuChoice = 5;
  AddKeysOf("WIJ");
  ScriptWaits({{[&] {
                  EXPECT_EQ(ClipRecordLayout.count, 1);
                  EXPECT_TRUE(PrintLayoutsEqual(ClipRecordLayout, list));
                  EXPECT_EQ(ClipboardMenuChoice, 1);
                },
                LeaveOneTold}});
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 1);
}

// The screen is drawn again after a pull-down that ended with a choice, not
// after one left with Esc.
TEST_F(MainMenuTest, RedrawnOnlyAfterAChoice) {
  auto mark = [] { WriteAt("XX", 1, 25); };
  ScriptWaits({
      {mark, ""},                                                    // in "Kaartontwerp": Esc
      {[] { EXPECT_EQ(Row(25).substr(0, 2), "XX"); }, "KV"},         // the bar, not redrawn
      {mark, ""},                                                    // the message: Esc
      {[] { EXPECT_EQ(Row(25).substr(0, 2), "  "); }, Leave},        // redrawn
  });
  AddKeysOf("K");
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 4);
}

}  // namespace
}  // namespace fc::test
