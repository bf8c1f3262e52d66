#pragma once
// Fills the current editor window with lines the way the layout designers
// do: room on the first line, further lines made and linked after it, the
// characters written into the buffers from column 1. Also reads them back.
#include <cstring>
#include <string>
#include <vector>

#include "editor/txtline.h"
#include "editor/txtstate.h"
#include "editor/txtwindow.h"

namespace fc::test {

inline bool FillWindowText(TxtWindow* w, const std::vector<std::string>& lines) {
  TxtLine* line = w->topLine;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    if (i == 0) {
      if (!TxtEnsureCapacity(line, int(text.size()) + 1, false)) return false;
    } else {
      TxtLine* added = TxtNewLine(int(text.size()) + 1);
      if (!added) return false;
      TxtLinkAfter(line, added);
      line = added;
    }
    std::memcpy(line->Text + 1, text.data(), text.size());
  }
  return true;
}

// The lines of the window's text, trailing blanks cut.
inline std::vector<std::string> WindowLines(const TxtWindow* w) {
  std::vector<std::string> out;
  for (const TxtLine* l = TxtFirstLine(w); l; l = l->Next)
    out.emplace_back(reinterpret_cast<const char*>(l->Text + 1), size_t(TxtLineLength(l)));
  return out;
}

}  // namespace fc::test
