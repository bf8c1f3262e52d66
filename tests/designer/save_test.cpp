// The save screen: the parts it generates, the comparison with the
// configuration as it was read, the printer table, the write with its
// backup, the compression and card transfer behind it, and leaving.
#include "designer/save.h"

#include <cstdio>
#include <filesystem>

#include "definition/cardlayout.h"
#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/consent.h"
#include "designer/layoutops.h"
#include "designer/mainmenu.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "platform/video.h"
#include "storage/dbase.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/saved.h"
#include "tests/common/fault_loop.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

// Lines "<flag> <NAAM>|<NOTITIE>" of a table and its memo file as dbfread
// reads them (flag * for a deleted card), NOTITIE's line ends as \n.
std::vector<std::string> DbfRead(const std::string& table, const std::string& memo) {
  fs::path dir = fs::path(table).parent_path() / "dbfread";
  fs::create_directories(dir);
  fs::copy_file(table, dir / "T.DBF", fs::copy_options::overwrite_existing);
  if (fs::exists(memo)) fs::copy_file(memo, dir / "T.DBT", fs::copy_options::overwrite_existing);
  std::string cmd =
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "t=dbfread.DBF(sys.argv[1],encoding='cp437',load=True)\n"
      "for r in list(t.records)+[dict(r,_deleted=1) for r in t.deleted]:\n"
      "  print(('*' if r.get('_deleted') else ' ')+' '+r['NAAM']+'|'+(r['NOTITIE'] or '')"
      ".replace('\\\\r\\\\n','\\\\\\\\n'))\" '" +
      (dir / "T.DBF").string() + "'";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (p && fgets(buf, sizeof buf, p)) {
    std::string s = buf;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    lines.push_back(s);
  }
  if (p) pclose(p);
  fs::remove_all(dir);
  return lines;
}

std::vector<std::string> Live(const std::vector<std::string>& cards) {
  std::vector<std::string> live;
  for (const std::string& c : cards)
    if (c.rfind("* ", 0) != 0) live.push_back(c);
  return live;
}

struct SaveTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(LoadExample());
    original = DbfRead(Host("KLANTEN.DBF"), Host("KLANTEN.DBT"));
    ASSERT_EQ(original.size(), 20u);
    ASSERT_EQ(Live(original).size(), 19u);
    def = HostBytes("KLANTEN.DEF");
    dbf = HostBytes("KLANTEN.DBF");
    dbt = HostBytes("KLANTEN.DBT");
  }
  // The parts the example lacks made before the snapshot, so that the save
  // generates nothing and tells nothing.
  static void Complete() {
    CreateDefaultClipLayout(ClipListLayout);
    ClipLayoutFromCard(MainCardLayout, Printers[1].layouts[PrintBody]);
    DropMasterSnapshot();
    TakeMasterSnapshot();
  }
  // A field added to the table with cards, as the card designer does after
  // the consent: the cards wait in the .BAK.
  static bool AddField() {
    FieldDesc d{"EXTRA", 'C', 0, 5, 0};
    bool made = false;
    if (!DbfInsertField(MainDbf, 0, d, made) || !made) return false;
    DbfRestructured = StructureChangeAgreed = true;
    return true;
  }
  bool Exists(const std::string& name) const { return fs::exists(Host(name)); }
  std::vector<std::string> Table() const {
    return DbfRead(Host("KLANTEN.DBF"), Host("KLANTEN.DBT"));
  }
  std::vector<std::string> original;
  std::string def, dbf, dbt;
};

// ---- The screen ----

// A bare configuration: the four parts in their order, each told; then the
// rows that compare with the definition as read, with their colours. Esc at
// the question writes nothing.
TEST_F(SaveTest, GeneratedPartsInOrderThenTheComparison) {
  IndexCount = 0;
  ListLayoutFree(MainListLayout);
  PrintLayoutFree(ClipRecordLayout);
  PrintLayoutFree(ClipListLayout);
  PrintLayoutFree(Printers[1].layouts[PrintBody]);
  Printers[1].name = "-";
  std::vector<std::string> told;
  auto tell = [&] {
    std::string m = MessageText;
    for (size_t at; (at = m.find("\r\n")) != std::string::npos;) m.replace(at, 2, " ");
    told.push_back(m);
  };
  ScriptWaits({{tell, ""}, {tell, ""}, {tell, ""}, {tell, ""},
               {[] {
                  EXPECT_EQ(Row(1), Pad("Bewaren configuratie", 80));
                  EXPECT_EQ(Row(9), Pad("Wijzigingen bewaren?  Ja           (F1=opheffen)", 80));
                  EXPECT_EQ(Row(15), Pad("Hieronder staat aangegeven welke gegevens u heeft "
                                         "veranderd:", 80));
                  const char* rows[] = {"Kaartopmaak          : Gelijk",
                                        "Lijstopmaak          : Anders",
                                        "Prikbord kaartopmaak : Anders",
                                        "Prikbord lijstopmaak : Anders",
                                        "Overige gegevens     : Anders"};
                  for (int r = 18; r <= 22; ++r) {
                    EXPECT_EQ(Row(r).substr(0, 29), rows[r - 18]);
                    bool same = Row(r).substr(23, 6) == "Gelijk";
                    EXPECT_EQ(AttrAt(24, r),
                              ColorRoles[same ? RoleHighlight : RoleInverse]) << r;
                    EXPECT_EQ(AttrAt(1, r), ColorRoles[RoleDefault]) << r;
                  }
                },
                ""}});
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(WaitsMet, 5);
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told[0].substr(0, 40), "U hebt nog geen indexveld(en) aangegeven");
  EXPECT_NE(told[0].find("Het veld NAAM is nu ingesteld als indexveld."), std::string::npos);
  EXPECT_EQ(told[1].substr(0, 40), "U hebt nog geen lijstopmaak gedefinieerd");
  EXPECT_EQ(told[2].substr(0, 40), "U heeft nog geen printopmaak gedefinieer");
  EXPECT_EQ(told[3].substr(0, 40), "U heeft de opmaak \"prikbord vanuit kaart");
  EXPECT_EQ(IndexCount, 1);
  EXPECT_EQ(IndexDefs[1].fieldNo, 1);
  EXPECT_TRUE(IndexDefs[1].visible);
  EXPECT_GT(MainListLayout.count, 0);
  EXPECT_GT(ClipRecordLayout.count, 0);
  EXPECT_GT(ClipListLayout.count, 0);
  // A free first slot is a printer now.
  EXPECT_EQ(Printers[1].name, "Printer 1");
  EXPECT_GT(Printers[1].layouts[PrintBody].count, 0);
  EXPECT_EQ(HostBytes("KLANTEN.DEF"), def);
  EXPECT_FALSE(Exists("KLANTEN.DEB"));
}

// A first printer the user defined keeps its settings: only its card layout
// is generated.
TEST_F(SaveTest, ADefinedFirstPrinterGetsOnlyItsCardLayout) {
  Complete();
  PrintLayoutFree(Printers[1].layouts[PrintBody]);
  Printers[1].name = "Laser";
  Printers[1].device = "LPT2";
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("U heeft nog geen printopmaak")); }, ""}, {nullptr, ""}});
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(Printers[1].name, "Laser");
  EXPECT_EQ(Printers[1].device, "LPT2");
  EXPECT_GT(Printers[1].layouts[PrintBody].count, 0);
  EXPECT_TRUE(ConfigChanged);
}

// "Overige gegevens" differs while a compression waits or comments are on,
// even with nothing else changed; a card field moved shows on its row.
TEST_F(SaveTest, TheRowsFollowWhatChanged) {
  Complete();
  struct Case {
    bool compress, comments, cardMoved;
    const char* card;
    const char* other;
  } cases[] = {{false, false, false, "Gelijk", "Gelijk"},
               {true, false, false, "Gelijk", "Anders"},
               {false, true, false, "Gelijk", "Anders"},
               {false, false, true, "Anders", "Gelijk"}};
  for (const Case& c : cases) {
    CompressOnSave = c.compress;
    ConfigCommentMode = c.comments;
    if (c.cardMoved) MainCardLayout.fields[1].column += 1;
    ScriptWaits({{[&] {
                   EXPECT_EQ(Row(18).substr(23, 6), c.card);
                   EXPECT_EQ(Row(22).substr(23, 6), c.other);
                   EXPECT_EQ(Row(19).substr(23, 6), "Gelijk");
                 },
                 ""}});
    EXPECT_FALSE(SaveConfigScreen(false));
    EXPECT_EQ(WaitsMet, 1);
  }
}

// The defined printers numbered from 1, free slots skipped; the ninth starts
// a second column at 57 with its own heading. Printer 2 differs in its
// settings, printer 3 in a layout.
TEST_F(SaveTest, ThePrinterTableSkipsFreeSlots) {
  Complete();
  struct Case {
    std::vector<int> defined;
  } cases[] = {{{1, 3, 4, 6, 8, 9, 11, 16}},
               {{1, 2, 4, 5, 7, 8, 10, 12, 15}},
               {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defined.size());
    for (int slot = 1; slot <= PrinterCount; ++slot) {
      bool on = std::find(c.defined.begin(), c.defined.end(), slot) != c.defined.end();
      Printers[size_t(slot)].name = on ? "P" + IntStr(slot) : "-";
      CopyPrinterDef(Printers[size_t(slot)], MasterSnapshot.printers[size_t(slot)]);
    }
    Printers[size_t(c.defined[1])].device = "LPT" + IntStr(int(c.defined.size()));
    PrintLayoutAddField(Printers[size_t(c.defined[2])].layouts[PrintFooter], 1, 0);
    ScriptWaits({{[&] {
                   const std::string heading = "Afdruk  Defin. Opmaak";
                   EXPECT_EQ(Row(17).substr(32, 21), heading);
                   bool second = c.defined.size() > 8;
                   EXPECT_EQ(Row(17).substr(56, 21) == heading, second);
                   for (size_t i = 1; i <= 16; ++i) {
                     int column = i <= 8 ? 33 : 57, row = 17 + int(i <= 8 ? i : i - 8);
                     std::string cell = Row(row).substr(size_t(column - 1), 21);
                     if (i > c.defined.size()) {
                       EXPECT_EQ(cell, std::string(21, ' ')) << i;
                       continue;
                     }
                     std::string defin = i == 2 ? "Anders" : "Gelijk";
                     std::string layouts = i == 3 ? "Anders" : "Gelijk";
                     EXPECT_EQ(cell, Pad(IntStr(int(i)), 8) + defin + " " + layouts) << i;
                     EXPECT_EQ(AttrAt(column + 8, row),
                               ColorRoles[i == 2 ? RoleInverse : RoleHighlight]) << i;
                   }
                 },
                 ""}});
    EXPECT_FALSE(SaveConfigScreen(false));
    EXPECT_EQ(WaitsMet, 1);
    PrintLayoutFree(Printers[size_t(c.defined[2])].layouts[PrintFooter]);
  }
}

// No card fields: the refusal, then only the end question; nothing written.
TEST_F(SaveTest, ACardWithoutFieldsIsRefusedAndOnlyTheEndIsAsked) {
  CardLayoutFree(MainCardLayout);
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("U kunt deze configuratie niet gebruiken want er zijn "
                                           "geen velden gedefinieerd in het kaartontwerp.")); },
                "N"}});
  EXPECT_TRUE(SaveConfigScreen(true));
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(Row(9), std::string(80, ' '));
  EXPECT_EQ(Row(11), Pad("Einde FCDESIGN?       Nee          (F1=opheffen)", 80));
  EXPECT_EQ(HostBytes("KLANTEN.DEF"), def);
  EXPECT_EQ(MainDbf.file.mode, fmClosed);
}

// ---- The write ----

// Ja: the definition is written, the old one kept as .DEB; the flags of the
// pending changes go, the names are written relative to the table.
TEST_F(SaveTest, JaWritesTheDefinitionAndKeepsTheOldOneAsDeb) {
  Complete();
  MainCardLayout.fields[1].column += 1;
  StructureChangeAgreed = ConfigChanged = true;
  ConfigDir = "D:\\ELDERS\\";
  AddKeysOf("{Enter}");
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(HostBytes("KLANTEN.DEB"), def);
  EXPECT_NE(HostBytes("KLANTEN.DEF"), def);
  EXPECT_FALSE(StructureChangeAgreed);
  EXPECT_FALSE(ConfigChanged);
  EXPECT_EQ(ConfigDir, "D:\\");
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
  // The message row back: rows 2 to 6 cleared, the line over row 2.
  EXPECT_EQ(Row(2), std::string(80, '\xC4'));
  // The next save replaces the .DEB with what the first one wrote.
  std::string first = HostBytes("KLANTEN.DEF");
  AddKeysOf("{Enter}");
  SaveConfigScreen(false);
  EXPECT_EQ(HostBytes("KLANTEN.DEB"), first);
}

// A user configuration is written as .CFG, its old file kept as .CFB.
TEST_F(SaveTest, AUserConfigurationKeepsItsOldFileAsCfb) {
  Complete();
  std::string old = "@1\r\n6.10\r\n@2\r\nKLANTEN.dbf\r\n";
  PutHost("KLANT.CFG", old);
  UserConfigMode = true;
  EditedConfigName = "D:\\KLANT.CFG";
  MainListLayout.fields[1].width += 1;
  ScriptWaits({{[] {
                 EXPECT_EQ(Row(15), Pad("Hieronder staat aangegeven welke gegevens gelijk zijn "
                                        "aan de Hoofdgegevens:", 80));
               },
               ""}});
  EXPECT_FALSE(SaveConfigScreen(false));  // Esc: nothing yet
  EXPECT_EQ(HostBytes("KLANT.CFG"), old);
  AddKeysOf("{Enter}");
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(HostBytes("KLANT.CFB"), old);
  int rc = -1;
  std::vector<std::string> lines = DefRecords(Host("KLANT.CFG"), "2", rc);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2 0|D:\\KLANTEN.dbf"), lines.end());
  EXPECT_EQ(HostBytes("KLANTEN.DEF"), def);
  EXPECT_FALSE(Exists("KLANTEN.DEB"));
}

// A write that fails says so and counts as no save: leaving undoes the
// restructure, and the old definition stays.
TEST_F(SaveTest, AFailedWriteIsToldAndLeavingUndoesTheRestructure) {
  Complete();
  ASSERT_TRUE(AddField());
  PutHost("KLANTEN.$EF", "held");
  FileRecord other;
  ASSERT_TRUE(OpenShared(other, "D:\\KLANTEN.$EF", 1));  // the new file cannot be made
  std::vector<std::string> told;
  auto tell = [&] { told.push_back(MessageText); };
  // Ja; the file layer's error, ours, Ja to the end and the table put back.
  ScriptWaits({{tell, ""}, {tell, "J"}, {tell, ""}});
  AddKeysOf("{Enter}");
  EXPECT_TRUE(SaveConfigScreen(true));
  CloseFile(other);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[1].rfind("Fout tijdens wegschrijven van configuratie bestand D:\\KLANTEN.DEF", 0), 0u);
  EXPECT_EQ(told[2].rfind("Database bestand D:\\KLANTEN.DBF blijft ongewijzigd.", 0), 0u);
  EXPECT_EQ(HostBytes("KLANTEN.DEF"), def);
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
  EXPECT_FALSE(Exists("KLANTEN.BAK"));
}

// ---- Leaving after a restructure ----

// Nee to the save, Ja to the end: the table comes back from the .BAK byte
// for byte, with the message; no .BAK stays.
TEST_F(SaveTest, NeeThenJaAfterARestructurePutsTheTableBack) {
  Complete();
  ASSERT_TRUE(AddField());
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Database bestand D:\\KLANTEN.DBF blijft ongewijzigd.")); },
                ""}});
  AddKeysOf("NJ");
  EXPECT_TRUE(SaveConfigScreen(true));
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
  EXPECT_FALSE(Exists("KLANTEN.BAK"));
  EXPECT_EQ(HostBytes("KLANTEN.DEF"), def);
  EXPECT_FALSE(DbfRestructured);
}

// After a structure change the save copies the cards into the new structure
// and keeps the deleted ones.
TEST_F(SaveTest, ARestructureIsCompletedByTheSave) {
  Complete();
  ASSERT_TRUE(AddField());
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Oude indexbestand(en) zijn verwijderd.")); }, ""}});
  AddKeysOf("{Enter}");
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_FALSE(DbfRestructured);
  EXPECT_FALSE(StructureChangeAgreed);
  EXPECT_EQ(Table(), original);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), dbf);
  EXPECT_FALSE(Exists("KLANTEN.IX1"));
  EXPECT_FALSE(Exists("KLANTEN.IX4"));
  int rc = -1;
  std::vector<std::string> fields = DefRecords(Host("KLANTEN.DEF"), "5", rc);
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(fields.size(), 20u);
  EXPECT_EQ(fields.back(), "5 0|EXTRA,C,5,0");
}


// ---- Compression ----

// Comprimeren, then the save: the deleted card goes, every other card keeps
// its memo; the old table stays as .BAK with its memos in .DBB, the index
// files are gone and the compression is no longer pending.
TEST_F(SaveTest, TheSaveCompressesTheTable) {
  Complete();
  CompressOnSave = true;
  AddKeysOf("{Enter} ");  // Ja; the index files erased
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(Table(), Live(original));
  EXPECT_EQ(DbfRead(Host("KLANTEN.BAK"), Host("KLANTEN.DBB")), original);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), dbf);
  EXPECT_EQ(HostBytes("KLANTEN.DBB"), dbt);
  EXPECT_FALSE(Exists("KLANTEN.IX1"));
  EXPECT_FALSE(CompressOnSave);
  EXPECT_FALSE(DbfRestructured);
  // A second compression replaces that .BAK: it holds no card the table lacks.
  CompressOnSave = true;
  AddKeysOf("{Enter}");
  SaveConfigScreen(false);
  EXPECT_EQ(Table(), Live(original));
  EXPECT_EQ(DbfRead(Host("KLANTEN.BAK"), Host("KLANTEN.DBB")), Live(original));
}

// A .BAK with cards the table lacks (a rebuild cut short) stays: opening
// says so once, the compression is not done and stays pending, the consent
// to a structure change is withheld even after Ja.
TEST_F(SaveTest, ABakWithCardsTheTableLacksStaysAndWaits) {
  Complete();
  CloseConfigFiles();
  fs::copy_file(Host("KLANTEN.DBF"), Host("KLANTEN.BAK"));
  fs::copy_file(Host("KLANTEN.DBT"), Host("KLANTEN.DBB"));
  // The table with its first five cards only.
  std::string head = dbf.substr(0, 32 * 10 + 1);
  std::string five = dbf.substr(head.size(), size_t(5 * ((uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8))));
  head[4] = 5, head[5] = head[6] = head[7] = 0;
  PutHost("KLANTEN.DBF", head + five + "\x1A");
  std::string bak = HostBytes("KLANTEN.BAK");
  const std::string kept = "D:\\KLANTEN.BAK bevat 14 kaarten die niet in D:\\KLANTEN.DBF staan en "
                           "blijft bewaard.";
  ASSERT_TRUE(LoadExample());
  ScriptWaits({{[&] { EXPECT_TRUE(MessageIs(kept)); }, ""}});
  ReportKeptBackup();
  EXPECT_EQ(WaitsMet, 1);
  Complete();
  CompressOnSave = true;
  ScriptWaits({{[&] { EXPECT_TRUE(MessageIs(kept)); }, ""}});
  AddKeysOf("{Enter}");
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_TRUE(CompressOnSave);
  EXPECT_FALSE(DbfRestructured);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), bak);
  EXPECT_EQ(HostBytes("KLANTEN.DBB"), dbt);
  EXPECT_EQ(Table().size(), 5u);
  ScriptWaits({{[&] { EXPECT_TRUE(MessageIs(kept)); }, ""}});
  AddKeysOf("J");  // "Wilt u inderdaad veranderingen aanbrengen"
  EXPECT_FALSE(ConfirmStructureChange());
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), bak);
}

// An index file another program holds would outlive the compression with
// the old card numbers: nothing is rebuilt until it is let go; then F10
// compresses.
TEST_F(SaveTest, AHeldIndexFileHoldsTheCompressionBack) {
  Complete();
  CompressOnSave = true;
  FileRecord other;
  ASSERT_TRUE(OpenShared(other, "D:\\KLANTEN.IX1", 1));
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Indexbestand D:\\KLANTEN.IX1 is in gebruik en is niet "
                                           "verwijderd.")); },
                ""},
               {nullptr, ""}});  // the other file erased
  AddKeysOf("{Enter}");
  SaveConfigScreen(false);
  CloseFile(other);
  EXPECT_TRUE(CompressOnSave);
  EXPECT_FALSE(Exists("KLANTEN.BAK"));
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
  AddKeysOf("{Enter} ");
  SaveConfigScreen(false);
  EXPECT_FALSE(CompressOnSave);
  EXPECT_EQ(Table(), Live(original));
}

// A transfer aborted with Esc is undone: cards and memos as they were, the
// compression still pending; F10 completes it.
TEST_F(SaveTest, AnAbortedTransferIsUndoneAndF10CompletesIt) {
  Complete();
  CompressOnSave = true;
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Oude indexbestand(en) zijn verwijderd.")); }, "{Esc}J"},
               {[] { EXPECT_TRUE(MessageIs("Overhalen niet geheel gelukt. De volledige gegevens "
                                           "staan nog in D:\\KLANTEN.BAK.")); },
                ""}});
  AddKeysOf("{Enter}");
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_TRUE(DbfRestructured);
  EXPECT_TRUE(CompressOnSave);
  EXPECT_EQ(MainDbf.cardCount, 0);
  EXPECT_EQ(HostBytes("KLANTEN.BAK"), dbf);
  EXPECT_EQ(HostBytes("KLANTEN.DBT"), dbt);
  EXPECT_FALSE(Exists("KLANTEN.DBB"));
  AddKeysOf("{Enter}");
  SaveConfigScreen(false);
  EXPECT_FALSE(DbfRestructured);
  EXPECT_EQ(Table(), Live(original));
}

// After a structure change a transfer that fails is undone too; leaving
// then puts back the table from the .BAK and the definition from the .DEB.
TEST_F(SaveTest, LeavingAfterAFailedTransferPutsBackTableAndDefinition) {
  Complete();
  ASSERT_TRUE(AddField());
  ScriptWaits({{nullptr, "{Esc}J"}, {nullptr, ""}});
  AddKeysOf("{Enter}");
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_TRUE(DefAheadOfTable);
  EXPECT_NE(HostBytes("KLANTEN.DEF"), def);
  EXPECT_EQ(HostBytes("KLANTEN.DEB"), def);
  // A second try that fails again keeps the .DEB of the .BAK's definition.
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Overhalen niet geheel gelukt.")); }, ""}});
  AddKeysOf("{Enter}{Esc}J");
  EXPECT_FALSE(SaveConfigScreen(false));
  EXPECT_EQ(HostBytes("KLANTEN.DEB"), def);
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Database bestand D:\\KLANTEN.DBF blijft ongewijzigd.")); },
                ""}});
  AddKeysOf("NJ");
  EXPECT_TRUE(SaveConfigScreen(true));
  EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
  EXPECT_EQ(HostBytes("KLANTEN.DBT"), dbt);
  EXPECT_EQ(HostBytes("KLANTEN.DEF"), def);
  EXPECT_FALSE(Exists("KLANTEN.BAK"));
  EXPECT_FALSE(Exists("KLANTEN.DEB"));
}

// ---- Kills ----

// The cards of a table and its memo file as this suite's reader sees them:
// "<flag> <NAAM>|<memo>" (flag * for a deleted card).
std::vector<std::string> UnitRead(const std::string& hostTable, const std::string& hostMemo,
                                  const std::string& hostCheckDir) {
  fs::create_directories(hostCheckDir);
  fs::copy_file(hostTable, hostCheckDir + "/T.DBF", fs::copy_options::overwrite_existing);
  fs::remove(hostCheckDir + "/T.DBT");
  if (fs::exists(hostMemo))
    fs::copy_file(hostMemo, hostCheckDir + "/T.DBT", fs::copy_options::overwrite_existing);
  std::vector<std::string> cards;
  SavedValue<bool> quiet(DbfVerbose, false);
  DbfFile t;
  if (!DbfOpenReadOnly(t, "D:\\CHECK\\T.DBF")) return {"unreadable"};
  std::vector<uint8_t> memo(65536);
  for (int32_t i = 1; i <= t.cardCount; ++i) {
    IdxDataRef = i;
    if (!DbfReadRecord(t)) return {"unreadable card " + LongStr(i)};
    int32_t n = DbtReadMemo(t, 9, int32_t(memo.size()), memo.data());
    std::string text(reinterpret_cast<const char*>(memo.data()), size_t(std::max(n - 1, 0)));
    cards.push_back(std::string(t.buffer[0] == '*' ? "*" : " ") + " " +
                    TrimRight(DbfGetField(t, 1)) + "|" + text);
  }
  DbfClose(t);
  fs::remove_all(hostCheckDir);
  return cards;
}

struct SaveKillTest : SaveTest {
  void SetUp() override {
    SaveTest::SetUp();
    Complete();
    CloseConfigFiles();
    FreeConfiguration();
    source = std::getenv("FC_TEST_SOURCE_DIR") ? std::getenv("FC_TEST_SOURCE_DIR") : ".";
    cards = UnitRead(Host("KLANTEN.DBF"), Host("KLANTEN.DBT"), Host("CHECK"));
    ASSERT_EQ(cards.size(), 20u);
  }
  // The example as copied, nothing else, nothing open.
  void Fresh() {
    CloseConfigFiles();
    FreeConfiguration();
    ResetDesignerState();
    RestructReset();
    for (const fs::directory_entry& e : fs::directory_iterator(root.path))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(source) / "examples"))
      fs::copy_file(e.path(), fs::path(root.path) / e.path().filename());
    PutHost("KLANT.CFG", oldCfg);
  }
  // What the designer holds before the save: the example, completed, a field
  // moved; a user configuration over it or a pending compression.
  void Edit(bool userConfig, bool compress) {
    ASSERT_TRUE(LoadExample());
    Complete();
    MainCardLayout.fields[1].column += 1;
    if (userConfig) {
      UserConfigMode = true;
      EditedConfigName = "D:\\KLANT.CFG";
    }
    CompressOnSave = compress;
  }
  // The file written by a save that is not killed.
  std::string SavedBytes(bool userConfig, bool compress) {
    Fresh();
    Edit(userConfig, compress);
    EndKeyInput();
    EXPECT_TRUE(SaveConfiguration());
    std::string bytes = HostBytes(userConfig ? "KLANT.CFG" : "KLANTEN.DEF");
    Fresh();
    return bytes;
  }
  long KillEverywhere(bool userConfig, bool compress, const FaultCheck& check) {
    SavedValue<int> escReads(EndedEscReads, 1 << 30);
    std::string written = SavedBytes(userConfig, compress);
    std::string file = userConfig ? "KLANT.CFG" : "KLANTEN.DEF";
    std::string backup = userConfig ? "KLANT.CFB" : "KLANTEN.DEB";
    std::string old = userConfig ? oldCfg : def;
    FaultPlan plan;
    plan.calls = changingHostCalls;
    return ForEachKilledCall(
        plan, [&] { Fresh(); },
        [&] {
          Edit(userConfig, compress);
          EndKeyInput();
          SaveConfiguration();
        },
        [&](long k, HostCall call) {
          std::string now = HostBytes(file);
          EXPECT_TRUE(now == old || now == written) << "the file is whole";
          if (Exists(backup)) EXPECT_EQ(HostBytes(backup), old);
          check(k, call);
        });
  }
  std::string source;
  std::vector<std::string> cards;  // as UnitRead gives them
  const std::string oldCfg = "@1\r\n6.10\r\n@2\r\nKLANTEN.dbf\r\n";
};

TEST_F(SaveKillTest, ADefinitionOrUserConfigurationIsOldOrNew) {
  for (bool userConfig : {false, true}) {
    SCOPED_TRACE(userConfig ? ".CFG" : ".DEF");
    long calls = KillEverywhere(userConfig, false, [&](long, HostCall) {
      EXPECT_EQ(HostBytes("KLANTEN.DBF"), dbf);
      if (userConfig) EXPECT_EQ(HostBytes("KLANTEN.DEF"), def);
    });
    EXPECT_GT(calls, 3);
  }
}

// A compression killed anywhere: every card and memo is in the table, or in
// the .BAK with its memos (moved to .DBB or still in .DBT); the next open
// warns exactly when the table lacks cards and keeps that .BAK; a later save
// succeeds.
TEST_F(SaveKillTest, ACompressionKilledAnywhereLosesNoCard) {
  const std::string kept = " kaarten die niet in D:\\KLANTEN.DBF staan en blijft bewaard.";
  std::vector<std::string> live;
  for (const std::string& c : cards)
    if (c[0] != '*') live.push_back(c);
  int warned = 0;
  long calls = KillEverywhere(false, true, [&](long k, HostCall) {
    std::string memo = Exists("KLANTEN.DBB") ? "KLANTEN.DBB" : "KLANTEN.DBT";
    std::vector<std::string> table = UnitRead(Host("KLANTEN.DBF"), Host("KLANTEN.DBT"), Host("CHECK"));
    std::vector<std::string> tableLive;
    for (const std::string& c : table)
      if (c[0] != '*') tableLive.push_back(c);
    bool inTable = tableLive == live;
    bool inBak = Exists("KLANTEN.BAK") &&
                 UnitRead(Host("KLANTEN.BAK"), Host(memo), Host("CHECK")) == cards;
    EXPECT_TRUE(inTable || inBak) << "cards or memos lost";
    if (k % 25 == 1) {  // the independent reader on a sample
      std::vector<std::string> read = DbfRead(Host("KLANTEN.DBF"), Host("KLANTEN.DBT"));
      EXPECT_TRUE(Live(read) == Live(original) ||
                  DbfRead(Host("KLANTEN.BAK"), Host(memo)) == original);
    }
    bool missing = !inTable;
    std::string bak = Exists("KLANTEN.BAK") ? HostBytes("KLANTEN.BAK") : "";
    bool told = false;
    UseKeyScript();
    // The open may also tell of a memo file made anew (a kill before the
    // compression made its own).
    auto look = [&] {
      std::string m = MessageText;
      for (size_t at; (at = m.find("\r\n")) != std::string::npos;) m.replace(at, 2, " ");
      told = told || m.find(kept) != std::string::npos;
    };
    ScriptWaits({{look, ""}, {look, ""}, {look, ""}});
    ASSERT_TRUE(LoadExample());
    ReportKeptBackup();
    EXPECT_EQ(told, missing);
    warned += told;
    EndKeyInput();
    Complete();
    CompressOnSave = true;
    EXPECT_TRUE(SaveConfiguration());
    if (missing) EXPECT_EQ(HostBytes("KLANTEN.BAK"), bak) << "the .BAK kept";
    else EXPECT_EQ(Live(UnitRead(Host("KLANTEN.DBF"), Host("KLANTEN.DBT"), Host("CHECK"))), live);
  });
  EXPECT_GT(calls, 20);
  EXPECT_GT(warned, 0);
}

}  // namespace
}  // namespace fc::test
