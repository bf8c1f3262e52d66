#pragma once
// The one answer of a menu item whose screen this version does not have.
#include <string>

namespace fc {

// The message "<item>" is in deze versie nog niet beschikbaar. with the
// item's text without its "~", trimmed; the menu follows again.
void ItemNotAvailable(const std::string& itemText);

}  // namespace fc
