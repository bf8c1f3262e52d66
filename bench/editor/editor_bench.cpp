// Times the editor engine on a long text: building it, a character typed at
// its end (until drawn, and until the update after it with the recount and
// the idle hook is complete), a global replace without questions of a
// pattern on every line, and a block move of a tenth of the text with the
// update after it. Prints each figure beside its aim.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/txtblockmove.h"
#include "editor/txtcursor.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtloop.h"
#include "editor/txtmarks.h"
#include "editor/txtsearch.h"
#include "editor/txtupdate.h"
#include "editor/txtwindow.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "support/keys.h"
#include "support/screen.h"
#include "tests/editor/text_builder.h"

namespace {

using namespace fc;
using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point since) {
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

int idleCalls = 0;
void CountIdle() { ++idleCalls; }

// Line i: 40 characters; every tenth holds a run of eight field characters.
std::vector<std::string> Lines(int n) {
  std::vector<std::string> lines;
  lines.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "%06d ", i);
    std::string line = std::string(head) + "abc text of a card line ";
    if (i % 10 == 0) line += std::string(8, char(TxtFieldChar));
    line.resize(40, '.');
    lines.push_back(line);
  }
  return lines;
}

void UpdateUntilDone() {
  while (!TxtIdleDone) TxtIdleUpdate();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Report(const char* what, double micros, double aimMicros) {
  std::printf("%-52s %10.1f us   aim < %8.0f us   %s\n", what, micros, aimMicros,
              micros < aimMicros ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  UseTestScreen(25, false);
  ResetScreenUnit();
  KeyUnitInit();
  UseRealClock();
  int keys[2];
  if (pipe(keys) != 0) return 1;
  UseKeyTerminal(keys[0]);
  TxtEngineInit();
  TxtIdleHook = CountIdle;
  std::vector<std::string> text = Lines(n);

  auto t = Clock::now();
  TxtOpenMainWindow();
  test::FillWindowText(TxtCurrentWindow, text);
  Report("build the text", Micros(t), 50000);
  TxtIdleDone = false;
  UpdateUntilDone();

  // Typed at the end: drawn when the key is processed; then the update.
  TxtCmdTextEnd();
  TxtRecountTopRows();
  TxtIdleDone = false;
  UpdateUntilDone();
  std::vector<double> drawn, updated;
  for (int i = 0; i < 50; ++i) {
    if (write(keys[1], "x", 1) != 1) return 1;
    usleep(uint32_t(KeyPollMs + 1) * 1000);  // the keyboard may look at the pipe again
    t = Clock::now();
    while (!TxtKeyPoll()) {
    }
    TxtProcessKey();
    TxtSnapToFieldStart();
    drawn.push_back(Micros(t));
    int before = idleCalls;
    t = Clock::now();
    UpdateUntilDone();
    updated.push_back(Micros(t));
    if (idleCalls == before) std::printf("no idle hook after a key\n");
  }
  Report("character typed at the end, drawn (median)", Median(drawn), 50);
  Report("its update with recount and idle hook (median)", Median(updated), 2000);

  // Global replace without questions of a pattern on every line.
  TxtGotoStart();
  TxtSearchOptions = "GN";
  TxtFindPattern = "abc";
  TxtReplacement = "xyz";
  TxtAskPattern = false;
  t = Clock::now();
  TxtCmdReplace();
  double replaced = Micros(t);
  TxtAskPattern = true;
  Report("global replace \"GN\" on every line", replaced, 200000);
  int found = 0;
  for (const TxtLine* l = TxtFirstLine(TxtCurrentWindow); l; l = l->Next)
    found += std::string(reinterpret_cast<const char*>(l->Text + 1), 40).find("xyz") != std::string::npos;
  if (found != n) std::printf("replaced on %d of %d lines\n", found, n);
  TxtIdleDone = false;
  UpdateUntilDone();

  // A block of a tenth of the text moved, and the update after it.
  TxtWindow* w = TxtCurrentWindow;
  auto lineAt = [&](int i) {
    TxtLine* l = TxtFirstLine(w);
    while (i-- > 0) l = l->Next;
    return l;
  };
  TxtBlock = TxtBlockRec{{lineAt(n * 4 / 10), 1}, {lineAt(n / 2), 1}, false};
  TxtGotoPosition(TxtPosition{lineAt(n * 8 / 10), 1});
  TxtRecountTopRows();
  TxtIdleDone = false;
  UpdateUntilDone();
  t = Clock::now();
  TxtMoveBlock();
  TxtIdleDone = false;
  UpdateUntilDone();
  Report("block move of a tenth of the lines with its update", Micros(t), 20000);
  if (TxtFirstLine(w) != lineAt(0) || w->lineNumber != n * 8 / 10 - n / 10 + 1)
    std::printf("block move: cursor on line %d\n", int(w->lineNumber));
  return 0;
}
