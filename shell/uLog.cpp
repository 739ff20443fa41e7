/*
 * Implements the log file and the main log's life cycle. A TLog opens its file for appending,
 * falling back to numbered names, and moves an oversized file aside under a dated name. It then
 * either writes each entry at once (DirectWrite) or collects entries in FData until Flush. Every
 * write to the file runs under TWritingGuard, whose thread-local flag makes Add drop entries
 * raised during that write. StartMainLog creates the single main TLog after adopting an older log
 * beside the program, and FreeMainLog detaches and destroys it.
 */
#include "shell/uLog.h"

#include <algorithm>
#include <memory>

#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"
#include "platform/gui/uGuiThread.h"
#include "platform/uEnvironment.h"
#include "platform/uFileIO.h"
#include "platform/uFileOps.h"
#include "settings/uDIniFile.h"
#include "settings/uProjectInfo.h"
#include "shell/uCommandLine.h"

namespace {

// Set while this thread writes to the log file: the file layer's own debug lines about the
// log file are dropped instead of writing into the file being written.
thread_local bool GWriting = false;

class TWritingGuard {
 public:
  TWritingGuard() { GWriting = true; }
  ~TWritingGuard() { GWriting = false; }
  TWritingGuard(const TWritingGuard&) = delete;
  TWritingGuard& operator=(const TWritingGuard&) = delete;
};

constexpr std::string_view LineEnd = "\r\n";

// Position of the extension's dot in the file name part of Path, or npos.
size_t ExtensionDot(const std::string& Path) {
  // In "dir.v2/log" the last dot lies before the last slash, so the name has no extension;
  // "log.txt" gives the dot's position.
  const size_t dot = Path.rfind('.');
  const size_t slash = Path.rfind('/');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string::npos : dot;
}

std::unique_ptr<TLog>& MainLogHolder() {
  // Function-local static: the main log lives from StartMainLog until FreeMainLog or program end.
  static std::unique_ptr<TLog> log;
  return log;
}

}  // namespace

std::string LogEntryText(double LogTime, std::string_view Line, TMessageLevel Level) {
  std::string text = DateTimeToText(3, nfPlain, LogTime);
  text += '\t';
  // The level letter is the first character of the level's display name; values past mlNone use
  // mlNone's.
  text += MessageLevelNames[Level < mlNone ? Level : mlNone].front();
  text += '\t';
  text += EscapeMultiline(Line);
  return text;
}

std::string RotatedLogName(const std::string& FileName, double LastWrite) {
  const size_t dot = ExtensionDot(FileName);
  const std::string stem = dot == std::string::npos ? FileName : FileName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : FileName.substr(dot);
  // "Log/App.log" becomes "Log/App_" + date + ".log"; without an extension the date goes at the
  // end.
  return stem + "_" + DateToText(nfPlain, LastWrite) + extension;
}

TLog::TLog(const std::string& FileName, TMessageLevel LogLevel, bool DirectWrite)
    : FDirectWrite(DirectWrite), FLoggingLevel(LogLevel) {
  const size_t dot = ExtensionDot(FileName);
  std::string stem = dot == std::string::npos ? FileName : FileName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : FileName.substr(dot);
  std::string name = FileName;
  // Each failed attempt appends its number to the accumulated stem, giving App.log, App1.log,
  // App12.log and so on, up to LogNameAttempts tries; when all fail, FFileName stays empty and
  // nothing is written.
  for (int32_t attempt = 1;; ++attempt) {
    if (OpenAppend(name)) break;
    if (attempt == LogNameAttempts) return;
    stem += std::to_string(attempt);
    name = stem + extension;
  }
  FFileName = name;
  // Rotation closes and reopens the file, so the open check comes after it.
  RotateWhenLarge();
  if (!FFile.Opened()) {
    FFileName.clear();
    return;
  }
  // An empty file holds at most the byte-order mark that opening it wrote.
  if (FFile.FileSize() <= ByteOrderMarks[FFile.Charset()].Length) WriteRaw(std::string(LogHeader) + std::string(LineEnd));
  Add("Started Version " + ProjectInfo(piFileVersion), mlInformation);
}

TLog::~TLog() {
  // Added before Flush, so a buffered log writes it too.
  Add("Finished", mlInformation);
  if (!FFile.Opened()) return;
  Flush();
  TWritingGuard guard;
  FFile.Close();
}

bool TLog::OpenAppend(const std::string& Name) {
  TWritingGuard guard;
  return FFile.Open(Name, fmAppend, FileFlagSequentialScan);
}

void TLog::RotateWhenLarge() {
  // A file of at most LogRotateSize bytes stays as it is.
  if (FFile.FileSize() <= LogRotateSize) return;
  TWritingGuard guard;
  // Nothing was written: closing keeps the date of the last write.
  FFile.Close(false);
  const std::string target = ExpandPath(FFileName);
  int64_t written = 0;
  // Moves only when the write time was read (result 0) and no file of the dated name exists;
  // otherwise the large file is reopened and appended to.
  if (FileWriteTime(target, written) == 0) {
    const std::string rotated = RotatedLogName(target, LocalDateTimeOf(written));
    if (!PathExists(rotated)) MoveFileLogged(target, rotated);
  }
  FFile.Open(FFileName, fmAppend, FileFlagSequentialScan);
}

void TLog::WriteRaw(const std::string& Bytes) {
  TWritingGuard guard;
  FFile.BlockWrite(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
}

void TLog::Add(const std::string& Line, TMessageLevel Level) { Add(LocalDateTimeNow(), Line, Level); }

void TLog::Add(double LogTime, const std::string& Line, TMessageLevel Level) {
  // Empty lines, entries below the level, and entries raised while this thread writes the log are
  // dropped.
  if (GWriting || Line.empty() || Level < LoggingLevel()) return;
  if (!IsGuiThread()) {
    // Add formats and writes entries only on the GUI thread.
    RunOnGuiThread([&] { Add(LogTime, Line, Level); });
    return;
  }
  std::string entry = LogEntryText(LogTime, Line, Level);
  entry += LineEnd;
  // A buffered log keeps the entry in FData until Flush; a direct log without an open file drops
  // it.
  if (!FDirectWrite)
    FData += entry;
  else if (FFile.Opened())
    WriteRaw(entry);
}

void TLog::Flush() {
  if (!FFile.Opened()) return;
  if (!FData.empty()) {
    WriteRaw(FData);
    FData.clear();
  }
  TWritingGuard guard;
  // Beyond writing the buffer, the system's own buffers are flushed too.
  FFile.FlushFileBuffers();
}

std::string ConvertOldLog(std::string_view Text) {
  std::string out = std::string(LogHeader) + std::string(LineEnd);
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(start, end - start);
    start = end + 1;
    // Both "\n" and "\r\n" line ends are accepted.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    const std::string_view event = line.substr(0, tab);
    const std::string_view rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    std::string converted;
    // "SF\tabc" becomes "abc\tI\tStartedFinished": the text after the tab moves to the first
    // column, and the event, with S and F spelled out, becomes an information message; a line
    // without a tab becomes an entry with an empty first column.
    for (char c : event) converted += c == 'S' ? "Started" : c == 'F' ? "Finished" : std::string(1, c);
    out += std::string(rest) + "\tI\t" + converted + std::string(LineEnd);
  }
  return out;
}

TMessageLevel LogLevelFromText(const std::string& Text) {
  if (Text.empty()) return mlInformation;
  // Any text starting with "0", such as "0" or "00", turns logging off.
  if (Text.front() == '0') return mlNone;
  // Letter case does not matter, so the two-word name "Fatal Error" matches too.
  auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
  // Only ASCII letters are folded, and the whole text must match a name in length and letters.
  for (size_t i = 0; i < MessageLevelNames.size(); ++i) {
    const std::string_view name = MessageLevelNames[i];
    if (name.size() == Text.size() &&
        std::equal(name.begin(), name.end(), Text.begin(), [&](char A, char B) { return lower(A) == lower(B); }))
      return static_cast<TMessageLevel>(i);
  }
  return mlInformation;
}

std::string LogParamDescription() {
  std::string names;
  for (std::string_view name : MessageLevelNames) names += (names.empty() ? "" : "|") + std::string(name);
  return "Logging level: Log[" + names + "]";
}

void AdoptOldLog(const std::string& OldName, const std::string& LogName) {
  std::string text;
  if (!PathExists(OldName) || !ReadFileText(OldName, text)) return;
  // An empty file takes the move branch.
  if (!text.empty() && text.front() != ';') {
    // The old file is deleted only after the converted text was written, and never when both names
    // are equal.
    if (WriteFileText(LogName, ConvertOldLog(text), false, fcUTF8) && OldName != LogName) DeleteFileLogged(OldName);
  } else if (OldName != LogName) {
    MoveFileLogged(OldName, LogName);
  }
}

void StartMainLog() {
  const std::string logName = LogFileName();
  // The folder part keeps the final "/"; a name without "/" gives an empty folder.
  CreateFolderChain(logName.substr(0, logName.rfind('/') + 1));
  // Adoption comes before opening, so the old content lands in the file the new TLog appends to.
  AdoptOldLog(ProgramFolder() + ProjectInfo(piInternalName) + ".log", logName);
  MainLogHolder() = std::make_unique<TLog>(logName, mlInformation, true);
  SetMainLog(MainLogHolder().get());
  RegisterLogParam();
}

void RegisterLogParam() {
  RegisterParam("Log", LogParamDescription(),
                [](const std::string& Value, int32_t) { SetMainLogLevel(LogLevelFromText(Value)); });
}

void FreeMainLog() {
  // The global main log is unset before destruction, and only while it still points at this log;
  // the destructor's "Finished" entry still reaches the file.
  if (MainLog() == MainLogHolder().get()) SetMainLog(nullptr);
  MainLogHolder().reset();
}

TLog* MainLogFile() { return MainLogHolder().get(); }

std::string MainLogFileName() {
  const TLog* log = MainLogFile();
  // The expanded path of the file in use, which may be a fallback name; without one, the
  // configured LogFileName.
  return log != nullptr && !log->FileName().empty() ? ExpandPath(log->FileName()) : LogFileName();
}

TMessageLevel MainLogLevel() { return MainLogFile() != nullptr ? MainLogFile()->LoggingLevel() : mlNone; }

void SetMainLogLevel(TMessageLevel Level) {
  if (TLog* log = MainLogFile()) log->SetLoggingLevel(Level);
}
