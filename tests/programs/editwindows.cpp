// One text in two editor windows, the upper on rows 2 to 13, the lower on
// rows 14 to 25, with field runs the way the layout designers show them.
// F8 makes the other window current, Ctrl-F3 draws lines, F7 leaves a window.
// When the last window is left, the text goes to the file named as the first
// parameter, a line each (CR LF).
#include <string>
#include <vector>

#include "editor/startup.h"
#include "editor/txtdraw.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtlinedraw.h"
#include "editor/txtloop.h"
#include "editor/txtstate.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "platform/console.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/screen.h"
#include "tests/editor/text_builder.h"
#include "tests/programs/startup.h"

namespace {

using namespace fc;

constexpr uint8_t ScanF8 = 0x42, ScanCtrlF3 = 0x60;
constexpr int SplitRow = 14;

const std::string Run(int n) { return std::string(size_t(n), char(TxtFieldChar)); }

bool HostKeys(uint8_t ch, uint8_t key) {
  if (ch == 0 && TxtHookKeyExtended && key == ScanF8) TxtExecuteCommand(153);
  if (ch == 0 && TxtHookKeyExtended && key == ScanCtrlF3) TxtLineDrawMode();
  ColorStandard();
  ScrollUp(1, 1, 80, 1, 0);
  WriteAt("F8=Ander venster  Ctrl-F3=Lijnen  F7=Einde", 1, 1);
  return true;
}

// The main window's text, and a second window on it below.
bool OpenWindows() {
  if (!TxtOpenMainWindow()) return false;
  TxtWindow* upper = TxtCurrentWindow;
  test::FillWindowText(upper, {"Klantkaart", "Naam     : " + Run(20), "Plaats   : " + Run(12) +
                                   "  Tel.: " + Run(10), "", "Opmerkingen:", "", "", ""});
  TxtWindow* lower = TxtCreateWindow(SplitRow, ScreenRows - SplitRow + 1, 1, 1, "");
  if (!lower) return false;
  TxtFreeWindowText(lower);
  lower->textId = upper->textId;
  lower->topLine = lower->currentLine = upper->topLine;
  upper->lastRow = SplitRow - 1;
  upper->Next = upper->Prev = lower;
  lower->Next = lower->Prev = upper;
  TxtWindowCount = 2;
  return true;
}

bool WriteText(const std::string& name) {
  TextFile out;
  if (!CreateText(out, name)) return false;
  for (const TxtLine* l = TxtFirstLine(TxtCurrentWindow); l; l = l->Next)
    if (!WriteTextLine(out, TxtLineToString(l).substr(0, size_t(TxtLineLength(l))))) return false;
  return CloseText(out);
}

void MainBlock() {
  EditorStartup();
  std::string name = ParamStr(1, nullptr);
  if (name.empty()) {
    ConWriteLn("Gebruik: editwindows <bestand>");
    Halt(1);
  }
  ColorStandard();
  ScrollUp(1, 1, 80, ScreenRows, 0);
  if (!OpenWindows()) Halt(1);
  TxtKeyHook = HostKeys;
  TxtKeyPushString(std::string("\0\x14", 2));  // unbound: the host writes its row first
  TxtEditLoop();
  bool written = WriteText(name);
  TxtFreeWindowText(TxtCurrentWindow);
  TxtReleaseWindow(TxtCurrentWindow);
  TxtRestoreCursor();
  test::FinishTestProgram();
  if (!written) Halt(1);
}

}  // namespace

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, MainBlock); }
