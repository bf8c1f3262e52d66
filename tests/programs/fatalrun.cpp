// Ends with a fatal error of the kind named by its parameter: "runerror"
// (RunError 203), "alloc" (an allocation that cannot be served), "segv" (a
// write to a page without access) or "stack" (a recursion without end). It shows a message window first, so that
// the screen is in use when the error comes.
#include <sys/mman.h>

#include <cstdio>
#include <new>
#include <string>

#include "platform/process.h"
#include "support/messages.h"
#include "support/startup.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

void Allocate() {
  // The sanitizer's allocator stops the process itself on a failed new.
  if (kAsan) throw std::bad_alloc();
  size_t huge = size_t(1) << 50;  // more than any address space holds
  volatile char* p = new char[huge];
  p[0] = 1;
  delete[] p;
}

void Fault() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  *static_cast<volatile char*>(page) = 1;
}

int Deep(int n) {
  if (n > (1 << 30)) return n;  // far beyond any stack
  volatile char frame[1024];
  frame[0] = static_cast<char>(n);
  return Deep(n + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  return fc::RunProgram(argc, argv, [] {
    using namespace fc;
    SupportStartup();
    ShowMessage("Bezig");
    std::string what = ProgramArgs.size() > 1 ? ProgramArgs[1] : "";
    if (what == "runerror") RunError(203);
    if (what == "alloc") Allocate();
    if (what == "segv") Fault();
    if (what == "stack") Deep(0);
    CloseMessage();
  });
}
