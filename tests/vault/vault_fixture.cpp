/*
 * Builds a small card application in a temporary directory standing for drive D: and scripts the
 * keys that drive archive runs over it. SetUp resets the units and maps the drive before it writes
 * the files, since those are opened by their D: names. Unit state, hooks and the index key and
 * card number are globals, so TearDown puts them back for the next test. The expected names and
 * memos come from the same functions that fill the table.
 */
#include "tests/vault/vault_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "definition/config.h"
#include "definition/layouts.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/network.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/dbt.h"
#include "storage/formula.h"
#include "storage/index.h"
#include "support/messages.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tables.h"
#include "tests/storage/index_walker.h"
#include "vault/state.h"

namespace fc::test {

namespace {

// The field blocks list the columns in the order WriteApplication creates them, so change both
// together. DUBBEL gives 14 for card 7. Tests append further blocks to the written file, so the
// text must end on a finished block.
const char* const kDefinition =
    "@1\r\n6.10\r\n@3\r\nKlanten\r\n"
    "@5\r\nVOLGNR,N,5,0\r\n@5\r\nNAAM,C,20,0\r\n@5\r\nBEDRAG,C,8,0\r\n@5\r\nTEKST,M,10,0\r\n"
    "@26\r\nDUBBEL    ,N,6,0,VOLGNR*2\r\n"
    "@26\r\nMAGWIJZ   ,L,1,0,VOLGNR <> 13\r\n"
    "@26\r\nMAGWEG    ,L,1,0,VOLGNR <> 20\r\n"
    "@30\r\n2,No,No,No, ,~Naam,Yes\r\n"
    "@30\r\n1,No,Yes,No, ,~Dubbel,Yes\r\n"
    "@53\r\nMAGWIJZ\r\n@55\r\nMAGWEG\r\n"
    "@59\r\n2,2,0\r\n@60\r\nVolgnummer :\r\nNaam       :\r\n"
    "@61\r\n%1\r\nVOLGNR    ,14,3\r\n%255\r\nOk\r\n\r\n"
    "@61\r\n%1\r\nNAAM      ,14,4\r\n%255\r\nOk\r\n\r\n";

void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it.
  std::ofstream(path, std::ios::binary) << text;
}

// A run out of keys answers Esc from here on.
void RecordWait() {}

}  // namespace

std::string VaultName(int32_t card) {
  std::string n = std::to_string(card);
  return "NAAM" + std::string(n.size() < 2 ? 1 : 0, '0') + n;
}

// Each filler letter follows from its position, so a shifted or cut memo differs from the expected
// one. Card 5 starts "memo 5:", seven characters, goes on with 'h' and stops at 40; card 10 gets
// 2510.
std::string VaultMemo(int32_t card) {
  if (card % 5 != 0) return "";
  size_t length = card % 10 == 0 ? 2500 + size_t(card) : 40;  // 10, 20, ... exceed 2048
  std::string text = "memo " + std::to_string(card) + ":";
  while (text.size() < length) text += char('a' + text.size() % 26);
  return text;
}

void VaultTest::SetUp() {
  StartMessageTest();
  DbfUnitInit();
  DbfVerbose = false;
  IdxUnitInit();
  FormulaUnitInit();
  CardFilesUnitInit();
  LayoutsUnitInit();
  ConfigUnitInit();
  UseNetworkBackend(NoNetwork);
  KeyScriptEndedProc = RecordWait;
  EmptyScriptPolls = 100;  // the index builds poll for an abort key
  // Tests about index side files map the drive again without "private", to share it with other
  // programs.
  InitDrives("D=" + dir.path + ",private", dir.path);
  setenv("FC", "D:\\;E:\\ANDERS", 1);
  mkdir(Host("ARCH").c_str(), 0777);
  WriteApplication();
  VaultReset();
}

void VaultTest::TearDown() {
  VaultReset();
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  FreeConfigData();
  ConfigUnitInit();
  CardFilesUnitInit();
  InitNetwork();
  IdxShared = false;
  KeyScriptEndedProc = DefaultKeyScriptEnded;
  EmptyScriptPolls = 1000000;
  unsetenv("FC");
}

void VaultTest::Restart() {
  VaultReset();
  FormulaUnitInit();
  CardFilesUnitInit();
  ConfigUnitInit();
}

void VaultTest::WriteApplication() {
  // Indexes left from an earlier run would not match the new table. KLANT.BAK and the archive
  // stay; a test that repeats runs removes them itself.
  for (const char* name : {"KLANT.DBF", "KLANT.DBT", "KLANT.IX2", "KLANT.126", "SEL.FCS"})
    unlink(Host(name).c_str());
  WriteText(Host("KLANT.DEF"), kDefinition);
  DbfFile t;
  ASSERT_TRUE(MakeTable(t, "D:\\KLANT.DBF",
                        {FieldDesc{"VOLGNR", 'N', 0, 5, 0}, FieldDesc{"NAAM", 'C', 0, 20, 0},
                         FieldDesc{"BEDRAG", 'C', 0, 8, 0}, FieldDesc{"TEKST", 'M', 0, 10, 0}}));
  for (int32_t card = 1; card <= kVaultCards; ++card) {
    IdxDataRef = card;
    DbfBlankRecord(t);
    t.bufferedCard = card;
    DbfPutField(t, 1, std::to_string(card));
    DbfPutField(t, 2, VaultName(card));
    DbfPutField(t, 3, "12,5");
    std::string memo = VaultMemo(card);
    if (!memo.empty()) {
      // The end mark is stored and counted in the size, but VaultMemo leaves it out, as do the
      // memos the tests read back.
      memo += '\x1A';
      ASSERT_TRUE(DbtWriteMemo(t, 4, int32_t(memo.size()), reinterpret_cast<const uint8_t*>(memo.data())));
    }
    ASSERT_TRUE(DbfAppend(t));
  }
  // IdxDataRef carries the number of the card to mark; the loop left it at 60.
  IdxDataRef = 7;
  ASSERT_TRUE(DbfMarkDeleted(t));
  DbfClose(t);
  IdxFile s;
  ASSERT_TRUE(IdxCreate(s, "D:\\SEL.FCS", 10, true));
  for (const SelectionEntry& e : kSelection) {
    IdxKey = e.key;
    IdxDataRef = e.card;
    AddKey(s);
  }
  IdxClose(s);
}

void VaultTest::RemoveArchive() {
  for (const char* ext : {"DEF", "DBF", "DBT", "IX2", "126", "LOG"})
    unlink(Host(std::string("ARCH/ARCHIEF.") + ext).c_str());
}

// A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void VaultTest::WriteSelection(const std::vector<int32_t>& cards) {
  unlink(Host("SEL.FCS").c_str());
  IdxFile s;
  ASSERT_TRUE(IdxCreate(s, "D:\\SEL.FCS", 10, true));
  for (int32_t card : cards) {
    IdxKey = VaultName(card);
    IdxDataRef = card;
    AddKey(s);
  }
  IdxClose(s);
}

// Fits the selection with the missing card 99, whose message takes one Enter. The final x must
// stay a single last character: tests cut it off to insert keys before the report.
std::string VaultTest::RunKeys(int choice, bool newArchive) {
  std::string keys = "{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}{End}ARCH\\{Enter}";
  // A new archive says that its memo file was made.
  keys += newArchive ? "ARCHIEF{Enter}j{Enter}" : "ARCHIEF.DEF{Enter}";
  // Start; card 99 is missing (a message); the menu then starts on item 3.
  keys += "{Enter}{Enter}{Home}";
  // Home puts the menu on item 1, so choice 3 needs two steps right.
  for (int i = 1; i < choice; ++i) keys += "{Right}";
  return keys + "{Enter}x";
}

void VaultTest::Type(const std::string& keys) {
  for (const Key& k : KeysOfText(keys)) AddKeyAfterPolls(k, 1 << 30);
}

std::vector<std::pair<std::string, int32_t>> VaultTest::Keys(const std::string& hostIndex,
                                                              int keyLength) {
  WalkResult r = WalkIndexFile(hostIndex, keyLength, true);
  EXPECT_TRUE(r.faults.empty()) << hostIndex << ": " << (r.faults.empty() ? "" : r.faults[0]);
  // Keys are padded to the index's length; a key of spaces only becomes empty, because npos + 1 is
  // 0.
  for (auto& [key, card] : r.entries) key.erase(key.find_last_not_of(' ') + 1);
  return r.entries;
}

}  // namespace fc::test
