/*
 * Calls the start routines in order: definitions, text engine, memo unit last.
 */
#include "editor/startup.h"

#include "definition/startup.h"
#include "editor/memoedit.h"
#include "editor/txtloop.h"

namespace fc {

void EditorStartup() {
  DefinitionStartup();
  TxtEngineInit();
  MemoUnitInit();
}

}  // namespace fc
