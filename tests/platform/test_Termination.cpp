// End requests from outside: each of the three signals reaches the handler on the GUI thread
// (from the event loop, not inside the signal handler) and no longer ends the process.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <csignal>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/uTermination.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

TEST(Termination, SignalsReachTheHandlerOnTheGuiThread) {
  EnsureTestApplication();
  std::vector<std::string> Reasons;
  std::vector<bool> OnGuiThread;
  const std::thread::id Gui = std::this_thread::get_id();
  WatchTerminationRequests([&](const std::string& Reason) {
    Reasons.push_back(Reason);
    OnGuiThread.push_back(std::this_thread::get_id() == Gui);
  });
  size_t Expected = 0;
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) {
    // Sent from another thread, as a signal may arrive on any thread of the process.
    std::thread([Signal] { kill(getpid(), Signal); }).join();
    ++Expected;
    for (int I = 0; I < 500 && Reasons.size() < Expected; ++I) RunLoopFor(10);
  }
  EXPECT_EQ(Reasons, (std::vector<std::string>{"SIGTERM", "SIGINT", "SIGHUP"}));
  EXPECT_EQ(OnGuiThread, (std::vector<bool>{true, true, true}));
  WatchTerminationRequests({});
}

// While watched the signals no longer end the process; after the watching ends they have their
// default action again.
TEST(Termination, StoppingRestoresTheDefaultAction) {
  EnsureTestApplication();
  auto Action = [](int Signal) {
    struct sigaction Current = {};
    sigaction(Signal, nullptr, &Current);
    return Current.sa_handler;
  };
  WatchTerminationRequests([](const std::string&) {});
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) EXPECT_NE(Action(Signal), SIG_DFL) << Signal;
  WatchTerminationRequests({});
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(Action(Signal), SIG_DFL) << Signal;
}

}  // namespace
