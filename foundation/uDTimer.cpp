/*
 * Keeps the shared state behind idle-driven timers, numbered delayed calls and the application
 * clock, each in a function-local static. Timers register themselves in one list. The first
 * registration installs a single idle handler on the host, and the last destruction removes it.
 * Each idle pass calls Tick on a copy of that list; a Tick may run OnTimer and returns the counts
 * until its next event, and Idle turns the shortest of these into a wait for the event loop.
 * Delayed calls are trivially copyable records in a TData, run by ProcessDelayedCalls and stamped
 * with the application time that UpdateAppTime advances from the tick count.
 */
#include "foundation/uDTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/uMath.h"
#include "foundation/uTypes.h"
#include "platform/uClock.h"

namespace {

// An event may come up to 20 ms before its time.
int64_t EarlyAllowance(int64_t Frequency) { return RoundDiv64(Frequency * 40, 2000); }

// Installed mirrors whether Host.Install has been called without a matching Remove since.
struct TTimerState {
  std::vector<TDTimer*> Timers;
  TIdleHost Host;
  bool Installed = false;  // the idle handler is attached to the host
  bool AppActive = true;
  TExceptionReporter Reporter;
};

TTimerState& TimerState() {
  static TTimerState state;
  return state;
}

// Linear search, used to skip timers in a snapshot that an earlier handler of the same pass has
// deleted.
bool IsLive(const TDTimer* Timer) {
  const auto& list = TimerState().Timers;
  return std::find(list.begin(), list.end(), Timer) != list.end();
}

// Installs only when a timer exists, a host with an Install function is set and nothing is
// installed yet, so repeated calls from constructors and SetIdleHost attach the handler once.
void InstallIdleHandler() {
  TTimerState& s = TimerState();
  if (s.Installed || s.Timers.empty() || !s.Host.Install) return;
  s.Host.Install([] { return TDIdleTimer::Idle(); });
  s.Installed = true;
}

// The flag is cleared before Remove is called; a host without a Remove function only has the flag
// cleared.
void RemoveIdleHandler() {
  TTimerState& s = TimerState();
  if (!s.Installed) return;
  s.Installed = false;
  if (s.Host.Remove) s.Host.Remove();
}

// Runs an event with its exceptions reported under the sender's class name. The type is taken
// before the event runs, since the event may delete its sender.
template <class TFn>
void Guarded(TFn&& Fn, const TObject* Sender) {
  const std::type_info* type = Sender ? &typeid(*Sender) : nullptr;
  const auto report = [type](const std::exception& E) {
    ReportFoundationException(E, type ? TObject::ClassNameOf(*type).c_str() : nullptr);
  };
  try {
    Fn();
  } catch (const std::exception& e) {
    report(e);
  } catch (...) {
    report(EFramework("Unknown exception."));
  }
}

}  // namespace

// The previous host loses its handler before the new host is stored, and the handler is attached
// to the new host only if timers exist.
void SetIdleHost(TIdleHost Host) {
  RemoveIdleHandler();
  TimerState().Host = std::move(Host);
  InstallIdleHandler();
}

// A repeated report returns early, so OnActivate or OnDeactivate fires once per change of state.
void NotifyApplicationActive(bool Active) {
  TTimerState& s = TimerState();
  if (s.AppActive == Active) return;
  s.AppActive = Active;
  const std::vector<TDTimer*> snapshot = s.Timers;  // handlers may create or delete timers
  for (TDTimer* timer : snapshot)
    if (IsLive(timer)) timer->ApplicationActivated(Active);
}

bool ApplicationActive() { return TimerState().AppActive; }

void SetExceptionReporter(TExceptionReporter Reporter) { TimerState().Reporter = std::move(Reporter); }

// A reporter that throws is given up on, and the text goes to standard error instead, e.g. "boom
// in class TDTimer".
void ReportFoundationException(const std::exception& E, const char* SenderClass) {
  const TExceptionReporter& reporter = TimerState().Reporter;
  try {
    if (reporter) {
      reporter(E, SenderClass);
      return;
    }
  } catch (...) {
    // A failing reporter must not take the event loop down; fall through to standard error.
  }
  std::fprintf(stderr, "%s%s%s\n", E.what(), SenderClass ? " in class " : "", SenderClass ? SenderClass : "");
}

// ---------------------------------------------------------------------------------------------
// TDTimer

TDTimer::TDTimer() {
  // Registering before Start lets the first timer install the idle handler; Start, with
  // FInitialized still false, skips Stop and sets the due base to now.
  UpdateInterval();
  TimerState().Timers.push_back(this);
  InstallIdleHandler();
  TimLeave = PerformanceCounter();
  Start();
}

// FDestroyed points at the flag of an event running for this timer; setting it tells Tick or
// ApplicationActivated not to touch members once the handler returns.
TDTimer::~TDTimer() {
  if (FDestroyed) *FDestroyed = true;
  Stop();
  auto& list = TimerState().Timers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (list.empty()) RemoveIdleHandler();
}

void TDTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value)
    Start();
  else
    Stop();
}

// Before Start the flag is only stored, and Start applies it. On a started timer, true suspends at
// once while the application is inactive, and false resumes a suspended timer.
void TDTimer::SetActiveOnly(bool Value) {
  FActiveOnly = Value;
  if (!FInitialized) return;
  if (Value && !ApplicationActive())
    Suspend();
  else if (FSuspended && (!Value || ApplicationActive()))
    Resume();
}

void TDTimer::SetInterval(uint32_t Value) {
  FInterval = std::max<uint32_t>(Value, 1);
  UpdateInterval();
}

void TDTimer::SetEventStep(TEventStep Value) {
  FEventStep = Value;
  UpdateInterval();
}

// Converts Interval to counts: at 1,000,000 counts per second, esInterval 250 gives 250000 and
// esFrequency 60 gives about 16667. esCPU starts at Interval counts and Tick replaces it each
// pass. The floor of 1 keeps Tick's division by the period defined.
void TDTimer::UpdateInterval() {
  const int64_t f = PerformanceFrequency();
  switch (FEventStep) {
    case esInterval: FInterval12 = RoundDiv64(int64_t{FInterval} * f, 1000); break;
    case esFrequency: FInterval12 = RoundDiv64(f, FInterval); break;
    case esCPU: FInterval12 = FInterval; break;
  }
  FInterval12 = std::max<int64_t>(FInterval12, 1);
}

// FOldTime 0 makes the next elapsed time span every period since the counter's zero, so that Tick
// fires and moves the base by whole periods.
void TDTimer::Reset() {
  FNowFrameRate = 0;
  FFrameRate = 0;
  FOldTime = 0;
  FOldTime2 = 0;
  FLastLeaveTime = PerformanceCounter();
  TimLeave = FLastLeaveTime;
  TotalLags = 0;
  ElapsedTime = 0;
  LagCount = 0;
  TimerCount = 0;
  TimSleep = 0;
  TimWork = 0;
  CPUUsage = 0;
  TimWork2 = 0;
  TimSleep2 = 0;
  CPUUsage2 = 0;
  LagCount2 = 0;
}

// Reset zeroes the due base, but Resume sets it to now again, so a started timer fires one period
// later rather than at once. FInitialized is set last.
void TDTimer::Start() {
  Stop();
  Reset();
  if (!FActiveOnly || ApplicationActive())
    Resume();
  else
    Suspend();
  FInitialized = true;
}

// Only a started timer is suspended, so the Stop at the start of Start does nothing on a first
// start.
void TDTimer::Stop() {
  if (!FInitialized) return;
  Suspend();
  FInitialized = false;
}

void TDTimer::Suspend() { FSuspended = true; }

// Both bases move to now: the next event is one period away and the frame-rate window starts over,
// so suspended time counts neither as lag nor in the rate.
void TDTimer::Resume() {
  FOldTime = PerformanceCounter();
  FOldTime2 = FOldTime;
  FSuspended = false;
}

void TDTimer::DoActivate() {
  if (OnActivate) OnActivate(*this);
}

void TDTimer::DoDeactivate() {
  if (OnDeactivate) OnDeactivate(*this);
}

void TDTimer::DoTimer() {
  if (OnTimer) OnTimer(*this);
}

// The previous FDestroyed pointer is kept, so if the handler deletes this timer inside a nested
// event, both this call and the outer caller learn of it. Afterwards only started ActiveOnly
// timers are resumed or suspended.
void TDTimer::ApplicationActivated(bool Active) {
  bool destroyed = false;
  bool* outer = FDestroyed;
  FDestroyed = &destroyed;
  Guarded([this, Active] { Active ? DoActivate() : DoDeactivate(); }, this);
  if (destroyed) {
    if (outer) *outer = true;
    return;
  }
  FDestroyed = outer;
  if (FInitialized && FActiveOnly) Active ? Resume() : Suspend();
}

std::optional<int64_t> TDTimer::Tick() {
  // FInTimer makes a nested idle pass skip a timer whose OnTimer is running, so that handler is
  // never reentered.
  if (!FEnabled || (FSuspended && FActiveOnly) || FInTimer) return std::nullopt;
  const int64_t f = PerformanceFrequency();
  int64_t now = PerformanceCounter();
  TimSleep = now - TimLeave;
  const int64_t elapsed = now - FOldTime;
  if (FEventStep == esCPU) {
    // esCPU: the period is the previous handler's work times 100 / Interval. For example, 5000
    // counts of work at Interval 25 give 20000, so the handler takes 25 per cent of the period. A
    // result under 2 becomes 1.
    const uint64_t period = RoundDivU64(100 * static_cast<uint64_t>(std::max<int64_t>(TimWork, 0)), FInterval);
    FInterval12 = period < 2 ? 1 : static_cast<int64_t>(period);
  }
  const int64_t early = EarlyAllowance(f);
  // At 1,000,000 counts per second the allowance is 20000, so a 250000-count period fires once
  // 230000 counts have elapsed.
  if (elapsed > 0 && elapsed + early >= FInterval12) {
    ++FNowFrameRate;
    // Once a second of counts has passed since the window began, FFrameRate becomes events x 1000
    // x frequency / window; for example, 60 events over 1,000,000 counts give 60000.
    if (now - FOldTime2 >= f) {
      FFrameRate = static_cast<uint32_t>(
          std::llround(static_cast<long double>(FNowFrameRate) * 1000 * f / static_cast<long double>(now - FOldTime2)));
      FNowFrameRate = 0;
      FOldTime2 = now;
    }
    // Example: with a period of 250000 and 760000 elapsed, lags is 3, TotalLags grows by 2 and
    // FOldTime moves 750000 ahead. An early firing below one period still counts 1.
    const int64_t lags = std::max<int64_t>(elapsed / FInterval12, 1);
    LagCount = static_cast<uint32_t>(std::min<int64_t>(lags, std::numeric_limits<uint32_t>::max()));
    TotalLags += LagCount - 1;
    FOldTime += lags * FInterval12;  // missed periods are covered by this one event
    ElapsedTime = now - FLastLeaveTime;
    FLastLeaveTime = now;

    bool destroyed = false;
    bool* outer = FDestroyed;
    FDestroyed = &destroyed;
    FInTimer = true;
    Guarded([this] { DoTimer(); }, this);
    if (destroyed) {
      if (outer) *outer = true;
      return std::nullopt;
    }
    FDestroyed = outer;
    FInTimer = false;

    // Work runs from the firing moment to the handler's return. CPUUsage is per mille of work plus
    // the idle time before it: 2000 work and 8000 sleep give 200.
    TimLeave = PerformanceCounter();
    TimWork = TimLeave - now;
    now = TimLeave;
    if (TimWork + TimSleep > 0) CPUUsage = static_cast<uint32_t>(RoundDiv64(1000 * TimWork, TimWork + TimSleep));
    TimWork2 += TimWork;
    TimSleep2 += TimSleep;
    // When the sums reach one second of counts, the window closes: its usage and lag count are
    // published and the sums restart.
    if (TimWork2 + TimSleep2 >= f) {
      CPUUsage2 = static_cast<uint32_t>(RoundDiv64(1000 * TimWork2, TimWork2 + TimSleep2));
      LagCount2 = TotalLags;
      TotalLags = 0;
      TimWork2 = 0;
      TimSleep2 = 0;
    }
    ++TimerCount;
    // The handler may have stopped or suspended its own timer.
    if (!FEnabled || (FSuspended && FActiveOnly)) return std::nullopt;
  }
  // Counts until the next due time; the value is negative while the timer is still overdue.
  return FOldTime + FInterval12 - now;
}

// ---------------------------------------------------------------------------------------------
// TDIdleTimer

const std::vector<TDTimer*>& TDIdleTimer::Timers() { return TimerState().Timers; }

TIdleResult TDIdleTimer::Idle() {
  std::optional<int64_t> shortest;
  const std::vector<TDTimer*> snapshot = Timers();  // handlers may create or delete timers
  for (TDTimer* timer : snapshot) {
    if (!IsLive(timer)) continue;
    const std::optional<int64_t> due = timer->Tick();
    if (due && (!shortest || *due < *shortest)) shortest = due;
  }
  // Timers that give no value (disabled, suspended while ActiveOnly, or inside their own handler)
  // do not limit the wait; if none gives one, the loop is told it is done.
  if (!shortest) return {true, 0};
  const int64_t f = PerformanceFrequency();
  // The wait is a precise wake-up of the event loop, not a blocked thread: input keeps being
  // handled meanwhile. So the loop sleeps straight to the moment the earliest event may fire
  // (its due time less the early allowance), in whole milliseconds rounded up, and wakes about
  // once per event instead of polling.
  const int64_t wait = std::min(*shortest, f) - EarlyAllowance(f);
  // Example at 1,000,000 counts per second: 50000 counts to go, less 20000 allowance, waits 30 ms.
  // An overdue timer gives 0, and due times over a second are capped at one second less the
  // allowance.
  const int64_t ms = wait > 0 ? (wait * 1000 + f - 1) / f : 0;
  return {false, static_cast<uint32_t>(ms)};
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

TProcedure TProcedure::Of(void (*Function)()) {
  // The function pointer travels as the context, and the capture-free lambda casts it back and
  // calls it.
  return {[](void* F) { reinterpret_cast<void (*)()>(F)(); }, reinterpret_cast<void*>(Function)};
}

namespace {

// Slots are raw bytes in TData, moved by memmove and realloc, hence the trivially-copyable check.
// Requests counts calls since the last run, and LastRun is the AppTime when the last run ended.
struct TDelayedCall {
  int32_t Requests;
  uint32_t LastRun;
  TProcedure Proc;
  bool Running;  // a nested processing must not run the slot inside its own procedure
};
static_assert(std::is_trivially_copyable_v<TDelayedCall>);

struct TDelayedState {
  // TData(true) zero-fills new slots, so a grown list holds slots with a null Proc. SetItemSize
  // leaves object mode, so Clear frees the block without deleting anything.
  TData Slots{true};
  bool Delayed = true;
  std::mutex Section;
  TDelayedState() { Slots.SetItemSize(sizeof(TDelayedCall)); }
};

TDelayedState& DelayedState() {
  static TDelayedState state;
  return state;
}

// Counts nested runs on this thread. The mutex is locked only by the outermost run, since
// std::mutex is not recursive and a procedure may process delayed calls itself.
thread_local int32_t DelayedDepth = 0;

// Running makes a nested ProcessDelayedCalls skip this slot. A slot without a procedure is still
// cleared and stamped.
void RunDelayedCall(int32_t Index) {
  TDelayedState& s = DelayedState();
  TDelayedCall* slot = s.Slots.Get<TDelayedCall>(Index);
  const TProcedure proc = slot->Proc;
  if (proc) {
    slot->Running = true;
    if (DelayedDepth == 0) s.Section.lock();
    ++DelayedDepth;
    Guarded(proc, nullptr);
    --DelayedDepth;
    if (DelayedDepth == 0) s.Section.unlock();
  }
  slot = s.Slots.Get<TDelayedCall>(Index);  // the procedure may have grown or cleared the list
  if (!slot) return;
  slot->Running = false;
  // Requests made while the procedure ran are cleared together with the one that started it.
  slot->Requests = 0;
  UpdateAppTime(0);
  // The stamp is taken after the run, so the 250 ms gap counts from its end.
  slot->LastRun = AppTime();
}

}  // namespace

// An index past the end grows the list, and the zero-filled gap becomes slots with no procedure.
// RequestDelayedCall accepts such a slot, and a run only clears and stamps it.
void RegisterDelayedCall(int32_t Index, TProcedure Proc) {
  if (Index < 0) throw EFramework("Invalid delayed call index.");
  TData& slots = DelayedState().Slots;
  if (Index >= slots.Count()) slots.SetCount(Index + 1);
  TDelayedCall* slot = slots.Get<TDelayedCall>(Index);
  slot->Requests = 0;
  slot->LastRun = 0;
  slot->Proc = Proc;
}

void RegisterDelayedCall(int32_t Index, void (*Proc)()) {
  RegisterDelayedCall(Index, Proc ? TProcedure::Of(Proc) : TProcedure{});
}

// Advancing the application time here keeps it current between processing passes.
void RequestDelayedCall(int32_t Index) {
  TDelayedCall* slot = DelayedState().Slots.Get<TDelayedCall>(Index);
  if (!slot) return;
  UpdateAppTime(0);
  ++slot->Requests;
}

// The count is re-read on each iteration, so slots registered by a running procedure are visited
// in the same pass. Example: with LastRun 1000, now 1200 waits and now 1250 runs.
void ProcessDelayedCalls() {
  TDelayedState& s = DelayedState();
  UpdateAppTime(0);
  const bool delayed = s.Delayed;
  const uint32_t now = AppTime();
  for (int32_t i = 0; i < s.Slots.Count(); ++i) {
    const TDelayedCall* slot = s.Slots.Get<TDelayedCall>(i);
    // Wrapping difference: correct across the 49-day wrap of the application time.
    if (slot->Requests > 0 && !slot->Running && (!delayed || now - slot->LastRun >= DelayedCallInterval))
      RunDelayedCall(i);
  }
}

bool DelayedCallsPending() {
  const TDelayedState& s = DelayedState();
  for (int32_t i = 0; i < s.Slots.Count(); ++i)
    if (s.Slots.Get<TDelayedCall>(i)->Requests > 0) return true;
  return false;
}

void SetDelayed(bool Value) {
  TDelayedState& s = DelayedState();
  if (s.Delayed == Value) return;
  s.Delayed = Value;
  if (!Value) ProcessDelayedCalls();
}

bool Delayed() { return DelayedState().Delayed; }

void ClearDelayedCalls() { DelayedState().Slots.Clear(); }

// ---------------------------------------------------------------------------------------------
// Application time

namespace {

struct TAppClock {
  std::function<uint32_t()> Source;  // empty: the system tick count
  uint32_t LastTick = 0;
  uint32_t Time = 0;
  uint32_t LastStep = 0;
  std::function<void(uint32_t)> LagReporter;
};

uint32_t ReadTick(const TAppClock& Clock) { return Clock.Source ? Clock.Source() : TickCount(); }

TAppClock& AppClock() {
  // LastTick starts at the current tick count, so the first update measures from the clock's
  // creation.
  static TAppClock clock{{}, TickCount(), 0, 0, {}};
  return clock;
}

// The application time counts from program start.
[[maybe_unused]] const bool AppClockStarted = (AppClock(), true);

}  // namespace

uint32_t AppTime() { return AppClock().Time; }

uint32_t LastStep() { return AppClock().LastStep; }

void UpdateAppTime(uint32_t MaxLag) {
  TAppClock& c = AppClock();
  const uint32_t tick = ReadTick(c);
  // The unsigned difference stays right when the tick count wraps.
  uint32_t step = tick - c.LastTick;
  c.LastTick = tick;
  // 2 x MaxLag is computed in 64 bits, so a MaxLag above 2^31 cannot wrap. Example: with MaxLag
  // 100, a step of 250 is reported and AppTime advances 100, while a step of 199 counts in full.
  if (MaxLag != 0 && step >= 2 * uint64_t{MaxLag}) {
    if (c.LagReporter) c.LagReporter(step);
    step = MaxLag;
  }
  c.LastStep = step;
  c.Time += step;
}

void SetTimeLagReporter(std::function<void(uint32_t StepMs)> Reporter) { AppClock().LagReporter = std::move(Reporter); }

// LastTick is re-read from the new source, so the switch itself adds no step.
void SetTickCountSource(std::function<uint32_t()> Source) {
  TAppClock& c = AppClock();
  c.Source = std::move(Source);
  c.LastTick = ReadTick(c);
}

void ResetAppTime() {
  TAppClock& c = AppClock();
  c.LastTick = ReadTick(c);
  c.Time = 0;
  c.LastStep = 0;
}
