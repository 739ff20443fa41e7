/*
 * Tests for TDTimer, driven by an injected performance counter at 1000 counts per second.
 * RunIdlePass fires every timer whose event is due and returns a TIdleResult: whether no timer is
 * waiting, and how many counts to sleep. An event may fire up to 20 counts before its due time.
 * After a stall it fires once, not once per missed period, and the periods are counted as lag.
 * Suspension for timers that run only while the application is active, per-second statistics,
 * exception reporting, the global timer list and the idle host are covered as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/uDTimer.h"
#include "foundation/uMath.h"
#include "foundation/uTypes.h"

namespace {

// Timers driven by an injected counter of 1000 counts per second (counts read as milliseconds).
class DTimerTest : public ::testing::Test {
 protected:
  // static inline lets the captureless counter lambda read it. Tests move time by assigning to it.
  static inline int64_t Now = 0;

  void SetUp() override {
    Now = 0;
    SetPerformanceCounterSource([] { return Now; }, 1000);
    // Every test starts with the application marked active.
    NotifyApplicationActive(true);
  }
  void TearDown() override {
    // The reporter, activity state, idle host and counter source are global, so they are reset to
    // defaults after each test.
    SetExceptionReporter({});
    NotifyApplicationActive(true);
    SetIdleHost({});
    SetPerformanceCounterSource({}, 0);
  }

  // One idle pass at counter value T.
  static TIdleResult PassAt(int64_t T) {
    Now = T;
    return RunIdlePass();
  }

  // A 250 ms timer created at the current counter value, counting its events.
  static std::unique_ptr<TDTimer> GameClock(int* Events) {
    auto timer = std::make_unique<TDTimer>();
    timer->SetInterval(250);
    timer->OnTimer = [Events](TDTimer&) { ++*Events; };
    return timer;
  }
};

TEST_F(DTimerTest, FiresUpTo20MsEarlyButNeverEarlier) {
  int events = 0;
  auto timer = GameClock(&events);
  struct TStep {
    int64_t At;
    int Events;
  };
  // Due at 250, so the event fires from 230. The next is due at 500 and fires from 480, and the
  // third fires at 750. LagCount stays 1 while events come on schedule.
  for (const TStep& s : std::vector<TStep>{{100, 0}, {229, 0}, {230, 1}, {240, 1}, {479, 1}, {480, 2}, {750, 3}}) {
    PassAt(s.At);
    EXPECT_EQ(events, s.Events) << "at " << s.At;
  }
  EXPECT_EQ(timer->TimerCount, 3u);
  EXPECT_EQ(timer->LagCount, 1u);
}

TEST_F(DTimerTest, StallGivesOneEventCountingTheMissedPeriodsAsLag) {
  int events = 0;
  auto timer = GameClock(&events);
  // After the event at 500, a stall to 1500 spans 1000 counts, that is 4 periods. One event fires
  // with LagCount 4, and the schedule restarts from 1500, so the next event is due 1750 and may
  // fire at 1730.
  PassAt(250);
  PassAt(500);
  ASSERT_EQ(events, 2);
  PassAt(1500);  // one second without idle passes
  EXPECT_EQ(events, 3);
  EXPECT_EQ(timer->LagCount, 4u);
  EXPECT_EQ(timer->LagCount2, 3u);  // the stall also closed the one-second window
  EXPECT_EQ(timer->ElapsedTime, 1000);
  PassAt(1520);  // not replayed
  EXPECT_EQ(events, 3);
  PassAt(1730);
  EXPECT_EQ(events, 4);
  EXPECT_EQ(timer->LagCount, 1u);
}

TEST_F(DTimerTest, ResetFiresAtOnceThenOnTheCounterScale) {
  int events = 0;
  auto timer = GameClock(&events);
  PassAt(250);
  Now = 1100;
  // Reset clears TimerCount and makes the next pass fire at once. ElapsedTime is 0 for that event.
  timer->Reset();
  EXPECT_EQ(timer->TimerCount, 0u);
  PassAt(1100);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(timer->TimerCount, 1u);
  EXPECT_EQ(timer->LagCount, 4u);
  EXPECT_EQ(timer->ElapsedTime, 0);
  PassAt(1229);  // the next multiple of 250 is 1250, less than 250 ms later
  EXPECT_EQ(events, 2);
  PassAt(1230);
  EXPECT_EQ(events, 3);
}

// After the event at 250, the next is due at 500 and may fire at 480. The sleep is 480 minus the
// counter after the handler, but at least 0, so work of 190 ends at 440 and gives 40. done stays
// false because a timer exists.
TEST_F(DTimerTest, IdlePassSleepsUntilTheNextEventMayFire) {
  struct TCase {
    int64_t Work;  // counts the handler takes at the event at 250
    TIdleResult Expected;
  };
  // The next event is due at 500 and may fire 20 ms early, at 480.
  const std::vector<TCase> cases = {
      {0, {false, 230}},  // 250 left
      {190, {false, 40}}, // 60 left
      {229, {false, 1}},  // 21 left
      {230, {false, 0}},  // 20 left: it may fire now
      {300, {false, 0}},  // overdue
  };
  for (const TCase& c : cases) {
    Now = 0;
    auto timer = std::make_unique<TDTimer>();
    timer->SetInterval(250);
    timer->OnTimer = [&c](TDTimer&) { Now += c.Work; };
    EXPECT_EQ(PassAt(250), c.Expected) << "work " << c.Work;
    EXPECT_EQ(timer->TimerCount, 1u);
  }
}

TEST_F(DTimerTest, IdlePassIsDoneWithoutRunningTimers) {
  // With no timers the pass is done. The default timer has a 1000-count interval from 10, so it
  // may fire at 990; at 20 that means sleeping 970. A disabled timer no longer counts, and its
  // events never fire.
  EXPECT_EQ(PassAt(10), (TIdleResult{true, 0}));
  TDTimer timer;  // 1000 ms from 10: may fire at 990
  EXPECT_EQ(PassAt(20), (TIdleResult{false, 970}));
  timer.SetEnabled(false);
  EXPECT_EQ(PassAt(2000), (TIdleResult{true, 0}));
  EXPECT_EQ(timer.TimerCount, 0u);
}

TEST_F(DTimerTest, EnablingStartsFreshOnePeriodLater) {
  int events = 0;
  auto timer = GameClock(&events);
  timer->SetEnabled(false);
  // A disabled timer is not Started. Enabling it at 600 restarts the schedule there: due at 850,
  // so it may fire at 830.
  EXPECT_FALSE(timer->Started());
  PassAt(600);
  Now = 600;
  timer->SetEnabled(true);
  PassAt(829);
  EXPECT_EQ(events, 0);
  PassAt(830);
  EXPECT_EQ(events, 1);
}

TEST_F(DTimerTest, ActiveOnlyPausesWhileInactiveAndResumesOnePeriodAfterActivation) {
  int events = 0, always = 0;
  std::vector<std::string> notes;
  auto timer = GameClock(&events);
  timer->SetActiveOnly(true);
  timer->OnActivate = [&notes](TDTimer&) { notes.push_back("activate"); };
  timer->OnDeactivate = [&notes](TDTimer&) { notes.push_back("deactivate"); };
  auto other = GameClock(&always);  // not ActiveOnly: runs on

  PassAt(250);
  EXPECT_EQ(events, 1);
  Now = 300;
  // Deactivating at 300 suspends only the active-only timer and calls its OnDeactivate. The other
  // timer keeps firing at 500 and 1000.
  NotifyApplicationActive(false);
  EXPECT_TRUE(timer->Suspended());
  PassAt(500);
  PassAt(1000);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(always, 3);
  other.reset();
  // A suspended timer alone reports the pass as done, with nothing to sleep for.
  EXPECT_EQ(PassAt(1005), (TIdleResult{true, 0}));  // a suspended timer reports nothing

  Now = 1010;
  // Activation at 1010 restarts the timer one period later: due 1260, may fire 1240. The pause is
  // not counted as lag, and the repeated activation adds no second "activate" note.
  NotifyApplicationActive(true);
  NotifyApplicationActive(true);  // repeated report: ignored
  PassAt(1100);
  PassAt(1239);
  EXPECT_EQ(events, 1);
  PassAt(1240);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(timer->LagCount, 1u);
  EXPECT_EQ(notes, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(DTimerTest, ActiveOnlyTimerStartedWhileInactiveWaitsForActivation) {
  int events = 0;
  auto timer = GameClock(&events);
  timer->SetEnabled(false);
  timer->SetActiveOnly(true);
  NotifyApplicationActive(false);
  // Enabling while inactive makes the timer Started but Suspended, and Reset does not fire it.
  // Activation at 6000 sets the next event due at 6250, so it may fire at 6230.
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Started());
  EXPECT_TRUE(timer->Suspended());
  timer->Reset();
  PassAt(5000);
  EXPECT_EQ(events, 0);
  Now = 6000;
  NotifyApplicationActive(true);
  PassAt(6230);
  EXPECT_EQ(events, 1);
}

TEST_F(DTimerTest, MakingARunningTimerActiveOnlyWhileInactiveSuspendsIt) {
  int events = 0;
  auto timer = GameClock(&events);
  // Without the active-only flag the timer fires while the application is inactive. Setting the
  // flag then suspends it immediately, and clearing the flag at 600 resumes with the next event
  // due at 850.
  NotifyApplicationActive(false);
  PassAt(250);
  EXPECT_EQ(events, 1);
  timer->SetActiveOnly(true);
  EXPECT_TRUE(timer->Suspended());
  PassAt(500);
  EXPECT_EQ(events, 1);
  Now = 600;
  timer->SetActiveOnly(false);
  EXPECT_FALSE(timer->Suspended());
  PassAt(830);
  EXPECT_EQ(events, 2);
}

TEST_F(DTimerTest, PeriodFollowsIntervalAndEventStep) {
  struct TCase {
    TEventStep Step;
    uint32_t Interval;
    int64_t Frequency;
    uint32_t StoredInterval;
    int64_t Period;
  };
  // Period is in counts. For esInterval it is interval × frequency / 1000, with 0 stored as 1, so
  // 3 at 2000 gives 6. For esFrequency the interval is events per second and the period is
  // frequency / interval, at least 1, so 25 at 1000 gives 40. For esCPU the first period equals
  // the interval.
  const std::vector<TCase> cases = {
      {esInterval, 0, 1000, 1, 1},          {esInterval, 1, 1000, 1, 1},
      {esInterval, 250, 1000, 250, 250},    {esInterval, 250, 1'000'000'000, 250, 250'000'000},
      {esFrequency, 25, 1000, 25, 40},      {esFrequency, 25, 1'000'000'000, 25, 40'000'000},
      {esFrequency, 3000, 1000, 3000, 1},   // 0.33 counts: at least one
      {esInterval, 3, 2000, 3, 6},          {esCPU, 50, 1000, 50, 50},
  };
  for (const TCase& c : cases) {
    SetPerformanceCounterSource([] { return Now; }, c.Frequency);
    TDTimer timer;
    timer.SetEventStep(c.Step);
    timer.SetInterval(c.Interval);
    EXPECT_EQ(timer.Interval(), c.StoredInterval) << c.Interval;
    EXPECT_EQ(timer.Period(), c.Period) << c.Interval << " at " << c.Frequency;
  }
}

// After the first event the period becomes the handler's work scaled by the interval: 10 × 100 /
// 50 = 20 counts.
TEST_F(DTimerTest, CpuStepAdaptsThePeriodToTheHandlersWork) {
  TDTimer timer;
  timer.SetEventStep(esCPU);
  timer.SetInterval(50);  // the handler should take half of each period
  timer.OnTimer = [](TDTimer&) { Now += 10; };
  PassAt(100);
  EXPECT_EQ(timer.TimerCount, 1u);
  EXPECT_EQ(timer.TimWork, 10);
  PassAt(111);  // the period is now 20: due within the 20 ms early margin
  EXPECT_EQ(timer.Period(), 20);
  EXPECT_EQ(timer.TimerCount, 2u);
}

// The first event sleeps 250 counts from creation and works 50, so TimLeave is 300 and CPUUsage is
// 50 / 300 per mille, rounded to 167. The next sleeps 200 (from 300 to 500), and 50 / 250 gives
// 200. The window statistics and FrameRate are zero until the first 1000-count window closes. Then
// 4 events give 4000, and 200 work in 1050 counts gives 190.
TEST_F(DTimerTest, StatisticsOverOneSecondWindows) {
  auto timer = std::make_unique<TDTimer>();
  timer->SetInterval(250);
  timer->OnTimer = [](TDTimer&) { Now += 50; };
  PassAt(250);
  EXPECT_EQ(timer->TimSleep, 250);
  EXPECT_EQ(timer->TimWork, 50);
  EXPECT_EQ(timer->TimLeave, 300);
  EXPECT_EQ(timer->CPUUsage, 167u);  // 50 of 300
  PassAt(500);
  EXPECT_EQ(timer->TimSleep, 200);
  EXPECT_EQ(timer->CPUUsage, 200u);
  PassAt(750);
  EXPECT_EQ(timer->FrameRate(), 0u);
  PassAt(1000);
  EXPECT_EQ(timer->FrameRate(), 4000u);  // 4 events in 1000 ms
  EXPECT_EQ(timer->CPUUsage2, 190u);     // 200 of 1050
  EXPECT_EQ(timer->TimWork2, 0);
  EXPECT_EQ(timer->LagCount2, 0u);
  // At 2000 the one event in the new window gives FrameRate 1000 and CPUUsage2 50 / 1000 = 50. The
  // lag still leaves TotalLags at 0.
  PassAt(2000);  // 3 periods missed; 950 idle + 50 work close the next window at once
  EXPECT_EQ(timer->LagCount, 4u);
  EXPECT_EQ(timer->LagCount2, 3u);
  EXPECT_EQ(timer->TotalLags, 0u);
  EXPECT_EQ(timer->CPUUsage2, 50u);
  EXPECT_EQ(timer->FrameRate(), 1000u);
  EXPECT_EQ(timer->TimerCount, 5u);
}

TEST_F(DTimerTest, HandlerExceptionsAreReportedAndTheTimerGoesOn) {
  std::vector<std::string> reports;
  // The reporter receives each handler exception along with the sender's class name. The timer
  // keeps running, and events that throw still count in TimerCount.
  SetExceptionReporter([&reports](const std::exception& E, const char* SenderClass) {
    reports.push_back(std::string(E.what()) + "|" + (SenderClass ? SenderClass : "-"));
  });
  int calls = 0;
  TDTimer timer;
  timer.SetInterval(250);
  timer.OnTimer = [&calls](TDTimer&) {
    ++calls;
    throw std::runtime_error("boom");
  };
  PassAt(250);
  PassAt(500);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(timer.TimerCount, 2u);
  EXPECT_EQ(reports, (std::vector<std::string>{"boom|TDTimer", "boom|TDTimer"}));
}

TEST_F(DTimerTest, HandlerMayDeleteItsTimerAndThrow) {
  std::vector<std::string> reports;
  SetExceptionReporter([&reports](const std::exception& E, const char* SenderClass) {
    reports.push_back(std::string(E.what()) + "|" + (SenderClass ? SenderClass : "-"));
  });
  auto timer = std::make_unique<TDTimer>();
  timer->SetInterval(250);
  // The handler destroys its own timer and then throws. The exception is reported once, and the
  // pass returns done because no timer is left.
  timer->OnTimer = [&timer](TDTimer&) {
    timer.reset();
    throw EFramework("gone");
  };
  EXPECT_EQ(PassAt(250), (TIdleResult{true, 0}));
  EXPECT_EQ(reports, (std::vector<std::string>{"gone|TDTimer"}));
}

TEST_F(DTimerTest, HandlerMayDeleteItsOwnTimerOrCreateAnother) {
  int events = 0;
  std::unique_ptr<TDTimer> created;
  auto doomed = std::make_unique<TDTimer>();
  doomed->SetInterval(250);
  // One handler deletes its own timer, and another creates a new one. The global list then holds
  // creator and the new timer, in creation order, with the deleted one gone.
  doomed->OnTimer = [&doomed](TDTimer&) { doomed.reset(); };
  auto creator = GameClock(&events);
  creator->OnTimer = [&created](TDTimer&) {
    if (!created) created = std::make_unique<TDTimer>();
  };
  ASSERT_EQ(TDIdleTimer::Timers().size(), 2u);
  PassAt(250);
  EXPECT_EQ(doomed, nullptr);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(TDIdleTimer::Timers(), (std::vector<TDTimer*>{creator.get(), created.get()}));
}

TEST_F(DTimerTest, NestedIdlePassInsideAHandlerSkipsTheRunningTimer) {
  int outer = 0, other = 0;
  TDTimer modal;
  modal.SetInterval(250);
  // The nested pass at 1000 fires the second timer but skips the modal timer, whose handler is
  // still running. The outer pass does not fire the second timer again, whose LagCount of 4 covers
  // the 1000 counts since creation. At 1100 the modal timer is overdue and fires normally.
  modal.OnTimer = [&outer](TDTimer&) {
    ++outer;
    PassAt(1000);  // a modal loop inside the handler keeps the idle passes going
  };
  auto second = GameClock(&other);
  Now = 250;
  RunIdlePass();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(other, 1);  // fired inside the nested pass, then not again at the outer one
  EXPECT_EQ(second->LagCount, 4u);
  PassAt(1100);
  EXPECT_EQ(outer, 2);  // the handler's timer runs on normally afterwards
}

TEST_F(DTimerTest, IdleHostIsUsedWhileTimersExist) {
  int installs = 0, removes = 0;
  std::function<TIdleResult()> installed;
  // The host takes an install function that receives the idle handler and a remove function.
  // Install runs when the first timer is created, remove runs when the last one is destroyed, and
  // a new timer installs again.
  SetIdleHost({[&](std::function<TIdleResult()> Handler) {
                 ++installs;
                 installed = std::move(Handler);
               },
               [&] {
                 ++removes;
                 installed = nullptr;
               }});
  EXPECT_EQ(installs, 0);
  auto first = std::make_unique<TDTimer>();
  auto second = std::make_unique<TDTimer>();
  EXPECT_EQ(installs, 1);
  ASSERT_TRUE(installed);
  Now = 960;
  // The timers were created at 0, so they are due at 1000 and may fire at 980. At 960 the handler
  // returns a sleep of 20 and fires nothing.
  EXPECT_EQ(installed(), (TIdleResult{false, 20}));  // 40 to the due time at 1000
  EXPECT_EQ(first->TimerCount, 0u);
  first.reset();
  EXPECT_EQ(removes, 0);
  second.reset();
  EXPECT_EQ(removes, 1);
  auto third = std::make_unique<TDTimer>();
  EXPECT_EQ(installs, 2);
  SetIdleHost({});  // detaching removes the handler from the old host
  EXPECT_EQ(removes, 2);
}

}  // namespace
