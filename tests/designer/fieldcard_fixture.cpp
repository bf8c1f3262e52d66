/*
 * Builds a fresh card for each test and reads back which menu rows are drawn disabled. SetUp runs
 * the base fixture first, then sets up the keys and the scripted network, declares the tables and
 * formulas, and only then places their fields on the card. TearDown undoes the key and network
 * settings before the base fixture cleans up.
 */
#include "tests/designer/fieldcard_fixture.h"

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "platform/keyboard.h"
#include "platform/network.h"
#include "platform/video.h"
#include "storage/cardfiles.h"
#include "support/screen.h"

namespace fc::test {

namespace {

bool NothingTypedAhead() { return false; }

}  // namespace

void FieldCardTest::SetUp() {
  LayoutTest::SetUp();
  KeyScriptLockstep(NothingTypedAhead);
  UseScriptedNetwork();
  MainTableFields({{"NAAM", 'C', 0, 30, 0},
                   {"TIJD", 'C', 0, 8, 1},
                   {"BEDRAG", 'N', 0, 10, 2},
                   {"DATUM", 'D', 0, 8, 0},
                   {"LID", 'L', 0, 1, 0},
                   {"NOTITIE", 'M', 0, 10, 0},
                   {"PLAATS", 'C', 0, 20, 0},
                   {"PCODE", 'C', 0, 6, 0},
                   {"FOTO", 'B', 0, 10, 0}});
  CardFiles[0].name = "KLANTEN";
  LinkedTableFields(1, "PLAATSEN", {{"PLAATS", 'C', 0, 20, 0}, {"PNAAM", 'C', 0, 20, 0}});
  CardFiles[1].sourceField = "PLAATS";
  CardFiles[1].keyField = "PLAATS";
  AddFormula("BRUTO", 'N', 10, 2, "BEDRAG*1.19");
  AddFormula("OUD", 'L', 1, 0, "DATUM<CTOD('01-01-2000')");
  NewCard({});
  // The order of these calls must match FieldCardField: the main table gives 1 to 9, then PNAAM
  // becomes 10 and BRUTO 11.
  for (int n = 1; n <= 9; ++n) CardLayoutAddField(MainCardLayout, n, 81, 0, 0);
  CardLayoutAddField(MainCardLayout, 2, 81, 0, 1);
  CardLayoutAddField(MainCardLayout, 1, 81, 0, FormulaFile);
  ColorStandard();
}

void FieldCardTest::TearDown() {
  KeyScriptLockstep(nullptr);
  InitNetwork();
  LayoutTest::TearDown();
}

// The result counts from the first row, not from the top of the screen: with first 4, a disabled
// row 8 is returned as 5.
std::vector<int> FieldCardTest::DisabledRows(int column, int first, int count) {
  std::vector<int> rows;
  for (int r = first; r < first + count; ++r)
    if (VideoCellAttr(column, r) == ColorRoles[RoleDisabledOption]) rows.push_back(r - first + 1);
  return rows;
}

}  // namespace fc::test
