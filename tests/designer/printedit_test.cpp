// The print and clipboard layout editor: layouts through the editor text
// and back, keys in lockstep on the test screen, and the dialogs of F9,
// Shift-F5, F3 and F6.
#include "designer/printedit.h"

#include <string>
#include <vector>

#include "definition/config.h"
#include "definition/layouts.h"
#include "designer/fieldtypes.h"
#include "designer/layoutedit.h"
#include "designer/layoutops.h"
#include "designer/state.h"
#include "editor/txtstate.h"
#include "platform/keyboard.h"
#include "tests/common/keynames.h"
#include "tests/designer/carddesign_fixture.h"

namespace fc::test {
namespace {

// Field numbers in the example's main table, counted from 1. The expected items begin with them:
// "4/20" is PLAATS with a print length of 20.
constexpr int NAAM = 1, POSTCODE = 3, PLAATS = 4, SINDS = 6, OMZET = 7, ACTIEF = 8, NOTITIE = 9;

struct PrintEditTest : CardDesignTest {
  PrintLayout layout;
  void SetUp() override {
    CardDesignTest::SetUp();
    ASSERT_TRUE(LoadExample());
    PrintLayoutInit(layout, 10, &CardFiles);
  }
  // An item of the main table; field 0 makes a text-only item.
  PrintField& Add(int field, int length, const std::string& before = "",
                  const std::string& after = "") {
    // A text-only item is added as field 1 and gets its number 0 afterwards. The reference
    // returned is to the last item of the layout; no test keeps it across another Add.
    PrintLayoutAddField(layout, field == 0 ? 1 : field, 0);
    PrintField& f = layout.fields[size_t(layout.count - 1)];
    if (field == 0) f.fieldNo = 0;
    f.printLength = uint8_t(length);
    if (!before.empty()) NewStr(f.textBefore, before);
    if (!after.empty()) NewStr(f.textAfter, after);
    return f;
  }
  // Runs the editor on the layout with these keys (read one at a time).
  void Edit(const std::string& keys) {
    // All keys are queued before the editor starts, so the string has to end the editing itself,
    // usually with F7. A key left over means that the editor stopped earlier than the test
    // intended.
    AddKeysOf(keys);
    EditPrintLayout(layout);
    EXPECT_EQ(KeysLeft(), 0);
  }
};

std::string Shown(const std::string& s) {
  std::string out;
  // Read as unsigned, so that bytes above 126 are written as positive numbers: 12h and a line end
  // become "<18><13><10>".
  for (unsigned char c : s)
    out += c < 32 || c > 126 ? "<" + std::to_string(c) + ">" : std::string(1, char(c));
  return out;
}

// "field/length|before|after" per item, control bytes as <n>.
std::vector<std::string> Items(const PrintLayout& L) {
  std::vector<std::string> out;
  for (int i = 0; i < L.count; ++i) {
    const PrintField& f = L.fields[size_t(i)];
    out.push_back(std::to_string(f.fieldNo) + "/" + std::to_string(f.printLength) + "|" +
                  Shown(HeapText(f.textBefore)) + "|" + Shown(HeapText(f.textAfter)));
  }
  return out;
}

// The layout as the card program prints it, each field's value "X"s.
std::string Printed(const PrintLayout& L) {
  std::string out;
  for (int i = 0; i < L.count; ++i) {
    const PrintField& f = L.fields[size_t(i)];
    // A length of 0 adds no "X", only the texts: length 5 with "Naam " before it gives "Naam
    // XXXXX", and a text-only heading gives just its text.
    out += HeapText(f.textBefore) + std::string(f.printLength, 'X') + HeapText(f.textAfter);
  }
  return out;
}

// Queues Key values directly, for keys such as Shift-F5 that the tests build with KeyShiftF. They
// are read after those already queued, so calls can be mixed with AddKeysOf.
std::string Keys(std::initializer_list<Key> keys) {
  for (const Key& k : keys) AddKey(k);
  return "";
}

TEST_F(PrintEditTest, TheDefaultClipboardLayoutComesBackAsItWas) {
  CreateDefaultClipLayout(layout);
  ASSERT_GT(layout.count, 2);
  std::vector<std::string> before = Items(layout);
  Edit("{F7}");
  EXPECT_EQ(Items(layout), before);
  // The item ends with an empty text before it and, after it, 12h, a line end, 05h and a line end.
  // The part up to the first bar is cut off, so field and length do not matter here.
  EXPECT_EQ(Items(layout).back().substr(Items(layout).back().find('|')), "||<18><13><10><5><13><10>");
}

// One layout to build, and its items after a single pass through the editor without any change.
struct RoundTripCase {
  const char* name;
  std::function<void(PrintEditTest&)> build;
  std::vector<std::string> expected;  // after the round trip
};

TEST_F(PrintEditTest, LayoutsReadBackUpToTheNormalisations) {
  // Together 300 characters on one line. The first item takes 254 of them, all 200 "a" and 54 "b",
  // which leaves 46 "b" as the text before the field.
  const std::string a200(200, 'a'), b100(100, 'b');
  const RoundTripCase cases[] = {
      {"runs without texts get a blank between them",
       [](PrintEditTest& t) { t.Add(NAAM, 5); t.Add(PLAATS, 3); },
       {"1/5||", "4/3| |"}},
      {"a text line above a field line is an item of its own",
       [](PrintEditTest& t) { t.Add(NAAM, 5, "Klantenlijst\r\nNaam: ", "\r\n"); },
       {"0/0|Klantenlijst<13><10>|", "1/5|Naam: |<13><10>"}},
      {"a text after starting with a line end",
       [](PrintEditTest& t) { t.Add(NAAM, 5, "", "\r\n"); t.Add(PLAATS, 3, "Plaats ", "\r\n"); },
       {"1/5||<13><10>", "4/3|Plaats |<13><10>"}},
      {"a special code and the merge codes",
       [](PrintEditTest& t) { t.Add(NAAM, 5, "\x04" "1 ", "\x12\r\n\x05\r\n"); },
       {"1/5|<4>1 |<18><13><10><5><13><10>"}},
      {"an item of length 0 leaves, its text stays",
       [](PrintEditTest& t) { t.Add(0, 0, "Kop\r\n"); t.Add(NAAM, 5, "Naam "); },
       {"0/0|Kop<13><10>|", "1/5|Naam |"}},
      {"300 characters on a line split at 254",
       [&](PrintEditTest& t) { t.Add(0, 0, a200); t.Add(NAAM, 5, b100); },
       {"0/0|" + a200 + std::string(54, 'b') + "|", "1/5|" + std::string(46, 'b') + "|"}},
  };
  for (const RoundTripCase& c : cases) {
    // The layout is shared by the cases, so it is emptied and set up again before each build.
    PrintLayoutFree(layout);
    PrintLayoutInit(layout, 10, &CardFiles);
    c.build(*this);
    std::string printed = Printed(layout);
    Edit("{F7}");
    EXPECT_EQ(Items(layout), c.expected) << c.name;
    // Splitting text over other items must not change what is printed. The case with the added
    // blank is left out, as its 8 characters become 9, and so are results of one item, which have
    // no second item to look at.
    if (c.expected.size() > 1 && c.expected[1] != "4/3| |")
      EXPECT_EQ(Printed(layout), printed) << c.name;
  }
}

// Typed merge codes join the text after the field, while a special code typed there becomes a
// text-only item of its own.
TEST_F(PrintEditTest, TypedCodesAreStoredAsTheirBytes) {
  struct Case {
    const char* name;
    // A function and not a string, because one case queues Key values as well.
    std::function<void()> keys;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Ctrl-R and ^ R both give 12h", [] { AddKeysOf("{End}\x12^R^e{F7}"); },
       {"1/5||<18><18><5>"}},
      {"Shift-F5 then 1 types the date code", [] {
         AddKeysOf("{End}");
         // The second Shift-F5 is answered with "x", which is no choice: the expected items show
         // only the code of the first.
         Keys({KeyShiftF(5), CharKey('1'), KeyShiftF(5), CharKey('x'), KeyF(7)});
       },
       {"1/5||", "0/0|<4>1|"}},
  };
  for (const Case& c : cases) {
    PrintLayoutFree(layout);
    PrintLayoutInit(layout, 10, &CardFiles);
    Add(NAAM, 5);
    c.keys();
    // Called directly and not through Edit, since the case has already queued its keys.
    EditPrintLayout(layout);
    EXPECT_EQ(KeysLeft(), 0) << c.name;
    EXPECT_EQ(Items(layout), c.expected) << c.name;
  }
}

// The code is stored as two bytes but counted as 31. With 222 letters the sum is 253, within the
// limit of 254, and all stays in one text; with 224 it is 255, so the letters become an item of
// their own.
TEST_F(PrintEditTest, ASpecialCodeCountsThirtyOneTowardsTheLimit) {
  struct Case {
    int blanks;
    std::vector<std::string> expected;
  };
  const std::string code = "\x04" "1";
  for (const Case& c : {Case{222, {"1/5|" + std::string(222, 'a') + "<4>1|"}},
                        Case{224, {"0/0|" + std::string(224, 'a') + "|", "1/5|<4>1|"}}}) {
    PrintLayoutFree(layout);
    PrintLayoutInit(layout, 10, &CardFiles);
    Add(NAAM, 5, std::string(size_t(c.blanks), 'a') + code);
    Edit("{F7}");
    EXPECT_EQ(Items(layout), c.expected) << c.blanks;
  }
}

TEST_F(PrintEditTest, DeletingEverythingLeavesTheLayout) {
  // Neither text holds a line end, so the heading and the field share one line. The count of 0
  // expected below covers the text-only item too.
  Add(0, 0, "Kop");
  Add(NAAM, 5, "Naam ");
  // The field line goes with its item (asked through the key hook); the
  // empty text then changes nothing more.
  Edit("\x19\x19{F7}");
  EXPECT_EQ(layout.count, 0);
}

// A line typed above the first field would normally become a text-only item. With the layout full
// there is no place for it, so after the message the text stays with the first field, and no later
// field moves to another item.
TEST_F(PrintEditTest, AFullLayoutKeepsEveryRunWithItsItem) {
  // Two fields take turns, so a run that moved by one item would show the wrong field number.
  for (int i = 0; i < MaxLayoutFields; ++i) Add(i % 2 ? PLAATS : NAAM, 1);
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Maximum aantal velden overschreden.")); }, " "}});
  Edit("Kop{Enter}{F7}");
  EXPECT_EQ(WaitsMet, 1);
  ASSERT_EQ(layout.count, MaxLayoutFields);
  EXPECT_EQ(Items(layout)[0], "1/1|Kop<13><10>|");
  for (int i = 1; i < MaxLayoutFields; ++i)
    EXPECT_EQ(Items(layout)[size_t(i)], std::to_string(i % 2 ? PLAATS : NAAM) + "/1| |") << i;
}

// After the name, J or N answers whether the field name goes in front. A memo then asks for its
// number of lines, and a number asks whether it is a total, but only where totals are allowed:
// "NJ" after OMZET means no name, but a total, which gives type A.
TEST_F(PrintEditTest, NewItemsByF9) {
  struct Case {
    const char* name;
    bool totals;
    std::string keys;
    std::string item;  // the new item, "" when none
    char type;
    // For a memo this holds the number of lines: the answer 07 gives 7.
    int decimals;
  };
  const Case cases[] = {
      {"with its name", false, "{F9}PLAATS{Enter}J{F7}", "4/20|Plaats     : |", 'C', 0},
      {"without its name", false, "{F9}PLAATS{Enter}N{F7}", "4/20||", 'C', 0},
      {"a memo with its lines", false, "{F9}NOTITIE{Enter}N07{Enter}{F7}", "9/50||", 'M', 7},
      {"a number in a footer as a total", true, "{F9}OMZET{Enter}NJ{F7}", "7/10||", 'A', 2},
      {"a number elsewhere, no question", false, "{F9}OMZET{Enter}N{F7}", "7/10||", 'N', 2},
      {"an unknown name", false, "{F9}XYZ{Enter} {F7}", "", 0, 0},
  };
  for (const Case& c : cases) {
    PrintLayoutFree(layout);
    PrintLayoutInit(layout, 10, &CardFiles);
    EdTotalsAllowed = c.totals;
    // The answer about the name is remembered between edits, so each case starts from the same
    // one.
    EdIncludeFieldName = false;
    Edit(c.keys);
    if (c.item.empty()) {
      EXPECT_EQ(layout.count, 0) << c.name;
      continue;
    }
    ASSERT_EQ(layout.count, 1) << c.name;
    EXPECT_EQ(Items(layout)[0], c.item) << c.name;
    EXPECT_EQ(layout.fields[0].type, c.type) << c.name;
    EXPECT_EQ(layout.fields[0].decimals, c.decimals) << c.name;
    EXPECT_TRUE(layout.fields[0].fillOut) << c.name;
  }
  // Shared by the whole editor, so it is put back for the tests that follow.
  EdTotalsAllowed = false;
}

TEST_F(PrintEditTest, AnUnknownNameIsSaid) {
  // Edit queues no key after the name, so the message has to wait and can be checked. The blank
  // then closes it and F7 leaves the editor.
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs("Het veld XYZ komt niet voor in het dBASE bestand."));
                },
                " {F7}"}});
  Edit("{F9}XYZ{Enter}");
  EXPECT_EQ(WaitsMet, 1);
}

// The item typed at the start comes before the existing one, which moves to place 2 and gets the
// blank that separates two fields without text between them.
TEST_F(PrintEditTest, TheNameAnswerIsRememberedAndTheItemGoesToItsRun) {
  Add(NAAM, 5, "", "\r\n");
  EdIncludeFieldName = false;
  // A new item typed before the first run becomes item 1.
  Edit("{F9}PLAATS{Enter}J{F7}");
  EXPECT_TRUE(EdIncludeFieldName);
  ASSERT_EQ(layout.count, 2);
  EXPECT_EQ(Items(layout)[0], "4/20|Plaats     : |");
  EXPECT_EQ(Items(layout)[1], "1/5| |<13><10>");
}

TEST_F(PrintEditTest, ThePropertyDialogNeverLeavesARunOfZero) {
  Add(NAAM, 5);
  Add(PLAATS, 3);
  // Stands in for the dialog behind F6 and reports a change that sets the length to 0. Item
  // numbers count from 1, hence n - 1. The editor has to make it 1, as a field without length
  // would have no characters to be found by in the text.
  EditFieldPrintSettings = [](PrintLayout& L, int n) {
    L.fields[size_t(n - 1)].printLength = 0;
    return true;
  };
  Edit("{F6}{F7}");
  EXPECT_EQ(Items(layout), (std::vector<std::string>{"1/1||", "4/3| |"}));
}

TEST_F(PrintEditTest, HelpAndSpecialCodeScreens) {
  Add(NAAM, 5);
  ScriptWaits({{[] {
                  EXPECT_NE(Row(1).find("Wijzigen opmaak van uitvoer naar Printer/Prikbord"),
                            std::string::npos);
                  EXPECT_GT(RowOf("Shift-F5, Alt-S = Speciale functies"), 0);
                  EXPECT_GT(RowOf("Ctrl-BackSpace  = Wis tot einde woord"), 0);
                  // Queued from inside the check because Shift-F5 is a Key value: the blank closes
                  // the help, and Shift-F5 then opens the screen that the second wait looks at.
                  AddKey(CharKey(' '));
                  AddKey(KeyShiftF(5));
                },
                ""},
               {[] {
                  EXPECT_NE(Row(1).find("Invoegen van speciale functies"), std::string::npos);
                  EXPECT_GT(RowOf("worden binnen FCDESIGN weergegeven door het teken \"\x04\""), 0);
                  EXPECT_GT(RowOf("Keuze (F1=opheffen) : "), 0);
                },
                "5{F7}"}});
  AddKey(KeyF(3));
  EditPrintLayout(layout);
  EXPECT_EQ(WaitsMet, 2);
  // The code chosen with 5 lands in the text before the field, because the cursor was still at the
  // start of the line.
  EXPECT_EQ(Items(layout), (std::vector<std::string>{"1/5|<4>5|"}));
}

// Calls the status function directly, without running the editor, for one item of each kind of
// field.
TEST_F(PrintEditTest, TheStatusLineNamesTheItem) {
  struct Case {
    int field;
    const char* type;
  };
  for (Case c : {Case{NAAM, "Tekst"}, Case{SINDS, "Datum"}, Case{ACTIEF, "Ja/Nee"},
                 Case{NOTITIE, "Memo"}, Case{OMZET, "Getal"}, Case{POSTCODE, "Tekst"}}) {
    PrintLayoutFree(layout);
    PrintLayoutInit(layout, 10, &CardFiles);
    PrintField& f = Add(c.field, 4);
    f.fillOut = true;
    f.skipWhenEmpty = c.field == SINDS;
    // The function is given only an item number and finds the layout through this pointer, so it
    // has to be set before the call.
    EdPrintLayout = &layout;
    // Starts at 0, so that the 4 expected below can only come from the call.
    uint8_t length = 0;
    EdPrintFieldStatus(1, length);
    EXPECT_EQ(TxtFieldType, c.type) << c.field;
    EXPECT_EQ(length, 4);
    EXPECT_EQ(TxtFieldNote1, "Vast");
    EXPECT_EQ(TxtFieldNote2, c.field == SINDS ? "Skipleeg" : "");
    EXPECT_EQ(TxtFieldName, Trim(PrintFieldName(layout, 1)));
  }
  // The layout belongs to this test and goes with it, so the shared pointer must not keep pointing
  // there.
  EdPrintLayout = nullptr;
}

}  // namespace
}  // namespace fc::test
