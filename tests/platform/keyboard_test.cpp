#include "platform/keyboard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/video.h"
#include "tests/common/keyscript.h"

namespace fc {
namespace {

// Scan byte of the slot before the BIOS buffer head: where the last key read
// is found.
uint8_t LastBiosScan() {
  int slot = BiosWord(BiosKbdHead) - 2;
  if (slot < BiosKbdBufStart) slot = BiosKbdBufEnd - 2;
  return BiosData[slot + 1];
}

struct Pipe {
  int fd[2];
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    close(fd[0]);
    if (fd[1] >= 0) close(fd[1]);
  }
  void Write(const std::string& s) { ASSERT_EQ(write(fd[1], s.data(), s.size()), ssize_t(s.size())); }
  void CloseWrite() {
    close(fd[1]);
    fd[1] = -1;
  }
};

int endedCalls;
void CountEnded() { ++endedCalls; }

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BiosReset();
    test::StartKeyScript();
    endedCalls = 0;
    KeyInputEndedProc = CountEnded;
  }
  void TearDown() override {
    KeyInputEndedProc = DefaultKeyInputEnded;
    EmptyScriptPolls = 1000000;
    KeyPollMs = 10;
    UseKeyScript();
  }
};

// ReadKey gives an extended key in two halves, KeyPressed sees the second
// half waiting, and the BIOS buffer holds the key's scan code.
TEST_F(KeyboardTest, ExtendedKeysComeInTwoHalves) {
  AddKeys("a");
  AddKeys({KeyF(1), KeyAlt('x'), KeyPad('8')});
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(LastBiosScan(), 0x1E);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(LastBiosScan(), 0x3B);
  EXPECT_EQ(KeysLeft(), 2);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0x3B);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 0x2D);
  EXPECT_EQ(ReadKey(), '8');
  EXPECT_EQ(LastBiosScan(), 0x48);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, InsToggleAndNumLockInBiosFlags) {
  EXPECT_EQ(BiosData[BiosKbdFlags], KbdFlagNumLock);
  AddKeys({KeyIns, KeyDel, KeyIns});
  ReadKey(), ReadKey();
  EXPECT_EQ(BiosData[BiosKbdFlags], KbdFlagNumLock | KbdFlagInsert);
  ReadKey(), ReadKey();
  EXPECT_EQ(BiosData[BiosKbdFlags], KbdFlagNumLock | KbdFlagInsert);
  ReadKey(), ReadKey();
  EXPECT_EQ(BiosData[BiosKbdFlags], KbdFlagNumLock);
}

void ReadPastEnd() { EXPECT_THROW(ReadKey(), test::KeyScriptRanOut); }

// A script that runs out fails the test and unwinds it, never waits.
TEST_F(KeyboardTest, ScriptRunningOutFailsTheTest) {
  AddKeys("j");
  EXPECT_EQ(ReadKey(), 'j');
  EXPECT_NONFATAL_FAILURE(ReadPastEnd(), "key script ran out");
}

// Without the test helper the run stops with the screen on stderr.
TEST_F(KeyboardTest, ScriptRunningOutByDefaultAbortsWithScreen) {
  UseTestScreen(25, false);
  ConWrite("Naam klant:");
  KeyScriptEndedProc = DefaultKeyScriptEnded;
  EXPECT_DEATH(ReadKey(), "Key script ran out(.|\n)*Naam klant:");
}

// The default stop after the end of input: a message, exit code 1.
TEST_F(KeyboardTest, BlockingOnAfterEndOfInputStopsTheProgram) {
  KeyInputEndedProc = DefaultKeyInputEnded;
  AddKeys("x");
  EndKeyInput();
  EXPECT_EXIT(
      {
        for (;;) ReadKey();
      },
      ::testing::ExitedWithCode(1), "Geen invoer meer");
}

// A loop polling for a key the script never gives is stopped as well.
TEST_F(KeyboardTest, EndlessPollingOnEmptyScriptIsStopped) {
  static int calls;
  calls = 0;
  KeyScriptEndedProc = [] { ++calls; };
  EmptyScriptPolls = 5;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(calls, 1);
  AddKeys("x");  // a key read starts the count again
  ReadKey();
  for (int i = 0; i < 5; ++i) KeyPressed();
  EXPECT_EQ(calls, 1);
}

// The end of input: no key waiting, Esc for blocking reads, and a program
// that keeps on reading is stopped.
void ExpectEndedInput() {
  EXPECT_TRUE(KeyInputEnded());
  EXPECT_FALSE(KeyPressed());
  for (int i = 0; i < EndedEscReads; ++i) ASSERT_EQ(ReadKey(), 27) << i;
  EXPECT_EQ(endedCalls, 0);
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(endedCalls, 1);
}

TEST_F(KeyboardTest, ScriptMadeToEndLikeInput) {
  AddKeys("J");
  EndKeyInput();
  EXPECT_FALSE(KeyInputEnded());
  EXPECT_EQ(ReadKey(), 'J');
  ExpectEndedInput();
}

// Past the time in which a poll answers from what the last one saw.
void AfterPollTime() { std::this_thread::sleep_for(std::chrono::milliseconds(KeyPollMs + 2)); }

bool PipeEmpty(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

TEST_F(KeyboardTest, InputNotATerminalReadsBytesUntilItEnds) {
  Pipe p;
  UseKeyStream(p.fd[0]);
  EXPECT_FALSE(KeyPressed());  // nothing written yet: no key, no end, no wait
  EXPECT_FALSE(KeyInputEnded());
  p.Write("a\x1b[A\r\xc3\xa9");
  AfterPollTime();
  EXPECT_TRUE(KeyPressed());
  const Key want[] = {{'a', 0x1E}, {27, 0x01}, {'[', 0x1A}, {'A', 0x1E}, {13, 0x1C}, {0x82, 0}};
  for (Key k : want) {
    EXPECT_EQ(ReadKey(), k.ch);
    EXPECT_EQ(LastBiosScan(), k.scan);
  }
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyInputEnded());
  p.CloseWrite();
  ExpectEndedInput();
}

TEST_F(KeyboardTest, InputEndsWhileBlocked) {
  Pipe p;
  UseKeyStream(p.fd[0]);
  p.Write("x");
  p.CloseWrite();
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_TRUE(KeyInputEnded());
}

// Standard input left non-blocking by the parent: a blocking read still
// waits for the key instead of taking "no byte now" for the end.
TEST_F(KeyboardTest, NonBlockingInputStillWaits) {
  Pipe p;
  fcntl(p.fd[0], F_SETFL, fcntl(p.fd[0], F_GETFL) | O_NONBLOCK);
  UseKeyStream(p.fd[0]);
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    p.Write("q");
  });
  EXPECT_EQ(ReadKey(), 'q');
  late.join();
  EXPECT_FALSE(KeyInputEnded());
}

// A poll right after one that found nothing answers from it without asking;
// the first one after the poll time asks, and takes all that is ready in one
// read. Keys still in hand are seen at once.
TEST_F(KeyboardTest, PollsAskSeldomAndReadAllThatIsReady) {
  KeyPollMs = 100;  // long enough that no slow machine lets it pass unseen
  struct Case { bool terminal; };
  for (Case c : {Case{false}, Case{true}}) {
    Pipe p;
    if (c.terminal) UseKeyTerminal(p.fd[0]); else UseKeyStream(p.fd[0]);
    EXPECT_FALSE(KeyPressed());
    p.Write("xyz");
    EXPECT_FALSE(KeyPressed()) << c.terminal;  // answered from the last poll
    EXPECT_FALSE(PipeEmpty(p.fd[0]));
    AfterPollTime();
    EXPECT_TRUE(KeyPressed()) << c.terminal;
    EXPECT_TRUE(PipeEmpty(p.fd[0])) << c.terminal;  // all three bytes in one read
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_TRUE(KeyPressed());  // y is in hand: no wait for the poll time
    EXPECT_EQ(ReadKey(), 'y');
    EXPECT_EQ(ReadKey(), 'z');
    // A question asks whether input has ended now, whatever the last poll saw.
    EXPECT_FALSE(KeyPressed());
    p.CloseWrite();
    EXPECT_TRUE(KeyInputEnded()) << c.terminal;
  }
}

// The terminal path over a pipe, in real time: an Esc on its own is the Esc
// key once the timeout has passed; a whole sequence is one key.
TEST_F(KeyboardTest, TerminalEscTimeout) {
  Pipe p;
  UseKeyTerminal(p.fd[0]);
  p.Write("\x1b[1;5D\x7f");
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 0x73);
  EXPECT_EQ(ReadKey(), 8);
  p.Write("\x1b");
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(EscTimeoutMs * 10));
    p.Write("[A");
  });
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(ReadKey(), '[');
  EXPECT_EQ(ReadKey(), 'A');
  late.join();
  EXPECT_FALSE(KeyPressed());
}

}  // namespace
}  // namespace fc
