/*
 * Checks the little-endian readers and writers against the same byte rows in both directions, so a
 * swapped byte order fails whichever side has it.
 */
#include "support/lebytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fc {
namespace {

TEST(LeBytes, FieldsReadAndWriteLowByteFirst) {
  struct Case {
    uint8_t bytes[4];
    uint16_t w;
    uint32_t d;
    int32_t s;
  } cases[] = {
      {{0x34, 0x12, 0x00, 0x00}, 0x1234, 0x1234, 0x1234},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFFFFFFFFu, -1},
      {{0x00, 0x00, 0x00, 0x80}, 0x0000, 0x80000000u, INT32_MIN},
      {{0x01, 0x02, 0x03, 0x04}, 0x0201, 0x04030201u, 0x04030201},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLe16(c.bytes), c.w);
    EXPECT_EQ(GetLe32(c.bytes), c.d);
    EXPECT_EQ(GetLe32s(c.bytes), c.s);
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    PutLe32(out, c.d);
    EXPECT_EQ(0, memcmp(out, c.bytes, 4));
    // The third byte is a guard that must keep its 0xAA.
    uint8_t half[3] = {0xAA, 0xAA, 0xAA};
    PutLe16(half, c.w);
    EXPECT_EQ(half[0], c.bytes[0]);
    EXPECT_EQ(half[1], c.bytes[1]);
    EXPECT_EQ(half[2], 0xAA) << "a 16-bit write touches two bytes only";
  }
}

}  // namespace
}  // namespace fc
