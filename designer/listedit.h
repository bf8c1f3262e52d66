#pragma once
// The list layout editor: the columns in which the card program shows cards
// one a line, edited on screen row 3. The user walks along the columns and
// the gaps in front of them, picks a column's field, widens and narrows
// columns and gaps, inserts and removes columns, and switches a column
// between a fixed place and one adjoining the previous column's content.
// The editor works on a copy, stored after F7 or when the changes are kept
// after an abort.
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// The editor on layout. How it ended is the last key: F7 (also when the
// changes were kept after an abort) or an abort key.
void EditListLayout(ListLayout& layout);
// Column from moves to place to; the columns between shift by one.
void ListLayoutMoveField(ListLayout& layout, int from, int to);

// The editor's state, for the tests.
enum class ListEditMode { Column, Gap };
struct ListEditState {
  ListLayout copy;  // the layout being edited, its end column last
  int current = 1;  // column number; on a gap: the column after it
  ListEditMode mode = ListEditMode::Column;
};
// The list line on row 3 and the prompt on row 1 for the state.
void DrawListLine(const ListEditState& s);
void DrawListPrompt(const ListEditState& s);

}  // namespace fc
