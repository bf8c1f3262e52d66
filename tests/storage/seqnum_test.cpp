/*
 * Checks INCNUMBER, which hands out sequence numbers from counters kept in KLANT.FCN. Most tests
 * draw through the formula evaluator and then read the raw file to see what was stored. A counter
 * is a six-byte real holding the number the next draw will give, so a draw returns the stored
 * value and leaves one more behind. Child processes play the other stations, by holding locks on
 * the file or by drawing at the same time.
 */
#include "storage/seqnum.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "storage/functions.h"
#include "tests/platform/child_holder.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/storage/functions_fixture.h"

namespace fc {
namespace {

using Kind = FormulaKind;

struct SeqNumTest : test::FunctionsFixture {
  std::string Draw(const std::string& source) {
    bool error = false;
    std::string v = test::Evaluated(source, Kind::Number, error);
    EXPECT_FALSE(error) << source;
    return v;
  }
  std::vector<uint8_t> File() { return test::ReadHostFile(dir.Host("KLANT.FCN")); }
  std::string HostFcn() { return dir.Host("KLANT.FCN"); }
};

// Counters are numbered from 1, so counter 7 occupies bytes 36 to 41. The file must hold at least
// k whole records, as the range is not checked here.
std::vector<uint8_t> Record(const std::vector<uint8_t>& file, int k) {
  auto at = file.begin() + (k - 1) * SeqNumRecordSize;
  return std::vector<uint8_t>(at, at + SeqNumRecordSize);
}

TEST_F(SeqNumTest, ANewCounterCountsFromZeroInAFileOf32000Counters) {
  EXPECT_EQ(Draw("INCNUMBER(7)"), "0");
  std::vector<uint8_t> file = File();
  ASSERT_EQ(file.size(), 192000u);
  // The first byte is the exponent, biased so that 0x81 with an empty mantissa is 1: the draw gave
  // 0 and stored the next number.
  EXPECT_EQ(Record(file, 7), (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0}));
  // Clearing the one nonzero byte of counter 7 lets the next check prove that no other counter was
  // touched.
  file[6 * SeqNumRecordSize] = 0;
  EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](uint8_t b) { return b == 0; }));

  EXPECT_EQ(Draw("INCNUMBER(7)"), "1");
  file = File();
  EXPECT_EQ(file.size(), 192000u);
  EXPECT_EQ(Record(file, 7), (std::vector<uint8_t>{0x82, 0, 0, 0, 0, 0}));
  // Two fresh counters give 0 each and counter 7 gives 2, so the sum is 2.
  EXPECT_EQ(Draw("INCNUMBER(1) + INCNUMBER(32000) + INCNUMBER(7)"), "2");
  file = File();
  EXPECT_EQ(Record(file, 1), (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Record(file, 32000), (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0}));
  EXPECT_EQ(SeqNumFile.mode, fmClosed);  // open only for a draw
}

TEST_F(SeqNumTest, NothingIsDrawnOutsideTheCountersOrInSkipMode) {
  EXPECT_EQ(Draw("INCNUMBER(0) + INCNUMBER(32001) + INCNUMBER(-1)"), "0");
  EXPECT_FALSE(FileExists(dir.Dos("KLANT.FCN")));
  EXPECT_EQ(Draw("INCNUMBER(3)"), "0");
  EXPECT_EQ(Draw("IF(.T., 10, INCNUMBER(3)) + IF(.F., INCNUMBER(3), 20)"), "30");
  EXPECT_TRUE(CheckFormula("INCNUMBER(3)", 'N'));
  // Only the draw that gave 0 has counted; the skipped IF branches and the syntax check left the
  // counter at 1.
  EXPECT_EQ(Draw("INCNUMBER(3)"), "1");
  EXPECT_EQ(NextSeqNumber(3).value, 0);  // the file is closed
}

// Counters already drawn survive a file that was left short.
TEST_F(SeqNumTest, AShortFileIsFilledUpBehindItsCounters) {
  // Ten whole records plus three bytes of an eleventh, so the file also ends inside a record.
  std::vector<uint8_t> shortFile(10 * SeqNumRecordSize + 3, 0);
  Real6ToBytes(Real6FromLong(41), shortFile.data() + 4 * SeqNumRecordSize);
  test::WriteHostFile(HostFcn(), shortFile);
  EXPECT_EQ(Draw("INCNUMBER(5)"), "41");
  std::vector<uint8_t> file = File();
  ASSERT_EQ(file.size(), 192000u);
  // 42 is 1.3125 * 32: exponent 0x81 + 5 = 0x86, and 0.3125 * 128 = 0x28 in the last byte.
  EXPECT_EQ(Record(file, 5), (std::vector<uint8_t>{0x86, 0, 0, 0, 0, 0x28}));  // 42
}

// The lock of a counter: five silent retries with a tone and a pause, then
// the question; Afbreken draws nothing and leaves the counter.
TEST_F(SeqNumTest, ACounterLockedElsewhereIsRetriedThenAsked) {
  ASSERT_EQ(Draw("INCNUMBER(7)"), "0");
  test::ChildHolder holder(test::HoldLock(dir.Dos("KLANT.FCN"), 6 * SeqNumRecordSize, 6));
  ASSERT_TRUE(holder.ready);
  ToneLog().clear();
  // The answer is queued beforehand, because the draw below does not return until the question is
  // answered.
  AddKey({'A', 0x1E});
  bool error = false;
  EXPECT_EQ(test::Evaluated("INCNUMBER(7)", Kind::Number, error), "0");
  int retries = 0;
  for (const ToneEntry& t : ToneLog()) retries += t.hz == 300;
  EXPECT_EQ(retries, 5);
  EXPECT_TRUE(test::MessageShown("Blokkeren D:\\KLANT.FCN mislukt")) << test::ShownMessages();
  holder.Release();
  EXPECT_EQ(Draw("INCNUMBER(7)"), "1");
}

// While another station fills a new file, this one waits for it and then
// finds it full.
TEST_F(SeqNumTest, AFileBeingFilledElsewhereIsNotFilledAgain) {
  test::WriteHostFile(HostFcn(), {});
  test::ChildHolder holder(test::HoldLock(dir.Dos("KLANT.FCN"), 0, 192000));
  ASSERT_TRUE(holder.ready);
  AddKey({'A', 0x1E});
  EXPECT_EQ(Draw("INCNUMBER(1)"), "0");
  EXPECT_EQ(File().size(), 0u);
  holder.Release();
  EXPECT_EQ(Draw("INCNUMBER(1)"), "0");
  // A cancelled draw also shows 0, so this 1 confirms that the 0 before it was really drawn.
  EXPECT_EQ(Draw("INCNUMBER(1)"), "1");
}

// Two stations: retries wait a little real time, and a question (should a
// lock outlast them) is answered Opnieuw.
void ShortWait(uint64_t us) { usleep(static_cast<useconds_t>(us / 50)); }
void NoSpeaker(unsigned) {}
void AnswerRetry() { AddKey({'O', 0x18}); }

void DrawInChild(int startFd, int outFd, int draws) {
  UseClockBackend(ClockBackend{RealClock.now, ShortWait, NoSpeaker, RealClock.micros});
  KeyScriptEndedProc = AnswerRetry;
  char c;
  if (read(startFd, &c, 1) != 1) _exit(2);
  std::vector<int32_t> got;
  for (int i = 0; i < draws; ++i) {
    Real6 v;
    bool error = false;
    EvaluateFormula("INCNUMBER(1)", FormulaKind::Number, v, error, false, false);
    got.push_back(Real6ToLong(v));
  }
  size_t bytes = got.size() * sizeof(int32_t);
  // _exit ends the forked child without running the test framework's exit handling a second time.
  _exit(write(outFd, got.data(), bytes) == ssize_t(bytes) ? 0 : 3);
}

TEST_F(SeqNumTest, TwoStationsNeverDrawOneNumber) {
  constexpr int Draws = 10000;
  int start[2], out[2][2];
  ASSERT_EQ(pipe(start), 0);
  pid_t pids[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(pipe(out[i]), 0);
    pids[i] = fork();
    ASSERT_GE(pids[i], 0);
    if (pids[i] == 0) DrawInChild(start[0], out[i][1], Draws);
    // With the parent's write end closed, the read loop below sees end of file if a child dies
    // early.
    close(out[i][1]);
  }
  ASSERT_EQ(write(start[1], "gg", 2), 2);  // both start on a file that is not there yet
  std::vector<int32_t> all;
  for (int i = 0; i < 2; ++i) {
    std::vector<int32_t> got(Draws);
    size_t want = got.size() * sizeof(int32_t), have = 0;
    // A pipe may deliver less than asked, so reading goes on until all 40000 bytes are in.
    while (have < want) {
      ssize_t n = read(out[i][0], reinterpret_cast<char*>(got.data()) + have, want - have);
      if (n <= 0) break;
      have += size_t(n);
    }
    int status = 0;
    waitpid(pids[i], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(have, want);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    all.insert(all.end(), got.begin(), got.end());
  }
  std::sort(all.begin(), all.end());
  // Merged and sorted, the draws must be exactly 0 to 19999.
  for (int i = 0; i < 2 * Draws; ++i) ASSERT_EQ(all[size_t(i)], i) << "no duplicate, no gap";
  EXPECT_EQ(File().size(), 192000u);
}

}  // namespace
}  // namespace fc
