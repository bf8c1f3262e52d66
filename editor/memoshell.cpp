/*
 * Runs the shell menu on the prompt row and moves text between the edit and the clipboard.
 * MemoShellMenu offers reading only when the text is editable and no block is marked, and tests
 * the same condition again when the key is carried out. Text goes out through MemoPlainText and
 * comes in through MemoClean, piece by piece, with one wrap at the end.
 */
#include "editor/memoshell.h"

#include <algorithm>
#include <vector>

#include "editor/memoclean.h"
#include "editor/memoprompt.h"
#include "editor/memotext.h"
#include "platform/console.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/shell.h"

namespace fc {

namespace {

constexpr uint16_t ClipChunk = 256;

const char* const MenuText =
    "@H1@S=@HG@Sa naar WP-Shell    @HPrikbord:  2@S=@HB@Sewaren   @H3@S=@HT@Soevoegen";
const char* const ReadItem = "   @H4@S=@HO@Sphalen";

// The menu's key, upper case; the cursor waits on the "0" at its end.
uint8_t AskMenuKey(const MemoState& m, bool canRead) {
  MemoPrompt saved;
  MemoPromptOpen(std::string(MenuText) + (canRead ? ReadItem : "") + "   @H0", saved);
  GotoXY(WhereX() - 1, 1);
  GetKeyUpper();
  uint8_t key = LastChar;
  MemoPromptClose(m, saved);
  return key;
}

void SwitchToShell() {
  std::vector<uint8_t> screen;
  SaveRect(screen, 1, 1, 80, ScreenRows);
  ShellSwitch();
  RestoreRect(screen, 1, 1, 80, ScreenRows);
}

// The block, or the whole text, with soft blanks as blanks.
void AppendToClipboard(MemoState& m) {
  // The whole text is the default; MemoBlockRange leaves these bounds alone when no block is
  // marked.
  int lo = 1, hi = MemoLength(m) + 1;
  MemoBlockRange(m, lo, hi);
  std::string text = MemoPlainText(m, lo, hi, ' ');
  ShellClipAppend(reinterpret_cast<const uint8_t*>(text.data()),
                  static_cast<uint16_t>(text.size()));
  m.anchor = 0;
}

// Whether the clipboard holds, from pos on, anything that the cleaning keeps.
bool ClipHasMore(uint32_t pos, MemoCleaner cleaner) {
  std::vector<uint8_t> chunk(ClipChunk);
  for (;;) {
    uint16_t got = ShellClipRead(ClipChunk, pos, chunk.data());
    std::string bytes(chunk.begin(), chunk.begin() + got);
    if (!MemoClean(cleaner, bytes).empty()) return true;
    // A short read means the end of the clipboard.
    if (got < ClipChunk) return false;
  }
}

}  // namespace

void MemoClipRead(MemoState& m) {
  MemoCleaner cleaner;
  uint32_t pos = 0;
  // The insertion point runs ahead on its own, while the cursor stays before the text read in.
  int at = m.position;
  std::vector<uint8_t> chunk(ClipChunk);
  for (;;) {
    int room = MemoRoom(m);
    if (room == 0) {
      if (ClipHasMore(pos, cleaner)) MessageWait("Buffer vol.");
      break;
    }
    // Room is counted anew each round, because cleaning can drop bytes. With room for 10, ten
    // bytes that clean to 8 leave 2, and the next read asks for 2.
    uint16_t want = static_cast<uint16_t>(std::min<int>(ClipChunk, room));
    uint16_t got = ShellClipRead(want, pos, chunk.data());
    std::string text = MemoClean(cleaner, std::string(chunk.begin(), chunk.begin() + got));
    MemoInsertText(m, at, text);
    at += static_cast<int>(text.size());
    if (got < want) break;
  }
  // Wrapping waits until the loop is done, as word breaks placed earlier would shift the cells
  // that at counts on.
  MemoWrapAll(m);
}

void MemoShellMenu(MemoState& m) {
  if (!ShellPresent) return;
  bool canRead = m.editable && m.anchor == 0;
  switch (AskMenuKey(m, canRead)) {
    case '1': case 'G':
      SwitchToShell();
      break;
    case '2': case 'B': case 'S':
      ShellClipSave("");
      AppendToClipboard(m);
      break;
    case '3': case 'A': case 'T':
      AppendToClipboard(m);
      break;
    case '4': case 'O': case 'R':
      if (canRead) MemoClipRead(m);
      break;
    default:
      break;
  }
}

}  // namespace fc
