#include "platform/display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/notices.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace fc {

namespace {

// The row count an EGA/VGA would offer for a terminal of this height: 25, or
// 27 to 50 when the terminal holds that many; a 26-row terminal gets 25.
int RowsForTerminal(int termRows) {
  int rows = std::min(termRows, VideoMaxRows);
  return rows >= 27 ? rows : 25;
}

std::string Setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// FC_MONO: 1 monochrome, 0 colour, else the terminal's own.
bool MonoSetting(bool fromTerminal) {
  std::string v = Setting("FC_MONO");
  if (v == "1") return true;
  if (v == "0") return false;
  if (!v.empty())
    SettingNotice("FC_MONO", v, "0 of 1",
                  fromTerminal ? "monochroom, als de terminal" : "kleur, als de terminal");
  return fromTerminal;
}

// FC_SCREEN_ROWS: 25 keeps 25 rows on a taller terminal.
bool Force25Rows(int rows) {
  std::string v = Setting("FC_SCREEN_ROWS");
  if (v == "25") return true;
  if (!v.empty())
    SettingNotice("FC_SCREEN_ROWS", v, "25", std::to_string(rows) + " rijen, als de terminal");
  return false;
}

void Start(bool onTerminal) {
  Video.started = true;
  Video.onTerminal = onTerminal;
  bool mono = MonoSetting(onTerminal && TerminalColors() < 8);
  int rows = onTerminal ? RowsForTerminal(TerminalRows()) : 25;
  if (Force25Rows(rows) || mono) rows = 25;
  VideoSetAdapter(rows, mono);
  ConsoleReset();
  ConsoleToStdout = !onTerminal;
  VideoInvalidate();
}

void StopTerminal() {
  if (Video.onTerminal) TerminalRestore();
  Video.onTerminal = false;
  Video.draw = nullptr;
  Video.invalidate = nullptr;
}

}  // namespace

void DisplayInit() {
  if (Video.started) return;
  Start(isatty(0) && isatty(1) && TerminalStart());
}

void UseLineScreen() {
  StopTerminal();
  Start(false);
}

void UseTestScreen(int rows, bool mono) {
  StopTerminal();
  Video.started = true;
  ConsoleToStdout = false;
  VideoSetAdapter(rows, mono);
  ConsoleReset();
}

}  // namespace fc
