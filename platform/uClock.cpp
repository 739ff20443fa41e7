/*
 * Wraps the POSIX monotonic clock to give a nanosecond reading, its fixed rate, a wrapping
 * millisecond tick and a sleep.
 */
#include "platform/uClock.h"

#include <cerrno>
#include <ctime>

namespace {
constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
}

int64_t ClockNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * NanosecondsPerSecond + ts.tv_nsec;
}

int64_t ClockFrequency() {
  timespec res{};
  return clock_getres(CLOCK_MONOTONIC, &res) == 0 ? NanosecondsPerSecond : 0;
}

uint32_t TickCount() { return static_cast<uint32_t>(ClockNanoseconds() / 1'000'000); }

void Sleep(uint32_t Milliseconds) {
  timespec left{static_cast<time_t>(Milliseconds / 1000), static_cast<long>(Milliseconds % 1000) * 1'000'000};
  // nanosleep writes the remaining time into left, so each retry after a signal sleeps only the
  // rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
