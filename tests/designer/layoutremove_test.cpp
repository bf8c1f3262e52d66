// A table field, a formula and linked tables taken out of one configuration
// that names each of them everywhere it can. Every entry is described by
// what it names (table file and field name, formula name), never by number:
// after a removal each description list must be the one before, less the
// removed entries, with what named the removed thing set to its fallback.
#include "designer/layoutremove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/layouts.h"
#include "designer/layoutops.h"
#include "platform/faultfiles.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formulanames.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "support/strings.h"
#include "tests/common/tables.h"
#include "tests/designer/layout_fixture.h"

namespace fc::test {
namespace {

// Stands for a number that names nothing, and is also what Without puts in place of a removed
// name.
constexpr const char* None = "-";

// What (link, field) names: "APP.DBF:NAAM", "@BRUTO"; None for nothing.
std::string Names(int link, int field) {
  // A number is turned into a name through the tables as they are now. When field 3 goes, BEDRAG
  // moves from 4 to 3, and an entry still holding 4 would read as TEL. A number that was not
  // adjusted thus shows up as a wrong name or as None.
  if (link == FormulaFile)
    return field >= 1 && field <= FormulaCount() ? "@" + FormulaName(field) : None;
  const DbfFile* t = CardFileTableOf(link);
  if (!t || field < 1 || field > t->fieldCount) return None;
  return NamePart(t->file.name) + ":" + DbfFieldName(*t, field);
}
std::string TableOf(int link) {
  if (link == FormulaFile) return "@";
  // The range is checked before the lookup, so a link left pointing past the last table reads as
  // None.
  const DbfFile* t = link >= 0 && link <= LinkCount ? CardFileTableOf(link) : nullptr;
  return t ? NamePart(t->file.name) : None;
}
// A condition byte: never, always or a formula.
std::string Condition(uint8_t b) {
  return b == 0 ? "nooit" : b == 255 ? "altijd" : Names(FormulaFile, b);
}

using Lists = std::map<std::string, std::vector<std::string>>;

template <typename Layout>
std::vector<std::string> Entries(const Layout& L) {
  std::vector<std::string> out;
  for (int n = 0; n < L.count; ++n)
    out.push_back(Names(L.fields[size_t(n)].link, L.fields[size_t(n)].fieldNo));
  return out;
}

// The name comes first and each attribute follows after a blank; Without relies on this when it
// cuts an entry at its first blank and searches for " ro=" and the like.
std::vector<std::string> CardEntries() {
  std::vector<std::string> out;
  for (int n = 0; n < MainCardLayout.count; ++n) {
    const CardField& f = MainCardLayout.fields[size_t(n)];
    out.push_back(Names(f.link, f.fieldNo) + " ro=" + Condition(f.readOnly) +
                  " inv=" + Condition(f.invisible) + " man=" + Condition(f.mandatory));
  }
  return out;
}

std::vector<std::string> PrintEntries(const PrintLayout& L) {
  std::vector<std::string> out;
  for (int n = 0; n < L.count; ++n) {
    const PrintField& f = L.fields[size_t(n)];
    out.push_back(Names(f.link, f.fieldNo) +
                  " pf=" + (f.printFormula ? Names(FormulaFile, f.printFormula) : None));
  }
  return out;
}

// Takes a place on the card, counted from 1, and not a field number of a table. The phone setting
// is kept in this way.
std::string CardFieldNamed(int n) {
  if (n < 1 || n > MainCardLayout.count) return None;
  const CardField& f = MainCardLayout.fields[size_t(n - 1)];
  return Names(f.link, f.fieldNo);
}

// An index is on a field of the main table or on a formula; the flag decides which of the two the
// number counts in.
std::string IndexNamed(int i) {
  const IndexDef& d = IndexDefs[size_t(i)];
  return Names(d.formula ? FormulaFile : 0, d.fieldNo);
}

// Turns the whole configuration into lists of names that can be compared before and after a
// removal. The four lists named at the start exist even when empty, because Without keeps the key
// of a list whose last entry goes and the two maps must still match.
Lists Describe() {
  Lists l = {{"daughter cards", {}}, {"exit", {}}, {"controlled by", {}}, {"index", {}}};
  l["card"] = CardEntries();
  l["list"] = Entries(MainListLayout);
  l["clip card"] = PrintEntries(ClipRecordLayout);
  l["clip list"] = PrintEntries(ClipListLayout);
  for (int k = 1; k <= LinkCount; ++k)
    if (CardFiles[size_t(k)].detailList)
      l["detail list of " + TableOf(k)] = Entries(*CardFiles[size_t(k)].detailList);
  for (int p = 1; p <= PrinterCount; ++p) {
    const PrinterDef& d = Printers[size_t(p)];
    for (size_t g = 0; g < d.layouts.size(); ++g)
      if (d.layouts[g].count)
        l["printer " + std::to_string(p) + "/" + std::to_string(g)] = PrintEntries(d.layouts[g]);
    // The parameter is a link number for kind 2 alone, so other kinds are left out of this list.
    if (d.printKind == 2)
      l["daughter cards"].push_back(std::to_string(p) + ":" + TableOf(d.printKindParam));
  }
  for (int e = 1; e <= ExitMenuCount; ++e) l["exit"].push_back(TableOf(ExitMenus[size_t(e)].link));
  for (int k = 1; k <= LinkCount; ++k)
    l["controlled by"].push_back(TableOf(k) + "<" + TableOf(CardFiles[size_t(k)].parent));
  for (int i = 1; i <= IndexCount; ++i) l["index"].push_back(IndexNamed(i));
  l["active index"] = {IndexCount ? IndexNamed(ActiveIndex) : None};
  // The phone number is found by its place on the card, the other settings by field or formula
  // number, so a removal has to adjust them by different counts.
  l["settings"] = {"phone=" + CardFieldNamed(ModemSettings.phoneField),
                   "clip file=" + Names(0, ClipFileField),
                   "file management=" + Names(0, FileManagement.field) + "," +
                       Names(FormulaFile, FileManagement.formula1) + "," +
                       Names(FormulaFile, FileManagement.formula2)};
  return l;
}

// The lists before, less the entries that name `gone` (a name, or a table
// "X.DBF:" prefix), with what names it elsewhere at its fallback.
Lists Without(Lists l, const std::string& gone) {
  // A table is given as "LANDEN.DBF:" and matches the names of its fields by prefix. A field or
  // formula must match in full.
  auto names = [&](const std::string& s) {
    return s == gone || (gone.back() == ':' && s.rfind(gone, 0) == 0);
  };
  for (auto& [key, entries] : l) {
    std::vector<std::string> kept;
    for (std::string s : entries) {
      std::string first = s.substr(0, s.find(' '));
      // These three lists name a table without the colon and in different places: "2:LANDEN.DBF",
      // "LANDEN.DBF" and "LANDEN.DBF<APP.DBF". The table is cut out and given its colon, so that a
      // table prefix matches it.
      if (key == "daughter cards") first = s.substr(s.find(':') + 1) + ":";
      if (key == "exit") first = s + ":";
      if (key == "controlled by") first = s.substr(0, s.find('<')) + ":";
      // Settings and the active index are single values, not lists of entries, so their lines
      // stay.
      if (names(first) && key != "settings" && key != "active index") continue;
      for (const char* attr : {" ro=", " inv=", " man=", " pf="}) {
        size_t at = s.find(attr);
        if (at == std::string::npos) continue;
        size_t v = at + std::string(attr).size(), end = s.find(' ', v);
        std::string value = s.substr(v, end == std::string::npos ? std::string::npos : end - v);
        // An entry that merely uses the removed formula stays and takes a fallback: read-only
        // becomes always, invisible and mandatory become never, and a print formula becomes none.
        if (value == gone)
          s.replace(v, value.size(),
                    std::string(attr) == " ro="   ? "altijd"
                    : std::string(attr) == " pf=" ? None
                                                  : "nooit");
      }
      // A setting that named it names nothing.
      for (size_t at; key == "settings" && (at = s.find(gone)) != std::string::npos;)
        s.replace(at, gone.size(), None);
      kept.push_back(s);
    }
    entries = kept;
  }
  return l;
}

// Index definitions, in order, on CODE, formula FD, PLAATS, formula FC, BEDRAG, formula FF.
void SetIndexDefs() {
  // Number 3 occurs both as a field and as a formula, and so does 4. Removing one kind must
  // therefore leave the index on the other kind in place.
  const std::pair<int, bool> defs[] = {{2, false}, {4, true},  {3, false},
                                       {3, true},  {4, false}, {6, true}};
  IndexCount = 6;
  for (int i = 1; i <= 6; ++i) {
    IndexDefs[size_t(i)].fieldNo = uint8_t(defs[i - 1].first);
    IndexDefs[size_t(i)].formula = defs[i - 1].second;
  }
}

// Tests on one configuration in which the main table is a real file with records and index files,
// while the linked tables are descriptors only.
struct LayoutRemoveTest : LayoutTest {
  std::map<std::string, std::string> built;  // index file -> what its keys are

  void SetUp() override;
  // A test that stops halfway can leave the active index open; it is closed before the base class
  // clears up.
  void TearDown() override {
    if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
    LayoutTest::TearDown();
  }
  // OpenActiveIndex works on the definition ActiveIndex points to and on the one shared
  // ActiveIdxFile, so the files are built and closed one at a time. ActiveIndex is left at the
  // last definition, and the caller has to set it again.
  void BuildIndexFiles() {
    for (int i = 1; i <= IndexCount; ++i) {
      ActiveIndex = i;
      ASSERT_TRUE(OpenActiveIndex(true)) << i;
      IdxClose(ActiveIdxFile);
      built[IndexFileName(i)] = IndexNamed(i);
    }
  }
  // Every index file left holds the keys of the definition that names it now.
  void ExpectNoStaleIndexFile() {
    // Removing a definition renumbers others, so a file on disk may come to be named by a
    // definition with other keys, and opening it would then give the old order. A file that was
    // erased is fine; one that remains must match both in name and in keys.
    for (const auto& [file, keys] : built) {
      if (!FileExists(file)) continue;
      bool current = false;
      for (int i = 1; i <= IndexCount; ++i)
        if (IndexFileName(i) == file && IndexNamed(i) == keys) current = true;
      EXPECT_TRUE(current) << file << " still holds " << keys;
    }
  }
};

// The order matters: the tables and formulas come before the layouts, which copy lengths and types
// from them, the card before the layouts made from it, and the records and formulas before the
// index files.
void LayoutRemoveTest::SetUp() {
  LayoutTest::SetUp();
  ASSERT_TRUE(MakeTable(MainDbf, "D:\\APP.DBF",
                        {{"NAAM", 'C', 0, 10, 0},
                         {"CODE", 'C', 0, 4, 0},
                         {"PLAATS", 'C', 0, 10, 0},
                         {"BEDRAG", 'N', 0, 8, 2},
                         {"TEL", 'C', 0, 12, 0},
                         {"DOC", 'C', 0, 12, 0}}));
  CardFiles[0].table = &MainDbf;
  for (const auto& card : std::vector<std::vector<std::string>>{
           {"JANSSEN", "A1", "AMSTERDAM", "12.50", "020-1", "A.DOC"},
           {"BAKKER", "B2", "BREDA", "3.25", "076-2", "B.DOC"},
           {"VISSER", "C3", "DELFT", "100.00", "015-3", "C.DOC"}}) {
    IdxDataRef = 0;
    ASSERT_TRUE(DbfReadRecord(MainDbf));
    for (size_t n = 0; n < card.size(); ++n) DbfPutField(MainDbf, int(n + 1), card[n]);
    ASSERT_TRUE(DbfAppend(MainDbf));
  }
  LinkedTableFields(1, "PLAATSEN", {{"PCODE", 'C', 0, 4, 0}, {"PNAAM", 'C', 0, 20, 0}});
  LinkedTableFields(2, "LANDEN",
                    {{"LCODE", 'C', 0, 2, 0}, {"LNAAM", 'C', 0, 20, 0}, {"LTAAL", 'C', 0, 8, 0}});
  LinkedTableFields(3, "REGIO", {{"RCODE", 'C', 0, 3, 0}, {"RNAAM", 'C', 0, 20, 0}});
  LinkedTableFields(4, "WIJK", {{"WCODE", 'C', 0, 3, 0}, {"WNAAM", 'C', 0, 20, 0}});
  // A formula controls REGIO, and REGIO controls WIJK. When link 2 goes, the parent 3 has to
  // become 2, while FormulaFile, though a higher number, has to stay.
  CardFiles[3].parent = FormulaFile;
  CardFiles[4].parent = 3;
  const char* formulas[][2] = {{"FA", "BEDRAG*1"}, {"FB", "BEDRAG*2"}, {"FC", "BEDRAG*3"},
                               {"FD", "BEDRAG*4"}, {"FE", "BEDRAG*5"}, {"FF", "BEDRAG*6"}};
  for (const auto& f : formulas) AddFormula(f[0], 'N', 10, 2, f[1]);

  // The card: every field of every table, conditions naming formulas.
  NewCard({"kaart"});
  // The number of fields per link, main table first. The card places follow from it: 1 to 6 for
  // the main table, 7 and 8 for link 1, 9 to 11 for link 2, and the formulas last at 16 to 21.
  const int tableFields[] = {6, 2, 3, 2, 2};
  for (int link = 0; link <= 4; ++link)
    for (int f = 1; f <= tableFields[link]; ++f)
      CardLayoutAddField(MainCardLayout, f, 81, 0, LinkNumber(link));
  for (int f = 1; f <= 6; ++f) CardLayoutAddField(MainCardLayout, f, 81, 0, FormulaFile);
  // Taken once the card is complete, so that no later addition can move the entries under the
  // pointer.
  CardField* c = MainCardLayout.fields.data();
  c[0].readOnly = 3, c[0].invisible = 5, c[0].mandatory = 4;
  c[1].readOnly = 5, c[1].invisible = 3, c[1].mandatory = 3;
  // 255 means always and is not a formula number, so it must stay 255 when formula 3 goes, while
  // the 6 beside it becomes 5.
  c[2].readOnly = 255, c[2].invisible = 255, c[2].mandatory = 6;
  c[7].readOnly = 2, c[8].mandatory = 3;
  // A place on the card: when PLAATS goes from place 3, TEL moves to place 4.
  ModemSettings.phoneField = 5;  // TEL, after PLAATS
  ClipFileField = 6;
  FileManagement.field = 6, FileManagement.formula1 = 3, FileManagement.formula2 = 5;

  ListLayoutInit(MainListLayout, 1, &CardFiles);
  for (auto [field, link] : std::vector<std::pair<int, int>>{
           {1, 0}, {3, 0}, {4, 0}, {2, 2}, {1, 3}, {2, 4}, {3, 17}, {4, 17}, {5, 0}})
    ListLayoutAddField(MainListLayout, field, LinkNumber(link));
  for (int k = 1; k <= 4; ++k) {
    ListLayout& d = DetailLists[size_t(k)];
    ListLayoutInit(d, 1, &CardFiles);
    // The detail list runs through its table backwards and then takes PLAATS of the main table, so
    // that removing a main field must also reach the lists of the linked tables.
    for (int f = tableFields[k]; f >= 1; --f) ListLayoutAddField(d, f, LinkNumber(k));
    ListLayoutAddField(d, 3, 0);
    CardFiles[size_t(k)].detailLink = true;
    CardFiles[size_t(k)].detailList = &d;
  }
  CreateDefaultClipLayout(ClipRecordLayout);
  PrintLayoutInit(ClipListLayout, 1, &CardFiles);
  for (auto [field, link] :
       std::vector<std::pair<int, int>>{{3, 0}, {1, 2}, {3, 2}, {4, 17}, {2, 4}})
    PrintLayoutAddField(ClipListLayout, field, LinkNumber(link));
  // When FC goes, the first entry loses its print formula and the second must follow FD from 4 to
  // 3.
  ClipListLayout.fields[0].printFormula = 3;
  ClipListLayout.fields[1].printFormula = 4;
  // p % 7 gives layouts 1, 2 and 2 and formulas FA, FB and FB. These lie below the removed FC and
  // must keep their numbers.
  for (int p : {1, 9, 16}) {
    ClipLayoutFromCard(MainCardLayout, Printers[size_t(p)].layouts[size_t(p % 7)]);
    Printers[size_t(p)].layouts[size_t(p % 7)].fields[3].printFormula = uint8_t(p % 7);
  }
  Printers[2].printKind = 2, Printers[2].printKindParam = 2;
  Printers[3].printKind = 2, Printers[3].printKindParam = 4;
  Printers[4].printKind = 1, Printers[4].printKindParam = 3;  // a key length, no link
  ExitMenuCount = 3;
  // The second menu has link 0, the main table, and must come through the removal of a linked
  // table unchanged.
  ExitMenus[1].link = 1, ExitMenus[2].link = 0, ExitMenus[3].link = 3;

  SetIndexDefs();
  BuildIndexFiles();
  ActiveIndex = 2;  // on formula FD
}

TEST_F(LayoutRemoveTest, AMainFieldGoesFromEveryListAndIndex) {
  // Taken before the table changes, because names are looked up through the current descriptors.
  Lists before = Describe();
  ASSERT_EQ(before["settings"][0], "phone=APP.DBF:TEL");
  bool backup = false;
  // The field goes from the file first; the two calls after it still take its old number 3.
  ASSERT_TRUE(DbfDeleteField(MainDbf, 3, backup, false));  // PLAATS
  RemoveFieldEverywhere(3, 0);
  RemoveFieldFromIndexes(3, false);
  Lists want = Without(before, "APP.DBF:PLAATS");
  EXPECT_EQ(Describe(), want);
  // Of the six definitions only the one on PLAATS goes. The index on FC also has number 3, but as
  // a formula.
  EXPECT_EQ(IndexCount, 5);
  ExpectNoStaleIndexFile();
  EXPECT_FALSE(FileExists("D:\\APP.IX5")) << "the index on BEDRAG opened the old file of field 5";
}

TEST_F(LayoutRemoveTest, AFormulaGoesAndItsConditionsFallBack) {
  Lists before = Describe();
  EXPECT_EQ(before["card"][0], "APP.DBF:NAAM ro=@FC inv=@FE man=@FD");
  // The name is removed first, then the references by the number 3 that FC had. FD becomes formula
  // 3, so an entry naming it must drop from 4 to 3 to read the same.
  DeleteFormula("FC");
  RemoveFieldEverywhere(3, FormulaFile);
  RemoveFieldFromIndexes(3, true);
  Lists after = Describe();
  EXPECT_EQ(after, Without(before, "@FC"));
  EXPECT_EQ(after["card"][0], "APP.DBF:NAAM ro=altijd inv=@FE man=@FD");
  EXPECT_EQ(after["card"][1], "APP.DBF:CODE ro=@FE inv=nooit man=nooit");
  EXPECT_EQ(after["settings"][2], "file management=APP.DBF:DOC,-,@FE");
  EXPECT_EQ(after["active index"], std::vector<std::string>{"@FD"});
  ExpectNoStaleIndexFile();

  // The active index, on FD, is built again from the formula's values.
  ASSERT_TRUE(OpenActiveIndex(true));
  IdxClose(ActiveIdxFile);
  std::string file = IndexFileName(ActiveIndex);
  std::string host = Host(NamePart(file));
  // The test program lies in the build's tests/ directory.
  std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
  // The index is read by a separate program, so the check does not lean on the index code under
  // test. It runs in the test's own directory, where the text file with the keys is then looked
  // for.
  std::string cmd = "cd '" + root.path + "' && '" + bin + "/utilities/keydump' '" +
                    host + "' </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(Host(ChangeExt(NamePart(file), ".TXT")), std::ios::binary);
  std::stringstream keys;
  keys << in.rdbuf();
  // FD is BEDRAG*4: 3.25, 12.50 and 100.00 give 13, 50 and 400, in rising order and ten wide with
  // two decimals.
  EXPECT_EQ(keys.str(), "     13.00\r\n     50.00\r\n    400.00\r\n");
}

TEST_F(LayoutRemoveTest, AnIndexFileThatCannotBeErasedIsReported) {
  ResetFileFaults();
  // Only erasures are counted, and the first of them fails with EACCES. The removal must report
  // that file, wait, and go on with the rest.
  FileFaults.counted = HostCallBit(HostCall::unlink);
  FileFaults.failAt = 1;
  FileFaults.error = EACCES;
  UseHostFileCalls(FaultFileCalls);
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Verwijder D:\\APP.IX3: ")) << MessageText; }, ""}});
  RemoveFieldFromIndexes(3, false);
  // The real calls come back before the files are looked at, so the fault cannot reach the checks
  // or the clearing up.
  UseHostFileCalls(RealFileCalls);
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_TRUE(FileExists("D:\\APP.IX3"));
  EXPECT_FALSE(FileExists("D:\\APP.IX4")) << "the next file is still erased";
}

TEST_F(LayoutRemoveTest, ALinkedTableGoesAndLaterLinksMoveDown) {
  Lists before = Describe();
  // Called while the table is still in the card files. It adjusts the numbers in the layouts and
  // settings; moving the entries themselves is left to the caller.
  RemoveFileEverywhere(2);
  // The caller then takes the entry out of the card files.
  for (int k = 2; k < LinkCount; ++k) {
    LinkedTables[size_t(k)] = std::move(LinkedTables[size_t(k + 1)]);
    DetailLists[size_t(k)] = DetailLists[size_t(k + 1)];
    CardFiles[size_t(k)] = CardFiles[size_t(k + 1)];
    // The entry copied down still points at the table and detail list of its old place, k + 1, so
    // both pointers are set to place k.
    CardFiles[size_t(k)].table = &LinkedTables[size_t(k)];
    CardFiles[size_t(k)].detailList = &DetailLists[size_t(k)];
  }
  CardFiles[size_t(LinkCount)] = CardFileEntry{};
  --LinkCount;
  Lists want = Without(before, "LANDEN.DBF:");
  // Without empties or trims lists but keeps their keys, so the removed table's own detail list is
  // taken out by hand.
  want.erase("detail list of LANDEN.DBF");
  EXPECT_EQ(Describe(), want);
  EXPECT_EQ(Printers[2].printKind, 0) << "printed the daughter cards of the removed link";
  EXPECT_EQ(Printers[4].printKindParam, 3) << "a key length is no link";

  before = Describe();
  // WIJK is now the last link, so no entries need moving down; clearing its place and lowering the
  // count is enough.
  RemoveFileEverywhere(LinkCount);
  CardFiles[size_t(LinkCount)] = CardFileEntry{};
  --LinkCount;
  want = Without(before, "WIJK.DBF:");
  want.erase("detail list of WIJK.DBF");
  EXPECT_EQ(Describe(), want);
  EXPECT_EQ(Printers[3].printKind, 0);
}

TEST_F(LayoutRemoveTest, TheActiveIndexFollowsItsDefinition) {
  struct Case {
    int active, removed;
    bool formula;
    int activeAfter;
  } cases[] = {
      {4, 3, false, 3},  // one before it goes: it moves up
      {3, 3, false, 1},  // its own goes
      {1, 4, false, 1},  // a later one goes
      {5, 2, false, 4},
  };
  for (const Case& c : cases) {
    // The case before has shifted the definitions, so they are set afresh.
    SetIndexDefs();
    ActiveIndex = c.active;
    // Copied, since the removal moves other definitions into this place.
    IndexDef was = IndexDefs[size_t(c.active)];
    RemoveFieldFromIndexes(c.removed, c.formula);
    EXPECT_EQ(ActiveIndex, c.activeAfter) << c.active << " " << c.removed;
    if (was.fieldNo == c.removed && was.formula == c.formula) continue;
    const IndexDef& now = IndexDefs[size_t(ActiveIndex)];
    EXPECT_EQ(now.formula, was.formula) << c.active << " " << c.removed;
    // The number drops by one only for the same kind and above the removed one. With 5 active,
    // BEDRAG, field 4, becomes 3 when field 2 goes; with 4 active, FC keeps its 3 when field 3
    // goes.
    EXPECT_EQ(now.fieldNo, was.fieldNo - (was.formula == c.formula && was.fieldNo > c.removed))
        << c.active << " " << c.removed;
  }
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// The lookup text "n,1" of a control field names link n's index: it follows
// its link, and a field whose link goes takes its own input letter again.
TEST_F(LayoutRemoveTest, LookupTextsFollowTheirLinks) {
  struct Case {
    int field;
    char letter;
    const char* text;
    char letterAfter;
    const char* textAfter;
  } cases[] = {
      {1, 'V', "1,1", 'V', "1,1"},  // below the removed link
      {2, 'V', "2,1", 'C', ""},     // the removed link
      {3, 'V', "3,1", 'V', "2,1"},  // above it
      {4, 'S', "4,1", 'S', "3,1"},  // no other text allowed: the same lookup
      {5, 'C', "3,1", 'C', "3,1"},  // a minimum, no lookup
      {6, 'V', "3,2", 'V', "3,2"},  // not a link's index
  };
  // The texts go on the six main-table fields, which are the first six on the card and stay there
  // when a linked table is removed.
  for (const Case& c : cases) {
    CardField& f = MainCardLayout.fields[size_t(c.field - 1)];
    ASSERT_EQ(f.link, 0);
    f.inputLetter = c.letter;
    NewStr(f.minText, c.text);
  }
  // Link 2 goes, so "3,1" becomes "2,1" and "4,1" becomes "3,1" for the letters V and S. The same
  // "3,1" under the letter C is a plain minimum and stays.
  RemoveFileEverywhere(2);
  for (const Case& c : cases) {
    const CardField& f = MainCardLayout.fields[size_t(c.field - 1)];
    EXPECT_EQ(f.inputLetter, c.letterAfter) << c.text;
    EXPECT_EQ(HeapText(f.minText), c.textAfter) << c.text;
  }
}

}  // namespace
}  // namespace fc::test
