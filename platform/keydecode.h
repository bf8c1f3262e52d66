#pragma once
// Terminal input bytes to PC keys. A key is what the BIOS keyboard buffer
// held: the character (0 for an extended key) and the scan byte, which for an
// extended key is its extended code. The decoder reads from a small byte
// source with push-back, so that it runs on tables of byte strings in tests.
#include <cstdint>
#include <string>
#include <string_view>

namespace fc {

struct Key {
  uint8_t ch = 0;    // character; 0 for an extended key
  uint8_t scan = 0;  // BIOS scan code; the extended code when ch is 0
  bool Extended() const { return ch == 0; }
  uint8_t Code() const { return ch == 0 ? scan : 0; }
  friend bool operator==(const Key&, const Key&) = default;
};

// Extended codes (the second half of an extended key).
constexpr uint8_t ScanCtrl2 = 0x03;  // Ctrl-2 / Ctrl-Space: NUL
constexpr uint8_t ScanShiftTab = 0x0F;
constexpr uint8_t ScanF1 = 0x3B;     // F1..F10: 3Bh..44h
constexpr uint8_t ScanHome = 0x47, ScanUp = 0x48, ScanPgUp = 0x49;
constexpr uint8_t ScanLeft = 0x4B, ScanCenter = 0x4C, ScanRight = 0x4D;
constexpr uint8_t ScanEnd = 0x4F, ScanDown = 0x50, ScanPgDn = 0x51;
constexpr uint8_t ScanIns = 0x52, ScanDel = 0x53;
constexpr uint8_t ScanCtrlLeft = 0x73, ScanCtrlRight = 0x74, ScanCtrlEnd = 0x75;
constexpr uint8_t ScanCtrlPgDn = 0x76, ScanCtrlHome = 0x77, ScanCtrlPgUp = 0x84;

// Modifier bits as xterm counts them (parameter - 1).
constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4;

// Keys as the BIOS gives them.
Key CharKey(uint8_t ch);           // a character key with its US-layout scan code
Key ExtKey(uint8_t code);          // an extended key
Key FunctionKey(int n, int mods);  // F1..F12 with ModShift/ModCtrl/ModAlt
Key AltKey(uint8_t ch);            // Alt with a letter, digit, "-", "=" ...; {0,0} if none
Key CtrlKey(uint8_t letter);       // Ctrl with a letter: 1..26
Key ModifiedKey(uint8_t code, int mods);  // arrows, Home.. Del with Ctrl or Alt
// A key of the numeric keypad with Num Lock on ("0".."9", ".", "+", "-", "*",
// "/", Enter as 13): its character with the keypad's scan code.
Key KeypadKey(uint8_t ch);

// The BIOS scan code of a character typed on the main keyboard (0 if none).
uint8_t ScanOfChar(uint8_t ch);

// A source of input bytes with push-back. read waits at most timeoutMs
// (negative: without limit, 0: not at all) and returns the byte or -1.
struct KeyBytes {
  std::string pending;  // pushed back, read first (front first)
  int (*read)(void* ctx, int timeoutMs) = nullptr;
  void* ctx = nullptr;
};
int GetByte(KeyBytes& src, int timeoutMs);
void UngetBytes(KeyBytes& src, std::string_view bytes);

// How long the rest of an escape sequence (or of a UTF-8 character) may take
// to arrive; an Esc with nothing after it within this time is the Esc key.
inline int EscTimeoutMs = 40;

// Reads one key. The first byte is awaited for timeoutMs; returns false when
// none came. Bytes that form no key (an unknown complete sequence, a character
// code page 437 lacks) are dropped and the next key is read. With plain set
// (input that is not a terminal) no escape sequences are decoded and
// Backspace is not swapped: every byte is its own key.
bool DecodeKey(KeyBytes& src, int timeoutMs, Key& out, bool plain = false);

}  // namespace fc
