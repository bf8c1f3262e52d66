#include "tests/designer/carddesign_fixture.h"

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/cardfields.h"
#include "designer/layoutedit.h"
#include "editor/txtkeys.h"
#include "editor/txtloop.h"
#include "editor/txtstate.h"
#include "platform/keyboard.h"
#include "support/strings.h"

namespace fc::test {

namespace {

// A scripted key is never seen waiting: the program reads it when it blocks,
// which the edit loop does once its update is complete (TxtIdleDone). So
// every screen is whole before the next key, and the routines that drop
// type-ahead leave the script alone.
bool NothingTypedAhead() { return false; }

}  // namespace

void CardDesignTest::SetUp() {
  DesignerTest::SetUp();
  KeyScriptLockstep(NothingTypedAhead);
}

void CardDesignTest::TearDown() {
  KeyScriptLockstep(nullptr);
  DesignerTest::TearDown();
}

void ExampleCardTest::SetUp() {
  CardDesignTest::SetUp();
  ASSERT_TRUE(LoadExample());
}

const CardField* ExampleCardTest::FieldOf(const char* name) {
  int n = CardFieldNamed(MainCardLayout, name);
  return n ? &MainCardLayout.fields[size_t(n - 1)] : nullptr;
}

std::vector<std::string> CardFieldsShown(const CardLayout& layout) {
  std::vector<std::string> out;
  for (int i = 0; i < layout.count; ++i) {
    const CardField& f = layout.fields[size_t(i)];
    std::string name = Trim(LinkFieldDesc(layout.links, f.link, f.fieldNo).name);
    out.push_back(name + "@" + std::to_string(f.row) + "," + std::to_string(f.column) + "/" +
                  std::to_string(f.screenLength));
  }
  return out;
}

int CardFieldNamed(const CardLayout& layout, const std::string& name) {
  for (int i = 0; i < layout.count; ++i) {
    const CardField& f = layout.fields[size_t(i)];
    if (Trim(LinkFieldDesc(layout.links, f.link, f.fieldNo).name) == name) return i + 1;
  }
  return 0;
}

std::vector<std::string> CardImageRows(const CardLayout& layout) {
  std::vector<std::string> rows;
  int width = layout.right - layout.left + 1;
  for (int k = 1; k <= layout.lineCount; ++k)
    rows.push_back(TrimRightBlanks(CardScreenGetRow(layout.image, k, width)));
  return rows;
}

}  // namespace fc::test
