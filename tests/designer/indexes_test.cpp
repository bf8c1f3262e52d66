// "Index onderhoud" on the example (indexes on NAAM and PLAATS, their files
// IX1 and IX4): the rows of the places, adding at a place, an abort at every
// input, removing, erasing the files (one held by another process), and
// the scheduled compression.
#include "designer/indexes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "designer/state.h"
#include "storage/cardfiles.h"
#include "support/keys.h"
#include "support/messages.h"
#include "tests/common/keynames.h"
#include "tests/designer/designer_fixture.h"
#include "tests/platform/child_holder.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

struct IndexTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(LoadExample());
    ASSERT_EQ(IndexCount, 2);
    ConfigChanged = false;
  }
  bool Exists(const std::string& name) const { return fs::exists(Host(name)); }
  void Touch(const std::string& name) const { PutHost(name, "oud"); }
  // Runs the screen on the keys; "E" chooses Einde at the end.
  void Run(const std::string& keys) {
    AddKeysOf(keys + "E");
    IndexMaintenance();
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
};

IndexDef Def(int fieldNo, bool formula, const std::string& name, bool unique = false,
             bool reverse = false, bool visible = true) {
  IndexDef d;
  d.fieldNo = uint8_t(fieldNo);
  d.formula = formula;
  d.name = name;
  d.unique = unique;
  d.reverse = reverse;
  d.visible = visible;
  return d;
}

// The value line of every index record of a host file, as the independent
// reader of definition files lists them: "fieldNo,unique,formula,reverse,
// ,name,visible".
std::vector<std::string> IndexRecords(const std::string& host) {
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::string command = "/usr/bin/python3 '" + std::string(src ? src : ".") +
                        "/tests/tools/defrecords.py' '" + host + "' 30";
  std::vector<std::string> out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    std::string line = TrimRight(buf);
    if (line.rfind("30 0|", 0) == 0) out.push_back(line.substr(5));
  }
  EXPECT_EQ(pclose(p), 0);
  return out;
}

TEST_F(IndexTest, RowsOfThePlaces) {
  AddFormula("BRUTO", 'N', 10, 2, "OMZET*1.21");
  IndexDefs[3] = Def(1, true, "Bruto", true, true, false);
  IndexDefs[4] = Def(6, false, "~Klant sinds", false, true, true);
  IndexCount = 4;
  ScriptWaits(
      {{[] {
          EXPECT_EQ(Row(14),
                    Pad(" # Ext Soort   Veld       Naam            Uniek   Sorteer Zien", 80));
          EXPECT_EQ(Row(16),
                    Pad(" 1 IX1 Veld    NAAM       Naam            Nee     Alfab.  Ja", 80));
          EXPECT_EQ(Row(17),
                    Pad(" 2 IX4 Veld    PLAATS     ~Plaats         Nee     Alfab.  Ja", 80));
          EXPECT_EQ(Row(18),
                    Pad(" 3 126 Formule BRUTO      Bruto           Ja      Omgek.  Nee", 80));
          EXPECT_EQ(Row(19),
                    Pad(" 4 IX6 Veld    SINDS      ~Klant sinds    Nee     Omgek.  Ja", 80));
          EXPECT_EQ(Row(20), Pad(" 5", 80));
          EXPECT_EQ(Row(25), Pad("10", 80));
          EXPECT_EQ(Row(3), Pad("Het is mogelijk om maximaal 10 indexen te defini\x89ren in een "
                                "applicatie.",
                                80));
          EXPECT_NE(Row(1).find(MenuShown("Toevoegen extra index")), std::string::npos);
        },
        "E"}});
  IndexMaintenance();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_FALSE(ConfigChanged);
}

TEST_F(IndexTest, TheBarOffersOnlyWhatCanBeDone) {
  for (int n = 3; n <= 10; ++n) IndexDefs[size_t(n)] = Def(n - 1, false, "X");
  IndexCount = 10;
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).find("Toevoegen"), std::string::npos) << Row(1);
                  EXPECT_NE(Row(1).find(MenuShown("Verwijderen index")), std::string::npos);
                },
                "{Ins}E"}});  // Ins, the list screens' add key, is refused too
  IndexMaintenance();
  EXPECT_EQ(IndexCount, 10);
  IndexCount = 0;
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).find("Verwijderen index"), std::string::npos) << Row(1);
                  EXPECT_NE(Row(1).find(MenuShown("Toevoegen extra index")), std::string::npos);
                },
                "{Del}E"}});
  IndexMaintenance();
  EXPECT_EQ(IndexCount, 0);
  EXPECT_FALSE(ConfigChanged);
}

TEST_F(IndexTest, NothingInAUserConfiguration) {
  UserConfigMode = true;
  IndexMaintenance();  // no key read: the script would fail
  EXPECT_EQ(IndexCount, 2);
}

// Adds at the first place, between and at the end: the active index is the
// new one, its stale file is gone, and the file writes the list in order.
TEST_F(IndexTest, AddsAtAPlace) {
  Touch("KLANTEN.IX7");
  Run("T1{Enter}{Enter}OMZET{Enter}{Enter}J{Right}{Enter}J");
  EXPECT_EQ(IndexCount, 3);
  EXPECT_EQ(ActiveIndex, 1);
  EXPECT_TRUE(ConfigChanged);
  EXPECT_FALSE(Exists("KLANTEN.IX7")) << "a file built for another index";
  EXPECT_TRUE(Exists("KLANTEN.IX1"));

  ActiveIndex = 1;
  Run("T2{Enter}{Enter}SINDS{Enter}{CBS}Sinds klant{Enter}{Enter}{Enter}{Enter}");
  EXPECT_EQ(ActiveIndex, 2);
  Run("T{Enter}{Enter}ACTIEF{Enter}{Enter}{Enter}{Enter}{Enter}");  // the place starts at 5
  EXPECT_EQ(ActiveIndex, 5);
  ASSERT_EQ(IndexCount, 5);

  std::string name = "D:\\SCRATCH.DEF";
  ASSERT_TRUE(WriteConfiguration(name, "D:\\KLANTEN.DBF", true));
  EXPECT_EQ(IndexRecords(Host("SCRATCH.DEF")),
            (std::vector<std::string>{"7,Yes,No,Yes, ,Omzet,No", "6,No,No,No, ,Sinds klant,Yes",
                                      "1,No,No,No, ,Naam,Yes", "4,No,No,No, ,~Plaats,Yes",
                                      "8,No,No,No, ,Actief,Yes"}));
}

TEST_F(IndexTest, AnAbortAtAnyInputChangesNothing) {
  const char* runs[] = {
      "T{Esc}",                                                  // the place
      "T1{Enter}{Esc}",                                          // the kind
      "T1{Enter}{Enter}{Esc}",                                   // the field
      "T1{Enter}{Enter}OMZET{Enter}{Esc}",                       // the menu name
      "T1{Enter}{Enter}OMZET{Enter}{Enter}{Esc}",                // unique
      "T1{Enter}{Enter}OMZET{Enter}{Enter}{Enter}{F1}",          // the order
      "T1{Enter}{Enter}OMZET{Enter}{Enter}{Enter}{Enter}{Esc}",  // invisible
  };
  Touch("KLANTEN.IX7");
  ActiveIndex = 2;
  for (const char* keys : runs) {
    Run(keys);
    EXPECT_EQ(IndexCount, 2) << keys;
    EXPECT_EQ(IndexFieldName(1), "NAAM") << keys;
    EXPECT_EQ(IndexFieldName(2), "PLAATS") << keys;
    EXPECT_EQ(IndexDefs[3].fieldNo, 0) << keys;
    EXPECT_EQ(ActiveIndex, 2) << keys;
    EXPECT_FALSE(ConfigChanged) << keys;
    EXPECT_TRUE(Exists("KLANTEN.IX7")) << keys;
  }
}

// A formula index needs formulas; one on a field's name is another index
// than the field's, which exists already.
TEST_F(IndexTest, KindsAndNamesThatExist) {
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Er zijn geen formules gedefinieerd.")); }, "E"}});
  AddKeysOf("T1{Enter}{Right}{Enter}");
  IndexMaintenance();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(IndexCount, 2);

  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Een index op het veld NAAM bestaat reeds.")); }, "E"}});
  AddKeysOf("T1{Enter}{Enter}NAAM{Enter}");
  IndexMaintenance();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(IndexCount, 2);

  AddFormula("NAAM", 'C', 30, 0, "UPPER(NAAM)");
  ScriptWaits({});
  Run("T3{Enter}{Right}{Enter}NAAM{Enter}{Enter}{Enter}{Enter}{Enter}");
  ASSERT_EQ(IndexCount, 3);
  EXPECT_TRUE(IndexDefs[3].formula);
  EXPECT_EQ(IndexDefs[3].fieldNo, 1);
  EXPECT_EQ(IndexFileName(3), "D:\\KLANTEN.126");
  EXPECT_TRUE(IndexDefined("NAAM", FormulaFile));
  EXPECT_TRUE(IndexDefined("NAAM      xyz", 0)) << "cut to 10";
  EXPECT_FALSE(IndexDefined("ADRES", 0));
}

TEST_F(IndexTest, RemovingAnIndex) {
  ActiveIndex = 2;
  ScriptWaits(
      {{[] {
          EXPECT_EQ(
              Row(12).rfind("Selecteer index die verwijderd moet worden (\x18\x19=kies) :", 0), 0u);
        },
        "V1N"},  // Esc leaves the choice; then 1 and Nee
       {nullptr, "E"}});
  AddKeysOf("V");
  IndexMaintenance();
  EXPECT_EQ(IndexCount, 2);

  ScriptWaits({});
  Run("V1J");
  ASSERT_EQ(IndexCount, 1);
  EXPECT_EQ(IndexFieldName(1), "PLAATS");
  EXPECT_EQ(ActiveIndex, 1) << "follows its definition";
  EXPECT_FALSE(Exists("KLANTEN.IX1"));
  EXPECT_TRUE(Exists("KLANTEN.IX4"));
  EXPECT_TRUE(ConfigChanged);

  ScriptWaits(
      {{[] { EXPECT_TRUE(MessageIs("Wilt u inderdaad de index op het veld PLAATS verwijderen")); },
        "{Del}J"},  // the only one is taken at once; Esc said Nee
       {nullptr, "E"}});
  AddKeysOf("V");
  IndexMaintenance();
  EXPECT_EQ(IndexCount, 0);
  EXPECT_EQ(ActiveIndex, 1);
  EXPECT_FALSE(Exists("KLANTEN.IX4"));
}

// Files IX5, I12 and the formula file .128; one held open by another
// process stays, named, and the erasing says not all are gone.
TEST_F(IndexTest, IndexFilesErasedUnlessInUse) {
  IndexDefs[1] = Def(5, false, "Telefoon");
  IndexDefs[2] = Def(12, false, "Twaalf");
  IndexDefs[3] = Def(3, true, "Drie");
  IndexCount = 3;
  ASSERT_EQ(IndexFileName(3), "D:\\KLANTEN.128");
  for (const char* f : {"KLANTEN.IX5", "KLANTEN.I12", "KLANTEN.128"}) Touch(f);

  ChildHolder child(HoldOpen("D:\\KLANTEN.I12", dosRead | dosDenyNone));
  ASSERT_TRUE(child.ready);
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs(
                      "Indexbestand D:\\KLANTEN.I12 is in gebruik en is niet verwijderd."));
                },
                ""},
               {[] { EXPECT_TRUE(MessageIs("Oude indexbestand(en) zijn verwijderd.")); }, ""}});
  AddKeysOf("J");
  EXPECT_FALSE(RemoveIndexFiles(false));
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_FALSE(Exists("KLANTEN.IX5"));
  EXPECT_TRUE(Exists("KLANTEN.I12"));
  EXPECT_FALSE(Exists("KLANTEN.128"));

  // An index whose stale file is held is not added: it would open it.
  IndexCount = 0;
  ScriptWaits(
      {{[] { EXPECT_TRUE(MessageIs("Indexbestand D:\\KLANTEN.I12 is in gebruik")); }, "E"}});
  MainDbf.fields.resize(13);  // a field 12 to index
  MainDbf.fields[12] = FieldDesc{"TWAALF", 'C', 200, 5, 0, 0};
  MainDbf.fieldCount = 12;
  ActiveIndex = 1;
  AddKeysOf("T{Enter}TWAALF{Enter}{Enter}{Enter}{Enter}{Enter}");
  IndexMaintenance();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(IndexCount, 0);
  EXPECT_EQ(IndexDefs[1].fieldNo, 0);
  EXPECT_FALSE(ConfigChanged);

  child.Release();
  IndexDefs[1] = Def(12, false, "Twaalf");
  IndexCount = 1;
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Oude indexbestand(en) zijn verwijderd.")); }, ""}});
  EXPECT_TRUE(RemoveIndexFiles(true));  // silent: no question
  EXPECT_FALSE(Exists("KLANTEN.I12"));
}

TEST_F(IndexTest, RemoveIndexFilesAsksAndSaysWhenThereAreNone) {
  ScriptWaits({{[] {
                  EXPECT_TRUE(
                      MessageIs("Wilt u de indexbestand(en) verwijderen zodat de applicatie "
                                "nieuwe indexbestand(en) kan opbouwen"));
                },
                ""}});  // Esc: Nee
  EXPECT_FALSE(RemoveIndexFiles(false));
  EXPECT_TRUE(Exists("KLANTEN.IX1"));
  EXPECT_TRUE(Exists("KLANTEN.IX4"));

  fs::remove(Host("KLANTEN.IX1"));
  fs::remove(Host("KLANTEN.IX4"));
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("De indexbestand(en) bestaan (nog) niet.")); }, ""}});
  EXPECT_TRUE(RemoveIndexFiles(false));
  EXPECT_EQ(WaitsMet, 1);
  ScriptWaits({});
  EXPECT_TRUE(RemoveIndexFiles(true));  // silent: nothing said
}

TEST_F(IndexTest, CompressionIsScheduledAndTheIndexFilesGo) {
  ScriptWaits({{[] {
                  EXPECT_TRUE(
                      MessageIs("Wilt u het dBASE bestand comprimeren zodat alle "
                                "verwijderde kaarten definitief weg zijn"));
                },
                ""}});  // Esc: Nee
  CompressCardFile();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_FALSE(CompressOnSave);
  EXPECT_FALSE(ConfigChanged);
  EXPECT_TRUE(Exists("KLANTEN.IX1"));

  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Oude indexbestand(en) zijn verwijderd.")); }, ""}});
  AddKeysOf("J");
  CompressCardFile();
  EXPECT_TRUE(CompressOnSave);
  EXPECT_TRUE(ConfigChanged);
  EXPECT_FALSE(Exists("KLANTEN.IX1"));
  EXPECT_FALSE(Exists("KLANTEN.IX4"));

  Touch("KLANTEN.IX1");  // scheduled already: no question, the files go again
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Oude indexbestand(en) zijn verwijderd.")); }, ""}});
  CompressCardFile();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_FALSE(Exists("KLANTEN.IX1"));
}

}  // namespace
}  // namespace fc::test
