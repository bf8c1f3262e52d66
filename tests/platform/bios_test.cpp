#include "platform/bios.h"

#include <gtest/gtest.h>

namespace fc {

// The last key read must be found in the slot just before the head, with the
// head wrapping from the last slot back to the buffer start.
TEST(Bios, KeyBufferKeepsLastKeyBeforeHead) {
  BiosReset();
  for (int i = 0; i < 20; ++i) {
    BiosRecordKey(static_cast<uint8_t>('a' + i), static_cast<uint8_t>(i + 1));
    int slot = BiosWord(BiosKbdHead) - 2;
    if (slot < BiosKbdBufStart) slot = BiosKbdBufEnd - 2;
    EXPECT_EQ(BiosData[slot], 'a' + i);
    EXPECT_EQ(BiosData[slot + 1], i + 1);
    EXPECT_GE(BiosWord(BiosKbdHead), BiosKbdBufStart);
    EXPECT_LT(BiosWord(BiosKbdHead), BiosKbdBufEnd);
  }
}

}  // namespace fc
