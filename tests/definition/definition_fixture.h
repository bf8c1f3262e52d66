#pragma once
// A known start for the configuration tests: the 25-row test screen, an
// empty key script, every unit below the configuration reset and an empty
// configuration with its defaults. Each message that waits for a key is
// recorded and answered with Esc. ApplicationTest adds an application on
// drive D: with a linked table.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "definition/config.h"
#include "tests/common/tempdir.h"

namespace fc::test {

// The messages that waited for a key, with line breaks and unbreakable
// blanks as blanks ("... Druk op een toets.").
inline std::vector<std::string> WaitedMessages;

struct DefinitionTest : ::testing::Test {
  void SetUp() override;
  void TearDown() override;
  // A message that waited reads text, then the key prompt.
  static bool Waited(const std::string& text);
};

// A table whose descriptors only exist in memory: enough for the layouts,
// which copy a field's offset, length, decimals and type.
void MakeDescriptors(DbfFile& t, std::initializer_list<FieldDesc> fields);

// The main table KLANT (MainDbf, card file 0) and PLAATS, linked as card
// file 1 from KLANT's PCODE through its index on CODE.
enum KlantField { kNaam = 1, kPlaats, kBedrag, kDatum, kLid, kPcode };

struct ApplicationTest : DefinitionTest {
  TempDir dir;
  void SetUp() override;
  void TearDown() override;
  // Card n of the main table becomes the current card, as a host steps to it.
  static void Card(int32_t n);
  std::string Host(const std::string& name) const { return dir.File(name); }
};

}  // namespace fc::test
