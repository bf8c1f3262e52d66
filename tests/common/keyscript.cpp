#include "tests/common/keyscript.h"

#include <gtest/gtest.h>

namespace fc::test {

namespace {

void FailTest() {
  ADD_FAILURE() << "the key script ran out";
  throw KeyScriptRanOut{};
}

}  // namespace

void StartKeyScript() {
  UseKeyScript();
  KeyScriptEndedProc = FailTest;
}

}  // namespace fc::test
