// The single-instance guard between real processes: this test program started again with
// VORKLE_INSTANCE_HELPER set acts as another instance of the program (same program file,
// same user, same private folders).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "files/uFiles.h"
#include "platform/uFileIO.h"
#include "platform/uFolders.h"
#include "platform/uInstanceLock.h"
#include "platform/uProcess.h"
#include "shell/uSingleInstance.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

extern char** environ;

namespace {

constexpr const char* RoleVariable = "VORKLE_INSTANCE_HELPER";
constexpr const char* OutVariable = "VORKLE_INSTANCE_OUT";

void AppendLine(const std::string& File, const std::string& Line) { std::ofstream(File, std::ios::app) << Line << "\n"; }

// The helper roles, run before any test: "second" starts the guard and ends with exit code 1
// when another instance took its command line (0 when it became the first); "holder" becomes
// the first instance, reports "ready" and every command line it receives, and runs until
// it is killed.
class TInstanceHelper : public testing::Environment {
 public:
  void SetUp() override {
    const char* role = std::getenv(RoleVariable);
    if (role == nullptr) return;
    const std::string out = std::getenv(OutVariable) != nullptr ? std::getenv(OutVariable) : "/dev/null";
    EnsureTestApplication();
    const bool first = StartSingleInstance([out](const std::string& Folder, const std::vector<std::string>& Arguments) {
      AppendLine(out, "received " + Folder + " " + std::to_string(Arguments.size()));
    });
    if (std::string(role) == "second") _exit(first ? 0 : 1);
    if (!first) _exit(2);
    ListenSingleInstance();
    AppendLine(out, "ready");
    QCoreApplication::exec();
    _exit(0);
  }
};
const testing::Environment* const Helper = testing::AddGlobalTestEnvironment(new TInstanceHelper);

// Starts this program in Folder with the helper Role and Arguments; returns its id.
pid_t StartInstance(const std::string& Role, const std::string& Folder, const std::string& Out,
                    const std::vector<std::string>& Arguments) {
  std::vector<std::string> env = {std::string(RoleVariable) + "=" + Role, std::string(OutVariable) + "=" + Out};
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = ProgramFileName();
  std::vector<std::string> args = Arguments;
  std::vector<char*> argv = {program.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, Folder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Runs the GUI loop until Done or 15 s.
bool RunUntil(const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Runs a second instance to its end while this process keeps its loop running; its exit code.
int RunSecondInstance(const std::string& Folder, const std::vector<std::string>& Arguments) {
  const pid_t pid = StartInstance("second", Folder, "/dev/null", Arguments);
  if (pid < 0) return -1;
  int status = -1;
  bool ended = false;
  RunUntil([&] {
    ended = ended || waitpid(pid, &status, WNOHANG) == pid;
    return ended;
  });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TReceived {
  std::string Folder;
  std::vector<std::string> Arguments;
};

class SingleInstanceTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    EnsureTestApplication();
    Work = PathOf("work dir") + "/";
    std::filesystem::create_directory(Work);
  }
  void TearDown() override {
    StopSingleInstance();
    TFileTest::TearDown();
  }
  TInstanceMessageHandler Recorder() {
    return [this](const std::string& Folder, const std::vector<std::string>& Arguments) {
      Received.push_back({Folder, Arguments});
    };
  }
  std::string Work;
  std::vector<TReceived> Received;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverItsFolderAndCommandLineAndEndsWithCode1) {
  ASSERT_TRUE(StartSingleInstance(Recorder()));
  ListenSingleInstance();
  const std::vector<std::string> args = {"-Log", "a b", "", "\xC3\xBC \"q\" $HOME %1 \\"};
  EXPECT_EQ(RunSecondInstance(Work, args), 1);
  ASSERT_TRUE(RunUntil([&] { return !Received.empty(); }));
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].Folder, Work);
  std::vector<std::string> expected = {ProgramFileName()};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(Received[0].Arguments, expected);
}

TEST_F(SingleInstanceTest, AStartWhileTheFirstDoesNotListenYetWaitsForIt) {
  ASSERT_TRUE(StartSingleInstance(Recorder()));  // holds the lock, listens only when told
  const pid_t second = StartInstance("second", Work, "/dev/null", {"-Later"});
  ASSERT_GT(second, 0);
  // The second start keeps retrying while nobody listens.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  int status = -1;
  bool ended = false;
  RunUntil([&] {
    ended = ended || waitpid(second, &status, WNOHANG) == second;
    return ended || std::chrono::steady_clock::now() > until;
  });
  EXPECT_FALSE(ended) << "the second start gave up before the first instance listened";
  EXPECT_TRUE(Received.empty());

  ListenSingleInstance();
  ASSERT_TRUE(RunUntil([&] {
    ended = ended || waitpid(second, &status, WNOHANG) == second;
    return ended && !Received.empty();
  }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].Arguments.back(), "-Later");
}

TEST_F(SingleInstanceTest, AStaleSocketOfAKilledHolderDoesNotBlockTheNextStart) {
  const std::string out = PathOf("holder.out");
  const pid_t holder = StartInstance("holder", Work, out, {});
  ASSERT_GT(holder, 0);
  ASSERT_TRUE(RunUntil([&] { return filetest::ReadAll(out).find("ready") != std::string::npos; }));

  // While the holder lives, a start from here is a later instance: the holder gets the line.
  TInstanceGuard later(InstanceFileBase());
  EXPECT_FALSE(later.Start("/from/here/", {"prog", "x"}, {}, 5000));
  EXPECT_TRUE(later.Delivered());
  EXPECT_TRUE(RunUntil([&] { return filetest::ReadAll(out).find("received /from/here/ 2") != std::string::npos; }));

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ASSERT_TRUE(PathExists(later.SocketFile()));  // left behind by the killed holder

  ASSERT_TRUE(StartSingleInstance(Recorder()));
  ListenSingleInstance();
  EXPECT_EQ(RunSecondInstance(Work, {"-Exit"}), 1);
  ASSERT_TRUE(RunUntil([&] { return !Received.empty(); }));
  EXPECT_EQ(Received[0].Arguments.back(), "-Exit");
}

TEST_F(SingleInstanceTest, ALockHolderThatNeverAnswersOrEndsMeanwhile) {
  const std::string base = PathOf("guard");
  TInstanceLock other;
  ASSERT_EQ(other.Acquire(base + ".lock"), lsAcquired);
  // Held, nobody listening: the start gives up after the retry time and must end.
  const auto begin = std::chrono::steady_clock::now();
  TInstanceGuard waiting(base);
  EXPECT_FALSE(waiting.Start("/", {"prog"}, Recorder(), 300));
  EXPECT_FALSE(waiting.Delivered());
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
  // The holder ends while a start retries: that start becomes the first instance.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.Release();
  });
  TInstanceGuard next(base);
  EXPECT_TRUE(next.Start("/", {"prog"}, Recorder(), 5000));
  release.join();
  EXPECT_TRUE(PathExists(next.SocketFile()));
  EXPECT_TRUE(Presenter.Shown.empty());
}

}  // namespace
