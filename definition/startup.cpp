#include "definition/startup.h"

#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "storage/startup.h"

namespace fc {

// The layouts after the card-file unit, which resets the procedures they
// install; the configuration after the screen, whose rows and palette its
// defaults take.
void DefinitionStartup() {
  StorageStartup();
  LayoutsUnitInit();
  ConfigUnitInit();
  SnapshotUnitInit();
}

}  // namespace fc
