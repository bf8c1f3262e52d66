#pragma once
// The active index outside the card program: its key source installed and
// the current card's key computed, and stepping to the next (or previous)
// index whose file opens, building a missing file on the way.
namespace fc {

// CardKeyProc computes the active index's key of the current card into
// IdxKey: of its main-table field, or of its formula for a formula index.
void SetActiveIndexKey();
// Closes the active index file and makes the next index (forward) or the
// previous one active, wrapping at either end, until a file opens or every
// index was tried once; the one it started on is tried last. False, with a
// message, when no index file opens: then no index file is open.
bool SelectNextIndex(bool forward);

}  // namespace fc
