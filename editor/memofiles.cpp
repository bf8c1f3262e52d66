#include "editor/memofiles.h"

#include <algorithm>

#include "editor/memoclean.h"
#include "editor/memoprompt.h"
#include "editor/memotext.h"
#include "platform/console.h"
#include "storage/picker.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/netware.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int ReadChunk = 4096;
constexpr int TempNameTries = 20;

// The text of positions from..to - 1 as a DOS text file holds it.
std::string DosText(const MemoState& m, int from, int to) {
  std::string out;
  for (char c : MemoPlainText(m, from, to, ' ')) {
    out.push_back(c);
    if (c == '\r') out.push_back('\n');
  }
  return out;
}

bool WriteDosText(const std::string& name, const std::string& text) {
  TextFile out;
  if (!CreateText(out, name)) return false;
  bool written = WriteTextStr(out, text);
  return CloseText(out) && written;
}

// A name beside the file that no file has yet.
std::string FreeNameBeside(const std::string& name) {
  std::string dir = DirPart(ExpandPath(name));
  std::string candidate;
  for (int i = 0; i < TempNameTries; ++i) {
    candidate = dir + MakeTempName();
    if (!FileExists(candidate)) break;
  }
  return candidate;
}

// The old file stays whole until the new text stands beside it.
bool ReplaceWithText(const std::string& name, const std::string& text) {
  std::string temp = FreeNameBeside(name);
  if (WriteDosText(temp, text) && ReplaceFile(temp, name)) return true;
  SavedValue<bool> quiet(ShowErrors, false);
  if (FileExists(temp)) EraseFile(temp);
  return false;
}

// The name asked on the prompt row; empty when none was given.
std::string AskFileName(const MemoState& m, bool block) {
  MemoPrompt saved;
  MemoPromptOpen(std::string("Geef naam bestand") + (block ? " voor blok" : "") + ": ", saved);
  std::string name;
  int column = WhereX();
  EditString(name, "", column, 1, 80 - column + 1);
  MemoPromptClose(m, saved);
  return Trim(name);
}

bool IsWordPerfect(const std::string& head) {
  return head.size() >= 4 && head.compare(0, 4, "\xFFWPC") == 0;
}

// The file's bytes cleaned, read until more than room characters came or
// the file ended; false when it could not be read or is no DOS text.
bool ReadCleaned(FileRecord& f, int room, std::string& text) {
  uint32_t size = FileSizeOf(f);
  MemoCleaner cleaner;
  std::string raw(size_t(ReadChunk), '\0');
  for (uint32_t pos = 0; pos < size && int(text.size()) <= room;) {
    uint16_t want = static_cast<uint16_t>(std::min<uint32_t>(ReadChunk, size - pos));
    uint16_t got = ReadBlock(f, int32_t(pos), want, raw.data());
    if (got == 0) return false;
    std::string piece = raw.substr(0, got);
    if (pos == 0 && IsWordPerfect(piece)) {
      MessageWait("Geen DOS tekst bestand.");
      return false;
    }
    text += MemoClean(cleaner, piece);
    pos += got;
  }
  return true;
}

}  // namespace

bool MemoSaveToFile(MemoState& m, const std::string& givenName) {
  if (!givenName.empty()) return ReplaceWithText(givenName, DosText(m, 1, MemoLength(m) + 1));
  int lo = 1, hi = MemoLength(m) + 1;
  bool block = MemoBlockRange(m, lo, hi);
  std::string name = AskFileName(m, block);
  if (name.empty()) return false;
  bool written = WriteDosText(name, DosText(m, lo, hi));
  m.anchor = 0;
  return written;
}

void MemoImportDosText(MemoState& m, const std::string& name) {
  FileRecord f;
  if (!OpenReadOnly(f, name, 1)) return;
  int room = MemoRoom(m);
  std::string text;
  bool read = ReadCleaned(f, room, text);
  CloseFile(f);
  if (!read) return;
  if (int(text.size()) > room) {
    if (!AskYesNo("Bestand te groot, inkorten")) return;
    text.resize(size_t(room));
  }
  if (text.empty()) return;
  MemoInsertText(m, m.position, text);
  MemoWrapAll(m);
}

void MemoImportPicked(MemoState& m) {
  std::string name;
  {
    // The picker is left with Enter, which may type a hard return here.
    SavedValue<KeySet> exits(ExitChars);
    AddExitChars(KeysOf({13}));
    PickFile(name, "", "*.*", "In te lezen DOS Tekst bestand", pfMustExist | pfDelete | pfView);
  }
  if (!name.empty()) MemoImportDosText(m, name);
}

}  // namespace fc
