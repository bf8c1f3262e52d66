#include "platform/clock.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/terminal.h"
#include "platform/video.h"

namespace fc {

namespace {

constexpr int64_t kMsPerDay = 86400000;

struct ClockState {
  bool isVirtual = false;
  int64_t startDays = 0;  // virtual start: days since 1970-01-01
  int64_t startMs = 0;    //                and milliseconds since midnight
  uint64_t advanced = 0;  // milliseconds that Delay has added
  bool soundOn = false;
  unsigned hz = 0;
  uint64_t soundStart = 0;
  std::vector<ToneEntry> tones;
};
ClockState C;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DosDate CivilFromDays(int64_t z) {
  const int64_t days = z;
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  const int dow = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return {y, m, d, dow};
}

// Now as local days since 1970 and milliseconds since local midnight.
void Now(int64_t& days, int64_t& ms) {
  if (C.isVirtual) {
    int64_t t = C.startMs + static_cast<int64_t>(C.advanced);
    days = C.startDays + t / kMsPerDay;
    ms = t % kMsPerDay;
    return;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  ms = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + ts.tv_nsec / 1000000;
}

// A bell goes to the terminal only when the program runs on one, and not
// when sound is switched off.
void Bell() {
  const char* setting = std::getenv("FC_SOUND");
  if (setting && std::strcmp(setting, "0") == 0) return;
  if (!TerminalActive()) return;
  ssize_t n = write(1, "\a", 1);
  (void)n;
}

}  // namespace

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

uint32_t TicksSinceMidnight() {
  int64_t days, ms;
  Now(days, ms);
  // The BIOS counter runs at 1193180 / 65536 Hz.
  return static_cast<uint32_t>(ms * 1193180 / 65536000);
}

void Delay(unsigned ms) {
  VideoFlush();
  if (C.isVirtual) {
    C.advanced += ms;
    return;
  }
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void Sound(unsigned hz) {
  if (hz < 20) {
    NoSound();
    return;
  }
  if (C.soundOn && C.hz == hz) return;
  bool wasOn = C.soundOn;
  NoSound();
  C.soundOn = true;
  C.hz = hz;
  C.soundStart = C.advanced;
  if (!wasOn && !C.isVirtual) Bell();
}

void NoSound() {
  if (!C.soundOn) return;
  C.soundOn = false;
  if (C.isVirtual) C.tones.push_back({C.hz, static_cast<unsigned>(C.advanced - C.soundStart)});
}

void UseVirtualClock(DosDate date, DosTime time) {
  C = ClockState{};
  C.isVirtual = true;
  C.startDays = DaysFromCivil(date.year, date.month, date.day);
  C.startMs = ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.hundredths * 10;
}

void UseRealClock() { C = ClockState{}; }

uint64_t VirtualMillis() { return C.advanced; }

uint64_t MonotonicMicros() {
  if (C.isVirtual) return C.advanced * 1000;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
}

std::vector<ToneEntry>& ToneLog() { return C.tones; }

}  // namespace fc
