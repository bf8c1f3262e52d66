/*
 * Manages the buffers of text lines and the character, length, indent and flag operations on them.
 * Columns run from 1 to Capacity, and Text[0] is not part of the text. No length is stored: it is
 * found by trimming trailing blanks, so unused columns have to be kept blank. A Text pointer must
 * be fetched again after TxtEnsureCapacity, which may replace the buffer.
 */
#include "editor/txtline.h"

#include <algorithm>
#include <cstring>

#include "editor/txtkeys.h"
#include "platform/memory.h"
#include "support/strings.h"

namespace fc {

namespace {

int textIdCounter = 0;

// A freed line must leave no position pointing at it.
void ForgetPosition(TxtPosition& pos, const TxtLine* line) {
  if (pos.line == line) pos = TxtPosition{};
}

// Whether a buffer for n characters may be made: message 41 or 35 when not.
bool BufferAllowed(int n, bool newLine) {
  // Either message waits for Esc before the refusal is returned.
  if (n > TxtMaxColumn) {
    TxtError(41);
    return false;
  }
  if (!TxtHeapAvailable(TxtBufferSize(n), newLine)) {
    TxtError(35);
    return false;
  }
  return true;
}

}  // namespace

void TxtPrimitivesInit() { textIdCounter = 0; }

int TxtNextTextId() {
  // Runs from 1 after a reset up to 32766, then goes on at 0, so ids repeat in a long session.
  textIdCounter = (textIdCounter + 1) % 0x7FFF;
  return textIdCounter;
}

// The size always exceeds n, leaving room for index n: n 7 gives 8 bytes and capacity 7, n 8 gives
// 16 and capacity 15. A negative n counts as 0.
int TxtBufferSize(int n) { return (std::max(n, 0) & ~7) + 8; }
int TxtRoundCapacity(int n) { return TxtBufferSize(n) - 1; }

bool TxtHeapAvailable(int size, bool newLine) {
  return newLine ? MaxAvail() > size + 16 : MaxAvail() > size;
}

TxtLine* TxtNewLine(int n) {
  if (!BufferAllowed(n, true)) return nullptr;
  int size = TxtBufferSize(n);
  auto* line = new TxtLine;
  line->Text = new uint8_t[size];
  std::memset(line->Text, TxtBlankChar(), size_t(size));
  line->Capacity = size - 1;
  return line;
}

// After success columns 1..col can be written. With copy false a new buffer is blank, but one that
// was already large enough keeps its old text.
bool TxtEnsureCapacity(TxtLine* line, int col, bool copy) {
  if (col < line->Capacity) return true;
  if (!BufferAllowed(col, false)) return false;
  int size = TxtBufferSize(col);
  auto* text = new uint8_t[size];
  std::memset(text, TxtBlankChar(), size_t(size));
  if (copy) std::memcpy(text + 1, line->Text + 1, size_t(std::min(line->Capacity, size - 1)));
  delete[] line->Text;
  line->Text = text;
  line->Capacity = size - 1;
  return true;
}

// Clears just the two positions below. Neighbour links, markers, block ends and windows must have
// let go of the line before.
void TxtFreeLine(TxtLine* line) {
  if (!line) return;
  ForgetPosition(TxtSavedPosition, line);
  ForgetPosition(TxtCommandStart, line);
  delete[] line->Text;
  delete line;
}

uint8_t TxtCharAt(const TxtLine* line, int col) {
  if (!line || col < 1 || col > line->Capacity) return TxtBlankChar();
  return line->Text[col];
}

void TxtSetCharAt(TxtLine* line, int col, uint8_t ch) {
  // A column outside the buffer is ignored and the line does not grow, so call TxtEnsureCapacity
  // first.
  if (line && col >= 1 && col <= line->Capacity) line->Text[col] = ch;
}

int TxtTrimmedLength(const uint8_t* buffer, int n) {
  while (n > 0 && buffer[n - 1] == TxtBlankChar()) --n;
  return n;
}

int TxtLineLength(const TxtLine* line) { return TxtTrimmedLength(line->Text + 1, line->Capacity); }

// Gives the column of the first non-blank, so three blanks before the text give 4, and a blank
// line gives 0.
int TxtIndentOf(const TxtLine* line) {
  for (int c = 1; c < line->Capacity; ++c)
    if (line->Text[c] != TxtBlankChar()) return c;
  return 0;
}

std::string TxtLineToString(const TxtLine* line) {
  // Takes the full capacity, trailing blanks included, up to TextMax.
  return CutTo(std::string(reinterpret_cast<const char*>(line->Text + 1), size_t(line->Capacity)),
               TextMax);
}

void TxtLinkAfter(TxtLine* line, TxtLine* added) {
  added->Prev = line;
  added->Next = line->Next;
  // line->Next still has to be the old neighbour here, so it is overwritten last.
  if (line->Next) line->Next->Prev = added;
  line->Next = added;
}

void TxtSetLineFlag(TxtLine* line, uint16_t bits) { line->Flags |= bits; }
void TxtClearLineFlag(TxtLine* line, uint16_t bits) { line->Flags &= uint16_t(~bits); }
bool TxtLineFlag(const TxtLine* line, uint16_t bits) { return (line->Flags & bits) != 0; }

void TxtUpdateLineFlag(TxtLine* line, bool on, uint16_t bits) {
  uint16_t flags = on ? uint16_t(line->Flags | bits) : uint16_t(line->Flags & ~bits);
  // A redraw is asked for only when a bit really changes; the plain set and clear functions ask
  // for none.
  if (flags == line->Flags) return;
  line->Flags = flags;
  TxtRedrawNeeded = true;
}

bool TxtCursorOnField() {
  const TxtWindow* w = TxtCurrentWindow;
  return w->column < w->currentLine->Capacity && TxtCharAt(w->currentLine, w->column) == TxtFieldChar;
}

// Every column of the line counts: long print lines hold runs past 255.
bool TxtFieldCharAt(int col) { return TxtCharAt(TxtCurrentWindow->currentLine, col) == TxtFieldChar; }

}  // namespace fc
