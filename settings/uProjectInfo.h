// The program's own name, version, description and web address from the version information
// of its program file, and the run statistics kept over all runs in the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TDIniFile;

enum TProjectInfoName : uint8_t {
  piFileVersion,
  piFileDescription,
  piLegalCopyright,
  piCompanyName,
  piInternalName,
  piLegalTrademarks,
  piOriginalFilename,
  piProductName,
  piProductVersion,
  piAuthor,
  piEMail,
  piRelease,
  piWeb
};
inline constexpr std::array<std::string_view, 13> ProjectInfoNames = {
    "piFileVersion",      "piFileDescription", "piLegalCopyright", "piCompanyName", "piInternalName",
    "piLegalTrademarks",  "piOriginalFilename", "piProductName",   "piProductVersion", "piAuthor",
    "piEMail",            "piRelease",          "piWeb"};
static_assert(ProjectInfoNames.size() == piWeb + 1);
// The key of a name in the version information: the enumerator without its "pi" prefix.
constexpr std::string_view ProjectInfoKey(TProjectInfoName Name) { return ProjectInfoNames[Name].substr(2); }

class TProjectInfo {
 public:
  // Reads the version information of the file (made absolute with ExpandPath); a file
  // without it leaves every value empty.
  explicit TProjectInfo(const std::string& ApplicationFileName);
  const std::string& GetProjectInfo(TProjectInfoName Name) const { return FProjectInfoNames[Name]; }
  void SetProjectInfo(TProjectInfoName Name, const std::string& Value) { FProjectInfoNames[Name] = Value; }
  const std::string& ApplicationFileName() const { return FApplicationFileName; }

 private:
  std::array<std::string, ProjectInfoNames.size()> FProjectInfoNames;
  std::string FApplicationFileName;
};

// Gives an empty CompanyName the built-in company name and an empty InternalName the
// program file's name without folder and extension.
void CompleteProjectInfo(TProjectInfo& Info);
// A value of the running program's version information. The first call reads the program
// file and completes it (CompleteProjectInfo).
std::string ProjectInfo(TProjectInfoName Name);

// The run statistics of section "Statistics": runs, total running time and the file
// counters of all runs. The file counters themselves are the process-wide FileCounters.
class TRunStatistics {
 public:
  // StartTick: the millisecond tick count when this run started.
  explicit TRunStatistics(uint32_t StartTick);
  // Reads (Save false) or writes the section. NowTick is the tick count at the call. Saving
  // stores the loaded run time plus this run's milliseconds (tick difference modulo 2^32)
  // and the running program's product version. The first load counts this run; a later
  // load (the file reloaded) keeps the counts of this run that the file already holds.
  void RW(TDIniFile& Ini, bool Save, uint32_t NowTick);

  std::string Version;
  uint32_t RunCount = 0;
  int64_t RunTime = 0;  // milliseconds, as last loaded or saved
  uint32_t StartTick() const { return FStartTick; }
  // The run time of all runs at NowTick: what the file held without this run plus this run's
  // milliseconds so far, however often the file was saved or reloaded in between.
  int64_t TotalRunTime(uint32_t NowTick) const;

 private:
  uint32_t FStartTick;
  // Per quantity (runs, run time, the four file counters), modulo 2^64: the value the file
  // held without this run, and this run's part included in the file by the last save.
  std::array<uint64_t, 6> FBase{};
  std::array<uint64_t, 6> FInFile{};
};

inline constexpr std::string_view StatisticsSection = "Statistics";

// The statistics of this run; the start tick is taken when the program starts.
TRunStatistics& RunStatistics();
// The settings callback part of the statistics, called by the common settings callback
// before the global options.
void RWStatistics(TDIniFile& Ini, bool Save);
