#pragma once
// The memo editor and DOS text files, in code page 437 both ways: the text
// or its block written out (CR LF at each hard return, a blank for a soft
// blank, nothing for a word break), and a file read in at the cursor.
#include <string>

#include "editor/memostate.h"

namespace fc {

// F10 (name empty: asked on the prompt row, the block alone when one is
// marked) and the accept of a text whose title names its file. A given file
// is replaced only once the new text is written beside it.
bool MemoSaveToFile(MemoState& m, const std::string& givenName);

// Reads a DOS text file in at the cursor: a WordPerfect document is
// refused, a file too long for the room is cut or left on the user's word,
// what is read is cleaned, and the text is wrapped again.
void MemoImportDosText(MemoState& m, const std::string& name);

// Shift-F10: the file chosen with the file picker, then MemoImportDosText.
void MemoImportPicked(MemoState& m);

}  // namespace fc
