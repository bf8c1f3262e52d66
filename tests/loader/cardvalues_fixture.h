#pragma once
// An application on drive D: for the card-value tests: the main table
// KLANT (120 cards, a memo file) whose card layout shows every field, four
// linked tables (AFD on AFDCODE, REGIO on AFD's REGIOCODE, LAND on REGIO's
// LANDCODE: a chain of three; PLAATS on POSTCODE), two formulas and a
// postcode lookup file made with IdxCreate. Messages that wait for a key
// are recorded and answered with Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/config.h"
#include "tests/common/tempdir.h"

namespace fc::test {

inline std::vector<std::string> Waited;  // MessageText of each message that waited

// Main table fields; the card field of each has the same number.
enum KlantField {
  kVolgnr = 1, kNaam, kPostcode, kPlaats, kNetnr, kDatum, kDatumTxt, kTijd, kWie, kOmgeving,
  kVast, kKaartnr, kAfdcode, kLandnaam, kPcnaam, kFormtekst, kBedrag, kNotitie, kLid
};
// Card fields beyond the main table's: AFD's NAAM, and a field of a card
// file without a table.
constexpr int kAfdNaam = 20;
constexpr int kNoTable = 21;
constexpr int32_t kCards = 120;

struct CardValuesTest : ::testing::Test {
  TempDir dir;
  void SetUp() override;
  void TearDown() override;

  static CardField& F(int n) { return MainCardLayout.fields[size_t(n - 1)]; }
  static void SetDefault(int n, char kind, char moment, const std::string& text);
  // Card n becomes the current card, as a host steps to it.
  static void Card(int32_t n);
  std::string Host(const std::string& name) const { return dir.File(name); }
  // The index definitions NAAM, VOLGNR and POSTCODE (files IX2, IX1, IX3).
  static void ThreeIndexes();
  // Every defined index file open in turn (built when missing, so that no
  // build polls a script's keys), the first left active.
  static void OpenEveryIndex();
};

// A table of its own for the memo tests: MEMO.DBF (CODE C 4, TEKST M) with
// its memo file, opened in t.
void MakeMemoTable(DbfFile& t);

}  // namespace fc::test
