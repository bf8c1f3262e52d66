#pragma once
// Start-up of the application definition, for programs that use it: card
// storage and the support library, then the layout models (which hand the
// card-file unit its list line and changed-mark procedures), the
// configuration (an empty one with its defaults) and the master snapshot.
namespace fc {

void DefinitionStartup();

}  // namespace fc
