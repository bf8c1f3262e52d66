/*
 * Draws the designer's title rows and reports its errors. Both title routines clear row 1 before
 * writing, because a shorter text would leave the tail of the longer one standing.
 */
#include "designer/titles.h"

#include "platform/console.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

void ClearTopRow() {
  ColorStandard();
  ScrollUp(1, 1, 80, 1, 0);
}

}  // namespace

void ShowError(const std::string& text) {
  Beep(1000, 80);
  // The local object keeps the message role on the error colour until the function returns, so
  // MessageWait has to run within its lifetime.
  SavedValue<uint8_t> colour(ColorRoles[RoleMessage], ColorRoles[RoleErrorMessages]);
  MessageWait(text);
}

bool EndKeyPressed() {
  NormalCursor();
  return LastChar == 0 && LastScan == KeyScanF7;
}

void WriteTitleText(const std::string& text) {
  ClearTopRow();
  ColorHighlight();
  WriteAt(CutTo(text, 80), 1, 1);
  ColorStandard();
  GotoXY(1, 3);
}

void ShowTitleLine(const std::string& text) {
  ClearTopRow();
  ClearWorkArea();
  ColorFrame();
  HLine(1, 2, 80);
  WriteTitleText(text);
}

void ShowTopLine(const std::string& text) {
  ClearTopRow();
  ColorHighlight();
  WriteAt(CutTo(text, 80), 1, 1);
  ColorStandard();
}

}  // namespace fc
