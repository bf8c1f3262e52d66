/*
 * Writes a main table and three lookup tables to disk, opens and links them, adds formulas and
 * leaves card 1 current for the test that follows. SetUp works from the bottom up: unit globals,
 * host files, open tables with their indexes, formulas, then the current card; TearDown takes this
 * apart again. Everything shares the global IdxDataRef, which names the card a read fetches, so
 * after walking an index a test has to select its card again.
 */
#include "tests/storage/cardfiles_fixture.h"

#include "platform/keyboard.h"
#include "storage/formula.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc::test {

namespace {

void RecordWait() { WaitedMessages.push_back(MessageText); }

// A record: the deletion flag, then each value padded to its field's width.
std::string Rec(char flag, const std::vector<RawField>& fields, const std::vector<std::string>& v) {
  std::string r(1, flag);
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string s = i < v.size() ? v[i] : "";
    // Pads a short value and cuts a long one, so that each record gets the length its field widths
    // add up to. Values left off at the end of the list become blanks.
    s.resize(size_t(fields[i].length), ' ');
    r += s;
  }
  return r;
}

// The order must match KlantField, whose numbers count from 1. PROV and ZOEK are as wide as the
// CODE fields they are looked up in: 2 and 10.
const std::vector<RawField> kKlant = {{"NAAM", 'C', 20}, {"PLAATS", 'C', 15}, {"BEDRAG", 'N', 8, 2},
                                      {"DATUM", 'D', 8}, {"LID", 'L', 1},     {"PROV", 'C', 2},
                                      {"ZOEK", 'C', 10}, {"OPMERK", 'M', 10}, {"TEKST", 'C', 40}};
const std::vector<RawField> kProv = {{"CODE", 'C', 2}, {"PROVINCIE", 'C', 20}, {"LAND", 'C', 2}};
const std::vector<RawField> kPersoon = {{"CODE", 'C', 10}, {"NAAM", 'C', 20}};
const std::vector<RawField> kLand = {{"CODE", 'C', 2}, {"NAAM", 'C', 20}};

// Block 0 (next free block 2), then the memo of card 1 in block 1.
std::vector<uint8_t> MemoFile() {
  std::string b(512, '\0');
  b[0] = 2;
  b += kMemoText + '\x1A';
  return std::vector<uint8_t>(b.begin(), b.end());
}

void OpenLinked(CardFileArray& files, int n, const char* name, DbfFile& t, IdxFile& ix,
                LinkNumber parent, const char* source, int keyLength, const std::string& dos) {
  CardFileEntry& e = files[n];
  e.name = name;
  e.table = &t;
  e.index = &ix;
  e.parent = parent;
  e.sourceField = source;
  e.keyField = "CODE";
  e.keyLength = static_cast<uint8_t>(keyLength);
  e.exact = true;
  ASSERT_TRUE(DbfOpen(t, dos + ".DBF"));
  // Must come before IdxBuild, which computes its keys from this source.
  SetKeySource(&t, DbfFieldNo(t, "CODE"), n, nullptr);
  ASSERT_TRUE(IdxBuild(ix, dos + ".IX", keyLength, true));
}

}  // namespace

std::string WaitedText(const std::string& text) {
  // The NULs are added one at a time because a literal holding them would end at the first.
  std::string shown = text + " Druk" + '\0' + "op" + '\0' + "een" + '\0' + "toets.";
  // Depends on the window state at the moment of the call, so the frame and MessageX must still be
  // as they were when the message was shown.
  int width = (WindowFrame ? 79 : 80) - MessageX;
  WrapText(shown, width);
  return shown;
}

std::string Unwrapped(std::string shown) {
  for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.replace(at, 2, " ");
  return shown;
}

void CardFilesFixture::SetUp() {
  ResetTableUnits();
  IdxUnitInit();
  CardFilesUnitInit();
  FormulaUnitInit();
  DbfVerbose = false;
  WaitedMessages.clear();
  KeyScriptEndedProc = RecordWait;
  EmptyScriptPolls = 100;  // the builds poll for an abort key

  // Card 1 has all its links, but its ZOEK value JAN is only the start of a code; card 2 has a
  // province code that does not exist; card 3 is deleted; card 4 has no name or amount.
  WriteHostFile(
      dir.Host("KLANT.DBF"),
      BuildTable(
          kKlant,
          {Rec(' ', kKlant,
               {"JANSEN", "UTRECHT", "  100.00", "20240115", "J", "UT", "JAN", "         1",
                "NAAM"}),
           Rec(' ', kKlant, {"PIETERS", "", "    1.50", "", "", "XX", "", "", "NEST(TEKST)"}),
           Rec('*', kKlant, {"WEG", "AMSTERDAM", "    2.00", "20231231", "N", "NH"}),
           Rec(' ', kKlant, {"", "ZWOLLE", "", "19991231", "N", "VL"})},
          true));
  WriteHostFile(dir.Host("KLANT.DBT"), MemoFile());
  WriteHostFile(dir.Host("PROV.DBF"),
                BuildTable(kProv, {Rec(' ', kProv, {"UT", "Utrecht", "NL"}),
                                   Rec(' ', kProv, {"NH", "Noord-Holland", "NL"}),
                                   Rec(' ', kProv, {"VL", "Vlaanderen", "BE"})}));
  // JANSEN is card 2 but the first key, so card order and key order differ.
  WriteHostFile(dir.Host("PERSOON.DBF"),
                BuildTable(kPersoon, {Rec(' ', kPersoon, {"KLAASEN", "Piet Klaasen"}),
                                      Rec(' ', kPersoon, {"JANSEN", "Jan Jansen"})}));
  WriteHostFile(dir.Host("LAND.DBF"), BuildTable(kLand, {Rec(' ', kLand, {"NL", "Nederland"}),
                                                         Rec(' ', kLand, {"BE", "Belgie"})}));

  files[0].name = "Klant";
  files[0].table = &klant;
  ASSERT_TRUE(DbfOpen(klant, dir.Dos("KLANT.DBF")));
  // Has to precede the AddFormula calls, which add nothing without a formula table.
  InitFormulaTable(&files);
  OpenLinked(files, 1, "Provincie", prov, provIx, 0, "PROV", 2, dir.Dos("PROV"));
  OpenLinked(files, 2, "Persoon", persoon, persoonIx, 0, "ZOEK", 10, dir.Dos("PERSOON"));
  // Hangs on file 1, which must have a lower number than its child. Card 1 leads through UT to NL
  // and so to Nederland.
  OpenLinked(files, 3, "Land", land, landIx, 1, "LAND", 2, dir.Dos("LAND"));
  AddFormula("BRUTO", 'N', 10, 2, "BEDRAG*1.19");
  AddFormula("DUBBEL", 'N', 10, 2, "@:BRUTO*2");
  AddFormula("LANDNAAM", 'C', 20, 0, "3:NAAM");
  AddFormula("ISLID", 'L', 1, 0, "LID");
  AddFormula("DAGERNA", 'D', 8, 0, "DATUM+1");
  Card(1);
}

void CardFilesFixture::TearDown() {
  for (IdxFile* f : {&provIx, &persoonIx, &landIx}) IdxClose(*f);
  for (DbfFile* t : {&klant, &prov, &persoon, &land}) DbfClose(*t);
  // Clears the global table pointers, which would otherwise outlive the fixture's own files array.
  CardFilesUnitInit();
  KeyScriptEndedProc = DefaultKeyScriptEnded;
  EmptyScriptPolls = 1000000;
  EndTableTest();
}

void CardFilesFixture::Card(int32_t n) {
  // The read takes its card number from IdxDataRef. Without the two resets, linked cards and
  // formula results of the previous card would still be used.
  IdxDataRef = n;
  ASSERT_TRUE(DbfReadRecord(klant));
  ResetLinkedRecords();
  ResetFormulaResults();
}

std::vector<std::pair<std::string, int32_t>> CardFilesFixture::Keys(IdxFile& f) {
  std::vector<std::pair<std::string, int32_t>> out;
  // Starts before the first key; the walk ends when IdxNextKey clears IdxOk, and IdxDataRef no
  // longer names the caller's card.
  IdxClearKey(f);
  for (IdxNextKey(f); IdxOk; IdxNextKey(f)) out.emplace_back(IdxKey, IdxDataRef);
  return out;
}

}  // namespace fc::test
