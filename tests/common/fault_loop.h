#pragma once
// Loops that try an operation against a failure at every host file call it
// makes: for k = 1, 2, ... the k-th counted call fails (or the process ends
// there, as a kill), until a run makes fewer than k counted calls.
//
//   test::FaultPlan plan;           // which calls count, which errno
//   plan.error = ENOSPC;
//   long n = test::ForEachFailedCall(plan, [&] { /* fresh files */ },
//       [&] { ok = /* the operation */; },
//       [&](long k, HostCall call) { EXPECT_FALSE(ok); /* the files are whole */ });
//   EXPECT_GT(n, 0);
//
// EIO maps to DOS 162, which CheckIO asks about (Opnieuw/Afbreken) even with
// messages off: script the answers, or take an error that is only reported
// (ENOSPC: 101).
#include <cerrno>
#include <cstdint>
#include <functional>

#include "platform/faultfiles.h"

namespace fc::test {

struct FaultPlan {
  uint64_t calls = allHostCalls;  // the calls that count (HostCallBit, changingHostCalls)
  int error = EIO;
  bool sticky = false;   // every counted call from k on fails
  bool partial = false;  // a failing write writes its first half
};

using FaultCheck = std::function<void(long k, HostCall call)>;

// For each k: setUp() with the real calls, op() with the k-th counted call
// failing, then check(k, the call that failed) with the real calls again.
// Returns the number of calls tried.
long ForEachFailedCall(const FaultPlan& plan, const std::function<void()>& setUp,
                       const std::function<void()>& op, const FaultCheck& check);

// For each k: setUp() here, then op() in a child process that ends at the k-th
// counted call, then check(k, call) here. setUp must leave no file open: the
// child's files and locks must go with it, as a killed program's do.
// Returns the number of calls tried.
long ForEachKilledCall(const FaultPlan& plan, const std::function<void()>& setUp,
                       const std::function<void()>& op, const FaultCheck& check);

}  // namespace fc::test
