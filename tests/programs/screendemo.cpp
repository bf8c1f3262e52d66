// A framed window in colour that shows each key read: its character, its
// extended code and its BIOS scan code. Esc ends it. Without a terminal the
// keys come from standard input and the last screen is printed at the end.
#include <cstdio>
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "support/screen.h"
#include "support/startup.h"
#include "tests/programs/startup.h"

namespace {

using namespace fc;

// The window's inner area; its double frame lies two columns and one row
// outside it.
constexpr int kLeft = 13, kTop = 5, kRight = 68, kBottom = 19;
constexpr uint8_t kFrameAttr = 0x1E;  // yellow on blue
constexpr uint8_t kInnerAttr = 0x1F;  // white on blue
constexpr uint8_t kBarAttr = 0x70;    // black on grey

void Bar(int row, const std::string& text) {
  TextAttr = kBarAttr;
  ScrollUp(1, row, 80, row, 0);
  WriteAt(text, 2, row);
}

void OpenKeyWindow(WindowRec& window) {
  ColorRoles[RoleFrames] = kFrameAttr;
  WindowFrameDouble = true;
  OpenWindow(kLeft, kTop, kRight, kBottom, window);
  const std::string title = " Toetsen ";
  TextAttr = kFrameAttr;
  WriteAt(title, (window.X1 + window.X2 + 1 - int(title.size())) / 2 + 1, window.Y1);
  Window(kLeft, kTop, kRight, kBottom);
  TextAttr = kInnerAttr;
  ClrScr();
}

uint8_t LastBiosScan() {
  int slot = BiosWord(BiosKbdHead) - 2;
  if (slot < BiosKbdBufStart) slot = BiosKbdBufEnd - 2;
  return BiosData[slot + 1];
}

// How the key shows: its glyph, ^X for a control character, nothing for an
// extended key.
std::string Shown(uint8_t ch) {
  if (ch == 0) return "";
  if (ch < 0x20) return std::string("^") + char(ch + '@');
  return std::string(1, char(ch));
}

void ShowKey(uint8_t ch, uint8_t code, uint8_t scan) {
  char line[64];
  std::snprintf(line, sizeof line, "teken %02X  code %02X  scan %02X  ", ch, code, scan);
  ConWriteLn(std::string(line) + Shown(ch));
}

void MainBlock() {
  SupportStartup();
  ColorStandard();
  ScrollUp(1, 1, 80, ScreenRows, 0);
  Bar(1, "Scherm en toetsen");
  Bar(ScreenRows, "Druk op toetsen; Esc stopt.");
  WindowRec window;
  OpenKeyWindow(window);
  for (;;) {
    uint8_t ch = ReadKey();
    uint8_t code = ch == 0 ? ReadKey() : 0;
    ShowKey(ch, code, LastBiosScan());
    if (ch == 27) break;
  }
  test::FinishTestProgram();
}

}  // namespace

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, MainBlock); }
