// Logging 100,000 debug lines: the log file in direct mode (one write per entry, as the
// program logs with "-Log=Debug") against the C library writing the same entries with
// fwrite and one fflush each, with and without building the entries' text.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/uEnvironment.h"
#include "shell/uLog.h"

namespace {

constexpr int LineCount = 100000;

std::string BenchFileName(const char* Tag) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vorkle-bench-" + Tag + "-" + std::to_string(getpid()) + ".log";
}

std::string Message(int I) { return "Reading 4096 bytes from /home/user/.config/VorkleTeam/Vorkle/line" + std::to_string(I); }

// The log as the program keeps it with "-Log=Debug": the main log, so the file layer's own
// debug lines about each write are built and dropped as in the program.
void BM_LogDirect(benchmark::State& State) {
  const std::string name = BenchFileName("log");
  std::vector<std::string> messages;
  for (int i = 0; i < LineCount; ++i) messages.push_back(Message(i));
  for (auto _ : State) {
    State.PauseTiming();
    std::remove(name.c_str());
    auto log = std::make_unique<TLog>(name, mlDebug, true);
    SetMainLog(log.get());
    State.ResumeTiming();
    for (const std::string& m : messages) LogAdd(m, mlDebug);
    State.PauseTiming();
    SetMainLog(nullptr);
    log.reset();
    State.ResumeTiming();
  }
  std::remove(name.c_str());
  State.SetItemsProcessed(State.iterations() * LineCount);
}
BENCHMARK(BM_LogDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// fwrite and fflush of each entry; BuildText: the entry's text (date-time, level, escaping)
// is built per line as the log does, else the finished entries are written.
void BM_FwriteFflush(benchmark::State& State) {
  const bool buildText = State.range(0) != 0;
  const std::string name = BenchFileName("fwrite");
  std::vector<std::string> messages, entries;
  for (int i = 0; i < LineCount; ++i) {
    messages.push_back(Message(i));
    entries.push_back(LogEntryText(LocalDateTimeNow(), messages.back(), mlDebug) + "\r\n");
  }
  for (auto _ : State) {
    std::FILE* f = std::fopen(name.c_str(), "ab");
    for (int i = 0; i < LineCount; ++i) {
      const std::string entry =
          buildText ? LogEntryText(LocalDateTimeNow(), messages[static_cast<size_t>(i)], mlDebug) + "\r\n"
                    : entries[static_cast<size_t>(i)];
      std::fwrite(entry.data(), 1, entry.size(), f);
      std::fflush(f);
    }
    std::fclose(f);
    State.PauseTiming();
    std::remove(name.c_str());
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * LineCount);
}
BENCHMARK(BM_FwriteFflush)->ArgName("BuildText")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
