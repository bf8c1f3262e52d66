#pragma once
// The example application KLANTEN with formulas, beside two linked
// applications made by the suite's own writers: PLAATSEN (PCODE, PNAAM;
// index PLAATSEN.IX1 on PCODE) and LANDEN (LCODE, LNAAM, LMEMO; index
// LANDEN.IX1 on LCODE, none on the others). Each has its table with cards,
// its index file and a definition naming the table.
#include <initializer_list>
#include <string>

#include "storage/dbase.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {

// The application base (D:\base.DBF, .DEF and the index on field
// `indexed`) of these fields and cards; made before the example is read.
void MakeLinkedApplication(const std::string& base, std::initializer_list<FieldDesc> fields,
                           std::initializer_list<std::initializer_list<std::string>> cards,
                           int indexed);

struct LinkedAppsTest : DesignerTest {
  void SetUp() override;
  // The keys that add a link from the bar: controlled by main-table field
  // `control` (a card field), to the key field of the application, the rest
  // of the form by Enter and the lookup question answered with `lookup`.
  static std::string AddKeys(const std::string& control, const std::string& app,
                             const std::string& key, const std::string& lookup = "N");
  // The tones of that pitch since the tone log was last cleared.
  static int Tones(unsigned hz);
};

}  // namespace fc::test
