// The import run on the KLANT application with three indexes (NAAM,
// VOLGNR, POSTCODE): values in their stored forms, existing cards found by
// keys of every field type, keys moved on replace, deleted records, memos,
// structure files, the refusals, and write failures at every host call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/cardfill.h"
#include "loader/cardvalues.h"
#include "loader/memorewrite.h"
#include "loader/fieldmap.h"
#include "loader/impdispatch.h"
#include "loader/importvalue.h"
#include "loader/imprun.h"
#include "loader/program.h"
#include "loader/state.h"
#include "loader/structfile.h"
#include "platform/dosfiles.h"
#include "platform/faultfiles.h"
#include "storage/dbase.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "support/saved.h"
#include "tests/common/fault_loop.h"
#include "tests/common/tables.h"
#include "tests/loader/cardvalues_fixture.h"
#include "tests/storage/index_walker.h"

namespace fc::test {
namespace {

// The last message shown held the text (blanks and line breaks aside).
bool MessageSaid(const std::string& text) {
  auto bare = [](std::string s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\0'; });
    return s;
  };
  return bare(MessageText).find(bare(text)) != std::string::npos;
}

TEST(ImportValueTest, DatesAndNumbersTakeTheFieldsStoredForm) {
  struct Case {
    const char* value;
    char type;
    int length, decimals;
    const char* stored;
    bool bad;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"01-02-1994", 'D', 8, 0, "19940201", false},
           {"1/2/94", 'D', 8, 0, "19940201", false},
           {"3-4-87", 'D', 8, 0, "19870403", false},
           {"31/12/2001", 'D', 8, 0, "20011231", false},
           {"19940201", 'D', 8, 0, "19940201", false},
           {"", 'D', 8, 0, "", false},
           {"1-2-3", 'D', 8, 0, "", true},
           {"32-01-1994", 'D', 8, 0, "", true},
           {"01-13-1994", 'D', 8, 0, "", true},
           {"1994-02-01", 'D', 8, 0, "", true},
           {"geen datum", 'D', 8, 0, "", true},
           {" 5/06/99 ", 'D', 8, 0, "19990605", false},
           {"1/1/00", 'D', 8, 0, "20000101", false},
           {"1-2-19-4", 'D', 8, 0, "", true},
           {"0-1-1994", 'D', 8, 0, "", true},
           {"1--1994", 'D', 8, 0, "", true},
           {"-1-1994", 'D', 8, 0, "", true},
           {"1-1-", 'D', 8, 0, "", true},
           {"123-1-1994", 'D', 8, 0, "", true},
           {"12,5", 'N', 6, 2, " 12.50", false},
           {"12.5", 'N', 6, 2, " 12.50", false},
           {"7", 'N', 5, 0, "    7", false},
           {"   ", 'N', 5, 0, "", false},
           {"Tekst", 'C', 10, 0, "Tekst", false},
       }) {
    bool bad = false;
    EXPECT_EQ(ImpStoredValue(c.value, c.type, c.length, c.decimals, bad), c.stored) << c.value;
    EXPECT_EQ(bad, c.bad) << c.value;
  }
}

// Fields of the delimited test files, in this order: VOLGNR, NAAM, POSTCODE,
// DATUM, BEDRAG, NOTITIE.
struct ImportRunTest : CardValuesTest {
  void SetUp() override {
    CardValuesTest::SetUp();
    ThreeIndexes();
    OpenEveryIndex();
    if (HasFatalFailure()) return;
    ImpAllocTextBuffer();
    ImpResetState();
    ImpResetRun();
    ImpBatch = true;
    MessagesToStderr = false;
  }
  void TearDown() override {
    ImpCloseSource();
    CardValuesTest::TearDown();
  }

  void Source(const std::string& text) { ASSERT_TRUE(OpenSource(text)); }
  bool OpenSource(const std::string& text) {
    std::ofstream(Host("IN.TXT"), std::ios::binary) << text;
    ImportMode = imDelimited;
    ImpSeparator = ',';
    ImportFileName = "D:\\IN.TXT";
    if (!ImpOpenSource()) return false;
    for (auto& m : FieldMap) m = 0;
    FieldMap[kVolgnr] = 1;
    FieldMap[kNaam] = 2;
    FieldMap[kPostcode] = 3;
    FieldMap[kDatum] = 4;
    FieldMap[kBedrag] = 5;
    FieldMap[kNotitie] = 6;
    return true;
  }
  void Run(const std::string& text) {
    Source(text);
    ImpRun(true);
    ImpCloseSource();
  }

  static std::string Field(int32_t card, int n) {
    IdxDataRef = card;
    SavedDate conversion;
    return DbfGetField(MainDbf, n);
  }
  static std::string Memo(int32_t card) {
    IdxDataRef = card;
    std::vector<uint8_t> buffer(2000);
    int32_t n = DbtReadMemo(MainDbf, kNotitie, int32_t(buffer.size()), buffer.data());
    std::string text(buffer.begin(), buffer.begin() + std::max(0, n));
    return text.substr(0, text.find('\x1A'));
  }
  // Index i's entries as the file holds them (committed by closing the run's files).
  std::multimap<std::string, int32_t> Keys(int i) {
    const int lengths[4] = {0, 20, 5, 7};
    std::string ext = IndexExtension(i);
    WalkResult w = WalkIndexFile(Host("KLANT." + ext), lengths[i], true);
    EXPECT_TRUE(w.faults.empty()) << ext << ": " << (w.faults.empty() ? "" : w.faults[0]);
    std::multimap<std::string, int32_t> keys;
    for (auto& [k, r] : w.entries) keys.emplace(k.substr(0, k.find_last_not_of(' ') + 1), r);
    return keys;
  }
  static int Count(const std::multimap<std::string, int32_t>& keys, const std::string& key,
                   int32_t card) {
    int n = 0;
    for (auto [a, b] = keys.equal_range(key); a != b; ++a) n += a->second == card;
    return n;
  }
  struct SavedDate {
    bool was = DbfDateConversion;
    SavedDate() { DbfDateConversion = false; }
    ~SavedDate() { DbfDateConversion = was; }
  };
};

TEST_F(ImportRunTest, AddsCardsWholeAndKeysThemIntoEveryIndex) {
  Run("900,Nieuw Een,9999 ZZ,01-02-1994,\"12,5\",Eerste memo\r\n"
      "901,Nieuw Twee,8888 YY,geen,,\r\n");
  ASSERT_TRUE(ImpRunComplete);
  EXPECT_EQ(ImpAdded, 2);
  EXPECT_EQ(ImpBadDates, 1);
  ASSERT_EQ(MainDbf.cardCount, kCards + 2);
  EXPECT_EQ(Field(kCards + 1, kDatum), "19940201");
  EXPECT_EQ(Field(kCards + 1, kBedrag), "   12.50");
  EXPECT_EQ(Field(kCards + 2, kDatum), "        ");
  EXPECT_EQ(Memo(kCards + 1), "Eerste memo");
  IdxDataRef = kCards + 2;
  ASSERT_TRUE(DbfReadRecord(MainDbf));
  EXPECT_EQ(DbtRecordBlock(MainDbf, kNotitie), 0);  // an empty memo value: no memo at all
  IdxClose(ActiveIdxFile);
  EXPECT_EQ(Count(Keys(1), "NIEUW EEN", kCards + 1), 1);
  EXPECT_EQ(Count(Keys(2), "  900", kCards + 1), 1);
  EXPECT_EQ(Count(Keys(3), "8888 YY", kCards + 2), 1);
  EXPECT_EQ(Keys(1).size(), size_t(kCards + 2));
}

// Existing cards are found through keys in the form the field stores them:
// "12" meets VOLGNR "   12", whichever index is active.
TEST_F(ImportRunTest, ReplaceFindsCardsByNumberKeyAndMovesTheirKeys) {
  ExistingCardAction = ActionReplace;
  NewCardAction = ActionSkip;
  IdxClose(ActiveIdxFile);
  ActiveIndex = 2;
  ASSERT_TRUE(OpenActiveIndex(true));
  Run("12,Andere Naam,1234 AB,,,\r\n"
      "0012,Tweede Keer,5555 XX,,,\r\n"
      "7777,Niet Er,,,,\r\n");
  ASSERT_TRUE(ImpRunComplete);
  EXPECT_EQ(ImpReplaced, 2);
  EXPECT_EQ(ImpSkipped, 1);
  EXPECT_EQ(MainDbf.cardCount, kCards);
  EXPECT_EQ(TrimRight(Field(12, kNaam)), "Tweede Keer");
  IdxClose(ActiveIdxFile);
  auto naam = Keys(1);
  EXPECT_EQ(Count(naam, "KLANT12", 12), 0);
  EXPECT_EQ(Count(naam, "ANDERE NAAM", 12), 0);
  EXPECT_EQ(Count(naam, "TWEEDE KEER", 12), 1);
  EXPECT_EQ(naam.size(), size_t(kCards));
  auto postcode = Keys(3);
  EXPECT_EQ(Count(postcode, "1234 AB", 12), 0);
  EXPECT_EQ(Count(postcode, "5555 XX", 12), 1);
  EXPECT_EQ(Count(Keys(2), "   12", 12), 1);
}

// A replace leaves the buffer standing for the replaced card; the add after
// it must not take that card's memo block and write over its memo.
TEST_F(ImportRunTest, AnAddAfterAReplaceLeavesTheReplacedCardsMemo) {
  ExistingCardAction = ActionReplace;
  Run("5,KLANT5,,,,Memo van vijf\r\n"
      "950,Nieuw,,,,Memo van nieuw\r\n");
  ASSERT_TRUE(ImpRunComplete);
  EXPECT_EQ(ImpReplaced, 1);
  EXPECT_EQ(ImpAdded, 1);
  EXPECT_EQ(Memo(5), "Memo van vijf");
  EXPECT_EQ(Memo(kCards + 1), "Memo van nieuw");
  EXPECT_EQ(TrimRight(Field(kCards + 1, kNaam)), "Nieuw");
  EXPECT_EQ(TrimRight(Field(kCards, kNaam)), "KLANT120");
}

// A card flagged "+" by the archiver is skipped, and the run goes on.
TEST_F(ImportRunTest, ABlockedCardIsSkipped) {
  IdxDataRef = 5;
  ASSERT_TRUE(DbfReadRecord(MainDbf));
  DbfPutField(MainDbf, 0, "+");
  ASSERT_TRUE(DbfWriteRecord(MainDbf));
  ExistingCardAction = ActionReplace;
  Run("5,KLANT5,9999 ZZ,,,\r\n6,KLANT6,8888 ZZ,,,\r\n");
  EXPECT_TRUE(ImpRunComplete);
  EXPECT_EQ(ImpSkipped, 1);
  EXPECT_EQ(ImpReplaced, 1);
  EXPECT_EQ(Field(5, kPostcode), "1234 AB");
  EXPECT_EQ(Field(6, kPostcode), "8888 ZZ");
  EXPECT_TRUE(std::any_of(Waited.begin(), Waited.end(), [](const std::string& m) {
    return m.find("Kaart is geblokkeerd.") != std::string::npos;
  })) << Waited.size();
}

// A dBASE record marked "*" that replaces a card deletes it, keys and all;
// one that is added comes in deleted, without keys, unless it is skipped.
TEST_F(ImportRunTest, DeletedRecordsOfATable) {
  DbfFile src;
  ASSERT_TRUE(MakeTable(src, "D:\\BRON.DBF", {{"naam", 'C', 0, 20, 0}, {"postcode", 'C', 0, 7, 0}}));
  ASSERT_TRUE(AppendCard(src, {"KLANT7", "7777 AA"}));
  ASSERT_TRUE(AppendCard(src, {"Weg Ermee", "1111 AA"}));
  for (int32_t card : {1, 2}) {
    IdxDataRef = card;
    ASSERT_TRUE(DbfReadRecord(src));
    DbfPutField(src, 0, "*");
    ASSERT_TRUE(DbfWriteRecord(src));
  }
  DbfClose(src);
  ExistingCardAction = ActionReplace;
  ImportMode = imDbf;
  ImportFileName = "D:\\BRON.DBF";
  ASSERT_TRUE(ImpOpenSource());
  ImpInitFieldMap();
  EXPECT_EQ(FieldMap[kNaam], 1);  // found by name whatever its case
  EXPECT_EQ(FieldMap[kPostcode], 2);
  ImpRun(true);
  ImpCloseSource();
  ASSERT_TRUE(ImpRunComplete);
  EXPECT_EQ(ImpReplaced, 1);
  EXPECT_EQ(ImpAdded, 1);
  IdxDataRef = 7;
  ASSERT_TRUE(DbfReadRecord(MainDbf));
  EXPECT_EQ(MainDbf.buffer[0], '*');
  IdxClose(ActiveIdxFile);
  for (int i = 1; i <= 3; ++i) {
    auto keys = Keys(i);
    EXPECT_EQ(keys.size(), size_t(kCards - 1)) << i;
    for (auto& [k, r] : keys) EXPECT_TRUE(r != 7 && r != kCards + 1) << i << " " << k;
  }
}

TEST_F(ImportRunTest, SkipDeletedLeavesMarkedRecordsOut) {
  DbfFile src;
  ASSERT_TRUE(MakeTable(src, "D:\\BRON.DBF", {{"NAAM", 'C', 0, 20, 0}}));
  ASSERT_TRUE(AppendCard(src, {"Weg"}));
  ASSERT_TRUE(AppendCard(src, {"Blijft"}));
  IdxDataRef = 1;
  ASSERT_TRUE(DbfReadRecord(src));
  DbfPutField(src, 0, "*");
  ASSERT_TRUE(DbfWriteRecord(src));
  DbfClose(src);
  ImpSkipDeleted = true;
  ImportMode = imDbf;
  ImportFileName = "D:\\BRON.DBF";
  ASSERT_TRUE(ImpOpenSource());
  ImpInitFieldMap();
  ImpRun(true);
  EXPECT_EQ(ImpSkipped, 1);
  EXPECT_EQ(ImpAdded, 1);
  EXPECT_EQ(TrimRight(Field(kCards + 1, kNaam)), "Blijft");
}

TEST_F(ImportRunTest, StructureFiles) {
  Source("1,a,b,c,d,e\r\n");
  struct Case {
    std::string text;
    bool read;
    const char* message;
  };
  std::string count = std::to_string(MainDbf.fieldCount);
  auto lines = [&](const std::string& second, const std::string& entry) {
    std::string t = "6.10\r\n" + second + "\r\n";
    for (int i = 1; i <= MainDbf.fieldCount; ++i) t += (i == 2 ? entry : std::to_string(i % 4)) + "\r\n";
    return t;
  };
  for (const Case& c : std::initializer_list<Case>{
           {lines(count, "-1"), true, ""},
           {lines(count, "125"), true, ""},
           {lines(count, "256"), false, "D:\\S.IMP is geen FCLOADER structuur bestand."},
           {lines(count, "-2"), false, "D:\\S.IMP is geen FCLOADER structuur bestand."},
           {lines("12", "3"), false, "Structuur bestand heeft onjuist aantal velden."},
           {"6.20\r\n" + count + "\r\n", false, "D:\\S.IMP is geen FCLOADER structuur bestand."},
           {"", false, "D:\\S.IMP is geen FCLOADER structuur bestand."},
       }) {
    std::ofstream(Host("S.IMP"), std::ios::binary) << c.text;
    for (auto& m : FieldMap) m = 7;
    Waited.clear();
    EXPECT_EQ(ImpLoadStructure("D:\\S.IMP"), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(FieldMap[1], 1);
      EXPECT_EQ(FieldMap[2], std::stoi(c.text.substr(c.text.find("\r\n", 6) + 2 + 3)));
    } else {
      EXPECT_EQ(FieldMap[2], 7) << "changed by a refused file";
      EXPECT_TRUE(MessageSaid(c.message)) << c.message << " for " << c.text;
    }
  }
  // Written and read back.
  for (int i = 1; i <= MainDbf.fieldCount; ++i) FieldMap[i] = int16_t(i % 3 - 1);
  ASSERT_TRUE(ImpSaveStructure("D:\\T.IMP"));
  for (auto& m : FieldMap) m = 9;
  ASSERT_TRUE(ImpLoadStructure("D:\\T.IMP"));
  for (int i = 1; i <= MainDbf.fieldCount; ++i) EXPECT_EQ(FieldMap[i], i % 3 - 1) << i;
}

TEST_F(ImportRunTest, MappingListPutsUnlinkedImportFieldsInFreeRows) {
  Source("a,b,c,d,e,f,g\r\n");
  for (auto& m : FieldMap) m = 0;
  FieldMap[1] = 3;
  FieldMap[2] = -1;
  FieldMap[4] = 1;
  ImportList list;
  ImpBuildImportList(list);
  std::vector<int> rows(list.rows + 1, list.rows + 10);
  EXPECT_EQ(rows, (std::vector<int>{3, -1, 2, 1, 4, 5, 6, 7, 0}));
  EXPECT_EQ(list.length, MainDbf.fieldCount);
}

TEST_F(ImportRunTest, ARightlessTargetIsRefusedBeforeAnything) {
  MainDbfWritable = false;
  EXPECT_FALSE(ImpTargetWritable());
  EXPECT_TRUE(MessageSaid("U heeft geen recht om kaarten in D:\\KLANT.DBF toe te voegen of te "
                          "wijzigen; er is niets ge\x8Bmporteerd."));
  MainDbfWritable = true;
  EXPECT_TRUE(ImpTargetWritable());
}

TEST_F(ImportRunTest, ATableIsNotImportedIntoItselfByAnyName) {
  ASSERT_EQ(link(Host("KLANT.DBF").c_str(), Host("LINK.DBF").c_str()), 0);
  for (const char* name : {"D:\\KLANT.DBF", "D:\\klant", "D:\\LINK.DBF"}) {
    ImportMode = imDbf;
    ImportFileName = name;
    ASSERT_TRUE(ImpOpenSource()) << name;
    EXPECT_FALSE(ImpNotIntoItself()) << name;
    EXPECT_TRUE(MessageSaid("U kunt geen bestand naar zichzelf importeren!"));
    ImpCloseSource();
  }
  std::ofstream(Host("KLANT.TXT")) << "1,a\r\n";
  ImportMode = imDelimited;
  ImportFileName = "D:\\KLANT.TXT";
  ASSERT_TRUE(ImpOpenSource());
  EXPECT_TRUE(ImpNotIntoItself());
}

// Six cards with memos, for the runs that fail or are killed at every call.
struct SeamTest : ImportRunTest {
  static constexpr const char* kFiles[] = {"KLANT.DBF", "KLANT.DBT", "KLANT.IX1", "KLANT.IX2",
                                           "KLANT.IX3"};
  std::string text;
  void SetUp() override {
    ImportRunTest::SetUp();
    for (int i = 0; i < 6; ++i)
      text += std::to_string(800 + i) + ",Kaart " + std::to_string(i) + ",1000 AA,,,memo " +
              std::to_string(i) + "\r\n";
    IdxClose(ActiveIdxFile);
    DbfClose(MainDbf);
    for (const char* f : kFiles) std::filesystem::copy_file(Host(f), Host(std::string(f) + ".KEEP"));
    ShowErrors = false;
  }
  void TearDown() override {
    ShowErrors = true;
    ImportRunTest::TearDown();
  }
  // The application as it was, its files closed.
  void Restore() {
    ImpCloseSource();
    IdxClose(ActiveIdxFile);
    DbfClose(MainDbf);
    for (const char* f : kFiles)
      std::filesystem::copy_file(Host(std::string(f) + ".KEEP"), Host(f),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  bool Open() {
    ActiveIndex = 1;
    return DbfOpen(MainDbf, "D:\\KLANT.DBF") && OpenActiveIndex(false);
  }
  struct Appended {
    int32_t cards = 0, live = 0, unkeyedLive = 0;
  };
  // The cards appended are whole, in order, with their memos. The keys of
  // the cards of a run's last hold reach the index together: the keyed ones
  // come first, then those of that hold, which may lack their keys; a card
  // flagged as removed has none.
  Appended CheckCards(long k) {
    IdxClose(ActiveIdxFile);
    Appended a;
    a.cards = FreshCardCount(MainDbf) - kCards;
    EXPECT_GE(a.cards, 0) << k;
    auto keys = Keys(1);
    bool unkeyedSeen = false;
    for (int32_t c = 1; c <= a.cards; ++c) {
      std::string i = std::to_string(c - 1);
      EXPECT_EQ(TrimRight(Field(kCards + c, kNaam)), "Kaart " + i) << k << " card " << c;
      EXPECT_EQ(Memo(kCards + c), "memo " + i) << k << " card " << c;
      int n = Count(keys, "KAART " + i, kCards + c);
      EXPECT_LE(n, 1) << k << " card " << c;
      bool removed = Field(kCards + c, 0) == "*";
      if (removed) {
        EXPECT_EQ(n, 0) << k << " card " << c;
      }
      if (n == 1) {
        EXPECT_FALSE(unkeyedSeen) << k << " card " << c << " keyed after one that is not";
      }
      unkeyedSeen = unkeyedSeen || n == 0;
      a.live += !removed;
      a.unkeyedLive += !removed && n == 0;
    }
    return a;
  }
};

// A full disk at any host call: the run says it failed, and what it counts
// as added is there.
TEST_F(SeamTest, AFullDiskAtAnyCallLosesNothingReported) {
  FaultPlan plan;
  plan.error = ENOSPC;
  plan.calls = changingHostCalls;
  bool complete = false, failed = false, opened = false;
  int32_t added = 0;
  long n = ForEachFailedCall(
      plan, [&] { Restore(); ASSERT_TRUE(Open()); },
      [&] {
        complete = failed = false;
        added = 0;
        opened = OpenSource(text);
        if (!opened) return;  // reported; nothing done
        ImpRun(true);
        ImpCloseSource();
        complete = ImpRunComplete;
        failed = ImpWriteFailed;
        added = ImpAdded;
      },
      [&](long k, HostCall) {
        Appended got = CheckCards(k);
        if (!opened) {
          EXPECT_EQ(got.cards, 0) << k;
          return;
        }
        EXPECT_NE(complete, failed) << k;
        if (complete) {
          EXPECT_EQ(got.live, 6) << k;
        }
        // What it counts is there, live and keyed; cards whose keys could
        // not be written are flagged as removed, for the next run to bring.
        EXPECT_EQ(added, got.live) << k;
        EXPECT_EQ(got.unkeyedLive, 0) << k;
      });
  EXPECT_GT(n, 10);
}

// Killed at any host call: no part card, only the cards of the hold in
// flight may lack their keys, and the index files hold whole trees.
TEST_F(SeamTest, KilledAtAnyCallLeavesWholeCards) {
  // The child's files must go with it; the linked tables play no part here.
  CloseLinkedConfigurations(true);
  CardFiles[0].table = &MainDbf;
  FaultPlan plan;
  plan.calls = changingHostCalls;
  long n = ForEachKilledCall(
      plan, [&] { Restore(); },
      [&] {
        if (!Open() || !OpenSource(text)) return;
        ImpRun(true);
        ImpCloseSource();
      },
      [&](long k, HostCall) {
        ASSERT_TRUE(Open()) << k;
        {
          // The next program to open an index puts back a change cut short.
          SavedValue<bool> shared(IdxShared, true);
          for (int i = 3; i >= 1; --i) {
            ActiveIndex = i;
            IdxClose(ActiveIdxFile);
            ASSERT_TRUE(OpenActiveIndex(false)) << k << " index " << i;
          }
        }
        CheckCards(k);
        for (int i = 2; i <= 3; ++i) Keys(i);  // whole trees
        Restore();
      });
  EXPECT_GT(n, 10);
}

}  // namespace
}  // namespace fc::test
