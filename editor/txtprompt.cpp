/*
 * Builds the prompt line in memory and chooses what the prompt row shows. TxtPrompt clears,
 * appends and shows; TxtPromptAppend alone changes the buffer and the cursor but not the row's
 * text. While the line counts as empty, the row saved from the host is put back instead.
 */
#include "editor/txtprompt.h"

#include <cstring>

#include "editor/txtvideo.h"
#include "support/strings.h"

namespace fc {

void TxtPromptReset() {
  std::memset(TxtPromptLine, TxtBlankChar(), sizeof TxtPromptLine);
  TxtPromptColumn = 1;
  for (int i = 0; i < TxtScreenColumns; ++i) {
    TxtSavedPromptRow[2 * i] = TxtBlankChar();
    TxtSavedPromptRow[2 * i + 1] = TxtRoleAttr(RoleDefault);
  }
}

void TxtPromptClear() {
  std::memset(TxtPromptLine, TxtBlankChar(), sizeof TxtPromptLine);
  TxtPromptColumn = 1;
  TxtCursorDirty = true;
}

void TxtPromptAppend(const std::string& text) {
  // At column 71 ten characters still fit; at 81 the line is full and nothing is added.
  std::string t = CutTo(text, size_t(TxtScreenColumns - TxtPromptColumn + 1));
  std::memcpy(&TxtPromptLine[TxtPromptColumn - 1], t.data(), t.size());
  TxtPromptColumn += int(t.size());
  TxtGotoXY(std::min(TxtPromptColumn, TxtScreenColumns), TxtVideoSetup.promptRow);
}

void TxtPrompt(const std::string& text) {
  TxtPromptClear();
  TxtPromptAppend(CutTo(text, TxtScreenColumns));
  TxtShowPromptLine();
}

void TxtShowPromptLine() {
  std::memcpy(TxtRowChars, TxtPromptLine, sizeof TxtRowChars);
  TxtRowSetAttr(0, TxtScreenColumns, TxtRoleAttr(RoleDefault));
  bool shown = false;
  // Columns 2 to 21 alone decide whether the line counts as empty.
  for (int c = 2; c <= 21; ++c) shown = shown || TxtPromptLine[c - 1] != TxtBlankChar();
  if (shown)
    TxtFlushRow(TxtVideoSetup.promptRow);
  else
    TxtMemToScreen(TxtSavedPromptRow, TxtVideoOffset(TxtVideoSetup.promptRow, 1), TxtScreenColumns);
}

void TxtSavePromptRow() {
  TxtScreenToMem(TxtVideoOffset(TxtVideoSetup.promptRow, 1), TxtSavedPromptRow, TxtScreenColumns);
}

}  // namespace fc
