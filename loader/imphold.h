#pragma once
// An automatic run holds the locks that other programs take for one change
// (the card count's and every index's header lock) over a batch of cards,
// up to ImpHoldCards cards or ImpHoldMicros, then lets go so that the others
// get their turn. The existing-card test and the add of a card share one
// hold: two runs that bring the same new key at once then add it once.
#include <cstdint>

namespace fc {

constexpr int ImpHoldCards = 1000;
constexpr uint64_t ImpHoldMicros = 20000;

// Takes the locks unless held; false when one was not obtained (reported),
// then nothing is held.
bool ImpHoldLocks();
void ImpReleaseLocks();
bool ImpHolding();
// One record done in the hold: lets go when the batch is full or its time
// is up.
void ImpHeldRecordDone();

}  // namespace fc
