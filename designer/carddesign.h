#pragma once
// "Kaartopmaak": the card form drawn as free text in the editor engine, each
// card field a run of the field character as wide as its screen length; the
// layout turned into editor lines and back, then repaired where the text
// cannot hold it and the table lengths adapted.
#include "definition/layoutdata.h"

namespace fc {

// The whole designer run on MainCardLayout.
void EditCardLayout();
// Layout to editor text in the current window. The fields come in text
// order (row, then column); a field below the image is reported and leaves
// the layout. The fields' positions become 1, 1 until the update.
void EdLoadCardLayout(CardLayout& layout);
// Editor text back to the layout: image, line count and the positions,
// labels and hot keys of the fields, the k-th run for the k-th field. False
// when runs were missing for fields inside the text (overlapping runs):
// the message is shown and the caller puts the layout back.
bool EdUpdateCardLayout(CardLayout& layout);

}  // namespace fc
