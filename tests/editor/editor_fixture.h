#pragma once
// A known start for the editor tests: the message fixture's screen, clock and
// key script, a fresh engine that asks the key script on every poll, and a
// host whose key-hook calls are recorded and answered as the test says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/txtkeys.h"
#include "editor/txtloop.h"
#include "editor/txtmarks.h"
#include "editor/txtstate.h"
#include "editor/txtwindow.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "support/strings.h"
#include "tests/common/message_fixture.h"
#include "tests/editor/text_builder.h"

namespace fc::test {

struct HookCall {
  int ch, key;
  bool extended;
  int column;  // cursor column at the call
  bool operator==(const HookCall&) const = default;
};
inline std::vector<HookCall> HookCalls;
inline bool HookAnswer = true;

inline bool RecordingKeyHook(uint8_t ch, uint8_t key) {
  HookCalls.push_back({ch, key, TxtHookKeyExtended, TxtCurrentWindow ? TxtCurrentWindow->column : 0});
  return HookAnswer;
}

inline void StartEditorTest() {
  StartMessageTest();
  ResetHeapBudget();
  TxtEngineInit();
  TxtPollMicros = 0;
  HookCalls.clear();
  HookAnswer = true;
}

// Opens the main window on the given lines; the cursor at line 1, column 1.
inline TxtWindow* OpenText(const std::vector<std::string>& lines) {
  if (!TxtOpenMainWindow()) return nullptr;
  FillWindowText(TxtCurrentWindow, lines);
  TxtKeyHook = RecordingKeyHook;
  return TxtCurrentWindow;
}

// Frees every open window's text and record.
inline void CloseAllTexts() {
  while (TxtFirstWindow) {
    TxtWindow* w = TxtFirstWindow;
    if (!TxtTextShared(w)) TxtFreeWindowText(w);
    TxtReleaseWindow(w);
  }
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEditorTest(); }
  void TearDown() override { CloseAllTexts(); }
};

// Runs the edit loop over the keys and F7.
inline void RunKeys(std::initializer_list<Key> keys) {
  AddKeys(keys);
  AddKey(KeyF(7));
  TxtEditLoop();
}
inline void RunKeys(const std::string& text) {
  AddKeys(text);
  AddKey(KeyF(7));
  TxtEditLoop();
}

inline TxtLine* LineNo(int n) {
  TxtLine* l = TxtFirstLine(TxtCurrentWindow);
  while (l && --n > 0) l = l->Next;
  return l;
}

inline void SetMarker(int i, TxtLine* line, int column) {
  TxtLine* old = TxtMarkers[i].line;
  TxtMarkers[i] = TxtPosition{line, column};
  if (old) TxtRefreshMarkerFlag(old);
  TxtRefreshMarkerFlag(line);
}

inline void PutCursor(int lineNo, int column) {
  TxtWindow* w = TxtCurrentWindow;
  w->topLine = TxtFirstLine(w);
  w->currentLine = LineNo(lineNo);
  w->column = column;
  w->lineNumber = lineNo;
  TxtRecountTopRow(w);
}

// The prompt row as it stood when f first waited for a key (an editor
// message waiting for Esc, which it then gets).
template <class F>
std::string MessageOf(F f) {
  SnapshotAtKeyRead();
  f();
  return Snapshots.empty() ? "" : TrimRightBlanks(Snapshots[0].rows[0]);
}

inline std::string Row(int row) { return VideoRowText(row); }
// The row's text from a 1-based column on, count characters.
inline std::string RowAt(int row, int column, int count) {
  return VideoRowText(row).substr(size_t(column - 1), size_t(count));
}

}  // namespace fc::test
