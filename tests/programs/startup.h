#pragma once
// The units' start-up in the order every program runs it.
#include "platform/keyboard.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"

namespace fc::test {

inline void StartUnits() {
  InitScreen();
  KeyboardInit();
  InitMessages();
  KeyUnitInit();
  LineEditUnitInit();
  MenuUnitInit();
  ListUnitInit();
}

}  // namespace fc::test
