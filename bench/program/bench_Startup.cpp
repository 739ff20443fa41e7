// Start-up of the program to its first painted main window, and its peak memory, next to the
// same window written plainly in Qt (the reference) of the same size, started in the same X
// session. Each round starts every contender, in rotating order; the figures are the medians
// of the rounds. Goals: both ratios <= 1.0. Extra lines: the program without its splash
// window and a minimal Qt window that draws nothing.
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
  // the measured starts then find the same warm file caches. The reference and the minimal
  // window take the size of the program's window.
  if (!WriteSettings(Session, true)) {
    State.SkipWithError("cannot write the settings file");
    return;
  }
  const TStartFigures Warm = MeasureStart(Session, {VORKLE_PROGRAM}, ProgramTitle);
  if (!Warm.Error.empty()) {
    State.SkipWithError(Warm.Error.c_str());
    return;
  }
  const std::string W = std::to_string(Warm.Width), H = std::to_string(Warm.Height);
  // The program as a user starts it (splash window on, the default) and without the splash;
  // the reference (the same window written plainly in Qt); the minimal window.
  struct TContender {
    std::vector<std::string> Argv;
    std::string Title;
    int32_t Splash;  // -1: not the program
    std::vector<double> Paint, Cpu, Rss;
  };
  std::vector<TContender> All = {{{VORKLE_PROGRAM}, ProgramTitle, 1, {}, {}, {}},
                                 {{VORKLE_REFERENCE_WINDOW, W, H}, ProgramTitle, -1, {}, {}, {}},
                                 {{VORKLE_PROGRAM}, ProgramTitle, 0, {}, {}, {}},
                                 {{VORKLE_MINIMAL_WINDOW, W, H, MinimalTitle}, MinimalTitle, -1, {}, {}, {}}};
  for (TContender& C : All)
    if (C.Splash < 0 && !MeasureStart(Session, C.Argv, C.Title).Error.empty()) {
      State.SkipWithError(("cannot start " + C.Argv[0]).c_str());
      return;
    }
  // Each round starts all of them, the first of the last round going last.
  size_t First = 0;
  for (auto _ : State) {
    for (size_t k = 0; k < All.size(); ++k) {
      TContender& C = All[(First + k) % All.size()];
      if (C.Splash >= 0 && !WriteSettings(Session, C.Splash == 1)) {
        State.SkipWithError("cannot write the settings file");
        return;
      }
      const TStartFigures F = MeasureStart(Session, C.Argv, C.Title);
      if (!F.Error.empty()) {
        State.SkipWithError(F.Error.c_str());
        return;
      }
      C.Paint.push_back(F.PaintedSeconds * 1000);
      C.Cpu.push_back(F.CpuSeconds * 1000);
      C.Rss.push_back(F.PeakRssMiB);
      if (&C == &All[0]) State.SetIterationTime(F.PaintedSeconds);
    }
    First = (First + 1) % All.size();
  }
  if (All[0].Paint.empty()) return;
  const TContender &Program = All[0], &Reference = All[1], &NoSplash = All[2], &Minimal = All[3];
  State.counters["paint_ms"] = Median(Program.Paint);
  State.counters["reference_paint_ms"] = Median(Reference.Paint);
  State.counters["paint_ratio"] = Median(Program.Paint) / Median(Reference.Paint);
  // The process's CPU time until its first picture was seen, which a busy machine blurs less.
  State.counters["cpu_to_paint_ms"] = Median(Program.Cpu);
  State.counters["reference_cpu_to_paint_ms"] = Median(Reference.Cpu);
  State.counters["cpu_to_paint_ratio"] = Median(Program.Cpu) / Median(Reference.Cpu);
  State.counters["rss_MiB"] = Median(Program.Rss);
  State.counters["reference_rss_MiB"] = Median(Reference.Rss);
  State.counters["rss_ratio"] = Median(Program.Rss) / Median(Reference.Rss);
  State.counters["nosplash_paint_ms"] = Median(NoSplash.Paint);
  State.counters["nosplash_cpu_to_paint_ms"] = Median(NoSplash.Cpu);
  State.counters["nosplash_rss_MiB"] = Median(NoSplash.Rss);
  State.counters["minimal_paint_ms"] = Median(Minimal.Paint);
  State.counters["minimal_rss_MiB"] = Median(Minimal.Rss);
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
  std::vector<double> With, Without, CpuWith, CpuWithout, Added, CpuAdded;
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
    Added.push_back(WithMs - WithoutMs);
    CpuAdded.push_back(WithCpu - WithoutCpu);
  }
  if (With.empty()) return;
  State.counters["paint_with_splash_ms"] = Median(With);
  State.counters["paint_without_splash_ms"] = Median(Without);
  // The added time is the median of the differences within each pair of starts, which lie
  // next to each other in time: a machine whose speed drifts during the run blurs it less
  // than the difference of the two medians.
  State.counters["splash_added_ms"] = Median(Added);
  // The program's own CPU time until its first picture, which a busy machine blurs less.
  State.counters["cpu_with_splash_ms"] = Median(CpuWith);
  State.counters["cpu_without_splash_ms"] = Median(CpuWithout);
  State.counters["splash_added_cpu_ms"] = Median(CpuAdded);
}

}  // namespace

BENCHMARK(BM_SplashAddedToFirstPaint)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_StartupToFirstPaint)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
