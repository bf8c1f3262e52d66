/*
 * Writes the progress lines of a configuration read into a framed box and keeps the last row and
 * column in shared variables, so that later text can continue on that line.
 */
#include "definition/cfgprogress.h"

#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int BoxLeft = 1, BoxTop = 8, BoxRight = 70, BoxBottom = 18;
constexpr int LastProgressRow = 16;

}  // namespace

void CfgProgressBox() {
  CfgProgressRow = BoxTop;
  CfgProgressColumn = 3;
  FrameBox(BoxLeft, BoxTop, BoxRight, BoxBottom);
}

void CfgProgress(const std::string& text) {
  if (CfgProgressRow < BoxTop) CfgProgressRow = BoxTop;
  // Lines fill rows 9 to 16; the ninth and later ones scroll the inside up and land on row 17.
  if (++CfgProgressRow > LastProgressRow) {
    ScrollUp(BoxLeft + 1, BoxTop + 1, BoxRight - 1, BoxBottom - 1, 1);
    CfgProgressRow = BoxBottom - 1;
  }
  std::string line = CutTo(text, 80);
  WriteAt(line, 3, CfgProgressRow);
  CfgProgressColumn = 3 + int(line.size());
}

void CfgProgressAppend(const std::string& text) {
  if (CfgProgressRow == 0 || CfgProgressColumn > 80) return;
  WriteAt(text, CfgProgressColumn, CfgProgressRow);
  CfgProgressColumn += int(text.size());
}

}  // namespace fc
