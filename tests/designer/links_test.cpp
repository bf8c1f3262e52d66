// "Gekoppelde configuraties" on the example beside two linked applications:
// the list line under its headings, the form's refusals (no index, a link
// on itself or a later one, LEN 0), the daughter link's defaults, the
// control field's lookup letter, removals with their messages and
// renumbering, and the removals refused because they would renumber a link.
#include "designer/links.h"

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/snapshot.h"
#include "designer/state.h"
#include "platform/clock.h"
#include "storage/cardfiles.h"
#include "support/messages.h"
#include "tests/common/keynames.h"
#include "tests/designer/links_fixture.h"

namespace fc::test {
namespace {

struct LinkTest : LinkedAppsTest {
  void SetUp() override {
    LinkedAppsTest::SetUp();
    // Loading the example and adding formulas comes first, so a flag found set later was set by
    // the screen under test.
    ConfigChanged = false;
  }
  // Runs the screen on the keys; "E" chooses Einde at the end.
  void Run(const std::string& keys) {
    // The appended E is read at the bar, so the keys given must bring the screen back there. A key
    // too few or too many shows up as a wrong end state or as keys left over.
    AddKeysOf(keys + "E");
    LinkMaintenance();
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
  static CardField& OnCard(const std::string& name) {
    // Card field numbers start at 1. When the name is not found, EXPECT_GT reports it but does not
    // stop the test, and max keeps the index at 0 instead of below the array.
    int n = CardLayoutFindField(MainCardLayout, DbfFieldNo(MainDbf, name), 0);
    EXPECT_GT(n, 0) << name;
    return MainCardLayout.fields[size_t(std::max(n, 1) - 1)];
  }
};

TEST_F(LinkTest, AddedLinkStandsUnderItsHeadings) {
  AddKeysOf(AddKeys("POSTCODE", "PLAATSEN", "PCODE", "J"));
  // Each pair holds a check to run while the screen waits and the keys to give it afterwards.
  // WaitsMet is compared below, because a check that was never reached would otherwise pass
  // unnoticed.
  ScriptWaits({{[] {
                  std::string line = "1  Plaatsen   0:POSTCODE   D:\\PLAATSEN.DBF" +
                                     std::string(16, ' ') + "PCODE      7   Ja  Nee";
                  EXPECT_EQ(Row(18), Pad(line, 80));
                  EXPECT_EQ(Row(18), Pad(LinkLineText(1), 80));
                  std::string head = Row(16);
                  // An rfind from position 0 can match only at the start, so this tests the
                  // beginning of the row without fixing the rest.
                  EXPECT_EQ(head.rfind("#  Naam", 0), 0u) << head;
                  // Every heading starts over the first character of its column.
                  for (const char* h : {"Naam", "Veld", "Gekoppelde", "Koppelveld", "Len", "Exa",
                                        "M-D"}) {
                    // The heading's position is used as an index into the expected line. "Naam"
                    // stands at 3 in the heading row; in the line, position 3 is the P of Plaatsen
                    // and position 2 is blank, so the column starts exactly there.
                    size_t at = head.find(h);
                    ASSERT_NE(at, std::string::npos) << h;
                    EXPECT_NE(line[at], ' ') << h;
                    EXPECT_EQ(line[at - 1], ' ') << h;
                  }
                  EXPECT_EQ(Row(14).rfind("Gedefinieerde koppelingen:", 0), 0u);
                },
                "E"}});
  LinkMaintenance();
  EXPECT_EQ(WaitsMet, 1);
  ASSERT_EQ(LinkCount, 1);
  const CardFileEntry& e = CardFiles[1];
  // Link numbers serve as indexes in both arrays, so link 1 has CardFiles[1] and LinkedTables[1].
  // Entry 0 of CardFiles is the main table.
  EXPECT_EQ(e.table, &LinkedTables[1]);
  EXPECT_EQ(e.table->fieldCount, 2);
  // Key names are kept padded with blanks to 10 characters, which is why other tests trim them
  // before comparing.
  EXPECT_EQ(e.keyField, "PCODE     ");
  EXPECT_EQ(e.keyLength, 7);
  EXPECT_TRUE(e.exact);
  EXPECT_FALSE(e.detailLink);
  EXPECT_TRUE(ConfigChanged);
  CardField& f = OnCard("POSTCODE");
  // The answer J to the lookup question turns the card field into a V field. The number before the
  // comma in its minText is the link number, which has to follow when links are renumbered.
  EXPECT_EQ(f.inputLetter, 'V');
  EXPECT_EQ(HeapText(f.minText), "1,1");
}

TEST_F(LinkTest, AKeyFieldWithoutIndexAddsNothing) {
  // LNAAM is field 2 of LANDEN and the fixture indexed field 1, so there is no LANDEN.IX2 and the
  // key field is refused after the table has already been opened.
  AddKeysOf("T{Enter}PLAATS{Enter}D:\\LANDEN.DEF{Enter}{Enter}LNAAM{Enter}");
  ScriptWaits(
      {{[] {
          EXPECT_TRUE(MessageIs(
              "Veld LNAAM heeft geen index, of indexbestand D:\\LANDEN.IX2 is verwijderd."))
              << MessageText;
        },
        ""},
       {[] { EXPECT_EQ(Trim(Row(18)), ""); }, "E"}});
  LinkMaintenance();
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_EQ(LinkCount, 0);
  // The refused add has to leave slot 1 empty again, both the entry in CardFiles and the table
  // opened for it, so that a later add finds it unused.
  EXPECT_EQ(CardFiles[1].table, nullptr);
  EXPECT_EQ(CardFiles[1].sourceField, "");
  EXPECT_EQ(LinkedTables[1].fieldCount, 0) << "the failed add's table stayed";
  EXPECT_FALSE(ConfigChanged);
}

// Link 1 cannot hang on itself or on link 2; the formulas it may. Its old
// control field on the card gets its own input back.
TEST_F(LinkTest, ItselfAndLaterLinksAreAskedAgain) {
  Run(AddKeys("POSTCODE", "PLAATSEN", "PCODE", "J") + AddKeys("PLAATS", "LANDEN", "LCODE", "N"));
  ASSERT_EQ(LinkCount, 2);
  ASSERT_EQ(OnCard("POSTCODE").inputLetter, 'V');
  // In the list of controlling files, one Down picks link 1 itself and two pick link 2; both are
  // refused and the list is asked anew from its top. End picks the formulas. No lookup answer
  // follows the last Enters, since BRUTO is a formula and not a field on the card.
  Run("{Home}W{Down}{Enter}{Down}{Down}{Enter}{End}{Enter}BRUTO{Enter}D:\\PLAATSEN.DEF{Enter}"
      "{Enter}PCODE{Enter}{Enter}{Enter}{Enter}");
  EXPECT_EQ(CardFiles[1].parent, FormulaFile);
  EXPECT_EQ(CardFiles[1].sourceField, "BRUTO");
  CardField& f = OnCard("POSTCODE");
  EXPECT_EQ(f.inputLetter, 'C');
  EXPECT_EQ(HeapText(f.minText), "");
}

TEST_F(LinkTest, LenIsAskedFromOneToTheKeyLength) {
  ToneLog().clear();
  // The typed 0 replaces the offered length and is refused, as is 9, because PCODE is 7 long. A
  // refused number stays in the input, so a backspace precedes the next digit; 5 is accepted.
  Run("T{Enter}POSTCODE{Enter}D:\\PLAATSEN.DEF{Enter}{Enter}PCODE{Enter}0{Enter}{BS}9{Enter}"
      "{BS}5{Enter}{Enter}{Enter}N");
  ASSERT_EQ(LinkCount, 1);
  EXPECT_EQ(CardFiles[1].keyLength, 5);
  EXPECT_EQ(Tones(150), 2) << "0 and 9 are outside 1..7";

  // A memo's key is as long as a key can be, as the reader builds its index.
  PutHost("LANDEN.IX3", "sleutels");
  Run("T{Enter}PLAATS{Enter}D:\\LANDEN.DEF{Enter}{Enter}LMEMO{Enter}{BS}{BS}30{Enter}{Enter}"
      "{Enter}N");
  ASSERT_EQ(LinkCount, 2);
  EXPECT_EQ(CardFiles[2].keyLength, 30);
}

TEST_F(LinkTest, FirstDaughterLinkIsTheDefault) {
  // The J after the length and exactness answers makes a daughter link, and that brings one more
  // question, the sort field. The first link names PNAAM, the second leaves it empty; the N after
  // it answers the lookup question.
  Run("T{Enter}POSTCODE{Enter}D:\\PLAATSEN.DEF{Enter}{Enter}PCODE{Enter}{Enter}{Enter}J"
      "PNAAM{Enter}N"
      "T{Enter}PLAATS{Enter}D:\\LANDEN.DEF{Enter}{Enter}LCODE{Enter}{Enter}{Enter}J{Enter}N");
  ASSERT_EQ(LinkCount, 2);
  EXPECT_EQ(DefaultDetailLink, 1);
  for (int k : {1, 2}) {
    const CardFileEntry& e = CardFiles[size_t(k)];
    EXPECT_TRUE(e.detailLink) << k;
    // The list must be the link's own entry in DetailLists, filled with the main list's columns.
    // Sharing MainListLayout itself would make an edit of one list change the other.
    ASSERT_EQ(e.detailList, &DetailLists[size_t(k)]) << k;
    EXPECT_GT(e.detailList->count, 0) << k;
    EXPECT_TRUE(ListLayoutsEqual(*e.detailList, MainListLayout)) << k;
  }
  EXPECT_EQ(CardFiles[1].sortField, 2) << "PNAAM";
  EXPECT_EQ(CardFiles[2].sortField, 1) << "the key field when none is chosen";
}

// Esc keeps a V field's lookup (its start answer is Ja); Nee takes it away.
TEST_F(LinkTest, TheLookupQuestionStartsFromTheField) {
  // The same answers as AddKeys gives, but for changing a link, and without the last one, so that
  // each run can end the lookup question in its own way.
  const std::string again =
      "W{Enter}POSTCODE{Enter}D:\\PLAATSEN.DEF{Enter}{Enter}PCODE{Enter}{Enter}{Enter}{Enter}";
  Run(AddKeys("POSTCODE", "PLAATSEN", "PCODE", "J") + again + "{Esc}");
  EXPECT_EQ(OnCard("POSTCODE").inputLetter, 'V');
  EXPECT_EQ(HeapText(OnCard("POSTCODE").minText), "1,1");
  Run(again + "N");
  EXPECT_EQ(OnCard("POSTCODE").inputLetter, 'C');
  EXPECT_EQ(HeapText(OnCard("POSTCODE").minText), "");
}

TEST_F(LinkTest, ATableThatCannotBeOpenedLeavesTheLinkAsItWas) {
  Run(AddKeys("POSTCODE", "PLAATSEN", "PCODE", "J"));
  // The definition exists but KAPOT.DBF does not, so the change fails after a new control field
  // and name were already typed. Neither may reach the link.
  PutHost("KAPOT.DEF", "@1\r\n6.10\r\n");  // its table is missing
  AddKeysOf("W{Enter}PLAATS{Enter}D:\\KAPOT.DEF{Enter}Kapot{Enter}");
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("D:\\KAPOT.DBF: Bestand niet gevonden.")); }, ""},
               {[] { EXPECT_EQ(Row(18), Pad(LinkLineText(1), 80)); }, "E"}});
  LinkMaintenance();
  EXPECT_EQ(WaitsMet, 2);
  const CardFileEntry& e = CardFiles[1];
  EXPECT_EQ(e.name, "Plaatsen");
  EXPECT_EQ(Trim(e.sourceField), "POSTCODE");
  // The old table must be open again, not merely still named in the entry, so the file name and
  // field count are read from the table itself.
  ASSERT_NE(e.table, nullptr);
  EXPECT_EQ(FileNameOf(e.table->file), "D:\\PLAATSEN.DBF");
  EXPECT_EQ(e.table->fieldCount, 2);

  // Another table opened, but no key field of it chosen: the same.
  Run("W{Enter}PLAATS{Enter}D:\\LANDEN.DEF{Enter}Landen{Enter}{Esc}");
  EXPECT_EQ(e.name, "Plaatsen");
  EXPECT_EQ(FileNameOf(e.table->file), "D:\\PLAATSEN.DBF");
  EXPECT_EQ(e.table->fieldCount, 2);
  EXPECT_EQ(Trim(e.keyField), "PCODE");
}

TEST_F(LinkTest, RemovingMovesTheLaterLinksDown) {
  const char* controls[] = {"POSTCODE", "PLAATS", "NAAM", "ADRES", "TELEFOON"};
  std::string keys;
  // Even k takes PLAATSEN and odd k LANDEN, so neighbouring links have different tables. A link
  // that moves down without its table would show the wrong file.
  for (int k = 0; k < 5; ++k)
    keys += AddKeys(controls[k], k % 2 ? "LANDEN" : "PLAATSEN", k % 2 ? "LCODE" : "PCODE", "J");
  // After the fifth add the selection stands on link 5. Two Ups bring it to link 3, controlled by
  // NAAM; V removes it and J confirms.
  AddKeysOf(keys + "{Up}{Up}VJ");
  auto expectLinks = [](std::vector<std::string> want) {
    ASSERT_EQ(LinkCount, int(want.size()));
    for (int k = 1; k <= LinkCount; ++k) {
      const CardFileEntry& e = CardFiles[size_t(k)];
      EXPECT_EQ(Trim(e.sourceField), want[size_t(k - 1)]) << k;
      // The table records stay tied to the link number and their contents move. ADRES goes from
      // slot 4 to slot 3, where PLAATSEN was open, so it must now show LANDEN's file and 3 fields.
      EXPECT_EQ(e.table, &LinkedTables[size_t(k)]) << k;
      if (Trim(e.sourceField) != "ADRES") continue;
      EXPECT_EQ(FileNameOf(e.table->file), "D:\\LANDEN.DBF");
      EXPECT_EQ(e.table->fieldCount, 3);
    }
  };
  ScriptWaits(
      {{[] {
          EXPECT_TRUE(MessageIs(
              "Let op dat u handmatig alle verwijzingen naar de 3e koppeling verwijdert!"))
              << MessageText;
        },
        ""},
       {[] {
          // This second message appears because links 4 and 5 stood above the removed one and
          // became 3 and 4.
          EXPECT_TRUE(MessageIs("Alle verwijzingen naar koppelingnummers boven de 3 dienen "
                                "handmatig aangepast te worden (1 verlagen)!"))
              << MessageText;
        },
        ""},
       {[&] {
          // The check covers both sides of a removal: NAAM loses its lookup, PLAATS below the gap
          // keeps 2, and ADRES and TELEFOON go from 4 and 5 to 3 and 4.
          expectLinks({"POSTCODE", "PLAATS", "ADRES", "TELEFOON"});
          EXPECT_EQ(OnCard("NAAM").inputLetter, 'C');
          EXPECT_EQ(HeapText(OnCard("NAAM").minText), "");
          EXPECT_EQ(HeapText(OnCard("PLAATS").minText), "2,1");
          EXPECT_EQ(HeapText(OnCard("ADRES").minText), "3,1");
          EXPECT_EQ(HeapText(OnCard("TELEFOON").minText), "4,1");
          // Link 1 is listed on row 18, so link 4 is on row 21.
          EXPECT_EQ(Row(21).rfind("4  Plaatsen   0:TELEFOON", 0), 0u) << Row(21);
        },
        "{End}VJ"},
       {[] {
          EXPECT_TRUE(MessageIs(
              "Let op dat u handmatig alle verwijzingen naar de 4e koppeling verwijdert!"));
        },
        ""},
       {[&] {
          // Link 4 was the last, so no number changed and the screen returns straight to the bar.
          // The keys given next add TELEFOON again, which must fit the slot just emptied.
          expectLinks({"POSTCODE", "PLAATS", "ADRES"});
          EXPECT_NE(Row(1).find("Einde"), std::string::npos) << "the bar, no second message";
        },
        AddKeys("TELEFOON", "PLAATSEN", "PCODE", "J")},
       {[&] {
          expectLinks({"POSTCODE", "PLAATS", "ADRES", "TELEFOON"});
          EXPECT_EQ(HeapText(OnCard("TELEFOON").minText), "4,1");
        },
        "E"}});
  LinkMaintenance();
  EXPECT_EQ(WaitsMet, 6);
}

TEST_F(LinkTest, RemovalsThatWouldRenumberALinkAreRefused) {
  Run(AddKeys("POSTCODE", "PLAATSEN", "PCODE", "J") + AddKeys("PLAATS", "LANDEN", "LCODE", "N"));
  // The references are set directly instead of by keys: link 2 hangs on a field of link 1, and
  // exit menu 1 uses a field of link 2. Each link thus has a different reason to stay.
  CardFiles[2].parent = 1;
  CardFiles[2].sourceField = "PNAAM";
  ExitMenuCount = 1;
  ExitMenus[1].kind = 'F';
  ExitMenus[1].link = 2;
  ExitMenus[1].fieldOrValue = "LNAAM";
  // Adding the two links set the flag. It is cleared so that the last check shows that refused
  // removals change nothing.
  ConfigChanged = false;
  // No J follows V in either try, because the refusal comes before the question that would ask for
  // it.
  AddKeysOf("{Home}V");
  ScriptWaits(
      {{[] {
          EXPECT_TRUE(MessageIs(
              "De 1e koppeling controleert de 2e koppeling en kan niet verwijderd worden."))
              << MessageText;
        },
        "{End}V"},
       {[] {
          EXPECT_TRUE(MessageIs("Configuratie eindemenu 1 gebruikt een veld van de 2e "
                                "koppeling, die daarom niet verwijderd kan worden."))
              << MessageText;
        },
        "E"}});
  LinkMaintenance();
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_EQ(LinkCount, 2);
  EXPECT_EQ(CardFiles[2].parent, 1);
  EXPECT_FALSE(ConfigChanged);
}

TEST_F(LinkTest, TheBarOffersOnlyWhatCanBeDone) {
  // With no links there is nothing to remove or change, so those two items are missing from the
  // bar. Their keys still arrive, and each is answered with a tone of 210.
  ScriptWaits({{[] {
                  EXPECT_NE(Row(1).find(MenuShown("koppeling Toevoegen")), std::string::npos);
                  EXPECT_EQ(Row(1).find("Verwijderen"), std::string::npos) << Row(1);
                  EXPECT_EQ(Row(1).find("Wijzigen"), std::string::npos) << Row(1);
                  EXPECT_NE(Row(1).find(MenuShown("Moeder-Dochters koppeling")),
                            std::string::npos)
                      << "always shown, never chosen";
                },
                "{Del}{F6}E"}});
  ToneLog().clear();
  LinkMaintenance();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(Tones(210), 2) << "Del and F6 have nothing to act on";
  EXPECT_FALSE(ConfigChanged);
}

}  // namespace
}  // namespace fc::test
