// A framed window in colour that shows each key read: its character, its
// extended code and its BIOS scan code. Esc ends it. Without a terminal the
// keys come from standard input and the last screen is printed at the end.
#include <cstdio>
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace {

using namespace fc;

constexpr int kLeft = 11, kTop = 4, kRight = 70, kBottom = 20;
constexpr uint8_t kFrameAttr = 0x1E;  // yellow on blue
constexpr uint8_t kInnerAttr = 0x1F;  // white on blue
constexpr uint8_t kBarAttr = 0x70;    // black on grey

void PutAt(int x, int y, uint8_t ch, uint8_t attr) {
  uint8_t* cell = VideoMem() + ((y - 1) * VideoColumns + (x - 1)) * 2;
  cell[0] = ch;
  cell[1] = attr;
}

void WriteAt(int x, int y, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) PutAt(x + int(i), y, uint8_t(text[i]), attr);
}

void Bar(int y, const std::string& text) {
  WriteAt(1, y, std::string(80, ' '), kBarAttr);
  WriteAt(2, y, text, kBarAttr);
}

// Double frame, title centred in the top line.
void DrawFrame() {
  for (int x = kLeft + 1; x < kRight; ++x) {
    PutAt(x, kTop, 0xCD, kFrameAttr);
    PutAt(x, kBottom, 0xCD, kFrameAttr);
  }
  for (int y = kTop + 1; y < kBottom; ++y) {
    PutAt(kLeft, y, 0xBA, kFrameAttr);
    PutAt(kRight, y, 0xBA, kFrameAttr);
  }
  PutAt(kLeft, kTop, 0xC9, kFrameAttr);
  PutAt(kRight, kTop, 0xBB, kFrameAttr);
  PutAt(kLeft, kBottom, 0xC8, kFrameAttr);
  PutAt(kRight, kBottom, 0xBC, kFrameAttr);
  const std::string title = " Toetsen ";
  WriteAt((kLeft + kRight - int(title.size())) / 2 + 1, kTop, title, kFrameAttr);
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

}  // namespace

int main() {
  VideoInit();
  BiosReset();
  KeyboardInit();
  TextAttr = 0x07;
  ClrScr();
  Bar(1, "Scherm en toetsen");
  Bar(VideoRows(), "Druk op toetsen; Esc stopt.");
  DrawFrame();
  Window(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1);
  TextAttr = kInnerAttr;
  ClrScr();
  for (;;) {
    uint8_t ch = ReadKey();
    uint8_t code = ch == 0 ? ReadKey() : 0;
    ShowKey(ch, code, LastBiosScan());
    if (ch == 27) break;
  }
  VideoFlush();
  bool onTerminal = TerminalActive();
  TerminalRestore();
  if (!onTerminal) std::fputs(ScreenDumpText().c_str(), stdout);
  return 0;
}
