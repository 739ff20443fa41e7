#include "platform/gui/uAppLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>
#include <QtGlobal>

namespace {

struct TLoopHooks {
  TAppIdleHandler Idle;
  std::function<void(bool)> Activation;
  uint64_t Passes = 0;
};

TLoopHooks& Hooks() {
  static TLoopHooks hooks;
  return hooks;
}

// Drives the idle passes on the loop of the application's thread.
//
// aboutToBlock only schedules a pass (a queued call guarded by a pending flag), and only when a
// real event arrived since the last pass; a pass never runs inside the signal. "Not done, sleep
// N" starts a single-shot precise timer whose event runs the next pass itself: it is delivered
// by the loop like any event, so a queued call on top of it would only cost one more wake-up of
// the loop (an eventfd write, poll and read) on every period. "Done" schedules nothing.
// Events addressed to the driver itself (its queued calls and timer) do not count as real.
class TLoopDriver final : public QObject {
 public:
  explicit TLoopDriver(QCoreApplication* App) : QObject(App) {
    connect(QAbstractEventDispatcher::instance(App->thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { AboutToBlock(); });
    App->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(App)) {
      FActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
      connect(gui, &QGuiApplication::applicationStateChanged, this,
              [this](Qt::ApplicationState State) { StateChanged(State == Qt::ApplicationActive); });
    }
  }

  bool Active() const { return FActive; }

  void StateChanged(bool Active) {
    if (Active == FActive) return;
    FActive = Active;
    const std::function<void(bool)> handler = Hooks().Activation;  // it may replace itself
    if (handler) handler(Active);
  }

  // A new handler gets a pass soon even when the loop is already waiting.
  void HandlerChanged() {
    StopSleep();
    FWantPass = true;
    SchedulePass();
  }

 protected:
  // Events delivered while a pass runs, before any nested loop waits (a widget's immediate
  // repaint and what it sends along), are the pass's own doing: not news that calls for
  // another pass. Events of a nested loop (a dialog the pass opened) are real.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != this && (!FInPass || FNestedWait)) FWantPass = true;
    return QObject::eventFilter(Watched, Event);
  }

  void timerEvent(QTimerEvent* Event) override {
    if (Event->timerId() != FSleepTimer) return;
    StopSleep();
    // A pass already queued (a real event came meanwhile) runs instead.
    if (!FPending) RunPass();
  }

 private:
  void AboutToBlock() {
    if (FInPass) FNestedWait = true;
    if (!FWantPass) return;
    FWantPass = false;
    SchedulePass();
  }

  void SchedulePass() {
    if (FPending || !Hooks().Idle) return;
    FPending = true;
    QMetaObject::invokeMethod(this, [this] { RunPass(); }, Qt::QueuedConnection);
  }

  void RunPass() {
    FPending = false;
    const TAppIdleHandler handler = Hooks().Idle;  // it may replace or remove itself
    if (!handler) return;
    ++Hooks().Passes;
    TAppIdleResult result;
    {
      const TInPass inPass(*this);
      result = handler();
    }
    if (!Hooks().Idle) return;
    StopSleep();
    if (result.Done) return;
    if (result.SleepMs == 0)
      SchedulePass();
    else
      FSleepTimer = startTimer(static_cast<int>(result.SleepMs), Qt::PreciseTimer);
  }

  void StopSleep() {
    if (FSleepTimer == 0) return;
    killTimer(FSleepTimer);
    FSleepTimer = 0;
  }

  // Marks the time a pass runs (also when it throws); a nested pass restores the outer mark.
  struct TInPass {
    explicit TInPass(TLoopDriver& Driver) : FDriver(Driver), FOuter(Driver.FInPass) { FDriver.FInPass = true; }
    ~TInPass() {
      FDriver.FInPass = FOuter;
      if (!FOuter) FDriver.FNestedWait = false;
    }
    TInPass(const TInPass&) = delete;
    TInPass& operator=(const TInPass&) = delete;
    TLoopDriver& FDriver;
    const bool FOuter;
  };

  bool FPending = false;
  bool FInPass = false;
  bool FNestedWait = false;  // a loop nested in the running pass has waited for events
  bool FWantPass = true;
  bool FActive = true;
  int FSleepTimer = 0;
};

QPointer<TLoopDriver>& DriverPointer() {
  static QPointer<TLoopDriver> driver;
  return driver;
}

// The driver of the running application, created on first use; null without an application.
TLoopDriver* Driver() {
  QPointer<TLoopDriver>& driver = DriverPointer();
  if (!driver && QCoreApplication::instance()) driver = new TLoopDriver(QCoreApplication::instance());
  return driver;
}

// Hooks installed before the application existed attach when its loop starts (the event
// dispatcher may not exist yet while the application is being constructed).
void AttachAtStartUp() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        if (Hooks().Idle || Hooks().Activation)
          if (TLoopDriver* driver = Driver()) driver->HandlerChanged();
      },
      Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(AttachAtStartUp)

}  // namespace

void PrepareAppLoop() {
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

void SetAppIdleHandler(TAppIdleHandler Handler) {
  Hooks().Idle = std::move(Handler);
  if (TLoopDriver* driver = Driver()) driver->HandlerChanged();
}

void SetAppActivationHandler(std::function<void(bool Active)> Handler) {
  Hooks().Activation = std::move(Handler);
  Driver();
}

bool AppIsActive() {
  const TLoopDriver* driver = Driver();
  return driver ? driver->Active() : true;
}

void InjectAppActivation(bool Active) {
  TLoopDriver* driver = Driver();
  if (!driver) return;
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    emit gui->applicationStateChanged(Active ? Qt::ApplicationActive : Qt::ApplicationInactive);
  else
    driver->StateChanged(Active);
}

uint64_t AppIdlePassCount() { return Hooks().Passes; }
