// The list layout editor by scripted keys on the example's table (C, N, D,
// L and M fields) with one linked table: the columns it leaves, its mode,
// rows 1 and 3 as they stood at the last key, and its tones.
#include "designer/listedit.h"

#include <functional>

#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/pulldowns.h"
#include "designer/state.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "support/keys.h"
#include "tests/common/keynames.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {
namespace {

// Field numbers of the example's table.
constexpr int Naam = 1, Plaats = 4, Sinds = 6, Omzet = 7, Actief = 8, Notitie = 9;

struct ListEditTest : DesignerTest {
  // CardFiles[1] points at this member, so TearDown clears that pointer before the fixture and its
  // table are gone.
  DbfFile linked;
  ListLayout layout;

  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(LoadExample());
    // Link 1: a table whose field 1 has the main table's first name.
    linked.fields = {FieldDesc{}, FieldDesc{"NAAM", 'C', 1, 25, 0, 0},
                     FieldDesc{"KORTING", 'N', 26, 5, 1, 0}};
    linked.fieldCount = 2;
    CardFiles[1].name = "Relaties";
    CardFiles[1].table = &linked;
    LinkCount = 1;
    Make({Naam, Sinds, Actief});
  }
  void TearDown() override {
    CardFiles[1].table = nullptr;
    DesignerTest::TearDown();
  }
  // Replaces the layout with these fields of the main table, link 0. The old one is freed first,
  // so a test may call this repeatedly; an empty list leaves just the editor's end column.
  void Make(std::vector<int> fields) {
    ListLayoutFree(layout);
    ListLayoutInit(layout, 1, &CardFiles);
    for (int f : fields) ListLayoutAddField(layout, f, 0);
  }
  // Runs the editor on the keys; the script's end would be a failure.
  void Run(const std::string& keys) {
    // Clearing the log here makes Tones() cover one run of the editor and not the runs before it.
    ToneLog().clear();
    AddKeysOf(keys);
    EditListLayout(layout);
    EXPECT_EQ(KeysLeft(), 0);
  }
};

// Writes the columns as one line to compare: name and link number, w for width, g for the gap
// before it, fix or adj from fillOut, and d for decimals. On a date column that last number
// carries the date form: d32 goes with YY-MM-DD on row 1.
std::string Describe(const ListLayout& L) {
  std::string out;
  for (int n = 1; n <= L.count; ++n) {
    const ListField& f = L.fields[size_t(n - 1)];
    std::string name = Trim(LinkFieldDesc(L.links, f.link, f.fieldNo).name);
    out += (n > 1 ? " | " : "") + name + "@" + std::to_string(f.link) + " w" +
           std::to_string(f.width) + " g" + std::to_string(f.blanksBefore) +
           (f.fillOut ? " fix" : " adj") + " d" + std::to_string(f.decimals);
  }
  return out;
}

// Gives the logged tones in order as pitch/length, so "500/40 500/40" is the same tone twice and
// an empty string means silence.
std::string Tones() {
  std::string out;
  for (const ToneEntry& t : ToneLog())
    out += (out.empty() ? "" : " ") + std::to_string(t.hz) + "/" + std::to_string(t.ms);
  return out;
}

// A hex escape takes in every hex digit after it, so the text behind an escape here must not begin
// with 0 to 9 or A to F.
const std::string Arrows = "\x1B\x1A=Verplaats  Ctrl\x1B\x1A=Lengte  ";
// Row 1 while the cursor is on a gap or on the end column. On a column itself it names RETURN with
// F6 or, on the first column, with *.
const std::string OnGap = Arrows + "Ins=Nieuw veld  Del=Verwijder veld rechts";
const std::string Base = "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0 | ACTIEF@0 w3 g1 fix d0";
// NAAM fills 30 places, then a gap of 1, Sinds in 8, a gap of 1 and Actief cut to its width of 3.
// That gives four blanks between Sinds and Act.
const std::string BaseLine = Pad("Naam", 30) + " Sinds    Act";

TEST_F(ListEditTest, KeyRuns) {
  // Columns and gaps are separate stops, and column 1 has no gap before it. One Right therefore
  // reaches the gap of column 2, two reach column 2, four column 3 and five the end column. The
  // first case shows that NAAM cannot grow beyond 30.
  struct Case {
    const char* what;
    // Runs after the base layout is made, so it may replace the columns or adjust single values in
    // them; nullptr keeps the base.
    std::function<void(ListEditTest&)> setup;  // after the base layout
    std::string keys;                          // F7 follows
    std::string columns;
    std::string row1;  // its start; the rest blank
    std::string row3;
    std::string tones;
  } cases[] = {
      {"Ctrl-Right past the table length: cut back with a tone", nullptr, "{CRight}", Base,
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Niet", BaseLine, "500/30"},
      {"Ctrl-Left twice on the first column", nullptr, "{CLeft}{CLeft}",
       "NAAM@0 w28 g0 adj d0 | SINDS@0 w8 g1 fix d0 | ACTIEF@0 w3 g1 fix d0",
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Niet",
       Pad("Naam", 28) + " Sinds    Act", ""},
      {"Ctrl-Left at width 1", nullptr, "{Right}{Right}{Right}{Right}{CLeft}{CLeft}{CLeft}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0 | ACTIEF@0 w1 g1 fix d0",
       Arrows + "RETURN=Kies veld  F6=Wijzig: Vaste positie", Pad("Naam", 30) + " Sinds    A",
       "800/30"},
      {"Ctrl-Right at width 78",
       [](ListEditTest& t) {
         t.Make({Naam, Sinds, Notitie});
         // A gap of 1 and a width of 78 make 79, still under 80, so the tone comes from the limit
         // on the width and not from the one on their sum.
         t.layout.fields[2].width = 78;
       },
       "{Right}{Right}{Right}{Right}{CRight}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0 | NOTITIE@0 w78 g1 fix d0",
       Arrows + "RETURN=Kies veld  F6=Wijzig: Vaste positie", "", "500/30"},
      {"Left on column 1 stays there", nullptr, "{Left}{STab}", Base,
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Niet", BaseLine, "300/30 300/30"},
      {"BackSpace at a gap of 1", nullptr, "{Right}{BS}", Base, OnGap, BaseLine, "700/30"},
      {"Ctrl-Left takes a gap to 0, not below", nullptr, "{Right}{CLeft}{CLeft}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g0 fix d0 | ACTIEF@0 w3 g1 fix d0", OnGap,
       Pad("Naam", 30) + "Sinds    Act", "700/30"},
      {"blanks and Ctrl-Right widen a gap", nullptr, "{Right}{Right}{Right}{Space}{CRight}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0 | ACTIEF@0 w3 g3 fix d0", OnGap,
       Pad("Naam", 30) + " Sinds      Act", ""},
      {"Right past the end column", nullptr, "{Right}{Right}{Right}{Right}{Right}{Right}{Tab}",
       Base, OnGap, BaseLine, "500/40 500/40"},
      {"Left on the gap of column 1", [](ListEditTest& t) { t.Make({}); }, "{Left}", "", OnGap, "",
       "500/30"},
      {"a gap cut where gap and width pass 80",
       [](ListEditTest& t) {
         t.Make({Naam, Sinds, Notitie});
         // The gap of 39 and the memo's width of 40 make 79. The first blank brings them to 80;
         // the second would make 81, so the gap stays at 40 and one tone sounds.
         t.layout.fields[2].blanksBefore = 39;
       },
       "{Right}{Right}{Right}{Right}{Left}{Space}{Space}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0 | NOTITIE@0 w40 g40 fix d0", OnGap, "",
       "400/30"},
      {"widening cuts the gap",
       [](ListEditTest& t) {
         t.Make({Naam, Sinds, Notitie});
         // Gap and width already make 80 here. Widening the column to 41 is allowed and takes the
         // place from the gap, which drops to 39 without a tone.
         t.layout.fields[2].blanksBefore = 40;
       },
       "{Right}{Right}{Right}{Right}{CRight}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0 | NOTITIE@0 w41 g39 fix d0",
       Arrows + "RETURN=Kies veld  F6=Wijzig: Vaste positie", "", ""},
      {"F6 on a date column: the form flips only when it was adjoining", nullptr,
       "{Right}{Right}{F6}{F6}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d32 | ACTIEF@0 w3 g1 fix d0",
       Arrows + "RETURN=Kies veld  F6=Wijzig: Vaste positie YY-MM-DD", BaseLine, ""},
      {"F6 on a gap switches the column after it", nullptr, "{Right}{F6}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 adj d0 | ACTIEF@0 w3 g1 fix d0", OnGap, BaseLine, ""},
      {"* shows the selection column", nullptr, "*", Base,
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Wel ", "* " + BaseLine, ""},
      {"Ins before column 1", nullptr, "{Ins}{Enter}PLAATS{Enter}",
       "PLAATS@0 w20 g0 fix d0 | NAAM@0 w30 g1 adj d0 | SINDS@0 w8 g1 fix d0 | ACTIEF@0 w3 g1 fix "
       "d0",
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Niet",
       Pad("Plaats", 20) + " " + Pad("Naam", 30) + " Sinds    Act", ""},
      {"F9 on a gap puts the new column in front of that column", nullptr,
       "{Right}{Right}{Right}{F9}{Enter}OMZET{Enter}",
       "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0 | OMZET@0 w10 g1 fix d2 | ACTIEF@0 w3 g1 fix "
       "d0",
       Arrows + "RETURN=Kies veld  F6=Wijzig: Vaste positie",
       Pad("Naam", 30) + " Sinds    Omzet      Act", ""},
      {"Enter takes a field of the linked table", nullptr, "{Enter}{Down}{Enter}NAAM{Enter}",
       "NAAM@1 w25 g0 fix d0 | SINDS@0 w8 g1 fix d0 | ACTIEF@0 w3 g1 fix d0",
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Niet",
       Pad("Naam", 25) + " Sinds    Act", ""},
      {"a yes/no field chosen is 3 wide, a memo 40", nullptr,
       "{Right}{Right}{Enter}{Enter}ACTIEF{Enter}{Right}{Right}{Enter}{Enter}NOTITIE{Enter}",
       "NAAM@0 w30 g0 adj d0 | ACTIEF@0 w3 g1 fix d0 | NOTITIE@0 w40 g1 fix d0",
       Arrows + "RETURN=Kies veld  F6=Wijzig: Vaste positie",
       Pad("Naam", 30) + " Act " + Pad("Notitie", 40), ""},
      {"Del on the end column asks nothing", nullptr, "{Right}{Right}{Right}{Right}{Right}{Del}",
       Base, OnGap, BaseLine, ""},
      {"Del on column 1: the next one starts the line", nullptr, "{Del}J",
       "SINDS@0 w8 g0 fix d0 | ACTIEF@0 w3 g1 fix d0",
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Niet", "Sinds    Act", ""},
      {"Del on the last column: the end column's gap", nullptr,
       "{Right}{Right}{Right}{Right}{Del}J", "NAAM@0 w30 g0 adj d0 | SINDS@0 w8 g1 fix d0", OnGap,
       Pad("Naam", 30) + " Sinds", ""},
      {"Del answered Nee", nullptr, "{Del}N", Base,
       Arrows + "RETURN=Kies veld  *=Wel/Niet tonen * selectie: Niet", BaseLine, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same three columns, so the order of the cases does not matter and
    // one can be added or dropped freely.
    Make({Naam, Sinds, Actief});
    if (c.setup) c.setup(*this);
    Run(c.keys + "{F7}");
    EXPECT_EQ(Describe(layout), c.columns);
    // Padding to 80 compares the whole row, so text left behind by a longer line on row 1 would
    // fail the case.
    EXPECT_EQ(Row(1), Pad(c.row1, 80));
    // An empty row3 skips this check. It is used where the columns are wider than the screen and
    // the line scrolls, and where there are no columns.
    if (!c.row3.empty()) EXPECT_EQ(Row(3), Pad(c.row3, 80));
    EXPECT_EQ(Tones(), c.tones);
  }
}

// The line scrolls so that the current column ends on it: the end column
// with 5 to spare, a narrow column that others follow with 2. The current
// column's header, or its gap, is in the editing colour.
TEST_F(ListEditTest, WideLinesScrollToTheCurrentColumn) {
  Make({Naam, Sinds, Omzet, Actief, Notitie});
  // The columns and their gaps take 30, 9, 11, 4 and 41 places, so the memo covers 56 to 95, and
  // the last blank at 96 is the end column.
  std::string line = Pad("Naam", 30) + " Sinds    Omzet      Act " + Pad("Notitie", 40) + " ";
  Run("{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{F7}");  // on the memo
  // The memo ends at 95, so the line scrolls by 95 - 80 = 15. Its first character, at 56, then
  // stands in screen column 41, which is where the editing colour begins.
  EXPECT_EQ(Row(3), Pad(line.substr(15), 80));
  EXPECT_EQ(AttrAt(40, 3), ColorRoles[RoleHighlight]);
  EXPECT_EQ(AttrAt(41, 3), ColorRoles[RoleEditing]);
  EXPECT_EQ(AttrAt(80, 3), ColorRoles[RoleEditing]);
  Run("{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{F7}");  // its end
  // The end column at 96 needs 5 more places, 101 in all, so the line scrolls by 21 and the end
  // column shows at 75. The places on either side keep the normal header colour.
  EXPECT_EQ(Row(3), Pad(line.substr(21), 80));
  EXPECT_EQ(AttrAt(74, 3), ColorRoles[RoleHighlight]);
  EXPECT_EQ(AttrAt(75, 3), ColorRoles[RoleEditing]);
  EXPECT_EQ(AttrAt(76, 3), ColorRoles[RoleHighlight]);

  Make({Naam, Notitie, Actief, Naam});
  // NAAM takes 30 places, a gap of 1 and the memo's 45 bring the line to 76, and after another gap
  // ACTIEF starts at 78.
  layout.fields[1].width = 45;
  layout.fields[2].width = 2;  // ends on 79: 2 more scroll the line by 1
  Run("{Right}{Right}{Right}{Right}{F7}");
  EXPECT_EQ(Row(3).substr(0, 3), "aam");
  // At width 3 the column no longer counts as narrow, so it gets no extra places, and ending
  // exactly on 80 needs no scrolling.
  layout.fields[2].width = 3;  // ends on 80
  Run("{Right}{Right}{Right}{Right}{F7}");
  EXPECT_EQ(Row(3).substr(0, 4), "Naam");
  Make({Naam, Notitie, Actief});
  layout.fields[1].width = 45;
  layout.fields[2].width = 2;  // the last column: nothing follows
  Run("{Right}{Right}{Right}{Right}{F7}");
  EXPECT_EQ(Row(3).substr(0, 4), "Naam");
}

TEST_F(ListEditTest, AnAbortAsksOnlyAfterChangesAndJaKeepsThem) {
  ListLayout before;
  // A full copy taken before any key, since the editor works on layout itself and an abort has to
  // bring back exactly this.
  CopyListLayout(layout, before);
  Run("{F1}");  // unchanged: no question
  EXPECT_TRUE(IsAbortKey());
  EXPECT_TRUE(ListLayoutsEqual(layout, before));

  // The width and the selection column are both changed, so the comparison shows that N undoes the
  // flag of the list as well as the values of its columns.
  Run("{CLeft}*{F1}N");
  EXPECT_TRUE(IsAbortKey());
  EXPECT_TRUE(ListLayoutsEqual(layout, before));
  EXPECT_TRUE(MessageIs("Wijzigingen bewaren"));

  Run("{CLeft}*{Esc}J");
  EXPECT_FALSE(IsAbortKey());
  // The caller learns from the last key how the editor ended, so after J the Esc has to be
  // replaced by F7, six scan codes after F1.
  EXPECT_EQ(LastScan, ScanF1 + 6) << "kept changes count as F7";
  EXPECT_TRUE(layout.selectionColumn);
  EXPECT_EQ(layout.fields[0].width, 29);
  EXPECT_EQ(layout.count, 3);

  // An aborted pick ends the editor as the abort key it was.
  Run("{Right}{Right}{CRight}{CLeft}{CLeft}{Enter}{Esc}J");
  EXPECT_EQ(layout.fields[1].width, 7);
}

TEST_F(ListEditTest, KeySetsAsBeforeAndTheEndColumnGone) {
  // The editor changes these two global key sets while it runs, so they are copied first to check
  // that it puts them back.
  KeySet exits = ExitScans, hot = HotScans;
  // Five Rights reach the end column, which exists during editing alone. Widening its gap must
  // leave no trace in the layout, hence the comparison with Base.
  Run("{Right}{Right}{Right}{Right}{Right}{Space}{F7}");  // the end column's gap widened
  EXPECT_EQ(ExitScans, exits);
  EXPECT_EQ(HotScans, hot);
  EXPECT_EQ(Describe(layout), Base);
  EXPECT_FALSE(IsAbortKey());

  // F7 ends only the editor it was added for: an exit key before stays one.
  ExitScans.set(ScanF1 + 6);
  Run("{F7}");
  EXPECT_TRUE(ExitScans[ScanF1 + 6]);
}

// At most 125 columns: Ins then picks nothing.
TEST_F(ListEditTest, TheColumn126IsRefused) {
  // With 124 columns one more still fits. It goes in front, so it takes the gap of 0 that starts
  // the line, and the former first column gets a gap of 1.
  Make(std::vector<int>(124, Actief));
  Run("{Ins}{Enter}NAAM{Enter}{F7}");
  ASSERT_EQ(layout.count, 125);
  EXPECT_EQ(layout.fields[0].fieldNo, Naam);
  EXPECT_EQ(layout.fields[0].blanksBefore, 0);
  EXPECT_EQ(layout.fields[1].blanksBefore, 1);
  // Ins at 125 must not open the field choice. If it did, F7 would be read there and not by the
  // editor.
  Run("{Ins}{F7}");
  EXPECT_EQ(layout.count, 125);
}

// A detail list item: an empty list starts as the main list; F7 is a
// change the snapshot does not see, an abort none.
TEST_F(ListEditTest, DetailListsFromTheListMenu) {
  CardFiles[1].detailLink = true;
  CardFiles[1].detailList = &DetailLists[1];
  for (const char* end : {"{Esc}", "{F7}"}) {
    // Emptying the list on each pass makes the editor fill it from the main list again. That
    // filling remains even after Esc; the way of ending decides whether ConfigChanged is set.
    ListLayoutFree(DetailLists[1]);
    ConfigChanged = false;
    ListMenuChoice = 3;
    AddKeysOf(std::string("{Enter}") + end);
    ListMenu();
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_TRUE(ListLayoutsEqual(DetailLists[1], MainListLayout)) << end;
    EXPECT_EQ(ConfigChanged, std::string(end) == "{F7}") << end;
  }
  // Its own columns are edited, not the main list's.
  ListLayout main;
  // The loop left DetailLists[1] with the main list's columns. Deleting one must lower its count
  // alone, and this copy shows whether the main list was touched as well.
  CopyListLayout(MainListLayout, main);
  ListMenuChoice = 3;
  AddKeysOf("{Enter}{Del}J{F7}");
  ListMenu();
  EXPECT_EQ(DetailLists[1].count, MainListLayout.count - 1);
  EXPECT_TRUE(ListLayoutsEqual(MainListLayout, main));
}

// Both positions count from 1, and the second is where the field stands afterwards: moving 1 to 3
// turns 1 2 3 4 into 2 3 1 4. A move onto itself, from 0 or to 5 with four columns leaves the
// order alone.
TEST(ListLayoutMoveField, Cases) {
  struct Case {
    int from, to;
    std::vector<int> order;
  } cases[] = {
      {1, 3, {2, 3, 1, 4}}, {4, 1, {4, 1, 2, 3}}, {2, 3, {1, 3, 2, 4}},
      {2, 2, {1, 2, 3, 4}}, {0, 2, {1, 2, 3, 4}}, {2, 5, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    ListLayout L;
    ListLayoutInit(L, 6, nullptr);
    // Count and field numbers are set directly, so no table is needed. The fifth record keeps
    // field number 0, and the last check uses it to see that the move stays within the four
    // columns.
    L.count = 4;
    for (int n = 1; n <= 4; ++n) L.fields[size_t(n - 1)].fieldNo = uint8_t(n);
    ListLayoutMoveField(L, c.from, c.to);
    std::vector<int> order;
    for (int n = 1; n <= L.count; ++n) order.push_back(L.fields[size_t(n - 1)].fieldNo);
    EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    EXPECT_EQ(L.fields[4].fieldNo, 0) << "records past the count stay";
  }
}

}  // namespace
}  // namespace fc::test
