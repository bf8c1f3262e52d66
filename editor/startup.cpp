#include "editor/startup.h"

#include "editor/memoedit.h"
#include "editor/txtloop.h"
#include "storage/startup.h"

namespace fc {

void EditorStartup() {
  StorageStartup();
  TxtEngineInit();
  MemoUnitInit();
}

}  // namespace fc
