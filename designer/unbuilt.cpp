/*
 * Strips and trims a menu item's text, quotes it in one message and waits.
 */
#include "designer/unbuilt.h"

#include "support/menus.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

void ItemNotAvailable(const std::string& itemText) {
  MessageWait("\"" + Trim(StripTilde(itemText)) + "\" is in deze versie nog niet beschikbaar.");
}

}  // namespace fc
