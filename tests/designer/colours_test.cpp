// The colour and sound screen by scripted keys: stepping through its items,
// the monochrome warning and its fix, an abort that gives back only the
// colours, and the percentages saved and read back.
#include "designer/colours.h"

#include <algorithm>
#include <string>
#include <vector>

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "designer/mainmenu.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "support/files.h"
#include "support/messages.h"
#include "platform/keyboard.h"
#include "support/fields.h"
#include "support/keys.h"
#include "tests/common/keynames.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

struct ColoursTest : DesignerTest {
  ColorSet set{};
  void SetUp() override {
    DesignerTest::SetUp();
    set = ColorPalette;
  }
  // The screen on `set` with these keys; every key read.
  void Run(const std::string& keys, bool colourMode = true, std::vector<WaitStep> waits = {}) {
    size_t expected = waits.size();
    ScriptWaits(std::move(waits));
    AddKeysOf(keys);
    EditColorsAndSounds(set, colourMode);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(size_t(WaitsMet), expected);
  }
};

TEST(MonoSameLookTest, KindAndIntensityDecide) {
  struct Case {
    uint8_t a, b;
    bool same;
  } cases[] = {
      {0x07, 0x0F, false},  // intensity differs
      {0x70, 0x78, false},  // both inverse, intensity differs
      {0x70, 0x70, true},
      {0x78, 0x70 | 0x08, true},
      {0x01, 0x09, false},
      {0x09, 0x09, true},
      {0x01, 0x07, false},  // underlined against normal
      {0x07, 0x17, true},   // both "other", dim
      {0x70, 0x07, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MonoSameLook(c.a, c.b), c.same) << std::hex << int(c.a) << " " << int(c.b);
}

TEST_F(ColoursTest, TheScreenShowsEveryItemWithItsValue) {
  set[RoleOptions] = 0x1E;
  SoundPitchPct = 75;
  ForceShellColors = true;
  Run("{Esc}", true, {});
  EXPECT_EQ(Row(1).substr(0, 33), "Instellen van kleuren en geluiden");
  EXPECT_EQ(Row(3),
            Pad("\x18\x19=Wijzig tekstkleur   \x1B\x1A=Wijzig achtergrond    RETURN=Volgende   "
                "F1=Opheffen",
                80));
  EXPECT_EQ(Row(7).substr(0, 59),
            "Kleur opties in keuzemenu's           : geel op donkerblauw");
  EXPECT_EQ(AttrAt(41, 7), 0x1E);
  EXPECT_EQ(Row(17).substr(0, 43), "Forceer kleuren WP-SHELL als aanwezig : Ja ");
  EXPECT_EQ(Row(20).substr(0, 46), "Toonhoogte geluidssignalen (100%=norm):   75 %");
  EXPECT_EQ(Row(15).substr(0, 40), "Kleur van foutboodschappen            : ");
}

// Shift-Tab on the first item stays there; Tab steps, but not past the last
// item; F7 ends. Space steps the colour of the item being edited.
TEST_F(ColoursTest, TabShiftTabAndF7MoveBetweenItems) {
  const ColorSet start = set;
  Run("{STab}{Space}{F7}");
  EXPECT_EQ(set[RoleDefault], uint8_t((start[RoleDefault] & 0xF0) | ((start[RoleDefault] + 1) & 0x0F)));
  EXPECT_EQ(set[RoleFrames], start[RoleFrames]);

  set = start;
  Run("{Tab}{Tab}{STab}{Space}{F7}");
  EXPECT_EQ(set[RoleDefault], start[RoleDefault]);
  EXPECT_NE(set[RoleFrames], start[RoleFrames]);

  // Thirteen Tabs reach the pitch and a fourteenth stays there.
  set = start;
  std::string tabs;
  for (int i = 0; i < 14; ++i) tabs += "{Tab}";
  Run(tabs + "55{F7}");
  EXPECT_EQ(SoundPitchPct, 55);
  EXPECT_EQ(SoundLengthPct, 100);
  EXPECT_EQ(set, start);
}

// Enter through every item ends the screen after the last one.
TEST_F(ColoursTest, EnterAfterTheLastItemEnds) {
  const ColorSet start = set;
  std::string enters;
  for (int i = 0; i < 14; ++i) enters += "{Enter}";
  Run(enters);
  EXPECT_EQ(set, start);
  EXPECT_FALSE(IsAbortKey());
}

// An abort gives back the fourteen colours, all of them; the shell switch
// and the percentages keep what was entered before it.
TEST_F(ColoursTest, AnAbortRestoresOnlyTheColours) {
  ForceShellColors = false;
  SoundLengthPct = 100;
  set[RoleOptions] = 0x07;
  set[RoleChosenOption] = 0x0F;
  const ColorSet before = set;
  // Items 1, 2 and 4 change; 12 becomes Ja, 13 300, 14 aborted.
  std::string enters;
  for (int i = 0; i < 7; ++i) enters += "{Enter}";
  Run("{Space}{Enter}{Space}{Enter}{Enter}{Space}{Enter}" + enters + "{Left}{Enter}300{Enter}12{F1}");
  EXPECT_EQ(set, before);
  EXPECT_TRUE(ForceShellColors);
  EXPECT_EQ(SoundLengthPct, 300);
  EXPECT_EQ(SoundPitchPct, 100);
}

struct WarningCase {
  uint8_t options, chosen;
  const char* keys;  // from item 3 on
  bool asked;
  uint8_t optionsAfter, chosenAfter;
};

// The advice after items 3 and 5 when a monochrome screen would show the
// option line and the chosen option alike: Ja (also by Enter) fixes the
// intensities and shows rows 7 and 9 again; Nee keeps them.
TEST_F(ColoursTest, TheMonochromeWarningAndItsFix) {
  const WarningCase cases[] = {
      {0x07, 0x0F, "{Enter}{F7}", false, 0x07, 0x0F},
      {0x70, 0x78, "{Enter}{F7}", false, 0x70, 0x78},
      {0x70, 0x70, "{Enter}J{F7}", true, 0x70, 0x78},
      {0x70, 0x70, "{Enter}N{F7}", true, 0x70, 0x70},
      {0x0F, 0x0F, "{Enter}{Enter}{F7}", true, 0x07, 0x0F},
  };
  for (const WarningCase& c : cases) {
    set = ColorPalette;
    set[RoleOptions] = c.options;
    set[RoleChosenOption] = c.chosen;
    MessageText.clear();
    Run(std::string("{Enter}{Enter}") + c.keys, false);
    EXPECT_EQ(MessageIs("Waarschuwing: U hebt voor de kleuren van de optie regel en de gekozen "
                        "optie een zodanige keuze gemaakt"),
              c.asked)
        << int(c.options);
    EXPECT_EQ(set[RoleOptions], c.optionsAfter) << int(c.options);
    EXPECT_EQ(set[RoleChosenOption], c.chosenAfter) << int(c.options);
    EXPECT_EQ(Row(7).substr(40, 20), Pad(ColourAttrText(c.optionsAfter, false), 20));
    EXPECT_EQ(Row(9).substr(40, 20), Pad(ColourAttrText(c.chosenAfter, false), 20));
  }
}

// "Opties", "Kleurenscherm": the set becomes the screen's palette, the
// change is pending, F7 still ends the designer's menus, and the length in
// percent is saved with F10 and read back.
TEST_F(ColoursTest, TheOptionsItemAppliesTheSetAndSavesThePercentages) {
  ASSERT_TRUE(LoadExample());
  const uint8_t old = ColorPalette[RoleDefault];
  std::string tabs;
  for (int i = 0; i < 12; ++i) tabs += "{Tab}";
  AddKeysOf("OK{Space}" + tabs + "300{F7}");
  ScriptWaits({{[&] {
                  EXPECT_NE(ColorPalette[RoleDefault], old);
                  EXPECT_EQ(ColorRoles, ColorPalette);
                  EXPECT_TRUE(ConfigChanged);
                  EXPECT_TRUE(ExitScans[KeyScanF7]);
                  EXPECT_FALSE(ExitChars[9]);
                  EXPECT_EQ(SoundLengthPct, 300);
                },
                // F10: the two parts the example lacks, then Ja to saving.
                "{F10}{Enter}{Enter}J"},
               {nullptr, "{F7}NJ"}});
  DesignerMainMenu();
  EXPECT_EQ(WaitsMet, 2);
  int rc = -1;
  std::vector<std::string> lines = DefRecords(Host("KLANTEN.DEF"), "31", rc);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "31 71|300"), lines.end());
  SoundLengthPct = 100;
  ASSERT_TRUE(LoadExample());
  EXPECT_EQ(SoundLengthPct, 300);
}

}  // namespace
}  // namespace fc::test
