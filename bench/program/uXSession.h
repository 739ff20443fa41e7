// A private X session for whole-program measurements: its own Xvfb on a free display with a
// black root window, openbox as window manager, private HOME and XDG folders, and the
// processes started in it. Everything the session starts is stopped when it ends.
#pragma once

#include <X11/Xlib.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

class TXSession {
 public:
  TXSession();
  ~TXSession();
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;

  // False when the session could not start; Error() then says why.
  bool Ok() const { return FDisplay != nullptr; }
  const std::string& Error() const { return FError; }
  Display* Dpy() const { return FDisplay; }
  // The programs' XDG_CONFIG_HOME (their settings files go below it).
  std::string ConfigHome() const { return FWork + "/config"; }
  // The X server's process: the programs' drawing costs its CPU too.
  pid_t ServerPid() const { return FServer; }

  // Starts a program with the session's environment (output into the session's log);
  // the session stops it at the end unless WaitExit reaped it first. Returns -1 on failure.
  pid_t Start(const std::vector<std::string>& Argv);
  // Runs a tool to its end; returns its exit status, or -1 when it could not run or timed out.
  int32_t Run(const std::vector<std::string>& Argv, double TimeoutSeconds);
  // Waits for the process to end and reaps it; after TimeoutSeconds it sends SIGTERM, then
  // SIGKILL. Fills Usage with the process's resource use and ExitCode (if given) with its exit
  // code, -1 when it did not exit normally. False when it had to be stopped.
  bool WaitExit(pid_t Pid, double TimeoutSeconds, rusage& Usage, int32_t* ExitCode = nullptr);

  // The viewable top-level client window of process Pid named Title, or 0 when none yet.
  Window FindWindow(pid_t Pid, const std::string& Title);
  // Asks the window to close as the window manager's close button does.
  void CloseWindow(Window Win);
  // The window the window manager reports as active (0 when none).
  Window ActiveWindow();

 private:
  pid_t Spawn(const std::vector<std::string>& Argv, int32_t DisplayFd);
  bool StartServer();
  bool WaitForWindowManager(double TimeoutSeconds);
  void Fail(const std::string& Text);

  std::string FWork;                 // private temporary folder, removed at the end
  std::vector<std::string> FEnv;     // environment of every started program
  std::vector<pid_t> FChildren;      // started and not yet reaped, in start order
  Display* FDisplay = nullptr;
  std::string FError;
  pid_t FServer = -1;
  Atom FAtomPid = 0, FAtomName = 0, FAtomUtf8 = 0, FAtomActive = 0;
  Atom FAtomProtocols = 0, FAtomDelete = 0, FAtomWmCheck = 0;
};

// Writes the program's settings file in the session (so no first-run dialog comes): the
// splash window on or off, and the main window in the top-left corner, clear of the splash in
// the middle of the screen (the splash's pixels would otherwise count as the main window's).
bool WriteSettings(const TXSession& Session, bool Splash);

// Fraction (0..1) of the window's pixels that differ from black, the colour of the session's
// root window and so of a mapped window nothing has drawn into yet; -1 when unreadable.
double DrawnFraction(Display* Dpy, Window Win);
// A hash of the window's pixels (0 when unreadable), to see whether its picture changed.
uint64_t PictureHash(Display* Dpy, Window Win);
// CPU seconds the process (all its threads) has used so far, from the scheduler's nanosecond
// statistics, else from the user and system clock ticks; -1 when it cannot be read. Threads
// that have ended are not counted by the first form: take both readings while it runs.
double ProcessCpuSeconds(pid_t Pid);
// CPU time of a process over a period, from its threads' scheduler statistics (nanoseconds):
// every thread counts from its value at the first sample (zero for a thread started later) to
// its value at its last sample, so a thread that ends during the period keeps what it used up
// to the last sample before its end instead of vanishing from the sum. Sample often (every
// 250 ms) when threads may end.
class TCpuMeter {
 public:
  explicit TCpuMeter(pid_t Pid);  // takes the first sample
  void Sample();
  // CPU seconds from the first to the last sample; -1 when the first sample failed.
  double Seconds() const;

 private:
  pid_t FPid;
  bool FOk = false;
  std::map<int64_t, std::pair<int64_t, int64_t>> FThreads;  // thread: first and last value
};

// Seconds on the monotonic clock.
double MonotonicSeconds();
// The value of an environment variable as a positive number, or Default.
double EnvSeconds(const char* Name, double Default);

// When a window appeared and when it was first painted, in monotonic seconds.
struct TWindowShown {
  Window Win = 0;  // 0 when the window did not appear painted in time
  double MappedAt = 0;
  double PaintedAt = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};
// Watches the X server until process Pid shows its viewable window Title with at least half
// of its pixels drawn, polling every 2 ms.
TWindowShown WaitForPaintedWindow(TXSession& Session, pid_t Pid, const std::string& Title,
                                  double TimeoutSeconds);
