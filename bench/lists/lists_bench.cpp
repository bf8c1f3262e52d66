// A sorted list of random texts of 8 to 30 characters: inserts in random
// order beside std::multiset with the same comparator (alternating runs, the
// ratio printed), inserts in ascending order, a find of each; completion
// keystrokes in a list field with its pop-up; and a pick list of 10,000
// items run from Home to End by Down and by PgDn, all on the in-memory screen.
//   lists_bench [texts]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/picklist.h"
#include "support/screen.h"
#include "support/sortlist.h"

namespace {

using namespace fc;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Strict weak ordering built from ListCompare, so std::multiset and std::sort put texts in the
// same order as SortedList, and both containers pay for the same comparison.
struct Before {
  bool operator()(const std::string& a, const std::string& b) const { return ListCompare(a, b) < 0; }
};

// The seed is fixed, so each run of the program with the same n works on the same texts.
std::vector<std::string> RandomTexts(size_t n) {
  std::mt19937 rng(1);
  std::vector<std::string> texts(n);
  for (std::string& s : texts) {
    // rng() % 23 is 0 to 22, which gives lengths of 8 to 30; the upper end matches the 30 that
    // Filled passes to ListCreate.
    s.resize(8 + rng() % 23);
    for (char& c : s) c = char("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[rng() % 62]);
  }
  return texts;
}

SortedList Filled(const std::vector<std::string>& texts) {
  SortedList list;
  ListCreate(list, 30, uint32_t(texts.size()));
  for (const std::string& s : texts) ListInsert(list, s);
  return list;
}

// The fastest of five rounds counts for either side, which keeps out rounds disturbed by other
// work on the machine. Both times include creating the container; the list and the set are
// destroyed at the end of the round, outside the timed stretches.
void CompareInserts(const std::vector<std::string>& texts) {
  double ours = 1e9, theirs = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto t = Clock::now();
    SortedList list = Filled(texts);
    ours = std::min(ours, Seconds(t));
    t = Clock::now();
    std::multiset<std::string, Before> set;
    for (const std::string& s : texts) set.insert(s);
    theirs = std::min(theirs, Seconds(t));
    // A multiset keeps duplicates, so the counts agree only if ListInsert has kept each text as
    // well, equal ones included.
    if (list.Count != set.size()) std::printf("count differs\n");
  }
  std::printf("random inserts      SortedList %7.1f ms   multiset %7.1f ms   ratio %.2f\n", ours * 1e3,
              theirs * 1e3, ours / theirs);
}

// Taken by value because it is sorted here; the caller's texts must stay in random order for the
// measurements that follow.
void AscendingInserts(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end(), Before());
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto t = Clock::now();
    SortedList list = Filled(texts);
    best = std::min(best, Seconds(t));
  }
  std::printf("ascending inserts   %7.1f ms for %zu\n", best * 1e3, texts.size());
}

void Finds(const std::vector<std::string>& texts) {
  SortedList list = Filled(texts);
  std::multiset<std::string, Before> set(texts.begin(), texts.end());
  const size_t n = 2000000;
  double ours = 1e9, theirs = 1e9;
  size_t found = 0;
  for (int round = 0; round < 3; ++round) {
    found = 0;
    auto t = Clock::now();
    // The step of 7919 spreads the lookups over the texts instead of following insertion order:
    // with 100,000 texts, i = 13 gives 102,947 % 100,000 = 2,947. The multiset loop below uses the
    // same sequence.
    for (size_t i = 0; i < n; ++i) found += ListFind(list, texts[(i * 7919) % texts.size()]);
    ours = std::min(ours, Seconds(t));
    t = Clock::now();
    for (size_t i = 0; i < n; ++i) found += set.count(texts[(i * 7919) % texts.size()]) > 0;
    theirs = std::min(theirs, Seconds(t));
  }
  // Rates are printed, but the ratio is still one of times: above 1 means that SortedList took
  // longer. The found total covers both containers in the last round, and printing it keeps the
  // lookups from being optimized away.
  std::printf("finds               %7.0f per second, multiset %7.0f, ratio %.2f (%zu found)\n", n / ours,
              n / theirs, ours / theirs, found);
}

// Keystrokes in a field over the whole list with its pop-up open: a letter
// at the first position (completed from the list), then Home.
void Completion(const std::vector<std::string>& texts) {
  SortedList list = Filled(texts);
  UseKeyScript();
  std::mt19937 rng(2);
  const int letters = 20000;
  // The whole script is queued before the clock starts, so the measured time holds the handling of
  // the keys and not their preparation. Enter comes last to finish the field.
  for (int i = 0; i < letters; ++i) {
    AddKey(CharKey(uint8_t("ABCDEFGHIJKLMNOPQRSTUVWXYZ"[rng() % 26])));
    AddKey(KeyHome);
  }
  AddKey(KeyEnter);
  bool inList = false;
  auto t = Clock::now();
  ListInput(list, "", 20, 12, 2, false, false, true, inList);
  double s = Seconds(t);
  // 20,000 letters, as many Home keys and the Enter make 40,001 keystrokes; the seconds are
  // divided by that and scaled to microseconds.
  std::printf("completion          %7.2f us a keystroke (%d letters and %d Home, pop-up of 9 rows)\n",
              s / (2 * letters + 1) * 1e6, letters, letters);
}

void PickListWalk(bool byPage) {
  const int items = 10000, rows = 20;
  PickList list;
  // The size has to cover the items times the slotWidth set below: 10,000 * 30 = 300,000.
  PickListInit(list, items * 30);
  list.count = items;
  list.slotWidth = 30;
  list.displayWidth = 30;
  list.rows = rows;
  list.column = 20;
  list.row = 3;
  for (int n = 1; n <= items; ++n) PickListSetItem(list, "Item " + std::to_string(n), n);
  PickListHotkeys(list);
  PickListDraw(list);
  UseKeyScript();
  // PgDn needs the number of pages rounded up, (10,000 + 19) / 20 = 500; Down needs one key fewer
  // than there are items, 9,999, to get from the first to the last.
  int keys = byPage ? (items + rows - 1) / rows : items - 1;
  for (int i = 0; i < keys; ++i) AddKey(byPage ? KeyPgDn : KeyDown);
  AddKey(KeyEnter);
  auto t = Clock::now();
  PickListRun(list);
  double s = Seconds(t);
  // The current item is printed as a check that the walk got to the end of the list; the + 1
  // counts the closing Enter.
  std::printf("pick list %-9s %7.2f us a key (%d keys, ended on item %d)\n", byPage ? "PgDn" : "Down",
              s / (keys + 1) * 1e6, keys, list.current);
}

}  // namespace

int main(int argc, char** argv) {
  size_t n = argc > 1 ? size_t(std::atol(argv[1])) : 100000;
  UseTestScreen(25, false);
  ResetScreenUnit();
  UseVirtualClock({2026, 1, 5, 1}, {8, 0, 0, 0});
  KeyUnitInit();
  LineEditUnitInit();
  ListUnitInit();
  std::vector<std::string> texts = RandomTexts(n);
  CompareInserts(texts);
  AscendingInserts(texts);
  Finds(texts);
  Completion(texts);
  // Empties the tone log, so that entries left by the completion run are not carried into the pick
  // list walks.
  ToneLog().clear();
  PickListWalk(false);
  PickListWalk(true);
  return 0;
}
