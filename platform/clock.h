#pragma once
// Clock, delays and the speaker. Everything that reads the time, waits or
// sounds goes through here. Two back-ends: the host's clock with the terminal
// bell (RealClock), and a virtual clock for tests (clock_virtual.cpp), which
// Delay advances at once and which logs tones instead of sounding them.
#include <cstdint>
#include <vector>

namespace fc {

struct DosDate { int year, month, day, dayOfWeek; };  // dayOfWeek 0 = Sunday
struct DosTime { int hour, minute, second, hundredths; };

DosDate GetDate();
DosTime GetTime();
uint32_t TicksSinceMidnight();  // 18.2 ticks a second, as the BIOS counter
void Delay(unsigned ms);        // also lets the screen catch up
// A short pause while another program finishes a change (lock waits); the
// screen is left alone.
void PauseMicros(unsigned us);
void Sound(unsigned hz);        // speaker on at hz (below 20 Hz: silence)
void NoSound();
// The back-end's clock that never goes back, in microseconds: for rate
// limits, not the time of day. The virtual clock's moves only with Delay.
uint64_t MonotonicMicros();
// A clock that never goes back, in microseconds: for rate limits, not the
// time of day. Under the virtual clock it moves only with Delay.
uint64_t MonotonicMicros();

// What a back-end does; the calls above hold the rules common to all
// (silence below 20 Hz, a tone goes on until its pitch changes).
struct ClockBackend {
  // Local days since 1970-01-01 and milliseconds since local midnight.
  void (*now)(int64_t& days, int64_t& msOfDay);
  void (*wait)(uint64_t us);      // pauses, in microseconds
  void (*speaker)(unsigned hz);  // sounds hz from now on; 0 = silence
  uint64_t (*micros)();          // a clock that never goes back, in microseconds
};
extern const ClockBackend RealClock;
void UseClockBackend(const ClockBackend& backend);
inline void UseRealClock() { UseClockBackend(RealClock); }
// The real clock, with the setting FC_SOUND (0: tones make no bell; 1 or
// unset: they do; another value is said on standard error).
void InitClock();

// Test back-end: a virtual clock that starts at the given date and time and
// that Delay advances, and a log of tones (both cleared by UseVirtualClock).
struct ToneEntry { unsigned hz; unsigned ms; };
void UseVirtualClock(DosDate date, DosTime time);
uint64_t VirtualMillis();       // milliseconds the virtual clock has advanced
std::vector<ToneEntry>& ToneLog();

// Days since 1970-01-01 of a civil date (proleptic Gregorian); for the
// back-ends.
int64_t DaysFromCivil(int year, int month, int day);

}  // namespace fc
