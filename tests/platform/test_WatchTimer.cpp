/*
 * Checks that a repeating timer with a 5 ms interval fires at least three times, and stops firing
 * once its returned handle is reset.
 */
#include <gtest/gtest.h>

#include "platform/uWatchTimer.h"
#include "test_AppLoopKit.h"

namespace {

TEST(WatchTimerTest, TicksRepeatedlyUntilDestroyed) {
  EnsureTestApplication();
  int ticks = 0;
  auto timer = StartRepeatingTimer(5, [&ticks] { ++ticks; });
  for (int waited = 0; ticks < 3 && waited < 10000; waited += 20) RunLoopFor(20);
  EXPECT_GE(ticks, 3);
  timer.reset();
  const int stopped = ticks;
  RunLoopFor(50);
  EXPECT_EQ(ticks, stopped);
}

}  // namespace
