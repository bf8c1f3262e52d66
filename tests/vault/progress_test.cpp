// The progress lines of the copy and of the removal as the screen shows them
// while each card is written: the countdown of the entries left and the key
// at work, inside the message box, also after a message took the box away.
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/hostfiles.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "tests/common/message_fixture.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/vault/vault_fixture.h"
#include "vault/flow.h"
#include "vault/state.h"

namespace fc::test {
namespace {

const char* const kLabels[] = {"Kopi\x89ren kaarten van ", "Afvoeren kaarten van "};

// Per label, what stood behind it at each write to a file, repeats dropped.
std::vector<std::string> SeenBehind[2];

void NoteProgress() {
  for (int r = 1; r <= VideoRows(); ++r) {
    std::string row = VideoRowText(r);
    for (int l = 0; l < 2; ++l) {
      size_t at = row.find(kLabels[l]);
      if (at == std::string::npos) continue;
      size_t colon = row.find(": ", at);
      size_t from = row.find_first_not_of(' ', colon + 1);
      size_t to = row.find_last_not_of(" \xB3");  // the box's right side
      std::string shown = row.substr(from, to + 1 - from);
      if (SeenBehind[l].empty() || SeenBehind[l].back() != shown) SeenBehind[l].push_back(shown);
    }
  }
}

ssize_t NotingPwrite(int fd, const void* buf, size_t count, off_t offset) {
  NoteProgress();
  return RealFileCalls.pwrite(fd, buf, count, offset);
}

HostFileCalls Noting() {
  HostFileCalls calls = RealFileCalls;
  calls.pwrite = NotingPwrite;
  return calls;
}
const HostFileCalls kNoting = Noting();

// A selection of three cards counts down 4, 3, 2 in both lines; a card
// another program blocks shows its message, and then the line again.
TEST_F(VaultTest, ProgressLinesCountDownTheEntriesLeft) {
  struct Case {
    const char* what;
    bool blockCard5;
  } cases[] = {{"plain", false}, {"card 5 blocked", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteApplication();
    RemoveArchive();
    ASSERT_NO_FATAL_FAILURE(WriteSelection({3, 5, 10}));
    if (c.blockCard5) {
      std::vector<uint8_t> raw = ReadHostFile(Host("KLANT.DBF"));
      raw[size_t(raw[8] | raw[9] << 8) + 4 * size_t(raw[10] | raw[11] << 8)] = '+';
      WriteHostFile(Host("KLANT.DBF"), raw);
    }
    Restart();
    // The blocked card's message waits for a key.
    Type(std::string("{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}{End}ARCH\\{Enter}ARCHIEF{Enter}"
                     "j{Enter}{Enter}{Home}{Enter}") +
         (c.blockCard5 ? "{Enter}" : "") + "x");
    for (std::vector<std::string>& seen : SeenBehind) seen.clear();
    UseHostFileCalls(kNoting);
    VaultMain();
    UseHostFileCalls(RealFileCalls);
    EXPECT_EQ(KeysLeft(), 0);
    const std::vector<std::string> countdown = {"4 NAAM03", "3 NAAM05", "2 NAAM10"};
    EXPECT_EQ(SeenBehind[0], countdown) << "the copy";
    // The blocked card writes nothing: its entry is not seen at a write.
    std::vector<std::string> removal = countdown;
    if (c.blockCard5) removal.erase(removal.begin() + 1);
    EXPECT_EQ(SeenBehind[1], removal) << "the removal";
    EXPECT_EQ(Vault.counts.removed, 3);
  }
}

}  // namespace
}  // namespace fc::test
