#include "designer/fieldtypes.h"

#include "designer/pickers.h"
#include "designer/unbuilt.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

bool PrintSettingsNotAvailable(PrintLayout&, int) {
  ItemNotAvailable("Wijzig veldgegevens");
  return true;
}

}  // namespace

void FieldTypesUnitInit() { EditFieldPrintSettings = PrintSettingsNotAvailable; }

void ChooseFromBar(int column, int row, const std::string& items, int& choice) {
  GotoXY(column, row);
  MenuSetItems(items);
  MenuInline(choice);
  if (choice <= 0) return;
  ColorInverse();
  WriteAt(StripTilde(MenuItemText(choice)), column, row);
  ColorStandard();
}

bool AskFieldSource(uint8_t& link) {
  ClearWorkArea();
  WriteAt("Kies bestand -->     ", 1, 5);
  GotoXY(18, 5);
  link = PickLinkedFile(0);
  return !IsAbortKey();
}

}  // namespace fc
