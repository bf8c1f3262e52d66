// The import program's screens on scripted keys: the field mapping with its
// structure files, Esc in an automatic run, and a new table made from a merge
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/fieldmap.h"
#include "loader/impdispatch.h"
#include "loader/imprun.h"
#include "loader/newtable.h"
#include "loader/state.h"
#include "loader/structfile.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "tests/common/keynames.h"
#include "tests/common/keyscript.h"
#include "tests/loader/cardvalues_fixture.h"
#include "tests/loader/loader_fixture.h"

namespace fc::test {
namespace {

struct MapScreenTest : CardValuesTest {
  void SetUp() override {
    CardValuesTest::SetUp();
    ThreeIndexes();
    OpenEveryIndex();
    if (HasFatalFailure()) return;
    ImpAllocTextBuffer();
    ImpResetState();
    ImpResetRun();
    StructureFileName.clear();
    MessagesToStderr = false;
    StartKeyScript();
  }
  void TearDown() override {
    ImpCloseSource();
    CardValuesTest::TearDown();
  }
  void Source(int mode, const std::string& name, const std::string& text) {
    std::ofstream(Host(name), std::ios::binary) << text;
    ImportMode = uint8_t(mode);
    ImportFileName = "D:\\" + name;
    ASSERT_TRUE(ImpOpenSource());
    ImpInitFieldMap();
  }
  std::string HostText(const std::string& name) {
    std::ifstream f(Host(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(MapScreenTest, LinkUnlinkAndStructureFiles) {
  Source(imDelimited, "IN.TXT", "1,Jan,1234 AB,Utrecht,030,01-01-90,5\r\n");
  ASSERT_EQ(FieldMap[1], 1);
  ASSERT_EQ(FieldMap[8], 0);
  // Unlink field 1 (its import field goes to the first free row, row 1),
  // then link field 1 to the import field on row 3; F10 saves, F7 ends.
  AddKeysOf("{Del}{Up}{Enter}{Down}{Down}{Enter}{F10}{Enter}{F7}");
  EXPECT_TRUE(ImpEditFieldMap());
  EXPECT_EQ(FieldMap[1], 3);
  EXPECT_EQ(FieldMap[2], 2);
  EXPECT_EQ(FieldMap[3], 3);
  EXPECT_EQ(StructureFileName, "D:\\KLANT.IMP");
  std::string want = "6.10\r\n19\r\n3\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n";
  for (int i = 8; i <= 19; ++i) want += "0\r\n";
  EXPECT_EQ(HostText("KLANT.IMP"), want);

  // A structure file of a 12-field table is refused for this one; then one
  // that fits is read with F5; Esc and Ja cancel the definition.
  std::string twelve = "6.10\r\n12\r\n";
  for (int i = 1; i <= 12; ++i) twelve += "1\r\n";
  std::ofstream(Host("TWAALF.IMP"), std::ios::binary) << twelve;
  std::string fits = "6.10\r\n19\r\n7\r\n";
  std::ofstream(Host("PAST.IMP"), std::ios::binary) << fits;
  // (the first character typed replaces the name offered)
  AddKeysOf("{F5}D:\\TWAALF.IMP{Enter}{Enter}{F5}D:\\PAST.IMP{Enter}{Esc}J");
  EXPECT_FALSE(ImpEditFieldMap());
  EXPECT_EQ(FieldMap[1], 7);  // the file that fits, read over the one refused
  EXPECT_EQ(FieldMap[2], 2);  // beyond its last line: unchanged
}

TEST_F(MapScreenTest, EscInAnAutomaticRunShowsTheMenuOnTheNextRecord) {
  Source(imDelimited, "IN.TXT", "901,Een\r\n902,Twee\r\n903,Drie\r\n");
  for (auto& m : FieldMap) m = 0;
  FieldMap[kVolgnr] = 1;
  FieldMap[kNaam] = 2;
  // Esc after the first card; the menu starts on Einde; Ja goes back; the
  // totals wait for a key.
  AddKeysOf("{Esc}{Enter}J{Enter}");
  EXPECT_TRUE(ImpRun(true));
  EXPECT_EQ(ImpAdded, 1);
  EXPECT_FALSE(ImpRunComplete);
  EXPECT_EQ(MainDbf.cardCount, kCards + 1);
}

TEST_F(MapScreenTest, ANewTableFromAMergeFile) {
  IdxClose(ActiveIdxFile);
  DbfClose(MainDbf);
  ASSERT_TRUE(DbfCreate(MainDbf, "D:\\NIEUW.DBF"));
  Source(imWpMerge, "IN.MRG",
         "Jan\x12\r\nUtrecht\x12\r\n\x05\r\nPieter\x12\r\nZeist\x12\r\n\x05\r\n");
  // Field 2 one longer, field 1 renamed; F7; then the closing message.
  AddKeysOf("{Down}{Right}{Up}{Enter}naam{Enter}{F7}");
  ImpCreateNewDbf();
  ASSERT_EQ(MainDbf.fieldCount, 2);
  EXPECT_EQ(DbfFieldName(MainDbf, 1), "NAAM");
  EXPECT_EQ(MainDbf.fields[1].length, 6);
  EXPECT_EQ(DbfFieldName(MainDbf, 2), "VELD_2");
  EXPECT_EQ(MainDbf.fields[2].length, 8);
  AddKeyAfterPolls(KeyEnter, 100);  // for the closing message, not the polls between cards
  ImpIntoNewDbf();
  ASSERT_EQ(MainDbf.cardCount, 2);
  IdxDataRef = 2;
  EXPECT_EQ(DbfGetField(MainDbf, 1), "Pieter");
  EXPECT_EQ(DbfGetField(MainDbf, 2), "Zeist   ");
  EXPECT_TRUE(MessageText.find("is nu aangemaakt") != std::string::npos) << MessageText;
}

// A 5.1 merge file whose first record is {FIELD NAMES}: that record is no
// card, and its names (cut to 10) name the new table's fields.
TEST_F(MapScreenTest, ANewTableTakesTheFieldNamesOfA51MergeFile) {
  IdxClose(ActiveIdxFile);
  DbfClose(MainDbf);
  ASSERT_TRUE(DbfCreate(MainDbf, "D:\\NIEUW.DBF"));
  std::vector<ExpectedFile> files = RunWriter("mergewriter.py", dir.path);
  auto named = std::find_if(files.begin(), files.end(),
                            [](const ExpectedFile& f) { return f.name == "NAMES51.MRG"; });
  ASSERT_NE(named, files.end());
  ImportMode = imWpMerge;
  ImportFileName = "D:\\NAMES51.MRG";
  ASSERT_TRUE(ImpOpenSource());
  ImpInitFieldMap();
  EXPECT_EQ(ImpRecordCount, int32_t(named->records.size()));
  AddKeysOf("{F7}");
  ImpCreateNewDbf();
  ASSERT_EQ(MainDbf.fieldCount, 5);
  // Blanks and the é are no letters of a dBASE name: they are left out.
  const char* names[] = {"NAAM", "STRAATEN", "POSTCODE", "PLAATS", "PRIVNOTI"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(TrimRight(DbfFieldName(MainDbf, i)), names[i - 1]) << i;
  AddKeyAfterPolls(KeyEnter, 100);
  ImpIntoNewDbf();
  ASSERT_EQ(MainDbf.cardCount, int32_t(named->records.size()));
  IdxDataRef = 1;
  EXPECT_EQ(TrimRight(DbfGetField(MainDbf, 1)), named->records[0][0].value);
  IdxDataRef = MainDbf.cardCount;
  EXPECT_EQ(TrimRight(DbfGetField(MainDbf, 4)), named->records.back()[3].value);
}

// The record menu starts on Automatisch, after a choice on each record's
// proposed action (Toevoegen for a new card, Vervangen for an existing one),
// after an abort on Einde: plain Enters then do what the menu offers.
TEST_F(MapScreenTest, TheRecordMenuStartsOnTheProposedAction) {
  IdxDataRef = 1;
  std::string existing = TrimRight(DbfGetField(MainDbf, kNaam));
  Source(imDelimited, "IN.TXT", "901,Nieuw een\r\n902," + existing + "\r\n903,Nieuw drie\r\n");
  for (auto& m : FieldMap) m = 0;
  FieldMap[kVolgnr] = 1;
  FieldMap[kNaam] = 2;
  ExistingCardAction = ActionReplace;
  // Mapping F7, settings Importeren; record 1 Right to Toevoegen; record 2
  // Enter; record 3 Esc, Enter on Einde, Ja; the totals' key.
  AddKeysOf("{F7}{Enter}{Right}{Enter}{Enter}{Esc}{Enter}J{Enter}");
  EXPECT_TRUE(ImpRun(false));
  EXPECT_EQ(ImpAdded, 1);
  EXPECT_EQ(ImpReplaced, 1);
  EXPECT_EQ(ImpSkipped, 0);
  ASSERT_EQ(MainDbf.cardCount, kCards + 1);
  IdxDataRef = kCards + 1;
  EXPECT_EQ(TrimRight(DbfGetField(MainDbf, kNaam)), "Nieuw een");
}

// The value that the right column shows beside the import field NAAM, at
// every key the mapping screen waits for; the keys come one at a time.
std::vector<std::string> Shown;
std::vector<Key> StepKeys;
void ShowAndStep() {
  for (int r = 6; r <= VideoRows(); ++r) {
    std::string row = VideoRowText(r);
    if (row.compare(42, 4, "NAAM") == 0) Shown.push_back(TrimRight(row.substr(53, 26)));
  }
  size_t next = Shown.size() - 1;
  AddKey(next < StepKeys.size() ? StepKeys[next] : KeyF(7));
}

// Ctrl-PgDn and Ctrl-PgUp step through a selection source's entries, the
// right column showing each one's card; at either end it stays, with a tone.
TEST_F(MapScreenTest, CtrlPgUpAndPgDnStepThroughASelectionsEntries) {
  RunWriter("dbfsource.py", dir.path);  // KLANT.DBF: Jansen, Pietersen, Café, Vol blok, Lang
  IdxFile sel;
  ASSERT_TRUE(IdxCreate(sel, "D:\\SEL.FCS", 10, true));
  for (auto [key, card] : {std::pair{"A", 3}, {"B", 1}, {"C", 5}}) {
    IdxKey = key, IdxDataRef = card;
    AddKey(sel);
  }
  IdxClose(sel);
  ImportMode = imSelection;
  SelectionFileName = "D:\\SEL.FCS";
  ImportFileName = "D:\\KLANT.DEF";
  ASSERT_TRUE(ImpOpenSource());
  ImpInitFieldMap();
  UseVirtualClock({2026, 12, 27, 0}, {8, 0, 0, 0});
  ToneLog().clear();
  Shown.clear();
  StepKeys = {KeyCtrlPgDn, KeyCtrlPgDn, KeyCtrlPgDn, KeyCtrlPgUp, KeyCtrlPgUp, KeyCtrlPgUp};
  KeyScriptLockstep([] { return true; });
  SavedValue<void (*)()> step(KeyScriptEndedProc, ShowAndStep);
  EXPECT_TRUE(ImpEditFieldMap());
  KeyScriptLockstep(nullptr);
  std::vector<std::string> want = {"Caf\x82", "Jansen", "Lang", "Lang", "Jansen", "Caf\x82", "Caf\x82"};
  EXPECT_EQ(Shown, want);
  int ends = 0;
  for (const ToneEntry& t : ToneLog()) ends += t.hz == 300;
  EXPECT_EQ(ends, 2);
  UseRealClock();
}

}  // namespace
}  // namespace fc::test
