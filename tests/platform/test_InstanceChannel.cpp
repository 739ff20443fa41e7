// The instance lock and the channel between program instances.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <cstring>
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

// A client socket connected to Path, or -1.
int ConnectTo(const std::string& Path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, Path.c_str(), Path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Sends Bytes on a new connection (optionally half closing it afterwards) and returns what
// came back until the server closed: "" when it answered nothing, "!" when the connection failed.
std::string Exchange(const std::string& Path, const std::string& Bytes, bool HalfClose) {
  const int fd = ConnectTo(Path);
  if (fd < 0) return "!";
  timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  send(fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
  if (HalfClose) shutdown(fd, SHUT_WR);
  std::string answer;
  char c = 0;
  while (recv(fd, &c, 1, 0) == 1) answer += c;
  close(fd);
  return answer;
}

class InstanceChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApplication();
    Path = TempBase("sock");
  }
  void TearDown() override { unlink(Path.c_str()); }

  // A server at Path that records what it receives and on which thread.
  std::unique_ptr<TInstanceServer> MakeServer() {
    return std::make_unique<TInstanceServer>([this](const std::string& Folder, const std::vector<std::string>& Arguments) {
      Received.push_back({Folder, Arguments});
      Threads.push_back(std::this_thread::get_id());
    });
  }

  // Runs Client on another thread while the loop runs here, until it has ended and, when
  // Messages is given, that many messages have arrived.
  void RunClient(const std::function<void()>& Client, size_t Messages) {
    std::atomic<bool> done = false;
    std::thread thread([&] {
      Client();
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done && Received.size() >= Messages; }));
    thread.join();
    RunLoopFor(20);  // nothing further may arrive
  }

  std::string Path;
  std::vector<TMessageCase> Received;
  std::vector<std::thread::id> Threads;
};

TEST_F(InstanceChannelTest, DeliversOnTheGuiThreadAndRejectsGarbage) {
  auto server = MakeServer();
  // A leftover file at the socket's place does not stop listening.
  { std::ofstream(Path) << "stale"; }
  ASSERT_TRUE(server->Listen(Path)) << server->ErrorText();
  struct stat info{};
  ASSERT_EQ(stat(Path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string valid = EncodeInstanceMessage("/w/", {"p"});
  std::string oversize("VIM1\0\0\0\1\0\x20\0\0", 12);  // one text of 2 MiB announced
  oversize += std::string(4096, 'x');
  struct TBadCase {
    const char* Name;
    std::string Bytes;
    bool HalfClose;
  };
  const TBadCase bad[] = {
      {"garbage", "garbage!", false},
      {"oversize", oversize, false},
      {"too many texts", std::string("VIM1\0\1\0\1", 8), false},
      {"cut short", valid.substr(0, valid.size() - 1), true},
      {"nothing", "", true},
  };
  TSendResult result = srNoAnswer;
  std::vector<std::string> answers;
  RunClient([&] {
    for (const TBadCase& c : bad) answers.push_back(Exchange(Path, c.Bytes, c.HalfClose));
    result = SendToInstance(Path, "/work dir/", {"prog", "-Log", "a b"}, 5000);
  }, 1);
  for (size_t i = 0; i < std::size(bad); ++i) EXPECT_EQ(answers[i], "") << bad[i].Name;
  EXPECT_EQ(result, srDelivered);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].Folder, "/work dir/");
  EXPECT_EQ(Received[0].Arguments, (std::vector<std::string>{"prog", "-Log", "a b"}));
  EXPECT_EQ(Threads[0], std::this_thread::get_id());
  EXPECT_EQ(SendToInstance(TempBase("nobody"), "/", {}, 200), srNoListener);
  server.reset();
  EXPECT_NE(access(Path.c_str(), F_OK), 0) << "the socket file goes with the server";
}

TEST_F(InstanceChannelTest, CollectsMessagesThatArriveInPiecesAndFromSeveralSenders) {
  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(Path)) << server->ErrorText();
  const std::vector<std::string> large = {"prog", std::string(300000, 'L'), "end"};
  std::string answer;
  std::vector<TSendResult> results;
  RunClient([&] {
    // Two senders at once: the first stops in the middle of its message while the second
    // delivers a whole large one.
    const std::string bytes = EncodeInstanceMessage("/piece/", {"a", "b"});
    const int fd = ConnectTo(Path);
    for (size_t i = 0; i < bytes.size() / 2; ++i) {
      send(fd, &bytes[i], 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    results.push_back(SendToInstance(Path, "/large/", large, 5000));
    send(fd, bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2, MSG_NOSIGNAL);
    char c = 0;
    if (recv(fd, &c, 1, 0) == 1) answer += c;
    close(fd);
  }, 2);
  EXPECT_EQ(answer, "A");
  EXPECT_EQ(results, std::vector<TSendResult>{srDelivered});
  ASSERT_EQ(Received.size(), 2u);
  EXPECT_EQ(Received[0].Folder, "/large/");
  EXPECT_EQ(Received[0].Arguments, large);
  EXPECT_EQ(Received[1].Folder, "/piece/");
  EXPECT_EQ(Received[1].Arguments, (std::vector<std::string>{"a", "b"}));
}

TEST_F(InstanceChannelTest, AStaleSocketOfAnEndedHolderIsReplaced) {
  // An ended holder leaves its socket file behind, with nobody listening.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, Path.c_str(), Path.size() + 1);
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(stale, 1), 0);
  close(stale);
  EXPECT_EQ(SendToInstance(Path, "/", {"x"}, 200), srNoListener);

  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(Path)) << server->ErrorText();
  TSendResult result = srNoAnswer;
  RunClient([&] { result = SendToInstance(Path, "/again/", {"y"}, 5000); }, 1);
  EXPECT_EQ(result, srDelivered);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].Folder, "/again/");

  auto second = MakeServer();
  EXPECT_FALSE(server->Listen(Path)) << "one server listens once";
  EXPECT_FALSE(second->Listen(std::string(200, 'p'))) << "a path longer than a socket address";
  EXPECT_FALSE(second->ErrorText().empty());
}

TEST_F(InstanceChannelTest, ConnectionsOfOtherUsersGetNoAnswer) {
  if (geteuid() != 0) GTEST_SKIP() << "only the super-user can act as another user";
  // A folder and socket others may reach, so that only the peer check stands in the way.
  char folder[] = "/tmp/inst-peer-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  chmod(folder, 0711);
  const std::string path = std::string(folder) + "/sock";
  auto server = MakeServer();
  ASSERT_TRUE(server->Listen(path)) << server->ErrorText();
  chmod(path.c_str(), 0666);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    _exit(SendToInstance(path, "/other/", {"intruder"}, 3000));
  }
  int status = -1;
  EXPECT_TRUE(RunUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), srNoAnswer) << "connected, then closed unanswered";
  TSendResult result = srNoAnswer;
  RunClient([&] { result = SendToInstance(path, "/own/", {}, 5000); }, 1);
  EXPECT_EQ(result, srDelivered);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].Folder, "/own/");
  server.reset();
  rmdir(folder);
}

}  // namespace
