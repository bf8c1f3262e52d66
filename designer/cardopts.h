#pragma once
// The card options of the "Kaartontwerp" pull-down that edit settings of
// the loaded configuration: the input order of the card fields, the memo
// settings, the meaning of the arrow keys, the formulas that decide whether
// a card may be saved, changed or deleted, and the file name at the bottom
// of the screen. The card heights and the lookup-list position are
// designer/cardheight, the removal of unused table fields
// designer/unusedfields.
#include <string>
#include <vector>

namespace fc {

// "Volgorde wijzigen velden": the edit numbers chosen field by field on the
// whole card; they stay a permutation of 1..count.
void FieldOrder();
// Where a field's number of n digits is written so that it stays on the
// 80 columns.
int ColumnForNumber(int column, int n);
// "Instellingen memovelden": buffer size, memo lines, the F8 submenu.
void MemoOptions();
// "Betekenis pijltjestoetsen": arrows between fields, and Tab or Ctrl-arrows
// to switch the lookup index of linked fields.
void ArrowKeyOptions();
// "Voorwaarde bewaar/wijzig kaart": the save condition, and with rights to
// change the modify and delete rights, each a yes/no formula and a help text.
void CardConditions();
// "Bestandsnaam zichtbaar".
void FileNameOption();

// Shared by the option screens: the lines from `row` on, the next row after
// them returned.
int WriteLines(const std::vector<std::string>& lines, int row);
// The inline "Ja  Nee" at the cursor with `current` preselected; an abort
// keeps it (the caller tests IsAbortKey).
bool AskInlineYesNo(bool current);

}  // namespace fc
