// The clock's test back-end: time stands still but for Delay, which advances
// it at once, and every tone is logged with its pitch and length instead of
// sounding.
#include "platform/clock.h"

namespace fc {

namespace {

struct VirtualClockState {
  int64_t startDays = 0;  // days since 1970-01-01
  int64_t startMs = 0;    // and milliseconds since midnight
  uint64_t advanced = 0;  // microseconds that Delay and pauses have added
  unsigned hz = 0;        // the tone sounding, 0 = none
  uint64_t toneStart = 0;
  std::vector<ToneEntry> tones;
};
VirtualClockState V;

void VirtualNow(int64_t& days, int64_t& ms) {
  days = V.startDays;
  ms = V.startMs + static_cast<int64_t>(V.advanced / 1000);
}

void VirtualWait(uint64_t us) { V.advanced += us; }

void VirtualSpeaker(unsigned hz) {
  if (V.hz != 0) V.tones.push_back({V.hz, static_cast<unsigned>((V.advanced - V.toneStart) / 1000)});
  V.hz = hz;
  V.toneStart = V.advanced;
}

uint64_t VirtualMicros() { return V.advanced; }

const ClockBackend VirtualClock = {VirtualNow, VirtualWait, VirtualSpeaker, VirtualMicros};

}  // namespace

void UseVirtualClock(DosDate date, DosTime time) {
  V = VirtualClockState{};
  V.startDays = DaysFromCivil(date.year, date.month, date.day);
  V.startMs = ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.hundredths * 10;
  UseClockBackend(VirtualClock);
}

uint64_t VirtualMillis() { return V.advanced / 1000; }

std::vector<ToneEntry>& ToneLog() { return V.tones; }

}  // namespace fc
