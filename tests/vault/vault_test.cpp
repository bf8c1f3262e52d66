// Whole archive runs on the fixture application, with scripted keys: the
// cards end in the archive with their memos, leave the main table only when
// allowed and copied, the indexes hold exactly the live cards' keys, and the
// log grows by one block a run.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <map>
#include <set>

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/idxjournal.h"
#include "storage/index.h"
#include "platform/drives.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"
#include "tests/common/fault_loop.h"
#include "tests/platform/child_holder.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tables.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/vault/vault_fixture.h"
#include "vault/flow.h"
#include "vault/report.h"
#include "vault/run.h"
#include "vault/slots.h"
#include "vault/state.h"

namespace fc::test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Card {
  bool deleted;
  std::string name, bedrag, memo;
};

// The table's cards as the units read them (memos whole).
std::vector<Card> Cards(const std::string& dosTable) {
  std::vector<Card> cards;
  CrossTable view = UnitView(dosTable);
  for (const CrossCard& c : view.cards)
    cards.push_back({c.deleted, c.values[1], c.values[2], c.values[3]});
  return cards;
}

std::set<std::string> LiveNames(const std::vector<Card>& cards) {
  std::set<std::string> names;
  for (const Card& c : cards)
    if (!c.deleted) names.insert(c.name.substr(0, c.name.find_last_not_of(' ') + 1));
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The cards of the fixture the removal may take: copied, not "*" already,
// allowed by both formulas.
const std::set<std::string> kRemovable = {"NAAM03", "NAAM05", "NAAM10", "NAAM30", "NAAM31"};

TEST_F(VaultTest, RunWithCompressionMovesTheCardsAndRebuildsTheIndexes) {
  Type(RunKeys(2));
  VaultMain();
  EXPECT_EQ(KeysLeft(), 0);
  const VaultCounters& c = Vault.counts;
  EXPECT_EQ(c.selected, 9);
  EXPECT_EQ(c.copied, 8) << "all but the card beyond the table";
  EXPECT_EQ(c.missingAtCopy, 1);
  EXPECT_EQ(c.alreadyRemoved, 1);
  EXPECT_EQ(c.notAllowed, 2) << "13 by the formula for changes, 20 by the one for removals";
  EXPECT_EQ(c.removed, 5);

  // The archive: a copy of the main definition with its date, the cards
  // with their memos whole, the "*" card as a removed card without keys.
  EXPECT_EQ(ReadFile(Host("ARCH/ARCHIEF.DEF")), ReadFile(Host("KLANT.DEF")));
  struct stat a, m;
  ASSERT_EQ(stat(Host("ARCH/ARCHIEF.DEF").c_str(), &a), 0);
  ASSERT_EQ(stat(Host("KLANT.DEF").c_str(), &m), 0);
  EXPECT_EQ(a.st_mtime / 2, m.st_mtime / 2) << "a DOS file time counts in steps of two seconds";
  std::vector<Card> archive = Cards("D:\\ARCH\\ARCHIEF.DBF");
  ASSERT_EQ(archive.size(), 8u);
  std::map<std::string, Card> byName;
  for (const Card& card : archive) byName[card.name.substr(0, 6)] = card;
  for (int32_t n : {3, 5, 7, 10, 13, 20, 30, 31}) {
    ASSERT_TRUE(byName.count(VaultName(n))) << n;
    const Card& card = byName[VaultName(n)];
    EXPECT_EQ(card.memo, VaultMemo(n)) << n;
    EXPECT_EQ(card.deleted, n == 7) << n;
    EXPECT_EQ(card.bedrag, "12,5    ");
  }
  EXPECT_EQ(CrossRead(Host("ARCH/ARCHIEF.DBF"), UnitView("D:\\ARCH\\ARCHIEF.DBF")), "");
  std::vector<std::pair<std::string, int32_t>> archiveKeys = Keys(Host("ARCH/ARCHIEF.IX2"), 20);
  EXPECT_EQ(archiveKeys.size(), 7u) << "no key for the removed card";
  for (const auto& [key, card] : archiveKeys) EXPECT_FALSE(byName[key].deleted) << key;

  // The main table: compressed, the old one kept as .BAK.
  std::vector<Card> main = Cards("D:\\KLANT.DBF");
  EXPECT_EQ(main.size(), 54u);
  std::set<std::string> live = LiveNames(main);
  for (const std::string& gone : kRemovable) EXPECT_FALSE(live.count(gone)) << gone;
  for (const char* kept : {"NAAM13", "NAAM20", "NAAM01", "NAAM60"}) EXPECT_TRUE(live.count(kept));
  EXPECT_EQ(Cards("D:\\KLANT.BAK").size(), 60u);
  EXPECT_EQ(CrossRead(Host("KLANT.DBF"), UnitView("D:\\KLANT.DBF")), "");
  for (const Card& card : main) {
    int32_t n = std::stoi(card.name.substr(4, 2));
    EXPECT_EQ(card.memo, VaultMemo(n)) << "the memo pointers still hold: " << n;
  }

  // Each index of the main application is what a build from the table now gives.
  std::vector<std::pair<std::string, int32_t>> names = Keys(Host("KLANT.IX2"), 20);
  std::vector<std::pair<std::string, int32_t>> formula = Keys(Host("KLANT.126"), 6);
  EXPECT_EQ(names.size(), 54u);
  for (const auto& [key, card] : names) EXPECT_EQ(key, main[size_t(card - 1)].name.substr(0, 6));
  unlink(Host("KLANT.IX2").c_str());
  unlink(Host("KLANT.126").c_str());
  std::string def = "D:\\KLANT.DEF";
  Restart();
  ASSERT_TRUE(ReadConfiguration(def, true, true));
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  VaultCloseConfiguration();
  EXPECT_EQ(Keys(Host("KLANT.IX2"), 20), names);
  EXPECT_EQ(Keys(Host("KLANT.126"), 6), formula);

  // The log's block, without a User line on a single PC.
  std::vector<std::string> log = Lines(ReadFile(Host("ARCH/ARCHIEF.LOG")));
  ASSERT_EQ(log.size(), 19u) << ReadFile(Host("ARCH/ARCHIEF.LOG"));
  EXPECT_EQ(log[0], std::string(78, '*'));
  EXPECT_EQ(log[4], "Datum : 05-01-26");
  EXPECT_EQ(log[5].substr(0, 8), "Tijd  : ");
  EXPECT_EQ(log[6], "");
  EXPECT_EQ(log[7], "Hoofdbestand        : D:\\KLANT.DBF");
  EXPECT_EQ(log[8], "Selectiebestand     : D:\\SEL.FCS");
  EXPECT_EQ(log[9], "Archiefbestand      : D:\\ARCH\\ARCHIEF.DEF");
  EXPECT_EQ(log[12], "Aantal kaarten gekopieerd                        : 8");
  EXPECT_EQ(log[13], "Aantal kaarten afgevoerd                         : 5");
  EXPECT_EQ(log[14], "Aantal kaarten die niet afgevoerd mochten worden : 2");
  EXPECT_EQ(log[16], "Aantal kaarten die niet bestonden                : 1");
  EXPECT_EQ(log[17], "Hoofdbestand gecomprimeerd                       : Ja");
  EXPECT_EQ(log[18], "");
}

// Removal without compression takes the keys out and flags the cards; "Niet
// afvoeren" leaves the main application as it was. A second run into the
// same archive adds a block behind the first, which stays as it was.
TEST_F(VaultTest, RemovalChoicesAndASecondLogBlock) {
  struct Case {
    int choice;
    const char* compressed;
    size_t removed;
  } cases[] = {{1, "Nee", 5}, {3, "Nee", 0}};
  std::string before;
  for (const Case& k : cases) {
    WriteApplication();
    unlink(Host("KLANT.IX2").c_str());
    unlink(Host("KLANT.126").c_str());
    std::string table = ReadFile(Host("KLANT.DBF"));
    std::string firstBlock = ReadFile(Host("ARCH/ARCHIEF.LOG"));
    Restart();
    Type(RunKeys(k.choice, k.choice == 1));
    VaultMain();
    EXPECT_EQ(KeysLeft(), 0) << k.choice;
    EXPECT_EQ(size_t(Vault.counts.removed), k.removed) << k.choice;
    std::vector<Card> main = Cards("D:\\KLANT.DBF");
    ASSERT_EQ(main.size(), 60u) << "no compression";
    std::set<std::string> live = LiveNames(main);
    for (const std::string& name : kRemovable) EXPECT_EQ(live.count(name), k.choice == 3u ? 1u : 0u);
    if (k.choice == 3) EXPECT_EQ(ReadFile(Host("KLANT.DBF")), table) << "untouched";
    std::set<std::string> keyed;
    for (const auto& [key, card] : Keys(Host("KLANT.IX2"), 20)) {
      keyed.insert(key);
      EXPECT_FALSE(main[size_t(card - 1)].deleted) << key;
    }
    EXPECT_EQ(keyed, live);
    EXPECT_EQ(Keys(Host("KLANT.126"), 6).size(), live.size());
    std::string log = ReadFile(Host("ARCH/ARCHIEF.LOG"));
    ASSERT_EQ(log.compare(0, firstBlock.size(), firstBlock), 0) << "the first block stays";
    std::vector<std::string> block = Lines(log.substr(firstBlock.size()));
    ASSERT_EQ(block.size(), 19u) << k.choice;
    EXPECT_EQ(block[13], "Aantal kaarten afgevoerd                         : " +
                             std::to_string(k.removed));
    EXPECT_EQ(block[17], std::string("Hoofdbestand gecomprimeerd                       : ") +
                             k.compressed);
    if (k.choice == 3) EXPECT_FALSE(firstBlock.empty()) << "the second run appended";
  }
}

// A card another station blocks ("+") stays a live card with its keys and
// fields: the message, and it still counts as removed.
TEST_F(VaultTest, BlockedCardKeepsItsKeysAndFields) {
  std::vector<uint8_t> raw = ReadHostFile(Host("KLANT.DBF"));
  DbfFile t;
  ASSERT_TRUE(DbfOpenReadOnly(t, "D:\\KLANT.DBF"));
  size_t flag = size_t(t.headerLength + 4 * t.recordLength);  // card 5
  DbfClose(t);
  raw[flag] = '+';
  WriteHostFile(Host("KLANT.DBF"), raw);
  MessagesToStderr = true;
  ::testing::internal::CaptureStderr();
  // The message waits for a key before the report does.
  std::string keys = RunKeys(1);
  Type(keys.substr(0, keys.size() - 1) + "{Enter}x");
  VaultMain();
  std::string shown = ::testing::internal::GetCapturedStderr();
  MessagesToStderr = false;
  EXPECT_NE(shown.find("Kaart is geblokkeerd."), std::string::npos) << shown;
  EXPECT_EQ(Vault.counts.removed, 5);
  std::vector<uint8_t> after = ReadHostFile(Host("KLANT.DBF"));
  EXPECT_EQ(after[flag], '+');
  EXPECT_TRUE(std::equal(raw.begin() + long(flag), raw.begin() + long(flag) + 30,
                         after.begin() + long(flag)))
      << "its fields as they were";
  bool keyed = false;
  for (const auto& [key, card] : Keys(Host("KLANT.IX2"), 20)) keyed = keyed || card == 5;
  EXPECT_TRUE(keyed);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// A run with compression killed at any host call that changes a file: every
// selected card the run may take is a live card of the main table or in the
// archive (or both), the main table opens whole with its cards or the
// compressed ones, and a main index that exists holds exactly the keys of
// the live cards.
// A .BAK that holds cards the table lacks (a rebuild cut short) is the only
// copy of them: the compression keeps it, said once, and leaves the table
// uncompressed with its indexes built anew.
TEST_F(VaultTest, ABakWithCardsTheTableLacksStopsTheCompression) {
  std::string table = ReadFile(Host("KLANT.DBF"));
  uint32_t header = uint8_t(table[8]) | uint8_t(table[9]) << 8;
  uint32_t count = uint8_t(table[4]) | uint8_t(table[5]) << 8;
  std::string records = table.substr(header, table.size() - header - 1);
  std::string twice = table.substr(0, header) + records + records + "\x1A";
  twice[4] = char((count * 2) & 0xFF), twice[5] = char((count * 2) >> 8);
  std::ofstream(Host("KLANT.BAK"), std::ios::binary) << twice;
  Type(RunKeys(2) + "{Enter}");
  VaultMain();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(ReadFile(Host("KLANT.BAK")), twice);
  EXPECT_EQ(Cards("D:\\KLANT.DBF").size(), 60u) << "not compressed";
  EXPECT_EQ(Keys(Host("KLANT.IX2"), 20).size(), 54u) << "no keys for the cards marked removed";
}

TEST_F(VaultTest, KilledAnywhereEachCardIsInOneTableOrBoth) {
  FaultPlan plan;
  plan.calls = HostCallBit(HostCall::pwrite) | HostCallBit(HostCall::write) |
               HostCallBit(HostCall::fsync) | HostCallBit(HostCall::ftruncate) |
               HostCallBit(HostCall::unlink) | HostCallBit(HostCall::rename) |
               HostCallBit(HostCall::renameNoReplace) | HostCallBit(HostCall::link);
  std::set<int32_t> counts;
  long calls = ForEachKilledCall(
      plan,
      [&] {
        RemoveArchive();
        unlink(Host("KLANT.BAK").c_str());
        Restart();
        WriteApplication();
        // The application's indexes exist, as they do where it is in use.
        Restart();
        std::string def = "D:\\KLANT.DEF";
        ASSERT_TRUE(ReadConfiguration(def, true, true));
        if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
        VaultCloseConfiguration();
        Restart();
      },
      [&] {
        Type(RunKeys(2));
        VaultMain();
      },
      [&](long k, HostCall call) {
        SCOPED_TRACE(std::to_string(k) + " " + HostCallName(call));
        Restart();
        std::vector<Card> main = Cards("D:\\KLANT.DBF");
        counts.insert(int32_t(main.size()));
        ASSERT_TRUE(main.size() == 60u || main.size() == 54u) << main.size();
        std::set<std::string> live = LiveNames(main), archived;
        if (access(Host("ARCH/ARCHIEF.DBF").c_str(), F_OK) == 0)
          for (const Card& c : Cards("D:\\ARCH\\ARCHIEF.DBF"))
            if (!c.deleted) archived.insert(c.name.substr(0, 6));
        for (const std::string& name : kRemovable)
          EXPECT_TRUE(live.count(name) || archived.count(name)) << name;
        // No key points at a card that moved; after the compression the
        // index is whole.
        if (access(Host("KLANT.IX2").c_str(), F_OK) != 0) return;
        std::set<std::string> keyed;
        for (const auto& [key, card] : Keys(Host("KLANT.IX2"), 20)) {
          keyed.insert(key);
          ASSERT_LE(size_t(card), main.size());
          EXPECT_EQ(main[size_t(card - 1)].name.substr(0, 6), key);
        }
        if (main.size() == 54u) EXPECT_EQ(keyed, live) << "a part index under the index's name";
      });
  EXPECT_GT(calls, 50);
  EXPECT_TRUE(counts.count(54)) << "some runs got as far as the compressed table";
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// ARCH\ANDER: the main definition over a table of these three fields and
// the memo field TEKST.
void OtherArchive(const VaultTest& t, FieldDesc a, FieldDesc b, FieldDesc c) {
  DbfFile other;
  ASSERT_TRUE(
      MakeTable(other, "D:\\ARCH\\ANDER.DBF", {a, b, c, FieldDesc{"TEKST", 'M', 0, 10, 0}}));
  DbfClose(other);
  std::ofstream(t.Host("ARCH/ANDER.DEF")) << ReadFile(t.Host("KLANT.DEF"));
}

std::string RunCapturingMessages(const std::string& keys) {
  MessagesToStderr = true;
  ::testing::internal::CaptureStderr();
  VaultTest::Type(keys);
  VaultMain();
  std::string shown = ::testing::internal::GetCapturedStderr();
  MessagesToStderr = false;
  return shown;
}

// Another program holding the table open: no compression (the message), a
// plain removal with the keys taken out, and the log says Nee.
TEST_F(VaultTest, TableInUseIsRemovedFromButNotCompressed) {
  ChildHolder other(HoldOpen("D:\\KLANT.DBF", dosRead | dosDenyNone));
  ASSERT_TRUE(other.ready);
  std::string keys = RunKeys(2);
  std::string shown = RunCapturingMessages(keys.substr(0, keys.size() - 1) + "{Enter}x");
  other.Release();
  EXPECT_NE(shown.find("Het bestand D:\\KLANT.DBF is in gebruik en wordt niet gecomprimeerd."),
            std::string::npos)
      << shown;
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(Vault.counts.removed, 5);
  std::vector<Card> main = Cards("D:\\KLANT.DBF");
  ASSERT_EQ(main.size(), 60u);
  std::set<std::string> live = LiveNames(main), keyed;
  for (const auto& [key, card] : Keys(Host("KLANT.IX2"), 20)) keyed.insert(key);
  EXPECT_EQ(keyed, live);
  for (const std::string& gone : kRemovable) EXPECT_FALSE(live.count(gone)) << gone;
  std::vector<std::string> log = Lines(ReadFile(Host("ARCH/ARCHIEF.LOG")));
  ASSERT_EQ(log.size(), 19u);
  EXPECT_EQ(log[17], "Hoofdbestand gecomprimeerd                       : Nee");
}

// A log that exists but does not open for appending gets no block and stays
// as it was: it is never made anew.
TEST_F(VaultTest, LogThatDoesNotOpenIsLeftAlone) {
  std::ofstream(Host("ARCH/ARCHIEF.LOG"), std::ios::binary) << "oud\r\n";
  ChildHolder other(HoldOpen("D:\\ARCH\\ARCHIEF.LOG", dosRead | dosDenyAll));
  ASSERT_TRUE(other.ready);
  std::string keys = RunKeys(3);
  // The error of the append waits for a key before the report does.
  std::string shown = RunCapturingMessages(keys.substr(0, keys.size() - 1) + "{Esc}x");
  other.Release();
  EXPECT_NE(shown.find("Toevoegen aan D:\\ARCH\\ARCHIEF.LOG"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("vervangen"), std::string::npos) << "no replace question";
  EXPECT_EQ(ReadFile(Host("ARCH/ARCHIEF.LOG")), "oud\r\n");
  EXPECT_EQ(Vault.counts.copied, 8);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// The archive may not be the main application; Shift-Tab goes back to the
// first dialogue; an archive whose table differs in one field's length asks
// the structure question, and Nee asks for the archive again; F7 ends.
TEST_F(VaultTest, ArchiveDialogueRefusals) {
  ASSERT_NO_FATAL_FAILURE(OtherArchive(*this, FieldDesc{"VOLGNR", 'N', 0, 5, 0},
                                       FieldDesc{"NAAM", 'C', 0, 21, 0},
                                       FieldDesc{"BEDRAG", 'C', 0, 8, 0}));
  std::string shown = RunCapturingMessages(
      "{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}"
      "{Enter}KLANT{Enter}{Enter}"          // the main application itself, refused
      "{STab}"                              // back to the main application
      "{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}"
      "D:\\ARCH\\{Enter}ANDER.DEF{Enter}n"  // another structure, Nee
      "{F7}");
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_NE(shown.find("Het archiefbestand kan niet het hoofdbestand zijn!"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Structuren van de twee dBASE-bestanden verschillen!"), std::string::npos)
      << shown;
  size_t first = shown.find("Directory D:\\*.DEF wordt gelezen");
  EXPECT_NE(shown.find("Directory D:\\*.DEF wordt gelezen", first + 1), std::string::npos)
      << "Shift-Tab started from the main application again";
  EXPECT_TRUE(Vault.end);
  EXPECT_EQ(Vault.counts.copied, 0);
  EXPECT_TRUE(Cards("D:\\ARCH\\ANDER.DBF").empty());
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// The interruption lines come behind "niet bestonden", only when above 0.
TEST_F(VaultTest, LogBlockOfAnInterruptedRun) {
  Vault.mainName = "D:\\KLANT.DBF";
  Vault.selectionName = "D:\\SEL.FCS";
  Vault.archiveName = "D:\\ARCH\\ARCHIEF.DEF";
  Vault.counts.selected = 9;
  Vault.counts.copied = 4;
  Vault.counts.notCopiedByBreak = 5;
  ASSERT_TRUE(ArchiveLog(false));
  Vault.counts.notCopiedByBreak = 0;
  Vault.counts.notRemovedByBreak = 2;
  ASSERT_TRUE(ArchiveLog(true));
  std::vector<std::string> log = Lines(ReadFile(Host("ARCH/ARCHIEF.LOG")));
  ASSERT_EQ(log.size(), 40u);
  EXPECT_EQ(log[17], "Aantal kaarten niet gekopieerd door onderbreking : 5");
  EXPECT_EQ(log[18], "Hoofdbestand gecomprimeerd                       : Nee");
  EXPECT_EQ(log[20], std::string(78, '*')) << "the second block follows at once";
  EXPECT_EQ(log[37], "Aantal kaarten niet afgevoerd door onderbreking  : 2");
  EXPECT_EQ(log[38], "Hoofdbestand gecomprimeerd                       : Ja");
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// An archive of another structure taken all the same (Ja): fields go by name,
// "12,5" of the main C field arrives as a number of the archive's N(8,2) and
// the longer name is padded; an independent reader agrees on both.
TEST_F(VaultTest, OtherStructureAnsweredJaConvertsByName) {
  ASSERT_NO_FATAL_FAILURE(OtherArchive(*this, FieldDesc{"NAAM", 'C', 0, 21, 0},
                                       FieldDesc{"VOLGNR", 'N', 0, 5, 0},
                                       FieldDesc{"BEDRAG", 'N', 0, 8, 2}));
  std::string shown = RunCapturingMessages(
      "{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}D:\\ARCH\\{Enter}ANDER.DEF{Enter}j"
      "{Enter}{Enter}{Home}{Right}{Right}{Enter}x");
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_NE(shown.find("Structuren van de twee dBASE-bestanden verschillen!"), std::string::npos)
      << shown;
  EXPECT_EQ(Vault.counts.copied, 8);
  CrossTable archive = UnitView("D:\\ARCH\\ANDER.DBF");
  ASSERT_EQ(archive.cards.size(), 8u);
  for (const CrossCard& card : archive.cards) {
    int32_t n = std::stoi(card.values[1]);
    EXPECT_EQ(card.values[0], Pad(VaultName(n), 21)) << n;
    EXPECT_EQ(card.values[2], "   12.50") << n;
    EXPECT_EQ(card.values[3], VaultMemo(n)) << n;
  }
  EXPECT_EQ(CrossRead(Host("ARCH/ANDER.DBF"), archive), "");
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// Keys for the reads that find the script empty, one list a read, each read
// after a snapshot of the screen.
std::vector<std::vector<Key>> KeysAtSnapshots;
void SnapshotThenKeys() {
  TakeSnapshot();
  if (KeysAtSnapshots.empty()) return;
  for (const Key& k : KeysAtSnapshots.front()) AddKey(k);
  KeysAtSnapshots.erase(KeysAtSnapshots.begin());
}
bool AlwaysOpen() { return true; }

// A removal broken off by a key: Nee at the first question goes on, Ja at the
// second stops with the one entry left counted in the log; the card not
// reached keeps its flag and its keys.
TEST_F(VaultTest, RemovalBrokenOffByAKey) {
  ASSERT_NO_FATAL_FAILURE(WriteSelection({3, 5, 10}));
  Type("{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}{End}ARCH\\{Enter}ARCHIEF{Enter}j{Enter}"
       "{Enter}{Home}{Enter}");
  AddKey(KeyEsc);
  KeysAtSnapshots = {{CharKey('n'), KeyEsc}, {CharKey('j')}, {CharKey('x')}};
  Snapshots.clear();
  KeyScriptEndedProc = SnapshotThenKeys;
  KeyScriptLockstep(AlwaysOpen);
  VaultMain();
  KeyScriptLockstep(nullptr);
  ASSERT_EQ(Snapshots.size(), 3u);
  const char* question = "Weet u zeker dat u het afvoeren van kaarten wilt afbreken";
  EXPECT_TRUE(SnapshotHas(Snapshots[0], question));
  EXPECT_TRUE(SnapshotHas(Snapshots[1], question));
  EXPECT_EQ(Vault.counts.removed, 2);
  EXPECT_EQ(Vault.counts.notRemovedByBreak, 1);
  std::vector<Card> main = Cards("D:\\KLANT.DBF");
  EXPECT_TRUE(main[2].deleted && main[4].deleted);
  EXPECT_FALSE(main[9].deleted) << "not reached";
  std::set<std::string> keyed;
  for (const auto& [key, card] : Keys(Host("KLANT.IX2"), 20)) keyed.insert(key);
  EXPECT_EQ(keyed, LiveNames(main));
  EXPECT_TRUE(keyed.count("NAAM10"));
  std::vector<std::string> log = Lines(ReadFile(Host("ARCH/ARCHIEF.LOG")));
  ASSERT_EQ(log.size(), 20u);
  EXPECT_EQ(log[13], "Aantal kaarten afgevoerd                         : 2");
  EXPECT_EQ(log[17], "Aantal kaarten niet afgevoerd door onderbreking  : 1");
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// An archive whose definition grants no changes: the message, no card
// copied, the log not started, and the dialogues again.
TEST_F(VaultTest, ArchiveWithoutRightsToChangeIsRefused) {
  ASSERT_NO_FATAL_FAILURE(OtherArchive(*this, FieldDesc{"VOLGNR", 'N', 0, 5, 0},
                                       FieldDesc{"NAAM", 'C', 0, 20, 0},
                                       FieldDesc{"BEDRAG", 'C', 0, 8, 0}));
  std::ofstream(Host("ARCH/ANDER.DEF"), std::ios::app) << "@52\r\nNo\r\n";
  std::string table = ReadFile(Host("KLANT.DBF")), archive = ReadFile(Host("ARCH/ANDER.DBF"));
  std::string shown = RunCapturingMessages(
      "{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}D:\\ARCH\\{Enter}ANDER.DEF{Enter}"
      "{Enter}{F7}");
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_NE(shown.find("U heeft geen recht om kaarten aan D:\\ARCH\\ANDER.DEF toe te voegen."),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Structuren van de twee"), std::string::npos) << "the same structure";
  EXPECT_TRUE(Vault.end);
  EXPECT_EQ(Vault.counts.copied, 0);
  EXPECT_EQ(ReadFile(Host("ARCH/ANDER.DBF")), archive);
  EXPECT_EQ(ReadFile(Host("KLANT.DBF")), table);
  EXPECT_NE(access(Host("ARCH/ANDER.LOG").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// A field whose default is applied to changed cards gets it again in the
// removal without compression, written with the flag; the archive keeps the
// old text and the cards not removed keep theirs.
TEST_F(VaultTest, RemovalRefreshesDefaultsOfChangedCards) {
  std::ofstream(Host("KLANT.DEF"), std::ios::app)
      << "@61\r\n%1\r\nBEDRAG    ,14,5\r\n%41\r\nR\r\n%42\r\nV\r\n%44\r\nGEWIST\r\n"
         "%255\r\nOk\r\n\r\n";
  Type(RunKeys(1));
  VaultMain();
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(Vault.counts.removed, 5);
  std::vector<Card> main = Cards("D:\\KLANT.DBF");
  ASSERT_EQ(main.size(), 60u);
  for (const Card& card : main) {
    std::string name = card.name.substr(0, 6);
    bool removed = kRemovable.count(name) > 0;
    EXPECT_EQ(card.deleted, removed || name == "NAAM07") << name;
    EXPECT_EQ(card.bedrag, removed ? "GEWIST  " : "12,5    ") << name;
  }
  for (const Card& card : Cards("D:\\ARCH\\ARCHIEF.DBF")) EXPECT_EQ(card.bedrag, "12,5    ");
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

int InputEndedStops = 0;
void CountInputEndedStop() { ++InputEndedStops; }

// Input that ends in the file dialogues stops the program the way every
// program stops without input; F7 ends it as the user's choice.
TEST_F(VaultTest, InputThatEndsInTheDialoguesStopsTheProgram) {
  struct Case {
    const char* keys;
    bool ends;
    int stops;
  } cases[] = {
      {"", true, 1},
      {"{Enter}KLANT.DEF{Enter}{Enter}SEL.FCS{Enter}", true, 1},  // at the archive
      {"{F7}", false, 0},
  };
  SavedValue<void (*)()> stop(KeyInputEndedProc, CountInputEndedStop);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    UseKeyScript();
    InputEndedStops = 0;
    Restart();
    Type(c.keys);
    if (c.ends) EndKeyInput();
    VaultMain();
    EXPECT_EQ(InputEndedStops, c.stops);
    EXPECT_TRUE(Vault.end);
    EXPECT_EQ(Vault.counts.copied, 0);
    EXPECT_NE(access(Host("ARCH/ARCHIEF.DEF").c_str(), F_OK), 0) << "no archive made";
  }
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// The side files in the application's and the archive's directories.
std::set<std::string> SideFiles(const VaultTest& t) {
  std::set<std::string> found;
  for (const char* dir : {"", "ARCH/"})
    for (const auto& e : std::filesystem::directory_iterator(t.Host(dir)))
      if (e.path().extension() == ".~IX") found.insert(dir + e.path().filename().string());
  return found;
}

// On a drive shared with other programs, the indexes' side files go when
// the run closes them, unless another program still has the index open.
TEST_F(VaultTest, SideFilesGoWithTheLastProgramThatHasTheIndexOpen) {
  InitDrives("D=" + dir.path, dir.path);
  std::string held = IdxSideName("D:\\KLANT.IX2").substr(3);
  struct Case {
    bool holdIndex;
    std::set<std::string> left;
  } cases[] = {{false, {}}, {true, {held}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holdIndex ? "KLANT.IX2 held open" : "nobody else");
    RemoveArchive();
    WriteApplication();
    // What writing the fixture left beside its selection file.
    for (const std::string& name : SideFiles(*this)) unlink(Host(name).c_str());
    Restart();
    std::optional<ChildHolder> other;
    if (c.holdIndex) {
      // The index as the application's programs have it.
      std::string def = "D:\\KLANT.DEF";
      ASSERT_TRUE(ReadConfiguration(def, true, true));
      if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
      VaultCloseConfiguration();
      Restart();
      EXPECT_EQ(DosOpenHandles(), 0);
      other.emplace(HoldOpen("D:\\KLANT.IX2", dosReadWrite | dosDenyNone));
      ASSERT_TRUE(other->ready);
    }
    Type(RunKeys(1));
    VaultMain();
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(Vault.counts.removed, 5);
    EXPECT_EQ(SideFiles(*this), c.left);
  }
}

// A side file whose change the index on disk does not show (another
// program's change cut short since the run last looked at the file) stays
// at the close, for the next program that opens the index to put back.
TEST_F(VaultTest, ASideFileWithAChangeToPutBackStays) {
  InitDrives("D=" + dir.path, dir.path);
  Restart();
  std::string def = "D:\\KLANT.DEF";
  ASSERT_TRUE(ReadConfiguration(def, true, true));
  VaultOpenAllIndexes();
  ASSERT_NE(Vault.slots[1].id, 0u);
  ASSERT_EQ(Vault.slots[1].file.name, "D:\\KLANT.IX2");
  IdxKey = "ZZZ";
  IdxDataRef = 1;
  AddKey(Vault.slots[1]);
  ASSERT_TRUE(IdxOk);
  std::vector<uint8_t> index = ReadHostFile(Host("KLANT.IX2"));
  index[17] ^= 0xFF;  // the header another program was writing
  WriteHostFile(Host("KLANT.IX2"), index);
  EXPECT_TRUE(VaultCloseAllIndexes());
  VaultCloseConfiguration();
  std::set<std::string> left = SideFiles(*this);
  EXPECT_TRUE(left.count(IdxSideName("D:\\KLANT.IX2").substr(3)));
  EXPECT_FALSE(left.count(IdxSideName("D:\\KLANT.126").substr(3)));
}

}  // namespace
}  // namespace fc::test
