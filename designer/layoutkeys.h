#pragma once
// The keys that the card designer and the print layout editor add to the
// editor engine (its key hook), and the mode in which a field is moved
// across the text and made longer or shorter.
#include <cstdint>

namespace fc {

// TxtKeyHook of both editors. Extended keys act by their scan code; of
// plain characters only Esc does (it leaves), so that ^O or ^K S typed in
// the editor are never taken for Shift-Tab or Del. A field run about to go
// (ch 8 from a line deletion, Del on the run) takes its field with it.
bool EdLayoutKeyHandler(uint8_t ch, uint8_t key);
// F5: the selected field moves with its label by the arrows, Home and End,
// and gets another length by Ctrl-Left and Ctrl-Right, until an end key.
void EdMoveField();

}  // namespace fc
