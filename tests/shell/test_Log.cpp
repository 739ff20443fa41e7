// The log file: entry form, levels, escaping, buffered writing, fallback names, rotation by
// the date of the last write, the adoption of an older log and the "Log" parameter values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <thread>

#include "files/uFile.h"
#include "settings/uProjectInfo.h"
#include "shell/uLog.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

const std::string Bom = "\xEF\xBB\xBF";
const std::string Header = std::string(LogHeader) + "\r\n";

// The entries of a log file's text (the header excluded), split at CR LF.
std::vector<std::string> Entries(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = Text.rfind(Bom, 0) == 0 ? Bom.size() : 0;
  while (start < Text.size()) {
    size_t end = Text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "an entry without CR LF";
    if (end == std::string::npos) end = Text.size();
    const std::string line = Text.substr(start, end - start);
    if (line != LogHeader) lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// The level letter and the message of an entry, after checking its date-time field.
std::pair<std::string, std::string> Fields(const std::string& Entry) {
  static const std::regex form(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\t(.)\t(.*))");
  std::smatch m;
  if (!std::regex_match(Entry, m, form)) {
    ADD_FAILURE() << "not an entry: " << Entry;
    return {};
  }
  return {m[2].str(), m[3].str()};
}

std::vector<std::string> Messages(const std::string& Text) {
  std::vector<std::string> out;
  for (const std::string& e : Entries(Text)) out.push_back(Fields(e).second);
  return out;
}

class LogTest : public filetest::TFileTest {};

TEST_F(LogTest, ANewLogHasHeaderStartAndFinishInTheirForm) {
  const std::string file = PathOf("Vorkle.log");
  {
    TLog log(file, mlInformation, true);
    EXPECT_EQ(log.FileName(), file);
    log.Add("A message", mlWarning);
  }
  const std::string text = filetest::ReadAll(file);
  ASSERT_EQ(text.rfind(Bom + Header, 0), 0u) << text;
  const std::vector<std::string> entries = Entries(text);
  ASSERT_EQ(entries.size(), 3u) << text;
  EXPECT_EQ(Fields(entries[0]), std::make_pair(std::string("I"), "Started Version " + ProjectInfo(piFileVersion)));
  EXPECT_EQ(ProjectInfo(piFileVersion), "1.1.47.21");
  EXPECT_EQ(Fields(entries[1]), std::make_pair(std::string("W"), std::string("A message")));
  EXPECT_EQ(Fields(entries[2]), std::make_pair(std::string("I"), std::string("Finished")));

  // A second run appends below, without a second header.
  { TLog log(file, mlInformation, true); }
  const std::string again = filetest::ReadAll(file);
  EXPECT_EQ(again.rfind(text, 0), 0u);
  EXPECT_EQ(again.find(LogHeader, Header.size()), std::string::npos);
  EXPECT_EQ(Entries(again).size(), 5u);
}

TEST_F(LogTest, LevelsGiveTheirLettersAndTheLoggingLevelFilters) {
  const std::string file = PathOf("levels.log");
  {
    TLog log(file, mlConfirmation, true);
    for (int l = mlConfirmation; l <= mlNone; ++l)
      log.Add("level " + std::to_string(l), static_cast<TMessageLevel>(l));
    log.Add("", mlError);  // an empty text is no entry
    log.SetLoggingLevel(mlWarning);
    log.Add("information", mlInformation);
    log.Add("warning", mlWarning);
    log.Add("error", mlError);
  }
  const std::vector<std::string> entries = Entries(filetest::ReadAll(file));
  std::vector<std::string> letters, messages;
  for (const std::string& e : entries) {
    letters.push_back(Fields(e).first);
    messages.push_back(Fields(e).second);
  }
  // The last level is mlWarning, so "Finished" (information) is not written.
  EXPECT_EQ(letters, (std::vector<std::string>{"I", "C", "D", "I", "W", "E", "F", "N", "W", "E"}));
  EXPECT_EQ(messages.back(), "error");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "information"), 0);
}

TEST_F(LogTest, ControlCharactersAndBackslashesAreEscapedOnOneLine) {
  const std::string file = PathOf("escape.log");
  {
    TLog log(file, mlInformation, true);
    log.Add("two\nlines\r\ttab \\ bell\a\b\v\f esc\x1b end \x01 \xC3\xA4", mlError);
  }
  const std::vector<std::string> messages = Messages(filetest::ReadAll(file));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], "two\\nlines\\r\\ttab \\\\ bell\\a\\b\\v\\f esc\\e end \x01 \xC3\xA4");
}

TEST_F(LogTest, BufferedModeWritesOnFlushAndTheFileLayersLinesDoNotRecurse) {
  const std::string file = PathOf("buffered.log");
  auto log = std::make_unique<TLog>(file, mlDebug, false);
  SetMainLog(log.get());
  LogAdd("first", mlDebug);
  LogAdd("second", mlInformation);
  EXPECT_TRUE(LogLevelActive(mlDebug));
  EXPECT_EQ(Messages(filetest::ReadAll(file)), std::vector<std::string>{});
  log->Flush();
  // The file layer's own debug lines about writing the log are not in the log.
  EXPECT_EQ(Messages(filetest::ReadAll(file)),
            (std::vector<std::string>{"Started Version " + ProjectInfo(piFileVersion), "first", "second"}));
  SetMainLog(nullptr);
  log.reset();
  EXPECT_EQ(Messages(filetest::ReadAll(file)).back(), "Finished");
}

TEST_F(LogTest, EntriesFromAWorkerThreadAreWrittenByTheGuiThread) {
  EnsureTestApplication();
  const std::string file = PathOf("worker.log");
  TLog log(file, mlInformation, true);
  std::atomic<bool> done = false;
  std::thread worker([&] {
    log.Add("from the worker", mlWarning);
    done = true;
  });
  for (int i = 0; i < 500 && !done; ++i) RunLoopFor(10);
  worker.join();
  const std::vector<std::string> messages = Messages(filetest::ReadAll(file));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "from the worker");
}

TEST_F(LogTest, NamesThatCannotBeOpenedGiveWayToNumberedNames) {
  // Folders block the name and the first fallback: name, name1, name12, ...
  std::filesystem::create_directory(PathOf("blocked.log"));
  std::filesystem::create_directory(PathOf("blocked1.log"));
  {
    TLog log(PathOf("blocked.log"), mlInformation, true);
    EXPECT_EQ(log.FileName(), PathOf("blocked12.log"));
  }
  EXPECT_EQ(Messages(filetest::ReadAll(PathOf("blocked12.log"))).size(), 2u);

  // All nine names blocked: the log writes nothing and the program goes on.
  std::string stem = PathOf("all");
  for (int i = 1; i <= LogNameAttempts; ++i) {
    std::filesystem::create_directory(stem + ".log");
    stem += std::to_string(i);
  }
  {
    TLog log(PathOf("all.log"), mlInformation, true);
    EXPECT_EQ(log.FileName(), "");
    log.Add("nowhere", mlError);
    log.Flush();
  }
  EXPECT_FALSE(std::filesystem::exists(stem + ".log"));  // no tenth name was tried
}

// The local date of a file's last write, yyyy-mm-dd.
std::string LocalWriteDate(const std::string& File) {
  struct stat st {};
  EXPECT_EQ(::stat(File.c_str(), &st), 0);
  tm local{};
  localtime_r(&st.st_mtim.tv_sec, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

TEST_F(LogTest, ALogAboveFourMebibytesIsMovedToItsDatedNameOnceADay) {
  const std::string file = PathOf("Vorkle.log");
  const std::string big = Bom + Header + std::string(5 * 1024 * 1024, 'x') + "\r\n";
  filetest::WriteAll(file, big);
  // Written two days ago: the dated name is that day's, not today's.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  const std::string date = LocalWriteDate(file);
  const std::string rotated = PathOf("Vorkle_" + date + ".log");
  { TLog log(file, mlInformation, true); }
  EXPECT_TRUE(filetest::ReadAll(rotated) == big);
  const std::string fresh = filetest::ReadAll(file);
  EXPECT_EQ(fresh.rfind(Bom + Header, 0), 0u);
  EXPECT_EQ(Messages(fresh).size(), 2u);

  // Again too large with the same date: the dated name is taken, the log stays and grows.
  filetest::WriteAll(file, big);
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(rotated));
  { TLog log(file, mlInformation, true); }
  EXPECT_TRUE(filetest::ReadAll(rotated) == big);
  const std::string grown = filetest::ReadAll(file);
  EXPECT_EQ(grown.rfind(big, 0), 0u);
  EXPECT_GT(grown.size(), big.size());
  EXPECT_EQ(grown.find(LogHeader, Header.size() + Bom.size()), std::string::npos);

  // Exactly the limit is not too large.
  const std::string limit = PathOf("limit.log");
  filetest::WriteAll(limit, std::string(LogRotateSize, 'y'));
  { TLog log(limit, mlInformation, true); }
  EXPECT_GT(std::filesystem::file_size(limit), static_cast<uintmax_t>(LogRotateSize));
}

TEST_F(LogTest, RotatedNamesKeepTheExtension) {
  // 45000 is 15 March 2023.
  EXPECT_EQ(RotatedLogName("/a/b/Vorkle.log", 45000.75), "/a/b/Vorkle_2023-03-15.log");
  EXPECT_EQ(RotatedLogName("/a.d/Vorkle", 45000.0), "/a.d/Vorkle_2023-03-15");
}

TEST_F(LogTest, AnOldFormatLogIsConvertedAndAnyOtherMoved) {
  const std::string old = PathOf("Vorkle.log");
  std::filesystem::create_directory(PathOf("Log"));
  const std::string current = PathOf("Log/Vorkle.log");
  filetest::WriteAll(old, "S\t2010-01-17 21:56:17\r\nF\t2010-01-17 22:00:01\r\n\r\nSF\tboth\nX\n");
  AdoptOldLog(old, current);
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_EQ(filetest::ReadAll(current), Bom + Header +
                                            "2010-01-17 21:56:17\tI\tStarted\r\n"
                                            "2010-01-17 22:00:01\tI\tFinished\r\n"
                                            "both\tI\tStartedFinished\r\n"
                                            "\tI\tX\r\n");

  // A log of the current form (beginning with ";") replaces the one in the log folder.
  const std::string moved = Bom + Header + "2011-01-01 00:00:00.000\tI\tStarted Version 1\r\n";
  filetest::WriteAll(old, moved);
  AdoptOldLog(old, current);
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_EQ(filetest::ReadAll(current), moved);

  // Nothing beside the program: nothing changes.
  AdoptOldLog(old, current);
  EXPECT_EQ(filetest::ReadAll(current), moved);
}

TEST(LogLevelFromText, ParameterValues) {
  const struct {
    std::string Text;
    TMessageLevel Level;
  } cases[] = {
      {"", mlInformation},        {"0", mlNone},           {"0x", mlNone},
      {"Debug", mlDebug},         {"debug", mlDebug},      {"DEBUG", mlDebug},
      {"warning", mlWarning},     {"Error", mlError},      {"Fatal Error", mlFatalError},
      {"fatal error", mlFatalError}, {"None", mlNone},     {"confirmation", mlConfirmation},
      {"Debugging", mlInformation}, {"Deb", mlInformation}, {"5", mlInformation},
  };
  for (const auto& c : cases) EXPECT_EQ(LogLevelFromText(c.Text), c.Level) << '"' << c.Text << '"';
  EXPECT_EQ(LogParamDescription(), "Logging level: Log[Confirmation|Debug|Information|Warning|Error|Fatal Error|None]");
}

}  // namespace
