/*
 * Checks how layouts, printers and settings are copied and compared, and how the master snapshot
 * is taken from them after a definition is read. The copies must own their texts and images, since
 * the snapshot outlives the configuration it came from. Equality is narrower than identity: each
 * kind of layout leaves out some fields, and a printer's settings are compared apart from its
 * layouts. The settings are globals, so a test that changes them first saves a master to compare
 * with or return to.
 */
#include "definition/snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/layouts.h"
#include "support/screen.h"
#include "tests/definition/definition_fixture.h"

namespace fc {
namespace {

using namespace test;

// Card files 0 and 1 both point at one table, so a field with link 1 finds the same descriptors as
// one with link 0.
struct SnapshotTest : DefinitionTest {
  DbfFile table;
  void SetUp() override {
    DefinitionTest::SetUp();
    MakeDescriptors(table, {{"NAAM", 'C', 0, 20, 0},
                            {"PLAATS", 'C', 0, 15, 0},
                            {"BEDRAG", 'N', 0, 8, 2},
                            {"OPMERK", 'M', 0, 10, 0}});
    CardFiles[0].table = &table;
    CardFiles[1].table = &table;
  }
  // A card with a label, two fields with texts and a box line.
  static void MakeCard(CardLayout& L) {
    CardLayoutInit(L, 1, 3, 80, 6, 2, &CardFiles);
    CardLayoutAddScreenLine(L, "Naam :");
    CardLayoutAddScreenLine(L, "\xC4\xC4\xC4\xC4");
    CardLayoutAddField(L, 1, 8, 3, 0);
    CardLayoutAddField(L, 4, 8, 4, 0);
    NewStr(L.fields[0].defaultText, "Jansen");
    NewStr(L.fields[0].helpText, "De naam");
    // The maximum of this field stays nil, so a copy has both set and unset texts to carry over.
    NewStr(L.fields[1].minText, "@MIN");
  }
  static void MakePrint(PrintLayout& L) {
    PrintLayoutInit(L, 2, &CardFiles);
    PrintLayoutAddField(L, 1, 0);
    PrintLayoutAddField(L, 3, 0);
    NewStr(L.fields[0].textBefore, "Naam: ");
    NewStr(L.fields[1].textAfter, "\r\n");
  }
  static void MakeList(ListLayout& L) {
    ListLayoutInit(L, 3, &CardFiles);
    ListLayoutAddField(L, 1, 0);
    ListLayoutAddField(L, 2, 1);
    ListLayoutAddField(L, 3, 0);
    L.fields[1].blanksBefore = 2;
    L.fields[2].fillOut = false;
  }
};

// The sources are freed before the copies are read, so a copy that merely shared a text or image
// would fail here.
TEST_F(SnapshotTest, CopiesOutliveTheirSource) {
  CardLayout card, cardCopy;
  PrintLayout print, printCopy;
  ListLayout list, listCopy;
  MakeCard(card);
  MakePrint(print);
  MakeList(list);
  CopyCardLayout(card, cardCopy);
  CopyPrintLayout(print, printCopy);
  CopyListLayout(list, listCopy);
  ASSERT_TRUE(CardLayoutsEqual(card, cardCopy));
  ASSERT_TRUE(PrintLayoutsEqual(print, printCopy));
  ASSERT_TRUE(ListLayoutsEqual(list, listCopy));
  // Kept apart because freeing the card gives up its image.
  std::vector<uint8_t> image = card.image;
  CardLayoutFree(card);
  PrintLayoutFree(print);
  ListLayoutFree(list);
  EXPECT_EQ(cardCopy.image, image);
  EXPECT_EQ(HeapText(cardCopy.fields[0].defaultText), "Jansen");
  EXPECT_EQ(HeapText(cardCopy.fields[0].helpText), "De naam");
  EXPECT_EQ(HeapText(cardCopy.fields[1].minText), "@MIN");
  // An unset text stays nil in the copy and does not become an empty one.
  EXPECT_FALSE(cardCopy.fields[1].maxText);
  EXPECT_EQ(cardCopy.fields[1].inputLetter, 'M');
  // The links are not duplicated: the copy refers to the same global card files.
  EXPECT_EQ(cardCopy.links, &CardFiles);
  EXPECT_EQ(HeapText(printCopy.fields[0].textBefore), "Naam: ");
  EXPECT_EQ(HeapText(printCopy.fields[1].textAfter), "\r\n");
  EXPECT_EQ(listCopy.fields[1].blanksBefore, 2);
  EXPECT_EQ(listCopy.capacity, 3);
  CardLayoutFree(cardCopy);
  PrintLayoutFree(printCopy);
}

TEST_F(SnapshotTest, CopyRules) {
  // Nil copies nothing: the target keeps its text.
  PString src, dst;
  NewStr(dst, "blijft");
  CopyHeapStr(src, dst);
  EXPECT_EQ(HeapText(dst), "blijft");
  NewStr(src, "nieuw");
  CopyHeapStr(src, dst);
  EXPECT_EQ(HeapText(dst), "nieuw");
  // Equal text at another address: the target has a string of its own.
  EXPECT_NE(src.get(), dst.get());

  // A layout of capacity 0 copies its header only, and the copy replaces
  // what the target held.
  CardLayout empty, target;
  empty.left = 1, empty.top = 3, empty.right = 80, empty.bottom = 9, empty.lineCount = 2;
  // The source has image bytes but no field capacity; the copy must leave them behind and still
  // clear the image and fields that MakeCard gives the target.
  empty.image.assign(10, 'x');
  MakeCard(target);
  CopyCardLayout(empty, target);
  EXPECT_EQ(target.bottom, 9);
  EXPECT_EQ(target.lineCount, 2);
  EXPECT_TRUE(target.fields.empty());
  EXPECT_TRUE(target.image.empty());

  // A private card-file entry goes with its copy.
  CardLayout own, ownCopy;
  // Without card files given, the layout makes a private entry, reached through own.
  CardLayoutInit(own, 1, 3, 80, 9, 1, nullptr);
  own.own->record.assign(12, 'r');
  CopyCardLayout(own, ownCopy);
  CardLayoutFree(own);
  ASSERT_TRUE(ownCopy.own);
  // The links must lead to the copy's own entry; pointing at the source's would leave them
  // dangling, as that was just freed.
  EXPECT_EQ(ownCopy.links, &ownCopy.own->entries);
  EXPECT_EQ(ownCopy.own->record, std::vector<uint8_t>(12, 'r'));
}

// Equality covers what the card shows and how its fields behave. The image alternates characters
// and attributes, so changing byte 1 alters a colour only and the cards stay equal, while one
// other letter in the label makes them differ. A maximum that is set to an empty text differs from
// one that is nil.
TEST_F(SnapshotTest, CardLayoutEqualityCountsTheImageTextNotTheLabelPlace) {
  CardLayout a, b;
  MakeCard(a);
  struct {
    const char* what;
    std::function<void(CardLayout&)> change;
    bool equal;
  } cases[] = {
      {"label text", [](CardLayout& L) { CardScreenPutRow("Naan :", L.image, 1, 80); }, false},
      {"label place", [](CardLayout& L) { L.fields[0].labelColumn = 3; }, true},
      {"label length", [](CardLayout& L) { L.fields[0].labelLength = 2; }, true},
      {"link", [](CardLayout& L) { L.fields[0].link = 1; }, true},
      {"attribute", [](CardLayout& L) { L.image[1] = 0x4F; }, true},
      {"scrolled", [](CardLayout& L) { L.firstShownLine = 1; }, true},
      {"help text", [](CardLayout& L) { NewStr(L.fields[0].helpText, "Naam"); }, false},
      {"help text gone", [](CardLayout& L) { DisposeStr(L.fields[0].helpText); }, false},
      {"maximum set", [](CardLayout& L) { NewStr(L.fields[1].maxText, ""); }, false},
      {"hotkey", [](CardLayout& L) { L.fields[0].hotkey = 'x'; }, false},
      {"mandatory", [](CardLayout& L) { L.fields[1].mandatory = 255; }, false},
      {"flags", [](CardLayout& L) { L.fields[1].flags = 8; }, false},
      {"edit order", [](CardLayout& L) { L.fields[1].editNo = 5; }, false},
      {"arrows", [](CardLayout& L) { L.arrowSwitch = true; }, false},
      {"window", [](CardLayout& L) { L.bottom = 7; }, false},
      {"lines", [](CardLayout& L) { CardLayoutAddScreenLine(L, ""); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per row undoes the previous change, so each row tests one difference.
    CopyCardLayout(a, b);
    c.change(b);
    EXPECT_EQ(CardLayoutsEqual(a, b), c.equal);
    // Asked both ways round, so a text that is nil on either side gives the same answer.
    EXPECT_EQ(CardLayoutsEqual(b, a), c.equal);
  }
  CardLayoutFree(a);
  CardLayoutFree(b);
}

// The two kinds leave out different things: a link counts for a list column but not for a print
// field, while the offset counts for neither. In print an empty text after differs from none at
// all, as in the card layout.
TEST_F(SnapshotTest, PrintAndListEqualityLeaveOutWhatTheFileDoesNotCompare) {
  PrintLayout a, b;
  MakePrint(a);
  struct {
    const char* what;
    std::function<void(PrintLayout&)> change;
    bool equal;
  } prints[] = {
      {"thousands separator", [](PrintLayout& L) { L.fields[1].thousandsSeparator = '.'; }, true},
      {"decimal separator", [](PrintLayout& L) { L.fields[1].decimalSeparator = ','; }, true},
      {"print formula", [](PrintLayout& L) { L.fields[1].printFormula = 2; }, true},
      {"optional flags", [](PrintLayout& L) { L.fields[1].optionalFlags = 1; }, true},
      {"link", [](PrintLayout& L) { L.fields[1].link = 1; }, true},
      {"offset", [](PrintLayout& L) { L.fields[1].offset = 99; }, true},
      {"text before", [](PrintLayout& L) { NewStr(L.fields[0].textBefore, "Naam:"); }, false},
      {"empty text after", [](PrintLayout& L) { NewStr(L.fields[0].textAfter, ""); }, false},
      {"skip when empty", [](PrintLayout& L) { L.fields[1].skipWhenEmpty = true; }, false},
      {"total", [](PrintLayout& L) { L.fields[1].type = 'A'; }, false},
      {"fill-out", [](PrintLayout& L) { L.fields[1].fillOut = false; }, false},
      {"a field less", [](PrintLayout& L) { PrintLayoutDeleteField(L, 2); }, false},
  };
  for (const auto& c : prints) {
    SCOPED_TRACE(c.what);
    CopyPrintLayout(a, b);
    c.change(b);
    EXPECT_EQ(PrintLayoutsEqual(a, b), c.equal);
  }
  // No fields: an array and none differ, two arrays are equal.
  PrintLayout none, noFields, noFields2;
  // Print layouts without fields are told apart by having an array or not, whatever its size:
  // capacities 3 and 1 are equal, but 3 and 0 differ.
  PrintLayoutInit(noFields, 3, &CardFiles);
  PrintLayoutInit(noFields2, 1, &CardFiles);
  EXPECT_FALSE(PrintLayoutsEqual(none, noFields));
  EXPECT_TRUE(PrintLayoutsEqual(noFields, noFields2));
  EXPECT_TRUE(PrintLayoutsEqual(none, PrintLayout{}));

  ListLayout la, lb;
  MakeList(la);
  // The capacity row enlarges the array along with the number, so only unused slots are added and
  // the columns still match.
  struct {
    const char* what;
    std::function<void(ListLayout&)> change;
    bool equal;
  } lists[] = {
      {"link", [](ListLayout& L) { L.fields[0].link = 3; }, false},
      {"offset", [](ListLayout& L) { L.fields[0].offset = 99; }, true},
      {"capacity", [](ListLayout& L) { L.capacity = 9, L.fields.resize(9); }, true},
      {"width", [](ListLayout& L) { L.fields[0].width = 5; }, false},
      {"gap", [](ListLayout& L) { L.fields[2].blanksBefore = 3; }, false},
      {"fill-out", [](ListLayout& L) { L.fields[2].fillOut = true; }, false},
      {"selection column", [](ListLayout& L) { L.selectionColumn = true; }, false},
      {"a column less", [](ListLayout& L) { ListLayoutDeleteField(L, 3); }, false},
  };
  for (const auto& c : lists) {
    SCOPED_TRACE(c.what);
    CopyListLayout(la, lb);
    c.change(lb);
    EXPECT_EQ(ListLayoutsEqual(la, lb), c.equal);
  }
  // Without columns only the selection column counts.
  ListLayout emptyA, emptyB;
  // Unlike a print layout, a list with an empty array equals one with no array.
  ListLayoutInit(emptyA, 4, &CardFiles);
  EXPECT_TRUE(ListLayoutsEqual(emptyA, emptyB));
  emptyB.selectionColumn = true;
  EXPECT_FALSE(ListLayoutsEqual(emptyA, emptyB));
}

// Copying a printer takes its layouts along, but comparing it does not look at them. Whoever needs
// to know whether a printer changed must compare the layouts separately.
TEST_F(SnapshotTest, PrinterDefsCompareTheirSettingsOnly) {
  PrinterDef a, b;
  a.name = "Laser";
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  a.beginJob = "\x1B" "E";
  a.linesPerPage = 66;
  MakePrint(a.layouts[PrintBody]);
  CopyPrinterDef(a, b);
  EXPECT_TRUE(PrinterDefsEqual(a, b));
  EXPECT_TRUE(PrintLayoutsEqual(a.layouts[PrintBody], b.layouts[PrintBody]));
  // The body is now gone from b alone, yet the printers still compare as equal.
  PrintLayoutFree(b.layouts[PrintBody]);
  EXPECT_TRUE(PrinterDefsEqual(a, b));
  b.labelsDown = 9;
  EXPECT_FALSE(PrinterDefsEqual(a, b));
  // Copying the settings leaves the target's layouts alone.
  PrintLayoutInit(b.layouts[PrintFooter], 1, &CardFiles);
  // The settings come back, labelsDown included, but the body of a is not copied and the footer of
  // b keeps its capacity.
  CopyPrinterSettings(a, b);
  EXPECT_TRUE(PrinterDefsEqual(a, b));
  EXPECT_EQ(b.layouts[PrintFooter].capacity, 1);
  EXPECT_EQ(b.layouts[PrintBody].count, 0);
}

// Every setting that code 31 writes (and the rights of codes 51 to 54)
// counts; the delete rights and card visibility names do not.
TEST_F(SnapshotTest, SettingsEqualToMasterCoversEveryStoredSetting) {
  // A row changes one global to a value other than its default. The last column says whether the
  // comparison with the master should miss it.
  struct {
    const char* what;
    std::function<void()> change;
    bool equal;
  } cases[] = {
      {"up/down accept", [] { UpDownAccept = true; }, false},
      {"clipboard auto save", [] { ClipboardAutoSave = false; }, false},
      {"clipboard hides invisible", [] { ClipboardHideInvisible = true; }, false},
      {"memo buffer", [] { SetMemoBufferSize(4096); }, false},
      {"memo lines", [] { MemoViewLines = 20; }, false},
      {"display file name", [] { DisplayFileName = false; }, false},
      {"ask for menu", [] { AskForMenu = true; }, false},
      {"colour of disabled option", [] { ColorPalette[RoleDisabledOption] = 0x08; }, false},
      {"mono hotkey", [] { MonoPalette[RoleOptionHotkey] = 0x01; }, false},
      {"colour frames", [] { ColorPalette[RoleFrames] = 0x1E; }, false},
      {"mono errors", [] { MonoPalette[RoleErrorMessages] = 0x70; }, false},
      {"sound length", [] { SoundLengthPct = 50; }, false},
      {"sound pitch", [] { SoundPitchPct = 150; }, false},
      {"force shell colours", [] { ForceShellColors = true; }, false},
      {"lookup column", [] { LookupListColumn = 1; }, false},
      {"lookup row", [] { LookupListRow = 2; }, false},
      {"lookup rows above", [] { LookupListRowsAbove = 3; }, false},
      {"lookup rows below", [] { LookupListRowsBelow = 9; }, false},
      {"selection backwards", [] { SelectionBackwards = true; }, false},
      {"multi-user", [] { MultiuserMode = -1; }, false},
      {"rights to change", [] { RightsToChange = false; }, false},
      {"modify rights", [] { ModifyRightsFormula = "MAG"; }, false},
      {"save condition", [] { SaveConditionFormula = "BEWAAR"; }, false},
      {"delete rights", [] { DeleteRightsFormula = "WEG"; }, true},
      {"card visible", [] { CardVisibleFormula = "ZIEN"; }, true},
      {"application name", [] { ApplicationName = "Andere"; }, true},  // not a setting
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Defaults are restored before the master is saved; otherwise the change of the previous row
    // would become part of the new master.
    SetConfigDefaults();
    SaveMasterSettings();
    // Shows that the starting point is equal, so a difference found below comes from the row's own
    // change.
    ASSERT_TRUE(SettingsEqualToMaster());
    c.change();
    EXPECT_EQ(SettingsEqualToMaster(), c.equal);
  }
}

// Restoring brings back more than the comparison covers: the delete rights return to empty
// although SettingsEqualToMaster ignores them. The multi-user mode goes the other way: it is
// compared but not restored, so a value of 1 survives and leaves the settings unequal.
TEST_F(SnapshotTest, RestoreMasterSettingsKeepsTheMultiuserMode) {
  // The buffer has to exist first, so that the test can see it resized from 4096 back to 2048
  // bytes and not just the number change.
  EnsureMemoBuffer();
  SaveMasterSettings();
  ColorSet colours = ColorPalette;
  UpDownAccept = true;
  SetMemoBufferSize(4096);
  ColorPalette[RoleFrames] = 0x1E;
  // Puts the changed colours into use, so the check on ColorRoles proves that restoring also
  // replaces the colours being shown.
  SetPalette(ColorPalette);
  SelectionBackwards = true;
  DeleteRightsFormula = "WEG";
  MultiuserMode = 1;
  RestoreMasterSettings();
  EXPECT_FALSE(UpDownAccept);
  EXPECT_EQ(MemoBufferSize, 2048);
  EXPECT_EQ(MemoBuffer.size(), 2048u);  // the buffer follows its size
  EXPECT_EQ(ColorPalette, colours);
  EXPECT_EQ(ColorRoles, colours);  // a colour screen shows the colour set
  EXPECT_FALSE(SelectionBackwards);
  EXPECT_EQ(DeleteRightsFormula, "");
  EXPECT_EQ(MultiuserMode, 1);
  EXPECT_FALSE(SettingsEqualToMaster());  // only the multi-user mode differs
}

// The hook runs after a definition is read. By default it takes nothing; once ClearMasterSnapshot
// has been called, the same call fills the snapshot from the main layouts, clipboard layouts,
// printers and settings.
TEST_F(SnapshotTest, TheDesignerTakesTheSnapshotAfterEachDefinitionRead) {
  MakeCard(MainCardLayout);
  MakeList(MainListLayout);
  MakePrint(ClipRecordLayout);
  // One printer gets a header and a name, to show that its layouts and settings are both taken.
  MakePrint(Printers[3].layouts[PrintHeader]);
  Printers[3].name = "Matrix";
  AfterDefReadHook();  // the configuration's default: nothing taken
  EXPECT_EQ(MasterSnapshot.card.capacity, 0);
  ClearMasterSnapshot();
  AfterDefReadHook();
  // A reference, so the checks after the drop see the current state of the snapshot and not an
  // earlier copy.
  const MasterSnapshotRec& s = MasterSnapshot;
  EXPECT_TRUE(CardLayoutsEqual(s.card, MainCardLayout));
  EXPECT_TRUE(ListLayoutsEqual(s.list, MainListLayout));
  EXPECT_TRUE(PrintLayoutsEqual(s.clipCard, ClipRecordLayout));
  EXPECT_TRUE(PrintLayoutsEqual(s.clipList, ClipListLayout));
  EXPECT_TRUE(PrinterDefsEqual(s.printers[3], Printers[3]));
  EXPECT_TRUE(PrintLayoutsEqual(s.printers[3].layouts[PrintHeader], Printers[3].layouts[PrintHeader]));
  EXPECT_TRUE(SettingsEqualToMaster());
  // The snapshot owns its copies: the configuration can go.
  FreeConfigData();
  EXPECT_EQ(HeapText(s.card.fields[0].defaultText), "Jansen");
  // The main card is empty now and the snapshot is not, so they must differ.
  EXPECT_FALSE(CardLayoutsEqual(s.card, MainCardLayout));
  // Dropping frees the layouts but does not reset the printer settings, so the name can still be
  // read afterwards.
  DropMasterSnapshot();
  // Capacities are not negative here, so a sum of 0 means that each of the three is 0.
  EXPECT_EQ(s.card.capacity + s.list.capacity + s.clipCard.capacity, 0);
  EXPECT_EQ(s.printers[3].layouts[PrintHeader].capacity, 0);
  EXPECT_EQ(s.printers[3].name, "Matrix");  // the settings part stays
}

// Each column becomes a print field: its width is the print length, its gap turns into a text of
// that many blanks before it, and the last column ends the line. A gap of 2 gives two blanks, a
// gap of 0 gives no text at all.
TEST_F(SnapshotTest, ListToPrintLayoutMakesAPrinterBody) {
  ListLayout list;
  MakeList(list);
  // Width and decimals are moved off their defaults, so the result shows that they come from the
  // column and not from the table.
  list.fields[0].width = 12;
  list.fields[2].decimals = 1;
  PrintLayout print;
  // The target starts with two fields and their texts, which the conversion has to replace: the
  // old "Naam: " may not remain on the first field.
  MakePrint(print);
  ListToPrintLayout(list, print);
  ASSERT_EQ(print.count, 3);
  EXPECT_EQ(print.capacity, 3);
  EXPECT_EQ(print.links, &CardFiles);
  struct {
    bool textBefore;
    std::string before;
    int length, decimals, link;
    bool fillOut;
  } want[] = {{false, "", 12, 0, 0, false}, {true, "  ", 15, 0, 1, true}, {true, " ", 8, 1, 0, false}};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const PrintField& f = print.fields[size_t(n)];
    // Checked apart from the text, because HeapText gives an empty string for nil as well.
    EXPECT_EQ(bool(f.textBefore), want[n].textBefore);
    EXPECT_EQ(HeapText(f.textBefore), want[n].before);
    EXPECT_EQ(f.printLength, want[n].length);
    EXPECT_EQ(f.decimals, want[n].decimals);
    EXPECT_EQ(f.link, want[n].link);
    EXPECT_EQ(f.fillOut, want[n].fillOut);
    EXPECT_EQ(f.fieldNo, list.fields[size_t(n)].fieldNo);
  }
  EXPECT_FALSE(print.fields[0].textAfter);
  EXPECT_FALSE(print.fields[1].textAfter);
  // Only the last field carries the line break, so the columns of a card print on one line.
  EXPECT_EQ(HeapText(print.fields[2].textAfter), "\r\n");
  // An empty list gives an empty body.
  ListLayout empty;
  // Run on the filled body: the three fields go, while the links to the card files stay usable.
  ListToPrintLayout(empty, print);
  EXPECT_EQ(print.count, 0);
  EXPECT_EQ(print.links, &CardFiles);
}

}  // namespace
}  // namespace fc
