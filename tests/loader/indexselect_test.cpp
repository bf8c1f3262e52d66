// Stepping the active index over the application's index files.
#include <gtest/gtest.h>

#include <filesystem>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/indexselect.h"
#include "storage/cardfiles.h"
#include "storage/index.h"
#include "tests/loader/cardvalues_fixture.h"

namespace fc::test {

namespace {

// A part of a message is enough, and every message in Waited is searched, so a false result means
// that none of them contains the text.
bool WaitedFor(const std::string& text) {
  for (const std::string& m : Waited)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(CardValuesTest, OneIndexIsOpenedAgain) {
  IndexCount = 1;
  IndexDefs[1] = IndexDef{kNaam, false, false, false, "~Naam", true};
  ASSERT_TRUE(OpenActiveIndex(true));
  for (bool forward : {true, false}) {
    // A key that is not the current card's, so the check below fails if the step leaves IdxKey
    // alone. With one index, both directions come back to 1.
    IdxKey = "ANDERS";
    EXPECT_TRUE(SelectNextIndex(forward));
    EXPECT_EQ(ActiveIndex, 1);
    EXPECT_NE(ActiveIdxFile.id, 0u);
    EXPECT_EQ(IdxKey, "KLANT120");  // the current card's key
    EXPECT_EQ(IdxDataRef, kCards);
  }
}

TEST_F(CardValuesTest, StepsWrapBothWays) {
  ThreeIndexes();
  struct StepCase {
    int from;
    bool forward;
    int to;
    std::string key;
  };
  // Indexes count from 1, so 0 stands before the first: forward goes to 1 and back to 3. The
  // number key is right-aligned in five places, "   41", which makes text order agree with number
  // order.
  const std::vector<StepCase> cases = {{1, true, 2, "   41"},        {2, true, 3, "1234 AB"},
                                       {3, true, 1, "KLANT120"},  {1, false, 3, "1234 AB"},
                                       {3, false, 2, "   41"},       {0, true, 1, "KLANT120"},
                                       {0, false, 3, "1234 AB"}};
  for (const StepCase& c : cases) {
    ActiveIndex = c.from;
    EXPECT_TRUE(SelectNextIndex(c.forward));
    EXPECT_EQ(ActiveIndex, c.to) << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(IdxKey, c.key) << c.from;
    // The open file has to change along with the number, as later searches go through
    // ActiveIdxFile.
    EXPECT_EQ(ActiveIdxFile.file.name, IndexFileName(c.to));
  }
  // The steps built the files they opened.
  IdxKey = "   41";
  IdxDataRef = 0;
  ActiveIndex = 1;
  ASSERT_TRUE(SelectNextIndex(true));
  // The step has put the current card's key in IdxKey, so the key to search is set again after it.
  // Of two equal keys the search gives the lower card, and IdxNextKey then gives the other.
  IdxKey = "   41";
  IdxSearchKey(ActiveIdxFile);
  EXPECT_TRUE(IdxOk);
  EXPECT_EQ(IdxDataRef, 41);  // card 41 and the last card hold 41
  IdxNextKey(ActiveIdxFile);
  EXPECT_EQ(IdxKey, "   41");
  EXPECT_EQ(IdxDataRef, kCards);
  EXPECT_FALSE(WaitedFor("Geen van de indexbestanden"));
}

TEST_F(CardValuesTest, FormulaIndexKey) {
  ThreeIndexes();
  // The definition is replaced before the step, which takes the key and the file name from it.
  IndexDefs[3] = IndexDef{2, false, true, false, "Afdeling", true};  // formula AFDFORM
  ActiveIndex = 2;
  ASSERT_TRUE(SelectNextIndex(true));
  EXPECT_EQ(IdxKey, "AFDELING TWEE");
  EXPECT_EQ(ActiveIdxFile.file.name, "D:\\KLANT.127");
}

// A directory where index 2's file should be: that index is passed over.
TEST_F(CardValuesTest, AnIndexWhoseFileCannotOpenIsPassedOver) {
  ThreeIndexes();
  // A directory of that name can be neither opened nor created as a file. Forward from 1 then
  // lands on 3, and back from 3 on 1.
  std::filesystem::create_directory(Host("KLANT.IX1"));
  ActiveIndex = 1;
  EXPECT_TRUE(SelectNextIndex(true));
  EXPECT_EQ(ActiveIndex, 3);
  EXPECT_EQ(IdxKey, "1234 AB");
  ActiveIndex = 3;
  EXPECT_TRUE(SelectNextIndex(false));
  EXPECT_EQ(ActiveIndex, 1);
  EXPECT_FALSE(WaitedFor("Geen van de indexbestanden"));
}

TEST_F(CardValuesTest, NoIndexFileOpens) {
  ThreeIndexes();
  for (const char* name : {"KLANT.IX1", "KLANT.IX2", "KLANT.IX3"})
    std::filesystem::create_directory(Host(name));
  // A failed step keeps the index number and the key but leaves no file open, so ActiveIndex of 2
  // does not mean that index can be read.
  ActiveIndex = 2;
  IdxKey = "BLIJFT";
  EXPECT_FALSE(SelectNextIndex(true));
  EXPECT_EQ(ActiveIdxFile.id, 0u);
  EXPECT_EQ(ActiveIndex, 2);
  EXPECT_EQ(IdxKey, "BLIJFT");
  EXPECT_TRUE(WaitedFor("Geen van de indexbestanden van D:\\KLANT.DBF kon worden geopend."))
      << (Waited.empty() ? "" : Waited.back());
}

}  // namespace fc::test
