// The configuration named on FCDESIGN's command line: how it is looked for,
// what counts as an option, and the mode it is opened in.
#include "designer/cmdline.h"

#include <filesystem>

#include "designer/state.h"
#include "designer/welcome.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "tests/common/message_fixture.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

struct CommandLineTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    for (const char* dir : {"FCDIR", "HOSTFC", "BIN", "OUD.DEF"}) fs::create_directory(Host(dir));
    for (const char* f : {"BOTH.DEF", "BOTH.CFG", "ONLY.CFG", "FCDIR/INFC.DEF", "FCDIR/BOTH.DEF",
                          "FCDIR/INBOTH.DEF", "BIN/INBOTH.DEF", "HOSTFC/INHOST.DEF",
                          "BIN/INPATH.DEF", "OUD.DEF/KLANT.CFG"})
      PutHost(f, "");
    SetEnv("FC", "D:\\NOPE;D:\\FCDIR;" + Host("HOSTFC"));
    SetEnv("PATH", "/usr/bin:" + Host("BIN") + ":relative");
  }
};

TEST_F(CommandLineTest, NamesAreFoundAsDefinitionThenUserConfigurationAlongFcAndPath) {
  struct Case {
    std::vector<std::string> params;
    std::string found, workDir;
    bool ems;
  } cases[] = {
      {{"both"}, "D:\\BOTH.DEF", "D:\\", false},          // .DEF before .CFG
      {{"only"}, "D:\\ONLY.CFG", "D:\\", false},
      {{"ONLY.DEF"}, "D:\\ONLY.CFG", "D:\\", false},      // the extension becomes .CFG
      {{"both.cfg"}, "D:\\BOTH.CFG", "D:\\", false},
      {{"infc"}, "D:\\FCDIR\\INFC.DEF", "D:\\FCDIR\\", false},
      {{"inhost"}, "D:\\HOSTFC\\INHOST.DEF", "D:\\HOSTFC\\", false},  // a host path in FC
      {{"inpath"}, "D:\\BIN\\INPATH.DEF", "D:\\BIN\\", false},
      {{"inboth"}, "D:\\FCDIR\\INBOTH.DEF", "D:\\FCDIR\\", false},     // FC before PATH
      {{"FCDIR\\INFC"}, "D:\\FCDIR\\INFC.DEF", "D:\\FCDIR\\", false},
      {{"BIN\\INFC"}, "", "", false},  // a directory given: only there
      {{"D:\\OUD.DEF\\KLANT"}, "D:\\OUD.DEF\\KLANT.CFG", "D:\\OUD.DEF\\", false},
      {{"NOPE"}, "", "", false},
      {{"-R"}, "", "", true},
      {{"both", "/r"}, "", "", true},  // the option is the last parameter
      {{"-rx", "both"}, "D:\\BOTH.DEF", "D:\\", true},
      {{"/X"}, "", "", false},
      {{}, "", "", false},
  };
  for (const Case& c : cases) {
    Args(c.params);
    WorkDir = "D:\\ANDERS\\";
    OverlaysInEms = false;
    std::string label = c.params.empty() ? "(none)" : c.params[0];
    EXPECT_EQ(ConfigFromCommandLine(), c.found) << label;
    EXPECT_EQ(WorkDir, c.workDir) << label;
    CheckEmsOption();
    EXPECT_EQ(OverlaysInEms, c.ems) << label;
  }
}

TEST_F(CommandLineTest, EntriesOfFcAndPathAsDosDirectories) {
  EXPECT_EQ(EnvEntryAsDosDir(" d:\\data "), "D:\\DATA");
  EXPECT_EQ(EnvEntryAsDosDir(Host("BIN")), "D:\\BIN");
  EXPECT_EQ(EnvEntryAsDosDir(""), "");
  EXPECT_EQ(FirstFcDir(), "D:\\NOPE");
  SetEnv("FC", Host("FCDIR") + ";D:\\X");
  EXPECT_EQ(FirstFcDir(), "D:\\FCDIR");
  SetEnv("FC", std::nullopt);
  EXPECT_EQ(FirstFcDir(), "");
}

// A "/" parameter that holds another "/" is a host path, as the shell gave it.
TEST_F(CommandLineTest, HostPathsOnTheCommandLineAreNames) {
  std::string found;
  bool ems = false;
  static std::string* out;
  static bool* emsOut;
  out = &found;
  emsOut = &ems;
  auto run = [](std::vector<std::string> argv) {
    std::vector<char*> p;
    for (std::string& a : argv) p.push_back(a.data());
    ResetProcess();
    OverlaysInEms = false;
    RunProgram(int(p.size()), p.data(), [] {
      *out = ConfigFromCommandLine();
      CheckEmsOption();
      *emsOut = OverlaysInEms;
    });
    KeyInputEndedProc = DefaultKeyInputEnded;
  };
  run({"fcdesign", Host("both")});
  EXPECT_EQ(found, "D:\\BOTH.DEF");
  run({"fcdesign", Host("OUD.DEF") + "/klant.cfg"});
  EXPECT_EQ(found, "D:\\OUD.DEF\\KLANT.CFG");
  run({"fcdesign", "both", "/R"});
  EXPECT_EQ(found, "");
  EXPECT_TRUE(ems);
  ResetProcess();
}

// The mode comes from the extension: a directory named OUD.DEF holds a user
// configuration, read with its definition (the example) first.
TEST_F(CommandLineTest, AUserConfigurationInADirectoryNamedLikeADefinition) {
  PutHost("OUD.DEF/KLANT.CFG", "@1\r\n6.10\r\n@2\r\nD:\\KLANTEN.dbf\r\n");
  Args({"D:\\OUD.DEF\\KLANT.CFG"});
  std::string title;
  ScriptWaits({{[&] { title = Row(3); }, "{F7}{Enter}{Enter}NJ"}});
  bool fromCommandLine = true;
  WelcomePass(fromCommandLine);
  EXPECT_FALSE(fromCommandLine);
  EXPECT_NE(title.find("Gebruikersgegevens van D:\\KLANTEN.DBF"), std::string::npos) << title;
  EXPECT_EQ(EditedConfigName, "D:\\OUD.DEF\\KLANT.CFG");
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(CommandLineTest, ANameNotFoundLeadsToTheWelcomeScreenWithoutWorkDir) {
  Args({"NOPE"});
  WorkDir = "D:\\FCDIR\\";
  bool fromCommandLine = true;
  WelcomePass(fromCommandLine);
  EXPECT_EQ(WorkDir, "");
  EXPECT_FALSE(QuitRequested);
  EXPECT_FALSE(OnScreen("Welkom"));  // the first pass only tried the name
}

}  // namespace
}  // namespace fc::test
