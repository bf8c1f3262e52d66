#pragma once
// The index slots of a run: the index file of every index definition of the
// configuration in memory, open at once, so that a card's keys go into (or
// out of) all of them. Stepping from index to index makes each active in
// turn and computes the current card's key for it.
namespace fc {

struct IdxFile;

// Opens (building a missing one) the file of every index definition into its
// slot, from the index after the active one round to it; the active index is
// the same afterwards, and ActiveIdxFile holds no file.
void VaultOpenAllIndexes();
// Closes every open slot, its pages written and its file on disk; false
// when one of them failed.
bool VaultCloseAllIndexes();
// Makes the next (or previous) index active, wrapping at either end, and
// computes the current card's key for it into IdxKey.
void VaultStepIndex(bool forward);
// For every index, from the one after the active one round to the active
// one: its key of the current card computed, then each(slot) when the card
// has a key there (IdxInclude). IdxKey and IdxDataRef are put back after.
void VaultForEachKey(void (*each)(IdxFile& slot));

}  // namespace fc
