// A menu bar over three screens: a pull-down (with a separator and a
// disabled item) that opens a form of three fields, a pick list of 40 items
// in a window, and a Ja/Nee question to stop. Esc on the bar stops at once.
// Without a terminal the keys come from standard input, each result is
// written as a line to standard output and the last screen follows.
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/picklist.h"
#include "support/screen.h"
#include "support/startup.h"
#include "support/strings.h"
#include "tests/programs/startup.h"

namespace {

using namespace fc;

constexpr int kEchoRow = 20;
std::string fields[3] = {"", "", ""};

void Echo(const std::string& shown, const std::string& line) {
  ColorHighlight();
  WriteAt(Pad(shown, 76), 3, kEchoRow);
  ColorStandard();
  if (!TerminalActive()) {
    std::puts(line.c_str());
    std::fflush(stdout);
  }
}

void Form() {
  const char* const labels[3] = {"Naam", "Plaats", "Code"};
  ClearWorkArea();
  WriteAt("Tab en pijltjes: ander veld;  F7: klaar;  Esc: afbreken", 3, 3);
  for (int i = 0; i < 3; ++i) {
    WriteAt(labels[i], 5, 5 + i);
    WriteAt(":", 13, 5 + i);
    ColorHighlight();
    WriteAt(Pad(fields[i], 20), 15, 5 + i);
    ColorStandard();
  }
  int current = 0;
  while (FormFieldStep(3, current)) {
    std::string& value = fields[current - 1];
    EditString(value, value, 15, 4 + current, 20);
    ColorHighlight();
    WriteAt(Pad(value, 20), 15, 4 + current);
    ColorStandard();
  }
  if (IsAbortKey()) {
    Echo("Formulier afgebroken", "formulier: afgebroken");
    return;
  }
  Echo("Naam: " + fields[0] + "  Plaats: " + fields[1] + "  Code: " + fields[2],
       "formulier: " + fields[0] + "|" + fields[1] + "|" + fields[2]);
}

std::string ItemName(int n) {
  if (n == 25) return "~Zeeland";
  if (n == 33) return "Ooster";
  return "Regel " + ZeroPad(IntStr(n), 2);
}

void Pick() {
  ClearWorkArea();
  WindowRec window;
  OpenWindow(30, 5, 45, 14, window);
  PickList list;
  PickListInit(list, 40 * 16);
  list.count = 40;
  list.slotWidth = 16;
  list.displayWidth = 16;
  list.rows = 10;
  list.column = 30;
  list.row = 5;
  for (int n = 1; n <= 40; ++n) PickListSetItem(list, ItemName(n), n);
  PickListHotkeys(list);
  PickListDraw(list);
  PickListRun(list);
  CloseWindow(window);
  if (IsAbortKey())
    Echo("Niets gekozen", "gekozen: niets");
  else
    Echo("Gekozen: " + TrimRight(PickListItemText(list, list.current)),
         "gekozen: " + TrimRight(PickListItemText(list, list.current)));
  PickListFree(list);
}

bool Stop() {
  ClearWorkArea();
  WriteAt("Stoppen? ", 3, 5);
  GotoXY(12, 5);
  return MenuYesNoDefaultNo();
}

void MainBlock() {
  SupportStartup();
  ColorStandard();
  ScrollUp(1, 1, 80, ScreenRows, 0);
  int bar = 1;
  for (bool done = false; !done;) {
    MenuSetItems("~Formulier  ~Lijst  ~Einde");
    MenuPullDownItems.reset();
    MenuPullDownItems.set(1);
    MenuBar(bar);
    if (bar < 0) break;
    if (bar == 1) {
      MenuSetItems("~Invullen  ~Wissen  =  ~Terug");
      MenuDisableItems(MenuSet().set(2));
      MenuShowDisabled(MenuSet().set(2));
      int pick = 1;
      MenuPullDown(pick);
      if (pick == 1) Form();
    } else if (bar == 2) {
      Pick();
    } else {
      done = Stop();
    }
  }
  test::FinishTestProgram();
}

}  // namespace

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, MainBlock); }
