/*
 * Exercises TDFile, a data file base whose subclass does both loading and saving in one
 * RWData(Save) method, together with the watch list that notices outside changes. The fixture
 * swaps the save timer factory for timers the test ticks by hand, so each TickAll runs one save
 * cycle exactly when the test wants it. The watch list is cleared before and after each test. The
 * tests check when reads happen, how long the save timer lives, and how the watched write time
 * follows reads and saves. They also check how outside changes, renames, failed saves and
 * destruction affect the watch list.
 */
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "FileTestKit.h"
#include "files/uDFile.h"
#include "files/uWatch.h"
#include "platform/uFileOps.h"

namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::TFileTest;
using filetest::WriteAll;

// A timer the test ticks by hand; it records its interval and whether it still lives.
struct TManualTimers {
  // Adds itself to Owner.Live when built and removes itself when destroyed, so Live lists the
  // timers not yet destroyed; Interval keeps the period TDFile asked for.
  struct TTimer : TRepeatingTimer {
    TTimer(TManualTimers& Owner_, uint32_t Interval_, std::function<void()> Tick_)
        : Owner(Owner_), Interval(Interval_), Tick(std::move(Tick_)) {
      Owner.Live.push_back(this);
    }
    ~TTimer() override { std::erase(Owner.Live, this); }
    TManualTimers& Owner;
    uint32_t Interval;
    std::function<void()> Tick;
  };
  std::vector<TTimer*> Live;
};

// A data file holding one text; counts its reads and saves.
class TTextFile : public TDFile {
 public:
  // Saves counts the attempt before the optional throw, so a failed save still counts and leaves
  // the file on disk as it was; reading a missing file gives empty Data instead of failing.
  void RWData(bool Save) override {
    if (Save) {
      ++Saves;
      if (FailSave) throw std::runtime_error("Disk on fire.");
      WriteAll(FileName(), Data);
    } else {
      ++Reads;
      Data = fs::exists(FileName()) ? ReadAll(FileName()) : "";
    }
  }
  std::string Data;
  int Reads = 0;
  int Saves = 0;
  bool FailSave = false;
};

class DFileTest : public TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    WatchClear();
    // Installed before any TTextFile exists, so each object's save timer is a hand-ticked TTimer
    // registered in Timers.
    SetSaveTimerFactory([this](uint32_t Interval, std::function<void()> Tick) {
      return std::make_unique<TManualTimers::TTimer>(Timers, Interval, std::move(Tick));
    });
  }
  void TearDown() override {
    SetSaveTimerFactory(nullptr);
    WatchClear();
    TFileTest::TearDown();
  }
  void TickAll() {
    // Walks a copy of Live, because a tick that creates or destroys a timer changes Live and would
    // break iteration over Live itself.
    for (TManualTimers::TTimer* t : std::vector(Timers.Live)) t->Tick();
  }
  // Sets the file's last-write time an hour back plus Seconds, as another program would.
  void ChangeOutside(const std::string& Name, const std::string& Content, int Seconds) {
    WriteAll(Name, Content);
    // A call with Seconds 0 followed by one with 30 gives write times 30 seconds apart, so the
    // second write differs from any time recorded after the first.
    fs::last_write_time(Name, fs::file_time_type::clock::now() - std::chrono::hours(1) +
                                  std::chrono::seconds(Seconds));
  }
  TManualTimers Timers;
};

// Open reads once, and setting the same name again does not read. A name that differs only in
// letter case counts as a new file and reads its own content.
TEST_F(DFileTest, FileNameChangeReadsAndEqualNameDoesNot) {
  WriteAll(PathOf("a.txt"), "A");
  WriteAll(PathOf("A.txt"), "other");
  TTextFile f;
  EXPECT_TRUE(f.Open(PathOf("a.txt")));
  EXPECT_EQ(f.Reads, 1);
  EXPECT_EQ(f.Data, "A");
  f.SetFileName(PathOf("a.txt"));
  EXPECT_EQ(f.Reads, 1);
  f.SetFileName(PathOf("A.txt"));  // another writing of the name is another file here
  EXPECT_EQ(f.Reads, 2);
  EXPECT_EQ(f.Data, "other");
}

TEST_F(DFileTest, SaveTimerRunsEveryMinuteAndStopsWithTheObject) {
  {
    TTextFile f;
    ASSERT_EQ(Timers.Live.size(), 1u);
    EXPECT_EQ(Timers.Live[0]->Interval, 60000u);
    EXPECT_EQ(f.SaveInterval(), 60000u);
  }
  EXPECT_TRUE(Timers.Live.empty());
}

// The watched time must equal the file's write time after the read and again after the save, so
// the object's own write is not later taken for an outside change.
TEST_F(DFileTest, WatchedFromTheReadAndAfterEachSaveWithTheTimeAfterTheSave) {
  const std::string name = PathOf("cubes.csv");
  ChangeOutside(name, "old", 0);
  TTextFile f;
  f.Open(name);
  int64_t readTime = 0;
  ASSERT_EQ(FileWriteTime(name, readTime), 0);
  ASSERT_EQ(WatchedFiles().size(), 1u) << "watched from the read on";
  EXPECT_EQ(WatchedFiles()[0].LastWriteTime, readTime);
  f.Data = "new data";
  TickAll();
  EXPECT_EQ(f.Saves, 1);
  EXPECT_EQ(ReadAll(name), "new data");
  ASSERT_EQ(WatchedFiles().size(), 1u);
  int64_t time = 0;
  ASSERT_EQ(FileWriteTime(name, time), 0);
  EXPECT_EQ(WatchedFiles()[0].LastWriteTime, time);
  EXPECT_EQ(WatchedFiles()[0].FileName, name);
  // Later cycles replace the record instead of adding one.
  TickAll();
  TickAll();
  EXPECT_EQ(WatchedFiles().size(), 1u);
}

TEST_F(DFileTest, OwnSaveNeverRaisesTheQuestion) {
  const std::string name = PathOf("own.txt");
  ChangeOutside(name, "x", 0);
  TTextFile f;
  f.Open(name);
  TickAll();
  f.Data = "changed by us";
  TickAll();
  WatchApplicationActivated();
  EXPECT_TRUE(Presenter.Shown.empty());
  EXPECT_EQ(f.Reads, 1);
}

// An outside change is noticed after a save and also before the first one (the first minute
// of a run).
TEST_F(DFileTest, OutsideChangeReloadsOnYes) {
  // Runs once with a save cycle before the outside change and once without; each round clears the
  // watch list and the shown questions so only that round counts.
  for (const bool Saved : {true, false}) {
    WatchClear();
    Presenter.Shown.clear();
    const std::string name = PathOf(Saved ? "shared.txt" : "early.txt");
    ChangeOutside(name, "first", 0);
    TTextFile f;
    f.Open(name);
    if (Saved) TickAll();
    ChangeOutside(name, "edited elsewhere", 30);
    Presenter.Script = {"&Yes"};
    WatchApplicationActivated();
    EXPECT_EQ(Presenter.CountStartingWith("'" + name + "'\nhas been modified "), 1u) << Saved;
    EXPECT_EQ(f.Reads, 2) << Saved;
    EXPECT_EQ(f.Data, "edited elsewhere") << Saved;
  }
}

// A new name is watched instead of the old one.
TEST_F(DFileTest, ANewFileNameIsWatchedInsteadOfTheOld) {
  const std::string first = PathOf("first.txt"), other = PathOf("other.txt");
  ChangeOutside(first, "first", 0);
  ChangeOutside(other, "other", 0);
  TTextFile f;
  f.Open(first);
  f.SetFileName(other);
  ASSERT_EQ(WatchedFiles().size(), 1u);
  EXPECT_EQ(WatchedFiles()[0].FileName, other);
}

// A save that throws inside a tick is logged as a fatal error naming the class, shows no question
// and keeps the watch record.
TEST_F(DFileTest, FailedSaveIsReportedAndTheFileStaysWatched) {
  const std::string name = PathOf("fail.txt");
  ChangeOutside(name, "x", 0);
  TTextFile f;
  f.Open(name);
  f.FailSave = true;
  TickAll();
  EXPECT_EQ(f.Saves, 1);
  EXPECT_TRUE(Log.Has("Disk on fire. in class 'TDFile'", mlFatalError));
  ASSERT_EQ(WatchedFiles().size(), 1u);
  EXPECT_TRUE(Presenter.Shown.empty());
  // The save cycle itself passes the exception on after re-registering.
  EXPECT_THROW(f.SaveCycle(), std::runtime_error);
  EXPECT_EQ(WatchedFiles().size(), 1u);
}

// WatchAddFile adds a second record for the same file with its own callback. The object's record
// follows the rename, and destruction removes only that record, leaving the other to reload on
// Yes.
TEST_F(DFileTest, DestructionEndsWatchingAlsoAfterARename) {
  const std::string first = PathOf("one.txt"), second = PathOf("two.txt");
  ChangeOutside(first, "1", 0);
  ChangeOutside(second, "2", 0);
  int otherReloads = 0;
  WatchAddFile(first, [&](const std::string&) { ++otherReloads; });
  {
    TTextFile f;
    f.Open(first);
    ASSERT_EQ(WatchedFiles().size(), 2u);
    TickAll();
    ASSERT_EQ(WatchedFiles().size(), 2u);
    f.SetFileName(second);
    ASSERT_EQ(WatchedFiles().size(), 2u);
  }
  // Only the other object's record of the same file is left.
  ASSERT_EQ(WatchedFiles().size(), 1u);
  ChangeOutside(first, "changed", 30);
  Presenter.Script = {"&Yes"};
  WatchApplicationActivated();
  EXPECT_EQ(otherReloads, 1);
}

}  // namespace
