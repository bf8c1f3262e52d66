// A scripted key that turns up only after a number of polls.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "tests/common/keyscript.h"

namespace fc::test {
namespace {

TEST(KeyScriptPolls, KeyPressedSeesTheKeyAfterItsPolls) {
  StartKeyScript();
  AddKeyAfterPolls(CharKey('a'), 3);
  AddKey(CharKey('b'));
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_TRUE(KeyPressed()) << "the next key waits at once";
  EXPECT_EQ(ReadKey(), 'b');
}

TEST(KeyScriptPolls, ABlockingReadDoesNotWaitForThePolls) {
  StartKeyScript();
  AddKeyAfterPolls(KeyF(7), 1000);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 0x41);
  EXPECT_EQ(KeysLeft(), 0);
}

}  // namespace
}  // namespace fc::test
