// The update check against the tests' own HTTP server on 127.0.0.1. The test program's web
// address is "http://update.vorkle.test/", a name that never resolves; the server is the
// HTTP proxy (http_proxy), so every request of the check reaches it and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "files/uFiles.h"
#include "platform/uClock.h"
#include "platform/uEnvironment.h"
#include "settings/uCommon.h"
#include "settings/uProjectInfo.h"
#include "shell/uNewThread.h"
#include "shell/uUpdate.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"
#include "tests/shell/HttpServerKit.h"

namespace {

// Tests the update check. CompareVersions ranks version strings, and GetPublishedVersion downloads
// version.txt through the test server and returns its trimmed text, or "?" with one warning on
// failure. CheckForUpdate, CheckForUpdateFromMenu and AutomaticCheckForUpdate compare that answer
// with the program's own version, then ask, inform or open the download address. The fixture saves
// the proxy variables and PATH, points http_proxy at the server, and puts first on PATH a fake
// xdg-open that records its arguments in a file. TearDown waits for workers and a running check
// before it restores the environment and the global options.
constexpr const char* Web = "http://update.vorkle.test/";
// Full address of the version file; every warning ends with it in quotes.
const std::string VersionAddress = std::string(Web) + "version.txt";

TEST(CompareVersions, PartByPartMajorFirst) {
  const struct {
    std::string A, B;
    int32_t Result;
  } cases[] = {
      {"1.1.47.22", "1.1.47.21", 1},  {"1.1.47.21", "1.1.47.21", 0}, {"1.1.47.20", "1.1.47.21", -1},
      {"1.2", "1.1.47.21", 1},        {"1.1", "1.1.0.0", 0},         {"2", "1.9.9.9", 1},
      {"1.1.47.21+", "1.1.47.21", 0}, {"1.1.47.22+", "1.1.47.21", 1}, {"N/A", "0.0.0.0", 0},
      {"N/A", "1.1.47.21", -1},       {"", "0", 0},                   {"1.x.5", "1.0.9", -1},
      {"1.10", "1.9", 1},             {"0.0.0.2147483647", "0.0.0.2147483646", 1},
      {"2147483648", "0", 0},          {"-1", "0", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersions(c.A, c.B), c.Result) << c.A << " vs " << c.B;
    EXPECT_EQ(CompareVersions(c.B, c.A), -c.Result) << c.B << " vs " << c.A;
  }
}

class UpdateTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    EnsureTestApplication();
    // Records each value, or nullopt when unset, in this order; the PATH setup below relies on
    // PATH being the last entry.
    for (const char* name : {"http_proxy", "no_proxy", "NO_PROXY", "PATH"}) Saved.emplace_back(name, EnvironmentValue(name));
    SetEnvironmentValue("http_proxy", Server.Address());
    // Both spellings are unset so no exclusion list can send a request past the server.
    SetEnvironmentValue("no_proxy", std::nullopt);
    SetEnvironmentValue("NO_PROXY", std::nullopt);
    // A fake desktop opener records what it is asked to open.
    const std::string bin = PathOf("bin");
    std::filesystem::create_directory(bin);
    // The script appends each argument on its own line to the file opened, which Opened() reads
    // back.
    filetest::WriteAll(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + PathOf("opened") + "\"\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    // Falls back to /usr/bin:/bin when PATH was unset, so other commands still resolve.
    SetEnvironmentValue("PATH", bin + ":" + Saved.back().second.value_or("/usr/bin:/bin"));
    ResetGlobalOptions();
  }
  void TearDown() override {
    EXPECT_TRUE(WaitForWorkers());
    for (const auto& [name, value] : Saved) SetEnvironmentValue(name, value);
    ResetGlobalOptions();
    TFileTest::TearDown();
  }
  static bool WaitForWorkers() {
    // Polls for up to 60 seconds and pumps Qt events in 10 ms slices, so work queued back to the
    // GUI thread can run. It returns false if anything is still busy at the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (RunningThreadCount() > 0 || UpdateCheckRunning()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }
  // Every later request for /version.txt gets status 200 with Version as the body.
  void Publish(const std::string& Version) { Server.Serve("/version.txt", {200, Version}); }
  std::string Opened() { return filetest::ReadAll(PathOf("opened")); }
  // Texts of the messages shown, values inserted.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& s : Presenter.Shown) texts.push_back(s.Text);
    return texts;
  }
  // Downloads left in the private temporary folder (the finished file or a part of it).
  static std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(TempFolder()))
      if (e.path().filename().string().starts_with("version.txt")) names.push_back(e.path().filename().string());
    return names;
  }

  httptest::TServer Server;
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

TEST_F(UpdateTest, ThePublishedVersionIsFetchedReadAndDeleted) {
  // The expected addresses and messages below depend on this configured web address.
  ASSERT_EQ(ProjectInfo(piWeb), Web);
  ASSERT_TRUE(UpdateAddressConfigured());
  // A stale file of the same name does not stand in for the answer.
  filetest::WriteAll(TempFolder() + "version.txt", "9.9.9.9");
  // The trailing CRLF must be stripped from the answer.
  Publish("1.2.3.4\r\n");
  EXPECT_EQ(GetPublishedVersion(Web), "1.2.3.4");
  EXPECT_EQ(Server.Requests("/version.txt"), 1);
  EXPECT_TRUE(Log.Has("Download file \"" + VersionAddress + "\"", mlDebug));
  EXPECT_TRUE(Shown().empty());
  // Neither the download nor the stale file may remain in the temporary folder.
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});

  // Redirects are followed.
  Server.Serve("/version.txt", {302, "", "/moved/version.txt"});
  Server.Serve("/moved/version.txt", {200, "1.1.48"});
  EXPECT_EQ(GetPublishedVersion(Web), "1.1.48");
  EXPECT_EQ(Server.Requests("/moved/version.txt"), 1);
}

TEST_F(UpdateTest, FailuresWarnWithTheReasonAndTheAddressAndKeepNothing) {
  const struct {
    std::string Name;
    httptest::TReply Reply;
    std::string Reason;  // a part of the warning's first value
  } cases[] = {
      {"not found", {404, "no such file"}, "404"},
      {"server error", {500, "1.2.3.4"}, "500"},
      {"endless redirects", {302, "", "/version.txt"}, "redirect"},
      {"ten megabytes without length", {200, "", "", 10 * 1024 * 1024}, "larger than 4096 bytes"},
      {"ten megabytes announced", {200, std::string(10 * 1024 * 1024, '1')}, "larger than 4096 bytes"},
  };
  // Each case must give "?" and exactly one warning that contains the reason and ends with the
  // fixed tail. No file may be left behind. The two large cases check the 4096-byte cap with and
  // without an announced size.
  for (const auto& c : cases) {
    Presenter.Shown.clear();
    Server.Serve("/version.txt", c.Reply);
    EXPECT_EQ(GetPublishedVersion(Web), "?") << c.Name;
    ASSERT_EQ(Presenter.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(Presenter.Shown[0].Level, mlWarning);
    const std::string& text = Presenter.Shown[0].Text;
    EXPECT_NE(text.find(c.Reason), std::string::npos) << c.Name << ": " << text;
    const std::string tail = ", can not receive project version from '" + VersionAddress + "'!";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.Name;
  }
}

TEST_F(UpdateTest, AServerThatNeverAnswersHoldsTheStartOnlyBriefly) {
  // The reply never comes, so only the time limits can end the check.
  Server.Serve("/version.txt", httptest::TReply::Silent());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GetPublishedVersion(Web, StartupCheckLimits), "?");
  const auto waited = std::chrono::steady_clock::now() - start;
  // The start-up limit is 2.8 s; the margin is for a loaded machine.
  EXPECT_LT(waited, std::chrono::seconds(6));
  // The check must also not give up before the full total timeout.
  EXPECT_GE(waited, std::chrono::milliseconds(StartupCheckLimits.TotalTimeoutMs));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].Text.find("'" + VersionAddress + "'"), std::string::npos);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// The limits count from the start of the check: time already spent (loading the HTTP library,
// for one) is taken from the transfer's share, and a spent limit fails before any request.
TEST_F(UpdateTest, TimeBeforeTheTransferCountsAgainstTheLimits) {
  Server.Serve("/version.txt", httptest::TReply::Silent());
  const struct {
    const char* Name;
    int64_t SpentMs;
    std::chrono::milliseconds AtLeast, Below;
    const char* Reason;
  } cases[] = {
      {"partly spent", 2000, std::chrono::milliseconds(700), std::chrono::milliseconds(2500), "timed out after"},
      {"all spent", 2900, std::chrono::milliseconds(0), std::chrono::milliseconds(1500),
       "before the transfer began"},
  };
  for (const auto& c : cases) {
    Presenter.Shown.clear();
    // The count starts SpentMs before now. With 2000 of the 2800 ms spent, about 800 ms remain, so
    // the wait falls between 700 and 2500 ms. With 2900 ms spent, nothing remains and the check
    // fails before any request.
    THttpLimits limits = StartupCheckLimits;
    // Milliseconds times 1000000 gives the clock's nanoseconds.
    limits.StartNanoseconds = ClockNanoseconds() - c.SpentMs * 1000000;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GetPublishedVersion(Web, limits), "?") << c.Name;
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, c.AtLeast) << c.Name;
    EXPECT_LT(waited, c.Below) << c.Name;
    ASSERT_EQ(Presenter.Shown.size(), 1u) << c.Name;
    EXPECT_NE(Presenter.Shown[0].Text.find(c.Reason), std::string::npos) << c.Name << ": " << Presenter.Shown[0].Text;
  }
}

TEST_F(UpdateTest, TheThreeOutcomesOfTheCheck) {
  const std::string own = ProjectInfo(piProductVersion);
  // The expected messages below are written for this own version.
  ASSERT_EQ(own, "1.1.47.21");
  const struct {
    std::string Published;
    bool Announce;
    std::string Answer;  // to the download question
    std::vector<std::string> Shown;
    std::string Opened;
  } cases[] = {
      {"1.1.47.22", false, "&No",
       {"New version 1.1.47.22 is available. Your version is 1.1.47.21. Do you want to download it?"}, ""},
      {"1.2", true, "&Yes",
       {"New version 1.2 is available. Your version is 1.1.47.21. Do you want to download it?"},
       "http://update.vorkle.test/Vorkle.zip\n"},
      {"1.1.47.21", false, "", {}, ""},
      {"1.1.47.21+", true, "", {"You are using the latest version 1.1.47.21."}, ""},
      {"1.1.47.20", false, "", {"You are using newer version 1.1.47.21 that version 1.1.47.20 on the web!"}, ""},
      {"N/A", true, "", {"You are using newer version 1.1.47.21 that version N/A on the web!"}, ""},
  };
  for (const auto& c : cases) {
    Presenter.Shown.clear();
    // Removing the record first makes Opened() show only this case's opening.
    std::filesystem::remove(PathOf("opened"));
    // Supplies the button answer to the download question; cases without a question keep the
    // previous script.
    if (!c.Answer.empty()) Presenter.Script = {c.Answer};
    Publish(c.Published);
    CheckForUpdate(c.Announce);
    // The results are read only after no worker thread or check is running.
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(Shown(), c.Shown) << c.Published;
    EXPECT_EQ(Opened(), c.Opened) << c.Published;
  }
}

TEST_F(UpdateTest, TheMenuCheckFetchesOnAWorkerAndAnswersOnTheGuiThread) {
  Publish("1.1.47.21");
  std::vector<bool> done;  // one entry per end: whether it came on the GUI thread
  // qApp->thread() is the thread that owns the application object, which is the GUI thread.
  auto ended = [&] { done.push_back(QThread::currentThread() == qApp->thread()); };
  // Reset to 0 so the menu check can be seen to stamp the current time.
  SetLastUpdate(0);
  const double before = LocalDateTimeNow();
  ASSERT_TRUE(CheckForUpdateFromMenu(ended));
  EXPECT_GE(LastUpdate(), before);
  EXPECT_TRUE(UpdateCheckRunning());
  // A second request while the first runs is refused.
  EXPECT_FALSE(CheckForUpdateFromMenu(ended));
  EXPECT_TRUE(done.empty());
  ASSERT_TRUE(WaitForWorkers());
  // Exactly one end callback, and it came on the GUI thread, although the fetch ran on a worker.
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(Shown(), std::vector<std::string>{"You are using the latest version 1.1.47.21."});

  // A failure ends the check too.
  done.clear();
  Presenter.Shown.clear();
  // A 404 makes the fetch fail, yet the end callback must still run once.
  Server.Serve("/version.txt", {404, ""});
  ASSERT_TRUE(CheckForUpdateFromMenu(ended));
  ASSERT_TRUE(WaitForWorkers());
  EXPECT_EQ(done, std::vector<bool>{true});
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Level, mlWarning);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(UpdateTest, TheAutomaticCheckRunsWhenItsPeriodHasPassed) {
  Publish("1.1.47.20");
  const std::string older = "You are using newer version 1.1.47.21 that version 1.1.47.20 on the web!";
  // Times are counted in days: now - 14.5 is past a 14-day period, but exactly 14 days is not, so
  // the period must be strictly exceeded.
  const double now = 45000.5;
  const struct {
    bool On;
    int32_t Period;
    double LastUpdate;
    bool Checks;
  } cases[] = {
      {true, 14, 0, true},               // never checked
      {true, 14, now - 14.5, true},      // more than the period ago
      {true, 14, now - 14, false},       // exactly the period
      {true, 14, now - 1, false},
      {true, 0, now - 0.001, true},      // period 0: every start
      {false, 0, 0, false},              // switched off
  };
  // Each case checks whether one request reached the server, whether the older-version message was
  // shown, and whether LastUpdate moved to now, which happens only when a check ran.
  for (const auto& c : cases) {
    Presenter.Shown.clear();
    // The switch is stored in the option's Num field as 0 or 1.
    GlobalParams()[goAutomaticallyCheckForUpdate].Num = c.On;
    GlobalParams()[goCheckForUpdateDaysPeriod].Num = c.Period;
    SetLastUpdate(c.LastUpdate);
    const int32_t requests = Server.Requests("/version.txt");
    AutomaticCheckForUpdate(now);
    EXPECT_EQ(Server.Requests("/version.txt") - requests, c.Checks ? 1 : 0) << c.LastUpdate;
    EXPECT_EQ(Shown(), c.Checks ? std::vector<std::string>{older} : std::vector<std::string>{});
    EXPECT_EQ(LastUpdate(), c.Checks ? now : c.LastUpdate);
  }
}

}  // namespace
