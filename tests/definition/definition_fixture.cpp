/*
 * Gives each definition test a known global state and clears it afterwards. The base fixture
 * initialises the units and records messages that wait for a key; the application fixture adds a
 * drive with a main table, a linked table and its index. Teardown runs the other way: files and
 * links are closed before the layouts are freed.
 */
#include "tests/definition/definition_fixture.h"

#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/index.h"
#include "support/messages.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tables.h"

namespace fc::test {

namespace {

// Stands in for the wait when the scripted keys run out, and stores the message as one line: line
// ends and null characters become spaces.
void RecordWait() {
  std::string text = MessageText;
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
  for (char& c : text)
    if (c == '\0') c = ' ';
  WaitedMessages.push_back(text);
}

}  // namespace

void DefinitionTest::SetUp() {
  StartMessageTest();
  DbfUnitInit();
  DbfVerbose = false;
  IdxUnitInit();
  FormulaUnitInit();
  CardFilesUnitInit();
  LayoutsUnitInit();
  ConfigUnitInit();
  SnapshotUnitInit();
  WaitedMessages.clear();
  KeyScriptEndedProc = RecordWait;
}

void DefinitionTest::TearDown() {
  // Snapshot and layouts are freed first, while the globals still refer to them; the
  // initialisation then restores the defaults.
  DropMasterSnapshot();
  FreeConfigData();
  ConfigUnitInit();
  CardFilesUnitInit();
  KeyScriptEndedProc = DefaultKeyScriptEnded;
}

bool DefinitionTest::Waited(const std::string& text) {
  for (const std::string& m : WaitedMessages)
    if (m == text + " Druk op een toets.") return true;
  return false;
}

void MakeDescriptors(DbfFile& t, std::initializer_list<FieldDesc> fields) {
  t = DbfFile{};
  // Slot 0 is the deletion mark of one byte, so fields count from 1 and the first starts at offset
  // 1. Lengths 20 and 15 give offsets 1 and 21 and a record of 36 bytes.
  t.fields.push_back(FieldDesc{"*", 'C', 0, 1, 0});
  uint16_t offset = 1;
  for (FieldDesc f : fields) {
    f.offset = offset;
    offset = uint16_t(offset + f.length);
    t.fields.push_back(f);
  }
  t.fieldCount = uint8_t(fields.size());
  t.recordLength = offset;
  t.buffer.assign(offset, ' ');
}

void ApplicationTest::SetUp() {
  DefinitionTest::SetUp();
  InitDrives("D=" + dir.path, dir.path);
  DbfFile& plaats = LinkedTables[1];
  ASSERT_TRUE(MakeTable(MainDbf, "D:\\KLANT.DBF",
                        {{"NAAM", 'C', 0, 20, 0},
                         {"PLAATS", 'C', 0, 15, 0},
                         {"BEDRAG", 'N', 0, 8, 2},
                         {"DATUM", 'D', 0, 8, 0},
                         {"LID", 'L', 0, 1, 0},
                         {"PCODE", 'C', 0, 4, 0}}));
  ASSERT_TRUE(AppendCard(MainDbf, {"JANSEN", "UTRECHT", "  100.00", "20240115", "J", "3511"}));
  // This card has an empty place and date, and a code that no linked record has.
  ASSERT_TRUE(AppendCard(MainDbf, {"PIETERS", "", "    1.50", "", "N", "9999"}));
  ASSERT_TRUE(AppendCard(MainDbf, {"DE VRIES", "ZWOLLE", "   12.00", "19991231", "N", "1000"}));
  ASSERT_TRUE(MakeTable(plaats, "D:\\PLAATS.DBF", {{"CODE", 'C', 0, 4, 0}, {"NAAM", 'C', 0, 20, 0}}));
  ASSERT_TRUE(AppendCard(plaats, {"3511", "Utrecht Centrum"}));
  ASSERT_TRUE(AppendCard(plaats, {"1000", "Amsterdam"}));
  CardFiles[0].table = &MainDbf;
  CardFileEntry& e = CardFiles[1];
  e.name = "Plaats";
  e.table = &plaats;
  e.index = &LinkedIndexes[1];
  e.parent = 0;
  e.sourceField = "PCODE";
  e.keyField = "CODE";
  e.keyLength = 4;
  e.exact = true;
  LinkCount = 1;
  // The key source must be set before IdxBuild, which takes its keys from it.
  SetKeySource(&plaats, 1, 1, nullptr);
  ASSERT_TRUE(IdxBuild(LinkedIndexes[1], "D:\\PLAATS.IX1", 4, true));
  Card(1);
}

void ApplicationTest::TearDown() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  DefinitionTest::TearDown();
}

void ApplicationTest::Card(int32_t n) {
  // DbfReadRecord reads the record that IdxDataRef names. Linked records and formula results
  // belong to the previous card and are dropped.
  IdxDataRef = n;
  ASSERT_TRUE(DbfReadRecord(MainDbf));
  ResetLinkedRecords();
  ResetFormulaResults();
}

}  // namespace fc::test
