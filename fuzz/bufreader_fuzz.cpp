// Text files of any content: the buffered reader ends, keeps lines within 255
// characters, and gives the same lines and positions whatever its buffer
// size. Input: one byte that picks the small buffer's size, then the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/drives.h"
#include "support/bufreader.h"
#include "support/ioerrors.h"

using namespace fc;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// One scratch file for the whole run, as a DOS name.
const std::string& ScratchFile(std::string& host) {
  static std::string hostPath, dos;
  if (dos.empty()) {
    char templ[] = "/tmp/fcfuzzXXXXXX";
    int fd = mkstemp(templ);
    Check(fd >= 0);
    close(fd);
    hostPath = templ;
    InitDrives("", "/");
    Check(HostToDos(hostPath, dos));
    ShowErrors = false;
  }
  host = hostPath;
  return dos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string host;
  const std::string& name = ScratchFile(host);
  FILE* f = fopen(host.c_str(), "wb");
  Check(f != nullptr);
  Check(fwrite(data + 1, 1, size - 1, f) == size - 1);
  fclose(f);

  uint16_t small = static_cast<uint16_t>(data[0] % 8 == 0 ? 250 + data[0] % 16 : 1 + data[0] % 64);
  bool trim = data[0] & 0x80;
  BufFile a, b;
  Check(BufOpen(a, name, small));
  Check(BufOpen(b, name, 8192));
  std::string la, lb;
  size_t lines = 0;
  for (;;) {
    bool ra = BufReadLine(a, la, trim), rb = BufReadLine(b, lb, trim);
    Check(ra == rb && la == lb && BufPos(a) == BufPos(b));
    Check(la.size() <= 255);
    if (!ra) break;
    Check(++lines <= size);  // every line but the last takes a byte at least
  }
  Check(BufPos(a) == static_cast<int32_t>(size - 1));
  BufClose(a);
  BufClose(b);
  return 0;
}
