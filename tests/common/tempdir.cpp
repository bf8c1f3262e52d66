/*
 * Creates a uniquely named directory and deletes its whole tree with the object.
 */
#include "tests/common/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fc::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/fctest.XXXXXX";
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path = templ;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace fc::test
