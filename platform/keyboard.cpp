#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace fc {

namespace {

using Clock = std::chrono::steady_clock;

struct KeyboardState {
  bool chosen = false;
  KeyboardBackend backend{};
  int pendingCode = -1;  // second half of an extended key
  int endedReads = 0;    // blocking reads answered with Esc since the end
};
KeyboardState K;

// The screen is drawn before every wait for a key, and on polls at most
// every PollDrawMs: a long job that polls for Esc between lines would
// otherwise send the whole scrolled screen to the terminal for every line.
constexpr auto PollDrawMs = std::chrono::milliseconds(40);
Clock::time_point LastDraw;

void Flush() {
  VideoFlush();
  LastDraw = Clock::now();
}

void FlushOnPoll() {
  if (Clock::now() - LastDraw >= PollDrawMs) Flush();
}

const KeyboardBackend& Backend() {
  if (!K.chosen) KeyboardInit();
  return K.backend;
}

// A blocking read after the end of input: Esc a few times, then the program
// is stopped.
Key EndedRead() {
  if (++K.endedReads > EndedEscReads) KeyInputEndedProc();
  return KeyEsc;
}

Key NextKey() {
  const KeyboardBackend& b = Backend();
  Flush();
  std::fflush(stdout);  // the lines written so far stand before the wait
  Key k;
  return b.read(k) ? k : EndedRead();
}

void Record(Key k) {
  BiosRecordKey(k.ch, k.scan);
  if (k == KeyIns) BiosData[BiosKbdFlags] ^= KbdFlagInsert;
}

// ---- the real back-ends: bytes from a file descriptor ----

struct FdState {
  int fd = 0;
  bool plain = false;     // not a terminal: a byte a key
  KeyBytes bytes;
  unsigned char buf[256];  // what one read brought
  size_t at = 0, len = 0;
  bool ended = false;      // the descriptor has reached its end
  bool havePeek = false;   // a key decoded by a poll, not yet read
  Key peek;
  Clock::time_point lastAsk;
};
FdState F;

// Waits for input, or for the terminal's wake-up after a resize or Ctrl-Z
// and fg, which the next flush handles.
void WaitForInput() {
  pollfd p[2] = {{F.fd, POLLIN, 0}, {TerminalWakeFd(), POLLIN, 0}};
  poll(p, 2, -1);
}

int FdRead(void*, int timeoutMs) {
  if (F.at < F.len) return F.buf[F.at++];
  if (F.ended) return -1;
  // A signal (a resize) must not cut a sequence in two: wait again.
  if (timeoutMs >= 0) {
    pollfd p{F.fd, POLLIN, 0};
    int r;
    while ((r = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (r <= 0) return -1;
  }
  ssize_t n;
  while ((n = read(F.fd, F.buf, sizeof F.buf)) < 0 && errno == EINTR) {
  }
  if (n > 0) {
    F.len = static_cast<size_t>(n);
    F.at = 1;
    return F.buf[0];
  }
  if (n < 0 && errno == EAGAIN) return -1;
  F.ended = true;
  return -1;
}

bool Buffered() { return F.at < F.len || !F.bytes.pending.empty(); }

bool FdReadKey(Key& k) {
  if (F.havePeek) {
    F.havePeek = false;
    k = F.peek;
    return true;
  }
  while (!F.ended || Buffered()) {
    if (DecodeKey(F.bytes, 0, k, F.plain)) return true;
    if (F.ended) break;
    WaitForInput();
    TerminalCheckWake();  // drained here too, so a wake-up never spins
    Flush();
  }
  return false;
}

bool FdPressed() {
  if (F.havePeek) return true;
  if (!Buffered()) {
    if (F.ended) return false;
    Clock::time_point now = Clock::now();
    if (now - F.lastAsk < std::chrono::milliseconds(KeyPollMs)) return false;
    F.lastAsk = now;
  }
  F.havePeek = DecodeKey(F.bytes, 0, F.peek, F.plain);
  return F.havePeek;
}

bool FdEnded() {
  if (F.havePeek || Buffered()) return false;
  if (F.ended) return true;
  // Ask now, whatever the last poll saw: the question routines rely on it.
  F.havePeek = DecodeKey(F.bytes, 0, F.peek, F.plain);
  return !F.havePeek && F.ended;
}

const KeyboardBackend FdKeys = {FdReadKey, FdPressed, FdEnded};

void UseFd(int fd, bool plain) {
  UseKeyboardBackend(FdKeys);
  F = FdState{};
  F.fd = fd;
  F.plain = plain;
  F.bytes.read = FdRead;
  BiosData[BiosKbdFlags] |= KbdFlagNumLock;
}

}  // namespace

void UseKeyboardBackend(const KeyboardBackend& backend) {
  K = KeyboardState{};
  K.chosen = true;
  K.backend = backend;
}

void KeyboardInit() { UseFd(0, !(isatty(0) && isatty(1))); }

void UseKeyStream(int fd) { UseFd(fd, true); }
void UseKeyTerminal(int fd) { UseFd(fd, false); }

uint8_t ReadKey() {
  if (K.pendingCode >= 0) {
    auto code = static_cast<uint8_t>(K.pendingCode);
    K.pendingCode = -1;
    return code;
  }
  Key k = NextKey();
  Record(k);
  if (k.ch == 0) K.pendingCode = k.scan;
  return k.ch;
}

bool KeyPressed() {
  const KeyboardBackend& b = Backend();
  if (K.pendingCode >= 0) return true;
  FlushOnPoll();
  return b.pressed();
}

bool KeyInputEnded() {
  const KeyboardBackend& b = Backend();
  return K.pendingCode < 0 && b.ended();
}

void DefaultKeyInputEnded() {
  std::fputs("Geen invoer meer: het programma wacht op toetsen die niet komen en stopt.\n", stderr);
  std::exit(1);
}

}  // namespace fc
