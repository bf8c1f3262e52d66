#pragma once
// The card-file fixture with the built-in functions as a host has them: a
// 25-row test screen, the key sets and the line editor at their defaults, a
// scripted network without a connection, no office shell, the tables of
// the functions unit. Formulas are evaluated with reports and their result
// given as one text.
#include <string>

#include "storage/formula.h"
#include "tests/storage/cardfiles_fixture.h"

namespace fc::test {

struct FunctionsFixture : CardFilesFixture {
  void SetUp() override;
  void TearDown() override;
};

// Texts as they are; numbers in the shortest decimal form ("3", "-0.75",
// with up to ten decimals); yes/no as Ja or Nee.
std::string NumberText(Real6 r);
std::string Evaluated(const std::string& source, FormulaKind kind, bool& error,
                      bool skip = false);

// Cases of one kind: the source, its value, and whether it sets the error
// flag; every case is evaluated on card 1 unless it names another.
struct FunctionCase {
  std::string source;
  std::string value;
  bool error = false;
  int card = 1;
};

}  // namespace fc::test
