// "Formules" on the example (formulas BRUTO and LAND, links to PLAATSEN and
// LANDEN when a test adds them): a new formula listed and written, names
// made valid, a rejected source kept in the editor, copy, delete with its
// uses and index files, a change erasing the formula index files, the help
// inside the editor and back, F9's field reference, the argument lists of
// the help pages, and the bar at 0 and 125 formulas.
#include "designer/formulas.h"

#include "definition/cardlayout.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/layouts.h"
#include "designer/hotkey.h"
#include "designer/links.h"
#include "designer/state.h"
#include "editor/memokeys.h"
#include "platform/clock.h"
#include "storage/cardfiles.h"
#include "storage/functions.h"
#include "support/keys.h"
#include "support/messages.h"
#include "tests/common/keynames.h"
#include "tests/designer/links_fixture.h"

namespace fc::test {
namespace {

struct FormulaTest : LinkedAppsTest {
  void SetUp() override {
    LinkedAppsTest::SetUp();
    // Cleared after the base SetUp, so that a true value at the end of a test comes from that
    // test's own steps.
    ConfigChanged = false;
  }
  void Run(const std::string& keys) {
    AddKeysOf(keys + "E");
    FormulaMaintenance();
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
  // A formula index definition on formula n, its file there.
  void FormulaIndex(int n) {
    // The count goes up first because places start at 1 and the file name below is asked for the
    // new place. With the example's two indexes, the first call fills place 3.
    IndexDefs[size_t(++IndexCount)] = IndexDef{uint8_t(n), false, true, false, "F", true};
    // The extension is 125 plus the formula number, whatever the place: formula 2 gets .127 also
    // when its definition stands at place 4.
    PutHost(NamePart(IndexFileName(IndexCount)), "oude sleutels");
  }
  bool Exists(const std::string& dosName) const { return FileExists("D:\\" + dosName); }
};

TEST_F(FormulaTest, NewFormulaIsListedAndWritten) {
  // {Right} turns the type from Tekst to Getal, which asks for decimals after the length. A text
  // formula skips that question, so other tests type one {Enter} fewer.
  AddKeysOf("NNETTO{Enter}{Right}{Enter}8{Enter}2{Enter}OMZET*2{Enter}");
  // A wait's check runs when the queued keys are used up. The wait then answers with Esc, and only
  // after that come the keys of its string, here the E that ends the screen.
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(3).rfind("Naam       Type  Len Num Formule", 0), 0u) << Row(3);
                  EXPECT_NE(Row(3).find("Aantal formules : 3"), std::string::npos) << Row(3);
                  EXPECT_EQ(Row(5), Pad("BRUTO      Getal   10 2 OMZET*1.21", 80));
                  EXPECT_EQ(Row(6), Pad("LAND       Tekst    2 0 \"NL\"", 80));
                  EXPECT_EQ(Row(7), Pad("NETTO      Getal    8 2 OMZET*2", 80));
                },
                "E"}});
  FormulaMaintenance();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_TRUE(ConfigChanged);
  std::string name = "D:\\KLANTEN.DEF";
  ASSERT_TRUE(WriteConfiguration(name, "D:\\KLANTEN.DBF", true));
  int rc = -1;
  std::vector<std::string> lines = DefRecords(Host("KLANTEN.DEF"), "26", rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"@26", "26 0|BRUTO     ,N,10,2,OMZET*1.21", "@26",
                                             "26 0|LAND      ,C,2,0,\"NL\"", "@26",
                                             "26 0|NETTO     ,N,8,2,OMZET*2"}));
}

// A name that is no field name, or one in use, is corrected and said.
TEST_F(FormulaTest, NamesAreMadeValidAndUnique) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"1X", "A1X"}, {"BRUTO", "BRUTO2"}, {"BRUTO", "BRUTO3"}, {"N-1", "N1"}};
  // The cases build on each other, so their order matters: BRUTO3 comes about only because the
  // case before it has taken BRUTO2. A leading digit gets an A in front, and a hyphen is dropped.
  for (const Case& c : cases) {
    std::string message =
        std::string("Formulenaam bestond reeds of was incorrect. Naam is veranderd in ") +
        c.stored + ".";
    AddKeysOf(std::string("N") + c.typed + "{Enter}");
    ScriptWaits({{[&] { EXPECT_TRUE(MessageIs(message)) << c.typed << ": " << MessageText; },
                  "{Enter}{Enter}\"X\"{Enter}E"}});
    FormulaMaintenance();
    EXPECT_EQ(WaitsMet, 1) << c.typed;
    EXPECT_NE(FindFormula(c.stored), 0) << c.typed;
  }
  EXPECT_EQ(FormulaCount(), 6);
}

TEST_F(FormulaTest, ARejectedSourceStaysInTheEditorAndEscStoresNothing) {
  AddKeysOf("NFOUT{Enter}{Enter}{Enter}LEN({Enter}");
  // Three stops: the message about the unfinished LEN(, the editor open again with that text, and
  // the list after the editor is left. Row 7 would hold a third formula, as the example's two fill
  // rows 5 and 6.
  ScriptWaits({{nullptr, ""},  // the check's own message, closed by the Esc after it
               {[] {
                  EXPECT_EQ(Row(1).rfind("Wijzig de inhoud van de formule.  F3=Help  RETURN=Einde"
                                         "  F9=Kies veld",
                                         0),
                            0u)
                      << Row(1);
                  EXPECT_EQ(Row(22).rfind("LEN(", 0), 0u) << Row(22);
                },
                ""},  // Esc leaves the editor
               {[] { EXPECT_EQ(Row(7), Pad("", 80)); }, "E"}});
  FormulaMaintenance();
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_EQ(FormulaCount(), 2);
  EXPECT_EQ(FindFormula("FOUT"), 0);
  EXPECT_FALSE(ConfigChanged);
}

TEST_F(FormulaTest, ACopyTakesEverythingButTheName) {
  AddKeysOf("KKOPIE{Enter}");
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(7).rfind("KOPIE      Getal   10 2 OMZET*1.21", 0), 0u) << Row(7);
                },
                "{Enter}"},  // the bar stands on "Wijzig formule" now
               {[] { EXPECT_EQ(Row(22).rfind("OMZET*1.21", 0), 0u) << Row(22); }, ""},
               {nullptr, "E"}});
  FormulaMaintenance();
  EXPECT_EQ(WaitsMet, 3);
  ASSERT_EQ(FormulaCount(), 3);
  const FieldDesc& d = CardFileTableOf(FormulaFile)->fields[3];
  EXPECT_EQ(d.name, "KOPIE");
  EXPECT_EQ(d.type, 'N');
  EXPECT_EQ(d.length, 10);
  EXPECT_EQ(d.decimals, 2);
  EXPECT_EQ(FormulaSource(3), "OMZET*1.21");
  EXPECT_TRUE(ConfigChanged);
}

// Deleting LAND, formula 2, moves NETTO from 3 to 2. What refers to a formula by number must
// follow: the card field, and the index definition, which also slides from place 4 to 3.
TEST_F(FormulaTest, DeletingTakesItsUsesAndIndexFiles) {
  AddFormula("NETTO", 'N', 10, 2, "@:BRUTO-OMZET");
  CardLayoutAddField(MainCardLayout, 2, 50, 12, FormulaFile);  // LAND
  CardLayoutAddField(MainCardLayout, 3, 50, 13, FormulaFile);  // NETTO
  ListLayoutAddField(MainListLayout, 2, FormulaFile);
  int listed = MainListLayout.count;
  // LAND's keys are in .127 and NETTO's in .128. After the delete NETTO's index looks for .127,
  // which holds the wrong keys, so both files have to go.
  FormulaIndex(2);
  FormulaIndex(3);
  ASSERT_EQ(IndexFileName(3), "D:\\KLANTEN.127");
  Run("{Down}VJ");
  EXPECT_EQ(FormulaCount(), 2);
  EXPECT_EQ(FindFormula("LAND"), 0);
  EXPECT_EQ(CardLayoutFindField(MainCardLayout, 2, FormulaFile),
            MainCardLayout.count) << "NETTO, now formula 2, is the last card field";
  EXPECT_EQ(MainListLayout.count, listed - 1);
  ASSERT_EQ(IndexCount, 3);
  EXPECT_EQ(IndexFieldName(3), "NETTO");
  EXPECT_FALSE(Exists("KLANTEN.127")) << "LAND's keys";
  EXPECT_FALSE(Exists("KLANTEN.128")) << "NETTO's file under its old number";
  EXPECT_TRUE(Exists("KLANTEN.IX1"));
  EXPECT_TRUE(Exists("KLANTEN.IX4"));
  EXPECT_TRUE(ConfigChanged);
}

// NETTO uses BRUTO: a new BRUTO makes every formula index file stale.
TEST_F(FormulaTest, AChangedSourceErasesTheFormulaIndexFiles) {
  AddFormula("NETTO", 'N', 10, 2, "@:BRUTO-OMZET");
  FormulaIndex(3);
  // LAND does not use BRUTO, yet its file goes too: the erasing does not follow which formula uses
  // which. IX1, a field index, is left alone.
  FormulaIndex(2);
  Run("{Home}W{End}+1{Enter}");
  EXPECT_EQ(FormulaSource(1), "OMZET*1.21+1");
  EXPECT_FALSE(Exists("KLANTEN.128"));
  EXPECT_FALSE(Exists("KLANTEN.127"));
  EXPECT_TRUE(Exists("KLANTEN.IX1"));
  EXPECT_TRUE(ConfigChanged);

  // Left unchanged, nothing is erased.
  FormulaIndex(1);
  Run("{Home}W{Enter}");
  EXPECT_TRUE(Exists("KLANTEN.126"));
}

// F3 shows the help from inside the editor, which then goes on; afterwards
// the designer's own hot key works again.
TEST_F(FormulaTest, HelpInsideTheEditorAndBack) {
  AddKeysOf("NTEKST{Enter}{Enter}{Enter}{F3}");
  ScriptWaits({{[] {
                  EXPECT_EQ(Trim(Row(1)), "Help");
                  EXPECT_EQ(Trim(Row(3)), "Met behulp van formules kunt u manipuleren met de "
                                          "inhoud van een kaart.");
                },
                "\"A\"{Enter}"},  // after the Esc that ends the help
               {[] {
                  EXPECT_EQ(FormulaSource(3), "\"A\"");
                  // The hot key and the F9 hook are shared variables. They must be back at their
                  // old values once the editor closes, or the Ctrl-F1 queued below would not bring
                  // up the shell offer at the next stop.
                  EXPECT_EQ(HotkeyProc, ShellHotKey);
                  EXPECT_FALSE(HotScans[ScanF1 + 2]);
                  EXPECT_EQ(MemoF9Hook, EmptyProc);
                  AddKey(KeyCtrlF(1));  // after the Esc this wait reads
                },
                ""},
               {[] { EXPECT_NE(Row(10).find("Tik return om naar"), std::string::npos) << Row(10); },
                ""},
               {nullptr, "E"}});
  FormulaMaintenance();
  EXPECT_EQ(WaitsMet, 4);
}

TEST_F(FormulaTest, F9InsertsAFieldReference) {
  // The links must exist before the formula screen runs, since the number in a reference is the
  // link's: two {Down} reach link 2, LANDEN, and choosing LNAAM there inserts 2:LNAAM.
  AddKeysOf(AddKeys("POSTCODE", "PLAATSEN", "PCODE") + AddKeys("PLAATS", "LANDEN", "LCODE") + "E");
  LinkMaintenance();
  ASSERT_EQ(LinkCount, 2);
  Run("NREF{Enter}{Enter}{Enter}{F9}{Down}{Down}{Enter}LNAAM{Enter}{Enter}");
  EXPECT_EQ(FormulaSource(FindFormula("REF")), "2:LNAAM");
}

// A signature holds one argument per hex digit, read from the lowest up: 0x0052 gives st for the
// 2, then nr1 for the 5. Digits 5 and 6 share one running number, so 0x0556 becomes st1,nr2,nr3. A
// zero below a higher digit leaves an empty argument: 0x0102 is st,,nr.
TEST(WriteSignature, ArgumentListsOfTheHelpPages) {
  struct Case {
    uint16_t signature;
    const char* text;
  } cases[] = {
      {0x0000, ""},      {0x0001, "nr"},        {0x0052, "st,nr1"},
      {0x0102, "st,,nr"}, {0x0065, "nr1,st2"},  {0x8743, "yn,fld,...,subst"},
      {0x0902, "st,,"},   {0x0556, "st1,nr2,nr3"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteSignature(c.signature), c.text) << c.signature;
}

TEST_F(FormulaTest, HiddenFunctionsAreNotListed) {
  // The F in the top digit of VERBORGEN's signature keeps it off the page. It leaves no gap:
  // TWEEDE takes the second column, and the fourth visible name starts a new row.
  static const TextFunctionEntry table[] = {
      {"EERSTE", 0x0052, nullptr}, {"VERBORGEN", 0xF001, nullptr}, {"TWEEDE", 0x0001, nullptr},
      {"DERDE", 0x0000, nullptr},  {"VIERDE", 0x0002, nullptr},
  };
  TextFunctions = table;
  AddKeysOf("{Enter}{Enter}");  // the two text pages
  ScriptWaits({{[] {
                  EXPECT_EQ(Trim(Row(3)), "Functies die een TEKST waarde opleveren:");
                  EXPECT_EQ(Row(6), Pad("    EERSTE(st,nr1)           TWEEDE(nr)               "
                                        "DERDE()",
                                        80));
                  EXPECT_EQ(Row(7), Pad("    VIERDE(st)", 80));
                  EXPECT_EQ(RowOf("VERBORGEN"), 0);
                },
                ""}});
  EXPECT_TRUE(FormulaHelpText());
  EXPECT_EQ(WaitsMet, 1);
  // TextFunctions is shared with later tests. The checks above are EXPECT, which go on after a
  // failure, so this line is still reached.
  TextFunctions = BuiltinTextFunctions;
}

TEST_F(FormulaTest, TheBarAtNoneAndAtTheMostFormulas) {
  ClearFormulas();
  ScriptWaits({{[] {
                  EXPECT_NE(Row(1).find(MenuShown("Nieuwe formule")), std::string::npos);
                  for (const char* off : {"Wijzig", "Verwijder", "Kopieer"})
                    EXPECT_EQ(Row(1).find(off), std::string::npos) << off;
                },
                "{F6}{Del}E"}});
  // F6 and Del are refused with one tone each. The log is emptied right before the run so that the
  // count of 2 holds no earlier tones.
  ToneLog().clear();
  FormulaMaintenance();
  EXPECT_EQ(Tones(210), 2);

  // Filled directly, not through the screen, so ConfigChanged stays false and the last check can
  // show that the refused keys changed nothing.
  for (int n = 1; n <= MaxFormulas; ++n) AddFormula("F" + std::to_string(n), 'C', 5, 0, "\"X\"");
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).find("Nieuwe"), std::string::npos) << Row(1);
                  EXPECT_EQ(Row(1).find("Kopieer"), std::string::npos) << Row(1);
                },
                "{F9}{Ins}E"}});
  ToneLog().clear();
  FormulaMaintenance();
  EXPECT_EQ(Tones(210), 2) << "F9 and Ins at 125 formulas";
  EXPECT_EQ(FormulaCount(), MaxFormulas);
  EXPECT_FALSE(ConfigChanged);
}

}  // namespace
}  // namespace fc::test
