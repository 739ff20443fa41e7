/*
 * Runs programs inside a private X display: a virtual Xvfb server with an openbox window manager,
 * children started with a filtered environment whose home and XDG folders live under a temporary
 * folder, and Xlib helpers that find, read and close their windows. The TXSession constructor
 * creates the folder, starts the server and then the window manager; the destructor closes the
 * connection, ends every child still recorded and removes the folder. A measurement calls Start,
 * then WaitForPaintedWindow (which polls FindWindow and the pixel readers), then CloseWindow, then
 * WaitExit for the exit and its resource usage. CPU time comes from /proc scheduler statistics,
 * falling back to clock ticks, either per process or per thread through TCpuMeter.
 */
#include "bench/program/uXSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// X errors are expected (a window can vanish between two requests); callers see failed
// requests through their results, so the default handler, which exits, must not run.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool OnPath(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  std::stringstream Dirs(Path ? Path : "");
  // Empty entries are skipped, so a PATH such as "/usr/bin::/bin" checks only /usr/bin and /bin.
  for (std::string Dir; std::getline(Dirs, Dir, ':');)
    if (!Dir.empty() && access((Dir + "/" + Name).c_str(), X_OK) == 0) return true;
  return false;
}

void SleepSeconds(double Seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}

// The 32-bit items of a window property, empty when it is missing.
std::vector<unsigned long> CardinalProperty(Display* Dpy, Window Win, Atom Name, Atom Type) {
  Atom ActualType = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  std::vector<unsigned long> Result;
  // The length argument counts 32-bit units, so at most 16 items are read; format-32 data fills
  // one long per item, whatever the size of long.
  if (XGetWindowProperty(Dpy, Win, Name, 0, 16, False, Type, &ActualType, &Format, &Count, &After,
                         &Data) == Success &&
      Data && Format == 32) {
    const auto* Items = reinterpret_cast<const unsigned long*>(Data);  // Xlib stores longs
    Result.assign(Items, Items + Count);
  }
  if (Data) XFree(Data);
  return Result;
}

std::string TextProperty(Display* Dpy, Window Win, Atom Name, Atom Type) {
  Atom ActualType = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  std::string Result;
  // 1024 units of 32 bits allow up to 4096 bytes of text; a longer title comes back cut.
  if (XGetWindowProperty(Dpy, Win, Name, 0, 1024, False, Type, &ActualType, &Format, &Count,
                         &After, &Data) == Success &&
      Data && Format == 8)
    Result.assign(reinterpret_cast<const char*>(Data), Count);
  if (Data) XFree(Data);
  return Result;
}

std::string WindowTitle(Display* Dpy, Window Win, Atom NetName, Atom Utf8) {
  // The EWMH UTF-8 title comes first; the ICCCM name is read only when that one is empty or
  // missing.
  std::string Title = TextProperty(Dpy, Win, NetName, Utf8);
  if (Title.empty()) Title = TextProperty(Dpy, Win, XA_WM_NAME, XA_STRING);
  return Title;
}

// Reads the window's pixels and hands each 24-bit colour to Visit; false when unreadable.
template <typename TVisit>
bool VisitPixels(Display* Dpy, Window Win, TVisit&& Visit) {
  XWindowAttributes Attr;
  // XGetImage fails on a window that is not viewable, so such a window is reported as unreadable
  // without issuing the request.
  if (!XGetWindowAttributes(Dpy, Win, &Attr) || Attr.map_state != IsViewable) return false;
  XImage* Image = XGetImage(Dpy, Win, 0, 0, static_cast<unsigned>(Attr.width),
                            static_cast<unsigned>(Attr.height), AllPlanes, ZPixmap);
  if (!Image) return false;
  for (int y = 0; y < Image->height; ++y)
    for (int x = 0; x < Image->width; ++x) Visit(XGetPixel(Image, x, y) & 0xFFFFFFu);
  XDestroyImage(Image);
  return true;
}

}  // namespace

TXSession::TXSession() {
  char Template[] = "/tmp/vorkle-bench.XXXXXX";
  // The folder comes first: once FWork is set, the destructor removes it on every later failure
  // path.
  if (!mkdtemp(Template)) {
    Fail("cannot create a temporary folder");
    return;
  }
  FWork = Template;
  if (!OnPath("Xvfb")) {
    Fail("Xvfb is not installed");
    return;
  }
  if (!OnPath("openbox")) {
    Fail("openbox is not installed");
    return;
  }
  if (!StartServer()) return;
  // The manager is spawned only after StartServer, so it inherits FEnv and with it the new
  // DISPLAY. On failure the connection is closed here, while Xvfb stays in FChildren for the
  // destructor to end.
  if (Spawn({"openbox", "--sm-disable"}, -1) < 0 || !WaitForWindowManager(10)) {
    Fail("openbox did not start");
    XCloseDisplay(FDisplay);
    FDisplay = nullptr;
  }
}

TXSession::~TXSession() {
  // The connection goes first: Xlib ends the process when its server disappears under it.
  if (FDisplay) XCloseDisplay(FDisplay);
  // Each child gets SIGTERM before any wait, newest first, so Xvfb, started first, is signalled
  // last. WaitExit erases each pid it reaps, which is what ends the loop; a child still running
  // after 3 s is sent SIGTERM again and then SIGKILL.
  for (auto It = FChildren.rbegin(); It != FChildren.rend(); ++It) kill(*It, SIGTERM);
  while (!FChildren.empty()) {
    rusage Usage;
    WaitExit(FChildren.back(), 3, Usage);
  }
  if (!FWork.empty()) {
    std::error_code Ignored;
    std::filesystem::remove_all(FWork, Ignored);
  }
}

void TXSession::Fail(const std::string& Text) {
  // Only the first failure is kept; later ones are usually consequences of it.
  if (FError.empty()) FError = Text;
}

bool TXSession::StartServer() {
  int Pipe[2];
  // With O_CLOEXEC the pipe stays closed in every later child. Spawn makes the write end survive
  // only as descriptor 3 of Xvfb.
  if (pipe2(Pipe, O_CLOEXEC) != 0) {
    Fail("cannot create a pipe");
    return false;
  }
  // The server picks a free display itself and writes its number to descriptor 3.
  FServer = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24",
                              "-nolisten", "tcp", "-br"},
                             Pipe[1]);
  // The parent drops its write end so that read sees end of file if Xvfb exits without writing.
  close(Pipe[1]);
  std::string Number;
  pollfd Wait{Pipe[0], POLLIN, 0};
  // The loop reads until a newline, end of file, or 10 s without data. For example, "1\n" gives
  // Number "1" and DisplayName ":1".
  while (FServer > 0 && poll(&Wait, 1, 10000) > 0) {
    char Buffer[16];
    const ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer);
    if (Got <= 0) break;
    Number.append(Buffer, static_cast<size_t>(Got));
    if (Number.find('\n') != std::string::npos) break;
  }
  close(Pipe[0]);
  while (!Number.empty() && (Number.back() == '\n' || Number.back() == '\r')) Number.pop_back();
  if (Number.empty()) {
    Fail("Xvfb did not report a display");
    return false;
  }
  const std::string DisplayName = ":" + Number;
  // The handler is installed before the first connection, so no X error reported on it runs the
  // default handler.
  XSetErrorHandler(IgnoreXError);
  FDisplay = XOpenDisplay(DisplayName.c_str());
  if (!FDisplay) {
    Fail("cannot connect to Xvfb on " + DisplayName);
    return false;
  }
  FAtomPid = XInternAtom(FDisplay, "_NET_WM_PID", False);
  FAtomName = XInternAtom(FDisplay, "_NET_WM_NAME", False);
  FAtomUtf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
  FAtomActive = XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False);
  FAtomProtocols = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
  FAtomDelete = XInternAtom(FDisplay, "WM_DELETE_WINDOW", False);
  FAtomWmCheck = XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False);

  // The started programs see only private folders and this display.
  const std::vector<std::pair<std::string, std::string>> Private = {
      {"HOME", "/home"},          {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},
      {"XDG_CACHE_HOME", "/cache"}, {"XDG_STATE_HOME", "/state"},   {"XDG_RUNTIME_DIR", "/runtime"}};
  const std::vector<std::string> Dropped = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                            "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"};
  for (char** Entry = environ; *Entry; ++Entry) {
    const std::string Text = *Entry;
    const std::string Name = Text.substr(0, Text.find('='));
    // Inherited entries are kept unless they are dropped outright or replaced by a private folder
    // below, so each name ends up in FEnv only once.
    bool Keep = std::find(Dropped.begin(), Dropped.end(), Name) == Dropped.end();
    for (const auto& [Var, Sub] : Private) Keep = Keep && Name != Var;
    if (Keep) FEnv.push_back(Text);
  }
  for (const auto& [Var, Sub] : Private) {
    std::filesystem::create_directories(FWork + Sub);
    // Each folder lies under FWork, so XDG_CONFIG_HOME becomes FWork + "/config", and that is
    // where WriteSettings writes.
    FEnv.push_back(Var + "=" + FWork + Sub);
  }
  // The XDG base directory specification requires the runtime directory to be accessible to its
  // owner only.
  chmod((FWork + "/runtime").c_str(), 0700);
  FEnv.push_back("DISPLAY=" + DisplayName);
  FEnv.push_back("QT_QPA_PLATFORM=xcb");
  return true;
}

bool TXSession::WaitForWindowManager(double TimeoutSeconds) {
  const double Until = MonotonicSeconds() + TimeoutSeconds;
  const Window Root = DefaultRootWindow(FDisplay);
  while (MonotonicSeconds() < Until) {
    const auto Check = CardinalProperty(FDisplay, Root, FAtomWmCheck, XA_WINDOW);
    XWindowAttributes Attr;
    // The EWMH check property names a window kept by the running manager; reading its attributes
    // also rejects a property that points to a window that no longer exists.
    if (!Check.empty() && XGetWindowAttributes(FDisplay, Check[0], &Attr)) return true;
    SleepSeconds(0.02);
  }
  return false;
}

pid_t TXSession::Spawn(const std::vector<std::string>& Argv, int32_t DisplayFd) {
  std::vector<char*> Args, Env;
  for (const auto& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
  Args.push_back(nullptr);
  for (const auto& E : FEnv) Env.push_back(const_cast<char*>(E.c_str()));
  Env.push_back(nullptr);
  // Xvfb is spawned before FEnv is filled, so it receives the benchmark's own environment.
  char** EnvP = FEnv.empty() ? environ : Env.data();
  const int Log = open((FWork + "/programs.log").c_str(),
                       O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (Log < 0) return -1;
  const pid_t Pid = fork();
  if (Pid == 0) {
    // Only async-signal-safe calls until exec.
    dup2(Log, STDOUT_FILENO);
    dup2(Log, STDERR_FILENO);
    // dup2 onto the same descriptor leaves its close-on-exec flag set, so when the pipe already is
    // descriptor 3 the flag is cleared directly; dup2 to 3 gives a copy without the flag.
    if (DisplayFd == 3)
      fcntl(3, F_SETFD, 0);
    else if (DisplayFd >= 0)
      dup2(DisplayFd, 3);
    execvpe(Args[0], Args.data(), EnvP);
    // Reached only when exec fails; 127 is the shell's code for a command not found.
    _exit(127);
  }
  close(Log);
  // A failed fork returns -1 and records nothing.
  if (Pid > 0) FChildren.push_back(Pid);
  return Pid;
}

pid_t TXSession::Start(const std::vector<std::string>& Argv) { return Spawn(Argv, -1); }

int32_t TXSession::Run(const std::vector<std::string>& Argv, double TimeoutSeconds) {
  const pid_t Pid = Spawn(Argv, -1);
  if (Pid < 0) return -1;
  rusage Usage;
  int32_t Code = -1;
  // -1 stands for a failed spawn, a timeout (the child is then ended) and an end by a signal.
  return WaitExit(Pid, TimeoutSeconds, Usage, &Code) ? Code : -1;
}

bool TXSession::WaitExit(pid_t Pid, double TimeoutSeconds, rusage& Usage, int32_t* ExitCode) {
  int WaitStatus = 0;
  bool Stopped = false;
  const double Until = MonotonicSeconds() + TimeoutSeconds;
  pid_t Done = 0;
  // Polls every 5 ms. wait4 fills Usage at the reap, which is how callers get the peak memory of
  // the ended process.
  while ((Done = wait4(Pid, &WaitStatus, WNOHANG, &Usage)) == 0 && MonotonicSeconds() < Until)
    SleepSeconds(0.005);
  // Past the timeout the child gets SIGTERM and 3 s of grace, then SIGKILL and a blocking wait.
  // The result is then false even though the child was reaped.
  if (Done == 0) {
    Stopped = true;
    kill(Pid, SIGTERM);
    const double Grace = MonotonicSeconds() + 3;
    while ((Done = wait4(Pid, &WaitStatus, WNOHANG, &Usage)) == 0 && MonotonicSeconds() < Grace)
      SleepSeconds(0.01);
    if (Done == 0) {
      kill(Pid, SIGKILL);
      Done = wait4(Pid, &WaitStatus, 0, &Usage);
    }
  }
  // The pid is forgotten in every case, so the destructor never waits for it twice.
  std::erase(FChildren, Pid);
  if (ExitCode) *ExitCode = Done == Pid && WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
  return Done == Pid && !Stopped;
}

Window TXSession::FindWindow(pid_t Pid, const std::string& Title) {
  // Depth-first walk of the whole tree from the root, because openbox reparents client windows
  // into its frames.
  std::vector<Window> Pending = {DefaultRootWindow(FDisplay)};
  while (!Pending.empty()) {
    const Window Parent = Pending.back();
    Pending.pop_back();
    Window RootReturn = 0, ParentReturn = 0, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(FDisplay, Parent, &RootReturn, &ParentReturn, &Children, &Count)) continue;
    for (unsigned i = 0; i < Count; ++i) {
      const Window Win = Children[i];
      const auto Owner = CardinalProperty(FDisplay, Win, FAtomPid, XA_CARDINAL);
      XWindowAttributes Attr;
      // A match needs the owner's pid in _NET_WM_PID, a viewable state and an exactly equal title;
      // the children of a matching window are not searched.
      if (!Owner.empty() && Owner[0] == static_cast<unsigned long>(Pid) &&
          XGetWindowAttributes(FDisplay, Win, &Attr) && Attr.map_state == IsViewable &&
          WindowTitle(FDisplay, Win, FAtomName, FAtomUtf8) == Title) {
        XFree(Children);
        return Win;
      }
      // Windows that do not match are queued so their subtrees are searched too.
      Pending.push_back(Win);
    }
    if (Children) XFree(Children);
  }
  return 0;
}

void TXSession::CloseWindow(Window Win) {
  XEvent Event{};
  Event.xclient.type = ClientMessage;
  Event.xclient.window = Win;
  Event.xclient.message_type = FAtomProtocols;
  Event.xclient.format = 32;
  // This is the WM_DELETE_WINDOW protocol message that a close button sends: the program handles
  // it as a user's close.
  Event.xclient.data.l[0] = static_cast<long>(FAtomDelete);
  Event.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDisplay, Win, False, NoEventMask, &Event);
  // Without a flush the request could stay in Xlib's buffer, since no reply-bearing call follows.
  XFlush(FDisplay);
}

Window TXSession::ActiveWindow() {
  const auto Active = CardinalProperty(FDisplay, DefaultRootWindow(FDisplay), FAtomActive, XA_WINDOW);
  // 0 when the manager has not set an active window.
  return Active.empty() ? 0 : Active[0];
}

bool WriteSettings(const TXSession& Session, bool Splash) {
  const std::string Folder = Session.ConfigHome() + "/VorkleTeam/Vorkle";
  std::error_code Error;
  std::filesystem::create_directories(Folder, Error);
  // Truncating gives each start exactly this content: the splash option and a window placed at
  // 0,0, whatever the previous run stored.
  std::ofstream Out(Folder + "/Vorkle.ini", std::ios::binary | std::ios::trunc);
  Out << "\xEF\xBB\xBF\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=" << (Splash ? 1 : 0)
      << "\r\n\r\n[fMain]\r\nLeft=0\r\nTop=0\r\n";
  Out.close();
  // false when the folder could not be made or any write failed.
  return !Error && Out.good();
}

double DrawnFraction(Display* Dpy, Window Win) {
  uint64_t Drawn = 0, All = 0;
  if (!VisitPixels(Dpy, Win, [&](unsigned long Colour) {
        ++All;
        // A pixel counts as drawn when any of its colour bits is set. A 100 x 100 window with 6000
        // such pixels gives 0.6.
        Drawn += Colour != 0;
      }))
    return -1;
  // -1 both when the window cannot be read and when it has no pixels, so callers compare against a
  // threshold without dividing by zero.
  return All ? static_cast<double>(Drawn) / static_cast<double>(All) : -1;
}

uint64_t PictureHash(Display* Dpy, Window Win) {
  uint64_t Hash = 14695981039346656037ull;  // FNV-1a
  if (!VisitPixels(Dpy, Win, [&](unsigned long Colour) {
        // Pixels enter in row order, so the hash reflects both the colours and where they are.
        Hash = (Hash ^ Colour) * 1099511628211ull;
      }))
    return 0;
  return Hash;
}

namespace {

// The text of a /proc file, empty when it cannot be read.
std::string ReadProc(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

bool ParseInt(std::string_view Text, int64_t& Value) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End != Text.data();
}

}  // namespace

namespace {

// CPU seconds from the threads' scheduler statistics (nanoseconds on the CPU); -1 when the
// kernel does not provide them.
double ScheduledSeconds(pid_t Pid) {
  const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
  std::error_code Error;
  int64_t Nanoseconds = 0;
  bool Any = false;
  for (const auto& Task : std::filesystem::directory_iterator(Tasks, Error)) {
    int64_t Value = 0;
    // One unreadable thread makes the whole figure -1, so the caller falls back instead of using a
    // partial sum. Threads that have already ended are no longer listed and are not counted.
    if (!ParseInt(ReadProc(Task.path().string() + "/schedstat"), Value)) return -1;
    Nanoseconds += Value;
    Any = true;
  }
  return Any && !Error ? static_cast<double>(Nanoseconds) * 1e-9 : -1;
}

}  // namespace

double ProcessCpuSeconds(pid_t Pid) {
  // Clock ticks are 10 ms: too coarse for a program that sleeps almost all the time.
  if (const double Scheduled = ScheduledSeconds(Pid); Scheduled >= 0) return Scheduled;
  const std::string Stat = ReadProc("/proc/" + std::to_string(Pid) + "/stat");
  // The command name may hold blanks and parentheses: the fields that follow start after
  // the last ')'. utime and stime are fields 14 and 15, the 12th and 13th after it.
  const size_t Close = Stat.rfind(')');
  if (Close == std::string::npos) return -1;
  std::stringstream Fields(Stat.substr(Close + 1));
  std::string Field;
  int64_t Ticks = 0;
  // Field 3 is the first after ')', so field n is the (n-2)th one read here.
  for (int i = 1; i <= 13 && Fields >> Field; ++i) {
    int64_t Value = 0;
    if (i >= 12) {
      if (!ParseInt(Field, Value)) return -1;
      Ticks += Value;
    }
  }
  return static_cast<double>(Ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

// Each thread's nanoseconds on the CPU so far; false when the process cannot be read.
bool ThreadNanoseconds(pid_t Pid, std::map<int64_t, int64_t>& Threads) {
  std::error_code Error;
  Threads.clear();
  for (const auto& Task : std::filesystem::directory_iterator("/proc/" + std::to_string(Pid) + "/task", Error)) {
    int64_t Id = 0, Value = 0;
    // Entries are keyed by thread id. A thread whose schedstat cannot be read is left out instead
    // of failing the whole sample.
    if (!ParseInt(Task.path().filename().string(), Id)) continue;
    if (ParseInt(ReadProc(Task.path().string() + "/schedstat"), Value)) Threads[Id] = Value;
  }
  return !Error && !Threads.empty();
}

}  // namespace

TCpuMeter::TCpuMeter(pid_t Pid) : FPid(Pid) {
  std::map<int64_t, int64_t> Threads;
  FOk = ThreadNanoseconds(Pid, Threads);
  // Each thread keeps a pair (first sample, latest sample); at construction both equal the current
  // value, so Seconds starts at 0.
  for (const auto& [Id, Value] : Threads) FThreads[Id] = {Value, Value};
}

void TCpuMeter::Sample() {
  std::map<int64_t, int64_t> Threads;
  if (!ThreadNanoseconds(FPid, Threads)) return;
  for (const auto& [Id, Value] : Threads) {
    // A thread first seen here starts from 0, so all its CPU time counts. A thread that has ended
    // keeps its last sample.
    auto [It, New] = FThreads.try_emplace(Id, 0, Value);
    if (!New) It->second.second = Value;
  }
}

double TCpuMeter::Seconds() const {
  if (!FOk) return -1;
  int64_t Nanoseconds = 0;
  // For example, thread A going from 2.0e9 to 2.5e9 ns plus a new thread B at 0.1e9 ns gives 0.6
  // s.
  for (const auto& [Id, Values] : FThreads) Nanoseconds += Values.second - Values.first;
  return static_cast<double>(Nanoseconds) * 1e-9;
}

double MonotonicSeconds() {
  timespec Now;
  // The monotonic clock does not jump when the wall clock is set, so differences are true
  // durations.
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

double EnvSeconds(const char* Name, double Default) {
  const char* Text = std::getenv(Name);
  if (!Text) return Default;
  double Value = 0;
  const auto [End, Error] = std::from_chars(Text, Text + std::strlen(Text), Value);
  // The whole text must parse and be positive: "2.5" gives 2.5, while "2s", "0" and "" give
  // Default.
  return Error == std::errc() && *End == '\0' && Value > 0 ? Value : Default;
}

TWindowShown WaitForPaintedWindow(TXSession& Session, pid_t Pid, const std::string& Title,
                                  double TimeoutSeconds) {
  // Half the pixels: a window whose first picture has reached the screen, not a single
  // stray line; both programs' first paint covers far more than that.
  constexpr double PaintedShare = 0.5;
  TWindowShown Shown;
  Window Win = 0;
  const double Until = MonotonicSeconds() + TimeoutSeconds;
  while (MonotonicSeconds() < Until) {
    // MappedAt is taken once, the first time the window is found; later rounds only look at its
    // pixels.
    if (!Win && (Win = Session.FindWindow(Pid, Title))) Shown.MappedAt = MonotonicSeconds();
    // Polling every 2 ms bounds how late PaintedAt can be to one round plus one full read of the
    // window's pixels.
    if (Win && DrawnFraction(Session.Dpy(), Win) >= PaintedShare) {
      Shown.PaintedAt = MonotonicSeconds();
      Shown.Win = Win;
      XWindowAttributes Attr;
      // If the attributes cannot be read, the size stays at 0 while Win and PaintedAt are still
      // set.
      if (XGetWindowAttributes(Session.Dpy(), Win, &Attr)) {
        Shown.Width = Attr.width;
        Shown.Height = Attr.height;
      }
      return Shown;
    }
    SleepSeconds(0.002);
  }
  // On timeout Win is 0, which MeasureStart takes as no painted window.
  return Shown;
}
