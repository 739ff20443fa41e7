// Start-up of the program to its first painted window, and its peak memory, next to a minimal
// Qt window of the same size started in the same X session. Each round starts both, in
// alternating order; the figures are the medians of the rounds. Goals: both ratios <= 1.3.
// And the time the splash window adds to the first paint of the main window: the program with
// and without it, in alternating order in one session. Goal: at most 20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/program/uXSession.h"

namespace {

constexpr char ProgramTitle[] = "Vorkle";
constexpr char MinimalTitle[] = "Minimal Window";

struct TStartFigures {
  double MappedSeconds = 0;   // from the start of the process to its window being mapped
  double PaintedSeconds = 0;  // from the start of the process to its first painted picture
  double PeakRssMiB = 0;
  double CpuSeconds = -1;     // CPU time of the process when its first picture was seen
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Error;
};

// Starts Argv, waits for its first painted window, lets it settle, closes the window as the
// window manager's close button does and reads the peak memory of the ended process.
TStartFigures MeasureStart(TXSession& Session, const std::vector<std::string>& Argv,
                           const std::string& Title) {
  TStartFigures Figures;
  const double Begin = MonotonicSeconds();
  const pid_t Pid = Session.Start(Argv);
  if (Pid < 0) {
    Figures.Error = "cannot start " + Argv[0];
    return Figures;
  }
  const TWindowShown Shown = WaitForPaintedWindow(Session, Pid, Title, 30);
  if (Shown.Win) {
    Figures.CpuSeconds = ProcessCpuSeconds(Pid);
    Figures.MappedSeconds = Shown.MappedAt - Begin;
    Figures.PaintedSeconds = Shown.PaintedAt - Begin;
    Figures.Width = Shown.Width;
    Figures.Height = Shown.Height;
    // The start-up work that follows the first paint counts towards the peak too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Session.CloseWindow(Shown.Win);
  } else {
    Figures.Error = "no painted window \"" + Title + "\" of " + Argv[0] + " within 30 s";
  }
  rusage Usage{};
  if (!Session.WaitExit(Pid, 10, Usage) && Figures.Error.empty())
    Figures.Error = Argv[0] + " did not end when its window was closed";
  Figures.PeakRssMiB = static_cast<double>(Usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  return Figures;
}

// Writes the program's settings file in the session: the splash window on or off, and the
// main window in the top-left corner, clear of the splash in the middle of the screen (the
// splash's pixels would otherwise count as the main window's picture).
bool WriteSettings(const TXSession& Session, bool Splash) {
  const std::string Folder = Session.ConfigHome() + "/VorkleTeam/Vorkle";
  std::error_code Error;
  std::filesystem::create_directories(Folder, Error);
  std::ofstream Out(Folder + "/Vorkle.ini", std::ios::binary | std::ios::trunc);
  Out << "\xEF\xBB\xBF\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=" << (Splash ? 1 : 0)
      << "\r\n\r\n[fMain]\r\nLeft=0\r\nTop=0\r\n";
  Out.close();
  return !Error && Out.good();
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const size_t Mid = Values.size() / 2;
  return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

void BM_StartupToFirstPaint(benchmark::State& State) {
  TXSession Session;
  if (!Session.Ok()) {
    State.SkipWithError(Session.Error().c_str());
    return;
  }
  // One unmeasured start of each: the program's first run creates its user data folder, and
  // the measured starts of both programs then find the same warm file caches.
  // The minimal window takes the size of the program's window.
  if (!WriteSettings(Session, true)) {
    State.SkipWithError("cannot write the settings file");
    return;
  }
  const TStartFigures Warm = MeasureStart(Session, {VORKLE_PROGRAM}, ProgramTitle);
  if (!Warm.Error.empty()) {
    State.SkipWithError(Warm.Error.c_str());
    return;
  }
  const std::vector<std::string> Minimal = {VORKLE_MINIMAL_WINDOW, std::to_string(Warm.Width),
                                            std::to_string(Warm.Height), MinimalTitle};
  const TStartFigures WarmMinimal = MeasureStart(Session, Minimal, MinimalTitle);
  if (!WarmMinimal.Error.empty()) {
    State.SkipWithError(WarmMinimal.Error.c_str());
    return;
  }

  std::vector<double> Paint, MinimalPaint, Mapped, MinimalMapped, Rss, MinimalRss;
  bool ProgramFirst = true;
  for (auto _ : State) {
    TStartFigures Program, Reference;
    if (ProgramFirst) {
      Program = MeasureStart(Session, {VORKLE_PROGRAM}, ProgramTitle);
      Reference = MeasureStart(Session, Minimal, MinimalTitle);
    } else {
      Reference = MeasureStart(Session, Minimal, MinimalTitle);
      Program = MeasureStart(Session, {VORKLE_PROGRAM}, ProgramTitle);
    }
    ProgramFirst = !ProgramFirst;
    if (!Program.Error.empty() || !Reference.Error.empty()) {
      State.SkipWithError((Program.Error + Reference.Error).c_str());
      break;
    }
    State.SetIterationTime(Program.PaintedSeconds);
    Paint.push_back(Program.PaintedSeconds * 1000);
    MinimalPaint.push_back(Reference.PaintedSeconds * 1000);
    Mapped.push_back(Program.MappedSeconds * 1000);
    MinimalMapped.push_back(Reference.MappedSeconds * 1000);
    Rss.push_back(Program.PeakRssMiB);
    MinimalRss.push_back(Reference.PeakRssMiB);
  }
  if (Paint.empty()) return;
  State.counters["paint_ms"] = Median(Paint);
  State.counters["minimal_paint_ms"] = Median(MinimalPaint);
  State.counters["paint_ratio"] = Median(Paint) / Median(MinimalPaint);
  State.counters["mapped_ms"] = Median(Mapped);
  State.counters["minimal_mapped_ms"] = Median(MinimalMapped);
  State.counters["rss_MiB"] = Median(Rss);
  State.counters["minimal_rss_MiB"] = Median(MinimalRss);
  State.counters["rss_ratio"] = Median(Rss) / Median(MinimalRss);
  State.counters["size_w"] = Warm.Width;
  State.counters["size_h"] = Warm.Height;
}

void BM_SplashAddedToFirstPaint(benchmark::State& State) {
  TXSession Session;
  if (!Session.Ok()) {
    State.SkipWithError(Session.Error().c_str());
    return;
  }
  // Starts the program with or without the splash and gives its first-paint time in ms.
  // Starts the program with or without the splash: its first-paint time and its CPU time
  // until then, in ms.
  auto Start = [&](bool Splash, double& PaintMs, double& CpuMs) {
    if (!WriteSettings(Session, Splash)) return std::string("cannot write the settings file");
    const TStartFigures Figures = MeasureStart(Session, {VORKLE_PROGRAM}, ProgramTitle);
    PaintMs = Figures.PaintedSeconds * 1000;
    CpuMs = Figures.CpuSeconds * 1000;
    return Figures.Error;
  };
  double Unused = 0, UnusedCpu = 0;
  if (const std::string Error = Start(true, Unused, UnusedCpu); !Error.empty()) {  // warms the file caches
    State.SkipWithError(Error.c_str());
    return;
  }
  std::vector<double> With, Without, CpuWith, CpuWithout;
  bool SplashFirst = true;
  for (auto _ : State) {
    double WithMs = 0, WithoutMs = 0, WithCpu = 0, WithoutCpu = 0;
    std::string Error;
    if (SplashFirst) {
      Error = Start(true, WithMs, WithCpu);
      if (Error.empty()) Error = Start(false, WithoutMs, WithoutCpu);
    } else {
      Error = Start(false, WithoutMs, WithoutCpu);
      if (Error.empty()) Error = Start(true, WithMs, WithCpu);
    }
    SplashFirst = !SplashFirst;
    if (!Error.empty()) {
      State.SkipWithError(Error.c_str());
      break;
    }
    State.SetIterationTime(WithMs / 1000);
    With.push_back(WithMs);
    Without.push_back(WithoutMs);
    CpuWith.push_back(WithCpu);
    CpuWithout.push_back(WithoutCpu);
  }
  if (With.empty()) return;
  State.counters["paint_with_splash_ms"] = Median(With);
  State.counters["paint_without_splash_ms"] = Median(Without);
  State.counters["splash_added_ms"] = Median(With) - Median(Without);
  // The program's own CPU time until its first picture, which a busy machine blurs less.
  State.counters["cpu_with_splash_ms"] = Median(CpuWith);
  State.counters["cpu_without_splash_ms"] = Median(CpuWithout);
  State.counters["splash_added_cpu_ms"] = Median(CpuWith) - Median(CpuWithout);
}

}  // namespace

BENCHMARK(BM_SplashAddedToFirstPaint)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_StartupToFirstPaint)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
