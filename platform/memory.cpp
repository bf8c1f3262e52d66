/*
 * Gets size-aligned blocks from the C heap without consulting HeapBudget.
 */
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace fc {

void* AllocBlock(size_t size, bool large) {
  void* m = std::aligned_alloc(size, size);
#ifdef MADV_HUGEPAGE
  // Only a hint, so its result is ignored: the block works either way.
  if (m && large) madvise(m, size, MADV_HUGEPAGE);
#else
  (void)large;
#endif
  return m;
}

void FreeBlock(void* block) { std::free(block); }

}  // namespace fc
