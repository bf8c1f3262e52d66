#include "utilities/fcrbuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "definition/config.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/faultfiles.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/idxcache.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/saved.h"
#include "support/strings.h"
#include "tests/common/tempdir.h"
#include "tests/definition/definition_fixture.h"
#include "tests/platform/child_holder.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/storage/index_walker.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using test::RawField;

// KLANT: names with repeats, blanks and deleted cards, dates with blanks,
// memos, and a place code linked to PLAATS, whose name a formula reads.
const std::vector<RawField> kKlant = {
    {"NAAM", 'C', 20}, {"DATUM", 'D', 8}, {"NOTITIE", 'M', 10}, {"PCODE", 'C', 4}};
const std::vector<RawField> kPlaats = {{"CODE", 'C', 4}, {"NAAM", 'C', 20}};
const char* const kPlaces[] = {"Utrecht", "Amsterdam", "Zwolle", "Delft"};
constexpr int kCards = 3000;
constexpr int kMemos = 4;

std::string Padded(std::string s, int width) {
  s.resize(size_t(width), ' ');
  return s;
}

std::string PlainDefinition(const std::string& indexes) {
  return "@1\r\n6.10\r\n@3\r\nKlanten\r\n@5\r\nNAAM,C,20,0\r\n"
         "@25\r\n0:PCODE     ,CODE      ,4,Yes,PLAATS.DBF,Plaatsen,No,\r\n"
         "@26\r\nPLNAAM    ,C,20,0,1:NAAM\r\n" +
         indexes + "@31\r\n%76\r\nYes\r\n";
}

std::string IndexLines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string("@30\r\n") + l + "\r\n";
  return s;
}

// Names (field 1), dates (2), memos (3) and the formula over the linked name.
const std::string kIndexes = IndexLines({"1,No,No,No, ,Naam,Yes", "2,No,No,No, ,Datum,Yes",
                                         "3,No,No,No, ,Notitie,Yes", "1,No,Yes,No, ,Plaats,Yes"});
const char* const kIndexFiles[] = {"KLANT.IX1", "KLANT.IX2", "KLANT.IX3", "KLANT.126"};

struct RebuildTest : test::DefinitionTest {
  test::TempDir dir;
  void SetUp() override {
    DefinitionTest::SetUp();
    InitDrives("D=" + dir.path + ",private", dir.path);
    WriteApplication(dir.path);
    ResetRebuildSwitches();
  }
  void TearDown() override {
    UseHostFileCalls(RealFileCalls);
    IdxCacheSlots = IdxDefaultCacheSlots;
    ProgramArgs.clear();
    DefinitionTest::TearDown();
  }
  static void WriteApplication(const std::string& path) {
    std::mt19937 rng(11);
    std::vector<std::string> cards;
    for (int i = 1; i <= kCards; ++i) {
      std::string name;
      if (i % 17 != 0) name = std::string(1, char('A' + rng() % 26)) + "aam " + std::to_string(rng() % 400);
      std::string date = i % 9 == 0 ? "" : std::to_string(19800101 + (rng() % 40) * 10000 + rng() % 12 * 100 + rng() % 28);
      std::string memo = i % 5 == 0 ? std::to_string(1 + i % kMemos) : "";
      std::string code = i % 7 == 0 ? "9999" : std::to_string(1000 + i % 4);
      cards.push_back((i % 23 == 0 ? "*" : " ") + Padded(name, 20) + Padded(date, 8) +
                      std::string(10 - memo.size(), ' ') + memo + Padded(code, 4));
    }
    test::WriteHostFile(path + "/KLANT.DBF", test::BuildTable(kKlant, cards, true));
    std::string dbt(512, '\0');
    dbt[0] = char(kMemos + 1);
    for (int m = 1; m <= kMemos; ++m)
      dbt += Padded("Memo nummer " + std::to_string(m) + " van de klant\x1A\x1A", 512);
    test::WriteHostFile(path + "/KLANT.DBT", std::vector<uint8_t>(dbt.begin(), dbt.end()));
    std::vector<std::string> places;
    for (int p = 0; p < 4; ++p) places.push_back(" " + std::to_string(1000 + p) + Padded(kPlaces[p], 20));
    test::WriteHostFile(path + "/PLAATS.DBF", test::BuildTable(kPlaats, places));
    Put(path, "KLANT.DEF", PlainDefinition(kIndexes));
  }
  static void Put(const std::string& path, const std::string& name, const std::string& bytes) {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
  std::vector<uint8_t> Bytes(const std::string& name) const { return test::ReadBytes(dir.File(name)); }
  // The index of the table's first field as IdxBuild and IdxClose leave it
  // with the classic 15 slots, on drive D: as it is now.
  static std::vector<uint8_t> PlainBuild(const std::string& table, int keyLength) {
    SavedValue<int> slots(IdxCacheSlots, IdxClassicCacheSlots);
    IdxUnitInit();
    DbfFile t;
    EXPECT_TRUE(DbfOpen(t, "D:\\" + table));
    CardFiles[0].table = &t;
    SetKeySource(&t, 1, 0, nullptr);
    IdxFile ix;
    EXPECT_TRUE(IdxBuild(ix, "D:\\HAND.IX1", keyLength, true));
    IdxClose(ix);
    DbfClose(t);
    CardFiles[0].table = nullptr;
    std::string host;
    DosToHost("D:\\HAND.IX1", host);
    auto bytes = test::ReadBytes(host);
    std::remove(host.c_str());
    return bytes;
  }
  bool Exists(const std::string& name) const { return fs::exists(dir.File(name)); }
  // The new files a build leaves beside the index, which must all be gone.
  int Leftovers() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
      n += e.path().extension() == ".$$$";
    return n;
  }
  // What the last run wrote through the console, line by line, as standard
  // output gets it without a terminal.
  std::vector<std::string> said;
  template <class Run>
  auto Capture(Run run) {
    SavedValue<bool> echo(ConsoleToStdout, true);
    testing::internal::CaptureStdout();
    auto result = run();
    std::string out = testing::internal::GetCapturedStdout();
    said.clear();
    for (size_t at; (at = out.find('\n')) != std::string::npos; out.erase(0, at + 1))
      said.push_back(out.substr(0, at));
    if (!out.empty()) said.push_back(out);
    return result;
  }
  bool Said(const std::string& line) const {
    return std::find(said.begin(), said.end(), line) != said.end();
  }
  bool Rebuild(bool overwrite, bool linked, const std::string& def = "D:\\KLANT.DEF") {
    return Capture([&] { return RebuildFromDefinition(def, overwrite, linked); });
  }
};

// A first run builds every index of the definition, as the other programs'
// plain build with the classic cache makes it, byte for byte: names with
// repeats, blank and deleted cards, dates, memos, and the formula over the
// linked table's field. The run says what it does, line by line.
TEST_F(RebuildTest, BuildsEachIndexAsTheClassicBuildDoes) {
  ASSERT_TRUE(Rebuild(false, false));
  std::vector<std::string> want = {"Inlezen D:\\KLANT.DEF:", " Open bestand D:\\KLANT.DBF"};
  for (const char* f : kIndexFiles) want.push_back("  Opbouwen indexbestand D:\\" + std::string(f));
  EXPECT_EQ(said, want);
  EXPECT_EQ(Leftovers(), 0);
  EXPECT_FALSE(Exists("PLAATS.IX1")) << "linked indexes only with -r";

  // The same program with the classic 15 slots, in a second application.
  test::TempDir classic;
  WriteApplication(classic.path);
  InitDrives("D=" + classic.path + ",private", classic.path);
  IdxCacheSlots = IdxClassicCacheSlots;
  IdxUnitInit();
  ASSERT_TRUE(Rebuild(false, false));
  for (const char* f : kIndexFiles) {
    auto mine = Bytes(f);
    EXPECT_GT(mine.size(), 2000u) << f;
    EXPECT_TRUE(mine == test::ReadBytes(classic.File(f))) << f;
  }

  // And a plain build of the names by hand, outside the program.
  EXPECT_TRUE(PlainBuild("KLANT.DBF", 20) == Bytes("KLANT.IX1"));

  auto names = test::WalkIndexFile(dir.File("KLANT.IX1"), 20, true);
  EXPECT_TRUE(names.faults.empty());
  EXPECT_EQ(names.entries.size(), size_t(kCards - kCards / 23)) << "deleted cards left out";
  auto memos = test::WalkIndexFile(dir.File("KLANT.IX3"), 30, true);
  ASSERT_FALSE(memos.entries.empty());
  EXPECT_EQ(memos.entries.back().first, "MEMO NUMMER 4 VAN DE KLANT");
}

// A second run finds them; -o builds them all anew, over the old files.
TEST_F(RebuildTest, ExistingIndexesAreKeptUnlessOverwritten) {
  ASSERT_TRUE(Rebuild(false, false));
  auto before = Bytes("KLANT.IX1");
  Put(dir.path, "KLANT.IX2", "no index");
  ASSERT_TRUE(Rebuild(false, false));
  for (const char* f : kIndexFiles) EXPECT_TRUE(Said("  Indexbestand D:\\" + std::string(f) + " bestaat."));
  EXPECT_EQ(Bytes("KLANT.IX2").size(), 8u);
  ASSERT_TRUE(Rebuild(true, false));
  for (const char* f : kIndexFiles) EXPECT_TRUE(Said("  Opbouwen indexbestand D:\\" + std::string(f)));
  EXPECT_TRUE(Bytes("KLANT.IX1") == before);
  EXPECT_GT(Bytes("KLANT.IX2").size(), 2000u);
  EXPECT_EQ(Leftovers(), 0);
}

// Formula keys over the linked table's name: the linked table is opened
// with or without -r, so that the keys are the same; -r also builds the
// linked table's missing index. A link without its index finds no cards.
TEST_F(RebuildTest, LinkedFieldsGiveTheSameKeysWithAndWithoutR) {
  auto keysOf = [&] {
    std::map<std::string, int> count;
    for (auto& e : test::WalkIndexFile(dir.File("KLANT.126"), 20, true).entries) ++count[e.first];
    return count;
  };
  ASSERT_TRUE(Rebuild(false, false));
  EXPECT_FALSE(Said(" Controleren gekoppeld indexbestand."));
  auto unlinked = keysOf();
  EXPECT_EQ(unlinked.size(), 1u) << "no index on PLAATS: blank linked cards";
  ASSERT_TRUE(Rebuild(false, true));
  EXPECT_TRUE(Said(" Controleren gekoppeld indexbestand."));
  EXPECT_EQ(Leftovers(), 0);
  EXPECT_TRUE(PlainBuild("PLAATS.DBF", 4) == Bytes("PLAATS.IX1"));
  ASSERT_TRUE(Rebuild(true, true));
  auto withR = keysOf();
  ASSERT_TRUE(Rebuild(true, false));
  EXPECT_EQ(keysOf(), withR);
  std::map<std::string, int> want;  // code 9999 is no place
  for (int i = 1; i <= kCards; ++i)
    if (i % 23 != 0) {
      std::string place = kPlaces[i % 4];
      ++want[i % 7 == 0 ? " " : UpperStr(place)];
    }
  EXPECT_EQ(withR, want);
}

// The definition's forms: comment mode reads alike; the formula index of a
// code-11 line; index lines past the tenth ignored; a field beyond the
// table's is no file and fails the run, one without a field does not.
TEST_F(RebuildTest, DefinitionVariants) {
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "@30\r\n" + std::to_string(i < 10 ? 1 : 4) + ",No,No,No, ,X,Yes\r\n";
  struct {
    const char* what;
    std::string def;
    bool result;
    std::vector<std::string> built;
  } cases[] = {
      {"comment mode",
       "@001 VERSION NUMBER:\r\n6.10\r\n@025 ADD LINKED FILE; SRCFLD,DESTFLD,LEN,EXACT,FILE,DETAILLNK:\r\n"
       "0:PCODE     ,CODE      ,4,Yes,PLAATS.DBF,Plaatsen,No,\r\n@026 ADD FORMULA:NAM,TYP,WID,DCW,EXPRESS:\r\n"
       "PLNAAM    ,C,20,0,1:NAAM\r\n@030 NUMBER INDEXFIELD 1, UNIQUE, FORMULA, REVERSE, BOOLF, NAM, VISIBLE:\r\n"
       "2,No,No,No, ,Datum,Yes\r\n@030 NUMBER INDEXFIELD 2, UNIQUE, FORMULA, REVERSE, BOOLF, NAM, VISIBLE:\r\n"
       "1,No,Yes,No, ,Plaats,Yes\r\n\r\n@031 GENERAL SETTINGS, COLORS & SOUNDS:\r\n",
       true, {"KLANT.IX2", "KLANT.126"}},
      {"code 11, LF line ends", "@26\nPLNAAM    ,C,20,0,1:NAAM\n@11\n1,No,Yes,No\n", true, {"KLANT.126"}},
      {"eleven lines", eleven, true, {"KLANT.IX1"}},
      {"field beyond the table", IndexLines({"9,No,No,No, ,X,Yes", "1,No,No,No, ,Naam,Yes"}), false,
       {"KLANT.IX1"}},
      {"no field", IndexLines({"0,No,No,No, ,X,Yes"}), true, {}},
      {"formula not defined", "@30\r\n2,No,Yes,No, ,X,Yes\r\n", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path().extension() != ".DBF" && e.path().extension() != ".DBT") fs::remove(e.path());
    Put(dir.path, "KLANT.DEF", c.def);
    EXPECT_EQ(Rebuild(false, false), c.result);
    int indexes = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
      indexes += e.path().extension() != ".DBF" && e.path().extension() != ".DBT" &&
                 e.path().extension() != ".DEF";
    EXPECT_EQ(indexes, int(c.built.size()));
    for (const std::string& f : c.built) EXPECT_TRUE(Exists(f)) << f;
  }
}

// -o leaves an index that another process holds as it is, says so and
// fails the run; the indexes nobody holds are rebuilt. A missing table
// builds nothing.
TEST_F(RebuildTest, HeldIndexIsNotReplaced) {
  ASSERT_TRUE(Rebuild(false, false));
  Put(dir.path, "KLANT.IX2", "held by another station");
  {
    test::ChildHolder child(test::HoldOpen("D:\\KLANT.IX2", 0x42));
    ASSERT_TRUE(child.ready);
    EXPECT_FALSE(Rebuild(true, false));
  }
  EXPECT_TRUE(Said("  Indexbestand D:\\KLANT.IX2 beveiligd of in gebruik."));
  EXPECT_FALSE(Said("  Opbouwen indexbestand D:\\KLANT.IX2"));
  EXPECT_TRUE(Said("  Opbouwen indexbestand D:\\KLANT.IX3"));
  EXPECT_EQ(Bytes("KLANT.IX2").size(), 23u);
  EXPECT_EQ(Leftovers(), 0);
  fs::remove(dir.File("KLANT.DBF"));
  ShowErrors = false;
  EXPECT_FALSE(Rebuild(true, false));
  EXPECT_FALSE(Said("  Opbouwen indexbestand D:\\KLANT.IX1"));
}

// A build that fails at any write leaves the old index whole and no new
// file beside it; an abort confirmed with Ja does the same.
TEST_F(RebuildTest, FailedOrAbortedBuildKeepsTheOldIndex) {
  Put(dir.path, "KLANT.DEF", PlainDefinition(IndexLines({"1,No,No,No, ,Naam,Yes"})));
  Put(dir.path, "KLANT.IX1", "the old index");
  ShowErrors = false;
  for (long at = 1; at < 60; ++at) {
    SCOPED_TRACE(at);
    UseHostFileCalls(FaultFileCalls);
    ResetFileFaults();
    FileFaults.counted = HostCallBit(HostCall::pwrite) | HostCallBit(HostCall::write);
    FileFaults.failAt = at;
    FileFaults.error = ENOSPC;
    FileFaults.sticky = true;  // the disk stays full: Afbreken at each question
    AddKeys(std::string(20, 'A'));
    bool ok = Rebuild(true, false);
    UseHostFileCalls(RealFileCalls);
    UseKeyScript();
    if (FileFaults.failed == 0) {  // past the build's last write
      EXPECT_TRUE(ok);
      break;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Bytes("KLANT.IX1").size(), 13u);
    EXPECT_EQ(Leftovers(), 0);
  }
  ShowErrors = true;
  Put(dir.path, "KLANT.IX1", "the old index");
  AddKeys({Key{27, 1}});
  AddKeys("J");
  EXPECT_FALSE(Rebuild(true, false));
  EXPECT_EQ(KeysLeft(), 0) << "the abort question was asked";
  EXPECT_EQ(Bytes("KLANT.IX1").size(), 13u);
  EXPECT_EQ(Leftovers(), 0);
}

// The command line: the switches in either case, "/" only as an option
// letter, the leftmost plain parameter as the definition (".DEF" in place
// of any extension), a line for each one that is not there.
TEST_F(RebuildTest, CommandLine) {
  struct {
    std::vector<std::string> args;
    bool found;
    const char* definition;
    RebuildSwitches sw;
    std::vector<std::string> lines;
  } cases[] = {
      {{"klant"}, true, "D:\\KLANT.DEF", {}, {}},
      {{"-o", "KLANT.XYZ"}, true, "D:\\KLANT.DEF", {true, false, false}, {}},
      {{"/O", "/r", "-Tijd", "klant"}, true, "D:\\KLANT.DEF", {true, true, true}, {}},
      {{"-x", "-", "klant"}, true, "D:\\KLANT.DEF", {}, {}},
      {{"klant", "geen"}, true, "D:\\KLANT.DEF", {}, {"Kan D:\\GEEN.DEF niet vinden."}},
      {{"geen", "klant"}, false, "D:\\GEEN.DEF", {}, {"Kan D:\\GEEN.DEF niet vinden."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    ProgramArgs = {"fcrbuild"};
    ProgramArgs.insert(ProgramArgs.end(), c.args.begin(), c.args.end());
    std::string def;
    EXPECT_EQ(Capture([&] { return RebuildOptions(def); }), c.found);
    EXPECT_EQ(def, c.definition);
    EXPECT_EQ(RebuildSwitch.overwrite, c.sw.overwrite);
    EXPECT_EQ(RebuildSwitch.linked, c.sw.linked);
    EXPECT_EQ(RebuildSwitch.timed, c.sw.timed);
    EXPECT_EQ(said, c.lines);
  }
}

TEST(RebuildTime, TextOfTheTimeUsed) {
  struct {
    int32_t start, end;
    const char* text;
  } cases[] = {
      {100, 6607, "Time needed: 65.07 seconds."},
      {0, 305, "Time needed: 3.05 seconds."},
      {500, 500, "Time needed: 0.00 seconds."},
      {8639990, 20, "Time needed: 0.30 seconds."},  // across midnight
  };
  for (const auto& c : cases) EXPECT_EQ(RebuildTimeText(c.start, c.end), c.text);
}

}  // namespace
}  // namespace fc
