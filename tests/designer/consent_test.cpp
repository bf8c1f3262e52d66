// Consent to change the table's structure, once per configuration, and the
// warning that the disk may be too small for a rebuild.
#include "designer/consent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "definition/config.h"
#include "designer/state.h"
#include "platform/faultfiles.h"
#include "platform/hostfiles.h"
#include "tests/designer/layout_fixture.h"

namespace fc::test {
namespace {

// The file calls of the fault back-end, but a statvfs that reports what the
// test sets: 1-byte blocks, FakeFree of them free.
inline uint64_t FakeFree = 1ull << 40;
// The path is ignored, so whatever disk is asked about reports the same FakeFree. With blocks of
// one byte the block counts are byte counts, and a test can set a limit to the exact byte.
int FakeStatvfs(const char*, struct statvfs* fs) {
  *fs = {};
  fs->f_frsize = fs->f_bsize = 1;
  fs->f_bavail = fs->f_bfree = FakeFree;
  fs->f_blocks = FakeFree * 2;
  return 0;
}
// A copy of the fault table with one entry swapped, so the calls armed through FileFaults, such as
// unlink below, still pass through the fault back-end.
const HostFileCalls SeamCalls = [] {
  HostFileCalls c = FaultFileCalls;
  c.statvfs = FakeStatvfs;
  return c;
}();

struct ConsentTest : LayoutTest {
  void SetUp() override {
    LayoutTest::SetUp();
    // Clears a fault that an earlier test left armed, before the fault calls are put in place.
    ResetFileFaults();
    UseHostFileCalls(SeamCalls);
    // 1 TiB free keeps the disk warning out of the transcripts; a test that wants the warning
    // lowers it.
    FakeFree = 1ull << 40;
    MainDbf.cardCount = 0;
    MainDbf.recordLength = 100;
    MainDbf.headerLength = 200;
  }
  void TearDown() override {
    // The real calls return before the base class tears down, so its work does not run on the
    // faked ones.
    UseHostFileCalls(RealFileCalls);
    LayoutTest::TearDown();
  }
  // What the routine said and was answered, as the log without a terminal
  // has it: each question with its answer on one line.
  template <typename Run>
  std::vector<std::string> Transcript(const std::string& keys, Run run) {
    // The answers are queued before the routine runs, and none may be left afterwards: a question
    // that is skipped shows up as an unread key.
    AddKeys(keys);
    MessagesToStderr = true;
    testing::internal::CaptureStderr();
    run();
    std::string all = testing::internal::GetCapturedStderr();
    MessagesToStderr = false;
    EXPECT_EQ(KeysLeft(), 0) << keys;
    std::vector<std::string> lines;
    // Only text closed by a newline becomes a line; a last piece without one is dropped.
    for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(all.substr(at, nl - at));
    return lines;
  }
  bool BakExists() const { return std::filesystem::exists(Host("APP.BAK")); }
};

// The trailing space belongs to the text, since the log puts the answer right behind it: Question
// + "Ja".
const std::string Question =
    "Wilt u inderdaad veranderingen aanbrengen in de struktuur van het dBASE bestand ? (J/N) ";
const std::string Replace = "D:\\APP.BAK vervangen ? (J/N) ";

TEST_F(ConsentTest, QuestionsAndAnswersDecideTheConsent) {
  struct Case {
    const char* name;
    bool created, agreed;
    int cards;
    bool bak, eraseFails;
    std::string keys;
    std::vector<std::string> said;
    bool result, bakAfter;
  };
  // A new table or an earlier consent needs no key at all, even with 9 cards and a .BAK. Without
  // cards the .BAK is left alone; with cards it must be given up, and refusing that withholds the
  // consent too.
  const std::vector<Case> cases = {
      {"table created empty", true, false, 9, true, false, "", {}, true, true},
      {"agreed before", false, true, 9, true, false, "", {}, true, true},
      {"no cards, old .BAK stays",
       false,
       false,
       0,
       true,
       false,
       "J",
       {Question + "Ja"},
       true,
       true},
      {"cards, no .BAK", false, false, 9, false, false, "J", {Question + "Ja"}, true, false},
      {"cards, .BAK replaced",
       false,
       false,
       9,
       true,
       false,
       "JJ",
       {Question + "Ja", Replace + "Ja"},
       true,
       false},
      {"cards, .BAK kept",
       false,
       false,
       9,
       true,
       false,
       "JN",
       {Question + "Ja", Replace + "Nee"},
       false,
       true},
      {"Nee", false, false, 9, true, false, "N", {Question + "Nee"}, false, true},
      {"Esc is Nee", false, false, 0, false, false, "\x1B", {Question + "Nee"}, false, false},
  };
  for (const Case& c : cases) {
    // Both flags are set for each case because the call itself changes StructureChangeAgreed,
    // which would otherwise carry over into the next case.
    NewDatabaseCreated = c.created;
    StructureChangeAgreed = c.agreed;
    MainDbf.cardCount = c.cards;
    std::filesystem::remove(Host("APP.BAK"));
    if (c.bak) PutHost("APP.BAK", "old cards");
    bool result = false;
    EXPECT_EQ(Transcript(c.keys, [&] { result = ConfirmStructureChange(); }), c.said) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(StructureChangeAgreed, c.result) << c.name;
    EXPECT_EQ(BakExists(), c.bakAfter) << c.name;
  }
}

TEST_F(ConsentTest, ABakThatCannotBeErasedWithholdsTheConsent) {
  MainDbf.cardCount = 3;
  PutHost("APP.BAK", "only full copy");
  // Armed after PutHost has made the file. The first unlink fails, which is the erasing of the
  // .BAK that the second J allowed; the closing Enter answers the message about it.
  FileFaults.counted = HostCallBit(HostCall::unlink);
  FileFaults.failAt = 1;
  FileFaults.sticky = true;
  FileFaults.error = EACCES;
  std::vector<std::string> said =
      Transcript("JJ\r", [] { EXPECT_FALSE(ConfirmStructureChange()); });
  EXPECT_EQ(said, (std::vector<std::string>{
                      Question + "Ja", Replace + "Ja",
                      "Verwijder D:\\APP.BAK: Operatie niet toegestaan. Druk op een toets."}));
  EXPECT_FALSE(StructureChangeAgreed);
  EXPECT_TRUE(BakExists());
}

TEST_F(ConsentTest, AfterNeeTheNextChangeAsksAgainAfterJaNone) {
  MainDbf.cardCount = 3;
  // Two keys serve three calls: the refusal is not remembered, the consent is, so the third call
  // asks nothing.
  std::vector<std::string> said = Transcript("NJ", [] {
    EXPECT_FALSE(ConfirmStructureChange());
    EXPECT_TRUE(ConfirmStructureChange());
    EXPECT_TRUE(ConfirmStructureChange());
  });
  EXPECT_EQ(said, (std::vector<std::string>{Question + "Nee", Question + "Ja"}));
}

TEST_F(ConsentTest, AnotherConfigurationAsksAgain) {
  StructureChangeAgreed = true;
  ResetDesignerState();
  EXPECT_FALSE(StructureChangeAgreed);
}

TEST_F(ConsentTest, DiskSpaceCountsTheBakThatARebuildReplaces) {
  const std::string warning =
      "Let op: Voor deze operatie op het dBASE bestand is waarschijnlijk onvoldoende "
      "schijfruimte op schijf D: aanwezig om alle kaarten te kunnen bewaren. ";
  struct Case {
    int32_t cards;
    uint16_t recordLength, headerLength;
    uint64_t free;
    size_t bak;
    std::string said;  // '' for no warning
  } cases[] = {
      {1000, 100, 200, 90000, 20000, ""},
      {1000, 100, 200, 80000, 20000,
       warning + "(beschikbaar: 100000 bytes, nodig: 100201 bytes) Druk op een toets."},
      {1000, 100, 200, 100201, 0,
       warning + "(beschikbaar: 100201 bytes, nodig: 100201 bytes) Druk op een toets."},
      // Beyond 32 bits nothing wraps.
      {2999999, 1000, 999, 5ull << 30, 0, ""},
      {2999999, 1000, 999, 2999999999ull, 0,
       warning + "(beschikbaar: 2999999999 bytes, nodig: 3000000000 bytes) Druk op een toets."},
  };
  for (const Case& c : cases) {
    MainDbf.cardCount = c.cards;
    MainDbf.recordLength = c.recordLength;
    MainDbf.headerLength = c.headerLength;
    FakeFree = c.free;
    // A .BAK from the previous case would count as available space, so it goes first; size 0 means
    // no file.
    std::filesystem::remove(Host("APP.BAK"));
    if (c.bak) PutHost("APP.BAK", std::string(c.bak, 'x'));
    bool passed = false;
    // Enter is queued only where a warning waits for it, or it would remain unread.
    std::vector<std::string> said =
        Transcript(c.said.empty() ? "" : "\r", [&] { passed = CheckDiskSpaceForRebuild(); });
    EXPECT_EQ(passed, c.said.empty()) << c.free;
    EXPECT_EQ(said, c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said})
        << c.free;
  }
}

TEST_F(ConsentTest, TheWarningDoesNotStopTheQuestion) {
  MainDbf.cardCount = 1000;
  FakeFree = 10;
  // 100201 bytes are needed and 10 are free. Enter dismisses the warning, then J answers the
  // question.
  std::vector<std::string> said = Transcript("\rJ", [] { EXPECT_TRUE(ConfirmStructureChange()); });
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("Let op: Voor deze operatie", 0), 0u);
  EXPECT_EQ(said[1], Question + "Ja");
}

}  // namespace
}  // namespace fc::test
