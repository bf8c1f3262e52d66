// A link and a formula removed through their screens from an application
// that uses links 2..4 and formulas 2..4 in its card (control fields,
// conditions), lists, detail lists, printer layout, exit menu, file
// management and indexes. The definition names what each number stands
// for, so the saved file after a removal is compared line by line with one
// written by hand: a number left pointing elsewhere shows as a wrong name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "definition/cfgreader.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "designer/formulas.h"
#include "designer/links.h"
#include "storage/cardfiles.h"
#include "support/files.h"
#include "tests/common/keynames.h"
#include "tests/common/tables.h"
#include "tests/designer/links_fixture.h"

namespace fc::test {
namespace {

std::string FixtureBytes(const std::string& name) {
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/tests/designer/fixtures/removals/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(bytes.substr(at, end - at));
  if (at < bytes.size()) out.push_back(bytes.substr(at));
  return out;
}

struct RemovalTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    for (char k = '1'; k <= '4'; ++k)
      MakeLinkedApplication(std::string("L") + k,
                            {{std::string("K") + k, 'C', 0, 4, 0},
                             {std::string("N") + k, 'C', 0, 10, 0}},
                            {}, 1);
    ASSERT_TRUE(MakeTable(MainDbf, "D:\\APP.DBF",
                          {{"NAAM", 'C', 0, 10, 0},
                           {"CODE", 'C', 0, 4, 0},
                           {"PLAATS", 'C', 0, 10, 0},
                           {"LAND", 'C', 0, 2, 0}}));
    DbfClose(MainDbf);
    ConfigUnitInit();
    PutHost("APP.DEF", FixtureBytes("APP.DEF"));
    std::string name = "D:\\APP.DEF";
    ASSERT_TRUE(ReadConfiguration(name, true, false));
    for (int n = 1; n <= IndexCount; ++n) PutHost(NamePart(IndexFileName(n)), "sleutels");
  }
  // The definition saved now, line by line against the fixture.
  void ExpectSavedAs(const std::string& fixture) {
    std::string name = "D:\\APP.DEF";
    ASSERT_TRUE(WriteConfiguration(name, "D:\\APP.DBF", true));
    std::vector<std::string> saved = Lines(HostBytes("APP.DEF"));
    std::vector<std::string> want = Lines(FixtureBytes(fixture));
    for (size_t i = 0; i < std::min(saved.size(), want.size()); ++i)
      ASSERT_EQ(saved[i], want[i]) << fixture << " line " << i + 1;
    EXPECT_EQ(saved.size(), want.size()) << fixture;
  }
};

TEST_F(RemovalTest, TheApplicationIsSavedAsItWasRead) { ExpectSavedAs("APP.DEF"); }

TEST_F(RemovalTest, RemovingLinkThree) {
  AddKeysOf("{Down}{Down}VJ{Enter}{Enter}E");
  LinkMaintenance();
  EXPECT_EQ(KeysLeft(), 0);
  ExpectSavedAs("APP_LINK3.DEF");
}

TEST_F(RemovalTest, DeletingFormulaTwo) {
  ASSERT_EQ(IndexFileName(2), "D:\\APP.127");
  AddKeysOf("{Down}VJE");
  FormulaMaintenance();
  EXPECT_EQ(KeysLeft(), 0);
  ExpectSavedAs("APP_F2.DEF");
  EXPECT_FALSE(FileExists("D:\\APP.127")) << "F2's keys";
  EXPECT_FALSE(FileExists("D:\\APP.128")) << "F3's keys under its old number";
  EXPECT_TRUE(FileExists("D:\\APP.IX1"));
}

}  // namespace
}  // namespace fc::test
