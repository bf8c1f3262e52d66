#pragma once
// The card designer over the example application: the designer's start with
// the editor engine fresh, keys in lockstep (a scripted key is read only
// when the program blocks for it, unless added as typed ahead), and
// helpers to read the layout back by what the fields show.
#include <string>
#include <vector>

#include "definition/layoutdata.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {

class CardDesignTest : public DesignerTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The same with the example's configuration read.
class ExampleCardTest : public CardDesignTest {
 protected:
  void SetUp() override;
  // The card field of that table field in MainCardLayout, or nullptr.
  static const CardField* FieldOf(const char* name);
};

// "NAAM@3,15/30": table field name, row, column and screen length of each
// card field in layout order.
std::vector<std::string> CardFieldsShown(const CardLayout& layout);
// Card field n (1-based) by its table field name; 0 when none.
int CardFieldNamed(const CardLayout& layout, const std::string& name);
// The image's rows, right-trimmed.
std::vector<std::string> CardImageRows(const CardLayout& layout);

}  // namespace fc::test
