#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/bios.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace fc {

namespace {

enum class Source { Unset, Terminal, Stream, Script };

struct KeyboardState {
  Source source = Source::Unset;
  int fd = 0;
  KeyBytes bytes;
  bool ended = false;        // the byte source has reached its end
  int endedReads = 0;        // blocking reads answered with Esc since then
  bool havePeek = false;     // a key decoded by KeyPressed, not yet read
  Key peek;
  int pendingCode = -1;      // second half of an extended key
  std::deque<Key> script;
  std::deque<int> scriptPolls;  // per key: polls that still miss it
  bool scriptEnds = false;   // the script's end is the end of input
  long emptyPolls = 0;
};
KeyboardState K;

// The screen is drawn before every wait for a key, and on polls at most
// every PollDrawMs: a long job that polls for Esc between lines would
// otherwise send the whole scrolled screen to the terminal for every line.
constexpr auto PollDrawMs = std::chrono::milliseconds(40);
std::chrono::steady_clock::time_point LastDraw;

void Flush() {
  VideoFlush();
  LastDraw = std::chrono::steady_clock::now();
}

void FlushOnPoll() {
  if (std::chrono::steady_clock::now() - LastDraw >= PollDrawMs) Flush();
}

// Waits for input, or for the terminal's wake-up after a resize or Ctrl-Z
// and fg, which the next flush handles.
void WaitForInput() {
  pollfd p[2] = {{K.fd, POLLIN, 0}, {TerminalWakeFd(), POLLIN, 0}};
  poll(p, 2, -1);
}

int FdRead(void* ctx, int timeoutMs) {
  auto& st = *static_cast<KeyboardState*>(ctx);
  if (st.ended) return -1;
  // A signal (a resize) must not cut a sequence in two: wait again.
  if (timeoutMs >= 0) {
    pollfd p{st.fd, POLLIN, 0};
    int r;
    while ((r = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (r <= 0) return -1;
  }
  unsigned char b;
  ssize_t n;
  while ((n = read(st.fd, &b, 1)) < 0 && errno == EINTR) {
  }
  if (n == 1) return b;
  if (n < 0 && errno == EAGAIN) return -1;
  st.ended = true;
  return -1;
}

void UseFd(Source source, int fd) {
  K = KeyboardState{};
  K.source = source;
  K.fd = fd;
  K.bytes.read = FdRead;
  K.bytes.ctx = &K;
  BiosData[BiosKbdFlags] |= KbdFlagNumLock;
}

void EnsureSource() {
  if (K.source == Source::Unset) KeyboardInit();
}

bool Plain() { return K.source == Source::Stream; }

bool InputGone() {
  return K.source == Source::Script ? K.scriptEnds && K.script.empty() : K.ended;
}

// A blocking read after the end of input: Esc a few times, then the program
// is stopped.
Key EndedRead() {
  if (++K.endedReads > EndedEscReads) KeyInputEndedProc();
  return KeyEsc;
}

Key NextScriptKey() {
  if (!K.script.empty()) {
    Key k = K.script.front();
    K.script.pop_front();
    K.scriptPolls.pop_front();
    return k;
  }
  if (K.scriptEnds) return EndedRead();
  KeyScriptEndedProc();
  return KeyEsc;
}

Key NextKey() {
  EnsureSource();
  K.emptyPolls = 0;
  Flush();
  if (K.source == Source::Script) return NextScriptKey();
  if (K.havePeek) {
    K.havePeek = false;
    return K.peek;
  }
  Key k;
  while (!K.ended) {
    if (DecodeKey(K.bytes, 0, k, Plain())) return k;
    if (K.ended) break;
    WaitForInput();
    TerminalCheckWake();  // drained here too, so a wake-up never spins
    Flush();
  }
  return EndedRead();
}

void Record(Key k) {
  BiosRecordKey(k.ch, k.scan);
  if (k == KeyIns) BiosData[BiosKbdFlags] ^= KbdFlagInsert;
}

}  // namespace

void KeyboardInit() {
  if (isatty(0) && isatty(1)) UseFd(Source::Terminal, 0);
  else UseFd(Source::Stream, 0);
}

void UseKeyStream(int fd) { UseFd(Source::Stream, fd); }
void UseKeyTerminal(int fd) { UseFd(Source::Terminal, fd); }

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
  EnsureSource();
  if (K.pendingCode >= 0) return true;
  FlushOnPoll();
  if (K.source == Source::Script) {
    if (!K.script.empty() && K.scriptPolls.front() > 0) {
      --K.scriptPolls.front();
      return false;
    }
    if (!K.script.empty()) return true;
    if (!K.scriptEnds && ++K.emptyPolls > EmptyScriptPolls) {
      K.emptyPolls = 0;
      KeyScriptEndedProc();
    }
    return false;
  }
  if (K.havePeek) return true;
  if (K.ended) return false;
  K.havePeek = DecodeKey(K.bytes, 0, K.peek, Plain());
  return K.havePeek;
}

bool KeyInputEnded() {
  EnsureSource();
  if (K.pendingCode >= 0) return false;
  if (K.source != Source::Script && !K.havePeek && !K.ended) KeyPressed();
  return !K.havePeek && InputGone();
}

void DefaultKeyInputEnded() {
  std::fputs("Geen invoer meer: het programma wacht op toetsen die niet komen en stopt.\n", stderr);
  std::exit(1);
}

// ---- Key script ----

void UseKeyScript() {
  K = KeyboardState{};
  K.source = Source::Script;
  BiosData[BiosKbdFlags] = KbdFlagNumLock;
  SetBiosWord(BiosKbdHead, BiosKbdBufStart);
  SetBiosWord(BiosKbdTail, BiosKbdBufStart);
}

void AddKey(Key key) { AddKeyAfterPolls(key, 0); }

void AddKeyAfterPolls(Key key, int polls) {
  K.script.push_back(key);
  K.scriptPolls.push_back(polls);
}

void AddKeys(std::initializer_list<Key> keys) {
  for (Key k : keys) AddKey(k);
}

void AddKeys(std::string_view text) {
  for (char c : text) AddKey(CharKey(static_cast<uint8_t>(c)));
}

int KeysLeft() { return static_cast<int>(K.script.size()); }

void EndKeyInput() { K.scriptEnds = true; }

void DefaultKeyScriptEnded() {
  std::fputs("Key script ran out. Screen:\n", stderr);
  std::fputs(ScreenDumpText().c_str(), stderr);
  std::abort();
}

}  // namespace fc
