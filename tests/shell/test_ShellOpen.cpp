// Opening documents and addresses through a fake desktop opener first on PATH, and the
// worker threads that run it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "files/uFiles.h"
#include "foundation/uTypes.h"
#include "platform/gui/uGuiThread.h"
#include "platform/uEnvironment.h"
#include "shell/uAPI.h"
#include "shell/uNewThread.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// Runs the GUI thread's loop until every worker thread has ended (at most 20 s).
bool WaitForWorkers() {
  // The deadline is fixed once, so the 20 s bound covers the whole wait; events are processed
  // between checks, 10 ms at a time, so that work the workers hand to the GUI thread (questions,
  // RunOnGuiThread calls) can run while this thread waits.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (RunningThreadCount() > 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Puts a fake opener named xdg-open into a private bin folder at the front of PATH, so ShellOpen
// starts it; each test then reads what the opener recorded in the "calls" file and feeds it exit
// codes through the "codes" file.
class ShellOpenTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    EnsureTestApplication();
    // Kept as an optional so TearDown can give back whatever PATH was before; when PATH was unset,
    // the fallback in the PATH line keeps the head, tail and mv the script needs reachable.
    OldPath = EnvironmentValue("PATH");
    Bin = PathOf("bin");
    std::filesystem::create_directory(Bin);
    // The fake opener records each argument list (count, then each argument on its own
    // line) and exits with the code held in a file, first line first.
    filetest::WriteAll(Bin + "/xdg-open",
                       "#!/bin/sh\n"
                       "printf '%s\\n' \"$#\" \"$@\" >> \"" + PathOf("calls") + "\"\n"
                       "codes=\"" + PathOf("codes") + "\"\n"
                       "code=$(head -n 1 \"$codes\" 2>/dev/null)\n"
                       "tail -n +2 \"$codes\" > \"$codes.next\" 2>/dev/null; mv \"$codes.next\" \"$codes\"\n"
                       "exit ${code:-0}\n");
    // The script must be executable, or the opener found on PATH could not be started.
    chmod((Bin + "/xdg-open").c_str(), 0755);
    SetEnvironmentValue("PATH", Bin + ":" + OldPath.value_or("/usr/bin:/bin"));
  }
  void TearDown() override {
    // Workers are waited for before PATH is put back, so no worker still running looks up the
    // opener on the restored PATH; a test that left workers running fails here.
    EXPECT_TRUE(WaitForWorkers());
    SetEnvironmentValue("PATH", OldPath);
    TFileTest::TearDown();
  }
  // One code per line, taken in order by successive opener runs; once the file is empty,
  // "${code:-0}" in the script makes the opener exit with 0.
  void ExitCodes(const std::string& Lines) { filetest::WriteAll(PathOf("codes"), Lines); }
  std::string Calls() { return filetest::ReadAll(PathOf("calls")); }

  std::optional<std::string> OldPath;
  std::string Bin;
};

// The file name begins with a dash and holds spaces; the record "1" followed by a single line
// shows that the opener got exactly one argument, the file URL, so the name was neither split nor
// read as an option.
TEST_F(ShellOpenTest, TheOpenerGetsOneArgumentAndSuccessIsSilent) {
  ExitCodes("0\n");
  const std::string file = PathOf("-rf my file.txt");
  ShellOpen(file);
  ASSERT_TRUE(WaitForWorkers());
  EXPECT_EQ(Calls(), "1\n" + ShellOpenArgument(file) + "\n");
  EXPECT_EQ(ShellOpenArgument(file).rfind("file:///", 0), 0u);
  EXPECT_TRUE(Presenter.Shown.empty());
  EXPECT_TRUE(Log.Has("ShellExecute " + file + " ", mlDebug));
}

TEST_F(ShellOpenTest, FailuresAskOnTheGuiThreadAndRetryOnRequest) {
  // First exit code 4, Retry; then 3, Ignore: two runs, two questions, no third run.
  ExitCodes("4\n3\n0\n");
  // The two answers are given in order to the two questions; the third exit code is never used,
  // because Ignore ends the retries.
  Presenter.Script = {"&Retry", "&Ignore"};
  std::vector<std::thread::id> askedOn;
  Presenter.BeforeAnswer = [&] { askedOn.push_back(std::this_thread::get_id()); };
  ShellOpen("https://example.org/a b");
  ASSERT_TRUE(WaitForWorkers());
  EXPECT_EQ(Calls(), "1\nhttps://example.org/a b\n1\nhttps://example.org/a b\n");
  ASSERT_EQ(Presenter.Shown.size(), 2u);
  EXPECT_EQ(Presenter.Shown[0].Text, OpenerFailureText({0, true, 4}) + "\n'https://example.org/a b'");
  EXPECT_EQ(Presenter.Shown[1].Text, OpenerFailureText({0, true, 3}) + "\n'https://example.org/a b'");
  // The log line joins text and address without a stop before the colon.
  EXPECT_TRUE(Log.Has("The document opener xdg-open could not open it: the program chosen for this kind of "
                      "document failed: https://example.org/a b",
                      mlError));
  // Both questions were recorded on the test's own thread, which is the GUI thread, although the
  // opener runs on a worker.
  EXPECT_EQ(askedOn, std::vector<std::thread::id>(2, std::this_thread::get_id()));
}

TEST_F(ShellOpenTest, AMissingOpenerIsNamedWithThePackageThatInstallsIt) {
  // The folder "empty" is never created, so no xdg-open can be found and the opener records
  // nothing.
  SetEnvironmentValue("PATH", PathOf("empty"));
  ShellOpen("/nowhere/file.txt");
  ASSERT_TRUE(WaitForWorkers());
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text,
            "The document opener xdg-open could not be found: the package xdg-utils installs it.\n'/nowhere/file.txt'");
  EXPECT_EQ(Calls(), "");
}

TEST_F(ShellOpenTest, ParametersAreRejected) {
  // A second argument makes ShellOpen throw before any worker starts an opener.
  EXPECT_THROW(ShellOpen("/tmp/x", "-x"), EFramework);
  ASSERT_TRUE(WaitForWorkers());
  EXPECT_EQ(Calls(), "");
}

TEST(ShellOpenArgument, AddressesStayFilesBecomeAbsoluteFileUrls) {
  // Gives the "%VORKLE_DOCS%" case a known value; it is removed again at the end so that other
  // tests do not see it.
  SetEnvironmentValue("VORKLE_DOCS", "/srv/docs");
  // Relative names are resolved against this folder: "-help" becomes a file URL under it, so a
  // leading dash never reaches the opener as an option.
  const std::string programFolder = ShellOpenArgument("");  // the program folder itself
  ASSERT_EQ(programFolder.rfind("file:///", 0), 0u);
  struct TCase {
    std::string Name;
    std::string Argument;
  } cases[] = {
      {"https://example.org/x?y=1&z", "https://example.org/x?y=1&z"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"file:///already/url", "file:///already/url"},
      {"/tmp/a b/c%d#e.txt", "file:///tmp/a%20b/c%25d%23e.txt"},
      {"/tmp/\xC3\xBC-\"$\\.txt", "file:///tmp/%C3%BC-%22%24/.txt"},  // "\" is a folder separator
      {"%VORKLE_DOCS%/index.html", "file:///srv/docs/index.html"},
      {"-help", programFolder + "-help"},
      {"x:y", programFolder + "x%3Ay"},  // a one-letter scheme is no scheme
  };
  for (const TCase& c : cases) EXPECT_EQ(ShellOpenArgument(c.Name), c.Argument) << c.Name;
  SetEnvironmentValue("VORKLE_DOCS", std::nullopt);
}

TEST(ShellOpenArgument, FailureTexts) {
  // TProcessResult reads as {start error, exited normally, exit code or signal}: exit code 2 has
  // its own text, other exit codes and signals are given as numbers, and any other start error
  // gets the system's text for it.
  EXPECT_EQ(OpenerFailureText({0, true, 2}), "The file does not exist.");
  EXPECT_EQ(OpenerFailureText({0, true, 9}), "The opener ended with exit code 9.");
  EXPECT_EQ(OpenerFailureText({0, false, 15}), "The opener was ended by signal 15.");
  EXPECT_EQ(OpenerFailureText({13, false, 0}), SystemErrorText(13)) << "another failed start";
  // Every failure says what went wrong without a stop before a colon, and the ones about the
  // opener and its programs name the opener.
  for (const TProcessResult& R : {TProcessResult{2, false, 0}, TProcessResult{0, true, 1}, TProcessResult{0, true, 3},
                                  TProcessResult{0, true, 4}}) {
    const std::string Text = OpenerFailureText(R);
    EXPECT_NE(Text.find("xdg-open"), std::string::npos) << Text;
    EXPECT_EQ(Text.find(".:"), std::string::npos) << Text;
  }
  EXPECT_NE(OpenerFailureText({2, false, 0}).find("xdg-utils"), std::string::npos);
  // A trailing stop is dropped before ": " and the path are appended; a text without a stop is
  // kept as it is.
  EXPECT_EQ(FileErrorLogLine("/a/b", "The file does not exist."), "The file does not exist: /a/b");
  EXPECT_EQ(FileErrorLogLine("/a/b", "Error Code 28 - No space left on device"),
            "Error Code 28 - No space left on device: /a/b");
}

class NewThreadTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    EnsureTestApplication();
  }
};

TEST_F(NewThreadTest, RunsOnItsOwnThreadAndHandsWorkToTheGuiThread) {
  std::thread::id worker, gui;
  bool workerWasGui = true;
  // The captured ids are read only after WaitForWorkers, when the worker has ended.
  RunInThread([&] {
    worker = std::this_thread::get_id();
    workerWasGui = IsGuiThread();
    RunOnGuiThread([&] { gui = std::this_thread::get_id(); });
  });
  ASSERT_TRUE(WaitForWorkers());
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_FALSE(workerWasGui);
  EXPECT_EQ(gui, std::this_thread::get_id());
}

TEST_F(NewThreadTest, ExceptionsReachTheWorkerAndTheLog) {
  bool caught = false;
  // An exception thrown in the GUI-thread work is thrown again in the worker; one that escapes the
  // worker is logged as a fatal error, and the thread still counts as ended.
  RunInThread([&] {
    try {
      RunOnGuiThread([] { throw EFramework("from the GUI thread"); });
    } catch (const EFramework& E) {
      caught = std::string(E.what()) == "from the GUI thread";
    }
    throw EFramework("escaped the worker");
  });
  ASSERT_TRUE(WaitForWorkers());
  EXPECT_TRUE(caught);
  EXPECT_TRUE(Log.Has("escaped the worker in class 'TNewThread'", mlFatalError));
}

}  // namespace
