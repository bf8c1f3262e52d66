/*
 * Serves dates, times, waits and tones through a table of four functions held in C, which starts
 * as the host's and can be swapped. The time of day passes through Now, which carries whole days
 * over before the caller splits the result. C also remembers the pitch, so the back-end's speaker
 * hears only of changes; installing a table sets that pitch to 0.
 */
#include "platform/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/notices.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace fc {

namespace {

constexpr int64_t kMsPerDay = 86400000;

struct ClockState {
  ClockBackend backend{};
  unsigned hz = 0;  // the speaker's pitch, 0 = silent
};

DosDate CivilFromDays(int64_t z) {
  const int64_t days = z;
  // Days now count from 1 March of year 0, which puts the leap day last in its year. Day 0 becomes
  // 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, so 1 January 1970.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  // Adding 11 keeps the sum positive before 1970 too: day -1 gives 10 % 7 = 3, a Wednesday.
  const int dow = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return {y, m, d, dow};
}

// ---- the real back-end ----

void HostNow(int64_t& days, int64_t& ms) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  ms = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + ts.tv_nsec / 1000000;
}

void HostWait(uint64_t us) {
  timespec left{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000L};
  // nanosleep leaves the unslept time in left, so a signal does not shorten the wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

struct HostSound {
  bool off = false;       // FC_SOUND=0
  bool sounding = false;
};
HostSound H;

// A sound is one bell on the terminal, unless sound is switched off; a new
// pitch straight after another is the same sound going on.
void HostSpeaker(unsigned hz) {
  bool start = hz != 0 && !H.sounding;
  H.sounding = hz != 0;
  if (start && !H.off) TerminalBell();
}

uint64_t HostMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
}

}  // namespace

const ClockBackend RealClock = {HostNow, HostWait, HostSpeaker, HostMicros};

namespace {

ClockState C{RealClock};  // after the table: a copy of its contents

// A back-end may return more than a day of milliseconds, as the virtual one does after long
// delays: 90000000 becomes one day more and 3600000, 01:00.
void Now(int64_t& days, int64_t& ms) {
  C.backend.now(days, ms);
  days += ms / kMsPerDay;
  ms %= kMsPerDay;
}

}  // namespace

void UseClockBackend(const ClockBackend& backend) { C = ClockState{backend}; }

void InitClock() {
  const char* setting = std::getenv("FC_SOUND");
  std::string value = setting ? setting : "";
  H = HostSound{};
  H.off = value == "0";
  if (!value.empty() && value != "0" && value != "1")
    SettingNotice("FC_SOUND", value, "0 of 1", "geluid aan");
  UseRealClock();
}

int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DosDate GetDate() {
  int64_t days, ms;
  Now(days, ms);
  return CivilFromDays(days);
}

DosTime GetTime() {
  int64_t days, ms;
  Now(days, ms);
  int s = static_cast<int>(ms / 1000);
  return {s / 3600, s / 60 % 60, s % 60, static_cast<int>(ms % 1000 / 10)};
}

// Multiplying first, in 64 bits, keeps the fraction until the end: noon, 43200000 ms, gives
// 786520.
uint32_t TicksSinceMidnight() {
  int64_t days, ms;
  Now(days, ms);
  // The BIOS counter runs at 1193180 / 65536 Hz.
  return static_cast<uint32_t>(ms * 1193180 / 65536000);
}

void Delay(unsigned ms) {
  VideoFlush();
  // Widened before multiplying, since 32 bits would overflow from 4294968 ms on.
  C.backend.wait(uint64_t(ms) * 1000);
}

void PauseMicros(unsigned us) { C.backend.wait(us); }

uint64_t MonotonicMicros() { return C.backend.micros(); }

void Sound(unsigned hz) {
  if (hz < 20) {
    NoSound();
    return;
  }
  // Repeating a pitch stays one tone; passing it on would split the virtual clock's log entry.
  if (C.hz == hz) return;
  C.hz = hz;
  C.backend.speaker(hz);
}

void NoSound() {
  if (C.hz == 0) return;
  C.hz = 0;
  C.backend.speaker(0);
}

}  // namespace fc
