/*
 * Edits one line of text at a fixed place on the screen. TxtInputLine draws, waits for a key and
 * hands it to Apply until that returns false for Enter or Esc. TxtReadKey turns two-byte keys into
 * control letters, so Apply deals with single bytes only. TxtStopped tells callers that the input
 * was broken off, and the insert mode carries over from one input to the next until TxtInputReset.
 */
#include "editor/txtinput.h"

#include <algorithm>

#include "editor/txtkeys.h"
#include "editor/txtstate.h"
#include "editor/txtvideo.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t Esc = 27, Del = 127;
// Ctl('S') is 83 - 64, or 19.
constexpr uint8_t Ctl(char letter) { return uint8_t(letter - '@'); }

struct Edit {
  std::string text;
  int pos = 0;  // 0-based: the edit position lies before text[pos]
  int maxLength = 80;
};

void Draw(const Edit& e, int column, int row, int width) {
  for (int i = 0; column + i <= TxtScreenColumns; ++i) {
    if (i < int(e.text.size())) {
      uint8_t ch = uint8_t(e.text[i]);
      if (ch < 32)
        TxtVideoWrite(std::string(1, char(ch + 64)), row, column + i, TxtControlAttr);
      else
        TxtVideoWrite(std::string(1, char(ch)), row, column + i, TxtAttrTable[3]);
    } else if (column + i <= column + width - 2) {
      // Blanks wipe what a longer text left behind; column 10 with width 20 is padded up to 28.
      // The text itself may run on to the screen edge.
      TxtVideoWrite(" ", row, column + i, TxtAttrTable[3]);
    } else {
      break;
    }
  }
}

bool Blank(const Edit& e, int i) { return e.text[size_t(i)] == ' '; }

void WordLeft(Edit& e) {
  while (e.pos > 0 && Blank(e, e.pos - 1)) --e.pos;
  while (e.pos > 0 && !Blank(e, e.pos - 1)) --e.pos;
}

void WordRight(Edit& e) {
  int n = int(e.text.size());
  while (e.pos < n && !Blank(e, e.pos)) ++e.pos;
  while (e.pos < n && Blank(e, e.pos)) ++e.pos;
}

void TxtInputPutChar(Edit& e, uint8_t ch) {
  int n = int(e.text.size());
  if (n < e.maxLength) {
    if (TxtInputInsert || e.pos >= n)
      e.text.insert(size_t(e.pos), 1, char(ch));
    else
      e.text[size_t(e.pos)] = char(ch);
    ++e.pos;
  } else if (!TxtInputInsert && e.pos < n) {
    // A full line still takes replacements, but the position stays; in insert mode the character
    // is dropped.
    e.text[size_t(e.pos)] = char(ch);
  }
}

// One key; false when it ends the input.
bool Apply(Edit& e, uint8_t key, const std::string& original) {
  int n = int(e.text.size());
  switch (key) {
    case Ctl('S'): e.pos = std::max(e.pos - 1, 0); break;
    case Ctl('D'): e.pos = std::min(e.pos + 1, n); break;
    case Ctl('A'): WordLeft(e); break;
    case Ctl('F'): WordRight(e); break;
    case Ctl('B'): e.pos = 0; break;
    case Ctl('E'): e.pos = n; break;
    case Ctl('G'):
      if (e.pos < n) e.text.erase(size_t(e.pos), 1);
      break;
    case Ctl('H'):
    case Del:
      if (e.pos > 0) e.text.erase(size_t(--e.pos), 1);
      break;
    case Ctl('V'): TxtInputInsert = !TxtInputInsert; break;
    // The next key keeps its low five bits: G, 71, becomes 7.
    case Ctl('P'): TxtInputPutChar(e, uint8_t(TxtReadKey() & 0x1F)); break;
    case Ctl('R'):
      e.text = CutTo(original, size_t(e.maxLength));
      e.pos = int(e.text.size());
      break;
    case Ctl('X'):
      e.text.clear();
      e.pos = 0;
      break;
    case Ctl('Y'): e.text.erase(size_t(e.pos)); break;
    case Ctl('M'): return false;
    case Esc:
      e.text.clear();
      TxtStopped = true;
      return false;
    default:
      // Control codes without a case of their own, and the 0 of an unknown key, are ignored.
      if (key > 26) TxtInputPutChar(e, key);
  }
  return true;
}

}  // namespace

void TxtInputReset() { TxtInputInsert = true; }

uint8_t TxtReadKey() {
  uint8_t ch = TxtKeyWait();
  if (TxtStopped) return Esc;
  if (ch != 0) return ch;
  uint8_t scan = TxtKeyWait();
  if (TxtStopped) return Esc;
  static const std::string scans = "sMtSGOKRwu";
  static const std::string keys = "ADFGBESVXY";
  size_t at = scans.find(char(scan));
  // The two strings pair by position: K, at index 6, gives S, which moves left.
  return at == std::string::npos ? 0 : Ctl(keys[at]);
}

void TxtInputLine(int column, int row, int width, int maxLength, bool show, std::string& text) {
  Edit e;
  e.maxLength = std::clamp(maxLength, 0, int(TextMax));
  e.text = CutTo(text, size_t(e.maxLength));
  e.pos = int(e.text.size());
  bool first = true;
  for (;;) {
    if (show) {
      Draw(e, column, row, width);
      TxtSetInsertCursor(TxtInputInsert);
      TxtGotoXY(std::min(column + e.pos, TxtScreenColumns), row);
    }
    uint8_t key = TxtReadKey();
    // A first key that types something replaces the offered text, while a movement key keeps it
    // for editing. Del, 127, also passes the test and clears the line.
    if (first && (key == Ctl('P') || key > 26)) {
      e.text.clear();
      e.pos = 0;
    }
    first = false;
    if (!Apply(e, key, text)) break;
  }
  if (show) Draw(e, column, row, width);
  // The result ends at 80 characters even with a larger maxLength.
  text = CutTo(e.text, 80);
}

void TxtInputSearchText(int column, int row, int width, int maxLength, bool show,
                        std::string& text) {
  // TxtInputLine hands back an empty text after Esc; working on a copy keeps the earlier search
  // text.
  std::string copy = text;
  TxtInputLine(column, row, width, maxLength, show, copy);
  if (!TxtStopped) text = copy;
}

}  // namespace fc
