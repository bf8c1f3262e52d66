#pragma once
// Start-up of the designer: the editor engine and every layer below it,
// the process environment the designer prepares, its own state, and last
// the formula hooks that tell formulas what is being edited.
namespace fc {

void DesignerStartup();
// FCDESIGN's main block: its usage on "-h", the start-up, the main procedure.
void FcDesignMain();
void ShowFcdesignUsage();

}  // namespace fc
