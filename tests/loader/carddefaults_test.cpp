// Default contents by kind, on the fixture application, and the defaults
// that a new card receives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "loader/carddefaults.h"
#include "loader/cardvalues.h"
#include "platform/clock.h"
#include "platform/network.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "support/strings.h"
#include "tests/loader/cardvalues_fixture.h"

namespace fc::test {

namespace {

// One row of the table: the default settings given to a card field, the card that is current, and
// the exact text wanted, padding included. A kind of 0 means that the field has no default.
struct DefaultCase {
  const char* what;
  int field;
  char kind;
  bool newCard;
  std::string text;
  int32_t card;  // the current card
  std::string want;
  char letter = 0;  // 0: the field's own input letter
};

// Rewrites the postcode of one existing card in place. It leaves that card as the current one, so
// callers have to choose their own card afterwards.
void SetPostcode(int32_t card, const std::string& postcode) {
  IdxDataRef = card;
  ASSERT_TRUE(DbfReadRecord(MainDbf));
  DbfPutField(MainDbf, kPostcode, postcode);
  ASSERT_TRUE(DbfWriteRecord(MainDbf));
}

// Runs the Python lines and gives what they print.
std::string Python(const std::string& program) {
  // The program is passed between single quotes, so it must not contain one itself. Double quotes
  // and line breaks are fine.
  std::string cmd = "/usr/bin/python3 -c '" + program + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  while (size_t n = p ? fread(buf, 1, sizeof buf, p) : 0) out.append(buf, n);
  // If the interpreter cannot be started the result is simply empty, which the caller has to
  // check.
  if (p) pclose(p);
  return out;
}

}  // namespace

TEST_F(CardValuesTest, DefaultByKind) {
  // Each card takes another path through the lookup; the others keep "1234 AB". Card 13 has 1500,
  // which is no key: the first key not below it is 2000, with area code 070. Card 12 finds 9999,
  // whose area code is blank.
  SetPostcode(10, "0123 AB");
  SetPostcode(11, "A123 XY");
  SetPostcode(12, "9999 XX");
  SetPostcode(13, "1500 CD");
  // The environment holds UTF-8, while field text uses the DOS code page, where the e with acute
  // accent is the single byte 82 hex.
  setenv("FC_CARDVALUES_TEST", "waarde \xc3\xa9", 1);
  unsetenv("FC_NIET_GEZET");
  const std::string lookup = "POSTCODE  D:\\POSTCODE.IXX";
  // Kind A adds the step to the number on the preceding card: the last card has 41, so step 10
  // gives 51 and -5 gives 36. For existing card 50 it takes card 49 and gives 50. Numbers are
  // right-aligned to the field width. The F cases follow the links: A002 leads to R002, that to
  // BE, and that to Belgie.
  const std::vector<DefaultCase> cases = {
      {"A after the last card's 41", kVolgnr, 'A', true, "", kCards, "   42"},
      {"A with step 10", kVolgnr, 'A', true, "10", kCards, "   51"},
      {"A step 0 counts as 1", kVolgnr, 'A', true, "0", kCards, "   42"},
      {"A step -5", kVolgnr, 'A', true, "-5", kCards, "   36"},
      {"A of an existing card follows the card before it", kVolgnr, 'A', false, "", 50, "   50"},
      {"A of card 1: no card before it", kVolgnr, 'A', false, "", 1, "    1"},
      {"R of a new card", kKaartnr, 'R', true, "", kCards, "   121"},
      {"R of an existing card", kKaartnr, 'R', false, "", 50, "    50"},
      {"Y reads the current card", kNaam, 'Y', true, "", kCards, Pad("KLANT120", 20)},
      {"Y before any card was added", kNaam, 'Y', true, "", 0, ""},
      {"Y of a yes/no field", kLid, 'Y', true, "", 119, "Ja "},
      {"Z finds the place", kPlaats, 'Z', false, lookup, kCards, "AMSTERDAM ZUID    "},
      {"N finds the area code", kNetnr, 'N', false, lookup, kCards, "020-"},
      {"N takes the first key not below", kNetnr, 'N', false, lookup, 13, "070-"},
      {"N with a blank area code", kNetnr, 'N', false, lookup, 12, ""},
      {"Z with a blank area code", kPlaats, 'Z', false, lookup, 12, "NERGENS           "},
      {"N of a postcode starting with 0", kNetnr, 'N', false, lookup, 10, "OUD   "},
      {"N of a postcode starting with a letter", kNetnr, 'N', false, lookup, 11, "OUD   "},
      {"N without the lookup file", kNetnr, 'N', false, "POSTCODE  D:\\GEEN.IXX", kCards,
       "OUD   "},
      {"N naming no field", kNetnr, 'N', false, "ONBEKEND  D:\\POSTCODE.IXX", kCards, ""},
      {"N without text", kNetnr, 'N', false, "", kCards, ""},
      {"D in a date field", kDatum, 'D', true, "", kCards, "20260105"},
      {"D in a text field", kDatumTxt, 'D', true, "", kCards, "05-01-2026"},
      {"T", kTijd, 'T', true, "", kCards, "08:00:00"},
      {"U off the network", kWie, 'U', true, "PIET", kCards, "PIET"},
      {"E set, its name upper-cased", kOmgeving, 'E', true, "fc_cardvalues_test", kCards,
       "waarde \x82"},
      {"E unset", kOmgeving, 'E', true, "FC_NIET_GEZET", kCards, ""},
      {"E without a name", kOmgeving, 'E', true, "", kCards, ""},
      {"V", kVast, 'V', true, "VASTE", kCards, "VASTE"},
      {"V empty", kVast, 'V', true, "", kCards, ""},
      {"F of a linked table", kLandnaam, 'F', true, "1:NAAM", kCards, Pad("Afdeling twee", 80)},
      {"F three links down", kLandnaam, 'F', true, "3:NAAM", kCards, Pad("Belgie", 80)},
      {"F of the main table", kLandnaam, 'F', true, "NAAM", kCards, Pad("KLANT120", 80)},
      {"F upper-cased for letter U", kLandnaam, 'F', true, "1:NAAM", kCards,
       Pad("AFDELING TWEE", 80), 'U'},
      {"F naming no field", kLandnaam, 'F', true, "1:ONBEKEND", kCards, ""},
      {"F without a table: a card field number", kNoTable, 'F', true, "2", kCards, "KLANT120"},
      {"C of a number formula", kBedrag, 'C', true, "BRUTO", kCards, "  119.00"},
      {"C of a text formula", kFormtekst, 'C', true, "AFDFORM", kCards, Pad("Afdeling twee", 80)},
      {"R without a table", kNoTable, 'R', false, "", kCards, "120"},
      {"A without a table", kNoTable, 'A', true, "", kCards, ""},
      {"no kind", kVast, 0, true, "VASTE", kCards, ""},
  };
  // Alternates between cases, so that IdxOk is seen to survive with both values and not just with
  // the one a search happens to leave.
  bool ok = false;
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    ok = !ok;
    // Must come before the sentinels are set, since it reads a record and moves IdxDataRef itself.
    Card(c.card);
    SetDefault(c.field, c.kind, 'C', c.text);
    // Some cases replace the input letter. It is put back at the end of the round, or later cases
    // on the same field would be upper-cased too.
    char letter = F(c.field).inputLetter;
    if (c.letter) F(c.field).inputLetter = c.letter;
    // Several kinds search an index, which works through these globals. Working out a default must
    // leave key, record number and result as it found them, because the caller may be in the
    // middle of its own search.
    IdxKey = "SENTINEL";
    IdxOk = ok;
    EXPECT_EQ(CardFieldDefault(MainCardLayout, c.field, c.newCard), c.want);
    EXPECT_EQ(IdxKey, "SENTINEL");
    EXPECT_EQ(IdxDataRef, c.card);
    EXPECT_EQ(IdxOk, ok);
    F(c.field).inputLetter = letter;
  }
  // No case may have stopped at a message. The front element is only read when the check fails, so
  // an empty list does no harm.
  EXPECT_TRUE(Waited.empty()) << Waited.front();
  unsetenv("FC_CARDVALUES_TEST");
}

TEST_F(CardValuesTest, UserNameOnTheNetwork) {
  NetScripted.connection = 7;
  // The user name is the part between "CN=" and the first dot, upper-cased. It goes before the
  // text of the default, which is used only when there is no network.
  NetScripted.objectNames[7] = "CN=anna.verkoop";
  SetDefault(kWie, 'U', 'C', "PIET");
  EXPECT_EQ(CardFieldDefault(MainCardLayout, kWie, true), "ANNA");
  UseNetworkBackend(NoNetwork);  // FC_NETWORK=off
  EXPECT_EQ(CardFieldDefault(MainCardLayout, kWie, true), "PIET");
}

// Dates and times on several clocks, against Python's own calendar.
TEST_F(CardValuesTest, DateAndTimeAgreeWithPython) {
  struct Clock {
    DosDate date;
    DosTime time;
  };
  // A leap day, the last day of 1999, the first of 2000, and the day after February in 2100, which
  // is no leap year. The fourth date value is the weekday with Sunday as 0. The 99 hundredths must
  // not round 23:59:59 up.
  const std::vector<Clock> clocks = {{{2024, 2, 29, 4}, {23, 59, 59, 99}},
                                     {{1999, 12, 31, 5}, {0, 0, 0, 0}},
                                     {{2000, 1, 1, 6}, {12, 5, 9, 50}},
                                     {{2100, 3, 1, 1}, {7, 30, 0, 0}}};
  // All clocks go into one program, so Python starts once and prints one line for each clock in
  // the order of the list.
  std::string program = "import datetime\n";
  for (const Clock& c : clocks)
    program += "d=datetime.datetime(" + std::to_string(c.date.year) + "," +
               std::to_string(c.date.month) + "," + std::to_string(c.date.day) + "," +
               std::to_string(c.time.hour) + "," + std::to_string(c.time.minute) + "," +
               std::to_string(c.time.second) + ")\n" +
               "print(d.strftime(\"%Y%m%d %d-%m-%Y %H:%M:%S\"))\n";
  std::string want = Python(program);
  // Without this check a missing interpreter would only show up as a confusing difference in the
  // comparison at the end.
  ASSERT_FALSE(want.empty());
  std::string got;
  SetDefault(kDatum, 'D', 'C', "");
  SetDefault(kDatumTxt, 'D', 'C', "");
  SetDefault(kTijd, 'T', 'C', "");
  for (const Clock& c : clocks) {
    // The clock is set before the three defaults are asked for, and they are joined in the order
    // and with the separators of the strftime pattern.
    UseVirtualClock(c.date, c.time);
    got += CardFieldDefault(MainCardLayout, kDatum, true) + " " +
           CardFieldDefault(MainCardLayout, kDatumTxt, true) + " " +
           CardFieldDefault(MainCardLayout, kTijd, true) + "\n";
  }
  EXPECT_EQ(got, want);
}

// Another program appended a card since the table was opened: the next
// number and card number count it.
TEST_F(CardValuesTest, NewCardNumbersCountCardsAppendedElsewhere) {
  // A second handle on the same file plays the other program. MainDbf stays open meanwhile and
  // learns nothing of the append.
  DbfFile other;
  ASSERT_TRUE(DbfOpen(other, "D:\\KLANT.DBF"));
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(other));
  DbfPutField(other, kVolgnr, "   77");
  ASSERT_TRUE(DbfAppend(other));
  DbfClose(other);
  // Makes the last card known to MainDbf current again, since the work on the other handle changed
  // IdxDataRef.
  Card(kCards);
  SetDefault(kVolgnr, 'A', 'A', "");
  SetDefault(kKaartnr, 'R', 'A', "");
  // The appended card is number 121 and carries 77, so the next number is 78 and the next card
  // number 122. Going by the open table's own count would give 42 and 121.
  EXPECT_EQ(CardFieldDefault(MainCardLayout, kVolgnr, true), "   78");
  EXPECT_EQ(CardFieldDefault(MainCardLayout, kKaartnr, true), "   122");
  EXPECT_EQ(MainDbf.cardCount, kCards);  // the open table's own count is left alone
}

}  // namespace fc::test
