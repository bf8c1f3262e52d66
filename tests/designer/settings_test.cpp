// The settings screens on the example KLANTEN: keys to the globals, when
// ConfigChanged is set, and the lines the definition then holds, read by
// the independent reader of definition files.
#include "designer/settings.h"

#include <functional>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "designer/state.h"
#include "platform/drives.h"
#include "platform/network.h"
#include "support/keys.h"
#include "tests/common/keynames.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

struct SettingsTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(LoadExample());
    ConfigChanged = false;
  }
  // Runs the screen on the keys; every key must be used.
  void Run(void (*screen)(), const std::string& keys) {
    AddKeysOf(keys);
    screen();
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
  // The definition as the save writes it; the value lines of these codes.
  std::vector<std::string> Saved(const std::string& codes) {
    std::string name = "D:\\KLANTEN.DEF";
    EXPECT_TRUE(WriteConfiguration(name, "D:\\KLANTEN.DBF", true));
    int rc = -1;
    std::vector<std::string> lines = DefRecords(Host("KLANTEN.DEF"), codes, rc);
    EXPECT_EQ(rc, 0);
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

TEST_F(SettingsTest, MultiuserIsStoredOnlyAfterEnter) {
  struct Case {
    int8_t start;
    std::string keys;
    int8_t result;
    bool changed;
  } cases[] = {
      {0, "{Enter}", 0, false},         // AUTOMATISCH kept
      {0, "{Right}{Enter}", 1, true},   // JA
      {0, "{Left}{Enter}", -1, true},   // NEE
      {0, "{Right}{Esc}", 0, false},    // Esc keeps the value
      {1, "{Left}{F1}", 1, false},      // so does F1
      {1, "{Left}{Left}{F7}", 1, false},  // and an exit key other than Enter
  };
  for (const Case& c : cases) {
    MultiuserMode = c.start;
    ConfigChanged = false;
    Run(SetMultiuser, c.keys);
    EXPECT_EQ(MultiuserMode, c.result) << c.keys;
    EXPECT_EQ(ConfigChanged, c.changed) << c.keys;
  }
}

TEST_F(SettingsTest, MultiuserLinesAndTheDriveWord) {
  MultiuserMode = 0;
  Run(SetMultiuser, "{Enter}");
  EXPECT_TRUE(Saved("51").empty());  // AUTOMATISCH is the default
  EXPECT_EQ(Row(17), Pad("Volgens FCDESIGN bevindt het dBASE bestand zich momenteel NIET op een "
                         "netwerkschijf.",
                         80));
  MultiuserMode = 0;
  Run(SetMultiuser, "{Right}{Enter}");
  EXPECT_EQ(Saved("51"), (std::vector<std::string>{"@51", "51 0|Yes"}));
  MultiuserMode = 1;
  Run(SetMultiuser, "{Left}{Left}{Enter}");
  EXPECT_EQ(Saved("51"), (std::vector<std::string>{"@51", "51 0|No"}));

  // The same table on a drive that the drive table marks remote.
  UseNetworkBackend(HostNetwork);
  InitDrives("D=" + root.path + ",remote;T=" + tmp.path, root.path);
  Run(SetMultiuser, "{Esc}");
  int row = RowOf("Volgens FCDESIGN");
  ASSERT_EQ(row, 17);
  EXPECT_EQ(Row(row), Pad("Volgens FCDESIGN bevindt het dBASE bestand zich momenteel WEL op een "
                          "netwerkschijf.",
                          80));
  EXPECT_NE(AttrAt(60, row), AttrAt(1, row));  // the word stands out
  EXPECT_EQ(AttrAt(63, row), AttrAt(1, row));
}

TEST_F(SettingsTest, Rights) {
  struct Case {
    bool start;
    std::string keys;
    bool result, changed;
  } cases[] = {
      {true, "{Right}{Enter}", false, true},
      {false, "{Left}{Enter}", true, true},
      {true, "{Enter}", true, false},
      {true, "{Right}{Esc}", true, false},
  };
  for (const Case& c : cases) {
    RightsToChange = c.start;
    ConfigChanged = false;
    Run(SetRights, c.keys);
    EXPECT_EQ(RightsToChange, c.result) << c.keys;
    EXPECT_EQ(ConfigChanged, c.changed) << c.keys;
  }
  EXPECT_EQ(RowOf("Instelling RECHTEN :"), 22);
  RightsToChange = false;
  EXPECT_EQ(Saved("52"), (std::vector<std::string>{"@52", "52 0|No"}));
}

// The yes/no screens: the question's answer and what it stores.
TEST_F(SettingsTest, YesNoScreens) {
  struct Case {
    const char* name;
    void (*screen)();
    bool* setting;
    bool start;
    std::string keys;
    bool result, changed;
  } cases[] = {
      {"autosave", SetClipboardAutoSave, &ClipboardAutoSave, true, "{Right}{Enter}", false, true},
      {"autosave", SetClipboardAutoSave, &ClipboardAutoSave, false, "{Left}{Enter}", true, true},
      {"autosave", SetClipboardAutoSave, &ClipboardAutoSave, true, "{Right}{Esc}", true, false},
      // The answer is whether they are written: the setting is its opposite.
      {"invisible", SetInvisibleOnClipboard, &ClipboardHideInvisible, true, "{Left}{Enter}", false,
       true},
      {"invisible", SetInvisibleOnClipboard, &ClipboardHideInvisible, false, "{Right}{Enter}",
       true, true},
      {"invisible", SetInvisibleOnClipboard, &ClipboardHideInvisible, true, "{Enter}", true,
       false},
      {"invisible", SetInvisibleOnClipboard, &ClipboardHideInvisible, false, "{F1}", false, false},
      // The comment switch changes only how the file is written.
      {"comments", SetConfigComments, &ConfigCommentMode, false, "{Left}{Enter}", true, false},
      {"comments", SetConfigComments, &ConfigCommentMode, true, "{Right}{Enter}", false, false},
  };
  for (const Case& c : cases) {
    *c.setting = c.start;
    ConfigChanged = false;
    Run(c.screen, c.keys);
    EXPECT_EQ(*c.setting, c.result) << c.name << " " << c.keys;
    EXPECT_EQ(ConfigChanged, c.changed) << c.name << " " << c.keys;
  }
}

TEST_F(SettingsTest, ClipboardSettingsInCode31) {
  ClipboardAutoSave = true;
  ClipboardHideInvisible = false;
  EXPECT_TRUE(Saved("31") == std::vector<std::string>{"@31"});  // both at their defaults
  Run(SetClipboardAutoSave, "{Right}{Enter}");
  Run(SetInvisibleOnClipboard, "{Right}{Enter}");
  std::vector<std::string> lines = Saved("31");
  EXPECT_TRUE(Has(lines, "31 51|No")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, "31 52|Yes")) << ::testing::PrintToString(lines);
  EXPECT_EQ(RowOf("Wilt u onzichtbare velden op het prikbord (leesbaar) wegschrijven? "), 8);
}

TEST_F(SettingsTest, DisabledMenusTouchOnlyTheirBits) {
  DisabledMenus = {};
  DisabledMenus[0] = 1;
  DisabledMenus[11] = 4;
  // 'Ga naar DOS' off; 'Andere configuratie' kept.
  Run(DisableMenuOptions, "{Left}{Enter}{Enter}");
  EXPECT_EQ(DisabledMenus[0], 65);
  EXPECT_EQ(DisabledMenus[11], 4);
  EXPECT_TRUE(ConfigChanged);
  EXPECT_EQ(Saved("36"), (std::vector<std::string>{"@36", "36 0|0,0,0,0,0,0,0,0,0,0,4,65"}));
  // On again; 'Andere configuratie' off.
  ConfigChanged = false;
  Run(DisableMenuOptions, "{Right}{Enter}{Left}{Enter}");
  EXPECT_EQ(DisabledMenus[0], 1);
  EXPECT_EQ(DisabledMenus[11], 6);
  EXPECT_TRUE(ConfigChanged);
  // The same answers again change nothing.
  ConfigChanged = false;
  Run(DisableMenuOptions, "{Enter}{Enter}");
  EXPECT_FALSE(ConfigChanged);
  EXPECT_EQ(DisabledMenus[0], 1);
  EXPECT_EQ(DisabledMenus[11], 6);
  // An abort at the first question leaves the screen: nothing changes.
  Run(DisableMenuOptions, "{Left}{Esc}");
  EXPECT_EQ(DisabledMenus[0], 1);
  EXPECT_EQ(DisabledMenus[11], 6);
  EXPECT_FALSE(ConfigChanged);
}

struct ModemTest : SettingsTest {
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_GE(MainCardLayout.count, 5);
    phone = 0;
    for (int n = 1; n <= MainCardLayout.count; ++n)
      if (MainCardLayout.fields[size_t(n - 1)].fieldNo == DbfFieldNo(MainDbf, "TELEFOON"))
        phone = n;
    ASSERT_NE(phone, 0);
  }
  int phone = 0;
};

TEST_F(ModemTest, EveryInputStored) {
  ModemSettings = ModemSettingsRec{"ATDT", "", 0, "ATH0", 0};
  // Ja; port 0 refused, then 2; dial code; hang-up kept; the field TELEFOON;
  // the area code.
  Run(SetModemDialling,
      "{Left}{Enter}0{Enter}2{Enter}ATDP0,,{Enter}{Enter}TELEFOON{Enter}010{Enter}");
  const ModemSettingsRec& m = ModemSettings;
  EXPECT_EQ(m.port, 2);
  EXPECT_EQ(m.dialCode, "ATDP0,,");
  EXPECT_EQ(m.hangUp, "ATH0");
  EXPECT_EQ(m.phoneField, phone);
  EXPECT_EQ(m.areaCode, "010");
  EXPECT_TRUE(ConfigChanged);
  EXPECT_EQ(Saved("32"), (std::vector<std::string>{"@32", "32 1|ATDP0,,", "32 2|2", "32 3|010",
                                                    "32 4|ATH0", "32 5|" + IntStr(phone)}));
}

TEST_F(ModemTest, TheScreenShowsTheValues) {
  ModemSettings = ModemSettingsRec{"ATDT", "020", 3, "ATH0", uint8_t(phone)};
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(6).substr(0, 48),
                            "Wilt u telefoneren met behulp van een modem : Ja");
                  EXPECT_EQ(Row(7).substr(46, 10), "3    (1-4)");
                  EXPECT_EQ(Row(16).substr(46, 4), "ATDT");
                  EXPECT_EQ(Row(17).substr(46, 4), "ATH0");
                  EXPECT_EQ(Row(21).substr(46, 8), "TELEFOON");
                  EXPECT_EQ(Row(25), Pad("Netnummer van uw eigen regio                : 020", 80));
                  EXPECT_EQ(Row(10), Pad("    ATDT  - indien uw telefooncentrale met kiestonen "
                                         "werkt.",
                                         80));
                  EXPECT_NE(AttrAt(48, 10), AttrAt(1, 10));  // "tonen" in highlight
                },
                "{Esc}"}});
  SetModemDialling();
  EXPECT_EQ(WaitsMet, 1);
}

TEST_F(ModemTest, NoModemKeepsTheTexts) {
  ModemSettings = ModemSettingsRec{"ATDP", "020", 3, "ATH1", uint8_t(phone)};
  Run(SetModemDialling, "{Right}{Enter}");
  EXPECT_EQ(ModemSettings.port, 0);
  EXPECT_EQ(ModemSettings.dialCode, "ATDP");
  EXPECT_EQ(ModemSettings.areaCode, "020");
  EXPECT_EQ(ModemSettings.hangUp, "ATH1");
  EXPECT_TRUE(ConfigChanged);
  EXPECT_TRUE(Saved("32").empty());  // no port, no record
}

TEST_F(ModemTest, AnAbortKeepsWhatWasEntered) {
  ModemSettings = ModemSettingsRec{"ATDT", "", 0, "ATH0", 0};
  // Ja, port 4, a dial code, then Esc at the hang-up code.
  Run(SetModemDialling, "{Left}{Enter}4{Enter}ATDP{Enter}{Esc}");
  EXPECT_EQ(ModemSettings.port, 4);
  EXPECT_EQ(ModemSettings.dialCode, "ATDP");
  EXPECT_EQ(ModemSettings.hangUp, "ATH0");
  EXPECT_FALSE(ConfigChanged);
  // Esc at the first question changes nothing.
  Run(SetModemDialling, "{Right}{Esc}");
  EXPECT_EQ(ModemSettings.port, 4);
  EXPECT_FALSE(ConfigChanged);
}

// A field that is not on the card is stored as 0.
TEST_F(ModemTest, APhoneFieldOffTheCardIsNone) {
  int notitie = DbfFieldNo(MainDbf, "NOTITIE");
  for (int n = MainCardLayout.count; n >= 1; --n)
    if (MainCardLayout.fields[size_t(n - 1)].fieldNo == notitie)
      CardLayoutDeleteField(MainCardLayout, n);
  ModemSettings = ModemSettingsRec{"ATDT", "", 1, "ATH0", uint8_t(phone)};
  Run(SetModemDialling, "{Enter}{Enter}{Enter}{Enter}NOTITIE{Enter}{Enter}");
  EXPECT_EQ(ModemSettings.phoneField, 0);
  EXPECT_TRUE(ConfigChanged);
}

}  // namespace
}  // namespace fc::test
