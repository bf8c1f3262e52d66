/*
 * Fills WorkDir and checks that its directory can be written to. Both routines that set it fall
 * back on FirstFcDir, and AskDirectory ends with the same check that the file picker's callers
 * use.
 */
#include "designer/workdir.h"

#include "designer/cmdline.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

void DefaultDirFromEnv() {
  if (!WorkDir.empty()) return;
  std::string dir = FirstFcDir();
  WorkDir = dir.empty() ? dir : CutTo(SetBackslash(dir, true), PathMax);
}

void AskDirectory() {
  std::string start = WorkDir;
  if (start.empty()) {
    std::string p = LastDesignerParam();
    if (!p.empty() && p[0] != '-' && p[0] != '/') start = p;
  }
  if (start.empty()) start = FirstFcDir();
  GotoXY(1, 20);
  ColorInverse();
  ConWrite("Directory: ");
  EditDirectory(WorkDir, start, WhereX(), 20, 50);
  ColorStandard();
  if (IsAbortKey()) return;
  if (!CheckWriteRights(WorkDir)) {
    // Character 27 is Esc: the refusal is left behind as the last key, after ShowError has waited
    // for its own.
    LastChar = 27;
    LastScan = 0;
  }
}

bool CheckWriteRights(const std::string& directory) {
  std::string dir = CutTo(directory, PathMax);
  if (CanWriteDir(dir.empty() ? dir : SetBackslash(dir, true))) return true;
  ShowError("U hebt op de directory " + dir + " geen recht om bestanden te wijzigen.");
  return false;
}

}  // namespace fc
