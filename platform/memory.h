#pragma once
// The heap as the units see it. Units check "largest free block" before they
// allocate; on Linux that answers from a budget, which tests lower to reach
// the paths taken when memory runs out. Allocations themselves use new.
#include <cstdint>

namespace fc {

constexpr int64_t DefaultHeapBudget = int64_t(1) << 30;
inline int64_t HeapBudget = DefaultHeapBudget;

inline int64_t MaxAvail() { return HeapBudget; }  // largest free block
inline int64_t MemAvail() { return HeapBudget; }  // all free memory
inline void ResetHeapBudget() { HeapBudget = DefaultHeapBudget; }

}  // namespace fc
