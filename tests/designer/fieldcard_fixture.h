#pragma once
// A card with a field of every kind the field dialogs tell apart, made of
// table descriptors only: text, time, number, date, yes/no and memo fields,
// the control field of a link, a postcode field and a field of a type the
// card program knows no defaults for, then a field of the linked table and
// a formula. No network unless a test scripts one. Keys go in lockstep: a
// scripted key is read only when the dialog blocks for one.
#include <string>
#include <vector>

#include "definition/layoutdata.h"
#include "tests/designer/layout_fixture.h"

namespace fc::test {

// Card field numbers.
enum FieldCardField {
  kNaam = 1, kTijd, kBedrag, kDatum, kLid, kNotitie, kPlaats, kPcode, kFoto, kPnaam, kBruto
};

struct FieldCardTest : LayoutTest {
  void SetUp() override;
  void TearDown() override;
  static CardField& Field(int n) { return MainCardLayout.fields[size_t(n - 1)]; }
  // Of rows first..first + count - 1, the places (1-based) whose cell at
  // column is drawn disabled.
  static std::vector<int> DisabledRows(int column, int first, int count);
};

}  // namespace fc::test
