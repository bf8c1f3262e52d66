/*
 * Checks a sorted list of texts that compares without regard to case and keeps a one-based cursor
 * in Current, where 0 means no item. Small lists built by Of pin down the results of seeking,
 * finding, stepping and deleting, and Contents reads a list back through that same cursor.
 * CompareWithVector then runs random work on a list and a sorted std::vector side by side. The
 * memory test lowers the global HeapBudget, so the fixture puts it back after each test.
 */
#include "support/sortlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/memory.h"

namespace fc {
namespace {

class SortedListTest : public ::testing::Test {
 protected:
  // HeapBudget is global: without this reset, the 12 bytes left by the refusal test would make
  // later ListCreate calls fail.
  void TearDown() override { ResetHeapBudget(); }
};

// Reads through the list's own cursor, which is why the list is not const. Current is put back
// afterwards, so a test can still check where the previous call left it.
std::vector<std::string> Contents(SortedList& list) {
  std::vector<std::string> out;
  uint32_t keep = list.Current;
  for (list.Current = 1; list.Current <= list.Count; ++list.Current) out.push_back(ListCurrentText(list));
  list.Current = keep;
  return out;
}

// Inserts in the order given, which decides the order among equal items. The checks are EXPECT
// because ASSERT can't be used in a function that returns a value.
SortedList Of(std::initializer_list<const char*> items) {
  SortedList list;
  EXPECT_TRUE(ListCreate(list, 20, 100));
  for (const char* s : items) EXPECT_TRUE(ListInsert(list, s));
  return list;
}

TEST_F(SortedListTest, SeekFindAndStepping) {
  SortedList list = Of({"Gamma", "beta", "ALPHA"});
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"ALPHA", "beta", "Gamma"}));
  // A seek stops at the first item not before the text. "B" lies between ALPHA and beta and gives
  // 2, "BETAX" comes after beta and gives 3, and "zeta" is past the last item, so the seek fails
  // with Current 0.
  const struct {
    const char* text;
    bool seek;
    uint32_t current;
  } seeks[] = {{"B", true, 2}, {"zeta", false, 0}, {"", true, 1}, {"gamma", true, 3}, {"BETAX", true, 3}};
  for (const auto& c : seeks) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ListSeek(list, c.text), c.seek);
    EXPECT_EQ(list.Current, c.current);
  }
  EXPECT_TRUE(ListFind(list, "BETA"));
  EXPECT_EQ(list.Current, 2u);
  // A find needs the whole text: "BET" would seek to beta but is not equal to it, and the failure
  // clears Current.
  EXPECT_FALSE(ListFind(list, "BET"));
  EXPECT_EQ(list.Current, 0u);
  EXPECT_EQ(ListCurrentText(list), "");

  // Position 0 works as a gap between the last item and the first, so stepping goes round: 3, 0, 3
  // and then 1, 0, 1.
  list.Current = 3;
  ListNext(list);
  EXPECT_EQ(list.Current, 0u);  // after the last
  ListPrev(list);
  EXPECT_EQ(list.Current, 3u);  // from 0 the last
  list.Current = 1;
  ListPrev(list);
  EXPECT_EQ(list.Current, 0u);
  ListNext(list);
  EXPECT_EQ(list.Current, 1u);
}

TEST_F(SortedListTest, DeleteTakesOnlyTheExactSpelling) {
  SortedList list = Of({"Beta", "BETA", "alpha", "beta"});
  // Equal items: each new one in front of its equals.
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"alpha", "beta", "BETA", "Beta"}));
  // "Beta" stands at 4, behind two items that compare equal, so the delete has to walk the run of
  // equals to the exact spelling.
  EXPECT_TRUE(ListDelete(list, "Beta"));
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"alpha", "beta", "BETA"}));
  EXPECT_EQ(list.Current, 4u);  // its number, past the end now
  EXPECT_FALSE(ListDelete(list, "bETA"));
  EXPECT_FALSE(ListDelete(list, "gamma"));
  EXPECT_EQ(list.Count, 3u);
  // BETA was item 3 of 3. Count drops to 2 while Current stays 3, and a Current past the end reads
  // as an empty text.
  EXPECT_TRUE(ListDelete(list, "BETA"));
  EXPECT_EQ(list.Current, 3u);
  EXPECT_EQ(ListCurrentText(list), "");
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(SortedListTest, CapacityLengthAndMemoryRefusals) {
  SortedList list;
  ASSERT_TRUE(ListCreate(list, 5, 2));
  // Texts are cut to the maximum length of 5 and still accepted; a full list refuses.
  EXPECT_TRUE(ListInsert(list, "ABCDEFGH"));
  EXPECT_TRUE(ListInsert(list, "b"));
  EXPECT_FALSE(ListInsert(list, "c"));  // full
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"ABCDE", "b"}));
  // The refused insert leaves Current on "b", the last item that went in.
  EXPECT_EQ(list.Current, 2u);

  ListFree(list);
  EXPECT_EQ(list.Capacity, 0u);
  EXPECT_EQ(list.Count, 0u);
  HeapBudget = 399;
  EXPECT_FALSE(ListCreate(list, 10, 100));  // 100 pointers of 4 bytes
  EXPECT_EQ(list.Capacity, 0u);
  HeapBudget = 400;
  ASSERT_TRUE(ListCreate(list, 10, 100));
  // An insert needs a budget above MaxLen + 1, here 11, however short the text is: "x" is refused
  // at 11 and accepted at 12.
  HeapBudget = 11;  // not above MaxLen + 1
  EXPECT_FALSE(ListInsert(list, "x"));
  HeapBudget = 12;
  EXPECT_TRUE(ListInsert(list, "x"));
}

// A plain sorted vector with the same order beside the list, through
// thousands of random inserts, deletes, seeks and finds over texts that
// differ mostly in case, so that runs of equal items are long and the
// blocks are split and emptied many times.
void CompareWithVector(const std::string& prefix, uint8_t maxLen) {
  // std::lower_bound needs the order the list itself uses; plain string comparison would place
  // upper case apart from lower case.
  auto before = [](const std::string& a, const std::string& b) { return ListCompare(a, b) < 0; };
  // The fixed seed repeats the same work in each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  const std::string letters = "aAbBcC";
  auto randomText = [&] {
    std::string s(rng() % 4, ' ');
    for (char& c : s) c = letters[rng() % letters.size()];
    // Takes 0 to all characters of the prefix plus at most 3 letters. maxLen must cover that sum,
    // 8 + 3 = 11 for "Gemeente", or the list would cut texts that the model keeps whole.
    return prefix.substr(0, rng() % (prefix.size() + 1)) + s;
  };
  SortedList list;
  ASSERT_TRUE(ListCreate(list, maxLen, 100000));
  std::vector<std::string> model;
  for (int step = 0; step < 30000; ++step) {
    std::string text = randomText();
    // The zero-based index of the first item not before the text. A new item goes there, in front
    // of its equals, and the list's Current is one higher.
    uint32_t at = uint32_t(std::lower_bound(model.begin(), model.end(), text, before) - model.begin());
    switch (rng() % 8) {
      case 0: case 1: case 2: case 3: {  // grow more than shrink
        ASSERT_TRUE(ListInsert(list, text));
        model.insert(model.begin() + at, text);
        ASSERT_EQ(list.Current, at + 1);
        break;
      }
      case 4: case 5: {
        // Equal items may differ in spelling, so the search goes on from the first equal one. With
        // beta, BETA, beta it matters that the first beta goes, as the order left behind is
        // compared too.
        auto exact = std::find(model.begin() + at, model.end(), text);
        bool present = exact != model.end();
        ASSERT_EQ(ListDelete(list, text), present);
        if (present) model.erase(exact);
        break;
      }
      case 6: {
        bool seek = at < model.size();
        ASSERT_EQ(ListSeek(list, text), seek);
        ASSERT_EQ(list.Current, seek ? at + 1 : 0);
        if (seek) {
          ASSERT_EQ(ListCurrentText(list), model[at]);
        }
        break;
      }
      default: {
        bool found = at < model.size() && ListCompare(model[at], text) == 0;
        ASSERT_EQ(ListFind(list, text), found);
        ASSERT_EQ(list.Current, found ? at + 1 : 0);
        break;
      }
    }
    ASSERT_EQ(list.Count, model.size());
    // Reading the whole list is slow, so the full comparison is made once in 1000 steps and the
    // count in each.
    if (step % 1000 == 0) {
      ASSERT_EQ(Contents(list), model);
    }
  }
  EXPECT_EQ(Contents(list), model);
  EXPECT_GT(list.blocks.size(), 2u);  // the work went through several blocks
}

TEST_F(SortedListTest, MatchesASortedVectorOverRandomWork) {
  {
    SCOPED_TRACE("short texts");
    CompareWithVector("", 3);
  }
  {
    SCOPED_TRACE("texts that share their first eight characters and more");
    CompareWithVector("Gemeente", 11);
  }
}

TEST_F(SortedListTest, AscendingInsertsFillTheirBlocks) {
  SortedList list;
  ASSERT_TRUE(ListCreate(list, 8, 5000));
  // One letter, seven digits and the closing NUL make exactly 9.
  char name[9];
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(name, sizeof name, "F%07d", i);
    ASSERT_TRUE(ListInsert(list, name));
    ASSERT_EQ(list.Current, uint32_t(i + 1));
  }
  // The division rounds up: ascending inserts must leave full blocks with at most the last one
  // partly filled, not half-empty ones from splits.
  EXPECT_EQ(list.blocks.size(), (5000 + ListBlockMax - 1) / ListBlockMax);
  // Items count from 1 and the names from 0, so item 4321 is F0004320.
  list.Current = 4321;
  EXPECT_EQ(ListCurrentText(list), "F0004320");
}

}  // namespace
}  // namespace fc
