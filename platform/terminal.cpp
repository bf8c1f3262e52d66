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
#include "platform/notices.h"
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
  int smallSize = 0;  // rows * 1000 + cols the too-small line was drawn for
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
  return WithoutPadding(s);
}

std::string Param(const std::string& cap, int a) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a);
  return s ? WithoutPadding(s) : std::string();
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? WithoutPadding(s) : std::string();
}

// Length of the padding that starts at s[i] ("$<" digits, an optional
// decimal, "*" and "/", ">"), 0 when none starts there.
size_t PaddingAt(const std::string& s, size_t i) {
  if (s.compare(i, 2, "$<") != 0) return 0;
  size_t j = i + 2, digits = 0;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++digits;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++digits;
  }
  while (j < s.size() && (s[j] == '*' || s[j] == '/')) ++j;
  return digits > 0 && j < s.size() && s[j] == '>' ? j + 1 - i : 0;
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

void FatalSignal(int sig, siginfo_t* info, void* uctx) {
  if (TermRaw) WriteAll(1, Term.belowSeq, Term.belowLen);
  LeaveRaw();
  TermActive = 0;
  for (int i = 0; i < SignalCount; ++i) {
    if (SignalsRestored[i] != sig) continue;
    const struct sigaction& prev = Term.previous[i];
    sigaction(sig, &prev, nullptr);
    // A handler that reads the fault's details gets them: raising the
    // signal again would lose where the fault was.
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
      prev.sa_sigaction(sig, info, uctx);
      return;
    }
  }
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
  sa.sa_sigaction = FatalSignal;
  // On the process's own signal stack, where there is one: a stack overflow
  // must reach the handlers of the fatal errors too.
  sa.sa_flags = SA_ONSTACK | SA_SIGINFO;
  for (int i = 0; i < SignalCount; ++i) {
    sigaction(SignalsRestored[i], nullptr, &Term.previous[i]);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (Term.previous[i].sa_handler == SIG_IGN) continue;
    sigaction(SignalsRestored[i], &sa, nullptr);
  }
  sa.sa_handler = StopSignal;
  sa.sa_flags = 0;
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
  // The terminal's own cursor shape (style 0) rather than "Se", which some
  // descriptions make a steady block.
  std::string shape = caps.shape.empty() ? Cap("Se") : Param(caps.shape, 0);
  caps.leave = caps.sgr0 + caps.cnorm + shape + Cap("rmkx");
  TERMINAL* mine = set_curterm(old);
  del_curterm(mine);
  return !caps.cup.empty();
}

RenderCaps AnsiRenderCaps() {
  RenderCaps caps;
  caps.colors = 8;
  caps.cup = "\x1b[%i%p1%d;%p2%dH";
  caps.clear = "\x1b[H\x1b[2J";
  caps.sgr0 = "\x1b[0m";
  caps.bold = "\x1b[1m";
  caps.underline = "\x1b[4m";
  caps.reverse = "\x1b[7m";
  caps.blink = "\x1b[5m";
  for (int i = 0; i < 8; ++i) {
    caps.setaf[i] = "\x1b[3" + std::to_string(i) + "m";
    caps.setab[i] = "\x1b[4" + std::to_string(i) + "m";
  }
  caps.civis = "\x1b[?25l";
  caps.cnorm = "\x1b[?25h";
  caps.enter = "\x1b[?1h\x1b=";
  caps.leave = caps.sgr0 + caps.cnorm + "\x1b[?1l\x1b>";
  return caps;
}

std::string WithoutPadding(const std::string& cap) {
  std::string out;
  for (size_t i = 0; i < cap.size();) {
    size_t n = PaddingAt(cap, i);
    if (n) {
      i += n;
    } else {
      out += cap[i++];
    }
  }
  return out;
}

std::string TooSmallLine(int cols, int rows) {
  std::string line = "Het venster is " + std::to_string(cols) + " x " + std::to_string(rows) +
                     "; nodig is " + std::to_string(VideoColumns) + " x " +
                     std::to_string(VideoRows()) + ".";
  if (cols > 0 && line.size() > size_t(cols)) line.resize(size_t(cols));
  return line;
}

int RowBelowPicture(const uint8_t* shown, int rows, int cols, int cursorX, int cursorY) {
  int last = -1;
  for (int y = rows - 1; y >= 0 && last < 0; --y) {
    const uint8_t* row = shown + y * VideoColumns * 2;
    for (int x = 0; x < cols; ++x) {
      bool blank = (row[2 * x] == ' ' || row[2 * x] == 0) && row[2 * x + 1] == 0x07;
      if (!blank) {
        last = y;
        break;
      }
    }
  }
  return std::max(last + 1, cursorX == 0 ? cursorY : cursorY + 1);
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

namespace {

// The description of TERM, or the built-in one with a line that says so.
void LoadCaps() {
  const char* term = std::getenv("TERM");
  if (LoadRenderCaps(Term.caps, term)) return;
  Term.caps = AnsiRenderCaps();
  const char* instead = "de ingebouwde beschrijving van een ANSI-terminal";
  if (term == nullptr || *term == '\0')
    Notice(std::string("TERM is niet gezet; gebruikt: ") + instead + ".");
  else
    SettingNotice("TERM", term, "een terminaltype dat terminfo kent, met cursorbesturing", instead);
}

// A terminal too small for the screen shows one line instead; the screen is
// painted afresh once it is large enough.
void DrawTooSmall() {
  Term.full = true;
  Term.lastLook = -1;
  int size = Term.rows * 1000 + Term.cols;
  if (Term.smallSize == size) return;
  Term.smallSize = size;
  std::string out = Term.caps.sgr0 + Term.caps.clear + Param(Term.caps.cup, 0, 0) +
                    TooSmallLine(Term.cols, Term.rows);
  WriteAll(1, out.data(), out.size());
}

// The sequence that takes the cursor to a fresh line below the picture.
std::string BelowPicture() {
  std::string out = Term.caps.sgr0;
  if (Term.smallSize != 0) return out + "\r\n";
  int rows = std::min(VideoRows(), Term.rows);
  int row = RowBelowPicture(Term.shown, rows, std::min(VideoColumns, Term.cols), VideoCursorX(),
                            VideoCursorY());
  if (row < Term.rows) return out + Param(Term.caps.cup, row, 0);
  return out + Param(Term.caps.cup, Term.rows - 1, 0) + "\r\n";
}

}  // namespace

bool TerminalStart() {
  if (TermActive) return true;
  if (!isatty(0) || !isatty(1)) return false;
  if (tcgetattr(0, &Term.saved) != 0) return false;
  if (isatty(2)) HoldNotices();  // the screen they would be written on is ours now
  LoadCaps();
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
  Video.draw = TerminalDraw;
  Video.invalidate = TerminalInvalidate;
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
  if (Term.rows < VideoRows() || Term.cols < VideoColumns) {
    DrawTooSmall();
    return;
  }
  Term.smallSize = 0;
  int rows = VideoRows();
  int cols = VideoColumns;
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
  if (TermActive && !TermSuspended && TermRaw) {
    std::string below = BelowPicture();
    WriteAll(1, below.data(), below.size());
  }
  LeaveRaw();
  TermActive = 0;
  ReleaseNotices();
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
