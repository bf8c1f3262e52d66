#include "editor/txtlinedraw.h"

#include <string>

#include "editor/txtcursor.h"
#include "editor/txtedit.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtprompt.h"
#include "editor/txtstate.h"
#include "editor/txtupdate.h"
#include "editor/txtvideo.h"
#include "platform/keydecode.h"
#include "platform/video.h"
#include "support/saved.h"
#include "support/screen.h"

namespace fc {

namespace {

constexpr uint8_t ScanF7 = ScanF1 + 6;

struct DrawMode {
  int number = 0;
  uint8_t horizontal = ' ';
  uint8_t vertical = ' ';
};

const std::string Prompt =
    "0=Einde   1=\xB3   2=\xBA   3=*   4=|   5=Verwijder   6=Verplaats   ";

DrawMode ModeOf(uint8_t key) {
  switch (key) {
    case '1': return {1, 196, 179};
    case '2': return {2, 205, 186};
    case '3': return {3, '*', '*'};
    case '4': return {4, '-', '|'};
    case '5': return {5, ' ', ' '};
    case '6': return {6, ' ', ' '};
    default: return {};
  }
}

int CursorX() { return VideoCursorX() + 1; }
int CursorY() { return VideoCursorY() + 1; }

void PaintCell(uint8_t ch, int x, int y) {
  TxtVideoWrite(std::string(1, char(ch)), y, x, TxtRoleAttr(RoleDefault));
}

// "-" under or over a "|", or "|" beside a "-", crosses it.
uint8_t TxtLineCrossing(uint8_t ch, int x, int y) {
  if (ch == '-' && (CharAt(x, y - 1) == '|' || CharAt(x, y + 1) == '|')) return '+';
  if (ch == '|' && (CharAt(x - 1, y) == '-' || CharAt(x + 1, y) == '-')) return '+';
  return ch;
}

// The character left behind in the cell (x, y) by a step drawing dirChar.
uint8_t LeftBehind(const DrawMode& m, uint8_t dirChar, int x, int y) {
  switch (m.number) {
    case 1:
    case 2:
      PaintCell(' ', x, y);
      JoinLineAt(x, y);
      return CharAt(x, y) == ' ' ? dirChar : CharAt(x, y);
    case 3: return m.horizontal;
    case 4: return TxtLineCrossing(dirChar, x, y);
    default: return ' ';
  }
}

// Types ch over the character at the cursor and steps back onto it.
void TypeInPlace(uint8_t ch) {
  TxtInsertChar(ch);
  TxtCmdCharLeft();
}

bool CanMove(int dx, int dy) {
  const TxtWindow* w = TxtCurrentWindow;
  if (dy < 0) return CursorY() > 3 && w->currentLine->Prev;
  if (dy > 0) return CursorY() < ScreenRows && w->currentLine->Next;
  if (dx < 0) return CursorX() > 1 && w->column > 1;
  return CursorX() < TxtScreenColumns && w->column < TxtMaxColumn;
}

void Move(int dx, int dy) {
  if (dy < 0) TxtCmdLineUp();
  else if (dy > 0) TxtCmdLineDown();
  else if (dx < 0) TxtCmdCharLeft();
  else TxtColumnRight();
}

void DrawStep(const DrawMode& m, int dx, int dy) {
  int x = CursorX(), y = CursorY();
  // A step whose cursor cannot move changes nothing.
  if (!CanMove(dx, dy) || CharAt(x + dx, y + dy) == TxtFieldChar) return;
  uint8_t dirChar = dy == 0 ? m.horizontal : m.vertical;
  if (m.number <= 5) PaintCell(dirChar, x + dx, y + dy);
  uint8_t behind = LeftBehind(m, dirChar, x, y);
  if (m.number <= 5) TypeInPlace(behind);
  Move(dx, dy);
  if (m.number <= 4) TypeInPlace(dirChar);
}

// Brings the whole screen up to date, also while keys are typed ahead: the
// steps read their neighbours from it. Scrolls one column when the cursor
// stands on the screen's edge.
void UpdateScreen() {
  TxtRequestRedraw();
  TxtIdleDone = false;
  TxtInterruptible = false;
  TxtIdleUpdate();
}

void ShowScreen() {
  UpdateScreen();
  if (CursorX() == TxtScreenColumns) {
    TxtColumnRight();
    UpdateScreen();
    TxtCmdCharLeft();
  } else if (CursorX() == 1 && TxtCurrentWindow->leftColumn > 1) {
    TxtCmdCharLeft();
    UpdateScreen();
    TxtColumnRight();
  }
}

}  // namespace

void TxtLineDrawMode() {
  TxtWindow* w = TxtCurrentWindow;
  SavedValue insert(w->insert, false);
  DrawMode mode;
  do {
    TxtPromptClear();
    TxtPromptAppend(Prompt + char('0' + mode.number));
    ShowScreen();
    uint8_t ch = TxtKeyGet();
    uint8_t scan = ch == 0 ? TxtKeyGet() : 0;
    if (ch >= '1' && ch <= '6') {
      mode = ModeOf(ch);
    } else if (ch == '0' || ch == 27 || (mode.number > 0 && (scan == ScanF1 || scan == ScanF7))) {
      mode = DrawMode{};
    } else if (mode.number > 0 && ch == 0) {
      if (scan == ScanUp) DrawStep(mode, 0, -1);
      if (scan == ScanDown) DrawStep(mode, 0, 1);
      if (scan == ScanLeft) DrawStep(mode, -1, 0);
      if (scan == ScanRight) DrawStep(mode, 1, 0);
    }
  } while (mode.number > 0);
  TxtRequestRedraw();
  TxtPromptClear();
}

}  // namespace fc
