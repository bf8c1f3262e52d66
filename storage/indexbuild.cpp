// The index unit's build: a new file filled through the key procedure, with
// its progress counter and the question after an abort key.
#include "platform/console.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// The counter after the progress text.
struct Progress {
  int x = 0, y = 0;
};

Progress ShowBuildProgress(const std::string& name) {
  ShowProgress("Opbouw index " + name + ": ", 10);
  return Progress{WhereX(), WhereY()};
}

void ShowBuildCounter(const Progress& p, int32_t n) {
  GotoXY(p.x, p.y);
  ConWrite(LongStr(n));
}

}  // namespace

bool IdxBuild(IdxFile& f, const std::string& name, int keyLength, bool duplicates) {
  if (!IdxCreate(f, name, keyLength, duplicates)) return false;
  Progress at = ShowBuildProgress(name);
  bool ok = false;
  {
    // A new file that nobody else knows yet is built single-user.
    SavedValue<bool> shared(IdxShared, false);
    IdxKey.clear();
    IdxDataRef = 0;
    IdxInclude = false;
    bool aborted = false;
    do {
      ++IdxDataRef;
      ShowBuildCounter(at, IdxDataRef);
      IdxKeyProcedure();
      if (IdxUpperKeys) UpperStr(IdxKey);
      if (IdxInclude && !IdxKey.empty()) AddKey(f);
      if (UserBreak()) {
        if (AskYesNo("Opbouw " + name + " afbreken (bestand wordt verwijderd)")) {
          IdxClose(f);
          EraseFile(name);
          aborted = true;
          break;
        }
        at = ShowBuildProgress(name);
      } else {
        IdxOk = true;
      }
    } while (!IdxKey.empty());
    CloseMessage();
    if (!aborted) {
      IdxClose(f);
      ok = IdxOpen(f, name, keyLength, duplicates);
    }
  }
  IdxOk = ok;
  return ok;
}

}  // namespace fc
