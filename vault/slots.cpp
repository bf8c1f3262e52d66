#include "vault/slots.h"

#include <string>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/indexselect.h"
#include "storage/index.h"
#include "support/saved.h"
#include "vault/state.h"

namespace fc {

void VaultOpenAllIndexes() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  int start = ActiveIndex;
  for (int step = 0; step < IndexCount; ++step) {
    ActiveIndex = ActiveIndex % IndexCount + 1;
    IdxFile& slot = Vault.slots[size_t(ActiveIndex)];
    if (slot.id != 0) IdxClose(slot);
    // The slot takes the file over: ActiveIdxFile must not close it when
    // the next index is opened into it.
    if (OpenActiveIndex(true)) slot = ActiveIdxFile;
    ActiveIdxFile = IdxFile{};
  }
  ActiveIndex = start;
}

bool VaultCloseAllIndexes() {
  bool ok = true;
  for (IdxFile& slot : Vault.slots) {
    if (slot.id == 0) continue;
    IdxClose(slot);
    ok = ok && IdxOk;
    slot = IdxFile{};
  }
  return ok;
}

void VaultStepIndex(bool forward) {
  if (IndexCount < 1) return;
  ActiveIndex += forward ? 1 : -1;
  if (ActiveIndex > IndexCount) ActiveIndex = 1;
  if (ActiveIndex < 1) ActiveIndex = IndexCount;
  SetActiveIndexKey();
}

void VaultForEachKey(void (*each)(IdxFile& slot)) {
  SavedValue<std::string> key(IdxKey);
  SavedValue<int32_t> card(IdxDataRef);
  for (int step = 0; step < IndexCount; ++step) {
    VaultStepIndex(true);
    if (IdxInclude && !IdxKey.empty()) each(Vault.slots[size_t(ActiveIndex)]);
    IdxDataRef = card.old();
  }
}

}  // namespace fc
