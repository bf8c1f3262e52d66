// The log block under write errors at every line: the line that fails stops
// the lines chained to it, the others are still tried, and whatever the
// block reports as written is in the file, behind the earlier blocks.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/network.h"
#include "support/messages.h"
#include "tests/common/fault_loop.h"
#include "tests/common/message_fixture.h"
#include "tests/vault/vault_fixture.h"
#include "vault/report.h"
#include "vault/state.h"

namespace fc::test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kEarlier = "een eerder blok\r\n";

// Whether line n is tried, given which lines before it were written: lines
// 4 to 6 follow an unbroken run from line 3, lines 10 to 18 each need the
// one before them; the others are always tried.
bool Tried(int n, const std::vector<bool>& written) {
  if ((n >= 4 && n <= 6) || (n >= 10 && n <= 18)) return written[size_t(n - 1)];
  return true;
}

// What the file must hold behind the earlier block when the write of line
// `failing` failed (its text on disk or not), and with a full disk every
// line after it too; and whether the block counts as written.
std::string Expected(const std::vector<std::string>& block, int failing, bool landed, bool full) {
  std::vector<bool> written(block.size() + 1, false);
  std::string text = kEarlier;
  for (int n = 1; n <= int(block.size()); ++n) {
    if (!Tried(n, written)) continue;
    bool fails = n == failing || (full && n > failing);
    if (!fails || (n == failing && landed)) text += block[size_t(n - 1)] + "\r\n";
    written[size_t(n)] = !fails;
  }
  return text;
}

// The time of the block as the unfaulted one has it: the error messages of a
// faulted run let the clock go on.
std::string AtTime(std::string text, const std::string& timeLine) {
  size_t at = text.find("Tijd  : ");
  if (at != std::string::npos) text.replace(at, timeLine.size(), timeLine);
  return text;
}

struct LogTest : VaultTest {
  std::string log;
  void SetUp() override {
    VaultTest::SetUp();
    log = Host("ARCH/ARCHIEF.LOG");
    UseScriptedNetwork();
    NetScripted.connection = 3;
    NetScripted.objectNames[3] = "ANNA";
    Vault.mainName = "D:\\KLANT.DBF";
    Vault.selectionName = "D:\\SEL.FCS";
    Vault.archiveName = "D:\\ARCH\\ARCHIEF.DEF";
    Vault.counts = {9, 8, 5, 1, 1, 0, 2, 3, 4};
  }
  void Earlier() { std::ofstream(log, std::ios::binary) << kEarlier; }
};

TEST_F(LogTest, AWriteErrorStopsOnlyTheLinesChainedToIt) {
  Earlier();
  ASSERT_TRUE(ArchiveLog(true));
  std::string whole = ReadFile(log);
  ASSERT_EQ(whole.compare(0, kEarlier.size(), kEarlier), 0);
  std::vector<std::string> block;
  for (size_t from = kEarlier.size(), end; from < whole.size(); from = end + 2) {
    end = whole.find("\r\n", from);
    block.push_back(whole.substr(from, end - from));
  }
  ASSERT_EQ(block.size(), 22u) << whole;
  EXPECT_EQ(block[6], "User  : ANNA");
  EXPECT_EQ(block[17], "Aantal kaarten die niet bestonden                : 1");
  EXPECT_EQ(block[18], "Aantal kaarten niet gekopieerd door onderbreking : 3");
  EXPECT_EQ(block[19], "Aantal kaarten niet afgevoerd door onderbreking  : 4");

  // Each line is written and committed: two counted calls a line.
  struct Case {
    const char* what;
    bool full;
  } cases[] = {{"one write fails", false}, {"the disk is full from there on", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultPlan plan;
    plan.calls = HostCallBit(HostCall::pwrite) | HostCallBit(HostCall::fsync);
    plan.error = ENOSPC;
    plan.sticky = c.full;
    std::set<std::string> seen;
    bool logged = true;
    long calls = ForEachFailedCall(
        plan, [&] { Earlier(); }, [&] { logged = ArchiveLog(true); },
        [&](long k, HostCall call) {
          int failing = int(k + 1) / 2;
          ASSERT_LE(failing, 22);
          EXPECT_EQ(call, k % 2 ? HostCall::pwrite : HostCall::fsync);
          EXPECT_FALSE(logged);
          std::string text = AtTime(ReadFile(log), block[5]);
          EXPECT_EQ(text, Expected(block, failing, k % 2 == 0, c.full)) << "line " << failing;
          seen.insert(text);
        });
    EXPECT_EQ(calls, 44);
    EXPECT_GT(seen.size(), 20u) << "the failures leave different logs";
  }
}

// A write error that asks Opnieuw/Afbreken, answered Opnieuw: the line is
// written again, once, and the block is whole.
TEST_F(LogTest, ALineTriedAgainIsThereOnce) {
  Earlier();
  ASSERT_TRUE(ArchiveLog(false));
  std::string whole = ReadFile(log);
  std::string timeLine = whole.substr(whole.find("Tijd  : "), 16);
  FaultPlan plan;
  plan.calls = HostCallBit(HostCall::pwrite) | HostCallBit(HostCall::fsync);
  plan.error = EIO;
  bool logged = false;
  long calls = ForEachFailedCall(
      plan,
      [&] {
        Earlier();
        AddKeys("O");
      },
      [&] { logged = ArchiveLog(false); },
      [&](long, HostCall) {
        EXPECT_EQ(KeysLeft(), 0) << "asked Opnieuw/Afbreken";
        EXPECT_TRUE(logged);
        EXPECT_EQ(AtTime(ReadFile(log), timeLine), whole);
      });
  EXPECT_EQ(calls, 44) << "22 lines, each written and committed";
}

}  // namespace
}  // namespace fc::test
