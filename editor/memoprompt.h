#pragma once
// The prompt row of the memo editor (row 1), on which the search, the file
// name and the shell menu ask: the row is saved and cleared, the prompt
// written, Enter accepts and letters are typed as capitals while it is
// open; closing puts all of it back.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/memostate.h"

namespace fc {

struct MemoPrompt {
  std::vector<uint8_t> row;
  uint8_t attr = 0x07;
};

// Writes the prompt (with colour markup) in the highlight colour; the
// cursor stands behind it.
void MemoPromptOpen(const std::string& prompt, MemoPrompt& saved);
void MemoPromptClose(const MemoState& m, const MemoPrompt& saved);

// F2: asks for the search text and moves the cursor onto the next match.
void MemoSearch(MemoState& m);

}  // namespace fc
