// The memo editor on a text file: "memodemo <bestand>" reads the file (when
// it exists) into a framed editor of 254 characters and writes the text
// back to it on F7 (CR LF at each hard return). Under the office shell
// stand-in (FC_OFFICE_SHELL) Ctrl-F1 offers its clipboard. At the end row 1
// tells whether the text was kept.
#include <string>

#include "editor/memoedit.h"
#include "editor/startup.h"
#include "platform/console.h"
#include "platform/process.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/shell.h"
#include "tests/programs/startup.h"

namespace {

using namespace fc;

void MainBlock() {
  EditorStartup();
  ShellInit();
  std::string name = ParamStr(1, nullptr);
  if (name.empty()) {
    ConWriteLn("Gebruik: memodemo <bestand>");
    Halt(1);
  }
  ColorStandard();
  ScrollUp(1, 1, 80, ScreenRows, 0);
  WriteAt("memodemo: F7=Bewaren  Esc=Terug  F2=Zoek  F10=Schrijf  Alt-F4=Blok", 1, 1);
  std::string text;
  EditText(5, 4, 66, 14, text, true, mfTitleIsFile, name, 254);
  bool kept = IsExitKey();
  ColorStandard();
  ScrollUp(1, 1, 80, 1, 0);
  WriteAt(kept ? "Bewaard." : "Niet bewaard.", 1, 1);
  test::FinishTestProgram();
}

}  // namespace

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, MainBlock); }
