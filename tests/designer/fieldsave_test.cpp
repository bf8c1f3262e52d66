// What the field dialogs leave is what the card program reads: flows on
// the example's fields saved to a definition, its card-field records read
// by the independent record reader, the reader giving every card field
// back, and a second save equal to the first in both writing modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "definition/cardlayout.h"
#include "definition/cfgreader.h"
#include "definition/cfgreadsettings.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "designer/fieldaspects.h"
#include "designer/fielddefaults.h"
#include "designer/fieldrestrictions.h"
#include "designer/mainmenu.h"
#include "designer/saveconfig.h"
#include "storage/cardfiles.h"
#include "support/saved.h"
#include "tests/common/keynames.h"
#include "tests/designer/carddesign_fixture.h"

namespace fc::test {
namespace {

// Runs the field dialogs on the example's card, saves the result and checks it in two ways: as raw
// records of the definition file and as card fields after everything in memory was freed and read
// again. Run queues the keys and calls a dialog on a 1-based field number. CardBytes turns the
// card fields into comparable strings, Save returns the written file's bytes, and ReadBack
// replaces the configuration in memory. CardBytes must therefore be taken before ReadBack to have
// anything to compare with.
struct FieldSaveTest : ExampleCardTest {
  int bruto = 0;
  void SetUp() override {
    ExampleCardTest::SetUp();
    AddFormula("BRUTO", 'N', 10, 2, "OMZET*1.21");
    AddFormula("OUD", 'L', 1, 0, "SINDS<CTOD('01-01-2000')");
    CardLayoutAddField(MainCardLayout, FindFormula("BRUTO"), 81, 0, FormulaFile);
    // The field just added is the last one, so the count is also its 1-based number.
    bruto = MainCardLayout.count;
  }
  static int N(const char* name) { return CardFieldNamed(MainCardLayout, name); }
  template <typename Dialog>
  static void Run(Dialog dialog, int n, const std::string& keys) {
    AddKeysOf(keys);
    dialog(n);
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
  // Every byte of every card field, texts included.
  static std::vector<std::string> CardBytes() {
    std::vector<std::string> out;
    for (int k = 0; k < MainCardLayout.count; ++k) {
      const CardField& f = MainCardLayout.fields[size_t(k)];
      std::string s;
      // Each scalar goes in as a number with a comma, so a letter C appears as "67," and a zero
      // byte stays visible.
      std::apply([&](const auto&... v) { ((s += std::to_string(int(v)) + ","), ...); }, CardFieldScalars(f));
      // Brackets tell an empty text "[]" from a missing one "-".
      for (const PString* p : {&f.defaultText, &f.minText, &f.maxText, &f.helpText})
        s += *p ? "[" + **p + "]" : "-";
      out.push_back(s);
    }
    return out;
  }
  std::string Save(const std::string& name) {
    std::string dos = "D:\\" + name;
    EXPECT_TRUE(WriteConfiguration(dos, MainDbf.file.name, true));
    return HostBytes(name);
  }
  static bool ReadBack(const std::string& name) {
    // The old configuration is released and the defaults are set before reading, so a value the
    // file fails to carry shows up as a difference instead of surviving in memory.
    CloseConfigFiles();
    FreeConfiguration();
    CfgFreeExitMenus();
    SetConfigDefaults();
    std::string dos = "D:\\" + name;
    return ReadConfiguration(dos, true, false);
  }
};

TEST_F(FieldSaveTest, WhatTheDialogsLeaveIsSavedAndReadBack) {
  auto visibility = [](int n) { EditFieldVisibility(n); };
  // The typed 31121999 must come out as record "61 44| 19991231", and the minimum 01011990 on the
  // next line as "61 51|19900101".
  Run(EditDefaultContent, N("SINDS"), "V31121999{Enter}{Down}{Down}{Down}{Enter}");
  Run(EditInputRestrictions, N("SINDS"), "WJ01011990{Enter}{Del}{Enter}");
  Run(EditDefaultContent, N("OMZET"), "V12,5{Enter}{Enter}");
  Run(EditInputRestrictions, N("OMZET"), "VN{Enter}");
  Run(EditOperatingAspects, N("OMZET"), "{Enter}NJ");
  // These keys leave an upper-case R in the restrictions test, but the record expected below is
  // "61 31|r": a later dialog on NAAM changes the case.
  Run(EditInputRestrictions, N("NAAM"), "WO{F9}BRUTO{Enter}NJJ");
  Run(EditOperatingAspects, N("NAAM"), "Achternaam eerst{Enter}JQ{Enter}N");
  Run(visibility, N("NAAM"), "JNOUD{Enter}{Enter}N");
  Run(EditOperatingAspects, N("ADRES"), "{Enter}NJJ");
  Run(EditInputRestrictions, N("ADRES"), "WE");
  Run(EditDefaultContent, N("POSTCODE"), "N{CEnd}D:\\PC.IX{Enter}POSTCODE{Enter}{Down}{Enter}");
  Run(EditDefaultContent, N("PLAATS"), "FBRUTO{Enter}{Enter}");
  Run(EditInputRestrictions, N("PLAATS"), "WBAmsterdam,Den Haag,Li\x8A{Enter}N");
  Run(EditInputRestrictions, N("TELEFOON"), "WD{CEnd}D:\\APP\\DOC\\*.TXT{Enter}");
  Run(visibility, N("TELEFOON"), "J{Enter}N{Enter}");
  Run(EditDefaultContent, N("ACTIEF"), "VJ{Enter}");
  Run(EditOperatingAspects, N("ACTIEF"), "{Enter}NJ");
  Run(EditInputRestrictions, N("NOTITIE"), "NN");
  Run(visibility, N("NOTITIE"), "NJ");
  Run(visibility, bruto, "NJ");

  std::vector<std::string> before = CardBytes();
  std::string first = Save("KLANTEN.DEF");
  // Starts at a value other than the expected 0, so a reader that never sets it fails the check.
  int rc = -1;
  std::vector<std::string> records = DefRecords(Host("KLANTEN.DEF"), "61", rc);
  EXPECT_EQ(rc, 0);
  // Each line is searched for in the whole list, so neither its order nor its field is checked: a
  // single "61 42|V" satisfies the entries of SINDS, OMZET and ACTIEF alike. The CardBytes
  // comparisons cover what belongs to which field. The reader shows the byte \x8A as <138>.
  std::vector<std::string> want = {
      "61 1|SINDS     ,16,7", "61 41|E", "61 42|V", "61 44| 19991231", "61 51|19900101",
      "61 1|OMZET     ,38,7", "61 31|A", "61 41|C", "61 42|V", "61 44| 12.50", "61 71|Yes",
      "61 1|NAAM      ,16,3", "61 24|Q", "61 31|r", "61 45|Achternaam eerst", "61 51|*@:BRUTO",
      "61 63|OUD", "61 91|2",
      "61 1|ADRES     ,16,4", "61 31|H", "61 51|ALO",
      "61 1|POSTCODE  ,16,5", "61 41|M", "61 42|N", "61 44|POSTCODE  PC.IX",
      "61 1|PLAATS    ,38,5", "61 42|C", "61 44| BRUTO", "61 31|P", "61 51|Amsterdam,Den Haag,Li<138>",
      "61 1|TELEFOON  ,16,6", "61 31|F", "61 51|D:\\APP\\DOC\\*.TXT", "61 63|1",
      "61 1|ACTIEF    ,16,8", "61 31|l", "61 42|V", "61 44| Ja",
      "61 1|NOTITIE   ,16,10", "61 61|Yes", "61 91|8",
      "61 41|K",
  };
  for (const std::string& line : want)
    EXPECT_NE(std::find(records.begin(), records.end(), line), records.end()) << line;

  ASSERT_TRUE(ReadBack("KLANTEN.DEF"));
  EXPECT_EQ(CardBytes(), before);
  // Compares whole files, so this also catches a difference outside the card fields.
  EXPECT_EQ(Save("KLANTEN.DEF"), first);
  // Repeats the round trip with ConfigCommentMode on. The commented file is compared with its own
  // second save, not with the first file, while the card fields must still equal those from before
  // any save.
  SavedValue<bool> comments(ConfigCommentMode, true);
  std::string commented = Save("KLANTEN.DEF");
  ASSERT_TRUE(ReadBack("KLANTEN.DEF"));
  EXPECT_EQ(CardBytes(), before);
  EXPECT_EQ(Save("KLANTEN.DEF"), commented);
}

}  // namespace
}  // namespace fc::test
