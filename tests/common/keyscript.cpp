/*
 * Points KeyScriptEndedProc at a handler that logs the screen before throwing, since the exception
 * itself carries no text.
 */
#include "tests/common/keyscript.h"

#include <gtest/gtest.h>

#include "platform/video.h"

namespace fc::test {

namespace {

void FailTest() {
  ADD_FAILURE() << "the key script ran out; the screen:\n" << ScreenDumpText();
  throw KeyScriptRanOut{};
}

}  // namespace

void StartKeyScript() {
  UseKeyScript();
  KeyScriptEndedProc = FailTest;
}

}  // namespace fc::test
