// Selection sources: the cards another application's selection file lists,
// in key order and one key's cards in card order, entries for cards the
// table does not have passed over.
#include <gtest/gtest.h>

#include <utility>

#include "loader/impdispatch.h"
#include "platform/keyboard.h"
#include "storage/index.h"
#include "support/messages.h"
#include "support/strings.h"
#include "tests/loader/loader_fixture.h"

namespace fc {
namespace {

using Entry = std::pair<std::string, int32_t>;

// Each test builds the selection as an index file, SEL.FCS, next to the KLANT table, opens the
// pair as the import source and steps through it. The keys come from the selection, the field
// values from the table.
class SelectionTest : public test::LoaderTest {
 protected:
  void SetUp() override {
    test::LoaderTest::SetUp();
    test::RunWriter("dbfsource.py", dir.path);  // KLANT.DBF: cards 1 to 5
  }
  void MakeSelection(const std::vector<Entry>& entries) {
    IdxFile f;
    ASSERT_TRUE(IdxCreate(f, Dos("SEL.FCS"), 10, true));
    for (const Entry& e : entries) {
      // AddKey gets its key and card through the globals IdxKey and IdxDataRef, so both are set
      // before each call. JANSEN is added three times, so the index has to accept equal keys.
      IdxKey = e.first;
      IdxDataRef = e.second;
      AddKey(f);
      ASSERT_TRUE(IdxOk) << e.first;
    }
    IdxClose(f);
  }
  bool OpenSelection() {
    ImportMode = imSelection;
    SelectionFileName = Dos("SEL.FCS");
    ImportFileName = Dos("KLANT.DEF");
    return ImpOpenSource();
  }
  std::vector<Entry> Walk() {
    std::vector<Entry> seen;
    // The limit of 50 turns a walk that never reaches its end into a failed comparison instead of
    // a hang.
    for (ImpFirstRecord(); !ImpAtEnd() && seen.size() < 50; ImpNextRecord())
      seen.push_back({ImpSelectionKey, ImpSelectionCard});
    return seen;
  }
};

TEST_F(SelectionTest, CardsInKeyOrderPassingOverCardsTheTableLacks) {
  // The table has cards 1 to 5, so 0, 9 and -2 drop out. AAA and VER are the first and last keys,
  // so entries are passed over at both ends as well as in between. JANSEN is added as 4, 1, 3 and
  // comes back as 1, 3, 4.
  MakeSelection({{"JANSEN", 4}, {"ANDERS", 2}, {"JANSEN", 1}, {"NUL", 0}, {"VER", 9}, {"BRUG", 3},
                 {"JANSEN", 3}, {"AAA", 0}, {"NEGATIEF", -2}});
  ASSERT_TRUE(OpenSelection());
  EXPECT_EQ(ImpRecordCount, 5);  // the table's cards
  EXPECT_EQ(ImpGetField(0, 1, false), "NAAM");
  const std::vector<Entry> want = {{"ANDERS", 2}, {"BRUG", 3}, {"JANSEN", 1}, {"JANSEN", 3}, {"JANSEN", 4}};
  EXPECT_EQ(Walk(), want);
  // The walk ended on card 4, so this 5 is no card number; it matches the five entries delivered.
  EXPECT_EQ(ImpRecordNo, 5);

  // The current entry's card, or with reposition the card of that number.
  ImpFirstRecord();
  EXPECT_EQ(TrimRight(ImpGetField(ImpRecordNo, 1, false)), "Pietersen");
  EXPECT_EQ(ImpGetField(ImpRecordNo, 0, false), "*");
  // With true, 1 means card 1, Jansen, though ANDERS with card 2 is current. The next check shows
  // that this read leaves the current entry where it was.
  EXPECT_EQ(TrimRight(ImpGetField(1, 1, true)), "Jansen");
  EXPECT_EQ(TrimRight(ImpGetField(ImpRecordNo, 1, false)), "Pietersen");
  ImpNextRecord();
  EXPECT_EQ(TrimRight(ImpGetField(ImpRecordNo, 1, false)), "Caf\x82");
}

TEST_F(SelectionTest, ASelectionWithoutCardsOfTheTableOpensAtItsEnd) {
  // Card 6 lies just past the table's last card. Both lists must also stay at the end when a step
  // is tried there.
  for (const std::vector<Entry>& entries : {std::vector<Entry>{}, {{"NUL", 0}, {"VER", 6}}}) {
    MakeSelection(entries);
    ASSERT_TRUE(OpenSelection());
    EXPECT_TRUE(ImpAtEnd());
    EXPECT_EQ(ImpRecordCount, 0);
    EXPECT_EQ(ImpGetField(ImpRecordNo, 1, false), "");
    ImpNextRecord();
    EXPECT_TRUE(ImpAtEnd());
    ImpCloseSource();
  }
}

TEST_F(SelectionTest, AFileThatIsNoSelectionIsRefusedByName) {
  for (const std::string& bytes : {std::string("Geen selectie\r\n"), std::string()}) {
    Write("SEL.FCS", bytes);
    // This AddKey is the keyboard's, not the index's. Enter is queued before the open because
    // nothing can press a key once the message is up.
    AddKey(KeyEnter);
    EXPECT_FALSE(OpenSelection());
    EXPECT_TRUE(test::MessageSaid("D:\\SEL.FCS is geen Fichora selectiebestand."))
        << MessageText;
  }
}

}  // namespace
}  // namespace fc
