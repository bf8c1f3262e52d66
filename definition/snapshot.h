#pragma once
// The master snapshot: deep copies of the parts of a definition that a user
// configuration may change, taken right after the definition was read (the
// designer only). The save screen shows per part whether it still equals
// the snapshot and the writer leaves out of a .CFG what does. With it the
// deep copies of the layout records, the equality tests (each compares the
// fields that matter for the file, no more) and the list turned into a
// print layout.
#include <array>
#include <cstdint>
#include <string>

#include "definition/config.h"
#include "support/screen.h"

namespace fc {

// Every setting that code 31 of the file holds, and the rights.
struct MasterSettings {
  bool upDownAccept = false;
  bool clipboardAutoSave = false;
  bool clipboardHideInvisible = false;
  int32_t memoBufferSize = 0;
  int memoViewLines = 0;
  bool displayFileName = false;
  bool askForMenu = false;
  ColorSet colorPalette{};
  ColorSet monoPalette{};
  uint16_t soundLengthPct = 0;
  uint16_t soundPitchPct = 0;
  bool forceShellColors = false;
  int lookupListColumn = 0, lookupListRow = 0, lookupListRowsAbove = 0, lookupListRowsBelow = 0;
  bool selectionBackwards = false;
  int8_t multiuserMode = 0;
  bool rightsToChange = false;
  std::string modifyRightsFormula, saveConditionFormula, deleteRightsFormula, cardVisibleFormula;
};

struct MasterSnapshotRec {
  CardLayout card;
  ListLayout list;
  PrintLayout clipCard, clipList;
  std::array<PrinterDef, PrinterCount + 1> printers;  // 1..16
  MasterSettings settings;
};
inline MasterSnapshotRec MasterSnapshot;

// Tests: an empty snapshot (AfterDefReadHook is the configuration's).
void SnapshotUnitInit();
// The designer's start: an empty snapshot, taken after every definition read.
void ClearMasterSnapshot();
void TakeMasterSnapshot();
void DropMasterSnapshot();
void SaveMasterSettings();
// Back to the definition's settings; MultiuserMode stays.
void RestoreMasterSettings();
// The formula names of the delete rights and the card visibility are left out.
bool SettingsEqualToMaster();

// ---- Deep copies: the target owns its copy; nil copies nothing ----
void CopyHeapStr(const PString& src, PString& dst);
void CopyCardLayout(const CardLayout& src, CardLayout& dst);
void CopyPrintLayout(const PrintLayout& src, PrintLayout& dst);
void CopyListLayout(const ListLayout& src, ListLayout& dst);
void CopyPrinterSettings(const PrinterDef& src, PrinterDef& dst);
void CopyPrinterDef(const PrinterDef& src, PrinterDef& dst);

// ---- Equality ----
bool HeapStrEqual(const PString& a, const PString& b);
// Label position and length and the link do not count.
bool CardFieldsEqual(const CardField& a, const CardField& b);
// The image's characters count, its attributes do not.
bool CardLayoutsEqual(const CardLayout& a, const CardLayout& b);
// Offset, link, separators, print formula and optional flags do not count.
bool PrintFieldsEqual(const PrintField& a, const PrintField& b);
bool PrintLayoutsEqual(const PrintLayout& a, const PrintLayout& b);
// The settings part; the layouts do not count.
bool PrinterDefsEqual(const PrinterDef& a, const PrinterDef& b);
// The link counts (a linked table's field of the same number and length is
// another column); the offset does not.
bool ListFieldsEqual(const ListField& a, const ListField& b);
bool ListLayoutsEqual(const ListLayout& a, const ListLayout& b);

// The list's columns as a printer body: blanks before as text before, the
// widths as print lengths, a line end after the last.
void ListToPrintLayout(const ListLayout& list, PrintLayout& print);

}  // namespace fc
