/*
 * Runs one editing session on a rectangle of the screen and gives the text back to the caller.
 * MemoRun goes through open, load, key loop, store and close in that order, with everything kept
 * in one MemoState. Opening changes the global key sets, the colour and the screen, so each
 * successful MemoOpen must be followed by MemoClose. The last key pressed decides the outcome: an
 * exit key stores the text, an abort leaves the caller's text as it was.
 */
#include "editor/memoedit.h"

#include <algorithm>

#include "editor/memodraw.h"
#include "editor/memofiles.h"
#include "editor/memotext.h"
#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/memory.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/shell.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t ScanF7 = ScanF1 + 6, ScanCtrlF1 = 0x5E;
constexpr int TextMaxLength = 254;
constexpr size_t TitleShown = 20;
constexpr int BufferSlack = 7;  // the buffer held two cells and five bytes more

const KeySet& UpDown() {
  static const KeySet keys = KeysOf({ScanUp, ScanDown});
  return keys;
}

// ---- Open ----

void TakeKeys(MemoState& m) {
  // The host's settings are noted before they are changed, since PutBackKeys has nothing but these
  // fields to go by.
  m.upperWas = UpperCaseKeys;
  UpperCaseKeys = false;
  m.upWasExit = ExitScans[ScanUp];
  RemoveExitScans(UpDown());
  // Its own Ctrl-F1 offers the shell; the host's hot key would take it first.
  m.hotShellKeyTaken = ShellPresent && HotScans[ScanCtrlF1];
  if (m.hotShellKeyTaken) RemoveHotkeyScans(KeysOf({ScanCtrlF1}));
}

void PutBackKeys(const MemoState& m) {
  AddExitChars(KeysOf({13}));
  if (m.upWasExit) AddExitScans(UpDown());
  UpperCaseKeys = m.upperWas;
  if (m.hotShellKeyTaken) AddHotkeyScans(KeysOf({ScanCtrlF1}));
}

void PlaceRectangle(MemoState& m) {
  m.rectX1 = std::clamp(m.rectX1, 1, 80);
  m.rectX2 = std::clamp(m.rectX2, m.rectX1, 80);
  m.rectY1 = std::clamp(m.rectY1, 1, int(ScreenRows));
  m.rectY2 = std::clamp(m.rectY2, m.rectY1, int(ScreenRows));
  m.titleShown = !m.title.empty();
  // A frame takes two columns at each side and one row above and below: a framed rectangle from
  // 1,5 to 80,20 leaves text columns 3 to 78 and rows 6 to 19. A title without a frame costs only
  // the top row, and the max and min keep at least one cell in a tiny rectangle.
  m.x1 = m.rectX1 + (m.frame ? 2 : 0);
  m.x2 = std::max(m.x1, m.rectX2 - (m.frame ? 2 : 0));
  m.y1 = std::min(m.rectY1 + (m.frame || m.titleShown ? 1 : 0), m.rectY2);
  m.y2 = std::max(m.y1, m.rectY2 - (m.frame ? 1 : 0));
}

void SaveRectangle(MemoState& m) {
  // Two bytes a cell, character and colour, so a full screen of 80 by 25 needs 4000. When that is
  // not available, cellsSaved stays false and MemoClose clears the rectangle instead of restoring
  // it.
  int64_t bytes = int64_t(m.rectX2 - m.rectX1 + 1) * (m.rectY2 - m.rectY1 + 1) * 2;
  m.cellsSaved = MaxAvail() >= bytes;
  if (m.cellsSaved) SaveRect(m.savedCells, m.rectX1, m.rectY1, m.rectX2, m.rectY2);
}

// The rectangle in the text's colour (the columns beside a frame too), then
// the frame and the title.
void DrawFrameAndTitle(const MemoState& m) {
  TextAttr = m.textAttr;
  ScrollUp(m.rectX1, m.rectY1, m.rectX2, m.rectY2, 0);
  ColorFrame();
  if (m.frame)
    DrawFrame(m.rectX1, m.rectY1, m.rectX2, m.rectY2);
  else if (m.titleShown)
    HLine(m.rectX1, m.rectY1, m.rectX2);
  if (m.titleShown) WriteAt(CutTo(m.title, TitleShown), m.rectX1 + 2, m.rectY1);
}

void SelectAttributes(MemoState& m) {
  m.textAttr = ColorRoles[m.editable ? RoleEditing : RoleHighlight];
  m.blockAttr = ColorRoles[m.editable ? RoleHighlight : RoleChosenOption];
}

void TakeEditKeys(const MemoState& m) {
  AddExitScans(KeysOf({ScanF7}));
  // Enter leaves the editor only when the flags ask for it; otherwise it must not be an exit key,
  // or MemoKeyLoop would return before MemoHandleKey sees it.
  if (!(m.flags & mfEnterAccepts)) RemoveExitChars(KeysOf({13}));
}

bool MemoOpen(MemoState& m) {
  // Noted before the first colour change, because MemoClose and the failure path below both return
  // to it.
  m.savedAttr = TextAttr;
  ColorEditing();
  NormalCursor();
  ClearLastKey();
  m.insert = !(m.flags & mfOverwrite);
  m.editable = !(m.flags & mfReadOnly);
  m.position = m.top = 1;
  m.anchor = 0;
  m.changed = false;
  m.searchText.clear();
  TakeKeys(m);
  // The keys are already taken here, so this way out has to put them back itself: MemoRun does not
  // call MemoClose after a false.
  if (MaxAvail() < m.maxLength + BufferSlack) {
    MessageWait("Onvoldoende geheugen op heap om editor te starten.");
    PutBackKeys(m);
    TextAttr = m.savedAttr;
    HideCursor();
    ClearLastKey();  // nothing was edited, so nothing was accepted
    return false;
  }
  m.cells.reserve(size_t(m.maxLength) * 2);
  PlaceRectangle(m);
  SaveRectangle(m);
  SelectAttributes(m);
  DrawFrameAndTitle(m);
  TakeEditKeys(m);
  ColorEditing();
  return true;
}

// ---- Load ----

// The caller's characters as the editor keeps them: 8Dh (a soft return of
// other editors) and tab become blanks, other control characters but CR go.
std::string Loadable(const std::string& text) {
  std::string kept;
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    // This test must come before the next, which would keep 8Dh as an ordinary character because
    // it is above 32.
    if (c == 0x8D || c == '\t')
      kept.push_back(' ');
    else if (c >= 32 || c == '\r')
      kept.push_back(ch);
  }
  return kept;
}

void MemoLoadText(MemoState& m, const std::string& text) {
  std::string kept = Loadable(text);
  if (int(kept.size()) > m.maxLength) {
    MessageWait("Deze tekst is " + IntStr(int(kept.size())) + " tekens lang, hier passen er " +
                IntStr(m.maxLength) + ": bij bewaren vervalt de rest (Esc laat hem ongewijzigd).");
    kept.resize(size_t(m.maxLength));
  }
  m.cells.clear();
  for (char ch : kept) m.cells.push_back(static_cast<uint8_t>(ch));
  if (m.flags & mfCursorAtEnd) m.position = MemoLength(m) + 1;
  MemoWrapAll(m);
  if ((m.flags & mfTitleIsFile) && FileExists(m.title)) {
    MemoImportDosText(m, m.title);
    // Reading the file is part of loading; if it counted as a change, leaving at once with Esc
    // would ask whether to keep changes.
    m.changed = false;
    if (m.flags & mfCursorAtEnd) m.position = MemoLength(m) + 1;
  }
}

// ---- Key loop, store, close ----

void MemoKeyLoop(MemoState& m) {
  for (;;) {
    MemoDrawStatus(m);
    GetKey();
    if (IsAbortKey()) {
      // With a block marked, the first abort only removes the mark; the next one leaves the
      // editor.
      if (m.anchor) {
        m.anchor = 0;
        continue;
      }
      if (m.changed && m.editable) {
        bool keep = AskYesNo("Wijzigingen bewaren");
        // The question leaves its own key behind, so the answer is turned into a key: F7 makes the
        // loop end as an exit and the text is stored, F1 makes it end as an abort.
        LastChar = 0;
        LastScan = keep ? ScanF7 : ScanF1;
      }
    }
    if (IsExitKey() || IsAbortKey()) return;
    MemoHandleKey(m);
  }
}

void MemoStoreText(MemoState& m, std::string& text) {
  char softAs = (m.flags & mfSoftAsCR) ? '\r' : ' ';
  std::string result = CutTo(MemoPlainText(m, 1, MemoLength(m) + 1, softAs), size_t(m.maxLength));
  // When the title names a file, the text goes there and the caller's string is not changed.
  if (m.flags & mfTitleIsFile)
    MemoSaveToFile(m, m.title);
  else
    text = result;
}

void MemoClose(MemoState& m) {
  m.cells.clear();
  m.cells.shrink_to_fit();
  if (m.cellsSaved) {
    RestoreRect(m.savedCells, m.rectX1, m.rectY1, m.rectX2, m.rectY2);
  } else {
    ColorStandard();
    ScrollUp(m.rectX1, m.rectY1, m.rectX2, m.rectY2, 0);
  }
  PutBackKeys(m);
  TextAttr = m.savedAttr;
  HideCursor();
}

}  // namespace

void MemoUnitInit() {
  MemoF5Hook = EmptyProc;
  MemoF9Hook = EmptyProc;
}

void MemoRun(MemoState& m, std::string& text) {
  if (!MemoOpen(m)) return;
  MemoLoadText(m, text);
  MemoKeyLoop(m);
  // Storing must come before MemoClose, which empties the cells, and the key is tested before
  // anything else can replace it.
  if (IsExitKey() && m.editable) MemoStoreText(m, text);
  MemoClose(m);
}

void EditText(int x1, int y1, int x2, int y2, std::string& text, bool frame, uint8_t flags,
              const std::string& title, int maxLength) {
  MemoState m;
  m.rectX1 = x1;
  m.rectY1 = y1;
  m.rectX2 = x2;
  m.rectY2 = y2;
  m.frame = frame;
  m.flags = flags;
  m.title = title;
  // Limits outside the range are pulled in: 300 becomes 254 and a negative one becomes 0.
  m.maxLength = std::clamp(maxLength, 0, TextMaxLength);
  MemoRun(m, text);
}

}  // namespace fc
