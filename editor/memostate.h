#pragma once
// The state of one memo edit (EditText): the text as a run of cells, the
// cursor, block and window, and what the edit must put back at its end. One
// lives for the length of a call; the memo units pass it along.
//
// A cell is a character (0..255; CR is a hard return) or one of the two line
// ends that the word wrap places and the text never keeps: a soft blank, a
// blank that ends its line, and a word break, which stands inside a word too
// long for the line and holds no character. Positions are 1-based, up to
// length + 1.
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

using MemoCell = uint16_t;
constexpr MemoCell MemoCR = 0x0D;
constexpr MemoCell MemoBlank = 0x20;
constexpr MemoCell MemoSoftBlank = 0x100;
constexpr MemoCell MemoWordBreak = 0x101;

// EditText flags.
constexpr uint8_t mfReadOnly = 0x01;
constexpr uint8_t mfEnterAccepts = 0x02;
constexpr uint8_t mfCursorAtEnd = 0x04;
constexpr uint8_t mfOverwrite = 0x08;
constexpr uint8_t mfSoftAsBlank = 0x10;
constexpr uint8_t mfSoftAsCR = 0x20;
constexpr uint8_t mfTitleIsFile = 0x40;

struct MemoState {
  std::vector<MemoCell> cells;  // position p is cells[p - 1]
  int maxLength = 254;          // characters the text may hold
  uint8_t flags = 0;
  int position = 1;
  int top = 1;     // first cell shown: the start of a line
  int anchor = 0;  // where the block was started; 0 = no block
  bool insert = true;
  bool editable = true;
  bool changed = false;
  std::string searchText;  // up to 40
  uint8_t prevChar[2] = {0, 0};  // the last two keys handled, latest first
  uint8_t prevScan[2] = {0, 0};
  uint8_t textAttr = 0, blockAttr = 0;

  // The caller's rectangle and the text area inside it.
  int rectX1 = 1, rectY1 = 1, rectX2 = 80, rectY2 = 25;
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
  bool frame = false;
  std::string title;  // with mfTitleIsFile the file's name
  bool titleShown = false;

  // Put back at the end.
  std::vector<uint8_t> savedCells;
  bool cellsSaved = false;
  uint8_t savedAttr = 0x07;
  bool upWasExit = false;
  bool upperWas = false;
  bool hotShellKeyTaken = false;  // Ctrl-F1 taken out of the hot keys
};

}  // namespace fc
