// What follows the card designer's editor: fields cut to the screen, widened
// fields and the dBASE table, the fields not on the card, and the fixtures
// whose runs do not match their fields.
#include <algorithm>
#include <cstdio>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/carddesign.h"
#include "designer/mainmenu.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "support/files.h"
#include "tests/common/keynames.h"
#include "tests/designer/carddesign_fixture.h"

namespace fc::test {
namespace {

struct CardCheckTest : ExampleCardTest {
};

// dbfread's view of a table: its card count and the length of NAAM.
std::string CrossReadNaam(const std::string& hostPath) {
  std::string cmd =
      "/usr/bin/python3 -c \"import dbfread,sys; t=dbfread.DBF(sys.argv[1], "
      "encoding='cp437', ignore_missing_memofile=True, load=True); "
      "print(len(t.records)+len(t.deleted), [f.length for f in t.fields if f.name=='NAAM'][0])\" '" +
      hostPath + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  return out;
}

const char* Widen = "{Tab}{F5}{CRight}{Enter}";
const char* WideningAsked = "U hebt het veld \"NAAM\" een grotere lengte gegeven.";
const char* ConsentAsked = "Wilt u inderdaad veranderingen aanbrengen in de struktuur";

TEST_F(CardCheckTest, DeclinedWideningLeavesTheTableAndReturnsTheField) {
  std::string dbf = HostBytes("KLANTEN.DBF");
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs(WideningAsked)); }, "N"}});
  AddKeysOf(std::string(Widen) + "{F7}");
  EditCardLayout();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
  ASSERT_TRUE(FieldOf("NAAM"));
  EXPECT_EQ(FieldOf("NAAM")->screenLength, 30);
  EXPECT_EQ(FieldOf("NAAM")->dbfLength, 30);
  EXPECT_FALSE(DbfRestructured);
}

TEST_F(CardCheckTest, AgreedWideningRestructuresWithTheCardsInTheBak) {
  std::string cards = CrossReadNaam(Host("KLANTEN.DBF"));
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs(WideningAsked)); }, "J"},
               {[] { EXPECT_TRUE(MessageIs(ConsentAsked)); }, "J"}});
  AddKeysOf(std::string(Widen) + "{F7}");
  EditCardLayout();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_TRUE(DbfRestructured);
  EXPECT_TRUE(StructureChangeAgreed);
  EXPECT_EQ(CrossReadNaam(Host("KLANTEN.BAK")), cards);
  EXPECT_EQ(CrossReadNaam(Host("KLANTEN.DBF")), "0 31\n");
  EXPECT_EQ(FieldOf("NAAM")->screenLength, 31);
  EXPECT_EQ(MainListLayout.fields[0].dbfLength, 31) << "the list follows the table";
}

TEST_F(CardCheckTest, TwoWideningsAskConsentOnce) {
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs(WideningAsked)); }, "J"},
               {[] { EXPECT_TRUE(MessageIs(ConsentAsked)); }, "J"},
               {[] { EXPECT_TRUE(MessageIs("U hebt het veld \"ADRES\"")); }, "J"}});
  AddKeysOf(std::string(Widen) + "{Tab}{F5}{CRight}{CRight}{Enter}{F7}");
  EditCardLayout();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_EQ(FieldOf("NAAM")->screenLength, 31);
  EXPECT_EQ(FieldOf("ADRES")->screenLength, 32);
  EXPECT_EQ(MainDbf.fields[2].length, 32);
}

// A table made for this configuration widens without a question; a user
// configuration never changes the table.
TEST_F(CardCheckTest, NewTableWidensSilentlyUserConfigurationNever) {
  struct Case {
    bool newTable, userConfig;
    int length;
  };
  for (Case c : {Case{false, true, 30}, Case{true, false, 31}}) {
    CloseConfigFiles();
    FreeConfiguration();
    ASSERT_TRUE(LoadExample());
    NewDatabaseCreated = c.newTable;
    UserConfigMode = c.userConfig;
    ScriptWaits({});
    AddKeysOf(std::string(Widen) + "{F7}");
    EditCardLayout();
    EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(WaitsMet, 0) << c.newTable;
    EXPECT_EQ(MainDbf.fields[1].length, c.length) << c.newTable;
    EXPECT_EQ(FieldOf("NAAM")->screenLength, c.length) << c.newTable;
  }
}

// Blanks typed in front of a field push it right: a field reaching past
// column 80 is cut to end there, one starting beyond it goes, and so does a
// date field that no longer fits.
TEST_F(CardCheckTest, FieldsPushedPastTheScreenAreCutOrDeleted) {
  struct Case {
    const char* keys;
    const char* gone;   // table fields that left the card
    const char* field;  // and one that stays
    int column, length;
  };
  const Case cases[] = {
      {"{Home}", "", "NAAM", 16, 30},
      // 60 blanks: NAAM at 76, cut to 5.
      {"{Home}                                                            ", "", "NAAM", 76, 5},
      // 66 blanks: NAAM starts at 82.
      {"{Home}                                                                  ", "NAAM", "ADRES",
       16, 30},
      // On the SINDS line, 58 blanks: the date at 74 would be cut to 7; OMZET beyond 81.
      {"{Down}{Down}{Down}{Down}{Home}"
       "                                                          ",
       "SINDS OMZET", "NAAM", 16, 30},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadExample());
    std::string gone = c.gone;
    if (!gone.empty()) {
      int k = 1 + int(std::count(gone.begin(), gone.end(), ' '));
      std::string text = k == 1 ? "Er is 1 veld" : "Er zijn " + std::to_string(k) + " velden";
      ScriptWaits({{[text] { EXPECT_TRUE(MessageIs(text)); }, " "}});
    } else {
      ScriptWaits({});
    }
    AddKeysOf(std::string(c.keys) + "{F7}");
    EditCardLayout();
    EXPECT_EQ(KeysLeft(), 0) << c.keys;
    for (size_t at = 0; !gone.empty();) {
      size_t end = gone.find(' ', at);
      std::string name = gone.substr(at, end - at);
      EXPECT_FALSE(FieldOf(name.c_str())) << name;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    const CardField* f = FieldOf(c.field);
    ASSERT_TRUE(f) << c.keys;
    EXPECT_EQ(f->column, c.column) << c.keys;
    EXPECT_EQ(f->screenLength, c.length) << c.keys;
    for (int n = 1; n <= MainCardLayout.count; ++n) {
      const CardField& g = MainCardLayout.fields[size_t(n - 1)];
      EXPECT_LE(g.column + g.screenLength, 81) << n;
    }
    CardLayoutFree(MainCardLayout);
  }
}

// 70 lines opened above the card push its last three rows past the 75 lines
// of a card: their fields go, with the message, and the image holds 75 rows.
TEST_F(CardCheckTest, SeventyEightLinesKeepSeventyFive) {
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Het kaartontwerp mag maximaal 75 regels")); }, " "},
               {[] { EXPECT_TRUE(MessageIs("Er zijn 2 velden")); }, " "}});
  CardLastLine = 20;
  AddKeysOf(std::string(70, '\r') + "{F7}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_EQ(MainCardLayout.lineCount, 75);
  EXPECT_EQ(MainCardLayout.bottom, 77);
  EXPECT_EQ(CardLastLine, 0) << "the card height returns to standard";
  EXPECT_FALSE(FieldOf("ACTIEF"));
  EXPECT_FALSE(FieldOf("NOTITIE"));
  ASSERT_TRUE(FieldOf("OMZET"));
  EXPECT_EQ(FieldOf("OMZET")->row, 77);
}

// A definition whose fields are not in text order (written by hand or by
// another program): each field keeps its own record, wherever it stands.
TEST_F(CardCheckTest, FieldsOutOfOrderKeepTheirOwnProperties) {
  std::vector<std::string> shown = CardFieldsShown(MainCardLayout);
  std::vector<int> editNos;
  for (int i = 0; i < MainCardLayout.count; ++i)
    editNos.push_back(MainCardLayout.fields[size_t(i)].editNo);
  std::reverse(MainCardLayout.fields.begin(), MainCardLayout.fields.begin() + MainCardLayout.count);
  MainCardLayout.fields[0].hotkey = 'X';  // NOTITIE's, chosen
  ScriptWaits({});
  AddKeysOf("{F7}");
  EditCardLayout();
  EXPECT_EQ(CardFieldsShown(MainCardLayout), shown);
  for (int i = 0; i < MainCardLayout.count; ++i)
    EXPECT_EQ(MainCardLayout.fields[size_t(i)].editNo, editNos[size_t(i)]) << i;
  EXPECT_EQ(FieldOf("NOTITIE")->hotkey, 'X');
  EXPECT_EQ(FieldOf("NOTITIE")->decimals, 2) << "the memo's lines stay with it";
}

// A field below the card's rows is named by the load and leaves the layout;
// the others keep their places and no internal error follows.
TEST_F(CardCheckTest, FieldOutsideTheImageLeavesSilentlyAfterTheLoad) {
  MainCardLayout.fields[2].row = 40;  // POSTCODE
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Error in configuration: Fields defined outside")); },
                " "},
               {nullptr, "{F7}"},
               {[] { EXPECT_TRUE(MessageIs("Er is 1 veld")); }, " "}});
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_FALSE(FieldOf("POSTCODE"));
  ASSERT_TRUE(FieldOf("PLAATS"));
  EXPECT_EQ(FieldOf("PLAATS")->column, 38);
  EXPECT_EQ(FieldOf("PLAATS")->screenLength, 20);
}

// A field wholly under another shares its run: the run count falls short,
// the layout returns to what it was before the editor, with the message.
TEST_F(CardCheckTest, OverlappingFieldsPutTheLayoutBack) {
  CardField& plaats = MainCardLayout.fields[3];
  plaats.column = 17;  // inside POSTCODE's run
  plaats.screenLength = 5;
  std::vector<std::string> before = CardFieldsShown(MainCardLayout);
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Interne fout FCDESIGN, procedure EdUpdateCardLayout")); },
                " "}});
  AddKeysOf("{F7}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(CardFieldsShown(MainCardLayout), before);
}

// The modem's phone field goes on naming its field after a move, and none
// once its field left the card.
TEST_F(CardCheckTest, PhoneFieldFollowsItsField) {
  int telefoon = CardFieldNamed(MainCardLayout, "TELEFOON");
  ModemSettings.phoneField = uint8_t(telefoon);
  // NAAM moves behind TELEFOON: TELEFOON's place number drops by one.
  ScriptWaits({});
  AddKeysOf("{Tab}{F5}{Down}{Down}{Down}{End}{Enter}{F7}");
  EditCardLayout();
  EXPECT_EQ(ModemSettings.phoneField, CardFieldNamed(MainCardLayout, "TELEFOON"));
  EXPECT_EQ(ModemSettings.phoneField, telefoon - 1);
  // TELEFOON removed with Del: none is dialled.
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Mag veld TELEFOON verwijderd worden")); }, "J"},
               {nullptr, "{F7}"},
               {[] { EXPECT_TRUE(MessageIs("Er is 1 veld")); }, " "}});
  AddKeysOf("{Down}{Down}{Down}{Tab}{Del}");
  EditCardLayout();
  EXPECT_FALSE(FieldOf("TELEFOON"));
  EXPECT_EQ(ModemSettings.phoneField, 0);
}

// Leaving without a save: a new empty table whose structure nobody agreed
// to goes while it was never saved, one agreed to or saved stays; a
// restructured table is put back from its .BAK, with the message.
TEST_F(CardCheckTest, LeavingUnsavedUndoesTheTableChanges) {
  struct Case {
    bool created, agreed, restructured, unsaved;
    bool tableKept;
  };
  for (Case c : {Case{true, false, false, true, false}, Case{true, true, false, true, true},
                 Case{true, false, false, false, true}, Case{false, false, true, false, true}}) {
    PutHost("NEW.DBF", "new table");
    PutHost("NEW.BAK", "old cards");
    NewDatabaseCreated = c.created;
    StructureChangeAgreed = c.agreed;
    DbfRestructured = c.restructured;
    NewTableUnsaved = c.unsaved;
    ScriptWaits(c.restructured ? std::vector<WaitStep>{{[] {
                                   EXPECT_TRUE(MessageIs("Database bestand D:\\NEW.DBF blijft ongewijzigd."));
                                 },
                                 " "}}
                               : std::vector<WaitStep>{});
    UndoUnsavedTableChanges("D:\\NEW.DBF");
    EXPECT_EQ(FileExists("D:\\NEW.DBF"), c.tableKept) << c.created << c.agreed << c.unsaved;
    if (c.restructured) {
      EXPECT_EQ(HostBytes("NEW.DBF"), "old cards");
      EXPECT_FALSE(FileExists("D:\\NEW.BAK"));
      EXPECT_FALSE(DbfRestructured);
    }
  }
}

}  // namespace
}  // namespace fc::test
