// The card designer reaches the field dialogs: the F6 bar's items and the
// chain a new field runs, which stops at the first dialog left with an
// abort key.
#include <gtest/gtest.h>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/carddesign.h"
#include "designer/cardfields.h"
#include "tests/common/keynames.h"
#include "tests/designer/carddesign_fixture.h"

namespace fc::test {
namespace {

const char* const KeyPrompt = "F3=Help";

TEST_F(ExampleCardTest, ThePropertyBarOpensTheFieldDialogs) {
  struct Case {
    std::string item;
    const char* title;
  };
  for (const Case& c : {Case{"S", "Wijzigen standaard veldinhoud NAAM"},
                        Case{"I", "Wijzigen invoerbeperkingen van NAAM"},
                        Case{"B", "Wijzigen bedieningsaspecten van NAAM"},
                        Case{"W", "Weergave van het veld NAAM op het scherm"}}) {
    SCOPED_TRACE(c.item);
    std::string title;
    ScriptWaits({{nullptr, c.item},
                 {[&] { title = Row(1); }, "{Esc}"},
                 {nullptr, "{F7}"},
                 {[] { EXPECT_EQ(Row(1).substr(0, 7), KeyPrompt); }, "{F7}"}});
    AddKeysOf("{Tab}{F6}");
    EditCardLayout();
    EXPECT_EQ(WaitsMet, 4);
    EXPECT_EQ(TrimRight(title), c.title);
  }
}

TEST_F(ExampleCardTest, ANewFieldRunsTheDialogsInTurn) {
  AddCardFieldProc = [] {
    CardLayoutAddField(MainCardLayout, 5, 81, 1, 0);  // TELEFOON once more
    return true;
  };
  std::vector<std::string> titles;
  auto title = [&] { titles.push_back(TrimRight(Row(1))); };
  ScriptWaits({{nullptr, "J"},
               {title, "V0123{Enter}"},  // default: a fixed text
               {nullptr, "{Enter}"},     // its moment
               {title, "V"},             // mandatory
               {nullptr, "N{Enter}"},    // always; no text restriction
               {title, "Bel na vijven{Enter}N{Enter}{Enter}"},
               {title, "J{Enter}{Enter}"},  // invisible for good, the label too
               {nullptr, "{F7}"}});
  AddKeysOf("{Down}{Down}{Down}{Down}{Down}{Down}{F9}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 8);
  EXPECT_EQ(titles, (std::vector<std::string>{"Wijzigen standaard veldinhoud TELEFOON",
                                              "Wijzigen invoerbeperkingen van TELEFOON",
                                              "Wijzigen bedieningsaspecten van TELEFOON",
                                              "Weergave van het veld TELEFOON op het scherm"}));
  // The first TELEFOON is the example's; the new one is the other.
  const CardField* added = nullptr;
  for (int k = 1; k <= MainCardLayout.count; ++k) {
    const CardField& f = MainCardLayout.fields[size_t(k - 1)];
    if (f.fieldNo == 5 && f.defaultKind != 0) added = &f;
  }
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(HeapText(added->defaultText), "0123");
  EXPECT_EQ(added->mandatory, 255);
  EXPECT_EQ(HeapText(added->helpText), "Bel na vijven");
  EXPECT_EQ(added->invisible, 255);
  EXPECT_EQ(added->flags & CardFieldHideLabel, CardFieldHideLabel);
}

TEST_F(ExampleCardTest, TheChainStopsAtAnAbort) {
  AddCardFieldProc = [] {
    CardLayoutAddField(MainCardLayout, 5, 81, 1, 0);
    return true;
  };
  ScriptWaits({{nullptr, "J"},
               {nullptr, "{Esc}"},  // the default's kinds
               {[] { EXPECT_EQ(Row(1).substr(0, 7), KeyPrompt); }, "{F7}"}});
  AddKeysOf("{Down}{Down}{Down}{Down}{Down}{Down}{F9}");
  EditCardLayout();
  EXPECT_EQ(WaitsMet, 3);
}

}  // namespace
}  // namespace fc::test
