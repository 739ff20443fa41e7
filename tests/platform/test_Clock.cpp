/*
 * Checks the platform clock: ClockNanoseconds runs at a fixed 1 GHz and never goes backwards,
 * TickCount is that clock in wrapping 32-bit milliseconds, and Sleep lasts at least its argument.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/uClock.h"

namespace {

TEST(ClockTest, MonotonicNanosecondsAtOneGigahertz) {
  EXPECT_EQ(ClockFrequency(), 1'000'000'000);
  int64_t previous = ClockNanoseconds();
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = ClockNanoseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(ClockTest, TickCountIsTheMonotonicClockInWrappingMilliseconds) {
  const int64_t ns = ClockNanoseconds();
  const uint32_t tick = TickCount();
  const uint32_t expected = static_cast<uint32_t>(ns / 1'000'000);
  // The tick is read after ns, so it may be ahead but never behind; being behind would wrap the
  // unsigned difference to a huge value.
  EXPECT_LE(static_cast<uint32_t>(tick - expected), 50u);
}

TEST(ClockTest, SleepWaitsAtLeastTheGivenTime) {
  for (uint32_t ms : {0u, 1u, 30u}) {
    const int64_t start = ClockNanoseconds();
    const uint32_t startTick = TickCount();
    Sleep(ms);
    EXPECT_GE(ClockNanoseconds() - start, int64_t{ms} * 1'000'000) << ms;
    // The +1 allows for the two clocks truncating to milliseconds at different moments.
    EXPECT_GE(static_cast<uint32_t>(TickCount() - startTick) + 1, ms) << ms;
  }
}

}  // namespace
