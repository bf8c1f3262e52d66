/*
 * Runs the editor: keys are taken from the queue, typed into the text or matched to a command, and
 * the screen is updated when none waits. TxtProcessKey sends each key to typing, to
 * TxtExecuteCommand or to the host's key hook, and keeps the bytes of an unfinished binding in
 * TxtPendingKeys until the next key. TxtEngineInit comes first, then TxtOpenMainWindow, because
 * typing and commands work on TxtCurrentWindow. Setting TxtDone ends the loop.
 */
#include "editor/txtloop.h"

#include "editor/txtcursor.h"
#include "editor/txtdraw.h"
#include "editor/txtedit.h"
#include "editor/txtinput.h"
#include "editor/txtkeys.h"
#include "editor/txtkeytable.h"
#include "editor/txtline.h"
#include "editor/txtprompt.h"
#include "editor/txtsearch.h"
#include "editor/txtstate.h"
#include "editor/txtupdate.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "support/screen.h"

namespace fc {

namespace {

TxtWindow* W() { return TxtCurrentWindow; }

// 5 and 18, ^E and ^R, count as text and are typed as two characters. They reach the bindings only
// after a prefix, as in ^Q^E. 127 is left out, so its binding can match.
bool Typed(uint8_t b) { return b == 5 || b == 18 || (b >= 32 && b <= 126) || b >= 128; }

// A key that matches no binding goes to the host; its row 1 becomes the
// prompt background.
void ToKeyHook(uint8_t key, bool extended) {
  TxtCallKeyHook(0, key, extended);
  TxtSavePromptRow();
  // Without this the unmatched bytes would stay as a prefix of the next key.
  TxtResetPrefix();
}

void CursorCommand(uint8_t command) {
  switch (command) {
    case 0: TxtCmdCharLeft(); break;
    case 1: TxtCmdCharRight(); break;
    case 2: TxtCmdWordLeft(); break;
    case 3: TxtCmdWordRight(); break;
    // The four line and scroll commands add up their results, so that several pushed keys can be
    // shown as one scroll.
    case 4: TxtPendingScroll += TxtCmdLineUp(); break;
    case 5: TxtPendingScroll += TxtCmdLineDown(); break;
    case 6: TxtPendingScroll += TxtCmdScrollUp(); break;
    case 7: TxtPendingScroll += TxtCmdScrollDown(); break;
    case 8: TxtCmdPageDown(); break;
    case 9: TxtCmdPageUp(); break;
    case 10: TxtGotoStart(); break;
    case 11: TxtCmdTextEnd(); break;
    case 12: TxtCmdLineStart(); break;
    case 13: TxtCmdLineEnd(); break;
    case 14: TxtGotoWindowTop(); break;
    case 15: TxtGotoWindowBottom(); break;
    case 21: TxtGotoPosition(TxtSavedPosition); break;
    default: break;
  }
}

void EditCommand(uint8_t command) {
  switch (command) {
    case 24: TxtCmdNextField(); break;
    case 26: TxtCmdNewLine(); break;
    case 27: TxtCmdInsertLine(); break;
    case 28: TxtCmdDeleteChar(); break;
    case 29: TxtCmdBackspace(); break;
    case 30: TxtCmdDeleteWord(); break;
    case 31: TxtCmdDeleteToLineEnd(); break;
    case 32: TxtCmdDeleteLine(); break;
    case 34: TxtCmdFind(); break;
    case 35: TxtCmdReplace(); break;
    case 37: TxtCmdRepeatSearch(); break;
    case 45: TxtCmdLeave(); break;
    case 106: TxtToggle(W()->insert); break;
    case 107: TxtToggle(W()->autoIndent); break;
    case 153: TxtPrevWindow(); break;
    default: break;
  }
}

}  // namespace

void TxtEngineInit() {
  TxtPrimitivesInit();
  TxtKeyTableInit();
  TxtInitVideo();
  TxtDisplayInit();
  TxtResetState();
}

void TxtResetState() {
  TxtStateReset();
  TxtWindowPoolReset();
  TxtPendingKeys.clear();
  TxtPendingKeysText.clear();
  TxtPromptReset();
  TxtKeysReset();
  TxtSearchReset();
  TxtInputReset();
}

bool TxtOpenMainWindow() {
  TxtPromptClear();
  TxtWindow* w = TxtCreateWindow(TxtVideoSetup.firstWindowRow, ScreenRows - 1, 1, 1,
                                 TxtScreenSettings.defaultName);
  if (!w) return false;
  // A lone window is its own neighbour in the ring, which is how TxtLeaveWindow knows the last
  // one.
  w->Next = w->Prev = w;
  TxtCurrentWindow = TxtFirstWindow = w;
  TxtWindowCount = 1;
  TxtSavedPosition = TxtPosition{w->topLine, 1};
  return true;
}

void TxtEditLoop() {
  TxtDone = false;
  while (!TxtDone) {
    if (TxtKeyPoll()) {
      TxtProcessKey();
      TxtSnapToFieldStart();
      TxtPromptClear();
      // The key may have changed the text, so the idle update has to run again before the loop may
      // block.
      TxtIdleDone = false;
    } else {
      TxtIdleUpdate();
      // Nothing left to draw: wait in the keyboard, not in a loop.
      // No command runs here, so a stop left by an abort does not end the wait.
      if (TxtIdleDone && !TxtDone) {
        TxtStopped = false;
        // The key is only awaited and stays queued; the next round reads it.
        TxtKeyAwait();
      }
    }
  }
}

void TxtProcessKey() {
  uint8_t b = TxtKeyGet();
  if (TxtPendingKeys.empty() && Typed(b)) {
    // Saved before the insertion, so it holds the place where the character went in.
    TxtSavedPosition = TxtPosition{W()->currentLine, W()->column};
    if (b == 5 || b == 18) {
      TxtInsertChar('^');
      TxtInsertChar(b == 5 ? 'E' : 'R');
    } else {
      TxtInsertChar(b);
    }
    return;
  }
  bool afterPrefix = !TxtPendingKeys.empty();
  if (afterPrefix && b == 0) {
    // An extended key after a prefix is read whole and goes to the host.
    ToKeyHook(TxtKeyGet(), true);
    return;
  }
  bool extended = afterPrefix && TxtPendingKeys[0] == 0;
  // After ^Q the keys r, R and ^R all become 18. The byte after a 0 is a scan code and must stay
  // as it is: 72 would otherwise turn into 8, as the letter H does.
  TxtPendingKeys += char(afterPrefix && !extended ? TxtControlCode(b) : b);
  uint8_t command = 0;
  switch (TxtMatchKeys(int(TxtPendingKeys.size()), command)) {
    case TxtFullMatch: TxtExecuteCommand(command); break;
    case TxtNoMatch: ToKeyHook(b, extended); break;
    case TxtPrefixMatch: TxtShowPendingKeys(); break;
  }
}

void TxtExecuteCommand(uint8_t command) {
  // Comes before the window test, so the prefix is gone even when there is no window.
  TxtResetPrefix();
  TxtWindow* w = W();
  if (!w) return;
  TxtCommandStart = TxtPosition{w->currentLine, w->column};
  if (command <= 21)
    CursorCommand(command);
  else
    EditCommand(command);
  TxtPromptClear();
  // A stop or error belongs to the command that just ended; left set, TxtStopped would make the
  // next question return at once.
  TxtStopped = false;
  TxtErrorShown = false;
  TxtCommandRunning = false;
  // The command may have closed the window, so w may be stale and the current one is fetched
  // again.
  if (TxtWindowCount <= 0 || !W()) return;
  // A command that leaves the cursor in place keeps the older saved position.
  if (W()->currentLine != TxtCommandStart.line || W()->column != TxtCommandStart.column)
    TxtSavedPosition = TxtCommandStart;  // unset when ^Y freed its line
  // While pushed keys remain, scrolling and redrawing wait for the last of them.
  if (TxtMacroCount == 0) {
    if (TxtPendingScroll != 0) TxtScrollDisplay();
    TxtRequestRedraw();
  }
}

void TxtCmdLeave() { TxtLeaveWindow(); }

void TxtLeaveWindow() {
  TxtWindow* w = W();
  if (w && w->Next && w->Next != w) {
    // The number is taken before the current window changes, since it has to name the one being
    // left.
    int closed = TxtCurrentWindowNumber();
    TxtCurrentWindow = w->Prev;
    TxtCloseWindow(closed);
  } else {
    // The last window is not closed here. Its count drops to 0 below, which makes
    // TxtExecuteCommand return early.
    TxtDone = true;
  }
  if (TxtWindowCount > 0) --TxtWindowCount;
}

void TxtCmdRepeatSearch() {
  // Off only during the repeated command and set again afterwards, so that a search started by its
  // own key finds it on. If neither kind was last, nothing runs.
  TxtAskPattern = false;
  if (TxtLastSearch == TxtLastFind)
    TxtCmdFind();
  else if (TxtLastSearch == TxtLastReplace)
    TxtCmdReplace();
  TxtAskPattern = true;
}

}  // namespace fc
