#include "loader/imphold.h"

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/cardfill.h"
#include "platform/clock.h"
#include "storage/dbase.h"
#include "storage/index.h"

namespace fc {

namespace {

bool held = false;
int cards = 0;
uint64_t since = 0;

}  // namespace

// Always the count first, then the indexes in their order, as every run
// does: two runs never wait for each other in a circle.
bool ImpHoldLocks() {
  if (held) return true;
  if (!DbfHoldCount(MainDbf)) return false;
  held = true;
  for (int i = 1; i <= IndexCount; ++i) {
    IdxFile* f = ImpIndexFile(i);
    if (f && !IdxHold(*f)) {
      ImpReleaseLocks();
      return false;
    }
  }
  cards = 0;
  since = MonotonicMicros();
  return true;
}

void ImpReleaseLocks() {
  if (!held) return;
  for (int i = IndexCount; i >= 1; --i)
    if (IdxFile* f = ImpIndexFile(i)) IdxRelease(*f);
  DbfReleaseCount(MainDbf);
  held = false;
}

bool ImpHolding() { return held; }

void ImpHeldRecordDone() {
  if (!held) return;
  if (++cards >= ImpHoldCards || MonotonicMicros() - since >= ImpHoldMicros) ImpReleaseLocks();
}

}  // namespace fc
