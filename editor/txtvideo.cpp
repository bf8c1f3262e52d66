/*
 * Composes one screen row at a time in a shared buffer through the fill, put and attribute calls,
 * then TxtFlushRow copies it to the screen. A flush does not clear the buffer, so cells that the
 * next composition leaves alone appear again. TxtDetectVideo derives the attribute table and the
 * cursor shapes from the BIOS video mode.
 */
#include "editor/txtvideo.h"

#include <algorithm>
#include <cstring>

#include "platform/bios.h"
#include "platform/video.h"

namespace fc {

void TxtInitVideo() { TxtDetectVideo(); }

void TxtDetectVideo() {
  TxtVideoSetupRec& v = TxtVideoSetup;
  v.promptRow = 1;
  v.firstWindowRow = 2;
  v.mainRows = ScreenRows - 1;
  v.mode = BiosData[BiosVideoMode];
  v.color = v.mode != 7;
  // A terminal answers the EGA information call as an EGA would.
  v.ega = true;
  if (v.ega) TxtScreenSettings.noRetrace = true;
  TxtVideo.columns = TxtScreenColumns;
  TxtVideo.videoSeg = v.color ? 0xB800 : 0xB000;
  TxtVideo.retrace = v.color && !TxtScreenSettings.noRetrace;
  v.normalCursor = v.color ? 0x0607 : 0x0B0C;
  v.insertCursor = v.color ? 0x0507 : 0x090C;
  TxtControlAttr = ColorRoles[RoleHighlight];
  const uint8_t* table = v.color ? TxtScreenSettings.colorAttrs : TxtScreenSettings.monoAttrs;
  std::memcpy(TxtAttrTable, table, sizeof TxtAttrTable);
}

uint8_t TxtRoleAttr(ColorRole role) { return ColorRoles[role]; }

void TxtRowFill(int from, int count, uint8_t ch, uint8_t attr) {
  // Both ends are cut to the row: from -2 with count 5 fills positions 0 to 2.
  int first = std::max(from, 0);
  int last = std::min(from + count, TxtScreenColumns);
  for (int i = first; i < last; ++i) {
    TxtRowChars[i] = ch;
    TxtRowAttrs[i] = attr;
  }
}

void TxtRowPut(int pos, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    int at = pos + int(i);
    // Characters left of the row are dropped, not shifted: "abcd" at -2 puts c in position 0.
    if (at < 0) continue;
    if (at >= TxtScreenColumns) break;
    TxtRowChars[at] = uint8_t(text[i]);
    TxtRowAttrs[at] = attr;
  }
}

void TxtRowSetAttr(int from, int count, uint8_t attr) {
  int first = std::max(from, 0);
  int last = std::min(from + count, TxtScreenColumns);
  for (int i = first; i < last; ++i) TxtRowAttrs[i] = attr;
}

void TxtFlushRow(int row) {
  if (row < 1 || row > ScreenRows) return;
  uint8_t cells[TxtScreenColumns * 2];
  for (int i = 0; i < TxtScreenColumns; ++i) {
    cells[2 * i] = TxtRowChars[i];
    cells[2 * i + 1] = TxtRowAttrs[i];
  }
  TxtMemToScreen(cells, TxtVideoOffset(row, 1), TxtScreenColumns);
}

void TxtSetCursorShape(uint16_t shape) {
  VideoSetCursorType(uint8_t(shape >> 8), uint8_t(shape & 0xFF));
}

void TxtSetInsertCursor(bool insert) {
  if (insert) {
    TxtSetCursorShape(TxtVideoSetup.insertCursor);
    // The BIOS Insert flag follows the cursor shape; the other keyboard flags are kept.
    BiosData[BiosKbdFlags] |= KbdFlagInsert;
  } else {
    TxtSetCursorShape(TxtVideoSetup.normalCursor);
    BiosData[BiosKbdFlags] &= uint8_t(~KbdFlagInsert);
  }
}

void TxtRestoreCursor() { TxtSetCursorShape(TxtVideoSetup.normalCursor); }

void TxtGotoXY(int column, int row) { VideoSetCursor(column - 1, row - 1); }

}  // namespace fc
