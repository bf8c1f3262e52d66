/*
 * Keeps a second copy of the card, list, clipboard and printer layouts and of the settings, so
 * that the live ones can be compared with it and the settings put back. ClearMasterSnapshot hooks
 * TakeMasterSnapshot to the reading of a definition; that copies the live globals into
 * MasterSnapshot, on which the restore and the settings comparison then draw. The layout copies
 * free their target first, because CopyHeapStr leaves its target untouched for a null source. The
 * equality tests take two records of a kind and go down from layout to field to text.
 */
#include "definition/snapshot.h"

#include "definition/cardlayout.h"
#include "definition/layouts.h"

namespace fc {

namespace {

// The settings record's fields, and the globals they copy, in one order.
template <typename S>
auto SettingsFields(S& s) {
  // std::tie makes a tuple of references, so one assignment moves the whole set either way and one
  // == compares it. The order must match SettingsGlobals item for item: two settings of the same
  // type that changed places in one list would still compile and land in each other's variable.
  return std::tie(s.upDownAccept, s.clipboardAutoSave, s.clipboardHideInvisible, s.memoBufferSize,
                  s.memoViewLines, s.displayFileName, s.askForMenu, s.colorPalette, s.monoPalette,
                  s.soundLengthPct, s.soundPitchPct, s.forceShellColors, s.lookupListColumn,
                  s.lookupListRow, s.lookupListRowsAbove, s.lookupListRowsBelow,
                  s.selectionBackwards, s.multiuserMode, s.rightsToChange, s.modifyRightsFormula,
                  s.saveConditionFormula, s.deleteRightsFormula, s.cardVisibleFormula);
}
auto SettingsGlobals() {
  return std::tie(UpDownAccept, ClipboardAutoSave, ClipboardHideInvisible, MemoBufferSize,
                  MemoViewLines, DisplayFileName, AskForMenu, ColorPalette, MonoPalette,
                  SoundLengthPct, SoundPitchPct, ForceShellColors, LookupListColumn, LookupListRow,
                  LookupListRowsAbove, LookupListRowsBelow, SelectionBackwards, MultiuserMode,
                  RightsToChange, ModifyRightsFormula, SaveConditionFormula, DeleteRightsFormula,
                  CardVisibleFormula);
}

void CopyCardField(const CardField& src, CardField& dst, bool inUse) {
  CardFieldScalars(dst) = CardFieldScalars(src);
  // Slots past the layout's count get their scalars only; their texts are not carried over.
  if (!inUse) return;
  CopyHeapStr(src.defaultText, dst.defaultText);
  CopyHeapStr(src.minText, dst.minText);
  CopyHeapStr(src.maxText, dst.maxText);
  CopyHeapStr(src.helpText, dst.helpText);
}

void FreePrinterLayouts(std::array<PrinterDef, PrinterCount + 1>& printers) {
  for (PrinterDef& p : printers)
    for (PrintLayout& L : p.layouts) PrintLayoutFree(L);
}

}  // namespace

void SnapshotUnitInit() { MasterSnapshot = MasterSnapshotRec{}; }

void ClearMasterSnapshot() {
  MasterSnapshot = MasterSnapshotRec{};
  AfterDefReadHook = TakeMasterSnapshot;
}

void TakeMasterSnapshot() {
  MasterSnapshotRec& s = MasterSnapshot;
  CopyCardLayout(MainCardLayout, s.card);
  CopyPrintLayout(ClipRecordLayout, s.clipCard);
  CopyPrintLayout(ClipListLayout, s.clipList);
  CopyListLayout(MainListLayout, s.list);
  for (int p = 1; p <= PrinterCount; ++p) CopyPrinterDef(Printers[size_t(p)], s.printers[size_t(p)]);
  SaveMasterSettings();
}

// Releases the layouts only. The settings and the printers' own settings stay, so
// SettingsEqualToMaster and RestoreMasterSettings can still be used after it.
void DropMasterSnapshot() {
  MasterSnapshotRec& s = MasterSnapshot;
  ListLayoutFree(s.list);
  CardLayoutFree(s.card);
  PrintLayoutFree(s.clipCard);
  PrintLayoutFree(s.clipList);
  FreePrinterLayouts(s.printers);
}

void SaveMasterSettings() { SettingsFields(MasterSnapshot.settings) = SettingsGlobals(); }

void RestoreMasterSettings() {
  const MasterSettings& s = MasterSnapshot.settings;
  // The tuple assignment overwrites MultiuserMode along with the rest, so its value is set aside
  // first and put back after.
  int8_t multiuser = MultiuserMode;
  SettingsGlobals() = SettingsFields(s);
  MultiuserMode = multiuser;
  SetMemoBufferSize(s.memoBufferSize);  // the buffer follows
  // The assignment above changes only the stored palettes; this puts the one for the present kind
  // of screen to use.
  SetPalette(ColorScreen ? ColorPalette : MonoPalette);
}

// The delete rights and the card visibility formulas are left to their own
// records in the file, which compare the names themselves.
bool SettingsEqualToMaster() {
  MasterSettings now;
  SettingsFields(now) = SettingsGlobals();
  // Taking the snapshot's own names makes these two equal whatever the globals hold. MultiuserMode
  // does count here, although a restore leaves it alone.
  now.deleteRightsFormula = MasterSnapshot.settings.deleteRightsFormula;
  now.cardVisibleFormula = MasterSnapshot.settings.cardVisibleFormula;
  return SettingsFields(now) == SettingsFields(MasterSnapshot.settings);
}

// ---- Deep copies ----

void CopyHeapStr(const PString& src, PString& dst) {
  if (src) NewStr(dst, *src);
}

void CopyCardLayout(const CardLayout& src, CardLayout& dst) {
  // Freeing the target would empty the source if they were the same layout.
  if (&src == &dst) return;
  CardLayoutFree(dst);
  dst.links = src.links;
  dst.capacity = src.capacity;
  dst.count = src.count;
  dst.left = src.left;
  dst.top = src.top;
  dst.right = src.right;
  dst.bottom = src.bottom;
  dst.lineCount = src.lineCount;
  dst.firstShownLine = src.firstShownLine;
  dst.arrowSwitch = src.arrowSwitch;
  dst.detailBottom = src.detailBottom;
  dst.imageSize = src.imageSize;
  // A private card-file entry is copied too: the copy must not point into
  // a layout that may be freed before it.
  if (src.own) {
    // Overrides the links taken from src above: the copy's links now point to the entries of its
    // own PrivateCardFile. Without a private one, both layouts share the same card-file array.
    dst.own = std::make_unique<PrivateCardFile>(*src.own);
    dst.links = &dst.own->entries;
  }
  // With capacity 0 the copy ends here, with the fields and the image as CardLayoutFree left them.
  if (src.capacity == 0) return;
  dst.fields.resize(src.fields.size());
  for (size_t i = 0; i < src.fields.size(); ++i)
    CopyCardField(src.fields[i], dst.fields[i], i < src.count);
  dst.image = src.image;
}

void CopyPrintLayout(const PrintLayout& src, PrintLayout& dst) {
  if (&src == &dst) return;
  PrintLayoutFree(dst);
  dst.links = src.links;
  dst.capacity = src.capacity;
  dst.count = src.count;
  if (src.capacity == 0) return;
  dst.fields.resize(src.fields.size());
  for (size_t i = 0; i < src.fields.size(); ++i) {
    PrintFieldScalars(dst.fields[i]) = PrintFieldScalars(src.fields[i]);
    if (i >= src.count) continue;
    CopyHeapStr(src.fields[i].textBefore, dst.fields[i].textBefore);
    CopyHeapStr(src.fields[i].textAfter, dst.fields[i].textAfter);
  }
}

void CopyListLayout(const ListLayout& src, ListLayout& dst) {
  if (&src == &dst) return;
  ListLayoutFree(dst);
  dst.links = src.links;
  dst.capacity = src.capacity;
  dst.count = src.count;
  dst.selectionColumn = src.selectionColumn;
  // List fields hold no heap texts, so the vector's own copy is enough; card and print fields have
  // to be copied one by one.
  if (src.capacity != 0) dst.fields = src.fields;
}

void CopyPrinterSettings(const PrinterDef& src, PrinterDef& dst) {
  PrinterSettings(dst) = PrinterSettings(src);
}

void CopyPrinterDef(const PrinterDef& src, PrinterDef& dst) {
  CopyPrinterSettings(src, dst);
  for (int k = 0; k < PrinterLayoutCount; ++k)
    CopyPrintLayout(src.layouts[size_t(k)], dst.layouts[size_t(k)]);
}

// ---- Equality ----

bool HeapStrEqual(const PString& a, const PString& b) {
  // Null equals only null: a text that is absent and one that is present but empty count as
  // different.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

bool CardFieldsEqual(const CardField& a, const CardField& b) {
  return a.fieldNo == b.fieldNo && a.offset == b.offset && a.dbfLength == b.dbfLength &&
         a.column == b.column && a.row == b.row && a.screenLength == b.screenLength &&
         a.decimals == b.decimals && a.hotkey == b.hotkey && a.inputLetter == b.inputLetter &&
         a.defaultMoment == b.defaultMoment && a.defaultKind == b.defaultKind &&
         a.readOnly == b.readOnly && a.mandatory == b.mandatory && a.editNo == b.editNo &&
         a.invisible == b.invisible && a.flags == b.flags &&
         HeapStrEqual(a.defaultText, b.defaultText) && HeapStrEqual(a.minText, b.minText) &&
         HeapStrEqual(a.maxText, b.maxText) && HeapStrEqual(a.helpText, b.helpText);
}

bool CardLayoutsEqual(const CardLayout& a, const CardLayout& b) {
  if (a.capacity != b.capacity || a.count != b.count || a.left != b.left || a.top != b.top ||
      a.right != b.right || a.bottom != b.bottom || a.lineCount != b.lineCount ||
      a.arrowSwitch != b.arrowSwitch)
    return false;
  if (!a.fields.empty() && !b.fields.empty()) {
    for (size_t i = 0; i < a.count; ++i)
      if (!CardFieldsEqual(a.fields[i], b.fields[i])) return false;
  } else if (!a.fields.empty() || !b.fields.empty()) {
    return false;
  }
  if (a.image.empty() || b.image.empty()) return a.image.empty() && b.image.empty();
  // The borders are inclusive and a cell takes two bytes, character then attribute: rows 3..12 and
  // columns 1..40 make 10 x 40 = 400 cells, 800 bytes. The loop looks at the even bytes only. When
  // either image is shorter than that, the two are compared whole, attributes included.
  size_t cells = size_t(a.bottom - a.top + 1) * size_t(a.right - a.left + 1);
  if (a.image.size() < cells * 2 || b.image.size() < cells * 2) return a.image == b.image;
  for (size_t i = 0; i < cells; ++i)
    if (a.image[2 * i] != b.image[2 * i]) return false;
  return true;
}

bool PrintFieldsEqual(const PrintField& a, const PrintField& b) {
  return a.fieldNo == b.fieldNo && a.dbfLength == b.dbfLength && a.type == b.type &&
         a.printLength == b.printLength && a.decimals == b.decimals && a.fillOut == b.fillOut &&
         a.skipWhenEmpty == b.skipWhenEmpty && HeapStrEqual(a.textBefore, b.textBefore) &&
         HeapStrEqual(a.textAfter, b.textAfter);
}

bool PrintLayoutsEqual(const PrintLayout& a, const PrintLayout& b) {
  if (a.count != b.count) return false;
  if (a.fields.empty() || b.fields.empty()) return a.fields.empty() && b.fields.empty();
  for (size_t i = 0; i < a.count; ++i)
    if (!PrintFieldsEqual(a.fields[i], b.fields[i])) return false;
  return true;
}

bool PrinterDefsEqual(const PrinterDef& a, const PrinterDef& b) {
  return PrinterSettings(a) == PrinterSettings(b);
}

bool ListFieldsEqual(const ListField& a, const ListField& b) {
  return a.fieldNo == b.fieldNo && a.dbfLength == b.dbfLength && a.type == b.type &&
         a.blanksBefore == b.blanksBefore && a.width == b.width && a.decimals == b.decimals &&
         a.fillOut == b.fillOut && a.link == b.link;
}

bool ListLayoutsEqual(const ListLayout& a, const ListLayout& b) {
  if (a.count != b.count || a.selectionColumn != b.selectionColumn) return false;
  for (size_t i = 0; i < a.count; ++i)
    if (!ListFieldsEqual(a.fields[i], b.fields[i])) return false;
  return true;
}

void ListToPrintLayout(const ListLayout& list, PrintLayout& print) {
  PrintLayoutFree(print);
  // The target gets exactly as many slots as the list has columns, and its links go to the global
  // CardFiles, whatever list.links is.
  PrintLayoutInit(print, list.count, &CardFiles);
  for (int n = 1; n <= list.count; ++n) {
    const ListField& c = list.fields[size_t(n - 1)];
    PrintLayoutAddField(print, c.fieldNo, c.link);
    // A refused add leaves count behind n. Slot n - 1 is then not in use, so the loop stops before
    // writing to it.
    if (print.count != n) return;
    PrintField& f = print.fields[size_t(n - 1)];
    if (c.blanksBefore != 0) NewStr(f.textBefore, std::string(c.blanksBefore, ' '));
    // The add took its sizes from the table; the list's own replace them. A memo column of width
    // 40 with two blanks before it gets a text before of two blanks and print length 40, not the
    // 50 that PrintLayoutAddField gave it.
    f.printLength = c.width;
    f.decimals = c.decimals;
    f.fillOut = c.fillOut;
  }
  if (print.count != 0) NewStr(print.fields[size_t(print.count - 1)].textAfter, "\r\n");
}

}  // namespace fc
