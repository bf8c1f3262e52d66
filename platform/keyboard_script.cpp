// The keyboard's test back-end: keys come from a script that the test fills.
// A script that runs out calls KeyScriptEndedProc, unless its end was made
// the end of input.
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace fc {

namespace {

struct ScriptState {
  std::deque<Key> keys;
  std::deque<int> polls;  // per key: polls that still miss it
  std::deque<bool> ahead;  // per key: typed ahead, waiting whatever the gate says
  bool (*gate)() = nullptr;  // lockstep: whether the program may see a key waiting
  bool ends = false;     // the script's end is the end of input
  long emptyPolls = 0;   // polls in a row on an empty script
};
ScriptState S;

bool ScriptRead(Key& k) {
  S.emptyPolls = 0;
  if (!S.keys.empty()) {
    k = S.keys.front();
    S.keys.pop_front();
    S.polls.pop_front();
    S.ahead.pop_front();
    return true;
  }
  if (S.ends) return false;
  KeyScriptEndedProc();
  // In lockstep the keys the end gave are what the waiting read gets.
  if (S.gate && !S.keys.empty()) return ScriptRead(k);
  k = KeyEsc;
  return true;
}

bool ScriptPressed() {
  if (!S.keys.empty() && S.polls.front() > 0) {
    --S.polls.front();
    return false;
  }
  if (!S.keys.empty() && (!S.gate || S.ahead.front() || S.gate())) return true;
  if (!S.ends && ++S.emptyPolls > EmptyScriptPolls) {
    S.emptyPolls = 0;
    KeyScriptEndedProc();
  }
  return false;
}

bool ScriptEnded() { return S.ends && S.keys.empty(); }

const KeyboardBackend ScriptKeys = {ScriptRead, ScriptPressed, ScriptEnded};

}  // namespace

void UseKeyScript() {
  UseKeyboardBackend(ScriptKeys);
  S = ScriptState{};
  BiosData[BiosKbdFlags] = KbdFlagNumLock;
  SetBiosWord(BiosKbdHead, BiosKbdBufStart);
  SetBiosWord(BiosKbdTail, BiosKbdBufStart);
}

void AddKey(Key key) { AddKeyAfterPolls(key, 0); }

void AddKeyAfterPolls(Key key, int polls) {
  S.keys.push_back(key);
  S.polls.push_back(polls);
  S.ahead.push_back(false);
}

void AddKeyTypedAhead(Key key) {
  AddKey(key);
  S.ahead.back() = true;
}

void KeyScriptLockstep(bool (*gate)()) { S.gate = gate; }

void AddKeys(std::initializer_list<Key> keys) {
  for (Key k : keys) AddKey(k);
}

void AddKeys(std::string_view text) {
  for (char c : text) AddKey(CharKey(static_cast<uint8_t>(c)));
}

int KeysLeft() { return static_cast<int>(S.keys.size()); }

void EndKeyInput() { S.ends = true; }

void DefaultKeyScriptEnded() {
  std::fputs("Key script ran out. Screen:\n", stderr);
  std::fputs(ScreenDumpText().c_str(), stderr);
  std::abort();
}

}  // namespace fc
