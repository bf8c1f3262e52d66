/*
 * Writes a table, a one-field index and a definition for each linked application, then loads the
 * example and gives it two formulas. Everything passes through the global MainDbf, so each
 * application is finished and closed before the next is made, and the example comes last. The
 * static helpers build a link's key script and count logged tones.
 */
#include "tests/designer/links_fixture.h"

#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "platform/clock.h"
#include "storage/cardfiles.h"
#include "storage/formula.h"
#include "storage/index.h"
#include "tests/common/keynames.h"
#include "tests/common/tables.h"

namespace fc::test {

void MakeLinkedApplication(const std::string& base, std::initializer_list<FieldDesc> fields,
                           std::initializer_list<std::initializer_list<std::string>> cards,
                           int indexed) {
  std::string dbf = "D:\\" + base + ".DBF";
  ASSERT_TRUE(MakeTable(MainDbf, dbf, fields));
  for (const auto& card : cards) ASSERT_TRUE(AppendCard(MainDbf, card));
  CardFiles[0].table = &MainDbf;
  // Field numbers start at 1: indexed 1 gives PCODE, 7 long, and a file ending in .IX1. The
  // reference points into MainDbf, so it is used before DbfClose.
  const FieldDesc& key = MainDbf.fields[size_t(indexed)];
  SetKeySource(&MainDbf, indexed, 0, nullptr);
  IdxFile index;
  ASSERT_TRUE(IdxBuild(index, "D:\\" + base + ".IX" + std::to_string(indexed), key.length, true));
  IdxClose(index);
  std::string def = "D:\\" + base + ".DEF";
  ASSERT_TRUE(WriteConfiguration(def, dbf, true));
  DbfClose(MainDbf);
  ConfigUnitInit();
}

void LinkedAppsTest::SetUp() {
  DesignerTest::SetUp();
  MakeLinkedApplication("PLAATSEN", {{"PCODE", 'C', 0, 7, 0}, {"PNAAM", 'C', 0, 20, 0}},
                        {{"1234AB", "AMSTERDAM"}, {"4811XX", "BREDA"}}, 1);
  AddKeysOf("{Enter}");  // the new memo file is announced
  MakeLinkedApplication("LANDEN",
                        {{"LCODE", 'C', 0, 2, 0}, {"LNAAM", 'C', 0, 20, 0}, {"LMEMO", 'M', 0, 10, 0}},
                        {{"NL", "NEDERLAND", ""}, {"BE", "BELGIE", ""}}, 1);
  ASSERT_TRUE(LoadExample());
  AddFormula("BRUTO", 'N', 10, 2, "OMZET*1.21");
  AddFormula("LAND", 'C', 2, 0, "\"NL\"");
}

std::string LinkedAppsTest::AddKeys(const std::string& control, const std::string& app,
                                    const std::string& key, const std::string& lookup) {
  // After the definition one Enter keeps the offered name; after the key field three keep length,
  // exactness and no daughter link.
  return "T{Enter}" + control + "{Enter}D:\\" + app + ".DEF{Enter}{Enter}" + key +
         "{Enter}{Enter}{Enter}{Enter}" + lookup;
}

int LinkedAppsTest::Tones(unsigned hz) {
  int n = 0;
  for (const ToneEntry& t : ToneLog()) n += t.hz == hz;
  return n;
}

}  // namespace fc::test
