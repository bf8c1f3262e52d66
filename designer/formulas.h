#pragma once
// The screen "Formules": the application's formulas (the fields of the
// formula pseudo-table, card file 17, with their sources) listed, explained
// in a help text, made, changed, deleted and copied. A source is edited in
// the memo editor, where F3 shows the help and F9 inserts a field reference.
#include <cstdint>
#include <string>

#include "designer/formulahelp.h"
#include "support/picklist.h"

namespace fc {

// The list of formulas with its highlight between rebuilds.
struct FormulaScreen {
  PickList list;
  int current = 1, top = 1;
};

// The screen; returns at once while a user configuration is edited.
void FormulaMaintenance();
// The list: one line per formula, the previous highlight kept.
void BuildFormulaList(FormulaScreen& s);
// The list line of formula n.
std::string FormulaLineText(int n);
// Rows 22 to the last cleared and formula n's source written there in the
// inverse colour (nothing when there is no formula n).
void ShowFormulaText(int n);
// While a source is edited: F3 (help) through the hot-key procedure, F9 of
// the memo editor picks a field reference, and the top line says so.
void EditFormulaHooks();
// The designer's own hot-key procedure and keys again, F9 doing nothing.
void ResetFormulaHooks();
// The hot-key procedure while a source is edited: F3 shows the help; the
// key is used up.
void EditFormulaText();
// The memo editor's F9: a field reference chosen into MessageText.
void ChooseFieldName();

}  // namespace fc
