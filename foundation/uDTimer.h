// Idle-driven timers, numbered delayed calls and the application time.
//
// TDTimer events come from the application's idle processing, measured with PerformanceCounter
// (uMath.h): missed periods are counted as lag, never replayed. All timers share one idle
// handler (TDIdleTimer) that an idle host attaches to the event loop; foundation/uDTimerLoop.h
// attaches it to the Qt loop of platform/gui/uAppLoop. Everything here runs on the GUI thread.
//
// Typical use (a 250 ms game clock that pauses while another program is active):
//   FTimer.SetInterval(250);
//   FTimer.SetActiveOnly(true);
//   FTimer.OnTimer = [this](TDTimer&) { ProcessDelayedCalls(); Tick(); };
//   ...
//   FTimer.Reset();   // the next idle pass fires at once
// and a repaint deferred to the next tick:
//   RegisterDelayedCall(0, TProcedure::Of<&TfMain::RepaintBoard>(this));
//   RequestDelayedCall(0);
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/uData.h"

// What the idle handler tells the event loop: Done (wait for the next event without using the
// processor), or not done with the milliseconds to wait before the next pass (0: at once).
struct TIdleResult {
  bool Done = true;
  uint32_t SleepMs = 0;
  friend bool operator==(const TIdleResult&, const TIdleResult&) = default;
};

// How the shared idle handler reaches the event loop. Install is called when the first timer
// is created (or at once when a timer exists), Remove when the last one is destroyed.
struct TIdleHost {
  std::function<void(std::function<TIdleResult()> Handler)> Install;
  std::function<void()> Remove;
};
// Sets the host (an empty host detaches). Timers work without one: tests call RunIdlePass.
void SetIdleHost(TIdleHost Host);
// The host reports that the application became active (true) or inactive; repeated
// reports of the same state are ignored. The application counts as active until told otherwise.
void NotifyApplicationActive(bool Active);
bool ApplicationActive();

// Reports exceptions raised by timer events and delayed calls; the message services install
// their ReportException here. Without a reporter the text goes to standard error.
using TExceptionReporter = std::function<void(const std::exception& E, const char* SenderClass)>;
void SetExceptionReporter(TExceptionReporter Reporter);
// Passes E to the installed reporter (never throws).
void ReportFoundationException(const std::exception& E, const char* SenderClass);

enum TEventStep : uint8_t {
  esInterval,   // Interval is milliseconds between events
  esFrequency,  // Interval is events per second
  esCPU         // the period adapts so that the handler takes Interval per cent of it
};

class TDTimer;
using TDTimerEvent = std::function<void(TDTimer& Sender)>;

// An idle-driven timer. It starts when constructed (Enabled true), so the first event comes
// one period later; Reset makes the next idle pass fire at once.
class TDTimer : public TObject {
 public:
  TDTimer();
  ~TDTimer() override;
  TDTimer(const TDTimer&) = delete;
  TDTimer& operator=(const TDTimer&) = delete;

  TDTimerEvent OnTimer;
  TDTimerEvent OnActivate;    // the application became active
  TDTimerEvent OnDeactivate;  // the application became inactive

  bool Enabled() const { return FEnabled; }
  // True starts (a fresh start, first event one period later), false stops.
  void SetEnabled(bool Value);
  bool ActiveOnly() const { return FActiveOnly; }
  // Events only while the application is active. On a started timer the change applies at once.
  void SetActiveOnly(bool Value);
  uint32_t Interval() const { return FInterval; }
  // 0 and 1 are stored as 1.
  void SetInterval(uint32_t Value);
  TEventStep EventStep() const { return FEventStep; }
  void SetEventStep(TEventStep Value);

  // Clears the statistics and the due base: the next idle pass fires, and later events come at
  // whole multiples of the period on the counter's scale.
  void Reset();

  // Results, valid inside and after an event (counts of PerformanceCounter).
  int64_t ElapsedTime = 0;  // counts since the previous event (since the reset for the first)
  uint32_t LagCount = 0;    // whole periods covered by this event, at least 1
  uint32_t TimerCount = 0;  // events so far
  int64_t TimLeave = 0;     // counter when the last handler returned
  int64_t TimSleep = 0;     // counts idle before this event
  int64_t TimWork = 0;      // counts spent in the handler
  uint32_t CPUUsage = 0;    // per mille of the last period spent in the handler
  int64_t TimWork2 = 0;     // sums over the current one-second window ...
  int64_t TimSleep2 = 0;
  uint32_t CPUUsage2 = 0;  // ... per mille of the last finished window
  uint32_t LagCount2 = 0;  // skipped intervals of the last finished window
  uint32_t TotalLags = 0;  // skipped intervals of the current window
  // Events per second x 1000, measured over windows of at least one second.
  uint32_t FrameRate() const { return FFrameRate; }
  // The period in counts (at least 1).
  int64_t Period() const { return FInterval12; }
  bool Suspended() const { return FSuspended; }
  bool Started() const { return FInitialized; }

 protected:
  virtual void DoActivate();
  virtual void DoDeactivate();
  virtual void DoTimer();

 private:
  friend class TDIdleTimer;
  friend void NotifyApplicationActive(bool Active);
  // One tick of the idle pass: the counts until the next event (<= 0 when overdue), none when
  // the timer is not running.
  std::optional<int64_t> Tick();
  void ApplicationActivated(bool Active);
  void Start();
  void Stop();
  void Suspend();
  void Resume();
  void UpdateInterval();

  bool FActiveOnly = false;
  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TEventStep FEventStep = esInterval;
  bool FSuspended = false;
  bool FInitialized = false;
  int64_t FInterval12 = 1;
  int64_t FOldTime = 0;
  int64_t FOldTime2 = 0;
  uint32_t FNowFrameRate = 0;
  uint32_t FFrameRate = 0;
  int64_t FLastLeaveTime = 0;
  bool* FDestroyed = nullptr;  // set while an event runs, so a handler may delete its timer
  bool FInTimer = false;       // OnTimer runs: a nested idle pass (a modal loop) skips this timer
};

// The one hidden idle handler of all timers; exists while at least one timer exists.
class TDIdleTimer {
 public:
  // The live timers in creation order.
  static const std::vector<TDTimer*>& Timers();
  // One idle pass over every timer: done when no timer is due, else the time to sleep (half the
  // time to the earliest event, at most 40 ms, 0 under 2 ms).
  static TIdleResult Idle();
};
// The host's call (and the tests'): one idle pass.
inline TIdleResult RunIdlePass() { return TDIdleTimer::Idle(); }

// A procedure without arguments as a comparable value: a function and a context pointer.
struct TProcedure {
  void (*Code)(void* Context) = nullptr;
  void* Context = nullptr;

  explicit operator bool() const { return Code != nullptr; }
  void operator()() const { Code(Context); }
  friend bool operator==(const TProcedure&, const TProcedure&) = default;

  // A member function of an object: TProcedure::Of<&TfMain::RepaintBoard>(this).
  template <auto Method, class C>
  static TProcedure Of(C* Object) {
    return {[](void* Self) { (static_cast<C*>(Self)->*Method)(); }, Object};
  }
  // A plain function (or a lambda without captures).
  static TProcedure Of(void (*Function)());
};

// Delayed calls: numbered slots that run at most once per 250 ms each (while Delayed is on).
// Registers Proc in slot Index (growing the list), with no requests and LastRun 0. Registering
// an empty procedure detaches the slot's owner.
void RegisterDelayedCall(int32_t Index, TProcedure Proc);
void RegisterDelayedCall(int32_t Index, void (*Proc)());
// Adds a request to slot Index; an unregistered index is ignored.
void RequestDelayedCall(int32_t Index);
// Runs every requested slot whose last run ended at least 250 ms ago (every requested slot
// when Delayed is off). Requests made while a slot runs are dropped. An exception from a slot
// goes to the exception reporter and the processing goes on.
void ProcessDelayedCalls();
// True while any slot has a request that has not run yet.
bool DelayedCallsPending();
// Switching off processes at once, so every pending request runs.
void SetDelayed(bool Value);
bool Delayed();
// Releases every slot (program end, tests).
void ClearDelayedCalls();
inline constexpr uint32_t DelayedCallInterval = 250;

// Application time: milliseconds since program start, advanced from the tick count.
uint32_t AppTime();
// Milliseconds of the latest update.
uint32_t LastStep();
// Advances AppTime by the tick count's progress since the previous update. When MaxLag is not
// 0 and the step is at least 2 x MaxLag, the lag reporter gets the step and only MaxLag counts.
void UpdateAppTime(uint32_t MaxLag = 0);
// Receives the over-long steps of UpdateAppTime (the shell logs "Time Lag ...").
void SetTimeLagReporter(std::function<void(uint32_t StepMs)> Reporter);
// Replaces the tick source (tests; empty: the system tick count); the next step counts from it.
void SetTickCountSource(std::function<uint32_t()> Source);
// AppTime and LastStep back to 0, counting from the current tick (program start, tests).
void ResetAppTime();
