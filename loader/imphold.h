#pragma once
// An automatic run holds the locks that other programs take for one change
// (the card count's and every index's header lock) over a batch of cards,
// up to ImpHoldCards cards or ImpHoldMicros, then lets go so that the others
// get their turn. The existing-card test and the add of a card share one
// hold: two runs that bring the same new key at once then add it once. The
// index changes of a hold reach the files when it ends, so a run that is
// killed may lack the keys of the cards of its last hold.
#include <cstdint>

namespace fc {

constexpr int ImpHoldCards = 1000;
constexpr uint64_t ImpHoldMicros = 20000;

// Unit state, reset by ImpResetHold (which takes no lock back).
void ImpResetHold();

// Takes the locks unless held; false when one was not obtained (reported),
// then nothing is held.
bool ImpHoldLocks();
// Writes the keys of the hold's cards, each index's as one change, and lets
// go. When an index could not be written, the cards the hold added lack keys:
// they are flagged as removed (the next run brings them again) and their
// number comes back, for the totals; ImpWriteFailed is set.
int32_t ImpReleaseLocks();
bool ImpHolding();
// One record done in the hold: lets go when the batch is full or its time
// is up; gives what ImpReleaseLocks gives.
int32_t ImpHeldRecordDone();

}  // namespace fc
