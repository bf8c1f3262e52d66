#pragma once
// The card options that are chosen on the card itself: how far down the
// card (and the daughter list under it) reaches, and where the lookup lists
// of the card's fields open.
#include <cstdint>
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// The card's last row chosen with the arrow keys; 0 (standard) keeps the
// whole card. Unless aborted, setting := the row. True when it changed.
bool EditHeight(CardLayout& card, uint8_t& setting, const std::string& label);
// The card height, then, with a default detail link, the daughter list's.
void CardHeight(CardLayout& card);
// "Wijzigen kaarthoogte" on the main card.
void MainCardHeight();
// "Positie opzoeklijstjes": the row and column, then the heights above and
// below, each changed as the keys are pressed.
void LookupListPosition();

}  // namespace fc
