// The welcome screen, its two sub-screens and every item on them, and the
// end of the program under an office shell that refuses it at first.
#include "designer/welcome.h"

#include <filesystem>

#include "definition/config.h"
#include "designer/state.h"
#include "platform/officeshell.h"
#include "platform/process.h"
#include "platform/keyboard.h"
#include "support/shell.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

using WelcomeTest = DesignerTest;

bool Shows(const std::string& text) { return RowOf(text) != 0; }

TEST_F(WelcomeTest, TheWelcomeScreenAndItsEinde) {
  int eindeColumn = 0;
  ScriptWaits({
      {[&] {
         EXPECT_EQ(Row(1), Pad(MenuShown("Wijzigen configuratie      Nieuwe configuratie      Einde"), 80));
         eindeColumn = int(Row(1).find("Einde")) + 1;
         EXPECT_EQ(Row(4), Pad("Welkom bij het installatie programma van Fichora.", 80));
         EXPECT_EQ(Row(5), Pad("Versie 6.10, 22 september 1994.", 80));
         EXPECT_EQ(Row(7), Pad("Fichora is een database programma dat gebruik maakt van "
                               "dBASE-III (tm) en", 80));
         EXPECT_EQ(Row(13), Pad("Wijzigen configuratie", 80));
         EXPECT_EQ(AttrAt(1, 13), ColorRoles[RoleHighlight]);
         EXPECT_EQ(AttrAt(1, 14), ColorRoles[RoleDefault]);
         EXPECT_EQ(Row(21), Pad("DOS Shell, Ctrl-F1", 80));
         EXPECT_EQ(Row(23), Pad("  WordPerfect Shell (Office).", 80));
         EXPECT_EQ(Row(25), Pad(std::string(20, ' ') + "Fichora voor Linux", 80));
       },
       ""},  // Esc: Einde is selected for the next pass
      {[&] { EXPECT_EQ(AttrAt(eindeColumn, 1), ColorRoles[RoleChosenOption]); }, "{Enter}"},
  });
  DesignerMain();
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(Row(1), std::string(80, ' '));  // the screen is cleared at the end
}

TEST_F(WelcomeTest, F7EndsTheProgram) {
  AddKeysOf("{F7}");
  DesignerMain();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_TRUE(QuitRequested);
}

TEST_F(WelcomeTest, TheNewConfigurationItems) {
  ScriptWaits({
      {[] {
         EXPECT_EQ(Row(4), Pad("U hebt gekozen voor het aanmaken van een nieuwe configuratie:", 80));
         EXPECT_EQ(Row(9), Pad("  ontwerpen. U moet dan zelf alle velden defini\x89ren en de "
                               "opmaak ervan", 80));
         EXPECT_EQ(Row(17), Pad(" Fichora gebruikt dezelfde bestanden als dBASE-III of "
                                "dBASE-IV (tm). Met", 80));
         EXPECT_EQ(Row(1), Pad(MenuShown("Nieuwe database      Gebruik voorbeeld      Bestaand "
                                         "dBASE bestand       Einde"), 80));
       },
       "NN"},  // Esc back to the welcome screen, then "Nieuwe database"
      // Each item starts its way to a new application; Esc at its first
      // question leads back to the welcome screen.
      {[] { EXPECT_EQ(Row(20).substr(0, 11), "Directory: "); }, "NG"},
      {[] { EXPECT_NE(RowOf("Inlezen voorbeeld configuratie"), 0); }, "NB"},
      {[] { EXPECT_NE(RowOf("Gebruik bestaand DBF bestand"), 0); }, "N"},
      {[] {  // after item 3 the screen starts on its first item again
         EXPECT_EQ(AttrAt(1, 1), ColorRoles[RoleChosenOption]);
         EXPECT_EQ(Row(4), Pad("U hebt gekozen voor het aanmaken van een nieuwe configuratie:", 80));
       },
       "NE{F7}"},  // the screen's Einde, then F7 ends the program
  });
  AddKeysOf("N");
  DesignerMain();
  EXPECT_EQ(WaitsMet, 5);
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(WelcomeTest, ChangingADefinitionOrAUserConfiguration) {
  PutHost("KLANT.CFG", "@1\r\n6.10\r\n@2\r\nD:\\KLANTEN.dbf\r\n");
  ScriptWaits({
      {[] {
         EXPECT_EQ(Row(4),
                   Pad("U hebt gekozen voor het wijzigen van een bestaande database:", 80));
         EXPECT_EQ(Row(6), Pad("Hoofdgegevens", 80));
         EXPECT_EQ(AttrAt(1, 6), ColorRoles[RoleHighlight]);
         EXPECT_EQ(Row(18), Pad("  opmaak van het scherm wensen, of een andere "
                                "printer-definitie.", 80));
       },
       "WHKLANTEN.DEF{Enter}"},  // Esc: back; then the definition by its name
      {[] {
         EXPECT_NE(Row(3).find("Hoofdgegevens van D:\\KLANTEN.DBF"), std::string::npos);
         EXPECT_EQ(EditedConfigName, "D:\\KLANTEN.DEF");
         EXPECT_EQ(WorkDir, "D:\\");
         EXPECT_FALSE(UserConfigMode);
       },
       // Einde, the two generated parts told, Nee to the save and to the end:
       // the welcome screen again.
       "{Enter}{Enter}{Enter}NNWGKLANT.CFG{Enter}"},
      {[] {
         EXPECT_NE(Row(3).find("Gebruikersgegevens van D:\\KLANTEN.DBF"), std::string::npos);
         EXPECT_EQ(EditedConfigName, "D:\\KLANT.CFG");
         EXPECT_TRUE(UserConfigMode);
       },
       "{Enter}{Enter}{Enter}NNWH{Esc}WEE"},  // an aborted picker opens nothing; the screen's Einde
  });
  AddKeysOf("W");
  DesignerMain();
  EXPECT_EQ(WaitsMet, 3);
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(MainDbf.file.mode, fmClosed);
}

TEST_F(WelcomeTest, ThePickerStartsInFcsDirectory) {
  std::filesystem::create_directory(Host("APPS"));
  SetEnv("FC", "D:\\APPS;D:\\");
  ScriptWaits({{[] {
                  EXPECT_TRUE(Shows("Inlezen hoofdgegevens"));
                  EXPECT_TRUE(Shows("D:\\APPS\\*.DEF"));
                },
                "E"}});
  AddKeysOf("WH");
  DesignerMain();
  EXPECT_EQ(WaitsMet, 1);
}

TEST_F(WelcomeTest, ANewUserConfigurationOverTheExample) {
  ScriptWaits({
      {[] {
         EXPECT_TRUE(MessageIs("FCDESIGN zal gebruikersconfiguratie D:\\KLANT2.CFG aanmaken."));
       },
       ""},
      {[] {
         EXPECT_NE(Row(3).find("Gebruikersgegevens van D:\\KLANTEN.DBF"), std::string::npos);
         EXPECT_EQ(EditedConfigName, "D:\\KLANT2.CFG");
         EXPECT_TRUE(UserConfigMode);
       },
       "{Enter}{Enter}{Enter}NJ"},
  });
  AddKeysOf("WN{Enter}klant2{Enter}KLANTEN.DEF{Enter}");
  DesignerMain();
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_FALSE(std::filesystem::exists(Host("KLANT2.CFG")));  // the save writes it
}

// A path or a wildcard as the name would name other files.
TEST_F(WelcomeTest, TheNameOfANewUserConfigurationIsABaseName) {
  const char* bad[] = {"A.B", "..\\X", "X*", "C:X", "A B", "?", ""};
  std::vector<WaitStep> steps;
  for (size_t i = 0; i < std::size(bad); ++i) {
    std::string name = bad[i];
    std::string next = i + 1 < std::size(bad) ? std::string(bad[i + 1]) + "{Enter}" : "{Esc}E";
    steps.push_back({[name] { EXPECT_TRUE(MessageIs("Ongeldige naam: " + name)) << name; }, next});
  }
  ScriptWaits(steps);
  ToneLog().clear();
  AddKeysOf(std::string("WN{Enter}") + bad[0] + "{Enter}");
  DesignerMain();
  EXPECT_EQ(WaitsMet, int(std::size(bad)));
  EXPECT_EQ(KeysLeft(), 0);
  int errorTones = 0;
  for (const ToneEntry& t : ToneLog()) errorTones += t.hz == 1000;
  EXPECT_EQ(errorTones, int(std::size(bad)));
  for (const char* name : {"KLANT", "K1", "ABCDEFGH", "\x82T"}) EXPECT_TRUE(ValidConfigBaseName(name));
}

// Ja to replacing an existing .CFG keeps the old file until a save.
TEST_F(WelcomeTest, AnExistingUserConfigurationStaysUntilTheSave) {
  PutHost("OLD.CFG", "oud");
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs("Het configuratie bestand D:\\OLD.CFG bestaat reeds, wilt "
                                        "u dat overschrijven ? (J/N) "))
                      << MessageText;
                },
                "WN{Enter}old{Enter}J{Esc}E"}});  // Esc: Nee; then Ja, and the picker aborted
  AddKeysOf("WN{Enter}old{Enter}");
  DesignerMain();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(HostBytes("OLD.CFG"), "oud");
}

// Under an office shell that refuses the end, the welcome screen comes back.
TEST_F(WelcomeTest, TheShellRefusesTheEndOnce) {
  UseOfficeShellScript();
  ShellScript.exitAnswer = 0;
  ScriptWaits({{[] {
                  EXPECT_TRUE(Shows("Welkom bij het installatie programma van Fichora."));
                  ShellScript.exitAnswer = 1;
                },
                "E"}});
  AddKeysOf("E");
  char arg0[] = "fcdesign";
  char* argv[] = {arg0};
  ResetProcess();
  int code = RunProgram(1, argv, DesignerMain);
  KeyInputEndedProc = DefaultKeyInputEnded;
  UseNoOfficeShell();
  ShellUnitInit();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(KeysLeft(), 0);
  int queries = 0;
  for (const std::string& c : ShellScript.calls) queries += c == "55:5";
  EXPECT_EQ(queries, 2);
}

}  // namespace
}  // namespace fc::test
