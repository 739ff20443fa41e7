// The log file: one tab-separated UTF-8 text file per installation that records every start
// and end, every message shown, every exception caught and, at the debug level, the
// framework's file, shell, sound and settings activity. Entries are
//   local date-time (yyyy-mm-dd hh:mm:ss.zzz) TAB level letter TAB escaped text
// below the header line ";Local Date Time<TAB>Type<TAB>Message".
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/uFile.h"
#include "foundation/uLogger.h"

// Above this size the log is moved to a dated name when it is opened.
inline constexpr int64_t LogRotateSize = 4194304;
// Names tried for the log file: the name, then with 1, 12, 123, ... before the extension.
inline constexpr int32_t LogNameAttempts = 9;
inline constexpr std::string_view LogHeader = ";Local Date Time\tType\tMessage";

class TLog final : public TLogger {
 public:
  // Opens FileName for appending (or the first of the fallback names that opens), moves a
  // log above LogRotateSize to its dated name, writes the header into an empty file and the
  // line "Started Version " + the program's file version.
  TLog(const std::string& FileName, TMessageLevel LogLevel, bool DirectWrite);
  // Writes "Finished", flushes and closes.
  ~TLog() override;
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  void Add(const std::string& Line, TMessageLevel Level) override;
  // One entry stamped LogTime (local date-time in days) unless Level is below the logging
  // level or Line is empty. Called on a worker thread, the entry is handed to the GUI thread.
  void Add(double LogTime, const std::string& Line, TMessageLevel Level);
  // Writes the buffered entries and asks the system to put the file on the device.
  void Flush();

  TMessageLevel LoggingLevel() const override { return FLoggingLevel.load(std::memory_order_relaxed); }
  void SetLoggingLevel(TMessageLevel Level) { FLoggingLevel.store(Level, std::memory_order_relaxed); }
  // The file actually used; empty when none of the names could be opened.
  const std::string& FileName() const { return FFileName; }
  bool DirectWrite() const { return FDirectWrite; }

 private:
  bool OpenAppend(const std::string& Name);
  void RotateWhenLarge();
  void WriteRaw(const std::string& Bytes);

  std::string FData;
  std::string FFileName;
  TFile FFile;
  bool FDirectWrite;
  std::atomic<TMessageLevel> FLoggingLevel;
};

// One entry without its line end: date-time, tab, level letter, tab, escaped text.
std::string LogEntryText(double LogTime, std::string_view Line, TMessageLevel Level);
// The name the content of a rotated log moves to: name without extension + "_" + the date
// (yyyy-mm-dd) of LastWrite + extension.
std::string RotatedLogName(const std::string& FileName, double LastWrite);
// An old-format log (lines "event TAB text", events of the letters S and F) in the current
// form, header first; empty lines are dropped.
std::string ConvertOldLog(std::string_view Text);
// An older log OldName (beside the program) becomes LogName: a log of the old format
// (not empty, not beginning with ";") is converted into LogName and deleted; any other is
// moved over LogName.
void AdoptOldLog(const std::string& OldName, const std::string& LogName);
// The level named by a "Log" parameter value: empty gives mlInformation, a text beginning
// with "0" mlNone, a display name in any letter case its level, any other text
// mlInformation.
TMessageLevel LogLevelFromText(const std::string& Text);
// The description of the "Log" parameter: "Logging level: Log[Confirmation|...|None]".
std::string LogParamDescription();
// Registers the "Log" parameter, which sets the main log's level.
void RegisterLogParam();

// Start-up: creates the folder of LogFileName, adopts an older log found as internal name +
// ".log" in ProgramFolder (converting the old format), opens the main log (mlInformation,
// direct writing), installs it as the main log and registers the "Log" parameter.
void StartMainLog();
// Shutdown: frees the main log ("Finished").
void FreeMainLog();
// The main log while it exists (nullptr otherwise).
TLog* MainLogFile();
// For the "Log" menu: the running log's file (LogFileName when there is no log or it has no
// file), and the main log's level (mlNone without a log; setting it without a log does nothing).
std::string MainLogFileName();
TMessageLevel MainLogLevel();
void SetMainLogLevel(TMessageLevel Level);
