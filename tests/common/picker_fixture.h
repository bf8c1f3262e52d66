#pragma once
// A known start for tests of screens that read directory lists: the message
// test's start, drive D: on a fresh directory, the temporary directory (TMP)
// on a drive T: of its own, and the index, lookup-list, list-input and
// picker units in their first state. At the end the list is freed and TMP
// is put back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/drives.h"
#include "storage/index.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "support/listinput.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tempdir.h"

namespace fc::test {

class PickerFixture : public ::testing::Test {
 protected:
  TempDir root;  // drive D:
  TempDir tmp;   // drive T:, the temporary directory
  void SetUp() override {
    StartMessageTest();
    InitDrives("D=" + root.path + ";T=" + tmp.path, root.path);
    const char* old = std::getenv("TMP");
    hadTmp_ = old != nullptr;
    if (old) oldTmp_ = old;
    setenv("TMP", tmp.path.c_str(), 1);
    IdxUnitInit();
    LookupListUnitInit();
    ListUnitInit();
    PickerUnitInit();
  }
  void TearDown() override {
    FreeDirList();
    if (hadTmp_)
      setenv("TMP", oldTmp_.c_str(), 1);
    else
      unsetenv("TMP");
  }

 private:
  std::string oldTmp_;
  bool hadTmp_ = false;
};

}  // namespace fc::test
