#pragma once
// A known start for the memo editor's tests: the message fixture's screen,
// clock and key script, the full heap, fresh insertion hooks; and EditText
// run over keys written as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/memoedit.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"

namespace fc::test {

// Keys are typed while the editor waits for them: no poll sees them, so
// that the whole picture is drawn before each is read, and no directory
// reading takes one as a break. {Snap} in a key text is an F5 whose hook
// takes the screen as the editor has drawn it (and inserts nothing).
constexpr int UnseenPolls = 1 << 20;
inline void TypeKey(Key k) { AddKeyAfterPolls(k, UnseenPolls); }

inline void StartMemoTest() {
  StartMessageTest();
  ResetHeapBudget();
  MemoUnitInit();
  MemoF5Hook = [] { TakeSnapshot(); };
  Snapshots.clear();
  KeysAfterSnapshot.clear();
}

// keynames.h's names, {Snap}, and those of the memo editor's own keys: AF4
// (Alt-F4), SF10 (Shift-F10), CF1 (Ctrl-F1), CHome, CE (Ctrl-Enter), ^Y.
inline void AddMemoKeys(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
    if (close == std::string::npos || close == i + 1) {
      TypeKey(CharKey(static_cast<uint8_t>(text[i])));
      continue;
    }
    std::string name = text.substr(i + 1, close - i - 1);
    i = close;
    if (name == "Snap") TypeKey(KeyF(5));
    else if (name == "AF4") TypeKey(KeyAltF(4));
    else if (name == "SF10") TypeKey(KeyShiftF(10));
    else if (name == "CF1") TypeKey(KeyCtrlF(1));
    else if (name == "CHome") TypeKey(KeyCtrlHome);
    else if (name == "CE") TypeKey(KeyCtrlEnter);
    else if (name == "^Y") TypeKey(KeyCtrl('Y'));
    else TypeKey(NamedKey(name));
  }
}

// Where and how the tests edit: by default columns 1 to 61 (a width of
// 60), rows 20 to 25, no frame, no title, 254 characters.
struct MemoBox {
  int x1 = 1, y1 = 20, x2 = 61, y2 = 25;
  bool frame = false;
  std::string title;
  int maxLength = 254;
};

struct MemoOutcome {
  std::string text;
  bool accepted;
};

// EditText on text over the keys, which must end the edit.
inline MemoOutcome EditWith(std::string text, const std::string& keys, uint8_t flags = 0,
                            const MemoBox& box = {}) {
  AddMemoKeys(keys);
  EditText(box.x1, box.y1, box.x2, box.y2, text, box.frame, flags, box.title, box.maxLength);
  EXPECT_EQ(KeysLeft(), 0) << "keys left after the edit";
  return {text, IsExitKey()};
}

// Tones of one pitch and length in the log.
inline int Tones(unsigned hz, unsigned ms) {
  int n = 0;
  for (const ToneEntry& t : ToneLog())
    if (t.hz == hz && t.ms == ms) ++n;
  return n;
}

// A row of a snapshot without its trailing blanks.
inline std::string SnapRow(const Snapshot& s, int row) {
  std::string r = s.rows[size_t(row - 1)];
  r.erase(r.find_last_not_of(' ') + 1);
  return r;
}

class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override { StartMemoTest(); }
};

}  // namespace fc::test
