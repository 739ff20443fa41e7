// Settings file: load, a full save cycle through the callbacks, and a save with nothing
// changed, for 200 sections of 50 keys; inih parsing the same file is the reference.
// Every load benchmark reads the same file from disk in every iteration:
// - BM_Load: a new TDIniFile whose first access loads the file into its sections and keys,
//   freed again at the end of the iteration.
// - BM_InihParse: inih reads the file and calls a handler per key that only counts the key,
//   storing nothing; the goal is that BM_Load is at least as fast as this.
// - BM_InihParseStore: inih with a handler that builds the equivalent structure (sections
//   in file order, each with its name and value pairs), freed at the end of the iteration.
// - BM_ColdSingleLoad: one load in a new process (the file in the page cache), the settings
//   file and inih in turn, timed inside each process (settings_load_once); for the large file
//   above and for a small one of the size of the program's own settings file (8 sections of
//   12 keys). Goal: the settings file no slower than inih counting.
#include <benchmark/benchmark.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/settings/uInihHandlers.h"
#include "settings/uDIniFile.h"

namespace {

constexpr int Sections = 200;
constexpr int Keys = 50;

// Writes a settings file of SectionCount sections of KeyCount keys to the temporary folder.
std::string WriteSample(const std::string& Name, int SectionCount, int KeyCount) {
  std::string path = (std::filesystem::temp_directory_path() / (Name + std::to_string(::getpid()) + ".ini")).string();
  std::ofstream f(path, std::ios::binary);
  f << "\xEF\xBB\xBF\r\n";
  for (int s = 0; s < SectionCount; ++s) {
    if (s) f << "\r\n";
    f << "[Section " << s << "]\r\n";
    for (int k = 0; k < KeyCount; ++k) f << "Key" << k << "=" << (s * 1000 + k) << "\r\n";
  }
  return path;
}

const std::string& SampleFile() {
  static const std::string name = WriteSample("bench-settings-", Sections, Keys);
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

void BM_InihParse(benchmark::State& State) {
  const std::string& file = SampleFile();
  for (auto _ : State) {
    int64_t count = 0;
    ini_parse(file.c_str(), CountHandler, &count);
    if (count != Sections * Keys) State.SkipWithError("inih did not see every key");
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_InihParse)->Unit(benchmark::kMillisecond);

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

// One load by settings_load_once in a new process: its CPU time in ns (-1 on failure) and
// the page faults during the load.
double LoadOnceCpu(const std::string& Mode, const std::string& File, int64_t Expected, double& Faults) {
  const std::string Command = std::string(SETTINGS_LOAD_ONCE) + " " + Mode + " '" + File + "'";
  FILE* Out = popen(Command.c_str(), "r");
  if (!Out) return -1;
  long long Cpu = -1, Wall = -1, Found = -1, Faulted = -1;
  const int Read = std::fscanf(Out, "%lld %lld %lld %lld", &Cpu, &Wall, &Found, &Faulted);
  const int Status = pclose(Out);
  Faults = static_cast<double>(Faulted);
  return Read == 4 && Status == 0 && Found == Expected ? static_cast<double>(Cpu) : -1;
}

double MedianOf(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const size_t Mid = Values.size() / 2;
  return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

// Range 0: the large file (200 x 50), 1: a small file (8 x 12). Each iteration starts the
// three loaders once, in rotating order; the counters are the medians of their CPU times.
void BM_ColdSingleLoad(benchmark::State& State) {
  const bool Small = State.range(0) != 0;
  static const std::string SmallFile = WriteSample("bench-settings-small-", 8, 12);
  const std::string& File = Small ? SmallFile : SampleFile();
  const int64_t SectionsIn = Small ? 8 : Sections, KeysIn = Small ? 8 * 12 : Sections * Keys;
  const std::vector<std::pair<std::string, int64_t>> Modes = {
      {"vorkle", SectionsIn}, {"inih", KeysIn}, {"inih-store", SectionsIn}};
  std::vector<std::vector<double>> Cpu(Modes.size()), Faults(Modes.size());
  size_t First = 0;
  for (auto _ : State) {
    for (size_t k = 0; k < Modes.size(); ++k) {
      const size_t m = (First + k) % Modes.size();
      double Faulted = 0;
      const double Ns = LoadOnceCpu(Modes[m].first, File, Modes[m].second, Faulted);
      if (Ns < 0) {
        State.SkipWithError(("settings_load_once " + Modes[m].first + " failed").c_str());
        return;
      }
      Cpu[m].push_back(Ns);
      Faults[m].push_back(Faulted);
      if (m == 0) State.SetIterationTime(Ns * 1e-9);
    }
    First = (First + 1) % Modes.size();
  }
  State.counters["vorkle_cpu_us"] = MedianOf(Cpu[0]) / 1000;
  State.counters["inih_cpu_us"] = MedianOf(Cpu[1]) / 1000;
  State.counters["inih_store_cpu_us"] = MedianOf(Cpu[2]) / 1000;
  State.counters["vorkle_per_inih"] = MedianOf(Cpu[0]) / MedianOf(Cpu[1]);
  State.counters["vorkle_per_inih_store"] = MedianOf(Cpu[0]) / MedianOf(Cpu[2]);
  // First touches of memory and code: on a virtual machine each costs several microseconds.
  State.counters["vorkle_page_faults"] = MedianOf(Faults[0]);
  State.counters["inih_page_faults"] = MedianOf(Faults[1]);
  State.counters["inih_store_page_faults"] = MedianOf(Faults[2]);
  State.SetLabel(Small ? "8 x 12 keys" : "200 x 50 keys");
}
BENCHMARK(BM_ColdSingleLoad)->Arg(0)->Arg(1)->Iterations(41)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
