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
int32_t countAtStart = 0;  // cards beyond it are the hold's own (no other program appends)

// The card's keys in the indexes whose hold was written, IdxDataRef's card
// in the buffer.
void DropKeys(int32_t card, const bool written[]) {
  for (int i = 1; i <= IndexCount; ++i) {
    IdxFile* f = ImpIndexFile(i);
    if (!f || !written[i]) continue;
    IdxDataRef = card;
    ImpCardKey(i);
    IdxDataRef = card;
    if (IdxInclude) DeleteKey(*f);
  }
}

// The hold's cards lack their keys in an index that could not be written:
// flagged "*" and without keys in the others, they are no live cards. A card
// that came flagged from the source is one already.
int32_t WithdrawCards(const bool written[]) {
  int32_t withdrawn = 0;
  int32_t keep = IdxDataRef;
  for (int32_t c = countAtStart + 1; c <= MainDbf.cardCount; ++c) {
    IdxDataRef = c;
    MainDbf.bufferedCard = -1;
    if (!DbfReadRecord(MainDbf) || MainDbf.buffer[0] != ' ') continue;
    DropKeys(c, written);
    IdxDataRef = c;
    if (DbfMarkDeleted(MainDbf, false)) ++withdrawn;
  }
  MainDbf.bufferedCard = -1;
  IdxDataRef = keep;
  return withdrawn;
}

}  // namespace

void ImpResetHold() {
  held = false;
  cards = 0;
  since = 0;
  countAtStart = 0;
}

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
  countAtStart = MainDbf.cardCount;
  return true;
}

int32_t ImpReleaseLocks() {
  if (!held) return 0;
  bool written[MaxIndexDefs + 1];
  bool all = true;
  for (int i = IndexCount; i >= 1; --i) {
    IdxFile* f = ImpIndexFile(i);
    written[i] = !f || IdxRelease(*f);
    all = all && written[i];
  }
  int32_t withdrawn = all ? 0 : WithdrawCards(written);
  if (!all) ImpWriteFailed = true;
  DbfReleaseCount(MainDbf);
  held = false;
  return withdrawn;
}

bool ImpHolding() { return held; }

int32_t ImpHeldRecordDone() {
  if (!held) return 0;
  if (++cards < ImpHoldCards && MonotonicMicros() - since < ImpHoldMicros) return 0;
  return ImpReleaseLocks();
}

}  // namespace fc
