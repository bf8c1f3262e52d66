/*
 * Checks the lookup between formula names and numbers, which count from 1, with 0 or an empty text
 * for what is not there.
 */
#include "storage/formulanames.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/cardfiles.h"
#include "tests/storage/cardfiles_fixture.h"

namespace fc {
namespace {

using FormulaNamesTest = test::CardFilesFixture;

TEST_F(FormulaNamesTest, NamesAndNumbersArePseudoTableFields) {
  // The fixture has five formulas, so this one gets number 6. Its name of 12 characters is kept as
  // 10, which is why abcdefghijXY finds it, whereas BRUT is no match for BRUTO.
  AddFormula("ABCDEFGHIJKL", 'C', 0, 3, "'x'");
  struct {
    std::string name;
    int number;
  } cases[] = {
      {"BRUTO", 1},        {"bruto", 1},  {"LANDNAAM  ", 3}, {"DAGERNA", 5},
      {"abcdefghijXY", 6},  // the first 10 characters count
      {"BRUT", 0},         {"NAAM", 0},   {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FormulaNumber(c.name), c.number) << c.name;
  EXPECT_EQ(FormulaName(1), "BRUTO");
  EXPECT_EQ(FormulaName(6), "ABCDEFGHIJ");
  for (int n = 1; n <= FormulaCount(); ++n) EXPECT_EQ(FormulaNumber(FormulaName(n)), n);
  EXPECT_EQ(FormulaName(0), "");
  EXPECT_EQ(FormulaName(FormulaCount() + 1), "");
  EXPECT_EQ(FormulaName(255), "");
}

TEST_F(FormulaNamesTest, WithoutFormulasThereAreNone) {
  ClearFormulas();
  EXPECT_EQ(FormulaNumber("BRUTO"), 0);
  EXPECT_EQ(FormulaName(1), "");
}

}  // namespace
}  // namespace fc
