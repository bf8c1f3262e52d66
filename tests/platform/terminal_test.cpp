/*
 * Tests how the text screen reaches a terminal, in two layers. The Renderer tests call the output
 * functions directly: RenderChanges compares the wanted cells with the shown ones, returns the
 * bytes to send and brings the shown cells up to date, so a test can compare strings. The
 * TerminalPty tests run the real back-end in a forked child on a pseudo terminal through RunOnPty.
 * The child reports through its exit code, while the parent inspects the bytes it wrote and the
 * terminal settings before, during and after. DisplayInit has to come first in each child, before
 * it draws.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "platform/keyboard.h"
#include "platform/display.h"
#include "platform/video.h"

namespace fc {
namespace {

// Capabilities written as readable tokens, so that rendered output can be
// compared as text.
RenderCaps TokenCaps(int colors) {
  RenderCaps caps;
  caps.colors = colors;
  // A terminfo parameter string: the first parameter is the row and the second the column, both
  // from 0 here, so <2;4> is row 2, column 4.
  caps.cup = "<%p1%d;%p2%d>";
  caps.clear = "<clr>";
  caps.sgr0 = "<0>";
  caps.bold = "<b>";
  caps.underline = "<u>";
  caps.reverse = "<r>";
  caps.blink = "<k>";
  for (int i = 0; i < 16; ++i) caps.setaf[i] = "<f" + std::to_string(i) + ">";
  // Eight backgrounds against sixteen foregrounds: the top bit of an attribute asks for blinking,
  // which leaves three bits for the background.
  for (int i = 0; i < 8; ++i) caps.setab[i] = "<g" + std::to_string(i) + ">";
  caps.civis = "<hide>";
  caps.cnorm = "<norm>";
  caps.cvvis = "<vis>";
  caps.shape = "<s%p1%d>";
  return caps;
}

struct Grid {
  // Two bytes per cell, character then attribute, row after row. A new grid is blank in attribute
  // 07h, so two fresh grids have no differences and only what a test puts in is sent.
  uint8_t cells[VideoBytes];
  Grid() {
    for (int i = 0; i < VideoBytes; i += 2) cells[i] = ' ', cells[i + 1] = 0x07;
  }
  void Put(int x, int y, uint8_t ch, uint8_t attr) {
    // x and y count from 0. Put(4, 2) lands at (2 * 80 + 4) * 2 = 328, with its attribute at 329.
    cells[(y * 80 + x) * 2] = ch;
    cells[(y * 80 + x) * 2 + 1] = attr;
  }
};

TEST(Renderer, SendsOnlyTheChangedRangeOfEachRow) {
  RenderCaps caps = TokenCaps(16);
  Grid shown, want;
  want.Put(4, 2, 'a', 0x07);
  want.Put(8, 2, 'b', 0x1E);
  want.Put(0, 5, 'c', 0x07);
  std::string out = RenderChanges(caps, want.cells, shown.cells, 25, 80, false, false);
  // In row 2 the first change is at column 4 and the last at 8, so the unchanged cells 5 to 7 go
  // out as spaces between them instead of a second cursor move. Row 5 gets a move of its own, and
  // the closing <0> leaves the terminal in its plain look.
  EXPECT_EQ(out, "<2;4><0><f7><g0>a   <0><f11><g4>b<5;0><0><f7><g0>c<0>");
  // The call has copied what it sent into shown, which is why the same request right after it
  // yields nothing.
  EXPECT_EQ(std::memcmp(shown.cells, want.cells, VideoBytes), 0);
  EXPECT_EQ(RenderChanges(caps, want.cells, shown.cells, 25, 80, false, false), "");
  // An attribute change alone is a change.
  want.Put(8, 2, 'b', 0x1F);
  EXPECT_EQ(RenderChanges(caps, want.cells, shown.cells, 25, 80, false, false),
            "<2;8><0><f15><g4>b<0>");
}

TEST(Renderer, FullRedrawClearsAndSendsEveryRowClipped) {
  RenderCaps caps = TokenCaps(16);
  Grid shown, want;
  want.Put(79, 0, 'z', 0x07);  // beyond a 40-column terminal
  std::string out = RenderChanges(caps, want.cells, shown.cells, 3, 40, false, true);
  // Searching backwards from position 0 can only match at the start, so this is a prefix check:
  // attributes are reset before the clear.
  EXPECT_EQ(out.rfind("<0><clr><0;0><0><f7><g0>", 0), 0u) << out;
  // Row 1 equals what is already shown, yet it is sent as 40 blanks because the clear wiped it.
  EXPECT_NE(out.find("<1;0>" + std::string(40, ' ') + "<2;0>"), std::string::npos);
  EXPECT_EQ(out.find('z'), std::string::npos);
}

TEST(Renderer, ColourAttributesMapDosOrderToAnsi) {
  struct Case { int colors; uint8_t attr; const char* sgr; };
  // DOS has blue in bit 0 and red in bit 2, ANSI the other way round, so those two bits swap. For
  // 1Eh the foreground 14 is 8 + 6; 6 becomes 3, giving 11, and background 1 becomes 4. With 8
  // colours the intensity bit turns into bold: 0Eh gives <f3><b>. Bit 7 adds blinking, as in 8Fh.
  const Case cases[] = {
      {16, 0x07, "<0><f7><g0>"},  {16, 0x1E, "<0><f11><g4>"},   {16, 0x04, "<0><f1><g0>"},
      {16, 0x71, "<0><f4><g7>"},  {16, 0x4F, "<0><f15><g1>"},   {16, 0x2A, "<0><f10><g2>"},
      {16, 0x36, "<0><f3><g6>"},  {16, 0x8F, "<0><f15><g0><k>"}, {16, 0x5D, "<0><f13><g5>"},
      {8, 0x0E, "<0><f3><b><g0>"}, {8, 0x1B, "<0><f6><b><g4>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenderAttr(TokenCaps(c.colors), c.attr, false), c.sgr) << std::hex << int(c.attr);
}

TEST(Renderer, MonochromeAttributes) {
  struct Case { uint8_t attr; const char* sgr; };
  // Here the attribute chooses a look instead of colours: 01h underlines, 70h reverses, bit 3 adds
  // bold and bit 7 blinking.
  const Case cases[] = {{0x07, "<0>"},     {0x01, "<0><u>"}, {0x09, "<0><u><b>"}, {0x0F, "<0><b>"},
                        {0x70, "<0><r>"},  {0x78, "<0><r><b>"}, {0x87, "<0><k>"}, {0xF0, "<0><r><k>"}};
  for (const Case& c : cases) {
    EXPECT_EQ(RenderAttr(TokenCaps(16), c.attr, true), c.sgr) << std::hex << int(c.attr);
    // A terminal without colours has to give the same looks even when the program runs in colour
    // mode.
    EXPECT_EQ(RenderAttr(TokenCaps(0), c.attr, false), c.sgr) << std::hex << int(c.attr);
  }
  // Attribute 00h shows nothing on a monochrome adapter.
  Grid shown, want;
  // The X goes out as a space in the plain look, so its column is still filled and Y lands in the
  // right place.
  want.Put(0, 0, 'X', 0x00);
  want.Put(1, 0, 'Y', 0x07);
  EXPECT_EQ(RenderChanges(TokenCaps(16), want.cells, shown.cells, 1, 80, true, false),
            "<0;0><0> <0>Y<0>");
}

TEST(Renderer, EveryCodeBecomesAGlyphAndNoControlByteGetsOut) {
  RenderCaps caps = TokenCaps(16);
  Grid shown, want;
  // 256 codes at 80 to a row fill rows 0 to 2 and the first 16 cells of row 3, hence the four rows
  // drawn below.
  for (int code = 0; code < 256; ++code) want.Put(code % 80, code / 80, uint8_t(code), 0x07);
  std::string out = RenderChanges(caps, want.cells, shown.cells, 4, 80, false, false);
  // The tokens are printable and the bytes of multi-byte UTF-8 characters lie at 80h or above, so
  // a byte below 20h, or 7Fh, could only be a screen code sent raw. A terminal would obey such a
  // byte instead of showing it.
  for (unsigned char c : out) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
  struct Case { uint8_t code; const char* utf8; };
  const Case cases[] = {{0x01, "\u263A"}, {0x07, "\u2022"}, {0x0A, "\u25D9"}, {0x16, "\u25AC"},
                        {0x1B, "\u2190"}, {0x7F, "\u2302"}, {0x82, "\u00E9"}, {0xB3, "\u2502"},
                        {0xC9, "\u2554"}, {0xDB, "\u2588"}, {0xFF, "\u00A0"}};
  for (const Case& c : cases) {
    Grid s, w;
    w.Put(3, 0, c.code, 0x07);
    EXPECT_EQ(RenderChanges(caps, w.cells, s.cells, 1, 80, false, false),
              std::string("<0;3><0><f7><g0>") + c.utf8 + "<0>")
        << int(c.code);
  }
  Grid s, w;
  // The blank has to be sent all the same, since its attribute 1Fh differs from the 07h that is
  // shown.
  w.Put(3, 0, 0x00, 0x1F);  // code 0 is a blank
  EXPECT_EQ(RenderChanges(caps, w.cells, s.cells, 1, 80, false, false), "<0;3><0><f15><g4> <0>");
}

TEST(Renderer, CursorLooks) {
  RenderCaps caps = TokenCaps(16);
  EXPECT_EQ(RenderCursor(caps, 3, 4, int(CursorLook::Hidden)), "<hide>");
  // The arguments are x, then y, while the output has the row first. A hidden cursor, above, is
  // not moved at all.
  EXPECT_EQ(RenderCursor(caps, 3, 4, int(CursorLook::Underline)), "<4;3><norm><s3>");
  EXPECT_EQ(RenderCursor(caps, 0, 0, int(CursorLook::Block)), "<0;0><norm><s1>");
  // Without a shape sequence the very visible cursor stands in for the block and the normal one
  // for the underline.
  caps.shape.clear();
  EXPECT_EQ(RenderCursor(caps, 0, 0, int(CursorLook::Block)), "<0;0><vis>");
  EXPECT_EQ(RenderCursor(caps, 0, 0, int(CursorLook::Underline)), "<0;0><norm>");
}

TEST(Renderer, RealTerminalDescription) {
  RenderCaps caps;
  ASSERT_TRUE(LoadRenderCaps(caps, "xterm-256color"));
  EXPECT_EQ(caps.colors, 256);
  EXPECT_EQ(caps.enter, "\x1b[?1h\x1b=");  // keypad transmit, no alternate screen
  EXPECT_NE(caps.leave.find("\x1b[?1l\x1b>"), std::string::npos);
  EXPECT_EQ(caps.leave.find("\x1b[?1049l"), std::string::npos);
  Grid shown, want;
  want.Put(0, 0, 0xC9, 0x1E);  // yellow on blue, double corner
  want.Put(1, 0, 0x16, 0x1E);
  // This description counts rows and columns from 1, so cell 0, 0 becomes 1;1. Foreground 11 is
  // sent as the bright colour 93 instead of as bold.
  EXPECT_EQ(RenderChanges(caps, want.cells, shown.cells, 1, 80, false, false),
            "\x1b[1;1H\x1b(B\x1b[m\x1b[93m\x1b[44m\u2554\u25AC\x1b(B\x1b[m");
  EXPECT_EQ(RenderAttr(caps, 0x04, false), "\x1b(B\x1b[m\x1b[31m\x1b[40m");
  EXPECT_EQ(RenderAttr(caps, 0x70, true), "\x1b(B\x1b[m\x1b[7m");
  EXPECT_FALSE(LoadRenderCaps(caps, "no-such-terminal-type"));
}

// Padding asks for a delay; none of its bytes may reach the terminal. Text
// that only looks like padding stays.
TEST(Renderer, PaddingIsLeftOut) {
  struct Case { const char* cap; const char* sent; };
  // Padding is $<, a number with an optional decimal and the flags * and /, then >. Without a
  // number or without the closing > the text stays as it is, and in $$<3> only the second dollar
  // belongs to the padding.
  const Case cases[] = {{"\x1b[K$<3>", "\x1b[K"},       {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
                        {"a$<5.5*/>b", "ab"},            {"$<2/>x$<1>", "x"},
                        {"$<>", "$<>"},                  {"$<x>", "$<x>"},
                        {"a$<2", "a$<2"},                {"$$<3>", "$"}};
  for (const Case& c : cases) EXPECT_EQ(WithoutPadding(c.cap), c.sent) << c.cap;
  RenderCaps caps;
  ASSERT_TRUE(LoadRenderCaps(caps, "vt100"));
  Grid shown, want;
  // Something in each row, so that cursor addressing is used in every one of them.
  for (int y = 0; y < 25; ++y) want.Put(0, y, 'v', 0x07);
  std::string out = RenderChanges(caps, want.cells, shown.cells, 25, 80, true, true);
  EXPECT_EQ(out.find("$<"), std::string::npos);
  EXPECT_NE(out.find("\x1b[25;1Hv"), std::string::npos);
  EXPECT_EQ(RenderCursor(caps, 2, 3, int(CursorLook::Underline)).find("$<"), std::string::npos);
}

TEST(Renderer, BuiltInAnsiDescription) {
  RenderCaps caps = AnsiRenderCaps();
  Grid shown, want;
  want.Put(2, 1, 'A', 0x1E);
  // The built-in description has 8 colours, so the yellow of 1Eh is colour 33 plus bold. The
  // colour comes after the reset, which would otherwise undo it.
  EXPECT_EQ(RenderChanges(caps, want.cells, shown.cells, 25, 80, false, false),
            "\x1b[2;3H\x1b[0m\x1b[33m\x1b[1m\x1b[44mA\x1b[0m");
  EXPECT_EQ(RenderCursor(caps, 0, 0, int(CursorLook::Hidden)), "\x1b[?25l");
}

// Below the picture: below its last row that holds anything, and below the
// program's cursor; blank cells in the standard colour are no picture.
TEST(Renderer, RowBelowPicture) {
  struct Case { int row; uint8_t attr; int cursorX, cursorY; int below; };
  // With the picture ending in row 4 the answer is 5. A cursor at column 0 of row 7 stands on a
  // fresh line already, so 7; at column 3 that line is in use, so 8. A blank in 70h is visible and
  // counts as picture. An answer of 25 lies past the last row, so the caller has to scroll.
  const Case cases[] = {
      {-1, 0, 0, 0, 0},    {4, 0x07, 9, 1, 5},  {4, 0x07, 0, 7, 7}, {4, 0x07, 3, 7, 8},
      {24, 0x1F, 0, 0, 25}, {10, 0x70, 0, 10, 11},
  };
  for (const Case& c : cases) {
    Grid g;
    if (c.row >= 0) g.Put(0, c.row, c.attr == 0x07 ? 'x' : ' ', c.attr);
    EXPECT_EQ(RowBelowPicture(g.cells, 25, 80, c.cursorX, c.cursorY), c.below) << c.row;
  }
}

// ---- the real back-end on a pseudo terminal ----

struct PtyRun {
  // The raw status from waitpid, to be taken apart with WIFEXITED, WIFSIGNALED and the like.
  int status = 0;
  std::string output;
  // whileStopped is filled in only when stopped is true.
  termios before{}, after{}, whileStopped{};
  bool stopped = false;
};

// Echo and line editing both on: the state in which a shell expects its terminal.
bool Cooked(const termios& t) { return (t.c_lflag & ECHO) && (t.c_lflag & ICANON); }

// Runs body in a child whose standard input and output are a fresh pty of
// the given size; the child's exit code is body's result. A child that
// stops is checked and continued.
PtyRun RunOnPty(int rows, int cols, const std::function<int()>& body) {
  PtyRun run;
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    ADD_FAILURE() << "openpty";
    return run;
  }
  // Read before the fork, so the child cannot have changed anything yet.
  tcgetattr(slave, &run.before);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    // The child gets its own process group with its parent in another group of the same session.
    // That keeps the group from being orphaned, in which case the default action of SIGTSTP would
    // not stop it.
    setpgid(0, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    // No core files from the children that die of a signal on purpose.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    setenv("TERM", "xterm-256color", 1);
    // The fork copies the parent's state, where an earlier test may have started the screen;
    // cleared flags let DisplayInit begin afresh.
    Video.started = false;
    Video.onTerminal = false;
    // A full exit, so that exit handlers run: several bodies return without ending the terminal
    // mode and count on it being restored here.
    std::exit(body());
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // Output is read while the child runs, because a pty holds little and a full one would block
    // the child's writes. The 20 ms wait also paces the loop.
    if (poll(&p, 1, 20) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.output.append(buf, size_t(n));
    }
    int st = 0;
    // WUNTRACED reports a stopped child as well as one that ended, and WNOHANG lets the loop get
    // back to reading.
    pid_t got = waitpid(pid, &st, WNOHANG | WUNTRACED);
    if (got == pid && WIFSTOPPED(st)) {
      run.stopped = true;
      // The settings have to be read before SIGCONT, since the child goes raw again once it
      // continues.
      tcgetattr(slave, &run.whileStopped);
      kill(pid, SIGCONT);
    } else if (got == pid) {
      run.status = st;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      ADD_FAILURE() << "child did not end";
      break;
    }
  }
  // The child may have written between the last read and its end; this takes what is left without
  // waiting.
  for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 0) > 0;) {
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.output.append(buf, size_t(n));
  }
  tcgetattr(slave, &run.after);
  close(master);
  close(slave);
  return run;
}

// Entering and leaving the program's terminal mode (keypad transmit on, off).
constexpr const char* EnterAlt = "\x1b[?1h\x1b=";
constexpr const char* LeaveAlt = "\x1b[?1l\x1b>";

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  // The search resumes one character on, so overlapping matches count too.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(TerminalPty, RowsAndColoursFromTheTerminalAndTheSettings) {
  struct Case { int rows; const char* screenRows; const char* mono; int expectRows; bool expectMono; };
  // 27 to 50 rows are taken as they are; 26 or fewer give 25 and more than 50 gives 50. Monochrome
  // holds to 25 rows even on a terminal of 30.
  const Case cases[] = {
      {30, nullptr, nullptr, 30, false}, {26, nullptr, nullptr, 25, false},
      {20, nullptr, nullptr, 25, false}, {27, nullptr, nullptr, 27, false},
      {60, nullptr, nullptr, 50, false}, {30, "25", nullptr, 25, false},
      {30, nullptr, "1", 25, true},      {30, nullptr, "0", 30, false},
  };
  for (const Case& c : cases) {
    PtyRun run = RunOnPty(c.rows, 100, [&] {
      unsetenv("FC_SCREEN_ROWS");
      unsetenv("FC_MONO");
      if (c.screenRows) setenv("FC_SCREEN_ROWS", c.screenRows, 1);
      if (c.mono) setenv("FC_MONO", c.mono, 1);
      DisplayInit();
      if (!TerminalActive()) return 99;
      // Rows and mode share one exit code: 25 rows in monochrome come back as 125. The highest
      // value, 150, fits the eight bits a parent gets to see, and 99 cannot be mistaken for a
      // result.
      return VideoRows() + (VideoMono() ? 100 : 0);
    });
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), c.expectRows + (c.expectMono ? 100 : 0)) << c.rows;
  }
}

TEST(TerminalPty, RawWhileRunningRestoredAtExit) {
  PtyRun run = RunOnPty(25, 80, [] {
    DisplayInit();
    termios t{};
    tcgetattr(0, &t);
    bool raw = !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(t.c_iflag & (ICRNL | IXON)) &&
               !(t.c_oflag & OPOST);
    const uint8_t text[] = {'H', 0x82, 0x16};
    // Only the character bytes are written, so the attributes stay equal and the three glyphs come
    // out as one unbroken run.
    for (int i = 0; i < 3; ++i) VideoMem()[i * 2] = text[i];
    VideoFlush();
    return raw ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  ASSERT_TRUE(Cooked(run.before));
  EXPECT_TRUE(Cooked(run.after));
  EXPECT_EQ(run.after.c_lflag, run.before.c_lflag);
  EXPECT_EQ(run.after.c_iflag, run.before.c_iflag);
  EXPECT_EQ(run.output.find(EnterAlt), 0u);
  EXPECT_NE(run.output.find("H\xC3\xA9\xE2\x96\xAC"), std::string::npos);
  size_t leave = run.output.rfind(LeaveAlt);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_GT(leave, run.output.find("H\xC3\xA9"));
}

// A long job that writes a line and polls for Esc, thousands of times: the
// polls must not send the screen each time, while the end shows the last picture.
TEST(TerminalPty, PollingJobDrawsSeldomAndEndsWithItsLastPicture) {
  PtyRun run = RunOnPty(25, 80, [] {
    DisplayInit();
    KeyboardInit();
    for (int i = 0; i < 20000; ++i) {
      std::string line = "regel " + std::to_string(i);
      for (size_t x = 0; x < 80; ++x) VideoMem()[x * 2] = x < line.size() ? line[x] : ' ';
      // No key is ever sent, so a reported key is a failure.
      if (KeyPressed()) return 2;
    }
    // Offset 160 is the start of the second row. No poll follows, so only TerminalFinish can bring
    // this text to the terminal.
    for (size_t x = 0; x < 5; ++x) VideoMem()[160 + x * 2] = "KLAAR"[x];
    TerminalFinish();
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  // Drawing on every poll sent over 20000 copies of the row.
  EXPECT_LT(run.output.size(), 200000u);
  EXPECT_NE(run.output.find("KLAAR"), std::string::npos);
}

TEST(TerminalPty, SignalsRestoreTheTerminal) {
  // A fault may also be reported by a handler installed before ours (a
  // sanitizer), so for faults only the end of the process is checked.
  struct Case { int sig; bool fault; };
  const Case cases[] = {{SIGINT, false},  {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, false},
                        {SIGABRT, false}, {SIGSEGV, true},  {SIGBUS, true},  {SIGFPE, true}};
  for (const Case& c : cases) {
    PtyRun run = RunOnPty(25, 80, [&c] {
      DisplayInit();
      VideoFlush();
      raise(c.sig);
      return 0;
    });
    if (c.fault)
      EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << strsignal(c.sig);
    else
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.sig) << strsignal(c.sig);
    EXPECT_TRUE(Cooked(run.after)) << strsignal(c.sig);
    // Exactly one: the way out through the signal and the one through a normal exit must not both
    // send it.
    EXPECT_EQ(Count(run.output, LeaveAlt), 1) << strsignal(c.sig);
  }
}

TEST(TerminalPty, StopAndContinueHandTheTerminalBackAndForth) {
  PtyRun run = RunOnPty(25, 80, [] {
    DisplayInit();
    VideoFlush();
    raise(SIGTSTP);
    // Continued: raw again, and the wake pipe asks for a repaint.
    termios t{};
    tcgetattr(0, &t);
    if (t.c_lflag & (ECHO | ICANON)) return 1;
    // Asking for the wake-up here must not cost the repaint: the parent still counts a second
    // clear from the flush below.
    if (!TerminalCheckWake()) return 2;
    VideoFlush();
    return 0;
  });
  EXPECT_TRUE(run.stopped);
  EXPECT_TRUE(Cooked(run.whileStopped));
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_TRUE(Cooked(run.after));
  EXPECT_EQ(Count(run.output, EnterAlt), 2);
  EXPECT_EQ(Count(run.output, LeaveAlt), 2);
  EXPECT_EQ(Count(run.output, "\x1b[H\x1b[2J"), 2);  // painted afresh after fg
}

TEST(TerminalPty, ResizeWakesAndRepaints) {
  PtyRun run = RunOnPty(25, 80, [] {
    DisplayInit();
    VideoFlush();
    if (TerminalCheckWake()) return 1;
    winsize ws{};
    ws.ws_row = 40;
    ws.ws_col = 90;
    ioctl(1, TIOCSWINSZ, &ws);
    // The pty is not the child's controlling terminal, so the new size brings no signal by itself
    // and the child raises it.
    raise(SIGWINCH);
    pollfd p{TerminalWakeFd(), POLLIN, 0};
    if (poll(&p, 1, 1000) != 1) return 3;
    VideoFlush();  // takes the wake-up, reads the size, repaints
    return TerminalRows() == 40 && TerminalCols() == 90 ? 0 : 4;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(Count(run.output, "\x1b[H\x1b[2J"), 2);
}

TEST(TerminalPty, SuspendAndResumeForTheShell) {
  PtyRun run = RunOnPty(25, 80, [] {
    DisplayInit();
    VideoFlush();
    TerminalSuspend();
    termios t{};
    tcgetattr(0, &t);
    if (!Cooked(t)) return 1;
    VideoMem()[0] = 'S';
    VideoFlush();  // nothing is drawn while the shell has the terminal
    TerminalResume();
    tcgetattr(0, &t);
    // There is no flush after the resume, so the S has to come from the resume itself or from the
    // end of the program.
    return Cooked(t) ? 2 : 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  size_t suspended = run.output.find(LeaveAlt);
  size_t resumed = run.output.find(EnterAlt, suspended);
  ASSERT_NE(resumed, std::string::npos);
  EXPECT_EQ(run.output.substr(suspended, resumed - suspended).find('S'), std::string::npos);
  EXPECT_NE(run.output.find('S', resumed), std::string::npos);
  EXPECT_TRUE(Cooked(run.after));
}

// The normal end: the cursor on a fresh line below the picture, even when
// the program left it inside a frame, and the terminal's own cursor shape
// (style 0), not the steady block that the description's reset gives.
TEST(TerminalPty, FinishLeavesTheCursorBelowThePicture) {
  PtyRun run = RunOnPty(25, 80, [] {
    DisplayInit();
    for (int y = 0; y < 3; ++y) VideoMem()[y * 160] = 'F';
    VideoSetCursorType(1, 7);  // a block cursor, inside the picture
    VideoSetCursor(5, 1);
    TerminalFinish();
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  size_t leave = run.output.rfind(LeaveAlt);
  ASSERT_NE(leave, std::string::npos);
  // Rows 0 to 2 are in use, so the first free one is index 3, which the terminal counts as 4. The
  // search runs back from the leave sequence to find the last such move.
  size_t below = run.output.rfind("\x1b[4;1H", leave);
  ASSERT_NE(below, std::string::npos) << run.output;
  EXPECT_GT(below, run.output.rfind("\x1b[1 q"));  // after the program's block cursor
  std::string end = run.output.substr(below);
  EXPECT_NE(end.find("\x1b[0 q"), std::string::npos);
  EXPECT_EQ(end.find("\x1b[2 q"), std::string::npos);
}

// A picture that fills the screen: the cursor goes below it, scrolling once.
TEST(TerminalPty, FinishBelowAFullScreen) {
  PtyRun run = RunOnPty(25, 80, [] {
    DisplayInit();
    VideoMem()[24 * 160] = 'L';
    TerminalFinish();
    return 0;
  });
  // On the bottom row a line feed scrolls the picture up by one and frees a line below it.
  EXPECT_NE(run.output.find("\x1b[25;1H\r\n"), std::string::npos);
}

// Smaller than 80 x 25: one line with the sizes instead of the screen, until
// the terminal is made large enough.
TEST(TerminalPty, SmallTerminalShowsTheSizeUntilItGrows) {
  struct Case { int rows, cols; const char* line; };
  // One row short and one column short, so either measure alone must bring up the line.
  const Case cases[] = {{24, 80, "Het venster is 80 x 24; nodig is 80 x 25."},
                        {25, 79, "Het venster is 79 x 25; nodig is 80 x 25."}};
  for (const Case& c : cases) {
    PtyRun run = RunOnPty(c.rows, c.cols, [] {
      DisplayInit();
      for (int i = 0; i < 3; ++i) VideoMem()[2 * i] = "Sch"[i];
      VideoFlush();
      VideoFlush();  // the same size: the line is not sent again
      winsize ws{};
      ws.ws_row = 25;
      ws.ws_col = 80;
      ioctl(1, TIOCSWINSZ, &ws);
      raise(SIGWINCH);
      VideoFlush();
      return 0;
    });
    ASSERT_TRUE(WIFEXITED(run.status));
    size_t line = run.output.find(c.line);
    ASSERT_NE(line, std::string::npos) << run.output;
    EXPECT_EQ(Count(run.output, c.line), 1);
    size_t screen = run.output.find("Sch");
    ASSERT_NE(screen, std::string::npos) << run.output;
    EXPECT_GT(screen, line);
  }
}

// TERM unset, unknown or without cursor addressing: the built-in ANSI
// description draws, and one line on standard error says so once the
// terminal is back.
TEST(TerminalPty, UnknownTerminalTypeUsesTheBuiltInDescription) {
  struct Case { const char* term; const char* said; };
  const Case cases[] = {
      {nullptr, "TERM is niet gezet; gebruikt: de ingebouwde beschrijving van een ANSI-terminal."},
      {"no-such-terminal", "TERM: waarde \"no-such-terminal\" onbekend"},
      {"dumb", "TERM: waarde \"dumb\" onbekend"}};
  for (const Case& c : cases) {
    PtyRun run = RunOnPty(25, 80, [&c] {
      // Standard error joins the same pty, so the parent can see whether the message came before
      // or after the terminal was handed back.
      dup2(1, 2);
      if (c.term) setenv("TERM", c.term, 1); else unsetenv("TERM");
      DisplayInit();
      std::memcpy(VideoMem(), "A\x1e", 2);
      TerminalFinish();
      return TerminalColors() == 8 ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_NE(run.output.find("\x1b[1;1H\x1b[0m\x1b[33m\x1b[1m\x1b[44mA"), std::string::npos)
        << run.output;
    size_t said = run.output.find(c.said);
    ASSERT_NE(said, std::string::npos) << run.output;
    EXPECT_GT(said, run.output.rfind(LeaveAlt));
    EXPECT_EQ(Count(run.output, "TERM"), 1);
  }
}

TEST(TerminalPty, NotATerminalMeansMemoryOnly) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    Video.started = false;
    DisplayInit();
    VideoMem()[0] = 'M';
    VideoFlush();
    // Leaves without exit handlers or flushing, since buffered output inherited from the parent
    // would land in the pipe and look like drawing.
    std::_Exit(TerminalActive() || Video.onTerminal ? 1 : 0);
  }
  // The parent's write end has to go, or the read below would wait forever instead of reporting
  // the end of the data.
  close(fds[1]);
  int st = 0;
  waitpid(pid, &st, 0);
  char buf[16];
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 0);  // nothing was written
  close(fds[0]);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
}

}  // namespace
}  // namespace fc
