#include "loader/impselect.h"

#include "loader/impdbf.h"
#include "loader/impsource.h"
#include "storage/index.h"
#include "support/messages.h"

namespace fc {

namespace {

// A file cannot hold more than ten entries a record, so a damaged tree that
// leads round in a circle ends there.
int64_t MostEntries() { return int64_t(ImpSelectionFile.recordCount) * IdxMaxItems; }

bool NextValidEntry() {
  const int64_t most = MostEntries();
  for (;;) {
    IdxNextKey(ImpSelectionFile);
    ImpSelectionKey = IdxKey;
    ImpSelectionCard = IdxDataRef;
    if (!IdxOk || ++ImportSource.walked > most) return false;
    if (IdxDataRef >= 1 && IdxDataRef <= ImpSourceTable.cardCount) return true;
  }
}

}  // namespace

bool ImpOpenSelection() {
  ImpClearSource();
  int keyLength = 0;
  if (!IdxReadKeyLength(SelectionFileName, keyLength) || keyLength < 1 ||
      !IdxOpenReadOnly(ImpSelectionFile, SelectionFileName, keyLength, true)) {
    MessageWait(SelectionFileName + " is geen Fichora selectiebestand.");
    return false;
  }
  if (!ImpOpenDbfTable()) {
    IdxClose(ImpSelectionFile);
    return false;
  }
  // the table's cards count as records, unless the selection lists none of them
  ImpSelectionFirst();
  if (ImportSource.atEnd) ImpRecordCount = 0;
  return true;
}

void ImpSelectionFirst() {
  ImportSource.walked = 0;
  IdxClearKey(ImpSelectionFile);
  ImportSource.atEnd = !NextValidEntry();
}

bool ImpSelectionPrev() {
  IdxKey = ImpSelectionKey;
  IdxDataRef = ImpSelectionCard;
  IdxFindKey(ImpSelectionFile);
  for (int64_t steps = 0; IdxOk && steps < MostEntries(); ++steps) {
    IdxPrevKey(ImpSelectionFile);
    if (!IdxOk) break;
    if (IdxDataRef < 1 || IdxDataRef > ImpSourceTable.cardCount) continue;
    ImpSelectionKey = IdxKey;
    ImpSelectionCard = IdxDataRef;
    ImportSource.atEnd = false;
    return true;
  }
  return false;
}

void ImpSelectionNext() {
  IdxKey = ImpSelectionKey;
  IdxDataRef = ImpSelectionCard;
  IdxFindKey(ImpSelectionFile);
  ImportSource.atEnd = !NextValidEntry();
}

}  // namespace fc
