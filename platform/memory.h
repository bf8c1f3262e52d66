#pragma once
// The heap as the units see it. Units check "largest free block" before they
// allocate; on Linux that answers from a budget, which tests lower to reach
// the paths taken when memory runs out. Allocations themselves use new.
#include <cstddef>
#include <cstdint>

namespace fc {

constexpr int64_t DefaultHeapBudget = int64_t(1) << 30;
inline int64_t HeapBudget = DefaultHeapBudget;

inline int64_t MaxAvail() { return HeapBudget; }  // largest free block
inline int64_t MemAvail() { return HeapBudget; }  // all free memory
inline void ResetHeapBudget() { HeapBudget = DefaultHeapBudget; }

// A block of size bytes aligned to size (a power of two), for caches that
// want the system to back it with large pages when `large` is set; nullptr
// when there is no memory. Freed with FreeBlock.
void* AllocBlock(size_t size, bool large);
void FreeBlock(void* block);

}  // namespace fc
