// CPU use of the program while a game runs in its active window, next to a bare loop that
// sleeps and wakes every 250 ms over the same period. Goal: at most twice the bare loop.
// A minimal Qt window whose only work is a 250 ms timer with an empty handler runs over the
// same period too: the least any program on the toolkit's event loop spends on that rhythm.
// The period is 60 s; VORKLE_BENCH_CPU_SECONDS sets a shorter one for quick runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "bench/program/uXSession.h"

namespace {

constexpr char ProgramTitle[] = "Vorkle";
constexpr char MinimalTitle[] = "Minimal Timer";

struct TLoopFigures {
  double CpuSeconds = 0;
  int64_t Wakeups = 0;
};

double ThreadCpuSeconds() {
  timespec Now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// Sleeps to the next 250 ms mark until Seconds have passed; returns the CPU the calling
// thread used and how often it was woken.
TLoopFigures BareSleepLoop(double Seconds) {
  rusage Before{}, After{};
  getrusage(RUSAGE_THREAD, &Before);
  const double CpuBefore = ThreadCpuSeconds();
  timespec Next;
  clock_gettime(CLOCK_MONOTONIC, &Next);
  const int64_t Steps = static_cast<int64_t>(Seconds / 0.25);
  for (int64_t i = 0; i < Steps; ++i) {
    Next.tv_nsec += 250'000'000;
    if (Next.tv_nsec >= 1'000'000'000) {
      Next.tv_nsec -= 1'000'000'000;
      ++Next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &Next, nullptr) != 0) {
    }
  }
  TLoopFigures Figures;
  Figures.CpuSeconds = ThreadCpuSeconds() - CpuBefore;
  getrusage(RUSAGE_THREAD, &After);
  Figures.Wakeups = After.ru_nvcsw - Before.ru_nvcsw;
  return Figures;
}

// Gives the window the focus through the window manager and waits until it has it.
bool Activate(TXSession& Session, Window Win) {
  const std::string Id = std::to_string(Win);
  if (Session.Run({"xdotool", "windowactivate", "--sync", Id}, 10) != 0)
    Session.Run({"xdotool", "windowfocus", "--sync", Id}, 10);
  return Session.ActiveWindow() == Win;
}

void BM_RunningGameCpu(benchmark::State& State) {
  const double Period = EnvSeconds("VORKLE_BENCH_CPU_SECONDS", 60);
  TXSession Session;
  if (!Session.Ok()) {
    State.SkipWithError(Session.Error().c_str());
    return;
  }
  // One start and close first: the program's first run creates its user data folder.
  rusage Usage{};
  const pid_t First = Session.Start({VORKLE_PROGRAM});
  const TWindowShown FirstShown = WaitForPaintedWindow(Session, First, ProgramTitle, 30);
  if (FirstShown.Win) Session.CloseWindow(FirstShown.Win);
  if (!FirstShown.Win || !Session.WaitExit(First, 10, Usage)) {
    State.SkipWithError("the program did not show its window and close again");
    return;
  }

  for (auto _ : State) {
    // The reference window first: the program's window must stay the active one afterwards.
    const pid_t Minimal = Session.Start({VORKLE_MINIMAL_WINDOW, "259", "281", MinimalTitle, "250"});
    if (!WaitForPaintedWindow(Session, Minimal, MinimalTitle, 30).Win) {
      State.SkipWithError("the minimal timer window did not appear");
      break;
    }
    const pid_t Pid = Session.Start({VORKLE_PROGRAM});
    const TWindowShown Shown = WaitForPaintedWindow(Session, Pid, ProgramTitle, 30);
    if (!Shown.Win || !Activate(Session, Shown.Win)) {
      State.SkipWithError("the program's window did not appear or could not be activated");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t Idle = PictureHash(Session.Dpy(), Shown.Win);
    Session.Run({"xdotool", "key", "--clearmodifiers", "ctrl+n"}, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t Started = PictureHash(Session.Dpy(), Shown.Win);
    if (Started == Idle) {
      State.SkipWithError("Ctrl+N did not start a game");
      break;
    }

    const double MinimalBefore = ProcessCpuSeconds(Minimal);
    const double CpuBefore = ProcessCpuSeconds(Pid);
    const double ServerBefore = ProcessCpuSeconds(Session.ServerPid());
    const int64_t WakeupsBefore = MainThreadWakeups(Pid);
    const double Begin = MonotonicSeconds();
    auto Loop = std::async(std::launch::async, BareSleepLoop, Period);
    const TLoopFigures Bare = Loop.get();
    const double Elapsed = MonotonicSeconds() - Begin;
    const double Cpu = ProcessCpuSeconds(Pid) - CpuBefore;
    const double MinimalCpu = ProcessCpuSeconds(Minimal) - MinimalBefore;
    const int64_t Wakeups = MainThreadWakeups(Pid) - WakeupsBefore;
    const double ServerCpu = ProcessCpuSeconds(Session.ServerPid()) - ServerBefore;

    // The figures count only when the game ran in the active window all the time.
    const bool StillActive = Session.ActiveWindow() == Shown.Win;
    const bool Ran = PictureHash(Session.Dpy(), Shown.Win) != Started;
    Session.WaitExit(Pid, 0, Usage);  // a running game asks before closing: stop it instead
    Session.WaitExit(Minimal, 0, Usage);
    if (!StillActive || !Ran || CpuBefore < 0 || Cpu < 0 || MinimalBefore < 0) {
      State.SkipWithError(!StillActive ? "the window lost the focus during the measurement"
                                       : "the game's countdown did not run");
      break;
    }
    State.SetIterationTime(Elapsed);
    State.counters["period_s"] = Elapsed;
    State.counters["program_cpu_ms"] = Cpu * 1000;
    State.counters["xserver_cpu_ms"] = ServerCpu * 1000;
    State.counters["bare_loop_cpu_ms"] = Bare.CpuSeconds * 1000;
    State.counters["cpu_ratio"] = Bare.CpuSeconds > 0 ? Cpu / Bare.CpuSeconds : 0;
    State.counters["minimal_qt_timer_cpu_ms"] = MinimalCpu * 1000;
    State.counters["minimal_qt_timer_ratio"] = Bare.CpuSeconds > 0 ? MinimalCpu / Bare.CpuSeconds : 0;
    State.counters["program_cpu_percent"] = Cpu / Elapsed * 100;
    State.counters["program_wakeups_per_s"] = static_cast<double>(Wakeups) / Elapsed;
    State.counters["bare_loop_wakeups_per_s"] = static_cast<double>(Bare.Wakeups) / Elapsed;
  }
}

}  // namespace

BENCHMARK(BM_RunningGameCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
