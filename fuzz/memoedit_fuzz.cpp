// The memo editor on bytes from outside (a DOS text file, the clipboard):
// cleaned, inserted within the room and wrapped, then edited by deletes.
// Input: the width, maxLength, then the bytes. Besides not crashing: the
// room holds, no line is wider than the area, the wrap changes no character,
// and a text wrapped after an edit is wrapped as a whole text would be.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/memoclean.h"
#include "editor/memotext.h"

using namespace fc;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckText(MemoState& m, const std::string& characters) {
  Check(MemoRealLength(m) <= m.maxLength);
  Check(MemoPlainText(m, 1, MemoLength(m) + 1, ' ') == characters);
  int width = m.x2 - m.x1, column = 0;
  for (int p = 1; p <= MemoLength(m); ++p) {
    if (MemoIsLineEnd(MemoCellAt(m, p))) {
      column = 0;
      continue;
    }
    Check(++column <= width);
  }
  MemoState again = m;
  MemoWrapAll(again);
  Check(again.cells == m.cells);
  Check(m.position >= 1 && m.position <= MemoLength(m) + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  MemoState m;
  m.x1 = 1;
  m.x2 = 2 + data[0] % 79;
  m.maxLength = data[1] % 255;
  std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  MemoCleaner cleaner;
  std::string text = MemoClean(cleaner, bytes);
  if (int(text.size()) > m.maxLength) text.resize(size_t(m.maxLength));
  Check(MemoInsertText(m, 1, text));
  MemoWrapAll(m);
  CheckText(m, text);
  for (size_t i = 0; i < bytes.size() && i < 16 && MemoLength(m) > 0; ++i) {
    int p = 1 + static_cast<uint8_t>(bytes[i]) % MemoLength(m);
    m.position = p;
    // The characters as they will be: the one at p goes (a word break is none).
    std::string after = MemoPlainText(m, 1, MemoLength(m) + 1, ' ');
    if (MemoCellAt(m, p) != MemoWordBreak) after.erase(MemoPlainText(m, 1, p, ' ').size(), 1);
    MemoDeleteAt(m, p, 1);
    MemoRewrapFromCursor(m);
    CheckText(m, after);
  }
  return 0;
}
