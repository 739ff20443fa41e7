#include "settings/uProjectInfo.h"

#include <memory>
#include <mutex>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "platform/uClock.h"
#include "platform/uVersionInfo.h"
#include "settings/uDIniFile.h"

namespace {

// A version written as numbers separated by comma and blank reads with points between them.
std::string PointedVersion(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    const bool commaBlank = Text[i] == ',' && i + 1 < Text.size() && Text[i + 1] == ' ';
    out += commaBlank ? '.' : Text[i];
    i += commaBlank;
  }
  return out;
}

// The file's name without folder and extension.
std::string BareFileName(const std::string& FileName) {
  const size_t slash = FileName.rfind('/');
  std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// Taken when the program starts (static initialization), the start of this run's time.
const uint32_t ProgramStartTick = TickCount();

}  // namespace

TProjectInfo::TProjectInfo(const std::string& ApplicationFileName)
    : FApplicationFileName(ExpandPath(ApplicationFileName)) {
  const TVersionValues values = ReadVersionInfo(FApplicationFileName);
  for (size_t i = 0; i < FProjectInfoNames.size(); ++i)
    FProjectInfoNames[i] = VersionValue(values, ProjectInfoKey(static_cast<TProjectInfoName>(i)));
  for (TProjectInfoName name : {piFileVersion, piProductVersion})
    FProjectInfoNames[name] = PointedVersion(FProjectInfoNames[name]);
  // A bare build number as file version is completed by the product version.
  std::string& file = FProjectInfoNames[piFileVersion];
  const std::string& product = FProjectInfoNames[piProductVersion];
  if (!file.empty() && file.find('.') == std::string::npos && product.find('.') != std::string::npos)
    file = product + "." + file;
}

void CompleteProjectInfo(TProjectInfo& Info) {
  if (Info.GetProjectInfo(piCompanyName).empty()) Info.SetProjectInfo(piCompanyName, std::string(CompanyName));
  if (Info.GetProjectInfo(piInternalName).empty())
    Info.SetProjectInfo(piInternalName, BareFileName(Info.ApplicationFileName()));
}

std::string ProjectInfo(TProjectInfoName Name) {
  static std::once_flag once;
  static std::unique_ptr<TProjectInfo> info;
  std::call_once(once, [] {
    info = std::make_unique<TProjectInfo>(ProgramFileName());
    CompleteProjectInfo(*info);
  });
  return info->GetProjectInfo(Name);
}

// --- Run statistics ---

namespace {

// The quantities that every run adds to, in the order of their keys after "Version".
enum TStatisticsValue : uint8_t { svRunCount, svRunTime, svReadCount, svReadBytes, svWriteCount, svWriteBytes };
struct TStatisticsKey {
  std::string_view Key;
  bool Wide;  // stored as a 64-bit number, else as an unsigned 32-bit one
};
constexpr std::array<TStatisticsKey, 6> StatisticsKeys = {{{"RunCount", false},
                                                           {"RunTime", true},
                                                           {"ReadCount", false},
                                                           {"ReadBytes", true},
                                                           {"WriteCount", false},
                                                           {"WriteBytes", true}}};
static_assert(StatisticsKeys.size() == svWriteBytes + 1 && StatisticsKeys[svRunTime].Key == "RunTime");

// The file counters in the order of the statistics values (runs and run time have none).
std::array<uint64_t, StatisticsKeys.size()> CounterValues() {
  const TFileCounters& c = FileCounters();
  return {0, 0, c.ReadCount, c.ReadBytes, c.WriteCount, c.WriteBytes};
}

void SetCounterValues(const std::array<uint64_t, StatisticsKeys.size()>& Values) {
  TFileCounters& c = FileCounters();
  c.ReadCount = static_cast<uint32_t>(Values[svReadCount]);
  c.ReadBytes = Values[svReadBytes];
  c.WriteCount = static_cast<uint32_t>(Values[svWriteCount]);
  c.WriteBytes = Values[svWriteBytes];
}

}  // namespace

TRunStatistics::TRunStatistics(uint32_t StartTick) : FStartTick(StartTick) {}

void TRunStatistics::RW(TDIniFile& Ini, bool Save, uint32_t NowTick) {
  // This run's part of each quantity: one start, the milliseconds since the start (32-bit
  // tick difference, so a wrapped tick count still gives the time modulo 2^32), and what the
  // file counters counted on top of the base that earlier loads put into them.
  std::array<uint64_t, StatisticsKeys.size()> run = CounterValues();
  for (size_t i = svReadCount; i < run.size(); ++i) run[i] -= FBase[i];
  run[svRunCount] = 1;
  run[svRunTime] = static_cast<uint32_t>(NowTick - FStartTick);

  const std::string section(StatisticsSection);
  if (Save)
    Version = ProjectInfo(piProductVersion);
  else
    Version.clear();
  Ini.RWString(section, "Version", Version, Save);
  std::array<uint64_t, StatisticsKeys.size()> totals{};
  for (size_t i = 0; i < StatisticsKeys.size(); ++i) {
    const std::string key(StatisticsKeys[i].Key);
    // Saving writes base + this run; loading takes the stored value, whose missing key
    // reads as what the file would hold, and derives the new base from it.
    uint64_t stored = FBase[i] + (Save ? run[i] : FInFile[i]);
    if (StatisticsKeys[i].Wide) {
      int64_t v = static_cast<int64_t>(stored);
      Ini.RWNum(section, key, v, Save);
      stored = static_cast<uint64_t>(v);
    } else {
      uint32_t v = static_cast<uint32_t>(stored);
      Ini.RWNum(section, key, v, Save);
      stored = v;
    }
    if (Save) {
      FInFile[i] = run[i];
    } else {
      FBase[i] = stored - FInFile[i];
    }
    totals[i] = FBase[i] + run[i];
  }
  RunCount = static_cast<uint32_t>(totals[svRunCount]);
  // The run time as stored: the loaded value is the base of the next save.
  RunTime = static_cast<int64_t>(Save ? totals[svRunTime] : FBase[svRunTime] + FInFile[svRunTime]);
  SetCounterValues(totals);
}

int64_t TRunStatistics::TotalRunTime(uint32_t NowTick) const {
  return static_cast<int64_t>(FBase[svRunTime] + static_cast<uint32_t>(NowTick - FStartTick));
}

TRunStatistics& RunStatistics() {
  static TRunStatistics statistics(ProgramStartTick);
  return statistics;
}

void RWStatistics(TDIniFile& Ini, bool Save) { RunStatistics().RW(Ini, Save, TickCount()); }
