// CPU use of the whole program (all its threads, from the scheduler's figures) next to the
// same window written plainly in Qt (the reference), each as its own process in one X session:
// - BM_RunningGameCpu: a game running in the active window. Goal: program <= 1.0 x reference.
// - BM_IdleCpuActive: no game, the window active. Goal: program <= 1.0 x reference.
// - BM_IdleCpuInactive: no game, another window active (both measured over the same period).
//   Goal: program <= 1.0 x reference.
// The windows that need the focus are measured one after the other, in alternating order over
// the iterations. Extra lines, not goals: a bare loop that sleeps and wakes every 250 ms in
// this process, and a minimal Qt window (with a 250 ms timer while a game is measured,
// without one when idle) measured over the same periods.
// The period is 60 s; VORKLE_BENCH_CPU_SECONDS sets a shorter one for quick runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bench/program/uXSession.h"

namespace {

constexpr char ProgramTitle[] = "Vorkle";  // the reference shows the same title
constexpr char MinimalTitle[] = "Minimal Window";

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

// A started program with its painted window.
struct TShownProgram {
  pid_t Pid = -1;
  TWindowShown Shown;
};

TShownProgram StartShown(TXSession& Session, const std::vector<std::string>& Argv, const std::string& Title) {
  TShownProgram P;
  P.Pid = Session.Start(Argv);
  if (P.Pid > 0) P.Shown = WaitForPaintedWindow(Session, P.Pid, Title, 60);
  return P;
}

void Stop(TXSession& Session, const TShownProgram& P) {
  rusage Usage{};
  if (P.Pid > 0) Session.WaitExit(P.Pid, 0, Usage);  // a running game asks before closing
}

// CPU seconds of each process over one period, with the bare loop over the same period.
struct TPeriod {
  std::vector<double> Cpu;
  double Elapsed = 0;
  double ServerCpu = 0;
  TLoopFigures Bare;
  bool Ok = true;
};

TPeriod MeasurePeriod(TXSession& Session, const std::vector<pid_t>& Pids, double Seconds) {
  TPeriod P;
  std::vector<TCpuMeter> Meters;
  for (const pid_t Pid : Pids) Meters.emplace_back(Pid);
  TCpuMeter Server(Session.ServerPid());
  const double Begin = MonotonicSeconds();
  auto Loop = std::async(std::launch::async, BareSleepLoop, Seconds);
  // Threads of the toolkit's pool end after some idle seconds: sample while the period runs.
  while (Loop.wait_for(std::chrono::milliseconds(250)) != std::future_status::ready) {
    for (TCpuMeter& Meter : Meters) Meter.Sample();
    Server.Sample();
  }
  P.Bare = Loop.get();
  P.Elapsed = MonotonicSeconds() - Begin;
  for (TCpuMeter& Meter : Meters) {
    Meter.Sample();
    P.Ok = P.Ok && Meter.Seconds() >= 0;
    P.Cpu.push_back(Meter.Seconds());
  }
  Server.Sample();
  P.ServerCpu = Server.Seconds();
  return P;
}

// The program and the reference of the same window size, and the program's first run done
// (it creates its user data folder then).
struct TContenders {
  std::vector<std::string> Program = {VORKLE_PROGRAM};
  std::vector<std::string> Reference;
  std::vector<std::string> Minimal;
  std::string Error;
};

TContenders PrepareContenders(TXSession& Session) {
  TContenders C;
  if (!Session.Ok()) {
    C.Error = Session.Error();
    return C;
  }
  // Without the splash window, whose few seconds on screen would count towards the period.
  if (!WriteSettings(Session, false)) {
    C.Error = "cannot write the settings file";
    return C;
  }
  const TShownProgram First = StartShown(Session, C.Program, ProgramTitle);
  rusage Usage{};
  if (First.Shown.Win) Session.CloseWindow(First.Shown.Win);
  if (!First.Shown.Win || !Session.WaitExit(First.Pid, 30, Usage)) {
    C.Error = "the program did not show its window and close again";
    return C;
  }
  const std::string W = std::to_string(First.Shown.Width), H = std::to_string(First.Shown.Height);
  C.Reference = {VORKLE_REFERENCE_WINDOW, W, H};
  C.Minimal = {VORKLE_MINIMAL_WINDOW, W, H, MinimalTitle};
  return C;
}

// A CPU benchmark's measurement, given its X session, the contenders and the period in seconds.
using TCpuBody = void (*)(benchmark::State&, TXSession&, const TContenders&, double);

// Opens the X session, prepares the contenders and runs Body over the period
// (VORKLE_BENCH_CPU_SECONDS, 60 s by default); a failed preparation is reported instead.
void RunCpuBenchmark(benchmark::State& State, TCpuBody Body) {
  TXSession Session;
  const TContenders C = PrepareContenders(Session);
  if (!C.Error.empty()) {
    State.SkipWithError(C.Error.c_str());
    return;
  }
  Body(State, Session, C, EnvSeconds("VORKLE_BENCH_CPU_SECONDS", 60));
}

// CPU seconds summed over the iterations.
struct TCpuTotals {
  double Program = 0, Reference = 0, Minimal = 0, Bare = 0, Elapsed = 0;
};

double Ratio(double A, double B) { return B > 0 ? A / B : 0; }

// The counters of every CPU benchmark; Periods is the number of measured periods per iteration
// (the minimal window and the bare loop run in each).
void ReportCpu(benchmark::State& State, const TCpuTotals& T, double Periods, const char* MinimalCounter) {
  const double N = static_cast<double>(State.iterations());
  State.counters["period_s"] = T.Elapsed / (Periods * N);
  State.counters["program_cpu_ms"] = T.Program / N * 1000;
  State.counters["reference_cpu_ms"] = T.Reference / N * 1000;
  State.counters["cpu_ratio"] = Ratio(T.Program, T.Reference);
  State.counters[MinimalCounter] = T.Minimal / (Periods * N) * 1000;
  State.counters["bare_loop_cpu_ms"] = T.Bare / (Periods * N) * 1000;
}

// One program with a running game in its active window over one period: its CPU seconds,
// or an error. The minimal window with its 250 ms timer runs over the same period.
struct TGameRun {
  double Cpu = 0, MinimalCpu = 0, ServerCpu = 0, Elapsed = 0;
  TLoopFigures Bare;
  std::string Error;
};

TGameRun MeasureRunningGame(TXSession& Session, const TContenders& C, const std::vector<std::string>& Argv,
                            double Seconds) {
  TGameRun Run;
  std::vector<std::string> MinimalArgv = C.Minimal;
  MinimalArgv.push_back("250");
  const TShownProgram Minimal = StartShown(Session, MinimalArgv, MinimalTitle);
  const TShownProgram P = StartShown(Session, Argv, ProgramTitle);
  if (!Minimal.Shown.Win || !P.Shown.Win || !Activate(Session, P.Shown.Win)) {
    Run.Error = "the windows did not appear or " + Argv[0] + " could not be activated";
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up work done
    const uint64_t Idle = PictureHash(Session.Dpy(), P.Shown.Win);
    Session.Run({"xdotool", "key", "--clearmodifiers", "ctrl+n"}, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t Started = PictureHash(Session.Dpy(), P.Shown.Win);
    if (Started == Idle) {
      Run.Error = "Ctrl+N did not start a game in " + Argv[0];
    } else {
      const TPeriod Period = MeasurePeriod(Session, {P.Pid, Minimal.Pid}, Seconds);
      // The figures count only when the game ran in the active window all the time.
      if (Session.ActiveWindow() != P.Shown.Win)
        Run.Error = Argv[0] + " lost the focus during the measurement";
      else if (PictureHash(Session.Dpy(), P.Shown.Win) == Started)
        Run.Error = "the game's countdown did not run in " + Argv[0];
      else if (!Period.Ok)
        Run.Error = "cannot read the CPU time of the processes";
      Run.Cpu = Period.Cpu[0];
      Run.MinimalCpu = Period.Cpu[1];
      Run.ServerCpu = Period.ServerCpu;
      Run.Elapsed = Period.Elapsed;
      Run.Bare = Period.Bare;
    }
  }
  Stop(Session, P);
  Stop(Session, Minimal);
  return Run;
}

void RunningGameCpu(benchmark::State& State, TXSession& Session, const TContenders& C, double Seconds) {
  TCpuTotals T;
  double ProgramServer = 0, ReferenceServer = 0;
  bool ProgramFirst = true;
  for (auto _ : State) {
    TGameRun A, B;
    if (ProgramFirst) {
      A = MeasureRunningGame(Session, C, C.Program, Seconds);
      if (A.Error.empty()) B = MeasureRunningGame(Session, C, C.Reference, Seconds);
    } else {
      B = MeasureRunningGame(Session, C, C.Reference, Seconds);
      if (B.Error.empty()) A = MeasureRunningGame(Session, C, C.Program, Seconds);
    }
    ProgramFirst = !ProgramFirst;
    if (!A.Error.empty() || !B.Error.empty()) {
      State.SkipWithError((A.Error + B.Error).c_str());
      return;
    }
    State.SetIterationTime(A.Elapsed);
    T.Program += A.Cpu;
    T.Reference += B.Cpu;
    T.Minimal += A.MinimalCpu + B.MinimalCpu;
    T.Bare += A.Bare.CpuSeconds + B.Bare.CpuSeconds;
    T.Elapsed += A.Elapsed + B.Elapsed;
    ProgramServer += A.ServerCpu;
    ReferenceServer += B.ServerCpu;
  }
  ReportCpu(State, T, 2, "minimal_qt_timer_cpu_ms");
  const double N = static_cast<double>(State.iterations());
  State.counters["xserver_cpu_ms_program"] = ProgramServer / N * 1000;
  State.counters["xserver_cpu_ms_reference"] = ReferenceServer / N * 1000;
}

// No game, the window active: program and reference one after the other, each alone with
// an idle minimal window, over one period each.
void IdleCpuActive(benchmark::State& State, TXSession& Session, const TContenders& C, double Seconds) {
  TCpuTotals T;
  bool ProgramFirst = true;
  for (auto _ : State) {
    const double ElapsedBefore = T.Elapsed;
    for (int Turn = 0; Turn < 2; ++Turn) {
      const int Which = (Turn == 0) == ProgramFirst ? 0 : 1;  // 0: program, 1: reference
      const auto& Argv = Which == 0 ? C.Program : C.Reference;
      const TShownProgram Idle = StartShown(Session, C.Minimal, MinimalTitle);
      const TShownProgram P = StartShown(Session, Argv, ProgramTitle);
      std::string Error;
      if (!Idle.Shown.Win || !P.Shown.Win || !Activate(Session, P.Shown.Win)) {
        Error = "the windows did not appear or " + Argv[0] + " could not be activated";
      } else {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work done
        const TPeriod Period = MeasurePeriod(Session, {P.Pid, Idle.Pid}, Seconds);
        if (Session.ActiveWindow() != P.Shown.Win) Error = Argv[0] + " lost the focus during the measurement";
        if (!Period.Ok) Error = "cannot read the CPU time of the processes";
        (Which == 0 ? T.Program : T.Reference) += Period.Cpu[0];
        T.Minimal += Period.Cpu[1];
        T.Bare += Period.Bare.CpuSeconds;
        T.Elapsed += Period.Elapsed;
      }
      Stop(Session, P);
      Stop(Session, Idle);
      if (!Error.empty()) {
        State.SkipWithError(Error.c_str());
        return;
      }
    }
    ProgramFirst = !ProgramFirst;
    State.SetIterationTime((T.Elapsed - ElapsedBefore) / 2);
  }
  ReportCpu(State, T, 2, "minimal_idle_cpu_ms");
}

// No game, both windows inactive (the minimal window has the focus): both measured over the
// same period.
void IdleCpuInactive(benchmark::State& State, TXSession& Session, const TContenders& C, double Seconds) {
  TCpuTotals T;
  for (auto _ : State) {
    const TShownProgram P = StartShown(Session, C.Program, ProgramTitle);
    const TShownProgram R = StartShown(Session, C.Reference, ProgramTitle);
    const TShownProgram Idle = StartShown(Session, C.Minimal, MinimalTitle);
    std::string Error;
    if (!P.Shown.Win || !R.Shown.Win || !Idle.Shown.Win || !Activate(Session, Idle.Shown.Win)) {
      Error = "the windows did not appear or the minimal window could not be activated";
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const TPeriod Period = MeasurePeriod(Session, {P.Pid, R.Pid, Idle.Pid}, Seconds);
      if (Session.ActiveWindow() != Idle.Shown.Win) Error = "the minimal window lost the focus";
      if (!Period.Ok) Error = "cannot read the CPU time of the processes";
      T.Program += Period.Cpu[0];
      T.Reference += Period.Cpu[1];
      T.Minimal += Period.Cpu[2];
      T.Bare += Period.Bare.CpuSeconds;
      T.Elapsed += Period.Elapsed;
      State.SetIterationTime(Period.Elapsed);
    }
    Stop(Session, Idle);
    Stop(Session, R);
    Stop(Session, P);
    if (!Error.empty()) {
      State.SkipWithError(Error.c_str());
      return;
    }
  }
  ReportCpu(State, T, 1, "minimal_idle_cpu_ms");
}

void BM_RunningGameCpu(benchmark::State& State) { RunCpuBenchmark(State, RunningGameCpu); }
void BM_IdleCpuActive(benchmark::State& State) { RunCpuBenchmark(State, IdleCpuActive); }
void BM_IdleCpuInactive(benchmark::State& State) { RunCpuBenchmark(State, IdleCpuInactive); }

}  // namespace

BENCHMARK(BM_RunningGameCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleCpuActive)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleCpuInactive)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
