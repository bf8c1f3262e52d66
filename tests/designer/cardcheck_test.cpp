// What follows the card designer's editor: fields cut to the screen, widened
// fields and the dBASE table, the fields not on the card, and the fixtures
// whose runs do not match their fields.
#include <cstdio>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/carddesign.h"
#include "designer/mainmenu.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "tests/common/keynames.h"
#include "tests/designer/carddesign_fixture.h"

namespace fc::test {
namespace {

struct CardCheckTest : CardDesignTest {
  void SetUp() override {
    CardDesignTest::SetUp();
    ASSERT_TRUE(LoadExample());
  }
  // The card field of that table field, or nullptr.
  static const CardField* FieldOf(const char* name) {
    int n = CardFieldNamed(MainCardLayout, name);
    return n ? &MainCardLayout.fields[size_t(n - 1)] : nullptr;
  }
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

}  // namespace
}  // namespace fc::test
