#pragma once
// The help of the screen "Formules" (designer/formulas): two pages of text,
// then the built-in functions of each result kind with their argument lists.
#include <cstdint>
#include <string>

namespace fc {

// The help pages under the title "Help", the screen put back afterwards.
void FormulaHelp();
// The help pages; true when one was left with an abort key.
bool FormulaHelpText();
// A function's argument list from its signature: 0052h is "st,nr1".
std::string WriteSignature(uint16_t signature);

}  // namespace fc
