/*
 * Builds a small application on a private drive for the card value tests: a main table, four
 * linked tables with their indexes, two formulas, a postcode lookup and a card layout. SetUp first
 * resets the global units and maps the drive, then makes the tables, and only then the layout that
 * is derived from them. TearDown closes the files before it clears the configuration that refers
 * to them. Nearly everything lives in globals, so whatever a test changes there has to be reset
 * here. Tests choose the current card with Card and give a field its default with SetDefault.
 */
#include "tests/loader/cardvalues_fixture.h"

#include "definition/cardlayout.h"
#include "definition/indexdefs.h"
#include "definition/layouts.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/network.h"
#include "storage/formula.h"
#include "support/messages.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tables.h"

namespace fc::test {

namespace {

// Called when the scripted keys have run out. It keeps the message on display at that moment, so a
// test can check afterwards whether anything waited for a key.
void RecordWait() { Waited.push_back(MessageText); }

struct Linked {
  int link;
  const char* name;
  // The link whose table holds the source field; 0 is the main table.
  LinkNumber parent;
  const char* source;
  std::vector<std::vector<std::string>> cards;  // CODE, NAAM, next code
};

// The first three form a chain, AFD to REGIO to LAND, each found through a code in the one before
// it. PLAATS hangs directly on the main table.
const std::vector<Linked> kLinked = {
    {1, "AFD", 0, "AFDCODE", {{"A001", "Afdeling een", "R001"}, {"A002", "Afdeling twee", "R002"}}},
    {2, "REGIO", 1, "REGIOCODE", {{"R001", "Regio noord", "NL"}, {"R002", "Regio zuid", "BE"}}},
    {3, "LAND", 2, "LANDCODE", {{"NL", "Nederland"}, {"BE", "Belgie"}}},
    {4, "PLAATS", 0, "POSTCODE", {{"1234", "Amsterdam"}, {"2000", "Den Haag"}}},
};

// An empty nextField marks the end of a chain: the table then has no third field, and its cards
// carry two values instead of three.
void MakeLinked(const Linked& l, const std::string& nextField) {
  DbfFile& t = LinkedTables[size_t(l.link)];
  std::string dos = std::string("D:\\") + l.name;
  std::initializer_list<FieldDesc> withNext = {
      {"CODE", 'C', 0, 4, 0}, {"NAAM", 'C', 0, 20, 0}, {nextField, 'C', 0, 4, 0}};
  std::initializer_list<FieldDesc> plain = {{"CODE", 'C', 0, 4, 0}, {"NAAM", 'C', 0, 20, 0}};
  ASSERT_TRUE(MakeTable(t, dos + ".DBF", nextField.empty() ? plain : withNext));
  for (const auto& c : l.cards) {
    IdxDataRef = 0;
    ASSERT_TRUE(DbfReadRecord(t));
    // Table fields are numbered from 1, the values from 0.
    for (size_t i = 0; i < c.size(); ++i) DbfPutField(t, int(i + 1), c[i]);
    ASSERT_TRUE(DbfAppend(t));
  }
  CardFileEntry& e = CardFiles[size_t(l.link)];
  e.name = l.name;
  e.table = &t;
  e.index = &LinkedIndexes[size_t(l.link)];
  e.parent = l.parent;
  e.sourceField = l.source;
  e.keyField = "CODE";
  e.keyLength = 4;
  e.exact = true;
  // The key source has to be known before the build, which takes its keys from it. The build comes
  // last so that the index covers all cards appended above.
  SetKeySource(&t, 1, l.link, nullptr);
  ASSERT_TRUE(IdxBuild(LinkedIndexes[size_t(l.link)], dos + ".IX1", 4, true));
}

void MakeKlant() {
  ASSERT_TRUE(MakeTable(MainDbf, "D:\\KLANT.DBF",
                        {{"VOLGNR", 'N', 0, 5, 0},    {"NAAM", 'C', 0, 20, 0},
                         {"POSTCODE", 'C', 0, 7, 0},  {"PLAATS", 'C', 0, 18, 0},
                         {"NETNR", 'C', 0, 6, 0},     {"DATUM", 'D', 0, 8, 0},
                         {"DATUMTXT", 'C', 0, 10, 0}, {"TIJD", 'C', 0, 8, 0},
                         {"WIE", 'C', 0, 15, 0},      {"OMGEVING", 'C', 0, 20, 0},
                         {"VAST", 'C', 0, 10, 0},     {"KAARTNR", 'C', 0, 6, 0},
                         {"AFDCODE", 'C', 0, 4, 0},   {"LANDNAAM", 'C', 0, 20, 0},
                         {"PCNAAM", 'C', 0, 20, 0},   {"FORMTEKST", 'C', 0, 20, 0},
                         {"BEDRAG", 'N', 0, 8, 2},    {"NOTITIE", 'M', 0, 10, 0},
                         {"LID", 'L', 0, 1, 0}}));
  for (int32_t i = 1; i <= kCards; ++i) {
    // The last card gets 41 instead of its own number, so a test can tell the next sequence
    // number, 42, from the next card number.
    std::string nr = std::to_string(i == kCards ? 41 : i);
    // The values follow the field order of the table. The number is right-aligned in five columns,
    // so it may not be longer than that. Odd cards get J, even ones N.
    ASSERT_TRUE(AppendCard(MainDbf, {std::string(5 - nr.size(), ' ') + nr, "KLANT" + std::to_string(i),
                                     "1234 AB", "", "OUD", "", "", "", "", "", "", "", "A002",
                                     "", "", "", "  100.00", "", i % 2 ? "J" : "N"}));
  }
  DbfClose(MainDbf);
  ASSERT_TRUE(DbfOpen(MainDbf, "D:\\KLANT.DBF"));  // makes its memo file
}

// Keys: postcode (4), area code (5), place (18).
void MakePostcodes() {
  IdxFile f;
  // The key length is the sum of the three parts: 4 + 5 + 18 = 27.
  ASSERT_TRUE(IdxCreate(f, "D:\\POSTCODE.IXX", 27, true));
  int32_t ref = 0;
  // The area code is padded to five so that the place starts at a fixed position. The keys are
  // added out of order on purpose of the index, which sorts them itself: 0123 comes last here but
  // first in the file.
  for (const char* key : {"1000020  AMSTERDAM", "1234020  AMSTERDAM ZUID", "2000070  DEN HAAG",
                          "3511030  UTRECHT", "9999     NERGENS", "0123010  NUL"}) {
    IdxKey = key;
    IdxDataRef = ++ref;
    AddKey(f);
    ASSERT_TRUE(IdxOk) << key;
  }
  IdxClose(f);
}

void MakeLayout() {
  CardLayoutInit(MainCardLayout, 1, 3, 80, 24, 0, &CardFiles);
  // Adds the main table's fields in order, so card field n is table field n. This needs the open
  // table, hence the call after MakeKlant. The two extra fields below come after them.
  for (int n = 1; n <= MainDbf.fieldCount; ++n) CardLayoutAddField(MainCardLayout, n, 30, n + 2, 0);
  CardLayoutAddField(MainCardLayout, 2, 60, 3, 1);   // AFD's NAAM
  CardLayoutAddField(MainCardLayout, 1, 60, 4, 5);   // a card file without a table
}

}  // namespace

void CardValuesTest::SetUp() {
  StartMessageTest();
  DbfUnitInit();
  DbfVerbose = false;
  IdxUnitInit();
  FormulaUnitInit();
  CardFilesUnitInit();
  LayoutsUnitInit();
  ConfigUnitInit();
  UseScriptedNetwork();
  Waited.clear();
  KeyScriptEndedProc = RecordWait;
  EmptyScriptPolls = 100;  // the index builds poll for an abort key
  // Has to come before the first table is made, since all file names below are on D.
  InitDrives("D=" + dir.path + ",private", dir.path);
  MakeKlant();
  CardFiles[0].table = &MainDbf;
  MakeLinked(kLinked[0], "REGIOCODE");
  MakeLinked(kLinked[1], "LANDCODE");
  MakeLinked(kLinked[2], "");
  MakeLinked(kLinked[3], "");
  LinkCount = 4;
  AddFormula("BRUTO", 'N', 10, 2, "BEDRAG*1.19");
  AddFormula("AFDFORM", 'C', 20, 0, "1:NAAM");
  MakePostcodes();
  MakeLayout();
  // Drops whatever was recorded during the build, so that a test sees only its own messages.
  Waited.clear();
  Card(kCards);
}

void CardValuesTest::TearDown() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  FreeConfigData();
  ConfigUnitInit();
  CardFilesUnitInit();
  InitNetwork();
  // The hook and the poll limit are globals that outlive the fixture, so they are put back for
  // tests that follow.
  KeyScriptEndedProc = DefaultKeyScriptEnded;
  EmptyScriptPolls = 1000000;
}

void CardValuesTest::SetDefault(int n, char kind, char moment, const std::string& text) {
  CardField& f = F(n);
  f.defaultKind = kind;
  f.defaultMoment = moment;
  // An empty text is stored as no string at all, so any text left by an earlier case is released.
  if (text.empty()) DisposeStr(f.defaultText);
  else NewStr(f.defaultText, text);
}

void CardValuesTest::Card(int32_t n) {
  IdxDataRef = n;
  ASSERT_TRUE(DbfReadRecord(MainDbf));
  // Linked records and formula results belong to the card that was current before, so they are
  // reset after each change of card.
  ResetLinkedRecords();
  ResetFormulaResults();
}

// Only fills in the definitions, from slot 1 on; the index files themselves are opened by
// OpenEveryIndex.
void CardValuesTest::ThreeIndexes() {
  IndexCount = 3;
  IndexDefs[1] = IndexDef{kNaam, false, false, false, "~Naam", true};
  IndexDefs[2] = IndexDef{kVolgnr, false, false, false, "~Volgnummer", true};
  IndexDefs[3] = IndexDef{kPostcode, false, false, false, "~Postcode", true};
  ActiveIndex = 1;
}

void CardValuesTest::OpenEveryIndex() {
  // Runs downwards so that index 1 is the active and open one at the end. There is one
  // ActiveIdxFile, so the previous file is closed before the next is opened.
  for (int i = IndexCount; i >= 1; --i) {
    ActiveIndex = i;
    if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
    ASSERT_TRUE(OpenActiveIndex(true)) << i;
  }
}

void MakeMemoTable(DbfFile& t) {
  ASSERT_TRUE(MakeTable(t, "D:\\MEMO.DBF", {{"CODE", 'C', 0, 4, 0}, {"TEKST", 'M', 0, 10, 0}}));
  ASSERT_TRUE(AppendCard(t, {"EEN", ""}));
  // Closed and opened again because opening is what makes the memo file, as with the main table.
  DbfClose(t);
  ASSERT_TRUE(DbfOpen(t, "D:\\MEMO.DBF"));
  Waited.clear();
}

}  // namespace fc::test
