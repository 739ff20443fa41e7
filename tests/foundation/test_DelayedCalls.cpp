/*
 * Tests delayed-call slots: procedures registered by index, requested any number of times and run
 * at most once by ProcessDelayedCalls, with application time driven by a fake millisecond tick.
 * Each test sets Tick through RequestAt and ProcessAt and reads the Runs log to see which slots
 * ran and in what order. SetUp installs the fake tick, resets application time and clears all
 * slots with delaying on; TearDown removes the tick source and both reporters so no test leaks
 * state into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/uDTimer.h"
#include "foundation/uTypes.h"

namespace {

// Delayed calls on an injected millisecond tick count; the application time starts at 0.
class DelayedCallsTest : public ::testing::Test {
 protected:
  // Static so the capture-free lambdas given to SetTickCountSource and RegisterDelayedCall can
  // reach them.
  static inline uint32_t Tick = 0;
  static inline std::vector<std::string> Runs;

  void SetUp() override {
    Tick = 0;
    Runs.clear();
    SetTickCountSource([] { return Tick; });
    ResetAppTime();
    ClearDelayedCalls();
    SetDelayed(true);
  }
  void TearDown() override {
    ClearDelayedCalls();
    SetDelayed(true);
    SetExceptionReporter({});
    SetTimeLagReporter({});
    SetTickCountSource({});
  }

  // Moves the fake clock to T first, so the delay rules see T as the current tick.
  static void ProcessAt(uint32_t T) {
    Tick = T;
    ProcessDelayedCalls();
  }
  static void RequestAt(uint32_t T, int32_t Index) {
    Tick = T;
    RequestDelayedCall(Index);
  }
  static int RunsOf(const std::string& Name) { return static_cast<int>(std::count(Runs.begin(), Runs.end(), Name)); }

  // A member procedure, registered through TProcedure::Of.
  struct TBoard {
    int Repaints = 0;
    void RepaintBoard() {
      ++Repaints;
      Runs.push_back("board");
    }
  };
};

TEST_F(DelayedCallsTest, TenRequestsWithin100MsRunOnce) {
  TBoard board;
  RegisterDelayedCall(0, TProcedure::Of<&TBoard::RepaintBoard>(&board));
  // Ten requests at 300, 310 up to 390 merge into one pending run.
  for (uint32_t t = 300; t < 400; t += 10) RequestAt(t, 0);
  ProcessAt(500);
  ProcessAt(750);
  ProcessAt(1000);
  // The later passes find nothing pending, so the board was repainted once.
  EXPECT_EQ(board.Repaints, 1);
}

TEST_F(DelayedCallsTest, RequestsDuringTheQuietPeriodWaitFor250Ms) {
  TBoard board;
  RegisterDelayedCall(0, TProcedure::Of<&TBoard::RepaintBoard>(&board));
  struct TStep {
    uint32_t At;
    bool Request;
    int Repaints;
  };
  // The steps share one board and run in order: the request at 100 waits until 250, and the
  // requests at 260 and 400 wait until 500, 250 ms after the run at 250.
  const std::vector<TStep> steps = {
      {100, true, 0},   // the first run also waits until 250 ms of application time
      {249, false, 0},  {250, false, 1}, {260, true, 1}, {400, true, 1},
      {499, false, 1},  {500, false, 2}, {900, false, 2},
  };
  for (const TStep& s : steps) {
    if (s.Request) RequestAt(s.At, 0);
    ProcessAt(s.At);
    EXPECT_EQ(board.Repaints, s.Repaints) << "at " << s.At;
  }
}

TEST_F(DelayedCallsTest, SlotThatRanAt1000AndIsRequestedAt1100) {
  for (bool switchOff : {false, true}) {
    SCOPED_TRACE(switchOff ? "SetDelayed(false) at 1100" : "Delayed on");
    // SetUp is called again so the second pass starts from a zero clock and empty slots.
    SetUp();
    TBoard board;
    RegisterDelayedCall(0, TProcedure::Of<&TBoard::RepaintBoard>(&board));
    RequestAt(1000, 0);
    ProcessAt(1000);
    ASSERT_EQ(board.Repaints, 1);
    RequestAt(1100, 0);
    // The run at 1000 starts a quiet period, so the request at 1100 waits.
    ProcessAt(1100);
    EXPECT_EQ(board.Repaints, 1);
    if (switchOff) {
      // Switching delaying off runs the pending slot at once.
      SetDelayed(false);
      EXPECT_FALSE(Delayed());
      EXPECT_EQ(board.Repaints, 2);  // at once
      RequestAt(1101, 0);
      ProcessAt(1101);
      EXPECT_EQ(board.Repaints, 3);  // off: every processing runs pending slots
      SetDelayed(true);
    } else {
      ProcessAt(1249);
      EXPECT_EQ(board.Repaints, 1);
      // With delaying on, the slot runs 250 ms after the run at 1000.
      ProcessAt(1250);
      EXPECT_EQ(board.Repaints, 2);
    }
  }
}

TEST_F(DelayedCallsTest, RequestDuringTheSlotsOwnRunIsLost) {
  RegisterDelayedCall(3, [] {
    Runs.push_back("self");
    // This request is made while slot 3 runs and is dropped, so later passes never run the slot
    // again.
    RequestDelayedCall(3);
  });
  RequestAt(300, 3);
  ProcessAt(300);
  ProcessAt(600);
  ProcessAt(900);
  EXPECT_EQ(RunsOf("self"), 1);
}

TEST_F(DelayedCallsTest, SlotsRunInIndexOrder) {
  RegisterDelayedCall(2, [] { Runs.push_back("two"); });
  RegisterDelayedCall(0, [] { Runs.push_back("zero"); });
  RegisterDelayedCall(1, [] { Runs.push_back("one"); });
  RequestAt(300, 2);
  RequestAt(300, 0);
  ProcessAt(300);
  // Slots run by ascending index whatever the order of registration or request; slot 1 was never
  // requested.
  EXPECT_EQ(Runs, (std::vector<std::string>{"zero", "two"}));
}

TEST_F(DelayedCallsTest, UnregisteredAndEmptySlots) {
  RegisterDelayedCall(1, [] { Runs.push_back("one"); });
  RequestAt(300, 5);   // beyond the list: ignored
  RequestAt(300, -1);  // ignored
  RequestAt(300, 0);   // a slot without procedure is cleared when it runs
  ProcessAt(300);
  EXPECT_TRUE(Runs.empty());
  // A negative index cannot be registered.
  EXPECT_THROW(RegisterDelayedCall(-1, [] {}), EFramework);

  RequestAt(600, 1);
  RegisterDelayedCall(1, static_cast<void (*)()>(nullptr));  // the owner detaches: pending requests go too
  ProcessAt(900);
  EXPECT_TRUE(Runs.empty());
}

TEST_F(DelayedCallsTest, ExceptionsAreReportedAndProcessingGoesOn) {
  std::vector<std::string> reports;
  // The reporter receives the exception and a sender class name, which may be null.
  SetExceptionReporter([&reports](const std::exception& E, const char* SenderClass) {
    reports.push_back(std::string(E.what()) + (SenderClass ? SenderClass : ""));
  });
  RegisterDelayedCall(0, [] {
    Runs.push_back("fail");
    throw std::runtime_error("repaint failed");
  });
  RegisterDelayedCall(1, [] { Runs.push_back("one"); });
  RequestAt(300, 0);
  RequestAt(300, 1);
  ProcessAt(300);
  ProcessAt(600);  // the failed slot was cleared too
  // The throw in slot 0 did not stop slot 1 in the same pass.
  EXPECT_EQ(Runs, (std::vector<std::string>{"fail", "one"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"repaint failed"}));
}

TEST_F(DelayedCallsTest, NestedProcessingRunsOtherSlotsButNotTheRunningOne) {
  RegisterDelayedCall(0, [] {
    Runs.push_back("outer");
    RequestDelayedCall(1);
    SetDelayed(false);  // processes at once, inside this slot
  });
  RegisterDelayedCall(1, [] { Runs.push_back("inner"); });
  RequestAt(300, 0);
  ProcessAt(300);
  EXPECT_EQ(Runs, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(DelayedCallsTest, SlotMayRegisterMoreSlotsWhileRunning) {
  RegisterDelayedCall(0, [] {
    Runs.push_back("grow");
    // Registering index 100 while running grows the slot list, and the new request runs within the
    // same ProcessDelayedCalls call.
    RegisterDelayedCall(100, [] { Runs.push_back("far"); });
    RequestDelayedCall(100);
  });
  RequestAt(300, 0);
  ProcessAt(300);
  EXPECT_EQ(Runs, (std::vector<std::string>{"grow", "far"}));
}

TEST_F(DelayedCallsTest, ProceduresCompareByFunctionAndObject) {
  TBoard a, b;
  // Two procedures are equal only when both member function and object match; an empty TProcedure
  // tests false.
  EXPECT_EQ(TProcedure::Of<&TBoard::RepaintBoard>(&a), TProcedure::Of<&TBoard::RepaintBoard>(&a));
  EXPECT_NE(TProcedure::Of<&TBoard::RepaintBoard>(&a), TProcedure::Of<&TBoard::RepaintBoard>(&b));
  EXPECT_FALSE(TProcedure{});
}

TEST_F(DelayedCallsTest, ApplicationTimeFollowsTheWrappingTickCount) {
  struct TStep {
    uint32_t Tick;
    uint32_t MaxLag;
    uint32_t AppTime, LastStep;
    std::vector<uint32_t> Lags;
  };
  std::vector<uint32_t> lags;
  SetTimeLagReporter([&lags](uint32_t Step) { lags.push_back(Step); });
  // Starting 256 ms below the wrap, the step to 0x100 is 0x200 ms by unsigned subtraction.
  Tick = 0xFFFFFF00u;
  ResetAppTime();
  // Each lag is measured from the previous tick: 1000 ms with MaxLag 400 is at least 800, so only
  // 400 counts and 1000 is reported; 700 ms is under 800 and counts fully; with MaxLag 0 the 8000
  // ms step counts fully and is not reported.
  const std::vector<TStep> steps = {
      {0x00000100u, 0, 0x200, 0x200, {}},           // across the wrap
      {0x00000100u + 1000, 400, 0x200 + 400, 400, {1000}},  // at least 2 x MaxLag: counts MaxLag
      {0x00000100u + 1700, 400, 0x200 + 1100, 700, {1000}}, // under 2 x MaxLag: all counts
      {0x00000100u + 9700, 0, 0x200 + 9100, 8000, {1000}},  // MaxLag 0: every millisecond counts
  };
  for (const TStep& s : steps) {
    Tick = s.Tick;
    UpdateAppTime(s.MaxLag);
    EXPECT_EQ(AppTime(), s.AppTime) << s.Tick;
    EXPECT_EQ(LastStep(), s.LastStep) << s.Tick;
    EXPECT_EQ(lags, s.Lags) << s.Tick;
  }
}

TEST_F(DelayedCallsTest, RequestAdvancesTheApplicationTime) {
  RegisterDelayedCall(0, [] {});
  RequestAt(777, 0);
  // A request moves the application time to the current tick; a request to an unregistered index
  // does not.
  EXPECT_EQ(AppTime(), 777u);
  RequestAt(800, 9);  // ignored request: the time stays
  EXPECT_EQ(AppTime(), 777u);
}

}  // namespace
