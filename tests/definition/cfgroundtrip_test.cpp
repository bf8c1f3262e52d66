// The fixed point of reading and writing: over the golden definition with
// one feature added at a time, in both modes, what a read of the written
// file gives is written again to the same bytes, and the feature survives.
#include <gtest/gtest.h>

#include <functional>

#include "definition/cardlayout.h"
#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "support/saved.h"
#include "tests/definition/cfg_fixture.h"

namespace fc::test {
namespace {

struct Feature {
  const char* name;
  std::function<void()> apply;  // on the configuration read from the golden file
  std::function<void()> check;  // after the written file was read back
};

// Card and Body count from 1, as the tests speak of fields, while the vectors count from 0:
// Card(4) is fields[3].
CardField& Card(int n) { return MainCardLayout.fields[size_t(n - 1)]; }
PrintField& Body(int n) { return Printers[1].layouts[PrintBody].fields[size_t(n - 1)]; }

// The functions work on the globals at the time they are called, so the table can be built once
// and used in both modes. Each feature starts from a fresh golden read and does not see the
// changes of the one before. An ASSERT in a check leaves only that check.
const std::vector<Feature>& Features() {
  static const std::vector<Feature> features = {
      {"an editable field of a linked table",
       [] {
         // The golden card has three fields, so the new one becomes Card(4).
         CardLayoutAddField(MainCardLayout, 2, 40, 3, 1);
         Card(4).readOnly = 0;
       },
       [] {
         ASSERT_EQ(MainCardLayout.count, 4);
         EXPECT_EQ(Card(4).link, 1);
         EXPECT_EQ(Card(4).readOnly, 0);
       }},
      {"a list gap of 0", [] { MainListLayout.fields[1].blanksBefore = 0; },
       [] { EXPECT_EQ(MainListLayout.fields[1].blanksBefore, 0); }},
      {"tones above 255 %",
       [] {
         // Both values are too large for a byte and would come back changed if they were stored or
         // limited as one.
         SoundLengthPct = 300;
         SoundPitchPct = 1000;
       },
       [] {
         EXPECT_EQ(SoundLengthPct, 300);
         EXPECT_EQ(SoundPitchPct, 1000);
       }},
      {"an empty formula before a formula index",
       [] {
         // BRUTO is formula 1, LEEG 2 and NA 3. If the writer left out the empty one, NA would
         // move to 2 and the index on formula 3 would point at nothing.
         AddFormula("LEEG", 'C', 10, 0, "");
         AddFormula("NA", 'N', 5, 0, "1");
         IndexDefs[3] = IndexDef{3, false, true, false, "Na", true};
         IndexCount = 3;
       },
       [] {
         EXPECT_EQ(FormulaCount(), 3);
         EXPECT_EQ(FindFormula("NA"), 3);
         EXPECT_TRUE(IndexDefs[3].formula);
         EXPECT_EQ(IndexDefs[3].fieldNo, 3);
       }},
      {"a card with text but no fields",
       [] {
         // The golden card is freed before a new one is set up in the same layout.
         CardLayoutFree(MainCardLayout);
         CardLayoutInit(MainCardLayout, 1, 3, 80, 4, 0, &CardFiles);
         CardLayoutAddScreenLine(MainCardLayout, "Alleen tekst");
       },
       [] { EXPECT_EQ(MainCardLayout.count, 0); }},
      {"a help text with a line end and a leading %",
       [] { NewStr(Card(1).helpText, "%50 korting\r\nmeer"); },
       [] {
         // The leading % would read as a sub-code and becomes a question mark; CR and LF give a
         // blank each. The count of fields shows that the lines after the text were still
         // understood.
         EXPECT_EQ(HeapText(Card(1).helpText), "?50 korting  meer");
         EXPECT_EQ(MainCardLayout.count, 3);
       }},
      {"a formula on two lines with a comment",
       [] {
         // Deleted and added again, BRUTO is formula 1 once more, the number that the golden
         // file's references use.
         DeleteFormula("BRUTO");
         AddFormula("BRUTO", 'N', 10, 2, "BEDRAG // bruto\r\n*1.19");
       },
       [] {
         // The comment goes, because on a single line it would swallow *1.19. The blank before it
         // and the two from CR LF make three.
         EXPECT_EQ(FormulaSource(1), "BEDRAG   *1.19");
         EXPECT_EQ(IndexCount, 2);
       }},
      {"commas in items that others follow",
       [] {
         // A comma in any of these names would push the items behind it one place on, so the file
         // holds a semicolon instead.
         NewStr(ExitMenus[1].menuText, "Orders, oud");
         IndexDefs[1].name = "Naam, kort";
         CardFiles[1].name = "Plaats, NL";
         FileManagement.name = "Beheer, x";
         FileManagement.text = "Tekst, met komma";
       },
       [] {
         // The menu text comes back padded to 15 characters: 11 of text and 4 blanks.
         EXPECT_EQ(HeapText(ExitMenus[1].menuText), "Orders; oud    ");
         EXPECT_EQ(IndexDefs[1].name, "Naam; kort");
         // This item follows the name, so it would be the first to go wrong if the comma had
         // stayed.
         EXPECT_EQ(IndexDefs[1].visible, true);
         EXPECT_EQ(CardFiles[1].name, "Plaats; NL");
         EXPECT_FALSE(CardFiles[1].detailLink);
         EXPECT_EQ(FileManagement.name, "Beheer; x");
         EXPECT_EQ(FileManagement.text, "Tekst; met komma");
       }},
      {"print text lines that begin with @ and %",
       [] { NewStr(Body(1).textBefore, "Totaal\r\n@datum\r\n%x  "); },
       [] { EXPECT_EQ(HeapText(Body(1).textBefore), "Totaal\r\n?datum\r\n?x  "); }},
      {"a lone CR in a print text", [] { NewStr(Body(2).textAfter, "a\rb"); },
       [] { EXPECT_EQ(HeapText(Body(2).textAfter), "a\r\nb"); }},
      {"a printer escape holding <", [] { Printers[1].endJob = "<%@>"; },
       [] { EXPECT_EQ(Printers[1].endJob, "<%@>"); }},
      {"a card row beginning with @",
       [] { CardScreenPutRow("@thuis", MainCardLayout.image, 1, 80); },
       [] { EXPECT_EQ(TrimRight(CardScreenGetRow(MainCardLayout.image, 1, 80)), "?thuis"); }},
      {"a detail list of its own",
       [] {
         CardFiles[1].detailLink = true;
         DefaultDetailLink = 1;
         ListLayoutInit(DetailLists[1], 1, &CardFiles);
         ListLayoutAddField(DetailLists[1], 1, 1);
         // The link only points at its list; the list itself is the entry of DetailLists with the
         // link's own number, and it is filled before the link refers to it.
         CardFiles[1].detailList = &DetailLists[1];
       },
       [] {
         // A null list would mean that the link came back without one of its own, and the checks
         // below would then go through a null pointer.
         ASSERT_NE(CardFiles[1].detailList, nullptr);
         EXPECT_EQ(CardFiles[1].detailList->count, 1);
         EXPECT_EQ(CardFiles[1].detailList->fields[0].link, 1);
         EXPECT_EQ(DefaultDetailLink, 1);
       }},
      {"a formula too long for one line",
       [] { AddFormula("LANG", 'C', 20, 0, "'" + std::string(250, 'x') + "'"); },
       [] {
         // The text has 252 characters, and name, type and lengths come before it on the line.
         // Only the counts are checked, not the text: the long formula must not keep the reader
         // from the index records that follow.
         EXPECT_EQ(FormulaCount(), 2);
         EXPECT_EQ(IndexCount, 2);
       }},
      {"group layouts and a first header of their own",
       [] {
         Printers[2].printKind = 1;
         Printers[2].printKindParam = 3;
         PrintLayoutInit(Printers[2].layouts[PrintGroupFooter], 1, &CardFiles);
         PrintLayoutAddField(Printers[2].layouts[PrintGroupFooter], 3, 0);
         // Printer 2 gets a first header but no ordinary one. The check wants the ordinary header
         // still empty, so the two kinds must not be taken for each other.
         PrintLayoutInit(Printers[2].layouts[PrintFirstHeader], 1, &CardFiles);
         PrintLayoutAddField(Printers[2].layouts[PrintFirstHeader], 1, 0);
       },
       [] {
         EXPECT_EQ(Printers[2].printKindParam, 3);
         EXPECT_EQ(Printers[2].layouts[PrintGroupFooter].count, 1);
         EXPECT_EQ(Printers[2].layouts[PrintFirstHeader].count, 1);
         EXPECT_EQ(Printers[2].layouts[PrintHeader].count, 0);
       }},
      {"a modem", [] { ModemSettings = ModemSettingsRec{"ATDT0,", "020", 2, "ATH0", 4}; },
       [] {
         EXPECT_EQ(ModemSettings.port, 2);
         // Unlike the names above, the dial code keeps its comma, which is part of what is sent to
         // the modem.
         EXPECT_EQ(ModemSettings.dialCode, "ATDT0,");
         EXPECT_EQ(ModemSettings.areaCode, "020");
       }},
      {"full-text options",
       [] {
         FullTextChars = "@-,";
         FullTextMinLength = 3;
         FullTextStopWords = ",de,het,";
       },
       [] {
         // The @ moves to the end, because in front it would make the line a code line. The set of
         // characters is the same, and a second write no longer changes the order.
         EXPECT_EQ(FullTextChars, "-,@");
         EXPECT_EQ(FullTextMinLength, 3);
         EXPECT_EQ(FullTextStopWords, ",de,het,");
       }},
      {"file names of a lookup field and a postcode default",
       [] {
         Card(1).inputLetter = 'I';
         // The file lies in the configuration's directory, D:\, so this path can be shortened when
         // written; the check wants it whole again.
         NewStr(Card(1).minText, "D:\\POST.IX1");
         Card(2).defaultKind = 'N';
         // The field name takes ten characters, blanks included, and the path starts right behind
         // them.
         NewStr(Card(2).defaultText, "PCODE     D:\\POST.DBF");
         Card(3).defaultKind = 'V';
         // Neither the comma nor the blanks at the end may be lost.
         NewStr(Card(3).defaultText, "1,5  ");
       },
       [] {
         EXPECT_EQ(HeapText(Card(1).minText), "D:\\POST.IX1");
         EXPECT_EQ(HeapText(Card(2).defaultText), "PCODE     D:\\POST.DBF");
         EXPECT_EQ(HeapText(Card(3).defaultText), "1,5  ");
       }},
      // The reader takes a mask as it stands, so the writer must too; a
      // lookup formula that allows lower case is no path either.
      {"file masks and a lookup formula in lower case",
       [] {
         Card(1).inputLetter = 'F';
         // The mask lies under D:\, where an ordinary path would be shortened; the one for Card(3)
         // lies outside it. Both must come back whole.
         NewStr(Card(1).minText, "D:\\APP\\DOC\\*.TXT");
         Card(3).inputLetter = 'f';
         NewStr(Card(3).minText, "C:\\BRIEVEN\\*.*");
         Card(2).inputLetter = 'x';
         NewStr(Card(2).minText, "*@:BRUTO");
       },
       [] {
         EXPECT_EQ(HeapText(Card(1).minText), "D:\\APP\\DOC\\*.TXT");
         EXPECT_EQ(HeapText(Card(3).minText), "C:\\BRIEVEN\\*.*");
         EXPECT_EQ(HeapText(Card(2).minText), "*@:BRUTO");
       }},
      {"rights formulas with help texts",
       [] {
         ModifyRightsFormula = "BRUTO";
         // This text may hold a comma and, unlike the menu text and the names above, must come
         // back with it.
         NewStr(ModifyRightsHelp, "Geen rechten, helaas");
         SaveConditionFormula = "BRUTO";
         CardVisibleFormula = "BRUTO";
         // A negative value has to survive, although CfgNumberItem refuses -1.
         MultiuserMode = -1;
         RightsToChange = false;
       },
       [] {
         EXPECT_EQ(ModifyRightsFormula, "BRUTO");
         EXPECT_EQ(HeapText(ModifyRightsHelp), "Geen rechten, helaas");
         // A help text that was not set comes back as null, not as an empty text.
         EXPECT_EQ(SaveConditionHelp, nullptr);
         EXPECT_EQ(CardVisibleFormula, "BRUTO");
         EXPECT_EQ(MultiuserMode, -1);
         EXPECT_FALSE(RightsToChange);
       }},
      {"card field switches by formula",
       [] {
         Card(1).readOnly = 1;
         Card(2).invisible = 1;
         Card(2).mandatory = 255;
         // The changed bit is set only to be lost: the check expects just the label switch, so the
         // bit does not go into the file.
         Card(3).flags = CardFieldHideLabel | CardFieldChangedBit;
         Card(3).editNo = 1;
         // Read without one, a field takes its hotkey from its label, as the golden card shows;
         // one that was set must win over that.
         Card(1).hotkey = 'Q';
       },
       [] {
         EXPECT_EQ(Card(1).readOnly, 1);
         EXPECT_EQ(Card(1).hotkey, 'Q');
         EXPECT_EQ(Card(2).invisible, 1);
         EXPECT_EQ(Card(2).mandatory, 255);
         EXPECT_EQ(Card(3).flags, CardFieldHideLabel);
         EXPECT_EQ(Card(3).editNo, 1);
       }},
      {"a print item and a list column of no field",
       [] {
         // Field number 0 stands for no field. Such an item still keeps its place, so the body has
         // three items afterwards and the list four columns.
         PrintLayoutAddField(Printers[1].layouts[PrintBody], 0, 0);
         ListLayoutAddField(MainListLayout, 0, 0);
       },
       [] {
         ASSERT_EQ(Printers[1].layouts[PrintBody].count, 3);
         EXPECT_EQ(Body(3).fieldNo, 0);
         EXPECT_EQ(MainListLayout.count, 4);
       }},
      {"an exit menu whose kind is a comma", [] { ExitMenus[1].kind = ','; },
       [] {
         // The comma would split the item, so it is replaced as in the names, and the index number
         // behind it stays in place.
         EXPECT_EQ(ExitMenus[1].kind, ';');
         EXPECT_EQ(ExitMenus[1].index, 1);
       }},
  };
  return features;
}

// The parameter is the comment mode of the writer.
struct CfgRoundTripTest : CfgFileTest, ::testing::WithParamInterface<bool> {};

// Three writes per feature. The first may still change texts, such as a leading % to a question
// mark, so it is checked only for not being empty. The second is made from what was read back, and
// the third must repeat it byte for byte.
TEST_P(CfgRoundTripTest, WritingWhatWasReadIsAFixedPoint) {
  SavedValue<bool> comments(ConfigCommentMode, GetParam());
  for (const Feature& f : Features()) {
    SCOPED_TRACE(f.name);
    PutHost("KLANT.DEF", Golden("klant.def"));
    ASSERT_TRUE(Read("KLANT.DEF"));
    f.apply();
    // The file is written over the definition itself, so the next Read takes what the writer just
    // made. Write gives an empty text on failure.
    ASSERT_NE(Write("KLANT.DEF"), "");
    ASSERT_TRUE(Read("KLANT.DEF"));
    f.check();
    std::string once = Write("KLANT.DEF");
    ASSERT_TRUE(Read("KLANT.DEF"));
    EXPECT_EQ(Write("KLANT.DEF"), once);
  }
  // The messages of all features gather here, since nothing clears them between the rounds.
  for (const std::string& m : WaitedMessages) ADD_FAILURE() << m;
}

INSTANTIATE_TEST_SUITE_P(BothModes, CfgRoundTripTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Comments" : "Plain"; });

}  // namespace
}  // namespace fc::test
