/*
 * Writes user messages to standard error, or queues them while notices are held.
 */
#include "platform/notices.h"

#include <unistd.h>

#include <vector>

namespace fc {

namespace {

struct NoticeState {
  bool held = false;
  std::vector<std::string> kept;
};
NoticeState N;

void WriteLine(const std::string& line) {
  // The line end is joined on first, so text and line end go out in one write.
  std::string out = line + "\n";
  if (write(2, out.data(), out.size()) < 0) {
    // Nowhere left to tell it.
  }
}

}  // namespace

void Notice(const std::string& line) {
  if (N.held)
    N.kept.push_back(line);
  else
    WriteLine(line);
}

void SettingNotice(const char* name, const std::string& value, const char* known,
                   const std::string& instead) {
  Notice(std::string(name) + ": waarde \"" + value + "\" onbekend (" + known +
         "); gebruikt: " + instead + ".");
}

void HoldNotices() { N.held = true; }

// Lines go out in arrival order; clearing the list keeps a later release from repeating them.
void ReleaseNotices() {
  N.held = false;
  for (const std::string& line : N.kept) WriteLine(line);
  N.kept.clear();
}

}  // namespace fc
