// The instance lock and the channel between program instances.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <thread>

#include "platform/gui/uInstanceChannel.h"
#include "platform/uInstanceLock.h"
#include "tests/platform/test_AppLoopKit.h"

extern char** environ;

namespace {

std::string TempBase(const std::string& Name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/inst-" + std::to_string(getpid()) + "-" + Name;
}

struct TMessageCase {
  std::string Folder;
  std::vector<std::string> Arguments;
};

TEST(InstanceMessage, RoundTripsAndReportsIncompleteAndInvalidBytes) {
  const TMessageCase cases[] = {
      {"/home/u/", {}},
      {"", {"", ""}},
      {"/a b/", {"/usr/bin/vorkle", "-Log", "a b", "\xC3\xBC \"q\" $HOME %1 \\"}},
      {"/x/", {std::string("nul\0inside", 10), std::string(100000, 'z')}},
  };
  for (const TMessageCase& c : cases) {
    const std::string bytes = EncodeInstanceMessage(c.Folder, c.Arguments);
    std::string folder;
    std::vector<std::string> args;
    ASSERT_EQ(DecodeInstanceMessage(bytes, folder, args), drComplete);
    EXPECT_EQ(folder, c.Folder);
    EXPECT_EQ(args, c.Arguments);
    // Every shorter piece is an incomplete message, never a wrong one.
    for (size_t size = 0; size < bytes.size(); size += 1 + size / 64)
      EXPECT_EQ(DecodeInstanceMessage(std::string_view(bytes).substr(0, size), folder, args), drIncomplete) << size;
  }
  std::string folder;
  std::vector<std::string> args;
  EXPECT_EQ(DecodeInstanceMessage("GET / HTTP/1.0", folder, args), drInvalid);
  EXPECT_EQ(DecodeInstanceMessage(std::string("VIM1\0\0\0\0", 8), folder, args), drInvalid);  // no texts
  EXPECT_EQ(DecodeInstanceMessage(std::string("VIM1\0\0\0\1\x10\0\0\0", 12), folder, args), drInvalid);  // 256 MiB text
}

TEST(InstanceLock, NamesDependOnProgramAndUser) {
  const std::string a = InstanceName("/opt/vorkle/vorkle", 1000);
  EXPECT_EQ(a, InstanceName("/opt/vorkle/vorkle", 1000));
  EXPECT_EQ(a.rfind("vorkle-", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 5), "-1000");
  EXPECT_NE(a, InstanceName("/opt/vorkle2/vorkle", 1000));
  EXPECT_NE(a, InstanceName("/opt/vorkle/vorkle", 1001));
}

TEST(InstanceLock, OneHolderAtATimeAndChildrenNeverKeepIt) {
  const std::string file = TempBase("lock");
  TInstanceLock first, second;
  ASSERT_EQ(first.Acquire(file), lsAcquired);
  EXPECT_EQ(second.Acquire(file), lsHeld);
  EXPECT_FALSE(second.Held());
  // A child started while the lock is held must not inherit it.
  pid_t pid = 0;
  char sleepName[] = "sleep";
  char seconds[] = "3";
  char* argv[] = {sleepName, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ), 0);
  first.Release();
  // The child closes its copy of the handle while it executes the program, which may end a
  // moment after the start returned; an inherited lock would be held for the whole 3 s.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (second.Acquire(file) == lsHeld && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(second.Held());
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  TInstanceLock missing;
  EXPECT_EQ(missing.Acquire(TempBase("no-such-folder") + "/x.lock"), lsFailed);
  EXPECT_EQ(missing.Error(), ENOENT);
  unlink(file.c_str());
}

// Runs the loop until Done or 10 s.
bool RunUntil(const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST(InstanceChannel, DeliversOnTheGuiThreadAndRejectsGarbage) {
  EnsureTestApplication();
  const std::string path = TempBase("sock");
  std::vector<TMessageCase> received;
  std::vector<std::thread::id> threads;
  TInstanceServer server([&](const std::string& Folder, const std::vector<std::string>& Arguments) {
    received.push_back({Folder, Arguments});
    threads.push_back(std::this_thread::get_id());
  });
  // A leftover file at the socket's place does not stop listening.
  { std::ofstream(path) << "stale"; }
  ASSERT_TRUE(server.Listen(path)) << server.ErrorText();

  TSendResult result = srNoAnswer;
  bool done = false;
  std::thread client([&] {
    // Garbage first: the server drops that connection and hands nothing on.
    QLocalSocket bad;
    bad.connectToServer(QString::fromStdString(path));
    if (bad.waitForConnected(2000)) {
      bad.write("garbage!", 8);
      bad.waitForBytesWritten(2000);
      bad.waitForDisconnected(2000);
    }
    result = SendToInstance(path, "/work dir/", {"prog", "-Log", "a b"}, 5000);
    done = true;
  });
  EXPECT_TRUE(RunUntil([&] { return done && !received.empty(); }));
  client.join();
  EXPECT_EQ(result, srDelivered);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Folder, "/work dir/");
  EXPECT_EQ(received[0].Arguments, (std::vector<std::string>{"prog", "-Log", "a b"}));
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_EQ(SendToInstance(TempBase("nobody"), "/", {}, 200), srNoListener);
}

}  // namespace
