#pragma once
// A second process for sharing and locking tests: the child runs an action
// (open a file, lock a range), reports back, and holds on until released.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/dosfiles.h"

namespace fc::test {

struct ChildHolder {
  pid_t pid = -1;
  int fromChild = -1, toChild = -1;
  bool ready = false;  // the child's action succeeded

  explicit ChildHolder(const std::function<bool()>& action) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(up[0]);
      close(down[1]);
      char c = action() ? 'R' : 'F';
      if (write(up[1], &c, 1) != 1) _exit(2);
      while (read(down[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    fromChild = up[0];
    toChild = down[1];
    char c = 0;
    ready = read(fromChild, &c, 1) == 1 && c == 'R';
  }
  // Lets the child end (its files close and its locks go) and waits for it.
  void Release() {
    if (pid <= 0) return;
    close(toChild);
    close(fromChild);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
  ~ChildHolder() { Release(); }
  ChildHolder(const ChildHolder&) = delete;
  ChildHolder& operator=(const ChildHolder&) = delete;
};

// Child actions: hold a file open, or open it and lock a range.
inline std::function<bool()> HoldOpen(std::string path, uint8_t mode) {
  return [=] {
    uint16_t h;
    return DosOpen(path, mode, h) == 0;
  };
}
inline std::function<bool()> HoldLock(std::string path, uint32_t start, uint32_t length) {
  return [=] {
    uint16_t h;
    return DosOpen(path, dosReadWrite | dosDenyNone, h) == 0 && DosLock(h, start, length) == 0;
  };
}

}  // namespace fc::test
