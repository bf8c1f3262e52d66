#pragma once
// The editor's type-ahead queue (a ring of 256 bytes: a character key one
// byte, an extended key 0 and its scan code), the keyboard-macro count, the
// abort key, and the editor's messages, which wait on the prompt row for Esc.
// Queue and messages use each other: the abort key shows a message, and a
// message waits for keys.
//
// The platform is asked for keys at most every TxtPollMicros, so that long
// loops that test for a waiting key stay fast; when nothing is left to do the
// waits block in the platform's key read.
#include <bitset>
#include <cstdint>
#include <string>

#include "editor/txtstate.h"

namespace fc {

struct TxtKeyQueueRec {
  uint8_t bytes[256] = {};
  uint8_t write = 0;
  uint8_t read = 0;
};
inline TxtKeyQueueRec TxtKeyQueue;
inline int64_t TxtPollMicros = 500;  // tests set 0 to count polls exactly

// The queue empty, the platform asked anew at the next poll.
void TxtKeysReset();

bool TxtKeyQueueEmpty();
int TxtKeyQueueCount();
void TxtKeyQueueClear();

bool TxtKeyPoll();
uint8_t TxtKeyGet();
bool TxtKeyWaiting();
void TxtKeyPollOnce();
uint8_t TxtKeyWait();
// Blocks until a key is queued (true) or TxtStopped is set (false).
bool TxtKeyAwait();
void TxtKeyPushFront(uint8_t ch);
void TxtKeyPushString(const std::string& s);
void TxtAbortCommand();
// Pushes the keys bound to command 46 (none in the standard table).
void TxtQueueCommandKeys();

std::string TxtMessageText(int n);
void TxtError(int n);
using TxtKeySet = std::bitset<256>;
uint8_t TxtAskKey(const std::string& prompt, const TxtKeySet& keys);

// Forgets the pending key prefix; a redraw and cursor placing follow.
void TxtResetPrefix();
// Makes the key hook run once (an unbound ^B) and the screen be redrawn.
void TxtQueueRedisplay();

}  // namespace fc
