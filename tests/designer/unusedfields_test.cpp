// Removing table fields that the card does not show, on the example with
// its cards and memos (and once emptied of cards): what counts as unused,
// the questions, the one consent and backup, the cards and memos after the
// save, and the definition written afterwards.
#include "designer/unusedfields.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/save.h"
#include "designer/state.h"
#include "storage/cardfiles.h"
#include "storage/restruct.h"
#include "support/lebytes.h"
#include "tests/common/keynames.h"
#include "tests/designer/layout_fixture.h"
#include "tests/storage/dbase_testutil.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

TEST(FormulaNamesField, NamesOutsideStringsCommentsAndOtherFiles) {
  struct Case {
    const char* source;
    bool names;
  };
  const Case cases[] = {
      {"POSTCODE", true},
      {"UPPER(postcode)+'x'", true},
      {"\"POSTCODE\"+'POSTCODE'", false},
      {"1:POSTCODE", false},
      {"@:POSTCODE", false},
      {"POSTCODES", false},
      {"NAAM // POSTCODE\r", false},
      {"NAAM // nog\rPOSTCODE", true},
      {"POSTCODE.AND.NAAM", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FormulaNamesField(c.source, "POSTCODE"), c.names) << c.source;
}

constexpr int ADRES = 2, POSTCODE = 3, PLAATS = 4, TELEFOON = 5, SINDS = 6;

struct UnusedFieldsTest : LayoutTest {
  std::string table;  // the table's bytes as it was read
  void SetUp() override {
    LayoutTest::SetUp();
    ConfigChanged = false;
    EnsureMemoBuffer();
  }
  void Load() {
    MainDbf = DbfFile{};  // the layout fixture's descriptors: no file to close
    ASSERT_TRUE(LoadExample());
    table = HostBytes("KLANTEN.DBF");
  }
  // The four fields off the card; the link of BELLERS takes TELEFOON.
  void FourOffTheCard() {
    for (int field : {ADRES, POSTCODE, TELEFOON, SINDS}) {
      int n = CardLayoutFindField(MainCardLayout, field, 0);
      ASSERT_NE(n, 0) << field;
      CardLayoutDeleteField(MainCardLayout, n);
    }
    LinkedTableFields(1, "BELLERS", {{"NUMMER", 'C', 0, 15, 0}});
    CardFiles[1].sourceField = "TELEFOON";
    CardFiles[1].keyField = "NUMMER";
    CardFiles[1].parent = 0;
  }
  // The example emptied of its cards before it is read.
  void WithoutCards() {
    std::string bytes = HostBytes("KLANTEN.DBF");
    size_t header = GetLe16(reinterpret_cast<const uint8_t*>(bytes.data()) + 8);
    PutLe32(reinterpret_cast<uint8_t*>(bytes.data()) + 4, 0);
    PutHost("KLANTEN.DBF", bytes.substr(0, header) + "\x1A");
  }
  // The save: the definition written, the index files erased (told), the
  // cards back from the .BAK.
  static bool Save() {
    AddKeysOf("{Enter}");
    bool saved = SaveConfiguration();
    EXPECT_EQ(KeysLeft(), 0);
    return saved;
  }
  void ExpectTwoGone(const CrossTable& before) {
    CrossTable want = before;
    for (int field : {SINDS, POSTCODE}) {
      want.fields.erase(want.fields.begin() + (field - 1));
      for (CrossCard& c : want.cards) c.values.erase(c.values.begin() + (field - 1));
    }
    EXPECT_EQ(CrossRead(Host("KLANTEN.DBF"), want), "");
  }
  // The field of each record of that code in the written definition.
  std::vector<std::string> LayoutFields(const std::string& code) const {
    int rc = -1;
    std::vector<std::string> out;
    for (const std::string& line : DefRecords(Host("KLANTEN.DEF"), code, rc))
      if (line.rfind(code + " 1|", 0) == 0)
        out.push_back(TrimRight(line.substr(code.size() + 3, line.find(',') - code.size() - 3)));
    return out;
  }
  // The definition the save wrote.
  void ExpectDefinitionFollows() {
    int rc = -1;
    std::vector<std::string> fields = DefRecords(Host("KLANTEN.DEF"), "5", rc);
    ASSERT_EQ(rc, 0);
    std::vector<std::string> names;
    for (const std::string& line : fields)
      if (line.rfind("5 0|", 0) == 0) names.push_back(line.substr(4, line.find(',') - 4));
    EXPECT_EQ(names, (std::vector<std::string>{"NAAM", "ADRES", "PLAATS", "TELEFOON", "OMZET",
                                               "ACTIEF", "NOTITIE"}));
    // The indexes on NAAM and PLAATS: PLAATS is field 3 now.
    std::vector<std::string> indexes;
    for (const std::string& line : DefRecords(Host("KLANTEN.DEF"), "30", rc))
      if (line.rfind("30 0|", 0) == 0) indexes.push_back(line.substr(5, line.find(',') - 5));
    EXPECT_EQ(indexes, (std::vector<std::string>{"1", "3"}));
    // The layouts still name the fields they showed.
    EXPECT_EQ(LayoutFields("61"),
              (std::vector<std::string>{"NAAM", "PLAATS", "OMZET", "ACTIEF", "NOTITIE"}));
    EXPECT_EQ(LayoutFields("63"), (std::vector<std::string>{"NAAM", "PLAATS", "TELEFOON"}));
  }
};

TEST_F(UnusedFieldsTest, CountsOnlyWhatNothingUses) {
  Load();
  FourOffTheCard();
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).substr(0, 48), "Verwijderen ongebruikte velden uit dBASE bestand");
                  EXPECT_NE(RowOf("Het aantal ongebruikte velden is: 3"), 0);
                },
                ""}});  // the wait's Esc: Nee
  RemoveUnusedFields();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(MainDbf.fieldCount, 9);
  // Each use keeps a field out of the count.
  struct Use {
    const char* what;
    void (*set)();
    void (*undo)();
  };
  const Use uses[] = {
      {"formula", [] { AddFormula("PC", 'C', 4, 0, "LEFT(POSTCODE,4)"); }, [] { DeleteFormula("PC"); }},
      {"exit menu",
       [] {
         ExitMenuCount = 1;
         ExitMenus[1].kind = 'F';
         ExitMenus[1].fieldOrValue = "POSTCODE";
       },
       [] { ExitMenuCount = 0; }},
      {"clipboard file", [] { ClipFileField = POSTCODE; }, [] { ClipFileField = 0; }},
  };
  for (const Use& u : uses) {
    u.set();
    EXPECT_TRUE(FieldUsedElsewhere(POSTCODE)) << u.what;
    ScriptWaits({{[] { EXPECT_NE(RowOf("Het aantal ongebruikte velden is: 2"), 0); }, ""}});
    RemoveUnusedFields();
    EXPECT_EQ(WaitsMet, 1) << u.what;
    u.undo();
  }
  EXPECT_FALSE(FieldUsedElsewhere(POSTCODE));
  EXPECT_FALSE(FieldUsedElsewhere(ADRES));
  EXPECT_TRUE(FieldUsedElsewhere(TELEFOON));
}

TEST_F(UnusedFieldsTest, NeeJaJaWithOneConsentAndOneBackup) {
  Load();
  FourOffTheCard();
  CrossTable before = UnitView("D:\\KLANTEN.DBF");
  ASSERT_GT(before.count, 0);
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Veld TELEFOON wordt elders gebruikt en blijft staan.")); },
                "J"}});  // the wait's Esc took the message; Ja for SINDS
  // Ja to the first question, Nee for ADRES, Ja for POSTCODE and the consent.
  AddKeysOf("JNJJ");
  RemoveUnusedFields();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(MainDbf.fieldCount, 7);
  EXPECT_EQ(DbfFieldNo(MainDbf, "POSTCODE"), 0);
  EXPECT_EQ(DbfFieldNo(MainDbf, "SINDS"), 0);
  EXPECT_TRUE(ConfigChanged);
  EXPECT_TRUE(DbfRestructured);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), table);  // the first removal's backup, all cards
  EXPECT_EQ(IndexDefs[2].fieldNo, PLAATS - 1);
  ASSERT_TRUE(Save());
  ExpectDefinitionFollows();
  DbfClose(MainDbf);
  ExpectTwoGone(before);
}

TEST_F(UnusedFieldsTest, TheSameWithoutCards) {
  WithoutCards();
  Load();
  FourOffTheCard();
  CrossTable before = UnitView("D:\\KLANTEN.DBF");
  ASSERT_EQ(before.count, 0);
  AddKeysOf("JNJJ{Enter}J");
  RemoveUnusedFields();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(MainDbf.fieldCount, 7);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), table);
  ASSERT_TRUE(Save());
  ExpectDefinitionFollows();
  DbfClose(MainDbf);
  ExpectTwoGone(before);
}

TEST_F(UnusedFieldsTest, NothingForAUserConfigurationOrAFullCard) {
  Load();
  RemoveUnusedFields();  // every field on the card: no question
  EXPECT_EQ(MainDbf.fieldCount, 9);
  FourOffTheCard();
  UserConfigMode = true;
  RemoveUnusedFields();
  UserConfigMode = false;
  EXPECT_EQ(MainDbf.fieldCount, 9);
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), table);
  EXPECT_FALSE(ConfigChanged);
}

}  // namespace
}  // namespace fc::test
