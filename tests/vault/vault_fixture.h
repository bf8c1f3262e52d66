#pragma once
// An application for the archiver's tests on drive D: (a temporary directory):
// KLANT.DEF with its table of 60 cards (VOLGNR, NAAM, BEDRAG as text
// "12,5", TEKST memos, two of them over 2048 bytes, card 7 already removed),
// an index on NAAM and one on the formula DUBBEL, the rights formulas
// MAGWIJZ (not card 13) for changing and MAGWEG (not card 20) for removing;
// the selection SEL.FCS and an empty directory ARCH for the archive.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/tempdir.h"

namespace fc::test {

constexpr int32_t kVaultCards = 60;
// The selection: (key, card); 99 lies beyond the table, "GELIJK" is there twice.
struct SelectionEntry {
  std::string key;
  int32_t card;
};
const std::vector<SelectionEntry> kSelection = {
    {"NAAM03", 3}, {"NAAM05", 5}, {"NAAM07", 7}, {"NAAM10", 10}, {"NAAM13", 13},
    {"NAAM20", 20}, {"GELIJK", 30}, {"GELIJK", 31}, {"WEG", 99}};

std::string VaultName(int32_t card);  // NAAM01 ..
std::string VaultMemo(int32_t card);  // empty for cards without a memo

struct VaultTest : ::testing::Test {
  TempDir dir;
  void SetUp() override;
  void TearDown() override;
  std::string Host(const std::string& name) const { return dir.File(name); }
  // The units as a new program has them: the program frees the formula
  // table at its end.
  static void Restart();
  // Writes KLANT.DEF, its table and memos, and SEL.FCS afresh.
  void WriteApplication();
  // Erases the archive ARCH\ARCHIEF that a run made.
  void RemoveArchive();
  // SEL.FCS afresh, naming these cards by their names.
  void WriteSelection(const std::vector<int32_t>& cards);
  // The keys of a whole run: the three files (a new archive ARCH\ARCHIEF),
  // Ja, the removal choice (1, 2, 3) and the key after the report.
  static std::string RunKeys(int choice, bool newArchive = true);
  // Keys typed while the program waits for them: polls (an abort check, the
  // keyboard buffer dropped) never see them.
  static void Type(const std::string& keys);
  // The index file's (key, card) entries in order, checked by the walker.
  std::vector<std::pair<std::string, int32_t>> Keys(const std::string& hostIndex, int keyLength);
  // The entries an index built now from the table would hold.
  std::vector<std::pair<std::string, int32_t>> BuiltKeys(const std::string& dosTable, int field,
                                                         int keyLength, bool formula);
};

}  // namespace fc::test
