// The reader: versions and the conversions of older files, damaged files,
// tool mode, a table created again from its field records, the rights of a
// network drive and the check of allowed user configurations.
#include <gtest/gtest.h>

#include <filesystem>

#include "definition/cfgformat.h"
#include "definition/cfgreader.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "platform/keyboard.h"
#include "platform/network.h"
#include "support/netware.h"
#include "tests/definition/cfg_fixture.h"

namespace fc::test {
namespace {

using Strings = std::vector<std::string>;

// One index on field 1, not on a formula (the third item is No), named Naam and visible. Most
// definitions below need no more than this and a version.
const std::string IndexLine = "1,No,No,No, ,Naam,Yes";

struct CfgReaderTest : CfgFileTest {
  bool ReadDef(const Strings& lines, bool toolMode = false) {
    PutHost("KLANT.DEF", Lines(lines));
    return Read("KLANT.DEF", true, toolMode);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Host(name)); }
};

TEST_F(CfgReaderTest, VersionsSetTheirSwitches) {
  struct Case {
    std::string version;
    bool accepted, before214, before305, below6;
  };
  // The switches overlap: 2.10 sets all three, 3.04 the last two and 5.20 only the last. 6.10 is
  // the version the writer itself puts in a file, and anything above it is refused.
  for (const Case& c : {Case{"2.10", true, true, true, true}, Case{"3.04", true, false, true, true},
                        Case{"5.20", true, false, false, true}, Case{"6.10", true, false, false, false},
                        Case{"6.11", false, false, false, false}}) {
    SCOPED_TRACE(c.version);
    WaitedMessages.clear();
    PutHost("KLANT.DEF", Lines({"@1", c.version, "@30", IndexLine}));
    // Read would hide what the reader leaves in name, so the steps are done by hand. After success
    // name holds the main table; after a refused version it holds the version's text.
    Reset();
    std::string name = "D:\\KLANT.DEF";
    EXPECT_EQ(ReadConfiguration(name, true, false), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(name, c.version);
      EXPECT_TRUE(Waited("Regel 2 van het configuratiebestand D:\\KLANT.DEF is onjuist."));
      continue;
    }
    EXPECT_EQ(name, "D:\\KLANT.DBF");
    EXPECT_EQ(CfgOldBefore214, c.before214);
    EXPECT_EQ(CfgOld305, c.before305);
    EXPECT_EQ(CfgOldMajorBelow6, c.below6);
  }
}

TEST_F(CfgReaderTest, FilesOlderThan214ReadLinkSixAsTheFormulas) {
  // Version 2.10 writes the formulas' link as 6, and this file has it in a formula, in an exit
  // menu and in a card field; all three must be converted. The exit menu's expression is padded to
  // 30 characters, here BRUTO and 25 blanks.
  ASSERT_TRUE(ReadDef({"@1", "2.10", "@26", "BRUTO     ,N,10,2,6:BEDRAG+'6:'+16:X+A6:B", "@27",
                       "F,6:BRUTO" + std::string(25, ' ') + ",1,Bruto,X.DEF", "@30", IndexLine,
                       "@59", "1,1,0", "@60", "Naam", "@61", "%1", "BRUTO     ,10,3,6", "%255",
                       "Ok", "@41", "%11", "Laser", "@116", "1,0", "@117", "%1", "BEDRAG    ",
                       "%3", "8", "%4", "2", "%255", "Ok"}));
  // Only the first 6: is a link. The quoted one, 16: and A6: come through unchanged.
  EXPECT_EQ(FormulaSource(1), "@:BEDRAG+'6:'+16:X+A6:B");
  EXPECT_EQ(ExitMenus[1].link, FormulaFile);
  ASSERT_EQ(MainCardLayout.count, 1);
  EXPECT_EQ(MainCardLayout.fields[0].link, FormulaFile);
  EXPECT_EQ(MainCardLayout.fields[0].fieldNo, 1);
  // Code 41 of an old file describes printers 1 and 6; the footer's slot is 1.
  EXPECT_EQ(Printers[1].name, "lijst Laser");
  EXPECT_EQ(Printers[6].name, "kaart Laser");
  const PrintLayout& footer = Printers[1].layouts[PrintFooter];
  ASSERT_EQ(footer.count, 1);
  EXPECT_EQ(footer.fields[0].type, 'A');
}

TEST_F(CfgReaderTest, PrinterLayoutCodesNameTheirPrinter) {
  // Each layout takes a pair of codes, the first with the counts and the next with the fields.
  // Only 124 names a printer in its second item, 7; the other two have 0 there, so the code alone
  // decides.
  ASSERT_TRUE(ReadDef({"@1", "6.10", "@30", IndexLine, "@124", "1,7", "@125", "%1", "NAAM",
                       "%255", "Ok", "@110", "1,0", "@111", "%1", "NAAM", "%255", "Ok", "@172",
                       "1,0", "@173", "%1", "NAAM", "%255", "Ok"}));
  EXPECT_EQ(Printers[7].layouts[PrintHeader].count, 1);       // item 2
  EXPECT_EQ(Printers[6].layouts[PrintBody].count, 1);         // slot 1 + 5
  EXPECT_EQ(Printers[2].layouts[PrintFinalFooter].count, 1);  // slot 2, item 0
}

TEST_F(CfgReaderTest, UserConfigurationKeepsItsOwnVersionOverAnOlderDefinition) {
  // Read on its own first, to show that version 5.20 turns link 9 into the formulas and gives the
  // index on a formula the extension I76. The file then stays on the drive as the definition under
  // USER.CFG.
  ASSERT_TRUE(ReadDef({"@1", "5.20", "@26", "BRUTO     ,N,10,2,1", "@27",
                       "F,9:BRUTO" + std::string(25, ' ') + ",1,Oud,X.DEF", "@30",
                       "1,No,Yes,No, ,Bruto,Yes"}));
  EXPECT_EQ(ExitMenus[1].link, FormulaFile);
  EXPECT_EQ(IndexFileName(1), "D:\\KLANT.I76");
  // Code 2 names the table, and through it the reader comes to KLANT.DEF, which is older than this
  // file. The two versions therefore have to be kept apart during a single read.
  PutHost("USER.CFG",
          Lines({"@1", "6.10", "@2", "D:\\KLANT.dbf", "@27",
                 "F,9:NAAM" + std::string(26, ' ') + ",1,Nieuw,Y.DEF"}));
  ASSERT_TRUE(Read("USER.CFG", false));
  // The user's exit menu takes the place of the definition's; it is not added to it.
  ASSERT_EQ(ExitMenuCount, 1);
  EXPECT_EQ(ExitMenus[1].link, 9) << "the definition's version converted the user's link";
  EXPECT_EQ(HeapText(ExitMenus[1].menuText), "Nieuw");
  EXPECT_TRUE(CfgOldMajorBelow6) << "the definition's index files keep their names";
}

TEST_F(CfgReaderTest, SavingAnOldDefinitionRenamesItsFormulaIndexFiles) {
  // The second round puts a file under the new name first, so the rename also has to succeed when
  // its target exists. The contents tell the two files apart.
  for (bool stale : {false, true}) {
    SCOPED_TRACE(stale ? "a stale new file" : "no new file");
    PutHost("KLANT.I76", "fresh");
    if (stale) PutHost("KLANT.126", "stale");
    ASSERT_TRUE(ReadDef({"@1", "5.20", "@26", "BRUTO     ,N,10,2,1", "@30",
                         "1,No,Yes,No, ,Bruto,Yes"}));
    std::string name = "D:\\KLANT.DEF";
    ASSERT_TRUE(WriteConfiguration(name, "D:\\KLANT.DBF", true));
    EXPECT_FALSE(Exists("KLANT.I76"));
    EXPECT_EQ(HostBytes("KLANT.126"), "fresh");
    // The switch must go off together with the rename; otherwise IndexFileName would go on giving
    // the I76 name of a file that is gone.
    EXPECT_FALSE(CfgOldMajorBelow6);
    EXPECT_EQ(IndexFileName(1), "D:\\KLANT.126");
    // Ten characters are exactly the version record: @1 and 6.10, each with its CR LF.
    EXPECT_EQ(HostBytes("KLANT.DEF").substr(0, 10), "@1\r\n6.10\r\n");
  }
}

TEST_F(CfgReaderTest, DamagedFilesReportTheirLine) {
  struct Case {
    const char* what;
    Strings lines;
    int line;
  };
  Strings links = {"@1", "6.10"};
  for (int n = 1; n <= 17; ++n) links.insert(links.end(), {"@25", "0:PCODE,CODE,4,Yes,PLAATS.DBF"});
  const Case cases[] = {
      {"no version", {"@30", IndexLine}, 2},
      {"a code above 30 first", {"@1", "6.10", "@31", "%50", "Yes"}, 5},
      {"sub-code 13 before sub-code 1",
       {"@1", "6.10", "@30", IndexLine, "@59", "1,1,0", "@60", "Naam", "@61", "%13", "20"}, 11},
      {"a 17th linked table", links, 36},
      {"a 300-character line", {"@1", "6.10", "@30", "1,No,No,No, ," + std::string(290, 'A')}, 5},
      {"junk", {"@1", "6.10", "@30", "\x01\x02 xyz,\xFF"}, 4},
      {"a number too large", {"@1", "6.10", "@30", IndexLine, "@59", "1,300,0"}, 6},
      {"a card row without a card", {"@1", "6.10", "@30", IndexLine, "@60", "Naam"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the message of an earlier case could satisfy the check of a later one.
    WaitedMessages.clear();
    EXPECT_FALSE(ReadDef(c.lines));
    EXPECT_TRUE(Waited("Regel " + std::to_string(c.line) +
                       " van het configuratiebestand D:\\KLANT.DEF is onjuist."))
        << (WaitedMessages.empty() ? "no message" : WaitedMessages.back());
  }
}

TEST_F(CfgReaderTest, ToolModeBuildsTheIndexesAndStopsBeforeThePrinterLayouts) {
  PutHost("KLANT.DEF", Golden("klant.def"));
  // SetUp built this index, so its return proves that the read made it again.
  std::filesystem::remove(Host("PLAATS.IX1"));
  ASSERT_TRUE(Read("KLANT.DEF", true, true));
  EXPECT_TRUE(Exists("KLANT.IX1"));
  EXPECT_TRUE(Exists("KLANT.IX2"));
  EXPECT_TRUE(Exists("PLAATS.IX1"));
  EXPECT_NE(ActiveIdxFile.id, 0u);
  EXPECT_EQ(ActiveIndex, 1);
  EXPECT_NE(LinkedIndexes[1].id, 0u);
  EXPECT_EQ(Printers[1].name, "Laser");
  // The printer itself was read, but its body layout, which has two fields in this file, was not:
  // tool mode stops between the two.
  EXPECT_EQ(Printers[1].layouts[PrintBody].count, 0);
  EXPECT_TRUE(MainDbf.readWrite);
}

TEST_F(CfgReaderTest, ToolsReopenATableWithoutRightsToChangeReadOnly) {
  // Code 52 with No takes away the right to change. Only in tool mode is the table then reopened
  // read-only; the second read below sets the same flag but leaves the table writable.
  ASSERT_TRUE(ReadDef({"@1", "6.10", "@30", IndexLine, "@52", "No"}, true));
  EXPECT_FALSE(MainDbfWritable);
  EXPECT_FALSE(MainDbf.readWrite);
  // Entry 0 must still point at the main table after it was closed and opened again.
  EXPECT_EQ(CardFiles[0].table, &MainDbf);
  ASSERT_TRUE(ReadDef({"@1", "6.10", "@30", IndexLine, "@52", "No"}, false));
  EXPECT_FALSE(MainDbfWritable);
  EXPECT_TRUE(MainDbf.readWrite) << "the designer keeps its table";
}

TEST_F(CfgReaderTest, AMissingTableIsCreatedFromItsFieldRecords) {
  Strings def = {"@1", "6.10", "@5", "NAAM,C,20,0", "@5", "BEDRAG,N,8,2", "@30", IndexLine};
  // Without the table that SetUp made, the code 5 records are the only source of its fields.
  std::filesystem::remove(Host("KLANT.DBF"));
  // N answers the question whether to create the table, and J agrees to it.
  AddKeys("N");
  EXPECT_FALSE(ReadDef(def));
  // No line of the file is at fault when the user declines, so the number is 0.
  EXPECT_TRUE(Waited("Regel 0 van het configuratiebestand D:\\KLANT.DEF is onjuist."));
  EXPECT_FALSE(Exists("KLANT.DBF"));
  AddKeys("J");
  ASSERT_TRUE(ReadDef(def));
  // Two fields, not the five of SetUp's table, show that this one came from the records.
  ASSERT_EQ(MainDbf.fieldCount, 2);
  EXPECT_EQ(MainDbf.fields[2].name, "BEDRAG");
  EXPECT_EQ(MainDbf.fields[2].decimals, 2);
  EXPECT_TRUE(MainDbf.readWrite);
}

TEST_F(CfgReaderTest, NetworkRightsNeedModifyAndWrite) {
  struct Case {
    uint8_t rights;
    bool writable;
  };
  // Either right alone is not enough; both together make the table writable.
  for (const Case& c : {Case{netRightModify, false}, Case{netRightWrite, false},
                        Case{uint8_t(netRightModify | netRightWrite), true}}) {
    SCOPED_TRACE(int(c.rights));
    UseScriptedNetwork();
    NetScripted.connection = 3;
    NetScripted.semaphores = true;
    // Drive D: is entry 3, counting A: as 0.
    NetScriptDrive& d = NetScripted.drives[3];
    d = NetScriptDrive{7, netDrivePermanent, "SYS:FC", netNotMapRooted, 2, true};
    // The rights are set on the volume, not on SYS:FC, because the reader asks for them at the
    // volume's root, as lastRightsPath confirms below.
    NetScripted.rights["SYS:"] = c.rights;
    ASSERT_TRUE(ReadDef({"@1", "6.10", "@30", IndexLine}));
    EXPECT_EQ(NetScripted.lastRightsPath, "SYS:");
    EXPECT_EQ(MainDbfWritable, c.writable);
    EXPECT_EQ(MainDbf.readWrite, c.writable);
    // The preferred connection goes to 2, the number in the drive's entry, and back to 0. Leaving
    // it at 2 would affect later network calls.
    EXPECT_EQ(NetScripted.preferredLog, (std::vector<uint8_t>{2, 0}));
  }
}

TEST_F(CfgReaderTest, ToolsRunOnlyTheUserConfigurationsADefinitionAllows) {
  for (const std::string& allowed : {"OTHER.CFG", "USER.CFG"}) {
    SCOPED_TRACE(allowed);
    WaitedMessages.clear();
    PutHost("KLANT.DEF", Lines({"@1", "6.10", "@14", allowed, "@30", IndexLine}));
    PutHost("USER.CFG", Lines({"@1", "6.10", "@2", "D:\\KLANT.dbf", "@31", "%50", "Yes"}));
    Reset();
    // Read is not used here, because the name has to be set between the Reset and the reading.
    ConfigFileName = "D:\\USER.CFG";
    std::string name = "D:\\USER.CFG";
    bool ok = ReadConfiguration(name, false, true);
    bool refused = allowed == "OTHER.CFG";
    EXPECT_EQ(ok, !refused);
    EXPECT_EQ(Waited("Gebruikersconfiguratie D:\\USER.CFG niet toegestaan."), refused);
    // The user file has seven lines, so the refusal comes at its last one, the value of sub-code
    // 50. UpDownAccept, checked next, shows that this value did not take effect.
    EXPECT_EQ(Waited("Regel 7 van het configuratiebestand D:\\USER.CFG is onjuist."), refused);
    EXPECT_EQ(UpDownAccept, !refused);
  }
}

TEST_F(CfgReaderTest, TheDesignerListsTheAllowedUserConfigurations) {
  // Each code 14 adds one entry. A bare name gets the whole configuration directory, while a path
  // from the root gets only the drive.
  ASSERT_TRUE(ReadDef({"@1", "6.10", "@14", "A.CFG", "@14", "\\SUB\\B.CFG", "@30", IndexLine}));
  ASSERT_EQ(AllowedUserConfigCount, 2);
  EXPECT_EQ(HeapText(AllowedUserConfigs[1]), "D:\\A.CFG");
  EXPECT_EQ(HeapText(AllowedUserConfigs[2]), "D:\\SUB\\B.CFG");
}

}  // namespace
}  // namespace fc::test
