/*
 * Prepares the designer's process and shared state, then hands control to DesignerMain; the usage
 * request is handled before any of that start-up.
 */
#include "designer/startup.h"

#include "designer/cardfields.h"
#include "designer/layoutedit.h"
#include "designer/printedit.h"
#include "designer/printers.h"
#include "designer/state.h"
#include "designer/welcome.h"
#include "editor/startup.h"
#include "platform/console.h"
#include "storage/fnsystem.h"
#include "support/dosenv.h"
#include "support/startup.h"

namespace fc {

void DesignerStartup() {
  // The editor engine comes first, as the designer's own units build on it.
  EditorStartup();
  OverlaysInit();
  HandlesExtend();
  BreakOffInstall();
  DesignerStateUnitInit();
  LayoutEditUnitInit();
  CardFieldsUnitInit();
  PrintersUnitInit();
  PrintEditUnitInit();
  // Passes the address, not a copy, so the hooks can follow the name as configurations are opened;
  // the global outlives them.
  InstallFormulaHooks(&EditedConfigName);
}

void ShowFcdesignUsage() {
  ConWriteLn("FCDESIGN - Fichora installatie programma");
  ConWriteLn("Gebruik : FCDESIGN [configuratie] [-R]");
  ConWriteLn("");
  ConWriteLn("Zonder extensie wordt de configuratie als .DEF en daarna als .CFG gezocht,");
  ConWriteLn("in de huidige directory en dan langs FC en PATH. Zonder configuratie");
  ConWriteLn("toont FCDESIGN het welkomstscherm. Einde: F7 en dan J.");
}

void FcDesignMain() {
  ShowUsageOnHelp(ShowFcdesignUsage);
  DesignerStartup();
  DesignerMain();
}

}  // namespace fc
