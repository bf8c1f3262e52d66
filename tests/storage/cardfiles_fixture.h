#pragma once
// A small application for the card-file and formula tests: a main table
// KLANT (with a memo file) and three linked tables, PROV and PERSOON hanging
// on the main table and LAND on PROV, each with its index on CODE built
// through CardKeyProc; and a few formulas. Every message that waits for a
// key is recorded (its MessageText) and answered with Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "tests/storage/dbase_testutil.h"

namespace fc::test {

inline std::vector<std::string> WaitedMessages;

// What a waiting message holds: the text, a blank and the key prompt,
// wrapped to the message window as the message unit wraps it.
std::string WaitedText(const std::string& text);
// A waiting message with its line breaks as blanks, for finding a part.
std::string Unwrapped(std::string shown);

// Main table fields.
enum KlantField { kNaam = 1, kPlaats, kBedrag, kDatum, kLid, kProvField, kZoek, kOpmerk, kTekst };

// The memo of card 1.
inline const std::string kMemoText = "Eerste regel\r\nTweede regel";

struct CardFilesFixture : ::testing::Test {
  TableDir dir;
  CardFileArray files;
  DbfFile klant, prov, persoon, land;
  IdxFile provIx, persoonIx, landIx;

  void SetUp() override;
  void TearDown() override;
  // Card n of the main table becomes the current card, as a host steps to it.
  void Card(int32_t n);
  // The card numbers in key order of an index.
  static std::vector<std::pair<std::string, int32_t>> Keys(IdxFile& f);
};

}  // namespace fc::test
