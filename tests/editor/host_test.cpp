// A host's editing run as the layout designers make it: its hooks installed,
// a start key pushed, the run ended by command 45 from its key hook, the
// lines read back afterwards. The host records what the engine asks of it.
#include <gtest/gtest.h>

#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtloop.h"
#include "editor/txtvideo.h"
#include "platform/bios.h"
#include "tests/editor/editor_fixture.h"

namespace fc::test {
namespace {

struct Host {
  std::vector<std::string> events;
  bool screenCompleteAtIdle = true;
};
Host host;

bool HostKey(uint8_t ch, uint8_t key) {
  host.events.push_back("key " + std::to_string(ch) + "," + std::to_string(key) +
                        (TxtHookKeyExtended ? " ext" : ""));
  if (ch == 0 && key == 0x3B && TxtHookKeyExtended) TxtExecuteCommand(45);  // F1 leaves
  TxtVideoWrite("HOST HELP", 1, 1, 0x07);
  return true;
}

// The idle hook comes after a complete update: every text row shows its line.
void HostIdle() {
  host.events.push_back("idle");
  const TxtWindow* w = TxtCurrentWindow;
  const TxtLine* l = w->topLine;
  for (int row = w->firstTextRow; l && row <= w->lastRow; ++row, l = l->Next) {
    std::string shown = TrimRightBlanks(VideoRowText(row));
    std::string text(reinterpret_cast<const char*>(l->Text + 1), size_t(TxtLineLength(l)));
    if (shown != text) host.screenCompleteAtIdle = false;
  }
}

void HostField(int field, uint8_t& length) {
  host.events.push_back("field " + std::to_string(field));
  TxtFieldName = "VELD" + std::to_string(field);
  TxtFieldType = "Tekst";
  length = 5;
}

TEST_F(EditorTest, AHostsEditingRun) {
  host = Host{};
  TxtIdleHook = HostIdle;
  ASSERT_TRUE(TxtOpenMainWindow());
  TxtQueueCommandKeys();
  TxtKeyHook = HostKey;
  TxtFieldInfoHook = HostField;
  TxtShowEndLine = true;
  FillWindowText(TxtCurrentWindow, {"Naam: \x16\x16\x16\x16\x16", "Plaats: \x16\x16\x16"});
  TxtKeyPushString(std::string("\0\x14", 2));
  AddKeys({CharKey('x'), KeyTab});
  // On the first run: the status row asks the host about it.
  SnapshotAtKeyRead({KeyTab, KeyDel, KeyCtrl('K'), CharKey('S'), KeyF(1)});
  TxtEditLoop();

  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(Snapshots[0].rows[1].substr(1, 9), "Veld=VELD");
  EXPECT_EQ(Snapshots[0].rows[1].substr(19, 11), "Soort=Tekst");
  EXPECT_EQ(Snapshots[0].rows[1].substr(33, 8), "Lengte=5");
  // The snapshot's own read gave an Esc first: it ended no run, the host saw it.
  std::vector<std::string> keys;
  for (const std::string& e : host.events)
    if (e.rfind("key", 0) == 0) keys.push_back(e);
  EXPECT_EQ(keys, (std::vector<std::string>{"key 0,20 ext", "key 0,27", "key 0,83 ext", "key 0,83",
                                            "key 0,59 ext"}));
  EXPECT_NE(std::find(host.events.begin(), host.events.end(), "field 1"), host.events.end());
  EXPECT_NE(std::find(host.events.begin(), host.events.end(), "idle"), host.events.end());
  EXPECT_TRUE(host.screenCompleteAtIdle);
  EXPECT_TRUE(TxtDone);
  EXPECT_EQ(TxtWindowCount, 0);
  EXPECT_EQ(TrimRightBlanks(VideoRowText(1)), "HOST HELP") << "the host's row is the prompt background";

  // After the loop: the lines, then the window goes.
  EXPECT_EQ(WindowLines(TxtCurrentWindow), (std::vector<std::string>{"xNaam: \x16\x16\x16\x16\x16", "Plaats:"}));
  TxtFreeWindowText(TxtCurrentWindow);
  TxtReleaseWindow(TxtCurrentWindow);
  TxtRestoreCursor();
  EXPECT_EQ(BiosData[BiosCursorStart], 6);
  EXPECT_EQ(TxtFirstWindow, nullptr);
  EXPECT_EQ(TxtWindowPoolFree(), 7);
}

}  // namespace
}  // namespace fc::test
