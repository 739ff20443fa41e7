/*
 * Tests the settings file class against real files in a temporary folder of its own for each test,
 * covering several areas. These are parsing and writing the exact bytes, typed reads and writes,
 * escapes, registered read and write callbacks, charset detection, and how failures to read or
 * write are asked about through a scripted message presenter. SetUp clears the message list and
 * TearDown drops the presenter, so every fixture test starts with no messages and no scripted
 * answers. One test forks a child that saves without end and kills it at random moments, to check
 * that a save always replaces the file whole.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "files/uWatch.h"
#include "messages/uMessages.h"
#include "settings/uDIniFile.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes with no newline translation, so tests can compare CRLF endings and
// byte-order marks exactly.
std::string ReadBytes(const fs::path& P) {
  std::ifstream f(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Binary mode writes every '\r' and '\n' as given, and replaces whatever the file held before.
void WriteBytes(const fs::path& P, const std::string& S) {
  std::ofstream f(P, std::ios::binary);
  f << S;
}

// Answers every question with a fixed button index and counts the questions.
class TScriptedPresenter : public TMessagePresenter {
 public:
  explicit TScriptedPresenter(int32_t Answer) : FAnswer(Answer) {}
  // Each question counts once and is answered at once with the fixed index, so the code under test
  // goes on without a real dialog.
  void ShowModal(int32_t Index) override {
    ++Shown;
    AnswerMessage(Index, FAnswer, false, false);
  }
  int Shown = 0;

 private:
  int32_t FAnswer;
};

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders of concurrent runs and of different tests
    // apart.
    Dir = fs::temp_directory_path() / ("ini-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers of an earlier run that stopped before TearDown.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    File = Dir / "settings.ini";
    // Several tests assert exact message counts, so each one starts from an empty list.
    ClearMessages();
  }
  void TearDown() override {
    // Detaches any scripted presenter, which lives on the stack of the test body that just ended.
    SetMessagePresenter(nullptr);
    // Gives write access back first, because one test makes the folder read-only and remove_all
    // could not delete its contents otherwise.
    fs::permissions(Dir, fs::perms::owner_all);
    fs::remove_all(Dir);
  }
  fs::path Dir;
  fs::path File;
};

// Settings of a pretend subsystem that registers one callback.
struct TSubsystem {
  int32_t Number = 7;
  std::string Text = "seven";
  int Calls = 0;
  // One callback both loads and stores, with Save choosing the direction, and Calls counts how
  // often the settings file invoked it.
  void RW(bool Save) {
    ++Calls;
    Ini->RWNum("Sub", "Number", Number, Save);
    Ini->RWString("Sub", "Text", Text, Save);
  }
  TDIniFile* Ini = nullptr;
};

}  // namespace

TEST_F(IniFileTest, ParsesLinesAsStored) {
  // The input mixes CRLF, lone LF and lone CR endings, a value before any section, a line without
  // '=', a section header without ']' and a repeated section name.
  WriteBytes(File,
             "orphan=dropped\r\n"
             "[First]\r\n"
             "a=b=c\r\n"
             "no equals\r\n"
             " ;spaced=kept\r\n"
             "\r\n"
             "[Second\n"
             "x=1\r"
             "x=2\n"
             "[First]\r\n"
             "a=second\r\n");
  TDIniFile ini(File.string());
  // Counts First, Second and the repeated First, but not the orphan line before any section.
  EXPECT_EQ(ini.SectionCount(), 3);
  // Only the first '=' splits key from value, so the value keeps the later one.
  EXPECT_EQ(ini.ReadString("First", "a", "?"), "b=c");
  EXPECT_TRUE(ini.ValueExists("First", "no equals"));
  EXPECT_EQ(ini.ReadString("First", "no equals", "?"), "");
  // Leading blanks and ';' belong to the key and do not start a comment.
  EXPECT_EQ(ini.ReadString("First", " ;spaced", "?"), "kept");
  EXPECT_EQ(ini.ReadString("Second", "x", "?"), "1") << "a section line without ']' still names it; first key wins";
  EXPECT_EQ(ini.ReadString("Missing", "x", "def"), "def");
  EXPECT_EQ(ini.ReadString("first", "a", "case"), "case") << "names are case-sensitive";

  // ReadSection replaces the vector's contents, so the stale entry is gone.
  std::vector<std::string> lines{"stale"};
  ini.ReadSection("Second", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"x=1", "x=2"}));

  // Duplicates are written back, the line before the first section is not.
  EXPECT_EQ(ini.ToText(),
            "\r\n[First]\r\na=b=c\r\nno equals=\r\n ;spaced=kept\r\n"
            "\r\n[Second]\r\nx=1\r\nx=2\r\n"
            "\r\n[First]\r\na=second\r\n");
}

TEST_F(IniFileTest, WrittenFileHasExactBytesAndIsWrittenOnceWhenUnchanged) {
  {
    TDIniFile ini(File.string());
    ini.WriteString("A", "k", "v");
    ini.WriteNum("B", "n", int32_t{-5});
    // This is the object's first save, so the file is created.
    ASSERT_TRUE(ini.Save());
    EXPECT_TRUE(ini.FileSaved());
  }
  // Saved text starts with the UTF-8 byte-order mark, puts an empty line before each section and
  // ends every line with CRLF.
  const std::string expected = "\xEF\xBB\xBF\r\n[A]\r\nk=v\r\n\r\n[B]\r\nn=-5\r\n";
  EXPECT_EQ(ReadBytes(File), expected);

  // Saving the same content again leaves the file untouched (same modification time).
  struct stat before {};
  ASSERT_EQ(::stat(File.c_str(), &before), 0);
  // The pause makes any rewrite show a later modification time.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    TDIniFile ini(File.string());
    ini.WriteString("A", "k", "v");  // same value: memory is "changed" but the content is not
    EXPECT_FALSE(ini.FileSaved());
    ASSERT_TRUE(ini.Save());
  }
  struct stat after {};
  ASSERT_EQ(::stat(File.c_str(), &after), 0);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  // The inode is the same too, so the file was neither rewritten in place nor replaced by a new
  // one.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndWritingFirstKeepsExistingContent) {
  // A path that does not exist loads as empty, and reads give their defaults without asking
  // anything.
  TDIniFile missing((Dir / "none.ini").string());
  EXPECT_EQ(missing.ReadNum("S", "k", int32_t{42}), 42);
  EXPECT_EQ(missing.SectionCount(), 0);

  WriteBytes(File, "[Keep]\r\nold=1\r\n");
  {
    TDIniFile ini(File.string());
    ini.WriteString("New", "k", "v");  // the first access loads the file before writing
  }
  // The end of the scope wrote the change without an explicit Save, and the old section survived
  // because the file was read before the write.
  TDIniFile again(File.string());
  EXPECT_EQ(again.ReadString("Keep", "old", "?"), "1");
  EXPECT_EQ(again.ReadString("New", "k", "?"), "v");
}

TEST(NumberRule, ReadsWhatItCan) {
  struct Case {
    const char* Text;
    int64_t Expected;
  } cases[] = {
      {" -12abc", -12}, {"1,234", 1234}, {"--5", 5},       {"abc", 0},
      {"\t 7", 7},      {"+-+3", -3},    {"12 34", 12},    {",,-,1,0", -10},
  };
  // The expected values show the rule: leading blanks are skipped, commas are ignored anywhere,
  // each '-' before the first digit flips the sign and '+' does not, digits are read up to the
  // first other character, and text with no digits gives 0. For example ",,-,1,0" gives -10 and
  // "--5" gives 5.
  for (const Case& c : cases) EXPECT_EQ(NumberRule(c.Text), c.Expected) << c.Text;
}

TEST_F(IniFileTest, TypedReadsFollowTheNumberAndBooleanRules) {
  WriteBytes(File,
             "[S]\r\nneg= -12abc\r\ngrouped=1,234\r\nempty=\r\nbool2=2\r\nbool0=0\r\n"
             "big=4294967297\r\nfloat=1.25\r\npoint=-3;17\r\n");
  TDIniFile ini(File.string());
  EXPECT_EQ(ini.ReadNum("S", "neg", int32_t{0}), -12);
  EXPECT_EQ(ini.ReadNum("S", "grouped", int32_t{0}), 1234);
  // An empty value counts as missing and gives the default.
  EXPECT_EQ(ini.ReadNum("S", "empty", int32_t{99}), 99);
  // 4294967297 is 2^32 + 1, so keeping its low 32 bits gives 1.
  EXPECT_EQ(ini.ReadNum("S", "big", int32_t{0}), 1) << "32-bit reads wrap like the target width";
  EXPECT_EQ(ini.ReadNum("S", "big", int64_t{0}), 4294967297LL);
  // Any nonzero number reads as true, not only 1.
  EXPECT_TRUE(ini.ReadBool("S", "bool2", false));
  EXPECT_FALSE(ini.ReadBool("S", "bool0", true));
  EXPECT_TRUE(ini.ReadBool("S", "empty", true));
  EXPECT_EQ(ini.ReadNum("S", "float", 0.0L), 1.25L);
  TPoint p{1, 1};
  // A point is stored as two numbers split by ';', read here as -3 and 17.
  ini.RWPoint("S", "point", p, false);
  EXPECT_EQ(p, (TPoint{-3, 17}));

  uint8_t small = 0;
  ini.WriteNum("S", "small", int32_t{300});
  ini.RWNum("S", "small", small, false);
  // 300 is stored, then read into one byte: 300 - 256 = 44.
  EXPECT_EQ(small, 44) << "truncated to the type on reading";

  TByteBool bb;
  ini.RWBool("S", "bool2", bb, false);
  // A true byte-sized boolean reads as 0xFF, not 1.
  EXPECT_EQ(bb.Value, 0xFF);
  ini.WriteBool("S", "w", true);
  // Booleans are written as the digit 1.
  EXPECT_EQ(ini.ReadString("S", "w", ""), "1");
}

TEST_F(IniFileTest, FloatsRoundTripInTheFixedFormAndBadTextRaises) {
  TDIniFile ini(File.string());
  double d = 1234.5;
  ini.RWNum("F", "d", d, true);
  // The fixed form writes no trailing zeros.
  EXPECT_EQ(ini.ReadString("F", "d", ""), "1234.5");
  d = 0;
  ini.RWNum("F", "d", d, false);
  EXPECT_EQ(d, 1234.5);
  ini.WriteString("F", "bad", "nonsense");
  // A long-double read of text that is no number throws and does not give the default.
  EXPECT_ANY_THROW(ini.ReadNum("F", "bad", 0.0L));
}

TEST_F(IniFileTest, DatesAndTimes) {
  TDIniFile ini(File.string());
  double date = 45000;  // 2023-03-15
  ini.RWDate("D", "date", date, true);
  // Dates are written as year-month-day text.
  EXPECT_EQ(ini.ReadString("D", "date", ""), "2023-03-15");
  double zero = 0;
  ini.RWDate("D", "zero", zero, true);
  // A zero date is written as an empty value.
  EXPECT_EQ(ini.ReadString("D", "zero", "?"), "");
  double back = 0;
  ini.RWDate("D", "date", back, false);
  // The text reads back to the same whole day number.
  EXPECT_EQ(back, 45000);

  double dt = 0;
  // dt = 5 sets the variable before the call, so this shows that a missing key overwrites it with
  // 0, unlike the empty value below.
  ini.RWDateTime("D", "missing", dt = 5, false);
  EXPECT_EQ(dt, 0) << "a missing date-time key gives 0";
  ini.WriteString("D", "emptydt", "");
  dt = 5;
  ini.RWDateTime("D", "emptydt", dt, false);
  EXPECT_EQ(dt, 5) << "an empty date-time value gives the default";

  double value = 45000.5;  // noon
  ini.RWDateTime("D", "dt", value, true);
  double read = 0;
  ini.RWDateTime("D", "dt", read, false);
  // The time of day comes back only within a small tolerance, so the check allows a small error.
  EXPECT_NEAR(read, 45000.5, 1e-8);
}

TEST(MultilineEscapes, BothWays) {
  std::string all;
  // Covers every control character that has a letter escape, the backslash itself, and a plain
  // letter that must stay as it is.
  for (char c : {'\a', '\b', '\t', '\n', '\v', '\f', '\r', '\x1B', '\\', 'x'}) all += c;
  EXPECT_EQ(EscapeMultiline(all), "\\a\\b\\t\\n\\v\\f\\r\\e\\\\x");
  // Every escape the encoder writes decodes back to the same bytes.
  EXPECT_EQ(UnescapeMultiline(EscapeMultiline(all)), all);
  struct Case {
    const char* In;
    std::string Out;
  } cases[] = {
      {"\\\"\\'\\?", "\"'?"},
      {"\\E", "\x1B"},
      {"\\101\\7x", "A\ax"},
      {"\\x41\\x4", "A\x04"},
      {"\\u00e9", "\xC3\xA9"},
      {"\\q", "q"},
      {"end\\", "end"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeMultiline(c.In), c.Out) << c.In;
}

TEST_F(IniFileTest, RWStringsRemovesStaleLinesAndReadingAppends) {
  TDIniFile ini(File.string());
  std::vector<std::string> five{"a", "b", "c", "d", "e"};
  // Lines are stored as LineCount plus numbered Line keys, so the shorter second write must delete
  // Line3 and Line4 left from the first.
  ini.RWStrings("L", five, true);
  std::vector<std::string> three{"x", "y", "z"};
  ini.RWStrings("L", three, true);
  EXPECT_EQ(ini.ReadString("L", "LineCount", ""), "3");
  EXPECT_TRUE(ini.ValueExists("L", "Line2"));
  EXPECT_FALSE(ini.ValueExists("L", "Line3"));
  EXPECT_FALSE(ini.ValueExists("L", "Line4"));
  std::vector<std::string> read{"kept"};
  // Reading appends to the vector instead of replacing it, unlike ReadSection, so the existing
  // entry stays first.
  ini.RWStrings("L", read, false);
  EXPECT_EQ(read, (std::vector<std::string>{"kept", "x", "y", "z"}));
}

TEST_F(IniFileTest, RWEnumByNameDigitsOrKeepsValue) {
  static constexpr std::string_view names[] = {"wsNormal", "wsMinimized", "wsMaximized"};
  TDIniFile ini(File.string());
  struct Case {
    const char* Stored;
    uint8_t Before;
    uint8_t After;
  } cases[] = {{"wsmaximized", 0, 2}, {"2", 0, 2}, {"1,", 0, 1}, {"bogus", 1, 1}, {"WSNORMAL", 2, 0}};
  for (const Case& c : cases) {
    ini.WriteString("E", "WindowState", c.Stored);
    uint8_t v = c.Before;
    // The key is the type name without its leading 'T'. Names match regardless of case, digits are
    // read by the number rule so "1," gives 1, and an unknown name leaves the variable as it was.
    ini.RWEnum("E", "TWindowState", names, v, false);
    EXPECT_EQ(v, c.After) << c.Stored;
  }
  uint8_t v = 1;
  ini.RWEnum("E", "TWindowState", names, v, true);
  // Writing stores the name at the index, here 1, in its given case.
  EXPECT_EQ(ini.ReadString("E", "WindowState", ""), "wsMinimized");
}

TEST_F(IniFileTest, RegisterLoadsAtOnceAndUnregisterSavesFirst) {
  WriteBytes(File, "[Sub]\r\nNumber=12\r\n");
  TDIniFile ini(File.string());
  TSubsystem sub;
  sub.Ini = &ini;
  // Registering runs the callback once in the load direction at once, so Calls is 1 and Number
  // comes from the file.
  ini.RegisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
  EXPECT_EQ(sub.Calls, 1);
  EXPECT_EQ(sub.Number, 12);
  EXPECT_EQ(sub.Text, "seven") << "a missing key keeps the current value";

  // A reload runs every callback again against the emptied, reloaded memory.
  WriteBytes(File, "[Sub]\r\nNumber=13\r\n");
  ini.RWData(false);
  EXPECT_EQ(sub.Number, 13);

  sub.Number = 99;
  // Unregistering runs the callback once more in the save direction, so the 99 set just before
  // reaches memory.
  ini.UnregisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
  EXPECT_EQ(ini.ReadNum("Sub", "Number", int32_t{0}), 99);
  int calls = sub.Calls;
  ini.RWData(true);  // no longer registered
  EXPECT_EQ(sub.Calls, calls);
  // The file now starts with the byte-order mark and not with the bytes the test wrote, so
  // RWData(true) wrote it even with no callback left.
  EXPECT_EQ(ReadBytes(File).substr(0, 5), "\xEF\xBB\xBF\r\n");
}

TEST_F(IniFileTest, UnwritableFolderAsksRetryOrIgnoreAndKeepsValues) {
  if (::geteuid() == 0) {
    // Root ignores folder permissions; use a path below a regular file instead.
    WriteBytes(Dir / "plain", "x");
    File = Dir / "plain" / "settings.ini";
  } else {
    // Read and execute only: the folder can be listed but no file can be created in it.
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
  }
  TScriptedPresenter ignore(1);  // index 1 of "&Retry", "&Ignore"
  SetMessagePresenter(&ignore);
  TDIniFile ini(File.string());
  ini.WriteString("S", "k", "v");
  // The Ignore answer makes Save give up and return false instead of trying again.
  EXPECT_FALSE(ini.Save());
  EXPECT_FALSE(ini.FileSaved());
  EXPECT_GE(ignore.Shown, 1);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v") << "values stay in memory for the next save";
  SetMessagePresenter(nullptr);
}

TEST_F(IniFileTest, HostileFilesLoadWithoutCrashing) {
  // A fixed seed makes the random megabyte the same on every run.
  std::mt19937 rng(7);
  std::string garbage(1 << 20, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  WriteBytes(File, garbage);
  {
    // Whatever it made of the bytes, the file still takes a value and keeps it.
    TDIniFile ini(File.string());
    ini.WriteString("Added", "k", "v");
    EXPECT_EQ(ini.ReadString("Added", "k", ""), "v");
    // The value added to the garbage is written and found again by a fresh object below.
    EXPECT_TRUE(ini.Save());
  }
  EXPECT_EQ(TDIniFile(File.string()).ReadString("Added", "k", ""), "v");
  std::string many;
  // 100000 numbered sections plus one holding a value of one megabyte check that large counts and
  // long lines load in full.
  for (int i = 0; i < 100000; ++i) many += "[S" + std::to_string(i) + "]\n";
  many += "[Long]\nk=" + std::string(1 << 20, 'v') + "\n";
  WriteBytes(File, many);
  TDIniFile ini(File.string());
  // 100000 numbered sections plus Long give 100001.
  EXPECT_EQ(ini.SectionCount(), 100001);
  EXPECT_EQ(ini.ReadString("Long", "k", "").size(), size_t{1} << 20);
}

// A process killed at any moment while saving leaves the complete old or the complete new file.
TEST_F(IniFileTest, KilledWhileSavingLeavesOldOrNewFile) {
  // Builds the exact bytes a save of one generation gives, so the file on disk can be compared
  // whole.
  auto content = [](int generation) {
    std::string s = "\xEF\xBB\xBF\r\n[Big]\r\n";
    for (int i = 0; i < 20000; ++i) s += "k" + std::to_string(i) + "=" + std::to_string(generation) + "\r\n";
    return s;
  };
  {
    TDIniFile ini(File.string());
    for (int i = 0; i < 20000; ++i) ini.WriteString("Big", "k" + std::to_string(i), "0");
    ASSERT_TRUE(ini.Save());
  }
  ASSERT_EQ(ReadBytes(File), content(0));
  std::mt19937 rng(11);
  for (int round = 0; round < 12; ++round) {
    // The child saves generation after generation and only ever ends by being killed; the parent
    // waits between 20 and just under 100 ms first.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TDIniFile ini(File.string());
      for (int generation = 1;; ++generation) {
        for (int i = 0; i < 20000; ++i) ini.WriteString("Big", "k" + std::to_string(i), std::to_string(generation));
        // The result is ignored, since only the bytes left on disk at the kill matter.
        ini.Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20000 + rng() % 80000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string now = ReadBytes(File);
    // More than 20 bytes means the file is neither empty nor cut short inside its header.
    ASSERT_GT(now.size(), 20u);
    // Which generation is on disk? It must be one complete file of one generation.
    size_t eq = now.find("k0=");
    ASSERT_NE(eq, std::string::npos);
    // The value of k0 names the generation, and comparing the whole file with content(generation)
    // shows it holds one complete save and no mix of two.
    int generation = std::stoi(now.substr(eq + 3));
    EXPECT_EQ(now, content(generation)) << "round " << round;
  }
}

TEST_F(IniFileTest, DamagedFloatIsReportedAndKeepsItsValue) {
  WriteBytes(File, "[F]\r\nd=not a number\r\nafter=5\r\n");
  TScriptedPresenter ok(0);
  SetMessagePresenter(&ok);
  TDIniFile ini(File.string());
  double d = 2.5;
  // The bad text is reported as a warning instead of throwing, and the variable keeps 2.5.
  ini.RWNum("F", "d", d, false);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(ok.Shown, 1);
  ASSERT_GE(MessageCount(), 1);
  EXPECT_EQ(MessageAt(MessageCount() - 1).MsgType, mlWarning);
  int32_t after = 0;
  // Reading goes on normally after the reported key.
  ini.RWNum("F", "after", after, false);
  EXPECT_EQ(after, 5);
}

// The program's own save is not taken for an outside change; another program's change is
// noticed on activation, asked about once, and reloads every registered subsystem.
TEST_F(IniFileTest, OutsideChangeIsNoticedOnActivationOwnSaveIsNot) {
  TScriptedPresenter yes(0);  // "&Yes"
  SetMessagePresenter(&yes);
  TDIniFile ini(File.string());
  TSubsystem sub;
  sub.Ini = &ini;
  ini.RegisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
  sub.Number = 21;
  ini.SaveCycle();  // the one-minute save: writes and starts watching the file
  ASSERT_EQ(ini.ReadNum("Sub", "Number", int32_t{0}), 21);
  WatchApplicationActivated();
  EXPECT_EQ(yes.Shown, 0) << "the program's own write is no outside change";

  std::string text = ReadBytes(File);
  // Only the value is edited, so the rest of the file stays as the program wrote it.
  text.replace(text.find("Number=21"), 9, "Number=34");
  WriteBytes(File, text);
  // The modification time is set five seconds ahead and the access time left alone, so the change
  // is seen even if it fell within the same timestamp as the program's own save.
  struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, File.c_str(), times, 0), 0);
  WatchApplicationActivated();
  EXPECT_EQ(yes.Shown, 1);
  EXPECT_EQ(sub.Number, 34) << "Yes reloads the file through the callbacks";
  WatchApplicationActivated();
  EXPECT_EQ(yes.Shown, 1) << "the same change is reported once";
  // Unregistering before the local sub goes out of scope keeps the settings file from calling into
  // a dead object.
  ini.UnregisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
  SetMessagePresenter(nullptr);
}

// The byte-order mark decides the charset; text without one is UTF-8 when valid, else 8-bit.
TEST_F(IniFileTest, LoadConvertsEveryCharsetToUtf8) {
  // Builds UTF-16 little-endian bytes: its byte-order mark, each ASCII character followed by a
  // zero byte, then Tail as given.
  auto utf16le = [](std::string_view Ascii, std::string_view Tail) {
    std::string s = "\xFF\xFE";
    for (char c : Ascii) s += {c, '\0'};
    return s + std::string(Tail);
  };
  struct Case {
    std::string Bytes;
    const char* Value;
  } cases[] = {
      {"\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n", "\xC3\xA9"},
      {"[S]\r\nk=\xC3\xA9\r\n", "\xC3\xA9"},
      {"[S]\r\nk=\xE9\x80\r\n", "\xC3\xA9\xE2\x82\xAC"},
      {utf16le("[S]\r\nk=", std::string("\xE9\0\r\0\n\0", 6)), "\xC3\xA9"},
  };
  // The cases are UTF-8 with a mark, UTF-8 without one, bytes that are no valid UTF-8 and so are
  // taken as 8-bit, and UTF-16 little-endian; each value must come out as UTF-8.
  for (const Case& c : cases) {
    WriteBytes(File, c.Bytes);
    TDIniFile ini(File.string());
    EXPECT_EQ(ini.ReadString("S", "k", "?"), c.Value) << c.Bytes;
  }
}

// Loads reuse one read buffer: a shorter file read after a longer one shows nothing of it.
TEST_F(IniFileTest, ShorterFileAfterLongerOneLoadsOnlyItsOwnLines) {
  std::string longer = "[Long]\r\n";
  for (int i = 0; i < 500; ++i) longer += "key" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
  const fs::path other = Dir / "other.ini";
  WriteBytes(other, longer);
  {
    TDIniFile ini(other.string());
    EXPECT_EQ(ini.ReadString("Long", "key499", "?"), std::string(40, 'x'));
  }
  // The short file has no final line end, yet its last line still loads.
  WriteBytes(File, "[A]\nk=v");
  TDIniFile ini(File.string());
  EXPECT_EQ(ini.ToText(), "\r\n[A]\r\nk=v\r\n");
  ini.FreeData();
  // FreeData empties memory, so RWData(false) reads the file again, now only a byte-order mark.
  WriteBytes(File, "\xEF\xBB\xBF");
  ini.RWData(false);
  EXPECT_EQ(ini.SectionCount(), 0) << "a file of only its byte-order mark is empty";
  // LoadFromFile reads another path into the same object; the long file must load in full after
  // the short ones.
  ini.LoadFromFile(other.string());
  EXPECT_EQ(ini.SectionCount(), 1);
  EXPECT_EQ(ini.ReadString("Long", "key0", "?"), std::string(40, 'x'));
}

// Loaded key arrays grow, shrink and disappear like created ones; a second load appends to
// what memory holds, and a reload starts again from the file alone.
TEST_F(IniFileTest, LoadedSectionsChangeAndReloadExactly) {
  std::string eight = "[A]\r\n";
  for (int i = 0; i < 8; ++i) eight += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  WriteBytes(File, eight + "[B]\r\nb=1\r\n[C]\r\nc=long value beyond the short string room\r\n");
  TDIniFile ini(File.string());
  ini.WriteString("A", "k8", "8");  // past the room the load gave the section
  ini.DeleteValue("A", "k0");
  ini.WriteString("B", "b", "two");
  // AddValue adds a key with an empty value, written as "added=".
  ini.AddValue(ini.GetSectionIndex("B"), "added");
  // Deleting C drops its long value from the written text.
  ini.DeleteSection("C");
  ini.WriteString("D", "d", "new");
  EXPECT_FALSE(ini.FileSaved());
  const std::string changed =
      "\r\n[A]\r\nk1=1\r\nk2=2\r\nk3=3\r\nk4=4\r\nk5=5\r\nk6=6\r\nk7=7\r\nk8=8\r\n"
      "\r\n[B]\r\nb=two\r\nadded=\r\n"
      "\r\n[D]\r\nd=new\r\n";
  EXPECT_EQ(ini.ToText(), changed);

  const fs::path more = Dir / "more.ini";
  WriteBytes(more, "[A]\r\nsecond=2\r\n[E]\r\ne=5\r\n");
  // A second load appends its sections after those in memory, even a second A.
  ini.LoadFromFile(more.string());
  EXPECT_EQ(ini.ToText(), changed + "\r\n[A]\r\nsecond=2\r\n\r\n[E]\r\ne=5\r\n");
  EXPECT_EQ(ini.ReadString("A", "second", "?"), "?") << "lookups see the first section A";
  // C was deleted before, and the second load does not bring it back.
  EXPECT_EQ(ini.ReadString("C", "c", "?"), "?");

  ini.FreeData();
  EXPECT_EQ(ini.SectionCount(), 0);
  ini.RWData(false);
  EXPECT_EQ(ini.ToText(), "\r\n[A]\r\nsecond=2\r\n\r\n[E]\r\ne=5\r\n") << "the reload reads the file named last";
}

// A settings file that cannot be read (here a folder) is asked about once: after Ignore the
// run goes on with the defaults, says once that its settings will not be kept, and neither
// later reads nor the periodic saves ask again or write over it. A reload tries again.
TEST_F(IniFileTest, UnreadableFileAsksOnceRunsOnDefaultsAndReloadTriesAgain) {
  fs::create_directory(File);  // opens, but reading it fails
  TScriptedPresenter ignore(1);  // index 1 of "&Retry", "&Ignore"; "OK" of the warning
  SetMessagePresenter(&ignore);
  {
    TDIniFile ini(File.string());
    TSubsystem sub;
    sub.Ini = &ini;
    ini.RegisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
    // The load failed, so the callback kept the default 7.
    EXPECT_EQ(sub.Number, 7);
    EXPECT_EQ(ini.ReadNum("S", "k", int32_t{3}), 3);
    EXPECT_TRUE(ini.ReadFailed());
    ASSERT_EQ(MessageCount(), 2) << "one question and one warning";
    EXPECT_EQ(MessageAt(0).Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
    EXPECT_EQ(MessageAt(1).MsgType, mlWarning);
    EXPECT_NE(MessageAt(1).Text.find("will not be kept"), std::string::npos);
    // The warning carries the file's path as its parameter.
    EXPECT_EQ(MessageAt(1).Param, std::vector<std::string>{File.string()});
    // Each periodic save stores the callback's value in memory, but neither asks again nor writes
    // over the folder.
    for (int Minute = 0; Minute < 5; ++Minute) {
      sub.Number = 10 + Minute;
      ini.SaveCycle();
      EXPECT_EQ(ini.ReadNum("Sub", "Number", int32_t{0}), 10 + Minute) << "memory keeps the run's values";
    }
    EXPECT_EQ(MessageCount(), 2) << "later reads and saves ask nothing";
    EXPECT_TRUE(fs::is_directory(File));

    // The reload asks again, once; no second warning.
    ini.RWData(false);
    EXPECT_EQ(MessageCount(), 3);
    // Once the file can be read, a reload takes its values.
    fs::remove(File);
    WriteBytes(File, "[Sub]\r\nNumber=4\r\n");
    ini.RWData(false);
    // A successful reload clears the failed-read state.
    EXPECT_FALSE(ini.ReadFailed());
    EXPECT_EQ(sub.Number, 4);
    EXPECT_EQ(MessageCount(), 3);
    ini.UnregisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
  }
  // The file holds Number=4 after unregistering and closing.
  EXPECT_NE(ReadBytes(File).find("Number=4"), std::string::npos);
  SetMessagePresenter(nullptr);
}

// A settings file that cannot be written (its folder is missing): the periodic save asks
// once, says once that the settings will not be kept, and then saves quietly in memory only;
// closing asks once more and writes nothing over the user's files.
TEST_F(IniFileTest, UnwritableFileAsksOnceAndClosingAsksOnceMore) {
  // The parent folder does not exist, so loading finds no file and saving cannot create one.
  File = Dir / "missing" / "settings.ini";
  TScriptedPresenter ignore(1);
  SetMessagePresenter(&ignore);
  {
    TDIniFile ini(File.string());
    TSubsystem sub;
    sub.Ini = &ini;
    ini.RegisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
    EXPECT_EQ(MessageCount(), 0) << "a missing file gives the defaults quietly";
    sub.Number = 8;
    ini.SaveCycle();
    // The first failed save gives the question and the warning.
    ASSERT_EQ(MessageCount(), 2);
    EXPECT_EQ(MessageAt(0).Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
    EXPECT_NE(MessageAt(1).Text.find("will not be kept"), std::string::npos);
    // Later periodic saves stay quiet.
    for (int Minute = 0; Minute < 5; ++Minute) ini.SaveCycle();
    EXPECT_EQ(MessageCount(), 2);
    ini.UnregisterRW(TRWOptions::Of<&TSubsystem::RW>(&sub));
    // Nothing reached the disk, so the file still counts as unsaved.
    EXPECT_FALSE(ini.FileSaved());
  }
  ASSERT_EQ(MessageCount(), 3) << "closing asks once more";
  EXPECT_EQ(MessageAt(2).Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  // The object never creates the missing folder.
  EXPECT_FALSE(fs::exists(Dir / "missing"));
  SetMessagePresenter(nullptr);
}

// Creating the object reads nothing: the file is read at the first access.
TEST_F(IniFileTest, LoadWaitsForTheFirstAccess) {
  TDIniFile ini(File.string());
  // The file is written after construction, and the read still sees it.
  WriteBytes(File, "[S]\r\nk=later\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", "?"), "later");
}
