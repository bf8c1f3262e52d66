// The card designer: the layout through the editor text and back, keys in
// lockstep on the test screen, and what follows the editor.
#include "designer/carddesign.h"

#include <fstream>
#include <sstream>

#include "definition/cardlayout.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "designer/state.h"
#include "platform/video.h"
#include "tests/common/keynames.h"
#include "tests/designer/carddesign_fixture.h"

namespace fc::test {
namespace {

// The lines of the card's records (codes 59 to 61) of the configuration as
// the writer writes it.
std::string CardRecords(const std::string& hostFile) {
  std::string name = "D:\\ROUND.DEF";
  EXPECT_TRUE(WriteConfiguration(name, MainDbf.file.name, true));
  std::ifstream in(hostFile, std::ios::binary);
  std::string line, out;
  bool card = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '@') {
      int code = std::atoi(line.c_str() + 1);
      card = code >= 59 && code <= 61;
    }
    if (card) out += line + "\n";
  }
  return out;
}

// A card over the example's table with what the text must carry through: a
// field on the top row, box lines, two fields without a gap, a chosen
// capital and an automatic hot key, a memo of three lines.
void BuildFixtureCard() {
  CardLayoutFree(MainCardLayout);
  CardLayoutInit(MainCardLayout, 1, 3, 80, 10, 0, &CardFiles);
  for (const char* row : {"Naam: ", "\xDA\xC4\xC4\xC4\xC4\xBF", "Post", "  Telefoon",
                          "Notitie:", "", "", "\xC0\xC4\xC4\xC4\xC4\xD9"})
    CardLayoutAddScreenLine(MainCardLayout, row);
  CardLayoutAddField(MainCardLayout, 1, 7, 3, 0);   // NAAM on the top row
  CardLayoutAddField(MainCardLayout, 3, 6, 5, 0);   // POSTCODE 6..12
  CardLayoutAddField(MainCardLayout, 4, 13, 5, 0);  // PLAATS right behind it
  CardLayoutAddField(MainCardLayout, 5, 13, 6, 0);  // TELEFOON
  CardLayoutAddField(MainCardLayout, 9, 10, 7, 0);  // NOTITIE
  MainCardLayout.fields[3].hotkey = 'F';            // chosen
  MainCardLayout.fields[4].decimals = 3;            // memo lines
}

struct RoundTrip {
  const char* name;
  bool fixture;
};

TEST_F(CardDesignTest, LoadedAndUpdatedWithoutKeysTheCardStaysAsItWas) {
  for (RoundTrip c : {RoundTrip{"example", false}, RoundTrip{"fixture", true}}) {
    ASSERT_TRUE(LoadExample()) << c.name;
    if (c.fixture) BuildFixtureCard();
    std::string before = CardRecords(Host("ROUND.DEF"));
    std::vector<std::string> textRow5;
    ScriptWaits({{[&] { textRow5 = {Row(5)}; }, "{F7}"}});
    EditCardLayout();
    EXPECT_EQ(CardRecords(Host("ROUND.DEF")), before) << c.name;
    if (c.fixture) {
      // Side by side without a gap, shown one blank apart; the box in its colour.
      EXPECT_EQ(textRow5[0].substr(0, 13), "Post " + std::string(6, '\x16') + " \x16");
      const std::vector<uint8_t>& image = MainCardLayout.image;
      EXPECT_EQ(image[80 * 2 + 1], ColorRoles[RoleFrames]);  // row 2, the box corner
      EXPECT_EQ(image[80 * 4 + 1], ColorRoles[RoleDefault]);
      EXPECT_EQ(CardImageRows(MainCardLayout)[2], "Post");
    }
    CardLayoutFree(MainCardLayout);
  }
}

}  // namespace
}  // namespace fc::test
