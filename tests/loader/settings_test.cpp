// The import settings menu, its status lines and the index screen, driven
// by scripted keys on the test screen.
#include <gtest/gtest.h>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/impsource.h"
#include "loader/settings.h"
#include "loader/state.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/screen.h"
#include "tests/common/keynames.h"
#include "tests/common/keyscript.h"
#include "tests/loader/cardvalues_fixture.h"

namespace fc::test {

namespace {

// Each role gets a different attribute, so the colour of a cell tells which role painted it.
constexpr uint8_t kStandard = 0x07, kHigh = 0x0F, kFrames = 0x0A, kOptions = 0x17,
                  kChosen = 0x70, kHot = 0x1E, kEditing = 0x1B;
// The scan code of F7, used as an index into ExitScans.
constexpr uint8_t kF7 = 0x41;

// The screen as it stood when the script's {F12} was read (the key read
// then takes the key after it).
constexpr uint8_t kScanF12 = 0x86;
// A copy of screen, colours and key state at one moment. The checks run after the menu has
// returned, when the screen itself has long been redrawn.
struct Shot {
  std::vector<std::string> rows;  // 1-based: rows[0] is empty
  std::vector<uint8_t> attrs;     // 80 a row, from row 1
  bool f7Exits = false;
  std::string message;  // MessageText, line breaks and unbreakable blanks as blanks
  // Column and row count from 1, as on the screen, while substr counts from 0.
  std::string Cells(int column, int row, int count) const {
    return rows[size_t(row)].substr(size_t(column - 1), size_t(count));
  }
  // Column 1 of row 2 is entry (2 - 1) * 80 + 1 - 1 = 80.
  uint8_t Attr(int column, int row) const { return attrs[size_t((row - 1) * 80 + column - 1)]; }
  // Whether all count cells from column carry attr.
  bool AllIn(int column, int row, int count, uint8_t attr) const {
    for (int c = column; c < column + count; ++c)
      if (Attr(c, row) != attr) return false;
    return true;
  }
};
inline std::vector<Shot> Shots;

void TakeShot() {
  Shot s;
  // Fills entry 0, so that rows[r] is screen row r.
  s.rows.emplace_back();
  for (int r = 1; r <= VideoRows(); ++r) {
    s.rows.push_back(VideoRowText(r));
    for (int c = 1; c <= 80; ++c) s.attrs.push_back(VideoCellAttr(c, r));
  }
  // Kept with the picture because the menu switches F7 off while it runs and on again when it
  // leaves.
  s.f7Exits = ExitScans[kF7];
  s.message = MessageText;
  // A line break becomes one blank, so the expected texts need not know where the window wraps.
  // The loop ends because the blank put in never forms a new break.
  for (size_t at; (at = s.message.find("\r\n")) != std::string::npos;) s.message.replace(at, 2, " ");
  for (char& c : s.message)
    if (c == '\0') c = ' ';
  Shots.push_back(s);
}

void Shoot() {
  // Taken before ReadKeyRaw, which may wait for or fetch the next key of the script.
  TakeShot();
  ReadKeyRaw();
}

// The handler StartKeyScript installed, kept so that a test that swaps in TakeShot can put it
// back.
inline void (*FailWhenRunOut)() = nullptr;

struct SettingsTest : CardValuesTest {
  void SetUp() override {
    CardValuesTest::SetUp();
    MenuUnitInit();
    ColorRoles[RoleDefault] = kStandard;
    ColorRoles[RoleHighlight] = kHigh;
    ColorRoles[RoleFrames] = kFrames;
    ColorRoles[RoleOptions] = kOptions;
    ColorRoles[RoleChosenOption] = kChosen;
    ColorRoles[RoleOptionHotkey] = kHot;
    ColorRoles[RoleEditing] = kEditing;
    AddExitScans(KeysOf({kF7}));  // as the program's main menu leaves it
    ThreeIndexes();
    // The index files exist: no build asks for keys on the way.
    for (int n = 3; n >= 1; --n) {
      // Counting down leaves ActiveIndex at 1, the index on Naam, which is then opened again for
      // the test.
      ActiveIndex = n;
      ASSERT_TRUE(OpenActiveIndex(true));
      IdxClose(ActiveIdxFile);
    }
    ASSERT_TRUE(OpenActiveIndex(true));
    ImpResetState();
    // Only the name and the number are mapped. The name is the field of the active index; without
    // an import field for it the menu would reset the actions to adding.
    std::fill(std::begin(FieldMap), std::end(FieldMap), int16_t(0));
    FieldMap[kNaam] = 2;
    FieldMap[kVolgnr] = 1;
    Shots.clear();
    AddHotkeyScans(KeysOf({kScanF12}));
    SetHotkeyProc(Shoot);
    StartKeyScript();  // running out fails the test
    // Read after StartKeyScript, which sets the handler.
    FailWhenRunOut = KeyScriptEndedProc;
  }
  // Runs the menu on the keys; its result.
  static bool Menu(const std::string& keys) {
    // The keys are queued first, since the menu does not return until they have led it out.
    AddKeysOf(keys);
    return ImpSettingsMenu();
  }
};

// The action starts in column 26 and the index name in column 66. Toevoegen, Overslaan and
// Vervangen all have nine letters, so another action does not shift the right half.
std::string StatusNew(const std::string& action, const std::string& index) {
  return Pad("  Nieuwe kaarten    \xC4\xC4\xC4\x10 " + action + "      \xB3   Indexveld       "
             "\xC4\xC4\xC4\x10 " + index, 80);
}
// Laid out in the same columns as the line above it: the answer on dropping indexes also starts in
// column 66.
std::string StatusExisting(const std::string& action, const std::string& drop) {
  return Pad("  Bestaande kaarten \xC4\xC4\xC4\x10 " + action + "      \xB3   Verwijder index "
             "\xC4\xC4\xC4\x10 " + drop, 80);
}

}  // namespace

TEST_F(SettingsTest, MenuTogglesTheActions) {
  // Each pass starts on the fourth item, Importeren. Three Lefts reach the new cards, and Enter
  // turns Toevoegen into Overslaan. Two Lefts reach the existing cards, where three Enters go
  // through Vervangen and Overslaan back to Toevoegen. F7 then does nothing, and the last Enter
  // chooses Importeren.
  bool start = Menu("{F12}{Left}{Left}{Left}{Enter}{F12}{Left}{Left}{Enter}{F12}{Left}{Left}{Enter}"
                    "{F12}{Left}{Left}{Enter}{F12}{F7}{F12}{Enter}");
  EXPECT_TRUE(start);
  ASSERT_EQ(Shots.size(), 6u);
  const Shot& s = Shots[0];
  // The words of one item are joined by the byte FFh, which looks blank but differs from a space
  // in this comparison.
  EXPECT_EQ(s.rows[1],
            Pad("Nieuwe\xFFkaarten         Bestaande\xFFkaarten         Index         Importeren",
                80));
  EXPECT_EQ(s.rows[2], std::string(80, '\xC4'));
  EXPECT_EQ(s.rows[3], Pad("In dit menu kunt u selectiecriteria instellen die bepalen welke "
                           "kaarten moeten", 80));
  EXPECT_EQ(s.rows[7], Pad("Met Nieuwe kaarten wordt aangegeven wat met kaarten moet worden "
                           "gedaan die", 80));
  EXPECT_EQ(s.rows[17], Pad("- Vervangen. De inhoud van de geselecteerde velden wordt in de "
                            "bestaande ", 80));
  EXPECT_EQ(s.rows[21], Pad("Indien u Index selecteert krijgt u hier verdere uitleg over.", 80));
  EXPECT_EQ(s.rows[22], std::string(80, '\xC4'));
  EXPECT_TRUE(s.AllIn(1, 22, 80, kFrames));
  EXPECT_EQ(s.rows[23], StatusNew("Toevoegen", "Naam"));
  EXPECT_EQ(s.rows[24], StatusExisting("Toevoegen", "Nee"));
  // The marked-up words in the highlight colour, the rest standard.
  EXPECT_TRUE(s.AllIn(5, 7, 14, kHigh));
  // The blank just before the marked words: the highlight must not begin early.
  EXPECT_EQ(s.Attr(4, 7), kStandard);
  EXPECT_TRUE(s.AllIn(26, 23, 9, kHigh));
  EXPECT_TRUE(s.AllIn(3, 23, 14, kStandard));
  EXPECT_TRUE(s.AllIn(66, 23, 4, kHigh));
  EXPECT_TRUE(s.AllIn(66, 24, 3, kHigh));
  // The bar opens on "Importeren"; the others show their hot keys.
  EXPECT_TRUE(s.AllIn(64, 1, 10, kChosen));
  // The item fills columns 1 to 14: its first letter is the hot key and the other 13 have the
  // plain option colour.
  EXPECT_EQ(s.Attr(1, 1), kHot);
  EXPECT_TRUE(s.AllIn(2, 1, 13, kOptions));
  EXPECT_EQ(Shots[1].rows[23], StatusNew("Overslaan", "Naam"));
  EXPECT_EQ(Shots[2].rows[24], StatusExisting("Vervangen", "Nee"));
  EXPECT_EQ(Shots[3].rows[24], StatusExisting("Overslaan", "Nee"));
  EXPECT_EQ(Shots[4].rows[24], StatusExisting("Toevoegen", "Nee"));
  for (const Shot& shot : Shots) {
    EXPECT_FALSE(shot.f7Exits);
    EXPECT_TRUE(shot.AllIn(64, 1, 10, kChosen));  // every pass starts on "Importeren"
  }
  EXPECT_EQ(Shots[5].rows, Shots[4].rows);  // F7 did not leave
  // One Enter on the new cards leaves them on skipping; three on the existing cards come full
  // circle to adding.
  EXPECT_EQ(NewCardAction, ActionSkip);
  EXPECT_EQ(ExistingCardAction, ActionAdd);
  // F7 is an exit key again after the menu, as SetUp had made it.
  EXPECT_TRUE(ExitScans[kF7]);
}

TEST_F(SettingsTest, EscOnImporterenGoesBack) {
  EXPECT_FALSE(Menu("{F12}{Left}{Esc}{F12}{Esc}"));  // Esc on "Index" shows the menu again
  // Only the first Esc leads to another picture; the second leaves the menu with false.
  ASSERT_EQ(Shots.size(), 2u);
  EXPECT_TRUE(Shots[1].AllIn(64, 1, 10, kChosen));
  EXPECT_TRUE(ExitScans[kF7]);
}

// Leaving with actions that need a matching card, when no card can match.
TEST_F(SettingsTest, AddOnlyResetsTheActions) {
  struct OnlyCase {
    const char* what;
    bool formula;
    // In these cases 2 is an import field, 0 none and -1 a default value, which does not count as
    // an import field for matching cards.
    int16_t map;  // FieldMap entry of the index field
    uint8_t onNew, onExisting;
    std::string message;  // "" none
  };
  const std::string tail = ") geen veld in het importbestand aangegeven. U kunt kaarten daarom "
                           "alleen toevoegen (u kunt niet vervangen of overslaan).";
  // The formula index resets the actions even though Naam is mapped, as its value comes from no
  // single field. In the last case both actions are already adding, so there is nothing to reset
  // and no message.
  const std::vector<OnlyCase> cases = {
      {"a formula index", true, 2, ActionSkip, ActionReplace,
       "U heeft bij het door u gekozen indexveld (Afdeling" + tail},
      {"no import field", false, 0, ActionAdd, ActionSkip,
       "U heeft bij het door u gekozen indexveld (Naam" + tail},
      {"a default only", false, -1, ActionSkip, ActionAdd,
       "U heeft bij het door u gekozen indexveld (Naam" + tail},
      {"an import field", false, 2, ActionSkip, ActionReplace, ""},
      {"only adding anyway", true, 2, ActionAdd, ActionAdd, ""},
  };
  for (const OnlyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Shots.clear();
    // Entry 1 is redefined because index 1 is the active one. The tilde in the name does not
    // appear in the message.
    IndexDefs[1] = c.formula ? IndexDef{2, false, true, false, "~Afdeling", true}
                             : IndexDef{kNaam, false, false, false, "~Naam", true};
    FieldMap[kNaam] = c.map;
    NewCardAction = c.onNew;
    ExistingCardAction = c.onExisting;
    // A case without a message must leave both actions as they were set.
    bool reset = !c.message.empty();
    // The message's key is the end of the script: its screen is taken then.
    KeyScriptEndedProc = reset ? TakeShot : FailWhenRunOut;
    EXPECT_TRUE(Menu("{F12}{Enter}"));
    EXPECT_EQ(NewCardAction, reset ? ActionAdd : c.onNew);
    EXPECT_EQ(ExistingCardAction, reset ? ActionAdd : c.onExisting);
    // The first picture is the menu, the second the message waiting for its key.
    ASSERT_EQ(Shots.size(), reset ? 2u : 1u);
    if (!reset) continue;
    // Only the beginning is compared, as the message may go on. The status line is compared up to
    // column 34, where the action word ends.
    EXPECT_EQ(Shots[1].message.substr(0, c.message.size()), c.message);
    // The status lines were redrawn before the message.
    EXPECT_EQ(Shots[1].rows[24].substr(0, 34), StatusExisting("Toevoegen", "Nee").substr(0, 34));
    EXPECT_TRUE(ExitScans[kF7]);
  }
}

TEST_F(SettingsTest, ChoosingIndexTwoInThePopup) {
  // Left and Enter open the popup, Down and Enter choose the second index, Enter accepts the Nee
  // offered, and the last Enter starts from Importeren. The four pictures show the menu, the
  // popup, the question and the menu again.
  EXPECT_TRUE(Menu("{F12}{Left}{Enter}{F12}{Down}{Enter}{F12}{Enter}{F12}{Enter}"));
  ASSERT_EQ(Shots.size(), 4u);
  const Shot& popup = Shots[1];
  EXPECT_EQ(popup.rows[1], Pad("Instellen actieve index veld", 80));
  EXPECT_TRUE(popup.AllIn(1, 1, 28, kHigh));
  EXPECT_EQ(popup.rows[3], Pad("Om te bepalen of een kaart reeds bestaat, zal FCLOADER bij elke "
                               "kaart de", 80));
  EXPECT_EQ(popup.rows[6], Pad("Bij deze applicatie zijn er meerdere indexvelden. U dient hieronder",
                               80));
  EXPECT_EQ(popup.Cells(1, 9, 42), "Kies indexveld met \x18\x19 en RETURN  -------> ");
  // The names stand from row 9 down in index order, padded to ten cells, the length of Volgnummer.
  EXPECT_EQ(popup.Cells(65, 9, 10), "Naam      ");
  EXPECT_EQ(popup.Cells(65, 10, 10), "Volgnummer");
  EXPECT_EQ(popup.Cells(65, 11, 10), "Postcode  ");
  EXPECT_TRUE(popup.AllIn(65, 9, 10, kChosen));  // the popup opens on the active index
  const Shot& question = Shots[2];
  // Once chosen, the name stands in column 55, no longer in the popup's column 65.
  EXPECT_EQ(question.Cells(55, 9, 10), "Volgnummer");
  EXPECT_TRUE(question.AllIn(55, 9, 10, kHigh));
  EXPECT_EQ(question.rows[13], Pad("Het importeren van kaarten wordt erg langzaam als er meerdere "
                                   "indexvelden", 80));
  EXPECT_EQ(question.rows[15], Pad("verwijderen (Fichora maakt later automatisch nieuwe "
                                   "bestanden aan).", 80));
  EXPECT_EQ(question.Cells(1, 17, 54), "Vindt u het goed dat indexbestanden worden verwijderd ");
  EXPECT_EQ(question.Cells(55, 17, 3), "Nee");  // the flag is off
  EXPECT_TRUE(question.AllIn(55, 17, 3, kEditing));
  EXPECT_EQ(ActiveIndex, 2);
  // The choice must also open the file of the new index, not just change its number.
  EXPECT_EQ(ActiveIdxFile.file.name, IndexFileName(2));
  EXPECT_FALSE(DropOtherIndexes);
  EXPECT_EQ(Shots[3].rows[23], StatusNew("Toevoegen", "Volgnummer"));
  EXPECT_EQ(Shots[3].rows[3].substr(0, 20), "In dit menu kunt u s");  // drawn again
}

TEST_F(SettingsTest, OneIndexIsShownWithoutAChoice) {
  IndexCount = 1;
  // With one index there is no popup to answer: J goes straight to the question on dropping
  // indexes.
  AddKeysOf("{F12}J");
  ImpChooseActiveIndex(true);
  ASSERT_EQ(Shots.size(), 1u);
  const Shot& s = Shots[0];
  EXPECT_EQ(s.rows[6], Pad("Bij deze applicatie is er maar een indexveld. Het is dus niet "
                           "mogelijk", 80));
  EXPECT_EQ(s.rows[7], Pad("een andere te kiezen.", 80));
  EXPECT_EQ(s.rows[9], Pad("Het geselecteerde indexveld --------------------->    Naam", 80));
  EXPECT_TRUE(s.AllIn(55, 9, 4, kHigh));
  EXPECT_TRUE(DropOtherIndexes);
  EXPECT_EQ(ActiveIndex, 1);
}

TEST_F(SettingsTest, WithoutChoiceOnlyTheDropQuestion) {
  // Set beforehand to show that the question starts on the current setting, and that Esc keeps it.
  DropOtherIndexes = true;
  AddKeysOf("{F12}{Esc}");
  ImpChooseActiveIndex(false);
  ASSERT_EQ(Shots.size(), 1u);
  const Shot& s = Shots[0];
  EXPECT_EQ(s.rows[1], Pad("Instellen actieve index veld", 80));
  // Without a choice the explanation and the index name are left out, so these rows stay blank.
  for (int r = 3; r <= 12; ++r) EXPECT_EQ(s.rows[size_t(r)], std::string(80, ' ')) << r;
  EXPECT_EQ(s.Cells(55, 17, 3), "Ja ");  // preselected by the flag
  EXPECT_TRUE(DropOtherIndexes);  // Esc keeps Ja
  Shots.clear();
  // Starts from Ja again, so the answer N has to change the flag.
  AddKeysOf("N");
  ImpChooseActiveIndex(false);
  EXPECT_FALSE(DropOtherIndexes);
}

TEST_F(SettingsTest, TitleOfEveryScreen) {
  ColorStandard();
  // Old text that the title has to wipe: row 10 must be blank afterwards.
  WriteAt("OUD", 10, 10);
  ImpShowTitle("Bezig met importeren vanuit D:\\KLANT.TXT");
  EXPECT_EQ(VideoRowText(1), Pad("Bezig met importeren vanuit D:\\KLANT.TXT", 80));
  EXPECT_EQ(VideoCellAttr(1, 1), kHigh);
  EXPECT_EQ(VideoRowText(2), std::string(80, '\xC4'));
  EXPECT_EQ(VideoRowText(10), std::string(80, ' '));
  // The video unit counts the cursor from 0. Output goes on in column 1 of row 3, just below the
  // rule.
  EXPECT_EQ(VideoCursorX() + 1, 1);
  EXPECT_EQ(VideoCursorY() + 1, 3);
  // The position for messages is set apart from the cursor: column 3, row 3.
  EXPECT_EQ(MessageX, 3);
  EXPECT_EQ(MessageY, 3);
}

}  // namespace fc::test
