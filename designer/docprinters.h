#pragma once
// The documentation report's print layouts and printer definitions. A
// layout is one stream of texts and field runs whose own line ends make the
// lines; its lines are written whole.
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// A print text as it stands, its codes readable: 04h "x", 0Fh "*", 12h
// "^R", 05h "^E".
std::string DocWriteCodes(const std::string& text);
// A print layout under a titled line; nothing for one without items.
void DocWriteLayout(const std::string& title, const PrintLayout& layout);
// The part of printer n (names of at most 2 characters, the free "-", are
// skipped).
void DocWritePrinter(int n);

}  // namespace fc
