// The date and time form choosers, a new card field (F9) on a new table and
// on the example with its cards, the "Veldopmaak" dialog and the print
// settings of a layout item.
#include "designer/fieldtypes.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "designer/addfield.h"
#include "designer/fielddisplay.h"
#include "designer/save.h"
#include "designer/state.h"
#include "storage/cardfiles.h"
#include "storage/restruct.h"
#include "support/lebytes.h"
#include "support/screen.h"
#include "tests/common/keynames.h"
#include "tests/designer/layout_fixture.h"
#include "tests/storage/dbase_testutil.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

template <typename Screen>
void RunKeys(Screen screen, const std::string& keys) {
  AddKeysOf(keys);
  screen();
  EXPECT_EQ(KeysLeft(), 0) << keys;
}

// ---- Date and time forms ----

// What a form's text says of its field: the weekday part ("di." 3, "din."
// 4, the full name 10), the year first, the length.
void FormOfText(const std::string& text, uint8_t& length, uint8_t& form) {
  int part = 0;
  std::string rest = text;
  for (auto [prefix, size] : {std::pair{"dinsdag ", 10}, {"din.", 4}, {"di.", 3}}) {
    if (rest.rfind(prefix, 0) == 0) {
      part = size;
      rest = rest.substr(std::strlen(prefix));
      break;
    }
  }
  length = uint8_t(rest.size() + size_t(part));
  form = uint8_t(part + (rest.rfind("JJ", 0) == 0 ? 32 : 0));
}

TEST(DateForms, AllSixteenBothWays) {
  for (int n = 1; n <= 16; ++n) {
    uint8_t wantLength = 0, wantForm = 0, length = 0, form = 0;
    FormOfText(DateFormTable[size_t(n - 1)].form, wantLength, wantForm);
    DateFormOfNumber(n, length, form);
    EXPECT_EQ(length, wantLength) << n;
    EXPECT_EQ(form, wantForm) << n;
    EXPECT_EQ(DateFormNumber(length, form), n) << n;
  }
  struct Case {
    int entry, length, form;
  };
  for (const Case& c : {Case{8, 20, 10}, Case{16, 20, 42}, Case{1, 8, 0}}) {
    uint8_t length = 0, form = 0;
    DateFormOfNumber(c.entry, length, form);
    EXPECT_EQ(length, c.length) << c.entry;
    EXPECT_EQ(form, c.form) << c.entry;
  }
}

using ChooserTest = LayoutTest;

TEST_F(ChooserTest, DateFormChosenOnTheScreenOrKeptAfterAnAbort) {
  uint8_t length = 8, form = 0;
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(18), Pad("Bij een datumveld kunt u kiezen uit diverse manieren om het veld", 80));
                  EXPECT_EQ(Row(25).substr(52, 18), "dinsdag JJJJ-MM-DD");
                  EXPECT_EQ(Row(22).substr(9, 8), "DD-MM-JJ");
                },
                ""}});
  ChooseDateForm(length, form);  // the wait's Esc
  EXPECT_EQ(length, 8);
  EXPECT_EQ(form, 0);
  RunKeys([&] { ChooseDateForm(length, form); }, "{End}{Enter}");
  EXPECT_EQ(length, 20);
  EXPECT_EQ(form, 42);
  // From 20/42 one to the left: "din.JJJJ-MM-DD".
  RunKeys([&] { ChooseDateForm(length, form); }, "{Left}{Enter}");
  EXPECT_EQ(length, 14);
  EXPECT_EQ(form, 36);
}

TEST_F(ChooserTest, TimeForms) {
  struct Case {
    int length;
    const char* keys;
    int result;
  };
  const Case cases[] = {{2, "{Enter}", 2}, {5, "{Enter}", 5}, {8, "{Enter}", 8},
                        {5, "{Right}{Enter}", 8}, {5, "{Esc}", 5}};
  for (const Case& c : cases) {
    int got = 0;
    RunKeys([&] { got = ChooseTimeForm(c.length, false); }, c.keys);
    EXPECT_EQ(got, c.result) << c.length << c.keys;
  }
  // Shown only: nothing is asked.
  ScrollUp(1, 22, 80, 22, 0);
  for (auto [length, shown] : {std::pair{2, "HH      "}, {5, "HH:MM   "}, {8, "HH:MM:SS"}}) {
    EXPECT_EQ(ChooseTimeForm(length, true), length);
    EXPECT_EQ(Row(22).substr(33, 8), shown);
    EXPECT_EQ(AttrAt(34, 22), ColorRoles[RoleHighlight]);
    ScrollUp(1, 22, 80, 22, 0);
  }
}

// ---- A new card field ----

// Header bytes of a table file.
struct TableHeader {
  int version = 0, headerLength = 0, recordLength = 0;
  std::vector<std::string> fields;  // "NAME C 30.0"
};

TableHeader HeaderOf(const std::string& bytes) {
  TableHeader h;
  auto u = [&](size_t i) { return int(uint8_t(bytes[i])); };
  h.version = u(0);
  h.headerLength = u(8) | u(9) << 8;
  h.recordLength = u(10) | u(11) << 8;
  for (size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32) {
    std::string name = bytes.substr(at, 11);
    name = name.substr(0, name.find('\0'));
    h.fields.push_back(name + " " + bytes[at + 11] + " " + std::to_string(u(at + 16)) + "." +
                       std::to_string(u(at + 17)));
  }
  return h;
}

// An application being made: an empty table KLANT and an empty card.
struct NewTableTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(DbfCreate(MainDbf, "D:\\KLANT.DBF"));
    CardFiles[0].table = &MainDbf;
    CardFiles[0].name = "Klant";
    CardLayoutFree(MainCardLayout);
    CardLayoutInit(MainCardLayout, 1, 3, 80, ScreenRows, 1, &CardFiles);
    NewDatabaseCreated = true;
  }
  CardField& Last() { return MainCardLayout.fields[size_t(MainCardLayout.count - 1)]; }
};

TEST_F(NewTableTest, EachTypeGoesToTheTableAndTheCard) {
  struct Case {
    const char* keys;
    const char* table;  // the descriptor as written
    int screen, decimals;
    char letter;
  };
  const Case cases[] = {
      {"NAAM{Enter}{Enter}30{Enter}", "NAAM C 30.0", 30, 0, 'C'},
      {"PRIJS{Enter}G8{Enter}2{Enter}", "PRIJS N 8.2", 8, 2, 'N'},
      {"EEN{Enter}G1{Enter}", "EEN N 1.0", 1, 0, 'N'},  // no decimals asked
      {"TWEE{Enter}G2{Enter}", "TWEE N 2.0", 2, 0, 'N'},
      {"GEBDATUM{Enter}D{End}{Enter}", "GEBDATUM D 8.0", 20, 42, 'D'},
      {"BEGIN{Enter}I{Enter}", "BEGIN C 5.1", 5, 0, 'T'},
      {"LID{Enter}J", "LID L 1.0", 3, 0, 'L'},
      // The first memo field makes the memo file, which is told.
      {"NOTITIE{Enter}M{Enter}{Enter}{Enter}", "NOTITIE M 10.0", 50, 2, 'M'},
  };
  std::vector<std::string> descriptors;
  for (const Case& c : cases) {
    bool added = false;
    RunKeys([&] { added = AddCardField(); }, c.keys);
    ASSERT_TRUE(added) << c.keys;
    EXPECT_EQ(Last().screenLength, c.screen) << c.keys;
    EXPECT_EQ(Last().decimals, c.decimals) << c.keys;
    EXPECT_EQ(Last().inputLetter, c.letter) << c.keys;
    EXPECT_EQ(Last().fieldNo, MainDbf.fieldCount) << c.keys;
    descriptors.push_back(c.table);
  }
  TableHeader h = HeaderOf(HostBytes("KLANT.DBF"));
  EXPECT_EQ(h.version, 0x83);  // the memo field made the memo file
  EXPECT_EQ(h.fields, descriptors);
  EXPECT_EQ(h.headerLength, 32 * 8 + 33);
  EXPECT_EQ(h.recordLength, 1 + 30 + 8 + 1 + 2 + 8 + 5 + 1 + 10);
  std::string memo = HostBytes("KLANT.DBT");
  ASSERT_GE(memo.size(), 4u);
  EXPECT_EQ(GetLe32(reinterpret_cast<const uint8_t*>(memo.data())), 1u);  // next free block
  EXPECT_FALSE(fs::exists(Host("KLANT.BAK")));
}

TEST_F(NewTableTest, ABadNameIsRenamedAndSaid) {
  struct Case {
    const char* typed;
    const char* name;
  };
  const Case cases[] = {{"1NAAM", "A1NAAM"}, {"NAAM", "NAAM2"}, {"AB-CD", "ABCD"}};
  RunKeys(AddCardField, "NAAM{Enter}{Enter}{Enter}");
  for (const Case& c : cases) {
    std::string said = std::string("De naam van het nieuwe veld was niet correct of bestond reeds. ") +
                       "De naam is gewijzigd in \"" + c.name + "\".";
    ScriptWaits({{[&] {
                    EXPECT_TRUE(MessageIs(said)) << MessageText;
                  },
                  "{Enter}{Enter}"}});  // the wait's Esc took the message
    AddKeysOf(std::string(c.typed) + "{Enter}");
    EXPECT_TRUE(AddCardField());
    EXPECT_EQ(WaitsMet, 1) << c.typed;
    EXPECT_EQ(TrimRight(MainDbf.fields[MainDbf.fieldCount].name), c.name);
  }
}

TEST_F(NewTableTest, AnAbortOrAnEmptyNameAddsNothing) {
  for (const char* keys : {"{Esc}", "{Enter}", "X{Enter}{Esc}", "X{Enter}G{Esc}",
                           "X{Enter}D{Esc}", "X{Enter}M{Enter}{Esc}"}) {
    bool added = true;
    RunKeys([&] { added = AddCardField(); }, keys);
    EXPECT_FALSE(added) << keys;
    EXPECT_EQ(MainDbf.fieldCount, 0) << keys;
    EXPECT_EQ(MainCardLayout.count, 0) << keys;
  }
}

struct LimitTest : LayoutTest {
  // n fields F1..Fn of 2 characters.
  static void Fields(int n) {
    MainDbf.fields.assign(1, FieldDesc{});
    for (int k = 1; k <= n; ++k) {
      FieldDesc f;
      f.name = "F" + IntStr(k);
      f.type = 'C';
      f.length = 2;
      MainDbf.fields.push_back(f);
    }
    MainDbf.fieldCount = uint8_t(n);
  }
};

TEST_F(LimitTest, BothLimitsOf125) {
  Fields(1);
  NewCard({});
  for (int k = 0; k < 125; ++k) CardLayoutAddField(MainCardLayout, 1, 1, 3, 0);
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs("Er kunnen maximaal 125 velden op het scherm worden afgebeeld."));
                },
                ""}});
  EXPECT_FALSE(AddCardField());
  EXPECT_EQ(WaitsMet, 1);

  Fields(125);
  NewCard({});
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs("Er kunnen maximaal 125 dBASE velden worden gedefinieerd. "
                                        "Toevoegen van een extra veld is niet mogelijk."));
                },
                ""}});
  AddKeysOf("NIEUW{Enter}");
  EXPECT_FALSE(AddCardField());
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(MainCardLayout.count, 0);
}

// Fields of a linked table and formulas come only from their lists, as
// do those of a user configuration; linked ones show and are not typed in.
TEST_F(LimitTest, ForeignFieldsAndUserConfigurationsOfferNoNewName) {
  Fields(2);
  NewCard({});
  CardLayoutAddField(MainCardLayout, 1, 1, 3, 0);
  CardLayoutAddField(MainCardLayout, 2, 10, 3, 0);
  LinkedTableFields(1, "ORDERS", {{"NUMMER", 'C', 0, 6, 0}, {"DATUM", 'D', 0, 8, 0}});
  AddFormula("BRUTO", 'N', 10, 2, "F1*2");
  // The linked table: its list, and no word of new fields.
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(5).substr(0, 32), "uit de velden van het dBASE best");
                  EXPECT_EQ(RowOf("NIEUW"), 0);
                },
                "{Down}{Enter}DATUM{Enter}"}});
  AddKeysOf("{Down}{Enter}");  // the file list: main table, ORDERS, Formule
  EXPECT_FALSE(AddCardField());  // the wait's Esc ended the first try
  EXPECT_TRUE(AddCardField());
  EXPECT_EQ(KeysLeft(), 0);
  const CardField& linked = LastCardField();
  EXPECT_EQ(linked.link, 1);
  EXPECT_EQ(linked.fieldNo, 2);
  EXPECT_EQ(linked.defaultMoment, 'K');
  EXPECT_EQ(linked.readOnly, 255);
  // A formula, then the formulas are all on the card.
  RunKeys(AddCardField, "{End}{Enter}BRUTO{Enter}");
  EXPECT_EQ(LastCardField().link, FormulaFile);
  EXPECT_EQ(LastCardField().readOnly, 255);
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Alle gedefinieerde formules zijn reeds in de schermweergave opgenomen.")); },
                ""}});
  AddKeysOf("{End}{Enter}");
  EXPECT_FALSE(AddCardField());
  EXPECT_EQ(WaitsMet, 1);
  // A user configuration with every main-table field on the card.
  UserConfigMode = true;
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs(
                      "Alle bestaande velden uit het dBASE bestand zijn reeds in de schermweergave opgenomen."));
                },
                ""}});
  AddKeysOf("{Enter}");
  EXPECT_FALSE(AddCardField());
  EXPECT_EQ(WaitsMet, 1);
  // ... and with one off it: only the list.
  CardLayoutDeleteField(MainCardLayout, 2);
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(4).substr(0, 32), "Hiernaast kunt u een keuze maken");
                  EXPECT_EQ(RowOf("NIEUW"), 0);
                },
                ""}});
  AddKeysOf("{Enter}");
  EXPECT_FALSE(AddCardField());
  UserConfigMode = false;
}

// ---- The example with its cards ----

struct ExampleFieldTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(LoadExample());
    ASSERT_GT(MainDbf.cardCount, 0);
    EnsureMemoBuffer();
  }
  bool Exists(const std::string& name) const { return fs::exists(Host(name)); }
  int CardFieldOf(const std::string& name) {
    int no = DbfFieldNo(MainDbf, name);
    return CardLayoutFindField(MainCardLayout, no, 0);
  }
  // The save: the definition written, the index files erased (told), the
  // cards back from the .BAK.
  static bool Save() {
    AddKeysOf("{Enter}");
    bool saved = SaveConfiguration();
    EXPECT_EQ(KeysLeft(), 0);
    return saved;
  }
};

TEST_F(ExampleFieldTest, ARefusedConsentLeavesTableAndCard) {
  std::string before = HostBytes("KLANTEN.DBF");
  int fields = MainCardLayout.count;
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs(
                      "Wilt u inderdaad veranderingen aanbrengen in de struktuur van het dBASE bestand"));
                },
                ""}});  // the wait's Esc: Nee
  AddKeysOf("EXTRA{Enter}{Enter}{Enter}");
  EXPECT_FALSE(AddCardField());
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), before);
  EXPECT_EQ(MainCardLayout.count, fields);
  EXPECT_FALSE(Exists("KLANTEN.BAK"));
  EXPECT_FALSE(DbfRestructured);
}

TEST_F(ExampleFieldTest, TwoAdditionsMakeOneBackupAndTheCardsComeBack) {
  CrossTable want = UnitView("D:\\KLANTEN.DBF");
  RunKeys(AddCardField, "EXTRA{Enter}{Enter}{Enter}J");
  ASSERT_TRUE(Exists("KLANTEN.BAK"));
  EXPECT_TRUE(DbfRestructured);
  std::string bak = HostBytes("KLANTEN.BAK");
  RunKeys(AddCardField, "BEDRAG{Enter}G{Enter}{Enter}");  // no second question, no second backup
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), bak);
  EXPECT_EQ(MainDbf.fieldCount, 11);
  ASSERT_TRUE(Save());
  want.fields.push_back({"EXTRA", 'C', 20, 0});
  want.fields.push_back({"BEDRAG", 'N', 10, 0});
  for (CrossCard& c : want.cards) {
    c.values.push_back(std::string(20, ' '));
    c.values.push_back(std::string(10, ' '));
  }
  DbfClose(MainDbf);
  EXPECT_EQ(CrossRead(Host("KLANTEN.DBF"), want), "");
}

TEST_F(ExampleFieldTest, ABackupOfOtherCardsIsNotReplacedUnasked) {
  PutHost("KLANTEN.BAK", "oude kaarten");
  std::string before = HostBytes("KLANTEN.DBF");
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("D:\\KLANTEN.BAK vervangen")); }, ""}});  // Esc: Nee
  AddKeysOf("EXTRA{Enter}{Enter}{Enter}J");
  EXPECT_FALSE(AddCardField());
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), "oude kaarten");
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), before);
  EXPECT_FALSE(StructureChangeAgreed);
}

// A .BAK with cards the table lacks (a rebuild cut short; one of the 15 is
// deleted and does not count) is the only copy of them: no structure change
// may replace it.
struct ShortTableTest : ExampleFieldTest {
  void SetUp() override {
    DesignerTest::SetUp();
    std::string bytes = HostBytes("KLANTEN.DBF");
    PutHost("KLANTEN.BAK", bytes);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t header = GetLe16(b + 8), record = GetLe16(b + 10);
    PutLe32(reinterpret_cast<uint8_t*>(bytes.data()) + 4, 5);
    PutHost("KLANTEN.DBF", bytes.substr(0, header + 5 * record) + "\x1A");
    ASSERT_TRUE(LoadExample());
    ASSERT_EQ(MainDbf.cardCount, 5);
  }
};

TEST_F(ShortTableTest, ABackupWithCardsTheTableLacksRefusesTheChange) {
  std::string bak = HostBytes("KLANTEN.BAK"), table = HostBytes("KLANTEN.DBF");
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("D:\\KLANTEN.BAK bevat 14 kaarten die niet in")) << MessageText; },
                ""}});
  AddKeysOf("EXTRA{Enter}{Enter}{Enter}J");
  EXPECT_FALSE(AddCardField());
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), bak);
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), table);
  EXPECT_FALSE(StructureChangeAgreed);
}

// ---- Veldopmaak ----

TEST_F(ExampleFieldTest, DisplayOfYesNoFieldsCannotChange) {
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs("De veldweergave van een \"JA/NEE\" veld kan niet gewijzigd worden."));
                },
                ""}});
  EditFieldDisplay(CardFieldOf("ACTIEF"));
  EXPECT_EQ(WaitsMet, 1);
}

TEST_F(ExampleFieldTest, NumberWidenedAfterConsentOrKeptWhenRefused) {
  int n = CardFieldOf("OMZET");
  CardField& f = MainCardLayout.fields[size_t(n - 1)];
  std::string before = HostBytes("KLANTEN.DBF");
  // Refused: the old length stays, and bounds the screen length.
  RunKeys([&] { EditFieldDisplay(n); }, "12{Enter}N{Enter}{Enter}{Enter}");
  EXPECT_EQ(f.dbfLength, 10);
  EXPECT_EQ(f.screenLength, 10);
  EXPECT_EQ(MainDbf.fields[7].length, 10);
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), before);
  // Agreed: the table field is 12 wide, the card shows 12 with one decimal.
  RunKeys([&] { EditFieldDisplay(n); }, "12{Enter}J12{Enter}{Enter}1{Enter}");
  EXPECT_EQ(f.dbfLength, 12);
  EXPECT_EQ(f.screenLength, 12);
  EXPECT_EQ(f.decimals, 1);
  EXPECT_EQ(MainDbf.fields[7].length, 12);
  EXPECT_EQ(MainDbf.fields[7].decimals, 2);
  EXPECT_TRUE(Exists("KLANTEN.BAK"));
}

TEST_F(ExampleFieldTest, DisplayByLetter) {
  int sinds = CardFieldOf("SINDS"), naam = CardFieldOf("NAAM"), omzet = CardFieldOf("OMZET");
  RunKeys([&] { EditFieldDisplay(sinds); }, "{End}{Enter}");
  EXPECT_EQ(MainCardLayout.fields[size_t(sinds - 1)].screenLength, 20);
  EXPECT_EQ(MainCardLayout.fields[size_t(sinds - 1)].decimals, 42);
  EXPECT_EQ(Row(14).substr(0, 45), "Het veld SINDS is van het soort       : DATUM");
  // A user configuration shows the table length and asks the screen length.
  UserConfigMode = true;
  RunKeys([&] { EditFieldDisplay(naam); }, "20{Enter}");
  EXPECT_EQ(MainCardLayout.fields[size_t(naam - 1)].screenLength, 20);
  EXPECT_EQ(Row(16).substr(0, 42), "Lengte van dBASE/formule veld (1..80) : 30");
  EXPECT_EQ(Row(8).substr(0, 30), "Omdat u momenteel een gebruike");
  // An abort keeps what was changed before it.
  RunKeys([&] { EditFieldDisplay(omzet); }, "8{Enter}{Esc}");
  EXPECT_EQ(MainCardLayout.fields[size_t(omzet - 1)].screenLength, 8);
  EXPECT_EQ(MainCardLayout.fields[size_t(omzet - 1)].decimals, 2);
  UserConfigMode = false;
}

TEST_F(LimitTest, ATimeOfTwoPositionsHasNoDisplayChoice) {
  MainTableFields({{"UUR", 'C', 0, 2, 1}, {"BEGIN", 'C', 0, 8, 1}});
  NewCard({});
  CardLayoutAddField(MainCardLayout, 1, 1, 3, 0);
  CardLayoutAddField(MainCardLayout, 2, 10, 3, 0);
  UserConfigMode = true;  // the table stays: the form is only shown
  EditFieldDisplay(1);
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(Row(22).substr(0, 35), "Opslag tijd in dBASE bestand :   HH");
  EXPECT_EQ(Row(24), Pad("Weergave tijd op het scherm  :", 80));
  // Of eight positions the screen may show fewer.
  RunKeys([] { EditFieldDisplay(2); }, "{Left}{Enter}");
  EXPECT_EQ(MainCardLayout.fields[1].screenLength, 5);
  UserConfigMode = false;
}

// ---- Print settings ----

struct PrintSettingsTest : ExampleFieldTest {
  PrintLayout layout;
  void SetUp() override {
    ExampleFieldTest::SetUp();
    PrintLayoutInit(layout, 4, &CardFiles);
    PrintLayoutAddField(layout, DbfFieldNo(MainDbf, "OMZET"), 0);
    EdTotalsAllowed = false;
  }
  void TearDown() override {
    PrintLayoutFree(layout);
    EdTotalsAllowed = false;
    ExampleFieldTest::TearDown();
  }
  PrintField& Item() { return layout.fields[0]; }
};

TEST_F(PrintSettingsTest, TheTotalQuestionOnlyInAFooter) {
  for (bool footer : {true, false}) {
    EdTotalsAllowed = footer;
    Item().type = 'N';
    ScriptWaits({{[footer] {
                    EXPECT_EQ(Row(18).rfind("Totaal afdrukken in plaats van veldinhoud", 0) == 0, footer);
                    EXPECT_EQ(Row(20).substr(0, 39), "Lengte weergave veld                  :");
                  },
                  ""}});  // at the separators; the wait's Esc ends there
    AddKeysOf(footer ? "{Enter}{Enter}{Enter}J{Enter}" : "{Enter}{Enter}{Enter}{Enter}");
    EditFieldPrintSettings(layout, 1);
    EXPECT_EQ(WaitsMet, 1);
    EXPECT_EQ(Item().type, footer ? 'A' : 'N');
  }
}

TEST_F(PrintSettingsTest, TheFourSeparatorPresetsBothWays) {
  struct Case {
    char thousands, decimal;
    const char* label;
  };
  const Case presets[] = {{0, 0, "komma"}, {0, ',', "komma"}, {'.', ',', "komma"}, {',', '.', "punt"}};
  for (int k = 1; k <= 4; ++k) {
    const Case& p = presets[k - 1];
    // Chosen by its key from the first preset.
    Item().thousandsSeparator = Item().decimalSeparator = 0;
    std::string label = std::string("Aantal cijfers achter de ") + p.label;
    ScriptWaits({{[&] { EXPECT_EQ(Row(24).rfind(label, 0), 0u) << k; }, ""}});
    AddKeysOf("{Enter}{Enter}{Enter}{Enter}" + std::to_string(k));
    EditFieldPrintSettings(layout, 1);
    EXPECT_EQ(Item().thousandsSeparator, p.thousands) << k;
    EXPECT_EQ(Item().decimalSeparator, p.decimal) << k;
    // Preselected from what is stored: Enter keeps it.
    RunKeys([&] { EditFieldPrintSettings(layout, 1); }, "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
    EXPECT_EQ(Item().thousandsSeparator, p.thousands) << k;
    EXPECT_EQ(Item().decimalSeparator, p.decimal) << k;
  }
}

TEST_F(PrintSettingsTest, PositionSkipFormulaAndLength) {
  AddFormula("LEEG", 'L', 1, 0, "OMZET=0");
  Item().fillOut = true;
  // Nee to the fixed position, Ja to skipping, the formula, length 3 and
  // one decimal.
  RunKeys([&] { EditFieldPrintSettings(layout, 1); },
      "NJJLEEG{Enter}3{Enter}{Enter}1{Enter}");
  EXPECT_FALSE(Item().fillOut);
  EXPECT_TRUE(Item().skipWhenEmpty);
  EXPECT_EQ(Item().printFormula, FindFormula("LEEG"));
  EXPECT_EQ(Item().printLength, 3);
  EXPECT_EQ(Item().decimals, 1);
  // Of 2 positions neither separators nor decimals are asked.
  RunKeys([&] { EditFieldPrintSettings(layout, 1); }, "{Enter}{Enter}N2{Enter}");
  EXPECT_EQ(Item().printFormula, 0);
  EXPECT_EQ(Item().printLength, 2);
}

}  // namespace
}  // namespace fc::test
