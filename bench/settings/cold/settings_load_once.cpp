// One load of a settings file in a new process, timed inside the process: the settings file
// class or inih (counting the keys, or storing them like the settings file does). Prints the
// load's CPU and wall time in nanoseconds, the number of keys or sections it found and the
// page faults during the load (first touches of memory and of code).
// Usage: settings_load_once vorkle|inih|inih-store FILE
#include <ini.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/settings/uInihHandlers.h"
#include "settings/uDIniFile.h"

namespace {

int64_t Nanoseconds(clockid_t Clock) {
  timespec Now;
  clock_gettime(Clock, &Now);
  return int64_t{Now.tv_sec} * 1000000000 + Now.tv_nsec;
}

int64_t PageFaults() {
  rusage Usage{};
  getrusage(RUSAGE_THREAD, &Usage);
  return Usage.ru_minflt + Usage.ru_majflt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string Mode = argv[1];
  const char* File = argv[2];
  int64_t Found = -1;
  const int64_t Faults0 = PageFaults();
  const int64_t Cpu0 = Nanoseconds(CLOCK_THREAD_CPUTIME_ID), Wall0 = Nanoseconds(CLOCK_MONOTONIC);
  if (Mode == "vorkle") {
    TDIniFile Ini(File);
    Found = Ini.SectionCount();
  } else if (Mode == "inih") {
    Found = 0;
    if (ini_parse(File, CountHandler, &Found) != 0) Found = -1;
  } else if (Mode == "inih-store") {
    std::vector<TStoredSection> Sections;
    if (ini_parse(File, StoreHandler, &Sections) == 0) Found = static_cast<int64_t>(Sections.size());
  } else {
    return 2;
  }
  const int64_t Cpu = Nanoseconds(CLOCK_THREAD_CPUTIME_ID) - Cpu0, Wall = Nanoseconds(CLOCK_MONOTONIC) - Wall0;
  const int64_t Faults = PageFaults() - Faults0;
  std::printf("%lld %lld %lld %lld\n", static_cast<long long>(Cpu), static_cast<long long>(Wall),
              static_cast<long long>(Found), static_cast<long long>(Faults));
  return Found < 0 ? 1 : 0;
}
