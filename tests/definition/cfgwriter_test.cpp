// The writer: a save that fails at any host call leaves the old file and no
// new one; the backup joins the commit; what a user configuration writes and
// what it cannot hold; lines that the reader would split.
#include <gtest/gtest.h>

#include <filesystem>

#include "definition/cfgreader.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "tests/common/fault_loop.h"
#include "tests/definition/cfg_fixture.h"

namespace fc::test {
namespace {

// Each test starts from the golden definition already read into the globals, so it only has to
// change the globals it is about before it saves. The changes stay in memory until Save or Write
// puts them in a file.
struct CfgWriterTest : CfgFileTest {
  void SetUp() override {
    CfgFileTest::SetUp();
    PutHost("KLANT.DEF", Golden("klant.def"));
    ASSERT_TRUE(Read("KLANT.DEF"));
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Host(name)); }
  bool Save(const std::string& backup = "") {
    std::string name = "D:\\KLANT.DEF";
    return WriteConfiguration(name, "D:\\KLANT.DBF", true, backup);
  }
};

TEST_F(CfgWriterTest, AFailedSaveLeavesTheOldFileAndNoNewOne) {
  // The old file is short and holds the name Oud, so its bytes can't be mistaken for those of a
  // save, which are recognised by Nieuw.
  const std::string old = Lines({"@1", "6.10", "@30", "1,No,No,No, ,Oud,Yes"});
  ApplicationName = "Nieuw";
  for (bool sticky : {false, true}) {
    SCOPED_TRACE(sticky ? "a disk that stays full" : "one failing call");
    FaultPlan plan;
    plan.error = ENOSPC;
    plan.calls = changingHostCalls;
    plan.sticky = sticky;
    bool ok = false;
    long calls = ForEachFailedCall(
        plan,
        [&] {
          // Every round has to start from the same files: an earlier round may have committed the
          // new definition and left a backup behind.
          PutHost("KLANT.DEF", old);
          std::filesystem::remove(Host("KLANT.DEB"));
        },
        [&] { ok = Save("D:\\KLANT.DEB"); },
        [&](long, HostCall) {
          // A disk that stays full refuses the erase too; the next save clears it.
          if (!sticky) EXPECT_FALSE(Exists("KLANT.$EF"));
          if (!sticky) EXPECT_FALSE(Exists("KLANT.$EB"));
          std::string now = HostBytes("KLANT.DEF");
          // A failing call need not fail the whole save. The result of Save decides which state is
          // demanded: the old file untouched, or the new file together with its backup, and
          // nothing in between.
          if (!ok) {
            EXPECT_EQ(now, old);
          } else {
            EXPECT_NE(now.find("Nieuw"), std::string::npos);
            EXPECT_EQ(HostBytes("KLANT.DEB"), old);
          }
          // Also after a failed save, a backup that exists must be complete; half a copy would be
          // worse than none.
          if (Exists("KLANT.DEB")) EXPECT_EQ(HostBytes("KLANT.DEB"), old);
        });
    EXPECT_GE(calls, 5) << "create, write, commit, backup and rename";
  }
}

TEST_F(CfgWriterTest, TheBackupIsACopyOfTheOldFile) {
  PutHost("KLANT.DEB", "older backup");
  const std::string old = HostBytes("KLANT.DEF");
  ApplicationName = "Nieuw";
  ASSERT_TRUE(Save("D:\\KLANT.DEB"));
  EXPECT_EQ(HostBytes("KLANT.DEB"), old);
  EXPECT_NE(HostBytes("KLANT.DEF"), old);
  // A leftover temporary file must not block the next save, and that save must not leave it behind
  // either.
  PutHost("KLANT.$EF", "left by a save that was cut off");
  ASSERT_TRUE(Save());
  EXPECT_FALSE(Exists("KLANT.$EF"));
}

TEST_F(CfgWriterTest, AUserConfigurationHoldsOnlyWhatDiffers) {
  std::string same = Write("SAME.CFG", false);
  // This text is what remains when no setting was changed after the read. It serves below as the
  // fixed start of a configuration with one change.
  EXPECT_EQ(same, Lines({"@1", "6.10", "@2", "D:\\KLANT.dbf", "@27",
                         "K,0:" + std::string(30, ' ') + ",1,Orders         ,ORDERS.DEF", "@31",
                         "%62", "11,15", "%76", "Yes", "@36", "0,0,0,0,0,0,0,0,0,0,0,0", "@67",
                         "0,24"}));
  // Printer 3's header alone: one code-114 header and its fields.
  PrintLayoutInit(Printers[3].layouts[PrintHeader], 1, &CardFiles);
  PrintLayoutAddField(Printers[3].layouts[PrintHeader], 2, 0);
  std::string cfg = Write("USER.CFG", false);
  EXPECT_EQ(cfg.substr(0, same.size()), same);
  // Searching backwards from position 0 can only match at the start, so the changed layout must
  // follow the unchanged part directly. In 1,3 the second number is the printer.
  EXPECT_EQ(cfg.substr(same.size()).rfind("@114\r\n1,3\r\n@115\r\n%1\r\nDATUM     \r\n", 0), 0u)
      << cfg.substr(same.size());
  EXPECT_EQ(cfg.find("@41"), std::string::npos);
  EXPECT_EQ(cfg.find("@112"), std::string::npos);
}

TEST_F(CfgWriterTest, ADefinitionLeavesOutAFirstHeaderEqualToTheHeader) {
  // Both layouts get the same setup and the same field, which makes them equal and the second one
  // superfluous in the file.
  for (int kind : {PrintHeader, PrintFirstHeader}) {
    PrintLayoutInit(Printers[2].layouts[size_t(kind)], 1, &CardFiles);
    PrintLayoutAddField(Printers[2].layouts[size_t(kind)], 1, 0);
  }
  std::string def = Write("KLANT.DEF");
  EXPECT_NE(def.find("@114\r\n1,2\r\n"), std::string::npos);
  EXPECT_EQ(def.find("@160"), std::string::npos);
  ASSERT_TRUE(Read("KLANT.DEF"));
  // Reading back does not copy the header into the first header: the layout left out stays empty.
  EXPECT_EQ(Printers[2].layouts[PrintFirstHeader].count, 0);
}

TEST_F(CfgWriterTest, AUserConfigurationNamesTheEmptiedValuesItCannotHold) {
  CardVisibleFormula.clear();
  MasterSnapshot.settings.cardVisibleFormula = "BRUTO";
  Printers[1].device.clear();
  // The changed page length gives printer 1 a difference that can be stored, so its block is
  // written and shows which device goes into it.
  Printers[1].linesPerPage = 70;
  ClipListLayout.fields[1].thousandsSeparator = ' ';
  ClipListLayout.fields[1].printLength = 7;
  std::string cfg = Write("USER.CFG", false);
  EXPECT_TRUE(Waited("Een gebruikersconfiguratie kan geen lege waarde bewaren; deze blijven als "
                     "in de definitie: formule kaart zichtbaar, apparaat printer 1, "
                     "scheidingsteken prikbord lijstopmaak."))
      << (WaitedMessages.empty() ? "" : WaitedMessages.back());
  // The save also puts the definition's values back into the globals, so that memory agrees with
  // what a later read of the file would give.
  EXPECT_EQ(CardVisibleFormula, "BRUTO");
  EXPECT_EQ(Printers[1].device, "LPT1");
  EXPECT_NE(cfg.find("%12\r\n LPT1\r\n"), std::string::npos);
  EXPECT_EQ(ClipListLayout.fields[1].thousandsSeparator, 0);
}

TEST_F(CfgWriterTest, NoLineIsLongerThan254) {
  NewStr(ClipRecordLayout.fields[0].textBefore, std::string(300, 'x'));
  ApplicationName = std::string(40, 'a');
  std::string def = Write("KLANT.DEF");
  size_t longest = 0;
  // Measures the text between two line ends, without the CR and LF themselves.
  for (size_t at = 0, end; (end = def.find("\r\n", at)) != std::string::npos; at = end + 2)
    longest = std::max(longest, end - at);
  // Equality shows both that the limit holds and that the text of 300 characters is cut at it, not
  // earlier. The last 46 characters are lost on reading back.
  EXPECT_EQ(longest, 254u);
  ASSERT_TRUE(Read("KLANT.DEF"));
  EXPECT_EQ(HeapText(ClipRecordLayout.fields[0].textBefore), std::string(254, 'x'));
}

TEST_F(CfgWriterTest, CommentModeWritesKeywordsAndGaps) {
  ConfigCommentMode = true;
  std::string def = Write("KLANT.DEF");
  // Switched off before the checks, as the mode is a global that other writes would follow too.
  ConfigCommentMode = false;
  EXPECT_EQ(def.rfind("@001 VERSION NUMBER:\r\n6.10\r\n", 0), 0u);
  EXPECT_NE(def.find("Bedrag :\r\n@  \r\n\r\n@061 CARDFIELD 1 ON SCREEN = NAAM:\r\n"),
            std::string::npos);
  EXPECT_NE(def.find("%255 EXTRA CHECK: CALL LEGALCARDFIELD:\r\nOk\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace fc::test
