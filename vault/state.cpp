/*
 * Closes the state's open files before a fresh record overwrites their handles.
 */
#include "vault/state.h"

namespace fc {

void VaultReset() {
  DbfClose(Vault.mainTable);
  if (Vault.selection.id != 0) IdxClose(Vault.selection);
  for (IdxFile& slot : Vault.slots)
    if (slot.id != 0) IdxClose(slot);
  Vault = VaultStateRec{};
}

}  // namespace fc
