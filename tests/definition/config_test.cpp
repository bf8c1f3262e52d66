/*
 * Tests the functions that reset, name, open, close and free what the configuration globals
 * describe. Most tests set those globals directly, call one function and compare the globals
 * afterwards; the fixture's initialisation around each test keeps one test's state out of the
 * next. The index tests work on real files: they build an index on the test drive, walk its keys,
 * close it and open it again through the one global active index. Walking an index overwrites the
 * global key and record number, so checks on those two come before the walk.
 */
#include "definition/config.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/indexdefs.h"
#include "definition/layouts.h"
#include "storage/formula.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/shell.h"
#include "tests/definition/definition_fixture.h"

namespace fc {
namespace {

using namespace test;

// Every global a little off its default, as a previous configuration leaves it.
void Disturb() {
  ActiveIndex = 3;
  IndexCount = 2;
  IndexDefs[1].fieldNo = 4;
  Printers[5].name = "Laser";
  Printers[5].linesPerPage = 70;
  // The null link table matters as much as the size: the reset has to empty the layout and also
  // point it at CardFiles again.
  PrintLayoutInit(Printers[5].layouts[PrintHeader], 2, nullptr);
  PrintLayoutAddField(Printers[5].layouts[PrintHeader], 0, 0);
  DisabledMenus[3] = 7;
  UpDownAccept = true;
  ClipboardAutoSave = false;
  ClipboardHideInvisible = true;
  MemoViewLines = 20;
  DisplayFileName = false;
  AskForMenu = true;
  SelectionBackwards = true;
  LookupListColumn = 1;
  LookupListRow = 2;
  LookupListRowsAbove = 3;
  LookupListRowsBelow = 4;
  MultiuserMode = 1;
  RightsToChange = false;
  ModifyRightsFormula = "MAG";
  NewStr(ModifyRightsHelp, "hulp");
  SaveConditionFormula = "BEWAAR";
  DeleteRightsFormula = "WEG";
  NewStr(DeleteRightsHelp, "hulp");
  CardVisibleFormula = "ZIEN";
  ModemSettings.port = 2;
  ModemSettings.dialCode = "ATDP";
  FullTextChars = "-";
  FullTextMinLength = 4;
  FullTextStopWords = ",de,";
  FileManagement.name = "Archief";
  ApplicationName = "Klanten";
  AltF4Chars = 10;
  ClipFileField = 3;
  PostcodeDir = "C:\\PTT\\";
  CardLastLine = 20;
  CardDetailLastLine = 10;
  ConfigFileName = "D:\\APP\\ANNA.CFG";
  ConfigDir = "D:\\APP\\";
  MainDbfWritable = false;
  LinkCount = 3;
  DefaultDetailLink = 2;
  CardFiles[2].name = "Plaats";
  // A linked entry must go back to -1, while the main entry gets 0; the checks below look at both.
  CardFiles[2].loadedFor = 9;
  ExitMenusReplace = false;
  SetMemoBufferSize(4096);
  ColorPalette[RoleFrames] = 0x4E;
  SoundLengthPct = 50;
  ForceShellColors = true;
  AddFormula("BRUTO", 'N', 10, 2, "1+1");
  // The list is counted from 1, so slot and count are set together and must both be cleared by the
  // reset.
  NewStr(AllowedUserConfigs[1], "D:\\APP\\ANNA.CFG");
  AllowedUserConfigCount = 1;
  ShellClipNumber = 3;
  PageNumber = 5;
}

TEST_F(DefinitionTest, SetConfigDefaultsGivesTheDefaultsOfANewConfiguration) {
  // The palettes are copied while they hold their defaults. Taken after Disturb, the copy would
  // contain the changed frame colour and the comparison would prove nothing.
  DefaultPalette();
  ColorSet colours = ColorPalette, mono = MonoPalette;
  Disturb();
  SetConfigDefaults();
  // Each pair holds the actual value and the expected one. The values are copied when the list is
  // built, so it has to stand after the reset. One wide integer type lets flags and numbers share
  // the list.
  std::pair<long long, long long> numbers[] = {
      {ActiveIndex, 1},
      {IndexCount, 0},
      {IndexDefs[1].fieldNo, 0},
      {DisabledMenus[3], 0},
      {UpDownAccept, false},
      {ClipboardAutoSave, true},
      {ClipboardHideInvisible, false},
      {MemoBufferSize, 2048},
      {MemoViewLines, 13},
      {DisplayFileName, true},
      {AskForMenu, false},
      {SoundLengthPct, 100},
      {SoundPitchPct, 100},
      {ForceShellColors, false},
      {LookupListColumn, 40},
      {LookupListRow, 13},
      {LookupListRowsAbove, 5},
      {LookupListRowsBelow, 5},
      {SelectionBackwards, false},
      {MultiuserMode, 0},
      {RightsToChange, true},
      {ModemSettings.port, 0},
      {ModemSettings.phoneField, 0},
      {FullTextMinLength, 2},
      {FileManagement.field, 0},
      {AltF4Chars, 30},
      {ClipFileField, 0},
      {CardLastLine, 0},
      {CardDetailLastLine, ScreenRows - 1},
      {MainDbfWritable, true},
      {LinkCount, 0},
      {DefaultDetailLink, 0},
      {ExitMenusReplace, true},
      {FormulaCount(), 0},
      {AllowedUserConfigCount, 0},
      {ShellClipNumber, 4},
      {PageNumber, 1},
      {CardFiles[0].loadedFor, 0},
      {CardFiles[2].loadedFor, -1},
      {CardFiles[FormulaFile].loadedFor, -1},
  };
  for (size_t i = 0; i < std::size(numbers); ++i) {
    // The pairs carry no names; a failure is found by its position in the list, counted from 0.
    SCOPED_TRACE(i);
    EXPECT_EQ(numbers[i].first, numbers[i].second);
  }
  std::pair<std::string, std::string> texts[] = {
      {ModifyRightsFormula, ""},    {SaveConditionFormula, ""},   {DeleteRightsFormula, ""},
      {CardVisibleFormula, ""},     {ModemSettings.dialCode, "ATDT"},
      {ModemSettings.areaCode, ""}, {ModemSettings.hangUp, "ATH0"},
      {FullTextChars, ""},          {FullTextStopWords, ""},      {FileManagement.name, ""},
      {ApplicationName, ""},        {PostcodeDir, ""},            {ConfigFileName, ""},
      {ConfigDir, ""},              {CardFiles[0].name, "Hoofdbestand"},
      {CardFiles[2].name, ""},      {CardFiles[FormulaFile].name, "Formule veld"},
  };
  for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, expected);
  EXPECT_FALSE(ModifyRightsHelp);
  EXPECT_FALSE(DeleteRightsHelp);
  EXPECT_FALSE(AllowedUserConfigs[1]);
  EXPECT_EQ(ColorPalette, colours);
  EXPECT_EQ(MonoPalette, mono);
  for (int p = 1; p <= PrinterCount; ++p) {
    SCOPED_TRACE(p);
    // Printers are numbered from 1, so slot 0 is not looked at.
    const PrinterDef& d = Printers[size_t(p)];
    EXPECT_EQ(d.name, "-");
    EXPECT_EQ(d.device, "");
    EXPECT_EQ(d.linesPerPage, 60);
    EXPECT_EQ(d.flags, 3);
    EXPECT_EQ(d.labelsAcross, 1);
    EXPECT_EQ(d.labelColumns, 45);
    EXPECT_EQ(d.labelsDown, 8);
    EXPECT_EQ(d.labelLeftMargin + d.labelWidthMm + d.printKind + d.printKindParam + d.format, 0);
    for (const PrintLayout& L : d.layouts) {
      EXPECT_EQ(L.count, 0);
      EXPECT_EQ(L.capacity, 0);
      // Without this pointer a layout would have no tables to take its fields from; Disturb set
      // one of them to null.
      EXPECT_EQ(L.links, &CardFiles);
    }
  }
}

TEST_F(DefinitionTest, ConfigUnitInitHandsTheCardFilesToTheFormulaEngine) {
  // These values differ from the expected ones, so the checks can only pass if ConfigUnitInit sets
  // them itself.
  AfterDefReadHook = nullptr;
  ConfigCommentMode = true;
  DefaultIndex = 4;
  ExitMenuCount = 3;
  ConfigUnitInit();
  EXPECT_EQ(CardFileTable, &CardFiles);
  // The formula entry refers to the table inside FormulaTable, so formulas can be reached as if
  // they were fields of a card file.
  EXPECT_EQ(CardFiles[FormulaFile].table, &FormulaTable->table);
  // The hook gets a procedure that is not null, even if nobody installs one.
  EXPECT_EQ(AfterDefReadHook, &EmptyProc);
  EXPECT_FALSE(ConfigCommentMode);
  EXPECT_EQ(DefaultIndex, 1);
  EXPECT_EQ(ExitMenuCount, 0);
  EXPECT_EQ(CardFiles[0].name, "Hoofdbestand");
  EXPECT_EQ(MainCardLayout.capacity, 0);
}

TEST_F(DefinitionTest, IndexFileNames) {
  MainDbf.file.name = "D:\\APP\\KLANT.DBF";
  IndexCount = 4;
  IndexDefs[1].fieldNo = 7;
  // The third value marks an index on a formula; the first is then a formula number instead of a
  // field number.
  IndexDefs[2] = IndexDef{3, false, true, false, "~Bruto", true};
  IndexDefs[3] = IndexDef{0, false, true, false, "", true};
  IndexDefs[4].fieldNo = 12;
  struct {
    int n;
    bool old;
    std::string name;
  } cases[] = {
      {1, false, "D:\\APP\\KLANT.IX7"},  {2, false, "D:\\APP\\KLANT.128"},
      {2, true, "D:\\APP\\KLANT.I78"},   {3, false, ""},  // formula 0: no file
      {4, false, "D:\\APP\\KLANT.I12"},  {5, false, ""},  // not defined
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // The old flag changes the number added to a formula: formula 3 gives 3 + 125 = 128, or 3 + 75
    // = 78 and so I78. Field indexes use their own number. The last case leaves the flag false.
    CfgOldMajorBelow6 = c.old;
    EXPECT_EQ(IndexFileName(c.n), c.name);
  }
  std::pair<int, std::string> extensions[] = {
      {5, "IX5"}, {12, "I12"}, {130, "130"}, {0, "IX0"}, {99, "I99"}, {380, "380"}};
  for (const auto& [k, text] : extensions) EXPECT_EQ(IndexExtensionText(k), text);
}

TEST_F(DefinitionTest, IndexFieldAndDisplayNames) {
  DbfFile table;
  // Only descriptors are needed, so they are made in memory and no table file is opened.
  MakeDescriptors(table, {{"NAAM", 'C', 0, 20, 0}, {"PLAATS", 'C', 0, 15, 0}});
  MainDbf.fields = table.fields;
  MainDbf.fieldCount = table.fieldCount;
  AddFormula("BRUTO", 'N', 10, 2, "1");
  IndexCount = 3;
  IndexDefs[1] = IndexDef{2, false, false, false, "Post~plaats", true};
  IndexDefs[2] = IndexDef{1, false, true, false, "~Bruto", true};
  // Field 9 lies beyond the two fields. The field name is then empty, but the display name still
  // works because it comes from the definition's own text.
  IndexDefs[3] = IndexDef{9, false, false, false, "Naam~", true};
  EXPECT_EQ(IndexFieldName(1), "PLAATS");
  EXPECT_EQ(IndexFieldName(2), "BRUTO");
  EXPECT_EQ(IndexFieldName(3), "");
  // The tilde is dropped wherever it stands: in the middle, at the start or at the end.
  EXPECT_EQ(IndexDisplayName(1), "Postplaats");
  EXPECT_EQ(IndexDisplayName(2), "Bruto");
  EXPECT_EQ(IndexDisplayName(3), "Naam");
}

TEST_F(DefinitionTest, CapitalisedBaseName) {
  // Directory and extension go, the first letter becomes a capital and the rest small, whatever
  // the case was: aDRES.dbf gives Adres.
  std::pair<std::string, std::string> cases[] = {
      {"D:\\APP\\KLANTEN.DBF", "Klanten"}, {"klant", "Klant"}, {"C:\\x\\aDRES.dbf", "Adres"}};
  for (const auto& [path, name] : cases) EXPECT_EQ(CapitalisedBaseName(path), name);
}

// Defines one index on a field and one on a formula that reads NAAM through link 1. The global key
// and record number get marker values, because building or opening an index must give them back
// unchanged.
struct OpenIndexTest : ApplicationTest {
  void SetUp() override {
    ApplicationTest::SetUp();
    IndexCount = 2;
    IndexDefs[1] = IndexDef{kNaam, false, false, false, "~Naam", true};
    IndexDefs[2] = IndexDef{1, false, true, false, "~Plaatsnaam", true};
    AddFormula("PNAAM", 'C', 12, 0, "1:NAAM");
    ActiveIndex = 1;
    IdxKey = "BLIJFT";
    IdxDataRef = 2;
  }
  static std::vector<std::pair<std::string, int32_t>> Keys() {
    std::vector<std::pair<std::string, int32_t>> out;
    // Clearing the position makes the first IdxNextKey deliver the lowest key. The walk leaves its
    // own values in IdxKey and IdxDataRef, so ExpectGlobalsKept has to be called before it.
    IdxClearKey(ActiveIdxFile);
    for (IdxNextKey(ActiveIdxFile); IdxOk; IdxNextKey(ActiveIdxFile))
      out.emplace_back(IdxKey, IdxDataRef);
    return out;
  }
  void ExpectGlobalsKept() {
    EXPECT_EQ(IdxKey, "BLIJFT");
    EXPECT_EQ(IdxDataRef, 2);
  }
};

TEST_F(OpenIndexTest, BuildsAMissingFileAndOpensAnExistingOne) {
  std::vector<std::pair<std::string, int32_t>> keys = {
      {"DE VRIES", 3}, {"JANSEN", 1}, {"PIETERS", 2}};
  // Missing: built only when both writable and asked to.
  EXPECT_FALSE(OpenIndex(true, false));
  // Each of the two refused calls lacks one of the conditions, and neither may leave a file
  // behind.
  EXPECT_FALSE(OpenIndex(false, true));
  EXPECT_FALSE(FileExists("D:\\KLANT.IX1"));
  ASSERT_TRUE(OpenIndex(true, true));
  ExpectGlobalsKept();
  EXPECT_TRUE(FileExists("D:\\KLANT.IX1"));
  // The key is as long as the field NAAM, 20 characters.
  EXPECT_EQ(ActiveIdxFile.keyLength, 20);
  EXPECT_EQ(Keys(), keys);
  IdxClose(ActiveIdxFile);

  // Keys has overwritten the markers, so they are set again before the next open.
  IdxKey = "BLIJFT";
  IdxDataRef = 2;
  ASSERT_TRUE(OpenActiveIndex(false));
  ExpectGlobalsKept();
  EXPECT_FALSE(ActiveIdxFile.readOnly);
  EXPECT_EQ(Keys(), keys);
  IdxClose(ActiveIdxFile);

  // With a main table that can't be written, the index is opened read-only, even though the call
  // passes true.
  MainDbfWritable = false;
  IdxKey = "BLIJFT";
  IdxDataRef = 2;
  ASSERT_TRUE(OpenActiveIndex(true));
  ExpectGlobalsKept();
  EXPECT_TRUE(ActiveIdxFile.readOnly);
  EXPECT_TRUE(WaitedMessages.empty());
}

TEST_F(OpenIndexTest, AFormulaIndexKeysTheFormulasResults) {
  ActiveIndex = 2;
  ASSERT_TRUE(OpenActiveIndex(true));
  ExpectGlobalsKept();
  EXPECT_TRUE(FileExists("D:\\KLANT.126"));
  EXPECT_EQ(ActiveIdxFile.keyLength, 12);
  // Record 1 has code 3511, which leads to Utrecht Centrum; in capitals and cut to 12 characters
  // that is UTRECHT CENT. Record 2 has code 9999, which matches no linked record, so its key is a
  // single space and sorts first.
  std::vector<std::pair<std::string, int32_t>> keys = {
      {" ", 2}, {"AMSTERDAM", 3}, {"UTRECHT CENT", 1}};
  EXPECT_EQ(Keys(), keys);
}

TEST_F(OpenIndexTest, AFileThatWillNotOpenIsBuiltAgain) {
  IdxFile other;
  ASSERT_TRUE(IdxCreate(other, "D:\\KLANT.IX1", 5, true));  // another key length
  IdxClose(other);
  // The file exists but was made for keys of 5 characters, while the field needs 20. Without both
  // conditions for building, the open simply fails.
  ASSERT_FALSE(OpenIndex(false, true));
  ASSERT_TRUE(OpenIndex(true, true));
  ExpectGlobalsKept();
  // The item size belongs to keys of 20 characters, which shows that the file was replaced and not
  // merely opened.
  EXPECT_EQ(ActiveIdxFile.header.itemSize, IdxItemSize(20));
  EXPECT_EQ(Keys().size(), 3u);
  EXPECT_FALSE(WaitedMessages.empty());  // the bad file was reported
}

TEST_F(OpenIndexTest, ADefinitionWithoutAFieldOpensNothing) {
  IndexDefs[1].fieldNo = 0;
  EXPECT_FALSE(OpenIndex(true, true));
  IndexDefs[1].fieldNo = 7;  // beyond the table
  EXPECT_FALSE(OpenIndex(true, true));
  ActiveIndex = 2;
  IndexDefs[2].fieldNo = 2;  // beyond the formulas
  EXPECT_FALSE(OpenIndex(true, true));
  ActiveIndex = 3;  // not defined
  EXPECT_FALSE(OpenIndex(true, true));
  // None of the refused calls may leave an index open; an id of 0 is also how the teardown sees
  // that there is nothing to close.
  EXPECT_EQ(ActiveIdxFile.id, 0u);
}

TEST_F(ApplicationTest, CloseLinkedConfigurations) {
  DbfFile& plaats = LinkedTables[1];
  struct {
    bool closeIndexes;
    bool fileClosedBefore;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closeIndexes);
    // The first round uses the tables that the fixture opened. It ends with the linked table
    // closed and its fields gone, so the second round opens everything again and restores the
    // entry.
    if (!plaats.fields.size()) {
      ASSERT_TRUE(DbfOpen(plaats, "D:\\PLAATS.DBF"));
      ASSERT_TRUE(IdxOpen(LinkedIndexes[1], "D:\\PLAATS.IX1", 4, true));
      CardFiles[1].table = &plaats;
      CardFiles[1].index = &LinkedIndexes[1];
      LinkCount = 1;
    }
    if (c.fileClosedBefore) {
      // The designer keeps only the structure of a linked table.
      IdxClose(LinkedIndexes[1]);
      // Only the file is closed; the fields stay in memory. CloseLinkedConfigurations must then
      // clear the structure without reporting an error about a file that is closed already.
      ASSERT_TRUE(CloseFile(plaats.file));
    }
    ListLayoutInit(DetailLists[1], 1, &CardFiles);
    CardFiles[1].detailList = &DetailLists[1];
    CloseLinkedConfigurations(c.closeIndexes);
    EXPECT_TRUE(WaitedMessages.empty());
    EXPECT_TRUE(plaats.fields.empty());
    EXPECT_EQ(plaats.file.mode, fmClosed);
    EXPECT_EQ(LinkedIndexes[1].id, 0u);
    // The main entry loses its table as well, although the main table itself is not closed. It is
    // put back at the end of the round.
    EXPECT_EQ(CardFiles[0].table, nullptr);
    EXPECT_EQ(CardFiles[1].table, nullptr);
    EXPECT_EQ(CardFiles[1].index, nullptr);
    EXPECT_EQ(CardFiles[1].name, "");
    // The formula entry is no linked file and must still have its table afterwards.
    EXPECT_EQ(CardFiles[FormulaFile].table, &FormulaTable->table);
    // The file can be taken exclusively again: nothing holds it open.
    EXPECT_FALSE(FileInUse("D:\\PLAATS.DBF"));
    CardFiles[0].table = &MainDbf;
  }
}

TEST_F(DefinitionTest, FreeConfigDataFreesEveryLayout) {
  CardLayoutInit(MainCardLayout, 1, 3, 80, 24, 2, &CardFiles);
  ListLayoutInit(MainListLayout, 2, &CardFiles);
  PrintLayoutInit(ClipRecordLayout, 2, &CardFiles);
  PrintLayoutInit(ClipListLayout, 2, &CardFiles);
  // A layout deep in the printer table shows that the freeing goes past the first printers and the
  // first kinds of layout.
  PrintLayoutInit(Printers[16].layouts[PrintGroupFooter], 2, &CardFiles);
  LinkCount = 2;
  ListLayoutInit(DetailLists[2], 3, &CardFiles);
  CardFiles[2].detailList = &DetailLists[2];
  // No card file points at this list, so following the pointers in CardFiles would miss it;
  // DetailLists itself has to be walked.
  ListLayoutInit(DetailLists[1], 2, &CardFiles);  // its entry already cleared
  NewStr(AllowedUserConfigs[1], "D:\\ANNA.CFG");
  AllowedUserConfigCount = 1;
  FreeConfigData();
  EXPECT_TRUE(MainCardLayout.image.empty());
  // Adds up the capacities of all seven layouts set up above, so one check covers them.
  EXPECT_EQ(MainCardLayout.capacity + MainListLayout.capacity + ClipRecordLayout.capacity +
                ClipListLayout.capacity + Printers[16].layouts[PrintGroupFooter].capacity +
                DetailLists[1].capacity + DetailLists[2].capacity,
            0);
  // The pointer must go together with the list, or it would refer to a layout that holds nothing.
  EXPECT_EQ(CardFiles[2].detailList, nullptr);
  EXPECT_FALSE(AllowedUserConfigs[1]);
  EXPECT_EQ(AllowedUserConfigCount, 0);
}

}  // namespace
}  // namespace fc
