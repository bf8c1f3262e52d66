/*
 * Carries out one decoded key on the memo edit. MemoHandleKey sends the grey plus and minus to
 * paging, a key with a character to HandleChar and the rest to HandleExtended, which tries the
 * cursor moves before the function keys. Edits pass MayEdit or MayEditUnmarked first, change the
 * cells through the memotext functions and then wrap again, because the soft line ends stored
 * among the cells no longer fit the text after a change.
 */
#include "editor/memokeys.h"

#include <algorithm>

#include "editor/memofiles.h"
#include "editor/memoprompt.h"
#include "editor/memoshell.h"
#include "editor/memotext.h"
#include "platform/bios.h"
#include "platform/keydecode.h"
#include "support/keys.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/shell.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t ScanF2 = 0x3C, ScanF5 = 0x3F, ScanF9 = 0x43, ScanF10 = 0x44;
constexpr uint8_t ScanShiftF10 = 0x5D, ScanCtrlF1 = 0x5E, ScanAltF4 = 0x6B;
constexpr uint8_t ScanGreyMinus = 0x4A, ScanGreyPlus = 0x4E;
constexpr uint8_t CtrlBackspace = 127, CtrlY = 25, Backspace = 8, Tab = 9;
constexpr int TabBlanks = 4;

void Refuse() { Beep(100, 100); }

// Gives the refusal tone itself, so a caller only has to stop on false. A marked block is no
// obstacle here: Backspace and Del need that to reach DeleteBlock.
bool MayEdit(const MemoState& m) {
  if (m.editable) return true;
  Refuse();
  return false;
}

bool MayEditUnmarked(const MemoState& m) {
  if (m.editable && m.anchor == 0) return true;
  Refuse();
  return false;
}

// ---- Moves ----

void LineUp(MemoState& m) {
  int start = MemoLineStart(m, m.position);
  if (start == 1) return;
  int prev = MemoLineStart(m, start - 1);
  // Keeps the column, but goes no further than the line end of the line above. With "ab" and a
  // hard return in 1..3 and the cursor at 8 on the line starting at 4, min(1 + 4, 3) puts it at 3.
  m.position = std::min(prev + (m.position - start), start - 1);
}

void LineDown(MemoState& m) {
  int start = MemoLineStart(m, m.position);
  int end = MemoLineEnd(m, m.position);
  // A last line without a line end yields length + 1, so there is nothing below it. If the text
  // closes with a hard return at 3, end is 3 and the cursor may go to 4, the empty line behind it.
  if (end > MemoLength(m)) return;
  int next = end + 1;
  m.position = std::min(next + (m.position - start), MemoLineEnd(m, next));
}

void Page(MemoState& m, bool down) {
  // y2 - y1 is one less than the number of rows in the text area; the max keeps a one-row area
  // moving.
  for (int i = std::max(1, m.y2 - m.y1); i > 0; --i) down ? LineDown(m) : LineUp(m);
}

// Home, Home, Up goes to the start of the text and Home, Home, Down to its end. The current key is
// not yet in prevChar and prevScan, so both entries are the keys before it.
bool AfterHomeHome(const MemoState& m) {
  return m.prevChar[0] == 0 && m.prevScan[0] == ScanHome && m.prevChar[1] == 0 &&
         m.prevScan[1] == ScanHome;
}

// Skips the separators left of the cursor, then the word before them. A word break is no
// separator, so a word split over two lines is crossed in one move.
void WordLeft(MemoState& m) {
  int p = m.position - 1;
  while (p >= 1 && MemoIsSeparator(MemoCellAt(m, p))) --p;
  while (p >= 1 && !MemoIsSeparator(MemoCellAt(m, p))) --p;
  m.position = p + 1;
}

void WordRight(MemoState& m) {
  int p = m.position;
  while (p <= MemoLength(m) && !MemoIsSeparator(MemoCellAt(m, p))) ++p;
  while (p <= MemoLength(m) && MemoIsSeparator(MemoCellAt(m, p))) ++p;
  m.position = p;
}

// ---- Deleting ----

void DeleteBlock(MemoState& m) {
  if (!AskYesNo("Verwijder blok")) return;
  int lo = 0, hi = 0;
  // The caller must have checked that a block is marked: without one the range stays 0..0 and the
  // cursor would be set to 0, outside the text.
  MemoBlockRange(m, lo, hi);
  MemoDeleteAt(m, lo, hi - lo);
  m.position = lo;
  m.anchor = 0;
  MemoWrapAll(m);
}

// A word break is no character: Del and Backspace take the one beyond it.
void DeleteAtCursor(MemoState& m) {
  int p = m.position;
  while (MemoCellAt(m, p) == MemoWordBreak) ++p;
  if (p <= MemoLength(m)) MemoDeleteAt(m, p, 1);
  MemoRewrapFromCursor(m);
}

void DeleteLeft(MemoState& m) {
  int p = m.position - 1;
  while (p >= 1 && MemoCellAt(m, p) == MemoWordBreak) --p;
  if (p < 1) return;
  // The cursor lies beyond p, so MemoDeleteAt itself moves it back by one.
  MemoDeleteAt(m, p, 1);
  MemoRewrapFromCursor(m);
}

// Deletes up to the start of the next word, hard returns included, so lines can join. In "ab  cd"
// with the cursor at 1, q ends at 5 and four cells go.
void DeleteWord(MemoState& m) {
  int q = m.position;
  while (q <= MemoLength(m) && !MemoIsSeparator(MemoCellAt(m, q))) ++q;
  while (q <= MemoLength(m) && MemoIsSeparator(MemoCellAt(m, q))) ++q;
  MemoDeleteAt(m, m.position, q - m.position);
  MemoRewrapFromCursor(m);
}

void DeleteLine(MemoState& m) {
  int start = MemoLineStart(m, m.position);
  // The line end goes with its line. The min is for a last line without one, where MemoLineEnd
  // points behind the text; in an empty text it leaves nothing to delete.
  int end = std::min(MemoLineEnd(m, m.position), MemoLength(m));
  MemoDeleteAt(m, start, end - start + 1);
  MemoRewrapFromCursor(m);
}

void DeleteToLineEnd(MemoState& m) {
  // The line end itself stays, so with the cursor already on it the count is 0 and nothing is
  // deleted.
  MemoDeleteAt(m, m.position, MemoLineEnd(m, m.position) - m.position);
  MemoRewrapFromCursor(m);
}

// ---- Typing and inserting ----

// With a block a typed character moves the cursor behind its next
// occurrence, from the cursor on, in any case.
void JumpBehind(MemoState& m, uint8_t ch) {
  for (int p = m.position; p <= MemoLength(m); ++p) {
    MemoCell c = MemoCellAt(m, p);
    if (c == MemoWordBreak) continue;
    uint8_t v = c == MemoSoftBlank ? ' ' : static_cast<uint8_t>(c);
    if (UpCase(char(v)) == UpCase(char(ch))) {
      m.position = p + 1;
      return;
    }
  }
  Refuse();
}

void TypeChar(MemoState& m, uint8_t ch) {
  if (m.anchor) return JumpBehind(m, ch);
  if (!MayEdit(m)) return;
  // Overwriting passes over word breaks, which hold no character, and replaces the next real cell
  // without using room. Behind the last cell it has to insert, like insert mode, and can then fail
  // on a full text.
  int p = m.position;
  if (!m.insert)
    while (MemoCellAt(m, p) == MemoWordBreak) ++p;
  if ((m.insert || p > MemoLength(m)) && !MemoMakeRoom(m, p, 1)) return;
  MemoSetCell(m, p, ch);
  // Set before the wrap, which shifts the cursor along with the word breaks it adds or removes.
  m.position = p + 1;
  m.changed = true;
  MemoRewrapFromCursor(m);
}

void InsertTab(MemoState& m) {
  if (!MayEdit(m) || !MemoInsertText(m, m.position, std::string(TabBlanks, ' '))) return;
  // MemoMakeRoom moves the cursor only for room made before it, not at it, so the step over the
  // blanks is taken here.
  m.position += TabBlanks;
  MemoRewrapFromCursor(m);
}

// F5 and F9: the hook's MessageText at the cursor, when all of it fits.
void InsertHookText(MemoState& m, Proc hook, bool enterExits) {
  if (!MayEdit(m)) return;
  // Cleared first, so that a hook that leaves no text inserts nothing instead of an older message.
  MessageText.clear();
  {
    SavedValue<KeySet> exits(ExitChars);
    if (enterExits) AddExitChars(KeysOf({13}));
    CallProc(hook);
  }
  std::string text = MessageText;
  if (text.empty()) return;
  if (int(text.size()) > MemoRoom(m)) {
    MessageWait("Buffer vol.");
    return;
  }
  MemoInsertText(m, m.position, text);
  // The size is a valid distance only until the wrap, which may put word breaks into the new text.
  m.position += static_cast<int>(text.size());
  MemoWrapAll(m);
}

// The BIOS scan code tells the grey keys from the same characters elsewhere on the keyboard. With
// NumLock on they type their character, except in a read-only text, where they still page.
bool IsGreyPageKey(const MemoState& m) {
  bool grey = (LastChar == '-' && LastBiosScan == ScanGreyMinus) ||
              (LastChar == '+' && LastBiosScan == ScanGreyPlus);
  return grey && (!(BiosData[BiosKbdFlags] & KbdFlagNumLock) || !m.editable);
}

void HandleChar(MemoState& m, uint8_t ch) {
  switch (ch) {
    case Backspace:
      if (MayEdit(m)) m.anchor ? DeleteBlock(m) : DeleteLeft(m);
      return;
    case CtrlBackspace:
      if (MayEditUnmarked(m)) DeleteWord(m);
      return;
    case CtrlY:
      if (MayEditUnmarked(m)) DeleteLine(m);
      return;
    case Tab:
      InsertTab(m);
      return;
    default:
      // Enter is typed as a hard return cell; other control characters are ignored without a tone.
      if (ch == '\r' || (ch >= 32 && ch != 127)) TypeChar(m, ch);
      return;
  }
}

// Returns false for a key that is no move, leaving it to HandleExtended. Position stays within
// 1..length + 1.
bool HandleMove(MemoState& m, uint8_t scan) {
  switch (scan) {
    case ScanLeft: m.position = std::max(1, m.position - 1); return true;
    case ScanRight: m.position = std::min(MemoLength(m) + 1, m.position + 1); return true;
    case ScanUp: AfterHomeHome(m) ? void(m.position = 1) : LineUp(m); return true;
    case ScanDown: AfterHomeHome(m) ? void(m.position = MemoLength(m) + 1) : LineDown(m); return true;
    case ScanPgUp: Page(m, false); return true;
    case ScanPgDn: Page(m, true); return true;
    case ScanHome: m.position = MemoLineStart(m, m.position); return true;
    case ScanEnd: m.position = MemoLineEnd(m, m.position); return true;
    case ScanCtrlHome: case ScanCtrlPgUp: m.position = 1; return true;
    case ScanCtrlPgDn: m.position = MemoLength(m) + 1; return true;
    case ScanCtrlLeft: WordLeft(m); return true;
    case ScanCtrlRight: WordRight(m); return true;
    default: return false;
  }
}

void HandleExtended(MemoState& m, uint8_t scan) {
  if (HandleMove(m, scan)) return;
  switch (scan) {
    case ScanIns: if (MayEdit(m)) m.insert = !m.insert; return;
    case ScanDel: if (MayEdit(m)) m.anchor ? DeleteBlock(m) : DeleteAtCursor(m); return;
    case ScanCtrlEnd: if (MayEditUnmarked(m)) DeleteToLineEnd(m); return;
    // Positions start at 1, so a marked anchor is never mistaken for 0, no block.
    case ScanAltF4: m.anchor = m.anchor ? 0 : m.position; return;
    case ScanF2: MemoSearch(m); return;
    case ScanF5: InsertHookText(m, MemoF5Hook, false); return;
    case ScanF9: InsertHookText(m, MemoF9Hook, true); return;
    case ScanF10: MemoSaveToFile(m, ""); return;
    case ScanShiftF10: if (MayEditUnmarked(m)) MemoImportPicked(m); return;
    case ScanCtrlF1: MemoShellMenu(m); return;
    case 0: return;  // a hot-key procedure took the key
    default: Refuse(); return;
  }
}

}  // namespace

void MemoHandleKey(MemoState& m) {
  if (IsGreyPageKey(m))
    Page(m, LastChar == '+');
  else if (LastChar != 0)
    HandleChar(m, LastChar);
  else
    HandleExtended(m, LastScan);
  // The older key is shifted along before the newest overwrites it.
  m.prevChar[1] = m.prevChar[0];
  m.prevScan[1] = m.prevScan[0];
  m.prevChar[0] = LastChar;
  m.prevScan[0] = LastScan;
}

}  // namespace fc
