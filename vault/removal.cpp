#include "vault/removal.h"

#include <string>

#include "definition/config.h"
#include "loader/carddefaults.h"
#include "loader/cardvalues.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"
#include "vault/progress.h"
#include "vault/slots.h"
#include "vault/state.h"

namespace fc {

namespace {

VaultProgress ShowRemovalProgress(int keyLength) {
  std::string table = ShortPath(ChangeExt(Vault.mainName, ".DBF"), 30);
  return VaultShowProgress("Afvoeren kaarten van " + table + " (Esc=Afbreken): ", keyLength);
}

// A rights formula: none allows everything; else its yes/no value for the
// current card must be above 0.
bool FormulaAllows(const std::string& name) {
  if (Trim(name).empty()) return true;
  Real6 value{};
  bool error = false;
  EvalFormulaNo(FindFormula(name), FormulaKind::YesNo, value, error, true);
  return Real6FromLong(0) < value;
}

void DeleteSlotKey(IdxFile& slot) {
  int32_t card = IdxDataRef;
  IdxFindKey(slot);
  if (IdxOk && IdxDataRef == card) DeleteKey(slot);
}

void AddSlotKey(IdxFile& slot) { AddKey(slot); }

// The fields whose default is applied to changed cards get it again; true
// when one of them changed.
bool RefreshFields() {
  CardLayout& L = MainCardLayout;
  for (CardField& f : L.fields) f.flags &= uint8_t(~CardFieldChangedBit);
  bool changed = false;
  for (int n = 1; n <= L.count; ++n) {
    if (UpCase(L.fields[size_t(n - 1)].defaultMoment) != 'R') continue;
    CardFieldSet(L, n, CardFieldDefault(L, n, false));
    changed = changed || (L.fields[size_t(n - 1)].flags & CardFieldChangedBit);
  }
  return changed;
}

// One entry of the selection whose card lies in the main table.
void RemoveEntry(int32_t card, bool compress, VaultProgress& at, int keyLength) {
  IdxDataRef = card;
  if (!DbfReadRecord(MainDbf)) {
    at = ShowRemovalProgress(keyLength);
    return;
  }
  if (MainDbf.buffer[0] == '*') {
    ++Vault.counts.alreadyRemoved;
    return;
  }
  // A card the copy did not bring into the archive stays where it is.
  if (size_t(card) >= Vault.inArchive.size() || !Vault.inArchive[size_t(card)]) return;
  ResetLinkedRecords();
  VaultRemoveCard(false, compress);
  // A message (a blocked card, a lock that failed) took the progress line
  // away with it.
  if (!MessageWindow.Open) at = ShowRemovalProgress(keyLength);
}

}  // namespace

bool VaultMayChangeCard() {
  ResetFormulaResults();
  return FormulaAllows(ModifyRightsFormula) && FormulaAllows(DeleteRightsFormula);
}

void VaultDeleteCardKeys() { VaultForEachKey(DeleteSlotKey); }

void VaultRemoveCard(bool, bool compress) {
  if (!VaultMayChangeCard()) {
    ++Vault.counts.notAllowed;
    return;
  }
  int32_t card = IdxDataRef;
  // Under the card's lock from the test of its flag to the flag written:
  // another program cannot block or remove it in between.
  if (!DbfHoldFlag(MainDbf)) return;
  bool free = MainDbf.buffer[0] == ' ';
  bool refreshed = false;
  if (free && !compress) {
    VaultDeleteCardKeys();
    refreshed = RefreshFields();
  }
  ++Vault.counts.removed;
  bool marked = DbfMarkDeleted(MainDbf, refreshed);
  DbfReleaseFlag(MainDbf);
  IdxDataRef = card;
  if (free && !marked && !compress) VaultForEachKey(AddSlotKey);  // the card stays live
}

void VaultRemoveCards(IdxFile& selection, bool compress) {
  IdxFile walk = selection;
  IdxClearKey(walk);
  IdxNextKey(walk);
  int keyLength = walk.keyLength;
  VaultProgress at = ShowRemovalProgress(keyLength);
  int32_t countdown = Vault.counts.selected + 1;
  while (IdxOk) {
    std::string key = IdxKey;
    int32_t card = IdxDataRef;
    if (card >= 1 && card <= MainDbf.cardCount) {
      VaultShowEntry(at, countdown);
      RemoveEntry(card, compress, at, keyLength);
    } else {
      ++Vault.counts.missingAtRemoval;
    }
    --countdown;
    IdxKey = key;
    IdxDataRef = card;
    IdxNextKey(walk);
    if (IdxOk && UserBreak()) {
      if (AskYesNo("Weet u zeker dat u het afvoeren van kaarten wilt afbreken")) break;
      at = ShowRemovalProgress(keyLength);
    }
  }
  Vault.counts.notRemovedByBreak = countdown - 1;
  CloseMessage();
}

}  // namespace fc
