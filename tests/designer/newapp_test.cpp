// New applications: the name and the files it may replace, the generated
// card, a new table with an example's structure and links, and a copy of
// the structure that fails.
#include "designer/newapp.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "definition/cardlayout.h"
#include "definition/cfgreader.h"
#include "definition/config.h"
#include "designer/mainmenu.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "designer/welcome.h"
#include "support/files.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tables.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

struct NewAppTest : DesignerTest {
  bool Exists(const std::string& name) const { return fs::exists(Host(name)); }
};

// The answers to the name, the .DBF and the .DEF question decide what goes:
// nothing before both are answered Ja, then the old table with its memos;
// never a .DEF.
TEST_F(NewAppTest, TheNameAndWhatItReplaces) {
  struct Case {
    const char* name;
    std::string keys;  // after the name and Enter
    bool named;
    const char* table;  // NewDbfName when named
    bool oldTableKept;
    const char* told;  // the last message
  } cases[] = {
      {"blank", "   {Enter}", false, "", true, nullptr},
      {"aborted", "NEW{Esc}", false, "", true, nullptr},
      {"A.B, then Esc", "A.B{Enter} {Esc}", false, "", true, "Ongeldige naam: A.B"},
      {"the example's table", "klanten{Enter} {Esc}", false, "", true, "Ongeldige naam: KLANTEN"},
      // The editor takes eight: the ninth letter replaces the eighth.
      {"nine letters", "ABCDEFGHI{Enter}", true, "D:\\ABCDEFGI.DBF", true, nullptr},
      {"Ja, Ja", "new{Enter}JJ", true, "D:\\NEW.DBF", false,
       "Configuratie D:\\NEW.DEF bestaat reeds, Overschrijven"},
      {"Ja, Nee", "NEW{Enter}JN", false, "", true, nullptr},
      {"Nee", "NEW{Enter}N", false, "", true, "Database D:\\NEW.DBF bestaat reeds. Overschrijven"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutHost("NEW.DBF", "old table");
    PutHost("NEW.DBT", "old memos");
    PutHost("NEW.DEF", "old definition");
    WorkDir = "D:\\";
    NewDbfName.clear();
    AddKeysOf(c.keys);
    GotoXY(1, 21);
    EXPECT_EQ(AskDatabaseName("D:\\KLANTEN.DBF", "D:\\KLANTEN.DEF"), c.named);
    EXPECT_EQ(KeysLeft(), 0);
    if (c.named) {
      EXPECT_EQ(NewDbfName, c.table);
      EXPECT_EQ(EditedConfigName, ChangeExt(c.table, ".DEF"));
    }
    EXPECT_EQ(Exists("NEW.DBF"), c.oldTableKept);
    EXPECT_EQ(Exists("NEW.DBT"), c.oldTableKept);
    EXPECT_EQ(HostBytes("NEW.DEF"), "old definition");
    EXPECT_TRUE(Exists("KLANTEN.DBF"));
    if (c.told) EXPECT_TRUE(MessageIs(c.told)) << MessageText;
  }
}

// One field a line from row 3: its name as the label (first letter a
// capital, 11 wide and ":"), the field at column 14, a memo two rows high
// with an empty line after its label; a table with more fields than rows
// gets those that fit above the last row.
TEST_F(NewAppTest, TheDefaultCardOfFiveAndOfThirtyFields) {
  AddKeysOf(" ");  // the memo file made
  ASSERT_TRUE(MakeTable(MainDbf, "D:\\VIJF.DBF",
                        {{"NAAM", 'C', 0, 20, 0}, {"OPMERKING", 'M', 0, 10, 0},
                         {"BEDRAG", 'N', 0, 8, 2}, {"DATUM", 'D', 0, 8, 0}, {"LID", 'L', 0, 1, 0}}));
  CreateDefaultCardLayout();
  ASSERT_EQ(MainCardLayout.count, 5);
  const int rows[] = {3, 4, 6, 7, 8};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(MainCardLayout.fields[size_t(n)].column, 14) << n;
    EXPECT_EQ(MainCardLayout.fields[size_t(n)].row, rows[n]) << n;
  }
  const char* lines[] = {"Naam       :", "Opmerking  :", "", "Bedrag     :", "Datum      :",
                         "Lid        :"};
  for (int l = 1; l <= 6; ++l)
    EXPECT_EQ(TrimRight(CardScreenGetRow(MainCardLayout.image, l, 80)), lines[l - 1]) << l;
  EXPECT_EQ(MainCardLayout.lineCount, 6);
  EXPECT_EQ(MainCardLayout.links, &CardFiles);
  EXPECT_EQ(CardFiles[0].table, &MainDbf);
  DbfClose(MainDbf);

  DbfFile t;
  ASSERT_TRUE(DbfCreate(t, "D:\\DERTIG.DBF"));
  for (int n = 1; n <= 30; ++n) {
    FieldDesc d{"VELD" + IntStr(n), 'C', 0, 5, 0};
    bool made = false;
    ASSERT_TRUE(DbfInsertField(t, 0, d, made));
  }
  DbfClose(t);
  ASSERT_TRUE(DbfOpen(MainDbf, "D:\\DERTIG.DBF"));
  CreateDefaultCardLayout();
  ASSERT_EQ(MainCardLayout.count, ScreenRows - 4);  // rows 3 to the last but two
  EXPECT_EQ(MainCardLayout.fields.back().row, ScreenRows - 2);
  EXPECT_EQ(TrimRight(CardScreenGetRow(MainCardLayout.image, 1, 80)), "Veld1      :");
}

// An example elsewhere with a linked table beside it: the new application
// in another directory gets the example's structure without its cards, and
// its saved definition names the linked table so that it is found when the
// application is opened again. F10 then Nee on leaving keeps the table.
TEST_F(NewAppTest, FromAnExampleWithLinksIntoAnotherDirectory) {
  fs::create_directories(Host("EX"));
  fs::create_directories(Host("NEW"));
  fs::copy_file(Host("KLANTEN.DBF"), Host("EX/VOORB.DBF"));
  fs::copy_file(Host("KLANTEN.DBT"), Host("EX/VOORB.DBT"));
  DbfFile orders;
  ASSERT_TRUE(MakeTable(orders, "D:\\EX\\ORDERS.DBF", {{"KLANT", 'C', 0, 30, 0}}));
  DbfClose(orders);
  std::string def = HostBytes("KLANTEN.DEF");
  def.insert(def.find("@30\r\n"),
             "@25\r\n0:NAAM      ,KLANT     ,30,Yes,ORDERS.DBF,Orders,No,\r\n");
  PutHost("EX/VOORB.DEF", def);
  std::string example = HostBytes("EX/VOORB.DBF");
  PutHost("NEW/NIEUW.IX1", "an older application's index");
  WorkDir = "D:\\EX\\";
  // The example, the directory and the name, the new memo file told; in the
  // main menu F10, the two parts the example lacks told, Ja, the old index
  // file erased; then Einde, Nee and Nee.
  AddKeysOf("D:\\EX\\VOORB.DEF{Enter}D:\\NEW{Enter}nieuw{Enter} {F10}{Enter}{Enter}{Enter} {F7}NN");
  NewFromExample();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(EditedConfigName, "D:\\NEW\\NIEUW.DEF");
  EXPECT_EQ(HostBytes("EX/VOORB.DEF"), def);
  EXPECT_EQ(HostBytes("EX/VOORB.DBF"), example);
  ASSERT_TRUE(Exists("NEW/NIEUW.DBF"));
  ASSERT_TRUE(Exists("NEW/NIEUW.DEF"));
  EXPECT_FALSE(Exists("NEW/NIEUW.IX1")) << "the first save erases the index files it names";

  ResetDesignerState();
  std::string name = "D:\\NEW\\NIEUW.DEF";
  AddKeysOf(" ");  // the linked table has no index file yet
  ASSERT_TRUE(ReadConfiguration(name, true, false));
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_TRUE(MessageIs("Indexbestand D:\\EX\\ORDERS.IX1 niet gevonden."));
  EXPECT_EQ(MainDbf.cardCount, 0);
  EXPECT_EQ(MainDbf.fieldCount, 9);
  EXPECT_EQ(MainDbf.fields[9].name, "NOTITIE");
  ASSERT_EQ(LinkCount, 1);
  ASSERT_NE(CardFiles[1].table, nullptr);
  EXPECT_EQ(FileNameOf(CardFiles[1].table->file), "D:\\EX\\ORDERS.DBF");
}

// The copy of the structure fails (the disk fills up): the partial table
// goes and the welcome screen follows, with no configuration.
TEST_F(NewAppTest, AFailedCopyOfTheStructureLeavesNoTable) {
  WorkDir = "D:\\";
  signal(SIGXFSZ, SIG_IGN);
  rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  rlimit full = was;
  full.rlim_cur = 300;  // room for the first fields of the header only
  ScriptWaits({{nullptr, ""},
               {[] { EXPECT_TRUE(MessageIs("Error while making copy of DBF file structure.")); },
                ""}});
  AddKeysOf("KLANTEN.DEF{Enter}{Enter}NIEUW{Enter}");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  NewFromExample();
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(WaitsMet, 2);
  EXPECT_FALSE(Exists("NIEUW.DBF"));
  EXPECT_FALSE(Exists("NIEUW.DBT"));
  EXPECT_EQ(MainDbf.file.mode, fmClosed);
  EXPECT_EQ(MainCardLayout.count, 0);
}

}  // namespace
}  // namespace fc::test
