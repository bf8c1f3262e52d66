#pragma once
// A known start for tests of the message, error and key units: an in-memory
// 25-row colour screen, a virtual clock (bells are logged, not sounded), an
// empty key script, no office shell, a fresh exit chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/officeshell.h"
#include "platform/process.h"
#include "platform/display.h"
#include "platform/video.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/shell.h"
#include "tests/common/keyscript.h"

namespace fc::test {

inline void StartMessageTest() {
  UseTestScreen(25, false);
  ResetScreenUnit();
  ConsoleReset();
  ResetProcess();
  UseVirtualClock({2026, 1, 5, 1}, {8, 0, 0, 0});
  ToneLog().clear();
  StartKeyScript();
  ShellUnitInit();
  UseNoOfficeShell();
  KeyUnitInit();
  LineEditUnitInit();
  InitMessages();
  MessagesToStderr = false;
}

// The bell of the console (code 7 written to it).
inline int Bells() {
  int n = 0;
  for (const ToneEntry& t : ToneLog())
    if (t.hz == 800) ++n;
  return n;
}

inline bool OnScreen(const std::string& cp437) {
  for (int r = 1; r <= VideoRows(); ++r)
    if (VideoRowText(r).find(cp437) != std::string::npos) return true;
  return false;
}

// The screen as it stood when a key was read with the script empty; that
// read then gives Esc, and the keys given here follow it.
struct Snapshot {
  std::vector<std::string> rows;  // code page 437, 80 characters each
  uint8_t attr = 0;               // attribute of the first text cell
  int cursorX = 0, cursorY = 0;   // screen cursor, 1-based
  CursorLook look = CursorLook::Hidden;
};
inline std::vector<Snapshot> Snapshots;
inline std::vector<Key> KeysAfterSnapshot;

inline void TakeSnapshot() {
  Snapshot s;
  for (int r = 1; r <= VideoRows(); ++r) s.rows.push_back(VideoRowText(r));
  s.cursorX = VideoCursorX() + 1;
  s.cursorY = VideoCursorY() + 1;
  s.look = VideoCursorLook();
  s.attr = VideoCellAttr(Console.winX1 + 1, Console.winY1 + 1);
  Snapshots.push_back(s);
  for (const Key& k : KeysAfterSnapshot) AddKey(k);
  KeysAfterSnapshot.clear();
}

// The next key read that finds the script empty takes a snapshot.
inline void SnapshotAtKeyRead(std::vector<Key> then = {}) {
  Snapshots.clear();
  KeysAfterSnapshot = std::move(then);
  KeyScriptEndedProc = TakeSnapshot;
}

inline bool SnapshotHas(const Snapshot& s, const std::string& cp437) {
  for (const std::string& r : s.rows)
    if (r.find(cp437) != std::string::npos) return true;
  return false;
}

}  // namespace fc::test
