#pragma once
// The import program's settings screens: the title every screen of the
// program starts with, the menu that decides what happens to new and to
// existing cards, the two status lines under it, and the screen that
// chooses the index by which an existing card is recognised and asks
// whether the other index files are dropped for speed.
#include <string>

namespace fc {

// Clears the screen, the text in the highlight colour on row 1 over a line
// on row 2; the cursor at column 1, row 3 and messages from there.
void ImpShowTitle(const std::string& text);
// The settings menu: true to start the import, false (Esc on
// "Importeren") to go back to the field mapping. F7 is no exit key while it
// runs. Leaving it with a formula index, or an index field that takes
// nothing from the import file, resets both actions to "Toevoegen".
bool ImpSettingsMenu();
// Rows 22 to 24: the actions, the active index and the drop setting.
void ImpShowIndexStatus();
// The index screen; without choose only the drop question is asked.
void ImpChooseActiveIndex(bool choose);

}  // namespace fc
