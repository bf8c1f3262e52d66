#pragma once
// Clock, delays and the speaker. Everything that reads the time, waits or
// sounds goes through here; tests switch to the virtual clock, so that pauses
// cost no real time and tones are logged instead of sounded.
#include <cstdint>
#include <vector>

namespace fc {

struct DosDate { int year, month, day, dayOfWeek; };  // dayOfWeek 0 = Sunday
struct DosTime { int hour, minute, second, hundredths; };

DosDate GetDate();
DosTime GetTime();
uint32_t TicksSinceMidnight();  // 18.2 ticks a second, as the BIOS counter
void Delay(unsigned ms);        // also lets the screen catch up
void Sound(unsigned hz);        // speaker on at hz (below 20 Hz: silence)
void NoSound();
// A clock that never goes back, in microseconds: for rate limits, not the
// time of day. Under the virtual clock it moves only with Delay.
uint64_t MonotonicMicros();

// Test back-end: a virtual clock that Delay advances, and a log of tones.
struct ToneEntry { unsigned hz; unsigned ms; };
void UseVirtualClock(DosDate date, DosTime time);
void UseRealClock();
uint64_t VirtualMillis();       // milliseconds the virtual clock has advanced
std::vector<ToneEntry>& ToneLog();

}  // namespace fc
