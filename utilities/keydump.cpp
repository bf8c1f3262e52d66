// KEYDUMP: writes every key of an index, lookup or selection file in key
// order to a text file beside it (extension .TXT), one key a line, and shows
// each key on the screen while it does so. The index is opened read-only:
// another station may be changing it meanwhile.
#include <string>

#include "platform/console.h"
#include "platform/doserror.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "storage/index.h"
#include "storage/startup.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/startup.h"
#include "support/strings.h"

namespace fc {

void ShowKeydumpUsage() {
  ConWriteLn("KEYDUMP - Fichora index key listing");
  ConWriteLn("Usage  : KEYDUMP <index-filename>");
  ConWriteLn("");
  ConWriteLn("KEYDUMP reads a Fichora INDEX-file or lookup-file and writes all");
  ConWriteLn("of its keys to a plain Dos-TEXT-file in sorted order. The name of the");
  ConWriteLn("output file will be equal to the input file but has the extension .TXT ");
  ConWriteLn("With ESCAPE or F1 you may cancel the operation.");
}

namespace {

// Lists the keys into the open text file; false when it stopped early.
bool ListKeys(IdxFile& f, TextFile& out) {
  IdxClearKey(f);
  IdxNextKey(f);
  while (IdxOk) {
    ConWriteLn(IdxKey);
    if (!WriteTextLine(out, IdxKey)) return false;
    IdxNextKey(f);
    if (UserBreak() && AskYesNo("Cancel operation")) return false;
  }
  return true;
}

// " not found !", unless the name is one no DOS file can have: then why.
std::string NotFoundText(const std::string& name) {
  std::string host;
  uint8_t code = DosToHost(name, host);
  if (code == dosInvalidName || code == dosPathTooLong) return ": " + IOErrorText(code);
  return " not found !";
}

}  // namespace

// True when the whole list was written.
bool DumpIndexKeys() {
  ConWriteLn("");
  std::string param = ParamStr(1, nullptr);  // KEYDUMP has no options
  if (param.empty()) {
    ShowKeydumpUsage();
    ConWriteLn("");
    return false;
  }
  std::string name = ExpandPath(UpperStr(param));
  IdxFile f;
  int keyLength = 0;
  bool opened = IdxReadKeyLength(name, keyLength) && keyLength >= 1 &&
                keyLength <= IdxMaxKeyLen && IdxOpenReadOnly(f, name, keyLength, true);
  if (!opened) {
    MessageWait(name + NotFoundText(name));
    ShowKeydumpUsage();
    ConWriteLn("");
    return false;
  }
  bool done = false;
  TextFile out;
  if (CreateText(out, ChangeExt(name, ".TXT"))) {
    done = ListKeys(f, out);
    ConWriteLn("");
    if (!CloseText(out)) done = false;
  }
  ConWriteLn("End of KEYDUMP ..... bye bye ");
  IdxClose(f);
  ConWriteLn("");
  return done;
}

void KeydumpMain() {
  ShowUsageOnHelp(ShowKeydumpUsage);
  StorageStartup();
  if (!DumpIndexKeys()) Halt(1);
}

}  // namespace fc

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, fc::KeydumpMain); }
