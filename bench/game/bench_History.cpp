#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QComboBox>

#include "bench/game/BenchBoard.h"
#include "game/uHistory.h"
#include "game/ufStatistics.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the benchmark's databases, removed at the end of the run.
struct TBenchFolder {
  fs::path Path;
  TBenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorkle-history-bench.XXXXXX").string();
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~TBenchFolder() { fs::remove_all(Path); }
};

TBenchFolder& Folder() {
  static TBenchFolder folder;
  return folder;
}

// A typical game: Words words of 3 to 9 letters, found over three minutes.
THistoryGame TypicalGame(int32_t Index, int32_t Words) {
  THistoryGame g;
  g.Played = "2026-12-17 10:00:00";
  g.BoardCode = "4x4-RQX-7J76T6SAB92";
  g.CubeSet = Index % 3 == 0 ? "English Masters.csv" : "English 1986 (easy).csv";
  g.Width = g.Height = 4 + Index % 2;
  g.GameTime = 180;
  g.Language = Index % 5 == 0 ? "German" : "English";
  g.WordList = "/usr/share/dict/words";
  for (int32_t w = 0; w < Words; ++w) {
    const int32_t letters = 3 + (w * 7 + Index) % 7;
    g.Words.push_back({std::string(static_cast<size_t>(letters), static_cast<char>('A' + (w + Index) % 26)) +
                           std::to_string(w),
                       letters - 2, 0.9 * w});
  }
  g.Score = Words * 2;
  g.PossibleWords = Words * 3;
  g.PossiblePoints = Words * 6;
  return g;
}

// Storing one game of 200 words, the commit included.
void BM_StoreGame200Words(benchmark::State& State) {
  const std::string file = (Folder().Path / "store.sqlite").string();
  THistory history;
  if (history.Open(file) != hsWritable) {
    State.SkipWithError("the history did not open");
    return;
  }
  THistoryGame game = TypicalGame(1, 200);
  for (auto _ : State) {
    if (!history.Add(game)) State.SkipWithError("not stored");
  }
}
BENCHMARK(BM_StoreGame200Words)->Unit(benchmark::kMillisecond);

// A history of Games typical games (20 words each), made once per size.
const std::string& FilledHistory(int32_t Games) {
  static std::string file;
  static int32_t filled = 0;
  if (filled != Games) {
    file = (Folder().Path / ("filled-" + std::to_string(Games) + ".sqlite")).string();
    fs::remove(file);
    THistory history;
    history.Open(file);
    for (int32_t i = 0; i < Games; ++i) {
      THistoryGame g = TypicalGame(i, 20);
      history.Add(g);
    }
    filled = Games;
  }
  return file;
}

// What the statistics window reads when it opens: the summary, the points of every game and
// the word lengths, over 100,000 games.
void BM_StatisticsOpen100k(benchmark::State& State) {
  const std::string& file = FilledHistory(100000);
  for (auto _ : State) {
    THistory history;
    history.Open(file);
    benchmark::DoNotOptimize(history.Statistics({}));
  }
  State.counters["file MiB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
  State.counters["KiB per 1000 games"] = static_cast<double>(fs::file_size(file)) / 1024 / 100;
}
BENCHMARK(BM_StatisticsOpen100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// A filter change over 100,000 games: the same figures for 5 x 5 boards of one cube set.
void BM_StatisticsFilter100k(benchmark::State& State) {
  THistory history;
  history.Open(FilledHistory(100000));
  const THistoryFilter filter{5, 5, "English Masters.csv", ""};
  for (auto _ : State) {
    benchmark::DoNotOptimize(history.Statistics(filter));
  }
}
BENCHMARK(BM_StatisticsFilter100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The statistics window over 100,000 games, from its opening to its first painted picture
// (the charts' library already loaded by an untimed opening, as it stays for the run): the
// figures read, the charts built over every game, the latest games listed, and the window drawn.
void BM_StatisticsWindow100k(benchmark::State& State) {
  EnsureGuiApplication();
  THistory history;
  history.Open(FilledHistory(100000));
  ShowStatistics(history).hide();
  for (auto _ : State) {
    TfStatistics& window = ShowStatistics(history);
    benchmark::DoNotOptimize(window.grab());
    State.PauseTiming();
    window.hide();
    State.ResumeTiming();
  }
  delete StatisticsDialog();
}
BENCHMARK(BM_StatisticsWindow100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// A filter change in the window over 100,000 games: the figures, charts and list of 5 x 5 games.
void BM_StatisticsWindowFilter100k(benchmark::State& State) {
  EnsureGuiApplication();
  THistory history;
  history.Open(FilledHistory(100000));
  TfStatistics& window = ShowStatistics(history);
  int32_t index = 0;
  for (auto _ : State) {
    index = index == 1 ? 2 : 1;  // 4 x 4, then 5 x 5
    window.SizeFilter().setCurrentIndex(index);
    benchmark::DoNotOptimize(window.grab());
  }
  delete StatisticsDialog();
}
BENCHMARK(BM_StatisticsWindowFilter100k)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
