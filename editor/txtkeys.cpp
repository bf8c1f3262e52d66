/*
 * Gathers typed and pushed keys in one ring from which the editor reads bytes, and shows messages
 * that wait on that same ring. Polling appends platform keys at the back, while pushed keys go in
 * at the front and are read first. An error empties the ring and the macro count before it waits
 * for Esc. An abort does the same and then leaves TxtStopped set, which makes a wait with no key
 * at hand give up until the flag is cleared.
 */
#include "editor/txtkeys.h"

#include "editor/txtkeytable.h"
#include "editor/txtprompt.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "support/keys.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

struct MessageEntry {
  int number;
  const char* text;
};
constexpr MessageEntry TxtMessageTable[] = {
    {21, "Te veel karakters vooraf ingetikt"},
    {26, "Geen blok gedefinieerd"},
    {35, "Niet genoeg geheugen"},
    {36, "Ongeldig getal"},
    {37, "Kommando afgebroken"},
    {38, "Niet gevonden"},
    {41, "Regel te lang"},
    {305, "Druk <Esc> om door te gaan"},
    {323, "Zoek (RETURN is afsluiten):"},
    {326, "Zoekend"},
    {327, "Bezig"},
    {329, "<Y/N/A/Q>:"},
    {337, "Opties (UWBGLN):"},
    {338, "Vervang door:"},
    {339, "Vervang?"},
};

uint64_t lastPlatformPoll = 0;
bool polledOnce = false;
int clockSkips = 0;

// One of the 256 places stays unused, because equal indices mean an empty ring.
int QueueFree() { return 255 - TxtKeyQueueCount(); }

void Queue(uint8_t b) {
  TxtKeyQueue.bytes[TxtKeyQueue.write] = b;
  ++TxtKeyQueue.write;
}

// Whether the platform may be asked now: at most every TxtPollMicros. The
// clock costs more than the tests of a long loop, so it is read on every
// eighth of them.
bool MayAskPlatform() {
  // Seven of eight tests end here without a clock reading. The first test after a reset passes at
  // once, and a TxtPollMicros of 0 lets each test pass.
  if (TxtPollMicros > 0 && polledOnce && ++clockSkips < 8) return false;
  clockSkips = 0;
  uint64_t now = MonotonicMicros();
  if (polledOnce && int64_t(now - lastPlatformPoll) < TxtPollMicros) return false;
  polledOnce = true;
  lastPlatformPoll = now;
  return true;
}

// Reads one key from the keyboard (blocking when none waits) into the
// queue, or runs the abort when it is the abort key of a running command.
void TakeKey() {
  UpperCaseKeys = false;
  GetKey();
  TxtIdleDone = false;
  bool abortKey = LastChar != 0 && LastChar == TxtAbortKey;
  // Outside a running command or macro the abort key is queued like other keys.
  if (abortKey && (TxtCommandRunning || TxtMacroCount > 0)) {
    TxtAbortCommand();
    return;
  }
  Queue(LastChar);
  // An extended key takes two bytes, which is why a poll wants two free places before each key.
  if (LastChar == 0) Queue(LastScan);
}

}  // namespace

void TxtKeysReset() {
  TxtKeyQueueClear();
  polledOnce = false;
  clockSkips = 0;
}

bool TxtKeyQueueEmpty() { return TxtKeyQueue.write == TxtKeyQueue.read; }
// The cast makes the difference wrap: write 3 and read 250 give 9.
int TxtKeyQueueCount() { return uint8_t(TxtKeyQueue.write - TxtKeyQueue.read); }
void TxtKeyQueueClear() { TxtKeyQueue.read = TxtKeyQueue.write; }

bool TxtKeyPoll() {
  if (QueueFree() >= 2 && MayAskPlatform()) {
    for (int n = 0; n < 6 && QueueFree() >= 2 && KeyPressed(); ++n) TakeKey();
  }
  return !TxtKeyQueueEmpty();
}

uint8_t TxtKeyGet() {
  // An abort key adds nothing to the ring, so the loop goes round again until a real byte is
  // there.
  while (TxtKeyQueueEmpty())
    if (!TxtKeyPoll()) TakeKey();
  // Pushed bytes stand at the front, so each byte taken counts one of them off first.
  if (TxtMacroCount > 0) --TxtMacroCount;
  uint8_t b = TxtKeyQueue.bytes[TxtKeyQueue.read];
  ++TxtKeyQueue.read;
  return b;
}

bool TxtKeyWaiting() {
  if (!TxtInterruptible) return false;
  if (!TxtKeyQueueEmpty()) return true;
  return TxtKeyPoll();
}

void TxtKeyPollOnce() { TxtKeyPoll(); }

bool TxtKeyAwait() {
  for (;;) {
    // A queued key wins over a stop: false comes back only when the poll leaves the ring empty.
    if (TxtKeyPoll()) return true;
    if (TxtStopped) return false;
    TakeKey();
  }
}

uint8_t TxtKeyWait() { return TxtKeyAwait() ? TxtKeyGet() : 0; }

void TxtKeyPushFront(uint8_t ch) {
  if (QueueFree() < 1) {
    TxtError(21);
    return;
  }
  // The index wraps, so from 0 it steps back to 255.
  --TxtKeyQueue.read;
  TxtKeyQueue.bytes[TxtKeyQueue.read] = ch;
}

void TxtKeyPushString(const std::string& s) {
  // All or nothing: a count above the queued bytes would make typed keys
  // count as pushed ones.
  if (int(s.size()) > QueueFree()) {
    TxtError(21);
    return;
  }
  // Pushed last character first, so that "AB" is read as A, then B.
  for (size_t i = s.size(); i-- > 0;) TxtKeyPushFront(uint8_t(s[i]));
  TxtMacroCount += int(s.size());
}

void TxtAbortCommand() {
  if (TxtAbortGuard) return;
  // The guard keeps an abort key typed during the message from opening a second one. TxtStopped
  // has to be off meanwhile, or TxtAskKey would return before Esc is pressed.
  SavedValue guard(TxtAbortGuard, true);
  TxtStopped = false;
  TxtError(37);
  TxtStopped = true;
}

void TxtQueueCommandKeys() { TxtKeyPushString(TxtKeysOfCommand(46, 0)); }

std::string TxtMessageText(int n) {
  for (const MessageEntry& e : TxtMessageTable)
    if (e.number == n) return std::string(e.text) + " ";
  return " Bericht " + IntStr(n) + " ";
}

void TxtError(int n) {
  // Keys typed ahead are dropped first, so an Esc among them cannot dismiss the message unseen.
  TxtKeyQueueClear();
  TxtMacroCount = 0;
  TxtErrorShown = true;
  TxtAskKey(TxtMessageText(n) + "-" + TxtMessageText(305), TxtKeySet().set(27));
  TxtKeyQueueClear();
  TxtCursorDirty = true;
  TxtPromptClear();
}

uint8_t TxtAskKey(const std::string& prompt, const TxtKeySet& keys) {
  TxtPrompt(CutTo(prompt, TxtScreenColumns));
  for (;;) {
    uint8_t k = TxtKeyWait();
    if (TxtStopped) return 0;
    // Letters are compared as 1..26, so y, Y and ^Y all give 25; keys must be filled with such
    // codes, and the caller gets the code back, or 0 after a stop.
    uint8_t code = TxtControlCode(k);
    if (keys[code]) return code;
  }
}

void TxtResetPrefix() {
  TxtPendingKeys.clear();
  TxtPendingKeysText.clear();
  TxtRequestRedraw();
}

void TxtQueueRedisplay() {
  if (!TxtKeyWaiting()) TxtKeyPushString("\x02");
  TxtRequestRedraw();
}

}  // namespace fc
