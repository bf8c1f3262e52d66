#pragma once
// The BIOS data area (segment 40h) as the units read it: video mode, cursor
// type, keyboard buffer and keyboard flags. Screen and keyboard stand-ins keep
// it up to date, so code written against the BIOS layout reads real values.
#include <cstdint>

namespace fc {

constexpr int BiosKbdFlags = 0x17;    // bit 7 Insert, bit 5 Num Lock, bit 6 Caps Lock
constexpr int BiosKbdHead = 0x1A;     // word: offset of the next key to read
constexpr int BiosKbdTail = 0x1C;     // word: offset of the next free slot
constexpr int BiosKbdBufStart = 0x1E; // 16 slots of two bytes: character, scan code
constexpr int BiosKbdBufEnd = 0x3E;   // one past the last slot (3Ch)
constexpr int BiosVideoMode = 0x49;   // 3 colour text, 7 monochrome
constexpr int BiosCursorEnd = 0x60;   // cursor type: end line
constexpr int BiosCursorStart = 0x61; //              start line

constexpr uint8_t KbdFlagInsert = 0x80;
constexpr uint8_t KbdFlagCapsLock = 0x40;
constexpr uint8_t KbdFlagNumLock = 0x20;

inline uint8_t BiosData[256];

inline uint16_t BiosWord(int offset) {
  return static_cast<uint16_t>(BiosData[offset] | (BiosData[offset + 1] << 8));
}
inline void SetBiosWord(int offset, uint16_t value) {
  BiosData[offset] = static_cast<uint8_t>(value & 0xFF);
  BiosData[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Puts a key that was just read into the keyboard buffer the way the BIOS left
// it: the slot before the head holds the key, so the scan code of the last key
// can be read back from there.
inline void BiosRecordKey(uint8_t ch, uint8_t scan) {
  uint16_t head = BiosWord(BiosKbdHead);
  if (head < BiosKbdBufStart || head >= BiosKbdBufEnd) head = BiosKbdBufStart;
  BiosData[head] = ch;
  BiosData[head + 1] = scan;
  head = static_cast<uint16_t>(head + 2);
  if (head >= BiosKbdBufEnd) head = BiosKbdBufStart;
  SetBiosWord(BiosKbdHead, head);
  SetBiosWord(BiosKbdTail, head);
}

inline void BiosReset() {
  for (auto& b : BiosData) b = 0;
  SetBiosWord(BiosKbdHead, BiosKbdBufStart);
  SetBiosWord(BiosKbdTail, BiosKbdBufStart);
  BiosData[BiosVideoMode] = 3;
  BiosData[BiosCursorStart] = 6;
  BiosData[BiosCursorEnd] = 7;
}

}  // namespace fc
