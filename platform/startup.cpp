#include "platform/startup.h"

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/keyboard.h"

namespace fc {

// The display before the drive table: a terminal that takes the screen holds
// back the lines about settings, so that they are not wiped by its first
// picture but shown when it ends.
void PlatformStartup() {
  InitClock();
  DisplayInit();
  InitDrives();
  KeyboardInit();
}

}  // namespace fc
