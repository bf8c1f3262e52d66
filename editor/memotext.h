#pragma once
// The memo editor's text: its lines, insertion and deletion within the room
// of maxLength characters, the word wrap with its two kinds of line end, and
// the text as it leaves the editor.
#include <string>

#include "editor/memostate.h"

namespace fc {

int MemoLength(const MemoState& m);      // cells
int MemoRealLength(const MemoState& m);  // characters: word breaks not counted
int MemoRoom(const MemoState& m);        // characters that still fit
MemoCell MemoCellAt(const MemoState& m, int p);  // 0 outside the text
void MemoSetCell(MemoState& m, int p, MemoCell c);
bool MemoIsLineEnd(MemoCell c);    // CR, soft blank, word break
bool MemoIsSeparator(MemoCell c);  // CR, blank, soft blank (word moves)

int MemoLineStart(const MemoState& m, int p);
// The line end at or after p, or length + 1 on a last line without one.
int MemoLineEnd(const MemoState& m, int p);
int MemoLineNumber(const MemoState& m, int p);  // 1-based

// Room for n characters at p; a tone of 300 Hz and false when they do not
// fit. The cursor and the block's anchor move along when the room is made
// before them. Sets changed.
bool MemoMakeRoom(MemoState& m, int p, int n);
// Inserts the bytes at p, when they fit (MemoMakeRoom).
bool MemoInsertText(MemoState& m, int p, const std::string& bytes);
void MemoDeleteAt(MemoState& m, int p, int n);  // sets changed

// Wraps the line that starts at start to the width of the text area.
// changed tells whether a line end was placed or taken away; next is the
// start of the line after it.
struct MemoWrapResult {
  bool changed;
  int next;
};
MemoWrapResult MemoWrapLine(MemoState& m, int start);
void MemoWrapAll(MemoState& m);
// From the start of the cursor's line (the line above too when it ends
// softly) for as long as that changes something.
void MemoRewrapFromCursor(MemoState& m);

// The characters of positions from..to - 1 as they leave the editor: a soft
// blank becomes softAs, a word break nothing.
std::string MemoPlainText(const MemoState& m, int from, int to, char softAs);

// The block as positions lo..hi - 1; false when none is marked.
bool MemoBlockRange(const MemoState& m, int& lo, int& hi);

}  // namespace fc
