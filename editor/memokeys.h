#pragma once
// The memo editor's keys: the key in LastChar / LastScan (LastBiosScan for
// the grey keys) carried out on the edit. A key the editor does not know
// gives a tone when it is an extended key, and so does an editing key on a
// read-only text or one that a marked block forbids.
#include "support/messages.h"
#include "editor/memostate.h"

namespace fc {

// Called by F5 and F9; each may leave a text in MessageText, which is
// inserted at the cursor. EmptyProc by default (MemoUnitInit).
inline Proc MemoF5Hook = EmptyProc;
inline Proc MemoF9Hook = EmptyProc;

void MemoHandleKey(MemoState& m);

}  // namespace fc
