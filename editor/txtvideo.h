#pragma once
// The editor's own video state and its lowest drawing: the row buffer that
// the row and status drawers compose and that goes to a screen row in one
// copy, the attribute table, cursor shapes (with the BIOS Insert flag) and
// the hardware cursor. Kept apart from the screen unit's own state.
#include <cstdint>
#include <string>

#include "editor/txtstate.h"
#include "support/screen.h"

namespace fc {

struct TxtVideoSetupRec {
  int promptRow = 1;
  int firstWindowRow = 2;
  int mainRows = 24;  // ScreenRows - 1
  uint8_t mode = 3;
  bool color = true;
  bool ega = true;
  uint16_t normalCursor = 0x0607;
  uint16_t insertCursor = 0x0507;
};
inline TxtVideoSetupRec TxtVideoSetup;
inline uint8_t TxtAttrTable[16] = {};
inline uint8_t TxtControlAttr = 0x0F;  // control characters on the prompt row

// The row buffer: 80 characters and their attributes.
inline uint8_t TxtRowChars[TxtScreenColumns] = {};
inline uint8_t TxtRowAttrs[TxtScreenColumns] = {};

// Start of the video unit: TxtDetectVideo.
void TxtInitVideo();
void TxtDetectVideo();

uint8_t TxtRoleAttr(ColorRole role);
// Row buffer composition; positions are 0-based and cut to the row.
void TxtRowFill(int from, int count, uint8_t ch, uint8_t attr);
void TxtRowPut(int pos, const std::string& text, uint8_t attr);
void TxtRowSetAttr(int from, int count, uint8_t attr);
void TxtFlushRow(int row);

void TxtSetCursorShape(uint16_t shape);
void TxtSetInsertCursor(bool insert);
void TxtRestoreCursor();
void TxtGotoXY(int column, int row);  // 1-based screen position

}  // namespace fc
