/*
 * Gives the function tests a screen, keyboard, scripted network and shell in a known state, and
 * turns formula results into text. The base fixture goes up first and comes down last, with
 * several units initialized again before it does.
 */
#include "tests/storage/functions_fixture.h"

#include "platform/console.h"
#include "platform/display.h"
#include "platform/network.h"
#include "platform/officeshell.h"
#include "storage/functions.h"
#include "storage/picker.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/netware.h"
#include "support/screen.h"
#include "support/shell.h"

namespace fc::test {

void FunctionsFixture::SetUp() {
  CardFilesFixture::SetUp();
  UseTestScreen(25, false);
  ResetScreenUnit();
  ConsoleReset();
  KeyUnitInit();
  LineEditUnitInit();
  PickerUnitInit();
  FunctionsUnitInit();
  NetUnitInit();
  UseScriptedNetwork();
  ShellUnitInit();
  UseNoOfficeShell();
}

void FunctionsFixture::TearDown() {
  FunctionsUnitInit();
  NetUnitInit();
  UseNoOfficeShell();
  ShellUnitInit();
  CardFilesFixture::TearDown();
}

// Writes ten decimals and then cuts the zeros at the end: 19.7500000000 becomes 19.75 and
// 5.0000000000 becomes 5. The test for a point keeps a text such as 100 from losing its zeros.
std::string NumberText(Real6 r) {
  std::string s = Real6Fixed(r, 0, 10);
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string Evaluated(const std::string& source, FormulaKind kind, bool& error, bool skip) {
  Real6 number;
  std::string text = EvaluateFormula(source, kind, number, error, true, skip);
  if (kind == FormulaKind::Text) return text;
  if (kind == FormulaKind::Number) return NumberText(number);
  return number.value != 0 ? "Ja" : "Nee";
}

}  // namespace fc::test
