// Host file names of any bytes: a name that decodes to code page 437 comes
// back byte for byte from its DOS form, so no two host names share one DOS
// spelling and none is reached by a name that spells another.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/drives.h"
#include "platform/hosttext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string host(reinterpret_cast<const char*>(data), size), dos;
  if (!fc::HostNameToCp437(host, dos)) return 0;
  if (fc::Cp437ToHostName(dos) != host) __builtin_trap();
  if (fc::Utf8ToCp437(host) != dos) __builtin_trap();
  if (dos.find(fc::NoCp437Char) != std::string::npos) __builtin_trap();
  for (char c : dos)
    if (fc::DosFold(fc::DosFold(c)) != fc::DosFold(c)) __builtin_trap();
  return 0;
}
