#pragma once
// Start-up of the editor engine, for programs that use it: the layers below
// (the application definition, card storage and the support library), then
// the editor's units, each after the units it uses.
namespace fc {

void EditorStartup();

}  // namespace fc
