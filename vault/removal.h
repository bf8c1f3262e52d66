#pragma once
// The removal of an archive run: every card of the selection that the copy
// put into the archive gets the removal flag "*" in the main table (the
// configuration in memory), when its rights formulas allow it and no other
// program blocks it. Without a compression its keys leave every index and
// the fields whose default is applied to changed cards are refreshed; with
// one the compression drops the card and builds the indexes anew.
namespace fc {

struct IdxFile;

void VaultRemoveCards(IdxFile& selection, bool compress);
// Removes the current card (IdxDataRef) of the main table; check is unused.
void VaultRemoveCard(bool check, bool compress);
// The application's formulas for changing and for removing cards (where
// they are set) both allow it for the current card.
bool VaultMayChangeCard();
// Deletes the current card's keys from every index slot.
void VaultDeleteCardKeys();

}  // namespace fc
