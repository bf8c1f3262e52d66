/*
 * Holds the character tables, the default hooks and the reset of the shared engine state. The
 * defaults let the engine run without a host; a host's own hooks are lost in TxtStateReset and
 * have to be installed after it.
 */
#include "editor/txtstate.h"

#include "support/saved.h"

namespace fc {

namespace {

TxtCharSet MakeWordChars() {
  TxtCharSet s;
  // These go beside the digits, letters and codes 80h to FEh; FFh stays out.
  for (int c : {0x16, 0x22, 0x25, 0x3B, 0x3F, 0x40, 0x5F, 0x7C}) s.set(c);
  for (int c = 0x30; c <= 0x39; ++c) s.set(c);
  for (int c = 0x41; c <= 0x5A; ++c) s.set(c);
  for (int c = 0x61; c <= 0x7A; ++c) s.set(c);
  for (int c = 0x80; c <= 0xFE; ++c) s.set(c);
  return s;
}

}  // namespace

const TxtCharSet TxtWordChars = MakeWordChars();
const std::string TxtWordDelimiters =
    " \t\r\n',./?;:\"<>[]{}-=\\+|()*%@&^$#!~";

// Not the opposite of TxtWordChars: the semicolon and the question mark, for example, are in both
// tables.
bool TxtIsDelimiter(uint8_t ch) { return TxtWordDelimiters.find(char(ch)) != std::string::npos; }

bool TxtDefaultKeyHook(uint8_t, uint8_t) { return true; }
void TxtDefaultIdle() {}
void TxtDefaultFieldInfo(int, uint8_t& length) {
  TxtFieldName.clear();
  TxtFieldType.clear();
  length = 0;
}

bool TxtCallKeyHook(uint8_t ch, uint8_t key, bool extended) {
  // The former value comes back when the hook returns, so nested calls keep their own.
  SavedValue keep(TxtHookKeyExtended, extended);
  return TxtKeyHook(ch, key);
}

void TxtStateReset() {
  // Only the pointers are dropped here; no window is freed.
  TxtCurrentWindow = nullptr;
  TxtFirstWindow = nullptr;
  TxtWindowCount = 0;
  TxtBlock = TxtBlockRec{};
  for (TxtPosition& m : TxtMarkers) m = TxtPosition{};
  TxtSavedPosition = TxtPosition{};
  TxtCommandStart = TxtPosition{};
  TxtDone = false;
  TxtStopped = false;
  TxtErrorShown = false;
  TxtCommandRunning = false;
  TxtAbortGuard = false;
  TxtInterruptible = true;
  TxtRedrawNeeded = true;
  TxtCursorDirty = true;
  TxtIdleDone = false;
  TxtPendingScroll = 0;
  TxtMacroCount = 0;
  TxtHookKeyExtended = false;
  TxtKeyHook = TxtDefaultKeyHook;
  TxtIdleHook = TxtDefaultIdle;
  TxtFieldInfoHook = TxtDefaultFieldInfo;
  TxtFieldName.clear();
  TxtFieldType.clear();
  TxtFieldNote1.clear();
  TxtFieldNote2.clear();
}

}  // namespace fc
