#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdlib>
#include <vector>

#include "platform/gui/uAppLoop.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

class AppLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApplication();
    RunLoopFor(20);  // let passes of earlier tests settle
    Calls = 0;
  }
  void TearDown() override {
    SetAppIdleHandler({});
    SetAppActivationHandler({});
    InjectAppActivation(true);
  }
  // Passes of the idle handler while the loop runs for Ms milliseconds.
  int CallsDuring(int Ms) {
    const int before = Calls;
    RunLoopFor(Ms);
    return Calls - before;
  }
  int Calls = 0;
};

TEST_F(AppLoopTest, DoneWaitsForTheNextRealEvent) {
  SetAppIdleHandler([this] {
    ++Calls;
    return TAppIdleResult{true, 0};
  });
  RunLoopFor(50);
  EXPECT_GE(Calls, 1);  // a new handler gets a pass
  const int quiet = CallsDuring(300);
  EXPECT_LE(quiet, 2);  // only the loop's own quit timer may wake it

  QObject target;
  const int before = Calls;
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  RunLoopFor(50);
  EXPECT_GE(Calls - before, 1);
  EXPECT_LE(Calls - before, 3);
}

TEST_F(AppLoopTest, SleepStartsAPreciseTimerBeforeTheNextPass) {
  SetAppIdleHandler([this] {
    ++Calls;
    return TAppIdleResult{false, 20};
  });
  const int calls = CallsDuring(400);
  EXPECT_GE(calls, 5);    // about 20 on an idle machine
  EXPECT_LE(calls, 25);   // but never a busy loop
}

// Counts the queued calls the loop delivers (each one cost a wake-up of the loop).
class TQueuedCallCounter : public QObject {
 public:
  TQueuedCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~TQueuedCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::MetaCall) ++Count;
    return false;
  }
};

// A sleeping handler is woken by its timer alone, and what a pass itself sends at once (an
// immediate repaint) does not ask for another pass.
TEST_F(AppLoopTest, SleepingPassesCostOneWakeUpEach) {
  QWidget panel;
  panel.resize(40, 20);
  panel.show();
  RunLoopFor(50);
  SetAppIdleHandler([this, &panel] {
    ++Calls;
    panel.repaint();
    return TAppIdleResult{false, 30};
  });
  RunLoopFor(50);
  TQueuedCallCounter queued;
  const int calls = CallsDuring(330);
  EXPECT_GE(calls, 5);   // about 11 on an idle machine
  EXPECT_LE(calls, 12);  // one pass per period: the repaints did not add passes
  EXPECT_LE(queued.Count, 1) << "the sleep's end should run the pass without a queued call";
}

TEST_F(AppLoopTest, NotDoneWithoutSleepRunsAgainUntilDone) {
  SetAppIdleHandler([this] {
    ++Calls;
    return TAppIdleResult{Calls > 50, 0};
  });
  RunLoopFor(200);
  EXPECT_GE(Calls, 51);
  EXPECT_LE(Calls, 54);
}

TEST_F(AppLoopTest, HandlerMayRemoveOrReplaceItself) {
  SetAppIdleHandler([this] {
    ++Calls;
    SetAppIdleHandler({});
    return TAppIdleResult{false, 0};
  });
  RunLoopFor(100);
  EXPECT_EQ(Calls, 1);

  int second = 0;
  SetAppIdleHandler([this, &second] {
    ++Calls;
    SetAppIdleHandler([&second] {
      ++second;
      return TAppIdleResult{true, 0};
    });
    return TAppIdleResult{false, 0};
  });
  RunLoopFor(100);
  EXPECT_EQ(Calls, 2);
  EXPECT_GE(second, 1);
}

TEST_F(AppLoopTest, ActivationChangesAreReportedOnce) {
  InjectAppActivation(true);
  std::vector<bool> reports;
  SetAppActivationHandler([&reports](bool Active) { reports.push_back(Active); });
  EXPECT_TRUE(AppIsActive());
  InjectAppActivation(false);
  InjectAppActivation(false);
  EXPECT_FALSE(AppIsActive());
  InjectAppActivation(true);
  EXPECT_TRUE(AppIsActive());
  EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

// Hooks installed before the application exists attach when its loop starts. Runs in a fresh
// process, since the test executable keeps one application once it is created.
TEST(AppLoopStartUpTest, HooksInstalledBeforeTheApplicationAttachLater) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (QCoreApplication::instance()) std::_Exit(3);
        static int passes = 0;
        SetAppIdleHandler([] {
          ++passes;
          return TAppIdleResult{passes >= 3, 0};
        });
        EnsureTestApplication();
        RunLoopFor(100);
        std::_Exit(passes == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
