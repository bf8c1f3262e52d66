#pragma once
// The detail cards of a link: every card of linked card file n whose key
// equals the key of the card linked to the current main card, found through
// the linked file's index, with a formula evaluated on each (ALLDETAILS).
//
// Reads the cards through storage/cardfiles, whose formulas may call it.
#include <string>

#include "storage/formula.h"

namespace fc {

// The text results of the named formula over the detail cards of card file
// n, joined (at most 80 characters), and its number results summed; nothing
// unless n is 1..16 and the name is not empty. The index globals come back
// as they were, and every linked card file is marked not loaded.
void EvalAllDetails(int cardFile, FormulaKind kind, const std::string& formulaName,
                    std::string& text, Real6& sum);

}  // namespace fc
