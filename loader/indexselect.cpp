/*
 * Steps through the indexes until a file opens, and installs a key source only for an index that
 * did open.
 */
#include "loader/indexselect.h"

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "storage/cardfiles.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/messages.h"

namespace fc {

void SetActiveIndexKey() {
  // An index number out of range leaves the key source and IdxKey as they were.
  if (ActiveIndex < 1 || ActiveIndex > IndexCount) return;
  const IndexDef& d = IndexDefs[size_t(ActiveIndex)];
  SetKeySource(&MainDbf, d.fieldNo, d.formula ? FormulaFile : 0, &MainListLayout);
  CardKeyProc();
}

bool SelectNextIndex(bool forward) {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  // With three indexes and number 2 active, a forward step tries 3, 1 and then 2.
  for (int tried = 0; tried < IndexCount; ++tried) {
    ActiveIndex += forward ? 1 : -1;
    if (ActiveIndex > IndexCount) ActiveIndex = 1;
    if (ActiveIndex < 1) ActiveIndex = IndexCount;
    if (OpenActiveIndex(true)) {
      SetActiveIndexKey();
      return true;
    }
  }
  MessageWait("Geen van de indexbestanden van " + FileNameOf(MainDbf.file) +
              " kon worden geopend.");
  return false;
}

}  // namespace fc
