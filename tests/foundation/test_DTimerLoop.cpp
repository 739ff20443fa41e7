#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "foundation/uDTimer.h"
#include "foundation/uDTimerLoop.h"
#include "foundation/uMath.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// Processor time of the whole process in nanoseconds.
int64_t ProcessCpuNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Timers on the real Qt event loop (offscreen) with the system counter.
class DTimerLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApplication();
    InitPerformanceCounter();
    AttachTimersToAppLoop();
    InjectAppActivation(true);
  }
  void TearDown() override {
    InjectAppActivation(true);
    DetachTimersFromAppLoop();
    ClearDelayedCalls();
  }
};

TEST_F(DTimerLoopTest, IdleProgramWithAGameClockUsesUnderOnePercentOfACore) {
  auto clock = std::make_unique<TDTimer>();
  clock->SetInterval(250);
  clock->SetActiveOnly(true);
  int events = 0;
  clock->OnTimer = [&events](TDTimer&) { ++events; };
  RunLoopFor(100);  // start-up work of the loop is not part of the idle figure
  events = 0;
  const int64_t cpuBefore = ProcessCpuNanoseconds();
  const int64_t wallBefore = PerformanceCounter();
  RunLoopFor(2000);
  const int64_t cpu = ProcessCpuNanoseconds() - cpuBefore;
  const int64_t wall = PerformanceCounter() - wallBefore;
  // The measured share in millionths of a per cent, kept in the test report.
  RecordProperty("CpuMicroPercent", std::to_string(cpu * 100'000'000 / wall));
  EXPECT_LT(cpu * 100, wall) << "cpu " << cpu / 1000 << " us in " << wall / 1000 << " us";
  EXPECT_GE(events, 6);  // about 8 in two seconds
  EXPECT_LE(events, 9);
}

TEST_F(DTimerLoopTest, ActiveOnlyClockPausesWhileInactiveAndResumesOnePeriodLater) {
  auto clock = std::make_unique<TDTimer>();
  clock->SetInterval(100);
  clock->SetActiveOnly(true);
  int events = 0;
  int64_t firstEventAt = 0;
  clock->OnTimer = [&](TDTimer&) {
    if (++events == 1) firstEventAt = PerformanceCounter();
  };
  RunLoopFor(350);
  EXPECT_GE(events, 2);
  InjectAppActivation(false);
  events = 0;
  RunLoopFor(500);
  EXPECT_EQ(events, 0);
  const int64_t activatedAt = PerformanceCounter();
  InjectAppActivation(true);
  RunLoopFor(400);
  ASSERT_GE(events, 1);
  // One period after activation, less the 20 ms an event may come early.
  EXPECT_GE(firstEventAt - activatedAt, 80'000'000);
}

TEST_F(DTimerLoopTest, ResetFiresAtTheNextPassAndRunsTheDelayedRepaint) {
  static int repaints = 0;
  repaints = 0;
  RegisterDelayedCall(0, [] { ++repaints; });
  auto clock = std::make_unique<TDTimer>();
  clock->SetInterval(1000);
  int events = 0;
  clock->OnTimer = [&events](TDTimer&) {
    ++events;
    ProcessDelayedCalls();
  };
  RunLoopFor(300);
  ASSERT_EQ(events, 0);
  clock->Reset();
  RequestDelayedCall(0);
  RunLoopFor(150);  // without the reset the first event would come 1000 ms after the start
  EXPECT_GE(events, 1);
  EXPECT_LE(events, 2);
  EXPECT_EQ(repaints, 1);
  RequestDelayedCall(0);
  RequestDelayedCall(0);
  RunLoopFor(300);
  clock->Reset();
  RunLoopFor(150);
  EXPECT_EQ(repaints, 2);
}

TEST_F(DTimerLoopTest, WithoutTimersNoIdlePassesRun) {
  {
    TDTimer shortLived;
  }
  RunLoopFor(20);
  const uint64_t passes = AppIdlePassCount();
  RunLoopFor(300);
  EXPECT_EQ(AppIdlePassCount(), passes);
}

}  // namespace
