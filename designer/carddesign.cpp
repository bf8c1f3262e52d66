/*
 * Runs the card designer: the card layout becomes lines of text in the editor, the user edits
 * them, and the text is read back into the layout. During the edit only the order ties a run of
 * field characters to its field record, so the sorting before the load and the counting of runs
 * after it must agree. EditCardLayout keeps a copy to fall back on, sets the editor's hooks for
 * the session, puts the default ones back, and then runs the checks on lengths, unused fields and
 * the phone field.
 */
#include "designer/carddesign.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/snapshot.h"
#include "designer/cardcheck.h"
#include "designer/cardfields.h"
#include "designer/layoutedit.h"
#include "designer/layoutkeys.h"
#include "designer/layoutops.h"
#include "designer/titles.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtloop.h"
#include "editor/txtstate.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "platform/process.h"
#include "support/ioerrors.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int FirstCardRow = 3;   // line 1 of the text is screen row 3
constexpr int LastCardRow = 77;   // 75 lines at most
constexpr int LineRoom = 81;

// A line the heap cannot give ends the program, as every editor line does.
[[noreturn]] void OutOfLineMemory() {
  IOCode = 203;
  ReportError("Editor");
  Halt(203);
}

TxtLine* NewLineOrHalt() {
  TxtLine* line = TxtNewLine(LineRoom);
  if (!line) OutOfLineMemory();
  return line;
}

// Text order: row by row, left to right. Each field keeps its record.
void SortInTextOrder(CardLayout& layout) {
  // Only the first count entries take part; fields at the same row and column keep their present
  // order.
  std::stable_sort(layout.fields.begin(), layout.fields.begin() + layout.count,
                   [](const CardField& a, const CardField& b) {
                     return a.row != b.row ? a.row < b.row : a.column < b.column;
                   });
}

TxtLine* LineOfRow(int row) {
  // Row 3 gives the first line and row 5 the third; a row past the text gives null.
  TxtLine* line = TxtFirstLine(TxtCurrentWindow);
  for (int r = FirstCardRow; line && r < row; ++r) line = line->Next;
  return row >= FirstCardRow ? line : nullptr;
}

void PutRun(TxtLine* line, const CardField& f) {
  // A field at column 10 with length 5 fills columns 10 to 14, and columns 9 and 15 are blanked if
  // they hold a field character. Two runs that touched would be read back by PlaceRuns as one.
  int first = f.column, last = f.column + f.screenLength - 1;
  if (!TxtEnsureCapacity(line, last + 2, true)) OutOfLineMemory();
  for (int c = first; c <= last; ++c) TxtSetCharAt(line, c, TxtFieldChar);
  // Neighbouring runs never touch.
  if (TxtCharAt(line, last + 1) == TxtFieldChar) TxtSetCharAt(line, last + 1, TxtBlankChar());
  if (first > 1 && TxtCharAt(line, first - 1) == TxtFieldChar)
    TxtSetCharAt(line, first - 1, TxtBlankChar());
}

// The lines the text starts with: the image's rows, six for an empty card.
int ImageRows(const CardLayout& layout) { return layout.image.empty() ? 0 : layout.lineCount; }
int TextLinesOf(const CardLayout& layout) { return ImageRows(layout) == 0 ? 6 : ImageRows(layout); }

void LoadImage(const CardLayout& layout) {
  TxtLine* line = TxtFirstLine(TxtCurrentWindow);
  if (!TxtEnsureCapacity(line, LineRoom, false)) OutOfLineMemory();
  int width = layout.right - layout.left + 1;
  int rows = ImageRows(layout);
  for (int k = 1; k <= rows; ++k) {
    if (k > 1) {
      TxtLine* added = NewLineOrHalt();
      TxtLinkAfter(line, added);
      line = added;
    }
    std::string text = CardScreenGetRow(layout.image, k, width);
    for (int c = 1; c <= int(text.size()) && c <= 80; ++c) {
      uint8_t ch = uint8_t(text[size_t(c - 1)]);
      // A field character in the image itself would be read back as an extra run, so it becomes a
      // blank.
      TxtSetCharAt(line, c, ch == TxtFieldChar ? TxtBlankChar() : ch);
    }
  }
  // An empty image has 0 rows: the window's first line is already there and five are added. With
  // an image nothing is left to add.
  for (int k = std::max(rows, 1); k < TextLinesOf(layout); ++k) {
    TxtLine* added = NewLineOrHalt();
    TxtLinkAfter(line, added);
    line = added;
  }
}

// The runs of one line give the next fields their places.
void PlaceRuns(const TxtLine* line, int row, CardLayout& layout, int& k) {
  for (int c = 1, end = TxtLineLength(line); c <= end; ++c) {
    if (TxtCharAt(line, c) != TxtFieldChar) continue;
    // k carries on from line to line; a run beyond the last field gives no field a place.
    if (k < layout.count) {
      CardField& f = layout.fields[size_t(k++)];
      f.column = f.labelColumn = ClampByte(c);
      f.row = f.labelRow = ClampByte(row);
      f.labelLength = f.screenLength;
    }
    while (c < end && TxtCharAt(line, c + 1) == TxtFieldChar) ++c;
  }
}

void FindLabels(CardLayout& layout) {
  for (int n = 1; n <= layout.count; ++n) {
    CardField& f = layout.fields[size_t(n - 1)];
    // CardFieldFindLabel may set another hot key; a chosen one outside a to z is put back, a
    // lower-case letter is not.
    char chosen = f.hotkey;
    CardFieldFindLabel(layout, n);
    if (!(chosen >= 'a' && chosen <= 'z')) f.hotkey = chosen;
  }
}

// Fields in text order; those below the image leave the layout (told when
// report): left out of the text, they could not keep a place in the run order.
void RepairFieldOrder(CardLayout& layout, bool report) {
  SortInTextOrder(layout);
  int rows = TextLinesOf(layout);
  for (int n = layout.count; n >= 1; --n) {
    int row = layout.fields[size_t(n - 1)].row;
    // Six lines hold rows 3 to 8.
    if (row >= FirstCardRow && row < FirstCardRow + rows) continue;
    if (report) ShowError("Error in configuration: Fields defined outside visible screen area.");
    CardLayoutDeleteField(layout, n);
  }
}

}  // namespace

void EdLoadCardLayout(CardLayout& layout) {
  LoadImage(layout);
  RepairFieldOrder(layout, true);
  for (int n = 1; n <= layout.count; ++n) {
    const CardField& f = layout.fields[size_t(n - 1)];
    PutRun(LineOfRow(f.row), f);
  }
  for (int n = 1; n <= layout.count; ++n) {
    CardField& f = layout.fields[size_t(n - 1)];
    f.column = f.row = 1;
  }
}

bool EdUpdateCardLayout(CardLayout& layout) {
  int lines = 0;
  for (const TxtLine* l = TxtFirstLine(TxtCurrentWindow); l; l = l->Next) ++lines;
  // The first row under the card: 10 lines give r = 13 and bottom row 12, and more than 75 lines
  // stop at r = 78.
  int r = std::min(FirstCardRow + lines, LastCardRow + 1);
  // A card height chosen for another bottom row no longer applies; 0 means the standard height.
  if (r != layout.bottom + 1) CardLastLine = 0;
  CardLayoutResize(layout, 1, FirstCardRow, 80, r - 1);
  int i = FirstCardRow, k = 0;
  const TxtLine* line = TxtFirstLine(TxtCurrentWindow);
  for (; line && i <= LastCardRow; line = line->Next, ++i) {
    std::string text(80, ' ');
    for (int c = 1; c <= 80 && c <= TxtLineLength(line); ++c) {
      uint8_t ch = TxtCharAt(line, c);
      text[size_t(c - 1)] = char(ch == TxtFieldChar ? ' ' : ch);
    }
    CardLayoutAddScreenLine(layout, text);
    PlaceRuns(line, i, layout, k);
  }
  layout.lineCount = ClampByte(i - FirstCardRow);
  bool whole = true;
  // Lines left over after row 77 account for the missing runs; if the whole text was read and
  // still held too few, the result is false.
  if (k < layout.count) {
    if (line) {
      ShowError(std::string("Het kaartontwerp mag maximaal ") + "75" + " regels in beslag nemen. " +
                "De velden daarbuiten zijn verwijderd.");
    } else {
      ShowError(
          "Interne fout FCDESIGN, procedure EdUpdateCardLayout: Waarschijnlijk overlappende "
          "velden. Configuratie NIET bewaren!!!");
      whole = false;
    }
    // The fields without a run are the last ones, since the runs were handed out in order.
    for (int n = layout.count; n > k; --n) CardLayoutDeleteField(layout, n);
  }
  FindLabels(layout);
  return whole;
}

void EditCardLayout() {
  TxtIdleHook = EdPaintMemoFields;
  EdSelectedField = 0;
  PhoneFieldRef phone = RememberPhoneField();
  CardLayout before;
  CopyCardLayout(MainCardLayout, before);
  // Put in the same order as the text, but silently: the load of MainCardLayout reports the fields
  // it drops.
  RepairFieldOrder(before, false);
  if (!TxtOpenMainWindow()) return;
  TxtQueueCommandKeys();
  TxtKeyHook = EdLayoutKeyHandler;
  TxtShowEndLine = true;
  TxtFieldInfoHook = EdCardFieldStatus;
  EdPrintMode = false;
  EdPropertyChoice = 1;
  EdLoadCardLayout(MainCardLayout);
  // An unbound key first: the key hook writes the prompt line.
  TxtKeyPushString(std::string("\0\x14", 2));
  TxtEditLoop();
  // The text has to be read before its lines are freed.
  bool whole = EdUpdateCardLayout(MainCardLayout);
  TxtFreeWindowText(TxtCurrentWindow);
  TxtReleaseWindow(TxtCurrentWindow);
  TxtRestoreCursor();
  TxtKeyHook = TxtDefaultKeyHook;
  TxtIdleHook = TxtDefaultIdle;
  TxtFieldInfoHook = TxtDefaultFieldInfo;
  // A layout that lost fields it should have kept must not be saved.
  if (!whole) CopyCardLayout(before, MainCardLayout);
  ClipCardFields();
  CheckFieldLengths();
  SyncLayoutLengths();
  ReportUnusedFields();
  RestorePhoneField(phone);
}

}  // namespace fc
