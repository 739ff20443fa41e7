// Settings file: load, a full save cycle through the callbacks, and a save with nothing
// changed, for 200 sections of 50 keys; inih parsing the same file is the reference.
// Every load benchmark reads the same file from disk in every iteration:
// - BM_Load: a new TDIniFile whose first access loads the file into its sections and keys,
//   freed again at the end of the iteration.
// - BM_InihParse: inih reads the file and calls a handler per key that only counts the key,
//   storing nothing; the goal is that BM_Load is at least as fast as this.
// - BM_InihParseStore: inih with a handler that builds the equivalent structure (sections
//   in file order, each with its name and value pairs), freed at the end of the iteration.
#include <benchmark/benchmark.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "settings/uDIniFile.h"

namespace {

constexpr int Sections = 200;
constexpr int Keys = 50;

const std::string& SampleFile() {
  static const std::string name = [] {
    std::string path = (std::filesystem::temp_directory_path() / ("bench-settings-" + std::to_string(::getpid()) + ".ini")).string();
    std::ofstream f(path, std::ios::binary);
    f << "\xEF\xBB\xBF\r\n";
    for (int s = 0; s < Sections; ++s) {
      if (s) f << "\r\n";
      f << "[Section " << s << "]\r\n";
      for (int k = 0; k < Keys; ++k) f << "Key" << k << "=" << (s * 1000 + k) << "\r\n";
    }
    return path;
  }();
  return name;
}

// A subsystem that stores every key of the file through one callback.
struct TAllSettings {
  TDIniFile* Ini = nullptr;
  std::vector<int32_t> Values = std::vector<int32_t>(Sections * Keys);
  std::vector<std::string> SectionNames;
  std::vector<std::string> KeyNames;
  TAllSettings() {
    for (int s = 0; s < Sections; ++s) SectionNames.push_back("Section " + std::to_string(s));
    for (int k = 0; k < Keys; ++k) KeyNames.push_back("Key" + std::to_string(k));
  }
  void RW(bool Save) {
    for (int s = 0; s < Sections; ++s)
      for (int k = 0; k < Keys; ++k) Ini->RWNum(SectionNames[s], KeyNames[k], Values[s * Keys + k], Save);
  }
};

void BM_Load(benchmark::State& State) {
  const std::string& file = SampleFile();
  for (auto _ : State) {
    TDIniFile ini(file);
    if (ini.SectionCount() != Sections) State.SkipWithError("the file did not load");
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

int CountHandler(void* User, const char*, const char*, const char*) {
  ++*static_cast<int*>(User);
  return 1;
}

void BM_InihParse(benchmark::State& State) {
  const std::string& file = SampleFile();
  for (auto _ : State) {
    int count = 0;
    ini_parse(file.c_str(), CountHandler, &count);
    if (count != Sections * Keys) State.SkipWithError("inih did not see every key");
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_InihParse)->Unit(benchmark::kMillisecond);

struct TStoredSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Keys;
};

// inih reports the section of every key; a new section starts when that name changes.
int StoreHandler(void* User, const char* Section, const char* Name, const char* Value) {
  auto& sections = *static_cast<std::vector<TStoredSection>*>(User);
  if (sections.empty() || std::strcmp(sections.back().Name.c_str(), Section) != 0) sections.push_back({Section, {}});
  sections.back().Keys.emplace_back(Name, Value);
  return 1;
}

void BM_InihParseStore(benchmark::State& State) {
  const std::string& file = SampleFile();
  for (auto _ : State) {
    std::vector<TStoredSection> sections;
    ini_parse(file.c_str(), StoreHandler, &sections);
    if (sections.size() != Sections) State.SkipWithError("inih did not see every section");
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_InihParseStore)->Unit(benchmark::kMillisecond);

// Every callback stores its values and the (unchanged) file is compared, not written.
void BM_SaveCycleUnchanged(benchmark::State& State) {
  const std::string& file = SampleFile();
  TDIniFile ini(file);
  TAllSettings all;
  all.Ini = &ini;
  ini.RegisterRW(TRWOptions::Of<&TAllSettings::RW>(&all));
  struct stat before {};
  ::stat(file.c_str(), &before);
  for (auto _ : State) ini.RWData(true);
  struct stat after {};
  ::stat(file.c_str(), &after);
  const bool rewritten = before.st_mtim.tv_nsec != after.st_mtim.tv_nsec || before.st_ino != after.st_ino;
  State.counters["file_rewritten"] = rewritten ? 1 : 0;
  if (rewritten) State.SkipWithError("a save with nothing changed wrote the file");
  ini.UnregisterRW(TRWOptions::Of<&TAllSettings::RW>(&all));
}
BENCHMARK(BM_SaveCycleUnchanged)->Unit(benchmark::kMillisecond);

// A save cycle in which one value changed: the file is rewritten.
void BM_SaveCycleChanged(benchmark::State& State) {
  const std::string& file = SampleFile();
  TDIniFile ini(file);
  TAllSettings all;
  all.Ini = &ini;
  ini.RegisterRW(TRWOptions::Of<&TAllSettings::RW>(&all));
  for (auto _ : State) {
    ++all.Values[0];
    ini.RWData(true);
  }
  all.Values[0] = 0;
  ini.UnregisterRW(TRWOptions::Of<&TAllSettings::RW>(&all));
}
BENCHMARK(BM_SaveCycleChanged)->Unit(benchmark::kMillisecond);

}  // namespace
