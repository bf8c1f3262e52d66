#include "vault/slots.h"

#include <string>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/indexselect.h"
#include "storage/idxjournal.h"
#include "storage/index.h"
#include "storage/indexfile.h"
#include "support/files.h"
#include "support/ioerrors.h"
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

namespace {

// The slot's side file holds nothing to put back: the last change written
// through it ended (the index's header on disk is the one it wrote), or
// there is none.
bool SideSettled(const IdxFile& slot) {
  SavedValue<bool> quiet(ShowErrors, false);
  SavedValue<bool> failed(IOFailed);
  uint8_t header[IdxHeaderSize];
  int32_t records = 0;
  return IdxReadHeaderBytes(slot.file, header) && IdxSidePending(slot, header, records) == 0;
}

// A closed index's side file goes when no other program has the index (or
// the side file itself, which then refuses the erase) open: nobody needs
// it, and the next program that opens the index for writing makes it anew.
void EraseUnusedSide(const std::string& index) {
  SavedValue<bool> quiet(ShowErrors, false);
  SavedValue<bool> failed(IOFailed);
  std::string side = IdxSideName(index);
  if (FileExists(side) && !FileInUse(index)) EraseFile(side);
}

}  // namespace

bool VaultCloseAllIndexes() {
  bool ok = true;
  for (IdxFile& slot : Vault.slots) {
    if (slot.id == 0) continue;
    std::string index = slot.file.name;
    bool settled = !slot.readOnly && SideSettled(slot);
    IdxClose(slot);
    ok = ok && IdxOk;
    if (settled && IdxOk) EraseUnusedSide(index);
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
