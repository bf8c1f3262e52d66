/*
 * Runs an operation again and again, arming the shared FileFaults state before each run and
 * reading the outcome after it. The in-process loop takes the failed call straight from that
 * state. The fork loop cannot, because the child changes its own copy, so the call comes back as
 * one byte through a pipe. Either loop normally ends at the first run that finishes without its
 * fault.
 */
#include "tests/common/fault_loop.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>

#include "platform/dosfiles.h"

namespace fc::test {

namespace {

constexpr long maxCalls = 100000;  // an operation that never ends its calls is a failure

// The reset comes first so that the previous run's failure count cannot pass for a hit in this
// one.
void Arm(const FaultPlan& plan, long k) {
  ResetFileFaults();
  FileFaults.counted = plan.calls;
  FileFaults.failAt = k;
  FileFaults.error = plan.error;
  FileFaults.sticky = plan.sticky;
  FileFaults.partial = plan.partial;
  UseHostFileCalls(FaultFileCalls);
}

void Disarm() {
  UseHostFileCalls(RealFileCalls);
  FileFaults.failAt = 0;
}

std::string Trace(long k, HostCall call, const char* what) {
  return "call " + std::to_string(k) + " (" + HostCallName(call) + ") " + what;
}

}  // namespace

long ForEachFailedCall(const FaultPlan& plan, const std::function<void()>& setUp,
                       const std::function<void()>& op, const FaultCheck& check) {
  for (long k = 1; k <= maxCalls; ++k) {
    setUp();
    Arm(plan, k);
    op();
    bool hit = FileFaults.failed > 0;
    HostCall call = FileFaults.firstFailed;
    Disarm();
    // With three counted calls, k = 4 meets no failure and 3 is returned.
    if (!hit) return k - 1;
    SCOPED_TRACE(Trace(k, call, "failed"));
    check(k, call);
  }
  ADD_FAILURE() << "more than " << maxCalls << " host calls";
  return maxCalls;
}

long ForEachKilledCall(const FaultPlan& plan, const std::function<void()>& setUp,
                       const std::function<void()>& op, const FaultCheck& check) {
  for (long k = 1; k <= maxCalls; ++k) {
    setUp();
    EXPECT_EQ(DosOpenHandles(), 0) << "files open in the test process outlive the kill";
    int report[2];
    if (pipe(report) != 0) {
      ADD_FAILURE() << "pipe";
      return k - 1;
    }
    pid_t pid = fork();
    if (pid == 0) {
      close(report[0]);
      Arm(plan, k);
      FileFaults.kill = true;
      FileFaults.killReportFd = report[1];
      op();
      // _exit skips the exit handlers and stdio buffers inherited from the test process.
      _exit(0);  // fewer than k calls: the loop is done
    }
    // While the parent held this write end, read would wait forever on a child that reports
    // nothing.
    close(report[1]);
    uint8_t byte = uint8_t(HostCall::count);
    ssize_t got = read(report[0], &byte, 1);
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return k - 1;
    // A crash, another exit status or a missing byte leaves no call to check.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != faultKillStatus || got != 1) {
      ADD_FAILURE() << "the operation's process ended otherwise at call " << k << " (status "
                    << status << ")";
      return k;
    }
    HostCall call = HostCall(byte);
    SCOPED_TRACE(Trace(k, call, "killed the process"));
    check(k, call);
  }
  ADD_FAILURE() << "more than " << maxCalls << " host calls";
  return maxCalls;
}

}  // namespace fc::test
