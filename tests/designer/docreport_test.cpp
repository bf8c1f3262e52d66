// The documentation report on a fixture that holds every kind of property:
// its bytes against golden files, its header against the table, the
// wrapping, the order numbers on the card, and a full disk at every step.
#include "designer/docreport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/codeletters.h"
#include "definition/cfglinks.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "designer/docfields.h"
#include "designer/docwrap.h"
#include "designer/mainmenu.h"
#include "designer/state.h"
#include "platform/faultfiles.h"
#include "platform/hostfiles.h"
#include "platform/keyboard.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "tests/common/fault_loop.h"
#include "tests/common/keynames.h"
#include "tests/common/tables.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

// The fields the example's card already has, in card order.
enum ExampleField {
  // Counted from 1, as Field expects; the numbers fit the card until SetExampleFields deletes
  // ACTIEF.
  fNaam = 1, fAdres, fPostcode, fPlaats, fTelefoon, fSinds, fOmzet, fActief, fNotitie
};

// Each choice after the first adds 7 characters, so 36 choices make 251 and the 37th makes 258.
// The cut back to 254 leaves "Ke" as the last choice, and after KeuzeZ the letters start again at
// A.
std::string Choices254() {
  std::string s;
  for (int i = 1; s.size() < 254; ++i) s += (i > 1 ? "," : "") + std::string("Keuze") + char('A' + (i - 1) % 26);
  return s.substr(0, 254);
}

// A formula of 235 characters: a sum of field names, quotes and brackets
// where it may break.
std::string Formula235() {
  // The first part has 64 characters and each added term 11: 15 terms make 229, the 16th makes
  // 240. The cut to 235 ends the text in "+TRIM(", so it serves for its length and its places to
  // break, not as a complete expression.
  std::string s = "IF(ACTIEF,\"Klant sinds \"+DTOS(SINDS)+\" in \"+PLAATS,'geen klant')";
  while (s.size() < 235) s += "+TRIM(NAAM)";
  return s.substr(0, 235);
}

// The index is built while the table is open, on its first field, CODE, with that field's length
// as the key length; the table is closed last because the key source points at it. A failing
// ASSERT leaves just this helper: SetUp goes on with the failure recorded.
void MakeLinkedTable(const std::string& name, int codeLength) {
  DbfFile t;
  ASSERT_TRUE(MakeTable(t, "D:\\" + name + ".DBF",
                        {{"CODE", 'C', 0, uint8_t(codeLength), 0}, {"NAAM", 'C', 0, 20, 0}}));
  IdxFile ix;
  SetKeySource(&t, 1, 0, nullptr);
  ASSERT_TRUE(IdxBuild(ix, "D:\\" + name + ".IX1", codeLength, true));
  IdxClose(ix);
  DbfClose(t);
}

void Text(PString& p, const std::string& s) { NewStr(p, s); }

// Field numbers run from 1, the array from 0.
CardField& Field(int n) { return MainCardLayout.fields[size_t(n - 1)]; }

// A new field goes to the end of the card, so the count after the add is its number.
CardField& AddField(int fieldNo, LinkNumber link, int column, int row) {
  CardLayoutAddField(MainCardLayout, fieldNo, column, row, link);
  return Field(MainCardLayout.count);
}

// Spreads the input letters, default kinds and moments over the fields, so one report shows many
// combinations. ACTIEF is deleted after the others are set, while the numbers of ExampleField
// still fit the card.
void SetExampleFields() {
  CardField& naam = Field(fNaam);
  naam.editNo = 2;
  naam.inputLetter = 'H';
  naam.mandatory = 255;
  naam.hotkey = 'N';
  naam.defaultKind = 'Y';
  naam.defaultMoment = 'E';
  // 84 characters, more than a line of 80 holds even without the indent, so this help text has to
  // wrap.
  Text(naam.helpText, "Achternaam, voorletters en tussenvoegsels van de klant, zoals die op de "
                      "brieven komt");
  CardField& adres = Field(fAdres);
  adres.editNo = 1;
  adres.inputLetter = 'O';
  adres.hotkey = 'a';
  Text(adres.minText, Choices254());
  adres.defaultKind = 'V';
  // The blanks at the end, like those around the date of SINDS below, are there on purpose: the
  // golden file fixes how the report shows them.
  Text(adres.defaultText, "Dorpsstraat 1   ");
  adres.defaultMoment = 'C';
  CardField& postcode = Field(fPostcode);
  postcode.inputLetter = 'V';
  Text(postcode.minText, "1,1");
  postcode.defaultKind = 'E';
  Text(postcode.defaultText, "POSTCODE");
  postcode.defaultMoment = 'H';
  CardField& plaats = Field(fPlaats);
  plaats.inputLetter = 'X';
  Text(plaats.minText, "D:\\PLAATS.IX");
  plaats.defaultKind = 'Z';
  Text(plaats.defaultText, "POSTCODE  D:\\POSTCODE.IX");
  plaats.defaultMoment = 'K';
  CardField& telefoon = Field(fTelefoon);
  telefoon.inputLetter = 'U';
  telefoon.screenLength = 12;
  telefoon.defaultKind = 'F';
  Text(telefoon.defaultText, "1:NAAM");
  telefoon.defaultMoment = 'R';
  CardField& sinds = Field(fSinds);
  sinds.inputLetter = 'D';
  sinds.decimals = DateYearFirst + 3;
  Text(sinds.minText, "19800101");
  Text(sinds.maxText, "20991231");
  sinds.defaultKind = 'V';
  Text(sinds.defaultText, " 20240101 ");
  sinds.defaultMoment = 'C';
  CardField& omzet = Field(fOmzet);
  omzet.inputLetter = 'N';
  Text(omzet.minText, "0.00");
  omzet.defaultKind = 'C';
  Text(omzet.defaultText, "BRUTO");
  omzet.defaultMoment = 'M';
  Text(omzet.helpText, "Omzet in euro");
  CardField& notitie = Field(fNotitie);
  notitie.readOnly = 255;
  notitie.invisible = 255;
  notitie.hotkey = 'M';
  notitie.inputLetter = 'U';
  notitie.defaultKind = 'D';
  notitie.defaultMoment = 'C';
  // ACTIEF leaves the card: the table lists it as not on it.
  CardLayoutDeleteField(MainCardLayout, fActief);
}

// Fields of the linked tables and the formulas at the card's right side;
// the last two at its right edge, one with no edit number, one with an
// edit number past the count.
void AddOtherFields() {
  // The fields that get an input letter here have readOnly cleared by hand; the last two keep what
  // the add gave them.
  CardField& plaatsNaam = AddField(2, 1, 60, 3);  // 10
  plaatsNaam.readOnly = 0;
  plaatsNaam.inputLetter = 'P';
  Text(plaatsNaam.minText, "Amsterdam,Utrecht");
  plaatsNaam.defaultKind = 'N';
  Text(plaatsNaam.defaultText, "POSTCODE  D:\\POSTCODE.IX");
  plaatsNaam.defaultMoment = 'K';
  CardField& plaatsCode = AddField(1, 1, 60, 4);  // 11
  plaatsCode.readOnly = 0;
  plaatsCode.inputLetter = 'S';
  Text(plaatsCode.minText, "2");
  plaatsCode.defaultKind = 'A';
  Text(plaatsCode.defaultText, "5");
  plaatsCode.defaultMoment = 'A';
  // The field numbers under FormulaFile follow the order in which SetUp adds the formula lines: 1
  // is BRUTO, 2 is TIJD, 3 is KORT.
  CardField& tijd = AddField(2, FormulaFile, 60, 6);  // 12
  tijd.readOnly = 0;
  tijd.inputLetter = 'T';
  Text(tijd.minText, "08:00:00");
  tijd.defaultKind = 'T';
  tijd.defaultMoment = 'C';
  CardField& landNaam = AddField(2, 2, 60, 8);  // 13
  landNaam.readOnly = 0;
  landNaam.inputLetter = 'F';
  Text(landNaam.minText, "*.TXT");
  landNaam.defaultKind = 'U';
  landNaam.defaultMoment = 'C';
  CardField& landCode = AddField(1, 2, 60, 9);  // 14
  landCode.readOnly = 0;
  landCode.inputLetter = 'I';
  Text(landCode.minText, "D:\\LANDEN.IX1");
  landCode.defaultKind = 'R';
  landCode.defaultMoment = 'A';
  CardField& kort = AddField(3, FormulaFile, 70, 10);  // 15
  kort.readOnly = 0;
  kort.inputLetter = 'R';
  Text(kort.minText, "D:\\KORT.IX");
  kort.screenLength = 8;
  kort.defaultKind = 'F';
  Text(kort.defaultText, "@:BRUTO");
  kort.defaultMoment = 'E';
  // Ten characters from column 77 would end at column 86; on a row of 80 just columns 77 to 80 are
  // left.
  CardField& bruto = AddField(1, FormulaFile, 77, 5);  // 16: "16==" cut to its 4 cells
  bruto.editNo = 0;
  bruto.screenLength = 10;
  // From column 79 two cells are left, fewer than at column 77.
  CardField& last = AddField(1, FormulaFile, 79, 11);  // 17: on the last row's edge
  last.editNo = 99;
  last.screenLength = 10;
}

// Fills one clipboard layout and two printers by hand. The last argument of PrintLayoutAddField is
// not a place: both fields of the body layout are added with 0 and still land in fields[0] and
// fields[1], in the order of the calls.
void SetLayouts() {
  PrintLayout& clip = ClipRecordLayout;
  PrintLayoutInit(clip, 4, &CardFiles);
  PrintLayoutAddField(clip, 1, 0);
  Text(clip.fields[0].textBefore, "Naam: ");
  clip.fields[0].printLength = 12;
  Text(clip.fields[0].textAfter, "\x12\r\n");
  PrintLayoutAddField(clip, 2, 1);
  Text(clip.fields[1].textBefore, "Plaats: ");
  clip.fields[1].printLength = 4;
  Text(clip.fields[1].textAfter, "\x05");
  // The list layout for the clipboard is emptied, so the report also has to cope with a layout
  // that has no fields; one without capacity has nothing to free.
  if (ClipListLayout.capacity) PrintLayoutFree(ClipListLayout);

  // First every slot is made free, so that what the example defined cannot turn up in the report.
  // The printers then go into slots 1 and 3, with a free slot between them.
  for (int n = 1; n <= PrinterCount; ++n) Printers[size_t(n)].name = "-";
  PrinterDef& laser = Printers[1];
  laser.name = "Laser kantoor";
  laser.device = "LPT1";
  // The literal is split because a hex escape takes in every hex digit after it: "\x1BE" would be
  // a single escape of three digits instead of two characters. The same holds for "\x04" before "1
  // kaart" below.
  laser.beginJob = "\x1B" "E";
  laser.newPage = "\x0C";
  laser.linesPerPage = 66;
  // The two printers share out five flag bits: 0x10 and 0x04 here, 0x01, 0x02 and 0x08 on the
  // labels. Each bit is thus seen once set and once clear.
  laser.flags = 0x10 | 0x04;
  laser.printKind = 1;
  PrintLayout& group = laser.layouts[PrintGroupHeader];
  PrintLayoutInit(group, 1, &CardFiles);
  PrintLayoutAddField(group, 4, 0);
  Text(group.fields[0].textBefore, "\x0F" "Plaats ");
  group.fields[0].printLength = 20;
  Text(group.fields[0].textAfter, "\r\n");
  PrintLayout& body = laser.layouts[PrintBody];
  PrintLayoutInit(body, 2, &CardFiles);
  PrintLayoutAddField(body, 0, 0);
  Text(body.fields[0].textBefore, "\x04" "1 kaart\r\n\r\n");
  PrintLayoutAddField(body, 7, 0);
  body.fields[1].printLength = 10;
  Text(body.fields[1].textAfter, " euro\r\n");
  PrinterDef& labels = Printers[3];
  labels.name = "Etiketten";
  labels.device = "D:\\ETIKET.PRN";
  labels.linesPerPage = 12;
  labels.flags = 0x01 | 0x02 | 0x08;
  labels.printKind = 2;
  PrintLayout& label = labels.layouts[PrintBody];
  PrintLayoutInit(label, 1, &CardFiles);
  PrintLayoutAddField(label, 1, 0);
  label.fields[0].printLength = 30;
  Printers[4].name = "XY";  // two characters: a free slot too
}

// The order of SetUp matters: the linked tables stand on D: before the link lines name them, and
// the links and formulas exist before the card gets fields that point to them.
struct DocReportTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    MakeLinkedTable("PLAATS", 4);
    MakeLinkedTable("LANDEN", 3);
    ASSERT_TRUE(LoadExample());
    ApplicationName = "Klantenbestand";
    // The 4 here and the 3 in the next line are the key lengths that MakeLinkedTable gave the two
    // tables.
    ASSERT_TRUE(CfgLinkedFile("0:POSTCODE ,CODE ,4,Yes,PLAATS.DBF,Plaatsen,No,", false, false));
    ASSERT_TRUE(CfgLinkedFile("1:CODE ,CODE ,3,No,LANDEN.DBF,Landen van de wereld,No,", false, false));
    ASSERT_TRUE(CfgFormulaLine("BRUTO     ,N,10,2,OMZET*1.19"));
    ASSERT_TRUE(CfgFormulaLine("TIJD      ,C,5,1,TIME()"));
    ASSERT_TRUE(CfgFormulaLine("KORT      ,C,12,0," + Formula235()));
    // Written straight into its slot, so IndexCount has to be raised to 3 for the report to reach
    // it.
    IndexDefs[3] = IndexDef{1, true, true, true, "Bruto", true};
    IndexCount = 3;
    SetExampleFields();
    AddOtherFields();
    SetLayouts();
  }
  // Entries whose file is closed go back to a fresh DbfFile before the base class frees the
  // configuration, so nothing set on them stays for the next test.
  void TearDown() override {
    for (DbfFile& t : LinkedTables)
      if (t.file.mode == fmClosed) t = DbfFile{};
    DesignerTest::TearDown();
  }
  // The report written with these keys (the last one answers its final screen).
  void Report(const std::string& keys = "{Enter}") {
    // The keys are queued before the call because the report asks its questions while it runs. A
    // key left over afterwards means that it asked fewer than the test expected.
    AddKeysOf(keys);
    CreateDocumentationFile();
    EXPECT_EQ(KeysLeft(), 0);
  }
  // A golden file that cannot be opened comes back as empty text, so the comparison fails instead
  // of being skipped.
  static std::string Golden(const std::string& name) {
    const char* src = std::getenv("FC_TEST_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/tests/fixtures/docreport/" + name,
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// A last piece without a line end is marked, so "a\r\nb" gives "a" and "<no CR LF>b" and a lost
// line end shows up as a different line.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(bytes.substr(start, at - start));
  if (start < bytes.size()) lines.push_back("<no CR LF>" + bytes.substr(start));
  return lines;
}

// Compares line by line first, up to the longer of the two, so that a failure names the line; the
// whole texts are then compared byte for byte.
void ExpectSameLines(const std::string& got, const std::string& golden) {
  std::vector<std::string> a = SplitLines(got), b = SplitLines(golden);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    EXPECT_EQ(i < a.size() ? a[i] : "<none>", i < b.size() ? b[i] : "<none>") << "line " << i + 1;
  EXPECT_EQ(got, golden);
}

TEST_F(DocReportTest, TheDefinitionsReportMatchesItsGoldenFile) {
  Report();
  ExpectSameLines(HostBytes("KLANTEN.DOC"), Golden("klanten.doc"));
}

// A user configuration's report leaves out the table, the links, indexes
// and formulas; the rest is as in the definition's.
TEST_F(DocReportTest, AUserConfigurationsReportMatchesItsGoldenFile) {
  // The name and the mode go together: with both set, the report of the .CFG goes to a .CFD, and
  // no .DOC may appear beside it.
  UserConfigMode = true;
  EditedConfigName = "D:\\KLANTEN.CFG";
  Report();
  ExpectSameLines(HostBytes("KLANTEN.CFD"), Golden("klanten.cfd"));
  EXPECT_FALSE(std::filesystem::exists(Host("KLANTEN.DOC")));
}

// Takes the first place where the label stands and reads to the line end. A label that is not
// there gives empty text, which equals none of the values expected below.
std::string ValueAfter(const std::string& report, const std::string& label) {
  size_t at = report.find(label);
  if (at == std::string::npos) return "";
  at += label.size();
  return report.substr(at, report.find("\r\n", at) - at);
}

// The header's numbers are the table's as another reader and the host see them.
TEST_F(DocReportTest, TheHeaderTellsTheTableAsItIs) {
  Report();
  std::string report = HostBytes("KLANTEN.DOC");
  struct stat st {};
  ASSERT_EQ(stat(Host("KLANTEN.DBF").c_str(), &st), 0);
  EXPECT_EQ(ValueAfter(report, "Bestandsgrootte : "), std::to_string(st.st_size) + " bytes");
  // dbfread parses the header without the program's own table code, so an error in that code
  // cannot confirm itself.
  std::string cmd = "/usr/bin/python3 -c 'import sys, dbfread; t = dbfread.DBF(sys.argv[1]); "
                    "print(t.header.numrecords, t.header.recordlen, len(t.fields))' '" +
                    Host("KLANTEN.DBF") + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[128] = {};
  std::string out = fgets(buf, sizeof buf, p) ? buf : "";
  EXPECT_EQ(pclose(p), 0);
  std::istringstream in(out);
  // When the command prints nothing these stay -1, which no correct header shows, so the
  // comparisons fail too.
  long cards = -1, length = -1, fields = -1;
  in >> cards >> length >> fields;
  EXPECT_EQ(ValueAfter(report, "Aantal records  : "), std::to_string(cards));
  EXPECT_EQ(ValueAfter(report, "Record lengte   : "), std::to_string(length));
  EXPECT_EQ(ValueAfter(report, "Aantal velden   : "), std::to_string(fields));
  EXPECT_EQ(ValueAfter(report, "dBASE bestand   : "), "D:\\KLANTEN.DBF");
}

// The card keeps its own image; the report's copy carried the numbers, and
// the final screen names the file and waits for a key.
TEST_F(DocReportTest, TheCardKeepsItsImageAndTheEndWaitsForAKey) {
  // A copy, taken before the report draws its numbers, to compare with afterwards.
  const std::vector<uint8_t> image = MainCardLayout.image;
  // No keys are needed in the step: the Esc that the dry read gives answers the final screen.
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(2), Pad("D:\\KLANTEN.DOC is weggeschreven.", 80));
                  EXPECT_EQ(Row(1), std::string(80, ' '));
                },
                ""}});
  CreateDocumentationFile();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(MainCardLayout.image, image);
  // Gives a separate image of the same size. That it differs shows that numbers really were drawn,
  // so the equality above is not met by drawing nothing.
  std::vector<uint8_t> numbered = DocShowOrderNumbers();
  ASSERT_EQ(numbered.size(), image.size());
  EXPECT_NE(numbered, image);
}

// An old report is replaced only when the user agrees.
TEST_F(DocReportTest, AnOldReportIsReplacedOnlyAfterJa) {
  PutHost("KLANTEN.DOC", "oud\r\n");
  // One key is enough here: after "N" no final screen follows, while the "J" further on needs an
  // Enter for it.
  Report("N");
  EXPECT_TRUE(MessageIs("D:\\KLANTEN.DOC vervangen")) << MessageText;
  EXPECT_EQ(HostBytes("KLANTEN.DOC"), "oud\r\n");
  Report("J{Enter}");
  EXPECT_EQ(HostBytes("KLANTEN.DOC"), Golden("klanten.doc"));
  // The new report is written under this name first, so after a good run it must be gone.
  EXPECT_FALSE(std::filesystem::exists(Host("KLANTEN.$OC")));
}

// A full disk at any step: one message, the old report byte for byte, no
// new file left, and the designer goes on.
TEST_F(DocReportTest, AFullDiskKeepsTheOldReport) {
  // Runs the report again and again, each time with another host call failing, and sorts the
  // outcomes by what KLANTEN.DOC holds afterwards: the old text or the complete new report.
  // Anything between the two fails the test.
  const std::string old = "oude documentatie\r\n";
  std::vector<std::string> waits;
  long kept = 0;
  FaultPlan plan;
  plan.error = ENOSPC;
  plan.calls = changingHostCalls;
  long calls = ForEachFailedCall(
      plan,
      [&] {
        // Put back before each run, since a run whose failure did no harm has replaced it.
        PutHost("KLANTEN.DOC", old);
        waits.clear();
        KeyScriptEndedProc = [] {};
        AddKeysOf("J");
      },
      [&] {
        // The handler captures nothing and so cannot hold the list itself; it reaches it through
        // this static pointer, set anew in each run.
        static std::vector<std::string>* seen;
        seen = &waits;
        // Each wait is stored as the message, row 1 and row 3 with bars between them, so one text
        // tells what the user saw at that moment.
        KeyScriptEndedProc = [] { seen->push_back(MessageText + "|" + Row(1) + "|" + Row(3)); };
        CreateDocumentationFile();
      },
      [&](long k, HostCall call) {
        SCOPED_TRACE("call " + std::to_string(k) + " " + HostCallName(call));
        EXPECT_EQ(KeysLeft(), 0);
        // Exactly one wait: either the error message or the final screen, not both.
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(Host("KLANTEN.$OC")));
        std::string now = HostBytes("KLANTEN.DOC");
        if (now == old) {
          ++kept;
          // MessageText must have moved on from the question about replacing to the error itself.
          EXPECT_EQ(waits[0].find("vervangen"), std::string::npos) << waits[0];
          EXPECT_NE(waits[0].find("KLANTEN"), std::string::npos) << waits[0];
          // Past the create the message stands over the card with its
          // order numbers, row 1 telling the last part written.
          if (k > 1) {
            EXPECT_NE(waits[0].find("|Printer layouts: "), std::string::npos) << waits[0];
            // NAAM has edit number 2, and the report fills the rest of a field's cells with "=".
            EXPECT_NE(waits[0].find("|  Naam       : 2====="), std::string::npos) << waits[0];
          }
        } else {
          // Only a probe of whether another program holds a file open may
          // fail without harm.
          EXPECT_EQ(call, HostCall::open);
          EXPECT_EQ(now, Golden("klanten.doc"));
        }
      });
  // Without a lower bound the test would also pass if the plan had made no call fail.
  EXPECT_GE(calls, 4) << "create, write, commit and replace";
  EXPECT_GE(kept, 4) << "the create, the write, the commit and the replace";
}

// Puts a bar in place of each CR LF, so an expected text fits in one literal and a missing line
// end shows as a missing bar.
std::string LinesOf(const std::string& bytes) {
  std::string s = bytes;
  for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.replace(at, 2, "|");
  return s;
}

struct WrapCase {
  const char* name;
  std::vector<std::string> phrases;  // each followed by DocWriteWrapped(false)
  bool formulaBreaks;
  bool flushAtEnd;
  std::string lines;  // "|" after each written line
};

// The pending line: what stays, where it breaks, what a break inserts.
TEST_F(DocReportTest, WrappingBreaksWhereThePartsSay) {
  // The indent that a broken line's continuation starts with.
  const std::string in(27, ' ');
  const std::string x58(58, 'x'), x70(70, 'x'), x90(90, 'y');
  // The columns follow from the lengths. In the blank case, x fills 70, " abc" ends at 74, the
  // next blank is 75 and the one after it 81: the break falls at 75 and that blank is dropped.
  // Without a place to break, 79 characters and a dash make 80, so of 90 characters 11 go to the
  // next line. The quote stands at 71: with formulaBreaks the line ends after it, without it the
  // dash comes at 80 and 12 characters follow. Fill characters come out as blanks.
  const WrapCase cases[] = {
      {"up to 58 stays pending", {x58}, false, false, ""},
      {"59 is written", {x58 + "z"}, false, false, x58 + "z|"},
      {"a flush writes it", {x58}, false, true, x58 + "|"},
      {"the bare indent is not written", {x58 + "zz"}, false, true, x58 + "zz|"},
      {"a blank in 59..80 breaks", {x70 + " abc defgh ijklmn"}, false, true,
       x70 + " abc|" + in + "defgh ijklmn|"},
      {"a comma at 59 still breaks", {x58 + "," + std::string(30, 'q')}, false, true,
       x58 + ",|" + in + std::string(30, 'q') + "|"},
      {"no break: a dash at 80", {x90}, false, true,
       x90.substr(0, 79) + "-|" + in + x90.substr(79) + "|"},
      {"a quote breaks only in formulas", {x70 + "\"" + std::string(20, 'f')}, false, true,
       (x70 + "\"" + std::string(8, 'f')).substr(0, 79) + "-|" + in +
           (x70 + "\"" + std::string(20, 'f')).substr(79) + "|"},
      {"formula quote", {x70 + "\"" + std::string(20, 'f')}, true, true,
       x70 + "\"|" + in + std::string(20, 'f') + "|"},
      {"fill characters never break", {std::string(70, '\xFF') + std::string(20, 'g')}, false, true,
       (std::string(70, ' ') + std::string(9, 'g')) + "-|" + in + std::string(11, 'g') + "|"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes a file of its own under the same name, which is erased at the end so that
    // the next case can create it anew.
    TextFile out;
    ASSERT_TRUE(CreateTextNew(out, "D:\\WRAP.TXT"));
    DocBegin(out);
    Doc.formulaBreaks = c.formulaBreaks;
    DocStartLine();
    for (const std::string& p : c.phrases) {
      DocAdd(p);
      DocWriteWrapped(false);
    }
    if (c.flushAtEnd) DocWriteWrapped(true);
    ASSERT_TRUE(CloseText(out));
    EXPECT_EQ(LinesOf(HostBytes("WRAP.TXT")), c.lines);
    EraseFile("D:\\WRAP.TXT");
  }
}

// Text past the pending line's 255 characters waits and comes out whole;
// a flush of the bare indent writes nothing.
TEST_F(DocReportTest, NoCharacterOfALongPropertyIsLost) {
  std::string words;
  // The running number makes each word different, so a word lost, doubled or moved changes the
  // joined text.
  for (int i = 0; words.size() < 600; ++i) words += "woord" + std::to_string(i) + " ";
  TextFile out;
  ASSERT_TRUE(CreateTextNew(out, "D:\\WRAP.TXT"));
  DocBegin(out);
  DocStartLine();
  // Fill characters, so the first line cannot break inside its indent; written out they are
  // blanks, and the first line can be checked like the others.
  DocAdd(std::string(27, '\xFF'));
  DocAdd(words);
  DocWriteWrapped(true);
  // A second flush finds just the indent. Had it written that, the loop below would add one more
  // blank to joined and the last comparison would fail.
  DocWriteWrapped(true);
  ASSERT_TRUE(CloseText(out));
  std::string joined;
  for (const std::string& line : SplitLines(HostBytes("WRAP.TXT"))) {
    EXPECT_LE(line.size(), 80u);
    ASSERT_EQ(line.substr(0, 27), std::string(27, ' '));
    // A break drops the blank it falls on, so one is put back for each line. The result equals
    // words only when every line lost exactly one blank.
    joined += line.substr(27) + " ";
  }
  EXPECT_EQ(joined, words);
}

// A character field is called a time when three things meet: one decimal, timeWord set, and a
// length of 2, 5 or 8. Length 6, timeWord off or no decimals each give "Tekst". The words are
// filled up to six characters, the length of "Ja/Nee", and a type without a word gives a question
// mark.
TEST(DocTypeWordTest, TypesAndTimeFields) {
  struct Case {
    char type;
    uint8_t length, decimals;
    bool timeWord;
    const char* word;
  } cases[] = {
      {'C', 5, 1, true, "Tijd  "}, {'C', 8, 1, true, "Tijd  "}, {'C', 2, 1, true, "Tijd  "},
      {'C', 6, 1, true, "Tekst "}, {'C', 5, 1, false, "Tekst "}, {'C', 5, 0, true, "Tekst "},
      {'N', 10, 2, true, "Getal "}, {'D', 8, 0, true, "Datum "}, {'L', 1, 0, true, "Ja/Nee"},
      {'M', 10, 0, true, "Memo  "}, {'F', 20, 0, true, "?     "},
  };
  for (const Case& c : cases) {
    FieldDesc d;
    d.type = c.type;
    d.length = c.length;
    d.decimals = c.decimals;
    EXPECT_EQ(DocTypeWord(d, c.timeWord), c.word) << c.type << int(c.length);
  }
}

}  // namespace
}  // namespace fc::test
