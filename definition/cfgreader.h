#pragma once
// The configuration reader: loads an application definition (.DEF) or a
// user configuration (.CFG) into the configuration's globals. A definition
// opens its main table (or creates it again from its field records), fills
// the linked tables, the formulas, the index definitions and the layouts; a
// user configuration reads its definition first and then applies what it
// changes. In tool mode the index files are opened, a missing one built,
// and the read stops before the printer layouts.
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// True when the file (and a user configuration's definition) was read
// without an invalid line and its base was read: a definition's index line,
// a user configuration's definition. For a definition, name comes back as
// the main table's full name; after a refused version line, as that line.
bool ReadConfiguration(std::string& name, bool isDef, bool toolMode);

// Makes DefaultIndex the active index (1 when it names none), opening its
// file; index 1 when that fails.
void CfgActivateDefaultIndex();
// Every filled cell of the card image gets its colour: box-drawing
// characters the frame colour, all others the standard colour.
void CardScreenColourize(CardLayout& L);

}  // namespace fc
