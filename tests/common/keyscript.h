#pragma once
// Scripted keys for tests: a script that runs out fails the running test with
// a dump of the screen, and unwinds it instead of letting it wait.
#include "platform/keyboard.h"

namespace fc::test {

// Thrown out of ReadKey when the script has run out (after the failure has
// been recorded), so that the code under test stops.
struct KeyScriptRanOut {};

// Empty script as the key source; its end is a failure of the current test.
void StartKeyScript();

}  // namespace fc::test
