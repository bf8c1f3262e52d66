// Terminal input bytes of any kind: the decoder ends, every key it gives is
// whole (an extended key has its code), and no key is made of nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keydecode.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size, pos;
};

int ReadBytes(void* ctx, int) {
  auto& b = *static_cast<Bytes*>(ctx);
  return b.pos < b.size ? b.data[b.pos++] : -1;
}

void DecodeAll(const uint8_t* data, size_t size, bool plain) {
  Bytes b{data, size, 0};
  fc::KeyBytes src;
  src.read = ReadBytes;
  src.ctx = &b;
  fc::Key k;
  size_t keys = 0;
  while (fc::DecodeKey(src, -1, k, plain)) {
    if (k.ch == 0 && k.scan == 0) __builtin_trap();
    if (++keys > size) __builtin_trap();  // each key takes at least one byte
  }
  if (!src.pending.empty() || b.pos != size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeAll(data, size, false);
  DecodeAll(data, size, true);
  return 0;
}
