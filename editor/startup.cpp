#include "editor/startup.h"

#include "editor/txtloop.h"
#include "storage/startup.h"

namespace fc {

void EditorStartup() {
  StorageStartup();
  TxtEngineInit();
}

}  // namespace fc
