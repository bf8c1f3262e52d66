// The generated layouts chosen from FCDESIGN's menus on the example, and the
// configuration written afterwards, read back by an independent reader of
// the file's records (tests/tools/defrecords.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "designer/mainmenu.h"
#include "designer/state.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "support/strings.h"
#include "tests/common/keynames.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

std::string Tool() { return DefRecordsTool(); }

std::vector<std::string> Records(const std::string& hostFile, const std::string& codes, int& rc) {
  return DefRecords(hostFile, codes, rc);
}

// A field item as the file has it, trailing blanks removed.
std::string FieldItem(int link, int field) {
  std::string name = TrimRight(DbfFieldName(*CardFileTableOf(link), field));
  return link == 0 ? name : Pad(name, 10) + (link == FormulaFile ? ",@" : "," + std::to_string(link));
}

struct LayoutMenusTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(LoadExample());
    ASSERT_GT(MainListLayout.count, 0);
    ASSERT_GT(ClipRecordLayout.count, 0);
  }
  // Chooses the items with these keys; back on the main menu `check` sees
  // the configuration, then F7, the two generated parts told, Nee to the
  // save and Ja to the end leave.
  void Run(const std::string& keys, std::function<void()> check) {
    AddKeysOf(keys);
    ScriptWaits({{check, "{F7}{Enter}{Enter}NJ"}});
    DesignerMainMenu();
    EXPECT_EQ(WaitsMet, 1);
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(KeysLeft(), 0);
  }
};

TEST_F(LayoutMenusTest, TheToolReadsAHandWrittenFile) {
  ASSERT_EQ(std::system((Tool() + " --self-test >/dev/null").c_str()), 0);
}

TEST_F(LayoutMenusTest, TheMainMenuAsksForConsentAfresh) {
  StructureChangeAgreed = true;
  Run("", [] { EXPECT_FALSE(StructureChangeAgreed); });
}

TEST_F(LayoutMenusTest, NeeKeepsTheListLayout) {
  std::vector<int> before;
  for (int n = 0; n < MainListLayout.count; ++n) before.push_back(MainListLayout.fields[size_t(n)].width);
  bool selection = MainListLayout.selectionColumn;
  Run("LAN", [&] {
    std::vector<int> after;
    for (int n = 0; n < MainListLayout.count; ++n)
      after.push_back(MainListLayout.fields[size_t(n)].width);
    EXPECT_EQ(after, before);
    EXPECT_EQ(MainListLayout.selectionColumn, selection);
  });
}

TEST_F(LayoutMenusTest, GeneratedLayoutsAreWrittenAsTheirRecords) {
  Run("LAJWSJ", [&] {
    // The list from the card's main-table fields, the selection column shown.
    std::vector<std::string> want = {"@62"};
    int columns = 0;
    std::vector<std::string> columnRecords;
    for (int n = 0; n < MainCardLayout.count; ++n) {
      const CardField& f = MainCardLayout.fields[size_t(n)];
      if (f.link != 0) continue;
      ++columns;
      columnRecords.push_back("@63");
      columnRecords.push_back("63 1|" + FieldItem(0, f.fieldNo));
    }
    ASSERT_EQ(MainListLayout.count, columns);
    want.push_back("62 0|" + std::to_string(columns) + ",1");
    want.insert(want.end(), columnRecords.begin(), columnRecords.end());
    // The clipboard card layout: one WordPerfect merge record per card.
    want.push_back("@70");
    want.push_back("70 0|" + std::to_string(MainCardLayout.count) + ",0");
    for (int n = 0; n < MainCardLayout.count; ++n) {
      const CardField& f = MainCardLayout.fields[size_t(n)];
      want.push_back("@71");
      want.push_back("71 1|" + FieldItem(f.link, f.fieldNo));
      want.push_back("71 199|<18>");
      if (n + 1 == MainCardLayout.count) want.push_back("71 199|<5>");
      want.push_back("71 199|");
    }
    std::string name = "D:\\SCRATCH";
    ASSERT_TRUE(WriteConfiguration(name, FileNameOf(MainDbf.file), true));
    int rc = -1;
    std::vector<std::string> got = Records(Host("SCRATCH.DEF"), "62 63 70 71", rc);
    EXPECT_EQ(rc, 0);
    // Only the sub-codes that the generated layouts decide.
    std::vector<std::string> decided;
    for (const std::string& line : got)
      if (line[0] == '@' || line.rfind("62 0|", 0) == 0 || line.rfind("70 0|", 0) == 0 ||
          line.find(" 1|") == 2 || line.rfind("71 199|", 0) == 0)
        decided.push_back(line);
    EXPECT_EQ(decided, want);
  });
}

}  // namespace
}  // namespace fc::test
