// The golden files of tests/fixtures/config, typed from the format's
// tables: each is read, checked, and written back byte for byte.
#include <gtest/gtest.h>

#include "definition/cfgformat.h"
#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/snapshot.h"
#include "support/saved.h"
#include "tests/definition/cfg_fixture.h"

namespace fc::test {
namespace {

// Both files are in place before each test; a test that needs another definition overwrites
// KLANT.DEF.
struct CfgGoldenTest : CfgFileTest {
  void SetUp() override {
    CfgFileTest::SetUp();
    PutHost("KLANT.DEF", Golden("klant.def"));
    PutHost("USER.CFG", Golden("klant.cfg"));
  }
};

// What the golden definition holds, checked on the configuration.
void ExpectGoldenModel() {
  EXPECT_EQ(ApplicationName, "Klanten");
  EXPECT_EQ(ConfigDir, "D:\\");
  // The ASSERTs on counts protect the element checks after them. In a helper, a failed one leaves
  // only this function, and the calling test goes on.
  ASSERT_EQ(MainDbf.fieldCount, 5);
  // Table fields, links, indexes, exit menus and printers count from 1, so this is NOTITIE, the
  // fourth field. The fields of a layout count from 0.
  EXPECT_EQ(MainDbf.fields[4].type, 'M');
  ASSERT_EQ(LinkCount, 1);
  const CardFileEntry& link = CardFiles[1];
  EXPECT_EQ(link.name, "Plaatsen");
  EXPECT_EQ(link.sourceField, "PCODE");
  // The key field's name is kept padded to ten characters, unlike the source field's.
  EXPECT_EQ(link.keyField, "CODE      ");
  EXPECT_EQ(link.keyLength, 4);
  EXPECT_TRUE(link.exact);
  EXPECT_EQ(FileNameOf(link.table->file), "D:\\PLAATS.DBF");
  ASSERT_EQ(FormulaCount(), 1);
  EXPECT_EQ(FormulaSource(1), "BEDRAG*1.19");
  ASSERT_EQ(IndexCount, 2);
  EXPECT_EQ(IndexDefs[2].fieldNo, 2);
  EXPECT_EQ(IndexDefs[2].name, "~Datum");
  ASSERT_EQ(ExitMenuCount, 1);
  EXPECT_EQ(ExitMenus[1].kind, 'K');
  EXPECT_EQ(HeapText(ExitMenus[1].target), "D:\\ORDERS.DEF");
  EXPECT_EQ(Printers[1].name, "Laser");
  EXPECT_EQ(Printers[1].device, "LPT1");
  // The literal is split because E is a hexadecimal digit and would otherwise be taken into the \x
  // escape.
  EXPECT_EQ(Printers[1].beginJob, "\x1B" "E");
  EXPECT_EQ(Printers[1].linesPerPage, 66);
  EXPECT_EQ(Printers[2].name, "-");
  EXPECT_EQ(Printers[2].labelsDown, 8);
  EXPECT_TRUE(SelectionBackwards);
  EXPECT_EQ(ColorPalette[RoleFrames], 11);
  EXPECT_EQ(MonoPalette[RoleFrames], 15);
  ASSERT_EQ(MainCardLayout.count, 3);
  EXPECT_EQ(MainCardLayout.lineCount, 3);
  EXPECT_EQ(MainCardLayout.fields[2].screenLength, 8);
  EXPECT_EQ(MainCardLayout.fields[2].decimals, 2);
  EXPECT_EQ(MainCardLayout.fields[1].hotkey, 'd');  // from the label
  ASSERT_EQ(MainListLayout.count, 3);
  EXPECT_TRUE(MainListLayout.selectionColumn);
  // The third column comes from link 1, PLAATS, and shows its field 2, NAAM.
  EXPECT_EQ(MainListLayout.fields[2].link, 1);
  EXPECT_EQ(MainListLayout.fields[2].fieldNo, 2);
  EXPECT_FALSE(MainListLayout.fields[2].fillOut);
  ASSERT_EQ(ClipRecordLayout.count, 2);
  EXPECT_EQ(HeapText(ClipRecordLayout.fields[0].textAfter), "\r\n");
  EXPECT_EQ(HeapText(ClipRecordLayout.fields[1].textBefore), "Notitie: ");
  EXPECT_EQ(ClipRecordLayout.fields[1].printLength, 50);
  ASSERT_EQ(ClipListLayout.count, 2);
  EXPECT_EQ(ClipListLayout.fields[1].thousandsSeparator, '.');
  const PrintLayout& body = Printers[1].layouts[PrintBody];
  ASSERT_EQ(body.count, 2);
  EXPECT_EQ(body.fields[1].type, 'A');
  EXPECT_EQ(CardDetailLastLine, 24);
}

TEST_F(CfgGoldenTest, DefinitionReadsAndWritesBackByteForByte) {
  ASSERT_TRUE(Read("KLANT.DEF"));
  ExpectGoldenModel();
  EXPECT_EQ(Write("OUT.DEF"), Golden("klant.def"));
  {
    // The same configuration is written once more without another read, so the two outputs can
    // differ only by the mode. The old mode returns at the end of the block.
    SavedValue<bool> comments(ConfigCommentMode, true);
    EXPECT_EQ(Write("OUT2.DEF"), Golden("klant_comment.def"));
  }
  // A good file must give no messages, so each one that was waited on counts as a failure and is
  // printed.
  for (const std::string& m : WaitedMessages) ADD_FAILURE() << m;
}

TEST_F(CfgGoldenTest, CommentModeReadsIntoTheSameConfiguration) {
  PutHost("KLANT.DEF", Golden("klant_comment.def"));
  ASSERT_TRUE(Read("KLANT.DEF"));
  ExpectGoldenModel();
  // Comments in the file that was read are not carried along: the output is the plain golden file.
  EXPECT_EQ(Write("OUT.DEF"), Golden("klant.def"));
}

TEST_F(CfgGoldenTest, UserConfigurationReadsItsDefinitionAndWritesOnlyWhatDiffers) {
  ConfigFileName.clear();
  ASSERT_TRUE(Read("USER.CFG", false));
  EXPECT_FALSE(SelectionBackwards);
  EXPECT_EQ(ColorPalette[RoleFrames], 11);  // from the definition
  // The user file turned the setting off, while the snapshot still holds the definition's value.
  // Both sides must remain available to tell what the user changed.
  EXPECT_TRUE(MasterSnapshot.settings.selectionBackwards);
  const PrintLayout& header = Printers[3].layouts[PrintHeader];
  ASSERT_EQ(header.count, 1);
  EXPECT_EQ(header.fields[0].printLength, 20);
  // The user file's header for printer 3 does not disturb the two body fields that printer 1 has
  // from the definition.
  EXPECT_EQ(Printers[1].layouts[PrintBody].count, 2);
  // Equal bytes also prove that nothing inherited from the definition has slipped into the user
  // file.
  EXPECT_EQ(Write("OUT.CFG", false), Golden("klant.cfg"));
}

}  // namespace
}  // namespace fc::test
