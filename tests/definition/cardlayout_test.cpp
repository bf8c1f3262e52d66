#include "definition/cardlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/layouts.h"
#include "platform/video.h"
#include "support/screen.h"
#include "tests/definition/definition_fixture.h"

namespace fc {
namespace {

using test::DefinitionTest;
using test::WaitedMessages;

// A card layout over an in-memory table of every kind of field.
struct CardLayoutTest : DefinitionTest {
  DbfFile table;
  enum { fNaam = 1, fBedrag, fDatum, fLid, fMemo, fTijd, fCode };
  void SetUp() override {
    DefinitionTest::SetUp();
    test::MakeDescriptors(table, {{"NAAM", 'C', 0, 20, 0},
                                  {"BEDRAG", 'N', 0, 8, 2},
                                  {"DATUM", 'D', 0, 8, 0},
                                  {"LID", 'L', 0, 1, 0},
                                  {"OPMERK", 'M', 0, 10, 0},
                                  {"TIJD", 'C', 0, 5, 1},
                                  {"CODE", 'C', 0, 4, 0}});
    CardFiles[0].table = &table;
    CardFiles[1].table = &table;  // the same fields as a linked table
  }
  void TearDown() override {
    CardLayoutFree(card);
    DefinitionTest::TearDown();
  }
  CardLayout card;
  // Window 1..80 x 3..bottom with these fixed rows.
  void MakeCard(std::vector<std::string> rows, int bottom = 24, int capacity = 1) {
    CardLayoutInit(card, 1, 3, 80, bottom, capacity, &CardFiles);
    for (const std::string& r : rows) CardLayoutAddScreenLine(card, r);
  }
  CardField& F(int n) { return card.fields[size_t(n - 1)]; }
};

TEST_F(CardLayoutTest, LegalCardFieldCases) {
  struct {
    char letter;
    int screen, dbf, decimals;
    bool grow;
    char wantLetter;
    int wantScreen, wantDbf, wantDecimals;
    bool unchanged;
  } cases[] = {
      // Dates: the form keeps its year-first flag; room for ten beside the
      // weekday part means a four-digit year.
      {'D', 14, 8, 36, false, 'D', 14, 8, 36, true},
      {'D', 12, 8, 36, false, 'D', 12, 8, 36, true},
      {'D', 16, 8, 36, false, 'D', 14, 8, 36, false},
      {'D', 11, 8, 2, false, 'D', 11, 8, 3, false},
      {'D', 20, 10, 15, false, 'D', 20, 8, 10, false},
      {'D', 8, 8, 0, true, 'D', 8, 8, 0, true},
      // Letters: unknown ones become C; a lower-case known one stays.
      {'q', 10, 10, 0, false, 'C', 10, 10, 0, false},
      {'m', 50, 10, 0, false, 'm', 50, 10, 1, false},
      {'m', 50, 10, 2, false, 'm', 50, 10, 2, true},
      {'M', 20, 10, 80, false, 'M', 20, 10, 50, false},
      {0, 5, 5, 0, false, 'C', 5, 5, 0, false},
      // Numbers: at most 14 wide, decimals fit the length.
      {'N', 10, 10, 9, false, 'N', 10, 10, 8, false},
      {'N', 2, 2, 1, false, 'N', 2, 2, 0, false},
      {'A', 20, 20, 2, false, 'A', 14, 14, 2, false},
      {'N', 8, 8, 2, false, 'N', 8, 8, 2, true},
      // Screen against table length.
      {'C', 30, 20, 0, false, 'C', 20, 20, 0, false},
      {'C', 30, 20, 0, true, 'C', 30, 30, 0, false},
      {'c', 30, 20, 0, false, 'c', 20, 20, 0, false},
      {'C', 0, 0, 0, false, 'C', 1, 1, 0, false},
      {'C', 90, 95, 0, false, 'C', 71, 80, 0, false},  // 80, then to the edge
      // Times, yes/no, long texts, file names, lookups.
      {'T', 3, 8, 0, false, 'T', 2, 8, 0, false},
      {'T', 6, 5, 0, false, 'T', 5, 5, 0, false},
      {'T', 8, 8, 0, false, 'T', 8, 8, 0, true},
      {'T', 9, 9, 0, false, 'T', 8, 9, 0, false},
      {'T', 2, 1, 0, true, 'T', 2, 2, 0, false},
      {'L', 1, 1, 0, false, 'L', 3, 1, 0, false},
      {'K', 20, 20, 0, false, 'K', 40, 40, 0, false},
      {'F', 8, 8, 0, false, 'F', 12, 12, 0, false},
      {'X', 40, 40, 0, false, 'X', 30, 40, 0, false},
  };
  for (const auto& c : cases) {
    CardField f;
    f.fieldNo = 1;
    f.editNo = 1;
    f.column = 10;
    f.row = 5;
    f.labelColumn = 2, f.labelRow = 5, f.labelLength = 6;
    f.inputLetter = c.letter;
    f.screenLength = uint8_t(c.screen);
    f.dbfLength = uint8_t(c.dbf);
    f.decimals = uint8_t(c.decimals);
    SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.screen) + "/" +
                 std::to_string(c.dbf) + "/" + std::to_string(c.decimals));
    EXPECT_EQ(LegalCardField(f, c.grow), c.unchanged);
    EXPECT_EQ(f.inputLetter, c.wantLetter);
    EXPECT_EQ(f.screenLength, c.wantScreen);
    EXPECT_EQ(f.dbfLength, c.wantDbf);
    EXPECT_EQ(f.decimals, c.wantDecimals);
    EXPECT_EQ(f.labelLength, 6);  // a label apart from the field keeps its length
  }
}

TEST_F(CardLayoutTest, LegalCardFieldPositionLabelAndRights) {
  struct {
    int fieldNo, editNo, column, labelColumn, labelRow, labelLength;
    int wantScreen, wantLabelColumn, wantLabelLength, wantEdit, wantReadOnly;
  } cases[] = {
      {3, 2, 75, 70, 5, 4, 6, 70, 4, 2, 0},    // cut at the screen's edge
      {3, 0, 10, 0, 5, 4, 10, 10, 10, 3, 0},   // no label column: the input area
      {3, 1, 10, 2, 0, 4, 10, 10, 10, 1, 0},   // no label row
      {3, 1, 10, 2, 5, 0, 10, 10, 10, 1, 0},   // no label length
      {3, 1, 10, 85, 5, 4, 10, 10, 10, 1, 0},  // label off the screen
      {3, 1, 10, 10, 5, 4, 10, 10, 10, 1, 0},  // label on the field: its length
      {0, 0, 10, 2, 5, 4, 10, 2, 4, 0, 255},   // no table field: read-only
      {3, 1, 85, 85, 5, 4, 0, 85, 0, 1, 0},    // off the screen: no room at all
  };
  for (const auto& c : cases) {
    CardField f;
    f.fieldNo = uint8_t(c.fieldNo);
    f.editNo = uint8_t(c.editNo);
    f.inputLetter = 'C';
    f.screenLength = f.dbfLength = 10;
    f.column = uint8_t(c.column);
    f.row = 5;
    f.labelColumn = uint8_t(c.labelColumn);
    f.labelRow = uint8_t(c.labelRow);
    f.labelLength = uint8_t(c.labelLength);
    SCOPED_TRACE(c.column * 1000 + c.labelColumn);
    LegalCardField(f, false);
    EXPECT_EQ(f.screenLength, c.wantScreen);
    EXPECT_EQ(f.labelColumn, c.wantLabelColumn);
    EXPECT_EQ(f.labelLength, c.wantLabelLength);
    EXPECT_EQ(f.editNo, c.wantEdit);
    EXPECT_EQ(f.readOnly, c.wantReadOnly);
  }
}

TEST_F(CardLayoutTest, FindLabelLeftOfCases) {
  struct {
    std::string row;
    int start, length;
    int wantStart, wantLength;
    char hotkey;
  } cases[] = {
      {"Naam :    ", 1, 10, 1, 6, 'n'},        // word, blank, colon: whole
      {"Naam:", 1, 5, 1, 5, 'n'},
      {"Naam   :  ", 1, 10, 1, 8, 'n'},        // several blanks before the colon
      {"t.a.v. Persoon ", 1, 15, 1, 14, 'p'},  // the first capital of the label
      {"nr. 1", 1, 5, 1, 5, '1'},              // or its first digit
      {"abc", 1, 3, 1, 3, 'a'},                // no capital: the first character
      {"Tel nr 2", 1, 8, 1, 8, 't'},           // single blanks inside
      {"Postcode  Plaats", 1, 16, 11, 6, 'p'}, // two blanks end a label
      {"\xB3 Naam", 1, 6, 3, 4, 'n'},          // box-drawing characters are no label
      {"Naam Plaats", 6, 6, 6, 6, 'p'},        // nothing left of the search start
      {"      ", 1, 6, 1, 0, 1},               // none
      {"", 1, 5, 1, 0, 1},
  };
  for (const auto& c : cases) {
    int start = c.start, length = c.length;
    SCOPED_TRACE(c.row);
    char hotkey = FindLabelLeftOf(c.row, start, length);
    EXPECT_EQ(hotkey, c.hotkey);
    EXPECT_EQ(length, c.wantLength);
    if (c.wantLength) {
      EXPECT_EQ(start, c.wantStart);
    }
  }
}

TEST_F(CardLayoutTest, AddFieldFindsLabelsLeftAndAbove) {
  MakeCard({"Naam : ",                  // row 3: field 1 at column 8
            "Code        Plaats  ",      // row 4: fields 2 at 6 and 3 at 21
            "Opmerkingen",               // row 5
            "",                          // row 6: field 4 at column 1, label above
            "Lid  "});                   // row 7: field 5 right of field 6
  CardLayoutAddField(card, fNaam, 8, 3, 0);
  CardLayoutAddField(card, fCode, 6, 4, 0);
  CardLayoutAddField(card, fNaam, 21, 4, 0);
  CardLayoutAddField(card, fNaam, 1, 6, 0);
  CardLayoutAddField(card, fLid, 10, 7, 0);
  CardLayoutAddField(card, fLid, 20, 7, 0);
  struct {
    int n, labelColumn, labelRow, labelLength;
    char hotkey;
  } want[] = {
      {1, 1, 3, 6, 'n'},
      {2, 1, 4, 4, 'c'},
      {3, 13, 4, 6, 'p'},   // searched from after field 2
      {4, 1, 5, 11, 'o'},   // nothing left of it: the row above
      {5, 1, 7, 3, 'l'},
      {6, 20, 7, 3, 1},     // after field 5 nothing: its own area, no hotkey
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.n);
    EXPECT_EQ(F(w.n).labelColumn, w.labelColumn);
    EXPECT_EQ(F(w.n).labelRow, w.labelRow);
    EXPECT_EQ(F(w.n).labelLength, w.labelLength);
    EXPECT_EQ(F(w.n).hotkey, w.hotkey);
  }
}

TEST_F(CardLayoutTest, AddFieldDefaultsByType) {
  MakeCard({}, 24);
  ASSERT_TRUE(MemoBuffer.empty());
  CardLayoutAddField(card, fMemo, 10, 3, 0);
  CardLayoutAddField(card, fTijd, 10, 4, 0);
  CardLayoutAddField(card, fBedrag, 10, 5, 1);
  CardLayoutAddField(card, fNaam, 10, 6, 0);
  ASSERT_EQ(card.count, 4);
  EXPECT_EQ(card.capacity, 4);
  struct {
    int n;
    char letter;
    int screen, dbf, decimals, readOnly, offset;
  } want[] = {
      {1, 'M', 50, 10, 2, 0, 38},  // memo: 50 wide, two lines
      {2, 'T', 5, 5, 0, 0, 48},    // C with one decimal: a time
      {3, 'N', 8, 8, 2, 255, 21},  // a linked table's field: read-only
      {4, 'C', 20, 20, 0, 0, 1},
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.n);
    const CardField& f = F(w.n);
    EXPECT_EQ(f.inputLetter, w.letter);
    EXPECT_EQ(f.screenLength, w.screen);
    EXPECT_EQ(f.dbfLength, w.dbf);
    EXPECT_EQ(f.decimals, w.decimals);
    EXPECT_EQ(f.readOnly, w.readOnly);
    EXPECT_EQ(f.offset, w.offset);
    EXPECT_EQ(f.editNo, w.n);
  }
  EXPECT_EQ(F(3).link, 1);
  EXPECT_EQ(MemoBuffer.size(), size_t(MemoBufferSize));  // a memo field needs it
}

TEST_F(CardLayoutTest, AddFieldPlacesAutomaticallyPastColumn80) {
  MakeCard({}, 24);
  for (int n = 1; n <= 24; ++n) CardLayoutAddField(card, fCode, 81, 1, 0);
  // One column down the card from column 14, then a second half-way across.
  EXPECT_EQ(F(1).column, 14);
  EXPECT_EQ(F(1).row, 3);
  EXPECT_EQ(F(21).column, 14);
  EXPECT_EQ(F(21).row, 23);
  EXPECT_EQ(F(22).column, 14 + 39);
  EXPECT_EQ(F(22).row, 3);
  EXPECT_EQ(F(24).row, 5);
}

TEST_F(CardLayoutTest, DeleteRenumbersEditOrderAndKeepsRecordOrder) {
  MakeCard({}, 24);
  for (int n = 1; n <= 5; ++n) CardLayoutAddField(card, n, 10, 2 + n, 0);
  const int edits[] = {4, 2, 5, 1, 3};
  for (int n = 1; n <= 5; ++n) F(n).editNo = uint8_t(edits[n - 1]);
  NewStr(F(2).helpText, "weg");
  CardLayoutDeleteField(card, 2);
  ASSERT_EQ(card.count, 4);
  const int fields[] = {1, 3, 4, 5}, renumbered[] = {3, 4, 1, 2};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(F(n).fieldNo, fields[n - 1]);
    EXPECT_EQ(F(n).editNo, renumbered[n - 1]);
  }
  // The record that fell free is empty.
  EXPECT_EQ(card.fields[4].fieldNo, 0);
  EXPECT_FALSE(card.fields[4].helpText);
  EXPECT_TRUE(WaitedMessages.empty());
}

TEST_F(CardLayoutTest, TheLayoutsRefuseField126AndBadNumbers) {
  CardLayout c;
  ListLayout l;
  PrintLayout p;
  CardLayoutInit(c, 1, 3, 80, 24, 1, &CardFiles);
  ListLayoutInit(l, 1, &CardFiles);
  PrintLayoutInit(p, 1, &CardFiles);
  for (int n = 1; n <= 125; ++n) {
    CardLayoutAddField(c, fNaam, 10, 3, 0);
    ListLayoutAddField(l, fNaam, 0);
    PrintLayoutAddField(p, fNaam, 0);
  }
  ASSERT_TRUE(WaitedMessages.empty());
  CardLayoutAddField(c, fCode, 10, 3, 0);
  ListLayoutAddField(l, fCode, 0);
  PrintLayoutAddField(p, fCode, 0);
  ASSERT_EQ(WaitedMessages.size(), 3u);
  for (const std::string& m : WaitedMessages) EXPECT_EQ(m, "Veldnummer 126 buiten bereik. Druk op een toets.");
  EXPECT_EQ(c.count, 125);
  EXPECT_EQ(l.count, 125);
  EXPECT_EQ(p.count, 125);
  EXPECT_EQ(c.fields[124].fieldNo, fNaam);
  EXPECT_EQ(l.fields[124].fieldNo, fNaam);
  EXPECT_EQ(p.fields[124].fieldNo, fNaam);

  // Deleting 0 or past the count names the number; nothing moves.
  WaitedMessages.clear();
  CardLayoutDeleteField(c, 0);
  ListLayoutDeleteField(l, 126);
  PrintLayoutDeleteField(p, 200);
  EXPECT_TRUE(Waited("Veldnummer 0 buiten bereik."));
  EXPECT_TRUE(Waited("Veldnummer 126 buiten bereik."));
  EXPECT_TRUE(Waited("Veldnummer 200 buiten bereik."));
  EXPECT_EQ(c.count + l.count + p.count, 3 * 125);

  // A capacity above 125 leaves the layout as it was.
  WaitedMessages.clear();
  CardLayoutInit(c, 1, 3, 80, 10, 130, nullptr);
  ListLayoutInit(l, 126, nullptr);
  PrintLayoutInit(p, 127, nullptr);
  EXPECT_TRUE(Waited("Veldnummer 130 buiten bereik."));
  EXPECT_TRUE(Waited("Veldnummer 126 buiten bereik."));
  EXPECT_TRUE(Waited("Veldnummer 127 buiten bereik."));
  EXPECT_EQ(c.count, 125);
  EXPECT_EQ(c.links, &CardFiles);
  EXPECT_EQ(l.count, 125);
  EXPECT_EQ(p.links, &CardFiles);
}

// A layout without a card-file table keeps its fields in a private record.
// After a re-ordering the last field need not be the one that ends last.
TEST_F(CardLayoutTest, PrivateRecordKeepsEveryRemainingField) {
  CardLayoutInit(card, 1, 3, 80, 24, 3, nullptr);
  ASSERT_TRUE(card.own);
  EXPECT_EQ(card.links, &card.own->entries);
  for (int n = 1; n <= 3; ++n) CardLayoutAddField(card, 0, 10, 2 + n, 0);
  // C at 31 (5 bytes), B at 11 (20), A at 1 (10): A last after a move.
  const int offsets[] = {31, 11, 1}, lengths[] = {5, 20, 10};
  for (int n = 1; n <= 3; ++n) {
    F(n).offset = uint16_t(offsets[n - 1]);
    F(n).dbfLength = uint8_t(lengths[n - 1]);
  }
  std::vector<uint8_t>& record = card.own->record;
  record.assign(36, 'b');
  std::fill(record.begin() + 31, record.end(), 'c');
  CardLayoutDeleteField(card, 2);
  ASSERT_EQ(record.size(), 36u);
  EXPECT_EQ(std::string(record.begin() + 31, record.end()), "ccccc");
  CardLayoutDeleteField(card, 1);
  EXPECT_EQ(record.size(), 11u);
  CardLayoutDeleteField(card, 1);
  EXPECT_TRUE(record.empty());
  EXPECT_TRUE(WaitedMessages.empty());
}

TEST_F(CardLayoutTest, ScrollToKeepsWindowOnTheImage) {
  struct {
    int bottom, lines, first, labelRow, n;  // n 0: scroll to the end
    int wantFirst, wantBottom;
    bool changed;
  } cases[] = {
      {32, 30, 0, 0, 0, 8, 24, true},   // to the end of a long card
      {40, 5, 0, 0, 0, 0, 7, false},    // a window taller than the image
      {32, 30, 0, 30, 1, 6, 26, true},  // a field below the screen
      {32, 30, 8, 5, 1, 2, 30, true},   // a field above the window
      {32, 30, 0, 10, 1, 0, 32, false}, // a field in view
      {32, 30, 0, 2, 1, 0, 32, false},  // a label above the window's top
      {10, 0, 0, 3, 1, 0, 3, false},    // no image: bottom stays at the top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bottom) + "/" + std::to_string(c.lines) + "/" +
                 std::to_string(c.labelRow));
    CardLayoutInit(card, 1, 3, 80, c.bottom, 1, &CardFiles);
    for (int i = 0; i < c.lines; ++i) CardLayoutAddScreenLine(card, "regel " + std::to_string(i));
    CardLayoutAddField(card, fCode, 10, 3, 0);
    F(1).labelRow = uint8_t(c.labelRow);
    card.firstShownLine = uint8_t(c.first);
    EXPECT_EQ(CardLayoutScrollTo(card, c.n == 0 ? card.count + 1 : c.n), c.changed);
    EXPECT_EQ(card.firstShownLine, c.wantFirst);
    EXPECT_EQ(card.bottom, c.wantBottom);
  }
}

TEST_F(CardLayoutTest, ScreenLinesTakeFrameAndStandardColours) {
  MakeCard({"\xDA\xC4 Naam", std::string(90, 'x')}, 4);
  CardLayoutAddScreenLine(card, "no room");
  EXPECT_EQ(card.lineCount, 2);
  EXPECT_EQ(CardScreenGetRow(card.image, 1, 80), "\xDA\xC4 Naam" + std::string(73, ' '));
  EXPECT_EQ(CardScreenGetRow(card.image, 2, 80), std::string(80, 'x'));
  EXPECT_EQ(card.image[1], ColorRoles[RoleFrames]);
  EXPECT_EQ(card.image[3], ColorRoles[RoleFrames]);
  EXPECT_EQ(card.image[5], ColorRoles[RoleDefault]);
  EXPECT_EQ(card.image[79 * 2 + 1], ColorRoles[RoleDefault]);
  ASSERT_NE(ColorRoles[RoleFrames], ColorRoles[RoleDefault]);
}

TEST_F(CardLayoutTest, DrawCardOnTheScreen) {
  MakeCard({"Naam :", "\xC4\xC4\xC4", "Plaats:", "laatste"}, 6);
  for (int r = 1; r <= 25; ++r) WriteAt(std::string(80, '.'), 1, r);
  struct {
    int flags;
    std::string text;
    int column;
  } cases[] = {{0, "Einde", 74}, {DrawCardDeleted, "Afgevoerd", 70}, {DrawCardNoText, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    DrawCard(card, c.flags);
    EXPECT_EQ(VideoRowText(3), "Naam :" + std::string(74, ' '));
    EXPECT_EQ(VideoRowText(4).substr(0, 4), "\xC4\xC4\xC4 ");
    EXPECT_EQ(VideoCellAttr(1, 4), ColorRoles[RoleFrames]);
    EXPECT_EQ(VideoRowText(6).substr(0, 8), "laatste ");
    std::string line(80, '\xC4');
    if (c.column) line.replace(size_t(c.column - 1), c.text.size(), c.text);
    EXPECT_EQ(VideoRowText(7), line);
    EXPECT_EQ(VideoCellAttr(1, 7), ColorRoles[RoleFrames]);
    EXPECT_EQ(VideoRowText(8), std::string(80, ' '));
    EXPECT_EQ(VideoRowText(25), std::string(80, ' '));
    EXPECT_EQ(VideoCellAttr(1, 25), ColorRoles[RoleDefault]);
    EXPECT_EQ(VideoRowText(2), std::string(80, '.'));
  }
  // Scrolled by one, the card shows from its second line.
  card.firstShownLine = 1;
  EXPECT_EQ(ShowCardImage(card), 5);
  EXPECT_EQ(VideoRowText(3).substr(0, 4), "\xC4\xC4\xC4 ");
}

TEST_F(CardLayoutTest, ImageReachingTheLastRowHasNoLine) {
  MakeCard({}, 25);
  for (int i = 1; i <= 23; ++i) CardLayoutAddScreenLine(card, "regel " + std::to_string(i));
  for (int r = 1; r <= 25; ++r) WriteAt(std::string(80, '.'), 1, r);
  DrawCard(card, 0);
  EXPECT_EQ(VideoRowText(25).substr(0, 9), "regel 23 ");
  EXPECT_EQ(ShowCardImage(card), 25);
}

TEST_F(CardLayoutTest, ChangedMarkOfAFieldReference) {
  MakeCard({});
  CardLayoutAddField(card, fNaam, 10, 3, 0);
  CardLayoutAddField(card, fBedrag, 10, 4, 1);
  F(2).flags = CardFieldChangedBit | CardFieldHideLabel;
  EXPECT_FALSE(CardFieldFlag(card, 1));
  EXPECT_TRUE(CardFieldFlag(card, 2));
  EXPECT_FALSE(CardFieldFlag(card, 3));
  // Through the card-file unit's procedure variable, as FIELDCHANG asks.
  EXPECT_TRUE(FieldChanged(&card, "1:bedrag"));
  EXPECT_FALSE(FieldChanged(&card, "BEDRAG"));
  EXPECT_FALSE(FieldChanged(&card, "NAAM"));
  EXPECT_FALSE(FieldChanged(&card, "2:ONBEKEND"));
  EXPECT_FALSE(FieldChanged(nullptr, "1:BEDRAG"));
}

TEST_F(CardLayoutTest, ResizeMakesABlankImageAndKeepsTheFields) {
  MakeCard({"Naam :"}, 10);
  CardLayoutAddField(card, fNaam, 8, 3, 0);
  card.firstShownLine = 2;
  CardLayoutResize(card, 0, 0, 40, 12);
  EXPECT_EQ(card.left, 1);
  EXPECT_EQ(card.top, 1);
  EXPECT_EQ(card.right, 40);
  EXPECT_EQ(card.detailBottom, 12);
  EXPECT_EQ(card.lineCount, 0);
  EXPECT_EQ(card.firstShownLine, 0);
  EXPECT_EQ(card.imageSize, 12u * 40u * 2u);
  EXPECT_EQ(card.image, std::vector<uint8_t>(12 * 40 * 2, 0x20));
  EXPECT_EQ(card.count, 1);
  // Corners out of order are raised to the others.
  CardLayoutResize(card, 30, 8, 10, 4);
  EXPECT_EQ(card.right, 30);
  EXPECT_EQ(card.bottom, 8);
  EXPECT_EQ(card.imageSize, 2u);
}

TEST_F(CardLayoutTest, FindFieldTakesTheLast) {
  MakeCard({});
  CardLayoutAddField(card, fNaam, 10, 3, 0);
  CardLayoutAddField(card, fNaam, 10, 4, 1);
  CardLayoutAddField(card, fNaam, 10, 5, 0);
  EXPECT_EQ(CardLayoutFindField(card, fNaam, 0), 3);
  EXPECT_EQ(CardLayoutFindField(card, fNaam, 1), 2);
  EXPECT_EQ(CardLayoutFindField(card, fBedrag, 0), 0);
}

}  // namespace
}  // namespace fc
