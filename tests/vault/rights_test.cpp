// Whether the archiver may write a table: the reader's verdict, a table file
// that opens for writing, and on a network drive the directory's Create
// right (and Erase for a compression).
#include <gtest/gtest.h>

#include "definition/config.h"
#include "platform/drives.h"
#include "platform/network.h"
#include "support/netware.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tempdir.h"
#include "tests/platform/child_holder.h"
#include "tests/storage/dbase_testutil.h"
#include "vault/rights.h"

namespace fc::test {
namespace {

struct RightsTest : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    StartMessageTest();
    InitDrives("D=" + dir.path + ",private", dir.path);
    WriteHostFile(dir.File("KLANT.DBF"), BuildTable({{"NAAM", 'C', 10}}, {" Jansen    "}));
  }
  void TearDown() override {
    MainDbfWritable = true;
    InitNetwork();
  }
  // The table on a server drive whose directory grants these rights.
  void OnServer(uint8_t rights) {
    UseScriptedNetwork();
    NetScripted.connection = 3;
    NetScripted.semaphores = true;
    NetScriptDrive& d = NetScripted.drives[3];
    d.connection = 1;
    d.handle = 5;
    d.status = 1;
    d.serverPath = "SYS:DATA";
    d.remote = true;
    // The path the rights are asked for, whatever form it takes.
    VaultMayWriteTable("D:\\KLANT.DBF", false);
    ASSERT_FALSE(NetScripted.lastRightsPath.empty());
    NetScripted.rights[NetScripted.lastRightsPath] = rights;
  }
};

TEST_F(RightsTest, WriteNeedsCreateOnTheServerAndCompressionErase) {
  const uint8_t all = netRightRead | netRightWrite | netRightOpen | netRightCreate |
                      netRightErase | netRightModify | netRightFileScan;
  struct Case {
    const char* what;
    uint8_t rights;
    bool write, compress;
  } cases[] = {
      {"all rights", all, true, true},
      {"no Create (GEEN VERANDERINGEN)", uint8_t(all & ~netRightCreate), false, false},
      {"no Erase", uint8_t(all & ~netRightErase), true, false},
      {"no Write or Modify: the reader said so", all, false, false},
  };
  for (const Case& c : cases) {
    OnServer(c.rights);
    MainDbfWritable = std::string(c.what).find("reader") == std::string::npos;
    EXPECT_EQ(VaultMayWriteTable("D:\\KLANT.DBF", false), c.write) << c.what;
    EXPECT_EQ(VaultMayWriteTable("D:\\KLANT.DBF", true), c.compress) << c.what;
  }
}

TEST_F(RightsTest, TableThatDoesNotOpenForWritingHasNoRight) {
  UseNetworkBackend(NoNetwork);
  EXPECT_TRUE(VaultMayWriteTable("D:\\KLANT.DBF", true)) << "a local drive asks only the file";
  ChildHolder other(HoldOpen("D:\\KLANT.DBF", dosRead | dosDenyWrite));
  ASSERT_TRUE(other.ready);
  EXPECT_FALSE(VaultMayWriteTable("D:\\KLANT.DBF", false));
  other.Release();
  EXPECT_FALSE(VaultMayWriteTable("D:\\GEEN.DBF", false));
}

}  // namespace
}  // namespace fc::test
