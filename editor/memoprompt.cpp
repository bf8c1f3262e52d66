#include "editor/memoprompt.h"

#include "editor/memotext.h"
#include "platform/console.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t ScanF2 = 0x3C;
constexpr size_t SearchMax = 40;

// The text from the character after the cursor on, as it reads (a soft
// blank is a blank, a word break nothing), and the position of each
// character in it.
std::string TextAfterCursor(const MemoState& m, std::vector<int>& at) {
  std::string hay;
  for (int p = m.position + 1; p <= MemoLength(m); ++p) {
    MemoCell c = MemoCellAt(m, p);
    if (c == MemoWordBreak) continue;
    hay.push_back(c == MemoSoftBlank ? ' ' : static_cast<char>(c));
    at.push_back(p);
  }
  return hay;
}

// The search text edited on the prompt row, as typed; false after an abort.
bool AskSearchText(MemoState& m, std::string& text) {
  MemoPrompt saved;
  MemoPromptOpen("Zoek: ", saved);
  {
    SavedValue<bool> asTyped(UpperCaseKeys, false);
    bool f2WasExit = ExitScans[ScanF2];
    AddExitScans(KeysOf({ScanF2}));
    EditString(text, m.searchText, WhereX(), 1, static_cast<int>(SearchMax));
    if (!f2WasExit) RemoveExitScans(KeysOf({ScanF2}));
  }
  bool aborted = IsAbortKey();
  MemoPromptClose(m, saved);
  return !aborted;
}

}  // namespace

void MemoPromptOpen(const std::string& prompt, MemoPrompt& saved) {
  SaveRect(saved.row, 1, 1, 80, 1);
  saved.attr = TextAttr;
  ColorStandard();
  ScrollUp(1, 1, 80, 1, 0);
  ColorHighlight();
  GotoXY(1, 1);
  WriteMarkup(prompt);
  AddExitChars(KeysOf({13}));
  UpperCaseKeys = true;
}

void MemoPromptClose(const MemoState& m, const MemoPrompt& saved) {
  RestoreRect(saved.row, 1, 1, 80, 1);
  TextAttr = saved.attr;
  if (!(m.flags & mfEnterAccepts)) RemoveExitChars(KeysOf({13}));
  UpperCaseKeys = false;
}

void MemoSearch(MemoState& m) {
  std::string text;
  if (!AskSearchText(m, text)) return;
  m.searchText = CutTo(Trim(text), SearchMax);
  if (m.searchText.empty()) return;
  std::vector<int> at;
  std::string hay = TextAfterCursor(m, at);
  std::string pattern = m.searchText;
  int found = FindUpper(UpperStr(pattern), hay.data(), hay.size());
  if (found > 0)
    m.position = at[size_t(found - 1)];
  else
    MessageWait("\"" + m.searchText + "\" niet gevonden.");
}

}  // namespace fc
