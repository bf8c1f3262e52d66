#pragma once
// A fresh host directory per test, removed again at the end.
#include <string>

namespace fc::test {

struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

}  // namespace fc::test
