/*
 * Tests for the file watch list. A file is registered with a reload callback and an optional
 * owner. Each application activation compares every file's last-write time with the stored one and
 * asks through the presenter whether to reload. The answers "&Yes", "Yes to &All", "&No" and "N&o
 * to All" decide which callbacks run and which new times are stored. The list is global, so each
 * test clears it before and after and detaches any activation source it installed.
 */
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "FileTestKit.h"
#include "files/uWatch.h"
#include "platform/uFileOps.h"

namespace {

namespace fs = std::filesystem;
using filetest::TFileTest;
using filetest::WriteAll;

class WatchTest : public TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    WatchClear();
  }
  void TearDown() override {
    WatchClear();
    SetWatchActivationSource(nullptr);
    TFileTest::TearDown();
  }
  // Creates (or rewrites) a file and gives it a distinct last-write time.
  std::string Touch(const std::string& Name, int Seconds) {
    const std::string path = PathOf(Name);
    WriteAll(path, "data " + std::to_string(Seconds));
    fs::last_write_time(path, Base + std::chrono::seconds(Seconds));
    return path;
  }
  // The callback holds Count by reference, so the counter must outlive the watch record.
  TWatchFileChangedEx Counter(int& Count) {
    return [&Count](const std::string&) { ++Count; };
  }
  // Reload questions begin with the quoted file path, so this counts shown messages about files in
  // the scratch folder.
  size_t Questions() const { return Presenter.CountStartingWith("'" + Dir.string()); }

  const fs::file_time_type Base = fs::file_time_type::clock::now() - std::chrono::hours(10);
};

TEST_F(WatchTest, ChangedFileAsksOnceAndReloadsOnYes) {
  const std::string a = Touch("a.txt", 1);
  int reloads = 0;
  WatchAddFile(a, Counter(reloads));
  // An unchanged write time asks nothing.
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 0u);  // unchanged
  Touch("a.txt", 2);
  Presenter.Script = {"&Yes"};
  WatchApplicationActivated();
  EXPECT_EQ(reloads, 1);
  ASSERT_EQ(Questions(), 1u);
  int64_t time = 0;
  // FileWriteTime returns 0 on success. The question must quote the same time through
  // LocalDateTimeText.
  ASSERT_EQ(FileWriteTime(a, time), 0);
  const filetest::TScriptPresenter::TShown& q = Presenter.Shown.back();
  EXPECT_EQ(q.Text, "'" + a + "'\nhas been modified '" + LocalDateTimeText(time) +
                        "' outside of the application\nReload it?");
  EXPECT_EQ(q.Level, mlConfirmation);
  EXPECT_EQ(q.Buttons, (std::vector<std::string>{"&Yes", "Yes to &All", "&No", "N&o to All"}));
  // The same change is not reported again.
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 1u);
}

TEST_F(WatchTest, NoKeepsTheDataAndIsNotAskedAgainUntilTheNextChange) {
  const std::string a = Touch("a.txt", 1);
  int reloads = 0;
  WatchAddFile(a, Counter(reloads));
  Touch("a.txt", 2);
  Presenter.Script = {"&No"};
  // After "&No", the new time is stored without reloading, so the second activation stays silent.
  // Only the change to 3 asks again.
  WatchApplicationActivated();
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(reloads, 0);
  Touch("a.txt", 3);
  Presenter.Script = {"&Yes"};
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 2u);
  EXPECT_EQ(reloads, 1);
}

TEST_F(WatchTest, YesToAllReloadsEveryChangedFileWithOneQuestion) {
  const std::string a = Touch("a.txt", 1), b = Touch("b.txt", 1);
  int reloadsA = 0, reloadsB = 0;
  WatchAddFile(a, Counter(reloadsA));
  WatchAddFile(b, Counter(reloadsB));
  Touch("a.txt", 2);
  Touch("b.txt", 2);
  Presenter.Script = {"Yes to &All"};
  // One "Yes to &All" covers both changed files: one question, and both callbacks run.
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(reloadsA, 1);
  EXPECT_EQ(reloadsB, 1);
}

TEST_F(WatchTest, NoToAllStopsAndAsksAboutTheRestNextTime) {
  const std::string a = Touch("a.txt", 1), b = Touch("b.txt", 1);
  int reloadsA = 0, reloadsB = 0;
  WatchAddFile(a, Counter(reloadsA));
  WatchAddFile(b, Counter(reloadsB));
  Touch("a.txt", 2);
  Touch("b.txt", 2);
  // "N&o to All" stops the check. a's new time is stored, but b is left pending, so the next
  // activation asks about b alone.
  Presenter.Script = {"N&o to All"};
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 1u);
  Presenter.Script = {"&No"};
  WatchApplicationActivated();
  ASSERT_EQ(Questions(), 2u);
  EXPECT_EQ(Presenter.Shown.back().Text.rfind("'" + b + "'\n", 0), 0u);
  EXPECT_EQ(reloadsA + reloadsB, 0);
}

TEST_F(WatchTest, MissingFilesAreSkippedAndTakenUpWhenTheyAppear) {
  const std::string a = PathOf("later.txt");
  int reloads = 0;
  WatchAddFile(a, Counter(reloads));
  // A missing file is stored with time 0 and skipped. Its first appearance stores the time without
  // asking, and deletion is skipped too. Only a later change of an existing file asks.
  EXPECT_EQ(WatchedFiles().at(0).LastWriteTime, 0);
  WatchApplicationActivated();
  Touch("later.txt", 1);
  WatchApplicationActivated();  // the first time seen is stored without a question
  EXPECT_EQ(Questions(), 0u);
  fs::remove(a);
  WatchApplicationActivated();  // deleted: skipped
  EXPECT_EQ(Questions(), 0u);
  Touch("later.txt", 5);
  Presenter.Script = {"&Yes"};
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(reloads, 1);
}

TEST_F(WatchTest, FailingReloadIsLoggedAndTheCheckGoesOn) {
  const std::string a = Touch("a.txt", 1), b = Touch("b.txt", 1);
  int reloadsB = 0;
  WatchAddFile(a, [](const std::string&) { throw std::runtime_error("Cannot parse."); });
  WatchAddFile(b, Counter(reloadsB));
  Touch("a.txt", 2);
  Touch("b.txt", 2);
  Presenter.Script = {"Yes to &All"};
  // The throwing callback does not escape WatchApplicationActivated. Its message is logged at
  // fatal error level, and b is still reloaded.
  EXPECT_NO_THROW(WatchApplicationActivated());
  EXPECT_TRUE(Log.Has("Cannot parse.", mlFatalError));
  EXPECT_EQ(reloadsB, 1);
}

TEST_F(WatchTest, ActivationDuringTheQuestionRunsExactlyOneMoreCheck) {
  const std::string a = Touch("a.txt", 1);
  int reloads = 0;
  WatchAddFile(a, Counter(reloads));
  Touch("a.txt", 2);
  int questions = 0;
  // The two nested activations show no question of their own and merge into a single extra check
  // that runs after the first question. That check asks about time 3. The change to 4 made during
  // its question is not re-read, so the last activation asks once more and reloads again.
  Presenter.BeforeAnswer = [&] {
    switch (questions++) {
      case 0:
        // Two activations while the first question is up.
        Touch("a.txt", 3);
        WatchApplicationActivated();
        WatchApplicationActivated();
        break;
      case 1:
        // A change during the extra check's question waits for the next activation.
        Touch("a.txt", 4);
        break;
      default: break;
    }
  };
  Presenter.Script = {"&No", "&Yes", "&Yes"};
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 2u);
  EXPECT_EQ(reloads, 1);
  WatchApplicationActivated();
  EXPECT_EQ(Questions(), 3u);
  EXPECT_EQ(reloads, 2);
}

TEST_F(WatchTest, RecordsAddedOrRemovedDuringTheQuestionAreHandled) {
  const std::string a = Touch("a.txt", 1), b = Touch("b.txt", 1);
  int reloadsB = 0;
  WatchAddFile(a, [](const std::string&) {});
  WatchAddFile(b, Counter(reloadsB));
  Touch("a.txt", 2);
  Touch("b.txt", 2);
  // While the first question is up, a timer removes b's record and adds c's.
  bool changed = false;
  Presenter.BeforeAnswer = [&] {
    // std::exchange returns the old flag, so the changes are made only during the first question.
    if (std::exchange(changed, true)) return;
    WatchRemoveFile(b);
    WatchAddFile(PathOf("c.txt"), nullptr);
  };
  Presenter.Script = {"Yes to &All"};
  WatchApplicationActivated();
  // b's record is removed while its question is up, so "Yes to &All" does not call its callback.
  // The record for c is appended after a's.
  EXPECT_EQ(reloadsB, 0);
  ASSERT_EQ(WatchedFiles().size(), 2u);
  EXPECT_EQ(WatchedFiles()[1].FileName, PathOf("c.txt"));
}

struct TSameNameCase {
  const char* Label;
  const char* Other;  // relative to the test folder
  bool Same;
};

class SameFileNameTest : public WatchTest, public ::testing::WithParamInterface<TSameNameCase> {};

// SameFileName resolves "." and "..", doubled slashes and a symlinked folder to the same file.
// "sub/A.txt" exists separately, so case is significant, and a missing file is never the same.
// WatchRemoveFile matches records the same way.
TEST_P(SameFileNameTest, RemovesTheRecordOfTheSameFile) {
  fs::create_directories(PathOf("sub"));
  const std::string a = Touch("sub/a.txt", 1);
  fs::create_symlink(PathOf("sub"), PathOf("link"));
  Touch("sub/A.txt", 1);
  WatchAddFile(a, nullptr);
  const std::string other = PathOf(GetParam().Other);
  EXPECT_EQ(SameFileName(a, other), GetParam().Same);
  WatchRemoveFile(other);
  EXPECT_EQ(WatchedFiles().empty(), GetParam().Same);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameFileNameTest,
                         ::testing::Values(TSameNameCase{"Equal", "sub/a.txt", true},
                                           TSameNameCase{"DotComponents", "sub/./../sub/a.txt", true},
                                           TSameNameCase{"DoubleSlash", "sub//a.txt", true},
                                           TSameNameCase{"ThroughLink", "link/a.txt", true},
                                           TSameNameCase{"OtherCaseIsAnotherFile", "sub/A.txt", false},
                                           TSameNameCase{"Missing", "sub/b.txt", false}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

// The two owners are just distinct addresses. WatchRemoveFile drops only the first matching
// record. WatchRemoveOwner drops every record of that owner, here b's and nothing of owner2's.
TEST_F(WatchTest, RemoveTakesOnlyTheFirstRecordAndOwnerRemovalAllOfItsOwn) {
  const std::string a = Touch("a.txt", 1);
  int owner1 = 0, owner2 = 0;
  WatchAddFile(a, nullptr, &owner1);
  WatchAddFile(a, nullptr, &owner2);
  WatchAddFile(PathOf("b.txt"), nullptr, &owner1);
  WatchRemoveFile(a);
  ASSERT_EQ(WatchedFiles().size(), 2u);
  EXPECT_EQ(WatchedFiles()[0].Owner, &owner2);
  WatchRemoveOwner(&owner1);
  ASSERT_EQ(WatchedFiles().size(), 1u);
  EXPECT_EQ(WatchedFiles()[0].Owner, &owner2);
}

TEST_F(WatchTest, ActivationSourceIsInstalledWithTheFirstFile) {
  std::function<void()> activate;
  int installs = 0;
  // The source is installed once, when the first file is added. The callback it receives runs the
  // same check as WatchApplicationActivated.
  SetWatchActivationSource([&](std::function<void()> OnActivate) {
    ++installs;
    activate = std::move(OnActivate);
  });
  EXPECT_EQ(installs, 0);
  int reloads = 0;
  WatchAddFile(Touch("a.txt", 1), Counter(reloads));
  WatchAddFile(Touch("b.txt", 1), nullptr);
  EXPECT_EQ(installs, 1);
  ASSERT_TRUE(activate);
  Touch("a.txt", 2);
  Presenter.Script = {"&Yes"};
  activate();
  EXPECT_EQ(reloads, 1);
}

}  // namespace
