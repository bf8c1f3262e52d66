/*
 * Builds the tables on a scratch drive D: that the configuration tests read and write against, and
 * moves bytes between that drive and the host's directory. SetUp maps D: to the temporary
 * directory and leaves the tables closed; Read and TearDown go through Reset, so a test's tables
 * and configuration do not run on into the next read. Write hands back the bytes that reached the
 * disk, ready to compare with a golden file. The configuration itself lives in the program's
 * globals, which the tests share.
 */
#include "tests/definition/cfg_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "definition/cfgreader.h"
#include "definition/cfgreadsettings.h"
#include "definition/cfgwriter.h"
#include "definition/snapshot.h"
#include "platform/drives.h"
#include "platform/network.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "tests/common/tables.h"

namespace fc::test {

void CfgFileTest::SetUp() {
  DefinitionTest::SetUp();
  InitDrives("D=" + dir.path, dir.path);
  DbfFile t;
  ASSERT_TRUE(MakeTable(t, "D:\\KLANT.DBF",
                        {{"NAAM", 'C', 0, 20, 0},
                         {"DATUM", 'D', 0, 8, 0},
                         {"BEDRAG", 'N', 0, 8, 2},
                         {"NOTITIE", 'M', 0, 10, 0},
                         {"PCODE", 'C', 0, 4, 0}}));
  ASSERT_TRUE(AppendCard(t, {"JANSEN", "20240115", "  100.00", "", "3511"}));
  ASSERT_TRUE(AppendCard(t, {"DE VRIES", "19991231", "   12.00", "", "1000"}));
  DbfClose(t);
  ASSERT_TRUE(DbfOpen(t, "D:\\KLANT.DBF"));  // makes its memo file
  DbfClose(t);
  ASSERT_TRUE(MakeTable(t, "D:\\PLAATS.DBF", {{"CODE", 'C', 0, 4, 0}, {"NAAM", 'C', 0, 20, 0}}));
  ASSERT_TRUE(AppendCard(t, {"3511", "Utrecht"}));
  IdxFile ix;
  // IdxBuild takes its keys from this source: field 1, CODE, whose width of 4 is the key length
  // passed to it.
  SetKeySource(&t, 1, 0, nullptr);
  ASSERT_TRUE(IdxBuild(ix, "D:\\PLAATS.IX1", 4, true));
  IdxClose(ix);
  DbfClose(t);
  // A test that checks WaitedMessages must see only its own messages.
  WaitedMessages.clear();
  ClearMasterSnapshot();
}

void CfgFileTest::TearDown() {
  Reset();
  InitNetwork();  // a test may have scripted it
  DefinitionTest::TearDown();
}

void CfgFileTest::Reset() {
  // An id of 0 means that no index file is open.
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  FreeConfigData();
  CfgFreeExitMenus();
  SetConfigDefaults();
  IOFailed = false;
}

bool CfgFileTest::Read(const std::string& name, bool isDef, bool toolMode) {
  Reset();
  std::string n = "D:\\" + name;
  return ReadConfiguration(n, isDef, toolMode);
}

std::string CfgFileTest::Write(const std::string& name, bool isDef) {
  std::string n = "D:\\" + name;
  if (!WriteConfiguration(n, "D:\\KLANT.DBF", isDef)) return "";
  return HostBytes(NamePart(n));
}

std::string CfgFileTest::HostBytes(const std::string& name) const {
  std::ifstream in(Host(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void CfgFileTest::PutHost(const std::string& name, const std::string& bytes) const {
  std::ofstream(Host(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string CfgFileTest::Golden(const std::string& name) {
  // Without FC_TEST_SOURCE_DIR the golden files are looked for under the working directory.
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/tests/fixtures/config/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string CfgFileTest::Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace fc::test
