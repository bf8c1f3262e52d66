/*
 * Checks ALLDETAILS, which evaluates one named formula for each detail card of the current card
 * and adds up the numbers or joins the texts. The fixture writes an order table and a product
 * table, builds an index on each and links them as card files 4 and 5, so that a walk goes from
 * the main card to its orders and from each order to its product. The tests then check the
 * results, the globals that a walk must leave alone, nesting and skip mode.
 */
#include "storage/details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/cardfiles.h"
#include "storage/index.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/storage/functions_fixture.h"

namespace fc {
namespace {

using Kind = FormulaKind;
using test::RawField;

const std::vector<RawField> kOrder = {{"KLANT", 'C', 10}, {"BEDRAG", 'N', 6, 2}, {"PROD", 'C', 2}};
const std::vector<RawField> kProduct = {{"CODE", 'C', 2}, {"OMSCHR", 'C', 10}};

// Builds one raw record: a blank first byte, which in dBase marks a record that is not deleted,
// then the fields at full width. Numbers are set to the right, so 1.00 in BEDRAG becomes two
// blanks and 1.00; a number must not be longer than its field, or the subtraction wraps. There
// must be a value for each field.
std::string Rec(const std::vector<RawField>& fields, const std::vector<std::string>& values) {
  std::string r = " ";
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string v = values[i];
    if (fields[i].type == 'N') v.insert(0, size_t(fields[i].length) - v.size(), ' ');
    v.resize(size_t(fields[i].length), ' ');
    r += v;
  }
  return r;
}

// Orders hang on the main card's name as detail cards (card file 4); each
// order's product (card file 5) hangs on the order.
struct DetailsTest : test::FunctionsFixture {
  DbfFile order, product;
  IdxFile orderIx, productIx;

  void Link(int n, DbfFile& t, IdxFile& ix, const char* name, LinkNumber parent,
            const char* source, const char* key, int keyLength) {
    CardFileEntry& e = files[size_t(n)];
    e.name = name;
    e.table = &t;
    e.index = &ix;
    e.parent = parent;
    e.sourceField = source;
    e.keyField = key;
    e.keyLength = uint8_t(keyLength);
    e.exact = true;
    e.detailLink = n == 4;
    ASSERT_TRUE(DbfOpen(t, dir.Dos(std::string(name) + ".DBF")));
    // IdxBuild gets no table or field in its call, so the key source has to be set before it.
    SetKeySource(&t, DbfFieldNo(t, key), n, nullptr);
    ASSERT_TRUE(IdxBuild(ix, dir.Dos(std::string(name) + ".IX"), keyLength, true));
  }

  void SetUp() override {
    FunctionsFixture::SetUp();
    test::WriteHostFile(dir.Host("ORDER.DBF"),
                        test::BuildTable(kOrder, {Rec(kOrder, {"KLAASEN", "1.00", "A1"}),
                                                  Rec(kOrder, {"JANSEN", "10.00", "A1"}),
                                                  Rec(kOrder, {"PIETERS", "5.00", "B2"}),
                                                  Rec(kOrder, {"JANSEN", "2.50", "B2"}),
                                                  Rec(kOrder, {"JANSEN", "7.25", "C3"})}));
    test::WriteHostFile(dir.Host("PRODUCT.DBF"),
                        test::BuildTable(kProduct, {Rec(kProduct, {"A1", "appel"}),
                                                    Rec(kProduct, {"B2", "peer"}),
                                                    Rec(kProduct, {"C3", "kers"})}));
    Link(4, order, orderIx, "ORDER", 0, "NAAM", "KLANT", 10);
    Link(5, product, productIx, "PRODUCT", 4, "PROD", "CODE", 2);
    AddFormula("ORDBEDRAG", 'N', 8, 2, "4:BEDRAG");
    AddFormula("ORDDUBBEL", 'N', 8, 2, "@:ORDBEDRAG * 2");
    AddFormula("PRODNAAM", 'C', 12, 0, "TRIM(5:OMSCHR) + '/'");
    AddFormula("GENEST", 'N', 8, 2, "ALLDETAILS(4, 'ORDBEDRAG')");
    Card(1);
  }
  void TearDown() override {
    IdxClose(orderIx);
    IdxClose(productIx);
    DbfClose(order);
    DbfClose(product);
    FunctionsFixture::TearDown();
  }
  std::string Eval(const std::string& source, Kind kind) {
    bool error = false;
    std::string v = test::Evaluated(source, kind, error);
    EXPECT_FALSE(error) << source;
    return v;
  }
};

TEST_F(DetailsTest, FormulasOverTheDetailCardsOfTheCard) {
  // Card 1 is JANSEN: 10.00 + 2.50 + 7.25 = 19.75. The orders of KLAASEN and PIETERS stay out.
  EXPECT_EQ(Eval("ALLDETAILS(4, 'ORDBEDRAG')", Kind::Number), "19.75");
  // Results are reset for each detail card, and the links after the
  // detail file are loaded again for each.
  EXPECT_EQ(Eval("ALLDETAILS(4, 'orddubbel')", Kind::Number), "39.5");
  EXPECT_EQ(Eval("ALLDETAILS(4, 'PRODNAAM')", Kind::Text), "appel/peer/kers/");
  Card(2);
  EXPECT_EQ(Eval("ALLDETAILS(4, 'ORDBEDRAG')", Kind::Number), "5");
  // The added bar shows that the joined text ends right after the last slash, without blanks up to
  // the formula's width of 12.
  EXPECT_EQ(Eval("ALLDETAILS(4, 'PRODNAAM') + '|'", Kind::Text), "peer/|");
  // A card without details, and calls that name no detail file or formula.
  Card(4);
  EXPECT_EQ(Eval("ALLDETAILS(4, 'ORDBEDRAG')", Kind::Number), "0");
  Card(1);
  EXPECT_EQ(Eval("ALLDETAILS(0, 'ORDBEDRAG') + ALLDETAILS(17, 'ORDBEDRAG') + ALLDETAILS(4, '')",
                 Kind::Number),
            "0");
  EXPECT_EQ(Eval("ALLDETAILS(4, 'ONBEKEND')", Kind::Number), "0");
  EXPECT_TRUE(test::WaitedMessages.empty());
}

TEST_F(DetailsTest, TheWalkLeavesTheIndexGlobalsAndMarksTheLinksNotLoaded) {
  Eval("4:KLANT + 5:OMSCHR", Kind::Text);
  ASSERT_EQ(files[4].loadedFor, 1);
  // Recognizable values, set just before the walk so that the checks below can tell whether they
  // survived it.
  IdxKey = "BUITEN";
  IdxDataRef = 1;
  IdxOk = false;
  std::string text;
  Real6 sum;
  EvalAllDetails(4, Kind::Number, "ORDBEDRAG", text, sum);
  EXPECT_EQ(test::NumberText(sum), "19.75");
  EXPECT_EQ(IdxKey, "BUITEN");
  EXPECT_EQ(IdxDataRef, 1);
  EXPECT_FALSE(IdxOk);
  for (int n = 1; n <= LastLinkedFile; ++n) EXPECT_EQ(files[size_t(n)].loadedFor, -1) << n;
  // The next reference loads the card's own linked cards again.
  EXPECT_EQ(Eval("5:OMSCHR", Kind::Text), "appel     ");
}

// A detail formula that walks the same link does not lose the outer walk's
// place.
TEST_F(DetailsTest, ANestedWalkOverTheSameLink) {
  // Each of the three orders gives the full inner total, so the result is 3 * 19.75 = 59.25. An
  // outer walk that lost its place would add up a different number of terms.
  EXPECT_EQ(Eval("ALLDETAILS(4, 'GENEST')", Kind::Number), "59.25");
}

TEST_F(DetailsTest, SkipModeWalksNothing) {
  EXPECT_EQ(Eval("IF(.T., 0, ALLDETAILS(4, 'ORDBEDRAG'))", Kind::Number), "0");
  // A number call and a text call are both parsed here and have their types tested, but no order
  // is loaded for them.
  EXPECT_TRUE(CheckFormula("ALLDETAILS(4, 'ORDBEDRAG') + LEN(ALLDETAILS(4, 'PRODNAAM'))", 'N'));
  EXPECT_EQ(files[4].loadedFor, -1);
}

}  // namespace
}  // namespace fc
