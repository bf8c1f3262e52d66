#pragma once
// The screen "Gekoppelde configuraties": the links from the application to
// at most 16 other applications. A link ties a control field of the main
// table, of an earlier link or of the formulas to an indexed field of the
// linked table; the screen edits entries 1..LinkCount of CardFiles and opens
// each linked table only to read its field list.
#include <string>

#include "support/picklist.h"

namespace fc {

// What the screen keeps between its steps: the list of links with its
// highlight, and the link being edited.
struct LinkScreen {
  PickList list;
  int current = 1, top = 1;
  int link = 0;
};

// The screen; returns at once while a user configuration is edited.
void LinkMaintenance();
// The screen's list: one line per link, the previous highlight kept.
void BuildLinkList(LinkScreen& s);
// The list line of link n, under the screen's column headings.
std::string LinkLineText(int n);
// The form for link s.link; true when its index file exists and the form
// was gone through.
bool EditLink(LinkScreen& s);

}  // namespace fc
