/*
 * Resets the state shared by the import readers and keeps the text buffer's length and cut flag in
 * step with its content.
 */
#include "loader/impsource.h"

#include <algorithm>
#include <cstring>

#include "support/strings.h"

namespace fc {

void ImpAllocTextBuffer() {
  ImpTextBuffer.assign(ImpTextSize, 0);
  ImpTextLength = 0;
}

void ImpSourceUnitInit() {}

void ImpClearSource() {
  ImpRecordCount = 0;
  ImportSource = ImportSourceRecord{};
  // Element 0 is skipped because fields count from 1; a link left from the previous source would
  // join its field numbers to this one.
  std::fill(std::begin(FieldMap) + 1, std::end(FieldMap), int16_t(0));
  std::fill(std::begin(ImpRecordPos), std::end(ImpRecordPos), 0);
  ImpCurrentPos = 0;
  ImpRecordNo = 0;
  ImpSelectionKey.clear();
  ImpSelectionCard = 0;
  ImpClearText();
}

void ImpClearText() {
  ImpTextLength = 0;
  ImpTextCut = false;
}

std::string ImpText() {
  if (ImpTextBuffer.empty()) return {};
  return std::string(ImpTextBuffer.data(), ImpTextLength);
}

std::string ImpPrintableText(std::string text, int width) {
  text = CutTo(std::move(text), FieldTextMax);
  for (char& c : text)
    if (static_cast<uint8_t>(c) < 32) c = ' ';
  return Pad(std::move(text), width);
}

void ImpTakeLf(BufFile& b) {
  constexpr uint8_t LF = 0x0A;
  if (b.atEnd) return;
  uint8_t c;
  if (b.index < b.count) {
    if (b.buffer[static_cast<size_t>(b.index)] == LF) ImpNextByte(b, c);
    return;
  }
  // The buffer is used up, so looking further refills it; the position is noted first so that a
  // byte other than LF can be given back.
  int32_t at = BufPos(b);
  if (ImpNextByte(b, c) && c == LF) return;
  ImpSeek(b, at);
}

}  // namespace fc
