#include "editor/startup.h"

#include "definition/startup.h"
#include "editor/txtloop.h"

namespace fc {

void EditorStartup() {
  DefinitionStartup();
  TxtEngineInit();
}

}  // namespace fc
