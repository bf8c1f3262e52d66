#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/video.h"

// Last: term.h defines a macro for every capability's long name.
#include <term.h>

namespace fc {

namespace {

// DOS colour numbers run blue, green, cyan, red; ANSI ones red, green,
// yellow, blue.
constexpr int DosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int SignalsRestored[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
constexpr int SignalCount = sizeof SignalsRestored / sizeof SignalsRestored[0];

struct TermRec {
  RenderCaps caps;
  termios saved{};
  uint8_t shown[VideoBytes];
  bool full = true;
  int rows = 25, cols = 80;
  int pipe[2] = {-1, -1};
  int lastX = -1, lastY = -1, lastLook = -1;
  char enterSeq[256];
  size_t enterLen = 0;
  char leaveSeq[256];
  size_t leaveLen = 0;
  char belowSeq[64];
  size_t belowLen = 0;
  struct sigaction previous[SignalCount];
  bool handlersInstalled = false;
};
TermRec Term;
// The flags the signal handlers read and write.
volatile sig_atomic_t TermActive = 0;     // set up and in use
volatile sig_atomic_t TermRaw = 0;        // tty in raw mode now
volatile sig_atomic_t TermSuspended = 0;  // handed over to a shell

std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

std::string Param(const std::string& cap, int a) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a);
  return s ? s : std::string();
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : std::string();
}

// Writes all of it, through interruptions and a non-blocking descriptor.
// Only async-signal-safe calls.
void WriteAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = write(fd, data, len);
    if (n > 0) {
      data += n;
      len -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void Wake() {
  int saved = errno;
  if (Term.pipe[1] >= 0) {
    char b = 1;
    (void)!write(Term.pipe[1], &b, 1);
  }
  errno = saved;
}

// Raw mode: bytes as typed, output as sent. Async-signal-safe.
void EnterRaw() {
  if (!TermActive || TermSuspended || TermRaw) return;
  termios raw = Term.saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(0, TCSADRAIN, &raw);
  WriteAll(1, Term.enterSeq, Term.enterLen);
  TermRaw = 1;
  Term.full = true;
  Term.lastLook = -1;
}

// Back to the tty as it was found, keeping the set-up. Async-signal-safe.
void LeaveRaw() {
  if (!TermRaw) return;
  TermRaw = 0;
  WriteAll(1, Term.leaveSeq, Term.leaveLen);
  tcsetattr(0, TCSADRAIN, &Term.saved);
}

void FatalSignal(int sig) {
  if (TermRaw) WriteAll(1, Term.belowSeq, Term.belowLen);
  LeaveRaw();
  TermActive = 0;
  for (int i = 0; i < SignalCount; ++i)
    if (SignalsRestored[i] == sig) sigaction(sig, &Term.previous[i], nullptr);
  raise(sig);
}

void StopSignal(int) {
  int saved = errno;
  LeaveRaw();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued here after fg.
  struct sigaction sa{};
  sa.sa_handler = StopSignal;
  sigaction(SIGTSTP, &sa, nullptr);
  EnterRaw();
  Wake();
  errno = saved;
}

void ContinueSignal(int) {
  int saved = errno;
  EnterRaw();
  Wake();
  errno = saved;
}

void ResizeSignal(int) { Wake(); }

void InstallHandlers() {
  if (Term.handlersInstalled) return;
  Term.handlersInstalled = true;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = FatalSignal;
  for (int i = 0; i < SignalCount; ++i) {
    sigaction(SignalsRestored[i], nullptr, &Term.previous[i]);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (Term.previous[i].sa_handler == SIG_IGN) continue;
    sigaction(SignalsRestored[i], &sa, nullptr);
  }
  sa.sa_handler = StopSignal;
  sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = ContinueSignal;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = ResizeSignal;
  sigaction(SIGWINCH, &sa, nullptr);
}

void ReadSize() {
  winsize ws{};
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    Term.rows = ws.ws_row;
    Term.cols = ws.ws_col;
  } else {
    Term.rows = 25;
    Term.cols = 80;
  }
}

size_t CopySeq(char* dest, size_t room, const std::string& seq) {
  size_t n = std::min(seq.size(), room);
  std::memcpy(dest, seq.data(), n);
  return n;
}

void AtExitRestore() { TerminalFinish(); }

}  // namespace

bool LoadRenderCaps(RenderCaps& caps, const char* term) {
  if (term == nullptr || *term == '\0') return false;
  TERMINAL* old = cur_term;
  int err = 0;
  if (setupterm(term, 1, &err) != 0) {
    set_curterm(old);
    return false;
  }
  caps = RenderCaps{};
  int colors = tigetnum("colors");
  caps.colors = colors > 0 ? colors : 0;
  caps.cup = Cap("cup");
  caps.clear = Cap("clear");
  caps.sgr0 = Cap("sgr0");
  caps.bold = Cap("bold");
  caps.underline = Cap("smul");
  caps.reverse = Cap("rev");
  caps.blink = Cap("blink");
  caps.civis = Cap("civis");
  caps.cnorm = Cap("cnorm");
  caps.cvvis = Cap("cvvis");
  caps.shape = Cap("Ss");
  std::string setaf = Cap("setaf"), setab = Cap("setab");
  for (int i = 0; i < 16 && i < std::max(caps.colors, 8); ++i) caps.setaf[i] = Param(setaf, i);
  for (int i = 0; i < 8; ++i) caps.setab[i] = Param(setab, i);
  // Keypad transmit mode, so that keypad keys arrive apart from the main keys.
  // No alternate screen: as on the PC, what a program leaves on the screen
  // stays there when it ends.
  caps.enter = Cap("smkx");
  caps.leave = caps.sgr0 + caps.cnorm + Cap("Se") + Cap("rmkx");
  TERMINAL* mine = set_curterm(old);
  del_curterm(mine);
  return !caps.cup.empty();
}

std::string RenderAttr(const RenderCaps& caps, uint8_t attr, bool mono) {
  std::string s = caps.sgr0;
  if (mono || caps.colors < 8) {
    if ((attr & 0x70) == 0x70)
      s += caps.reverse;
    else if ((attr & 0x07) == 0x01)
      s += caps.underline;
    if (attr & 0x08) s += caps.bold;
  } else {
    int fg = DosToAnsi[attr & 7];
    bool bright = attr & 0x08;
    if (bright && caps.colors >= 16) {
      s += caps.setaf[fg + 8];
    } else {
      s += caps.setaf[fg];
      if (bright) s += caps.bold;
    }
    s += caps.setab[DosToAnsi[(attr >> 4) & 7]];
  }
  if (attr & 0x80) s += caps.blink;
  return s;
}

std::string RenderChanges(const RenderCaps& caps, const uint8_t* want, uint8_t* shown, int rows,
                          int cols, bool mono, bool full) {
  std::string out;
  if (full) out += caps.sgr0 + caps.clear;
  int lastAttr = -1;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* w = want + y * VideoColumns * 2;
    uint8_t* s = shown + y * VideoColumns * 2;
    int first = 0, last = cols - 1;
    if (!full) {
      auto same = [&](int x) { return w[2 * x] == s[2 * x] && w[2 * x + 1] == s[2 * x + 1]; };
      while (first < cols && same(first)) ++first;
      if (first == cols) continue;
      while (same(last)) --last;
    }
    out += Param(caps.cup, y, first);
    for (int x = first; x <= last; ++x) {
      uint8_t attr = w[2 * x + 1];
      if (attr != lastAttr) {
        out += RenderAttr(caps, attr, mono);
        lastAttr = attr;
      }
      // Monochrome adapters show attributes 00h, 08h, 80h and 88h as blanks.
      bool invisible = (mono || caps.colors < 8) && (attr & 0x77) == 0;
      AppendUtf8(out, invisible ? U' ' : Cp437Unicode[w[2 * x]]);
    }
    std::memcpy(s + 2 * first, w + 2 * first, static_cast<size_t>(last - first + 1) * 2);
  }
  if (lastAttr != -1) out += caps.sgr0;
  return out;
}

std::string RenderCursor(const RenderCaps& caps, int x, int y, int look) {
  if (look == static_cast<int>(CursorLook::Hidden)) return caps.civis;
  std::string s = Param(caps.cup, y, x);
  if (!caps.shape.empty()) {
    // Blinking block or blinking underline, as the adapter's cursor blinks.
    s += caps.cnorm + Param(caps.shape, look == static_cast<int>(CursorLook::Block) ? 1 : 3);
  } else {
    s += look == static_cast<int>(CursorLook::Block) && !caps.cvvis.empty() ? caps.cvvis
                                                                           : caps.cnorm;
  }
  return s;
}

bool TerminalStart() {
  if (TermActive) return true;
  if (!isatty(0) || !isatty(1)) return false;
  if (tcgetattr(0, &Term.saved) != 0) return false;
  if (!LoadRenderCaps(Term.caps, std::getenv("TERM"))) return false;
  // Kept as plain bytes for the signal handlers.
  Term.enterLen = CopySeq(Term.enterSeq, sizeof Term.enterSeq, Term.caps.enter);
  Term.leaveLen = CopySeq(Term.leaveSeq, sizeof Term.leaveSeq, Term.caps.leave);
  // Below the picture: the last row (terminals clamp the row), then a line end.
  Term.belowLen = CopySeq(Term.belowSeq, sizeof Term.belowSeq,
                          Term.caps.sgr0 + Param(Term.caps.cup, 998, 0) + "\r\n");
  if (Term.pipe[0] < 0 && pipe2(Term.pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    Term.pipe[0] = Term.pipe[1] = -1;
  }
  static bool atExitSet = false;
  if (!atExitSet) {
    atExitSet = true;
    std::atexit(AtExitRestore);
  }
  ReadSize();
  TermActive = 1;
  TermSuspended = 0;
  InstallHandlers();
  EnterRaw();
  return true;
}

bool TerminalActive() { return TermActive; }
int TerminalRows() { return Term.rows; }
int TerminalCols() { return Term.cols; }
int TerminalColors() { return Term.caps.colors; }
int TerminalWakeFd() { return TermActive ? Term.pipe[0] : -1; }
void TerminalInvalidate() { Term.full = true; }

bool TerminalCheckWake() {
  if (Term.pipe[0] < 0) return false;
  char buf[64];
  bool any = false;
  while (read(Term.pipe[0], buf, sizeof buf) > 0) any = true;
  if (any) {
    ReadSize();
    Term.full = true;
    Term.lastLook = -1;
  }
  return any;
}

void TerminalDraw() {
  if (!TermActive || TermSuspended || !TermRaw) return;
  TerminalCheckWake();
  int rows = std::min(VideoRows(), Term.rows);
  int cols = std::min(VideoColumns, Term.cols);
  std::string out =
      RenderChanges(Term.caps, VideoMem(), Term.shown, rows, cols, VideoMono(), Term.full);
  Term.full = false;
  int x = VideoCursorX(), y = VideoCursorY();
  int look = static_cast<int>(VideoCursorLook());
  if (x >= cols || y >= rows) look = static_cast<int>(CursorLook::Hidden);
  if (!out.empty() || x != Term.lastX || y != Term.lastY || look != Term.lastLook) {
    out += RenderCursor(Term.caps, x, y, look);
    Term.lastX = x;
    Term.lastY = y;
    Term.lastLook = look;
  }
  WriteAll(1, out.data(), out.size());
}

void TerminalBell() {
  if (TermActive && !TermSuspended && TermRaw) WriteAll(1, "\a", 1);
}

void TerminalRestore() {
  if (TermRaw) WriteAll(1, Term.belowSeq, Term.belowLen);
  LeaveRaw();
  TermActive = 0;
}

void TerminalFinish() {
  TerminalDraw();
  LeaveRaw();
  TermActive = 0;
}

void TerminalSuspend() {
  if (!TermActive || TermSuspended) return;
  LeaveRaw();
  TermSuspended = 1;
}

void TerminalResume() {
  if (!TermActive || !TermSuspended) return;
  TermSuspended = 0;
  ReadSize();
  EnterRaw();
  TerminalDraw();
}

}  // namespace fc
