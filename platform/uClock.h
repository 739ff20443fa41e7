// The system's raw clocks: the monotonic high-resolution counter, the millisecond tick
// count and sleeping.
#pragma once

#include <cstdint>

// Monotonic clock in nanoseconds since an arbitrary start (CLOCK_MONOTONIC).
int64_t ClockNanoseconds();
// Counts per second of ClockNanoseconds: 1,000,000,000 when the monotonic clock is
// available, 0 when it is not.
int64_t ClockFrequency();
// Milliseconds of the monotonic clock as a wrapping 32-bit value.
uint32_t TickCount();
// Suspends the calling thread for the given milliseconds (resumes after signals).
void Sleep(uint32_t Milliseconds);
