#include "platform/gui/uTermination.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWindow>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe the signal handler reports through (-1 while not watching).
volatile sig_atomic_t GWriteEnd = -1;

// Async-signal-safe: one byte per signal; a full pipe drops the byte (a request is pending).
void OnSignal(int Signal) {
  const int SavedErrno = errno;
  const unsigned char Byte = static_cast<unsigned char>(Signal);
  if (GWriteEnd >= 0 && write(GWriteEnd, &Byte, 1) != 1) {
    // nothing to do: a request is already waiting in the pipe
  }
  errno = SavedErrno;
}

std::string SignalName(int Signal) {
  switch (Signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "SIGHUP";
  }
}

// The session manager ends a client by a "die" message after a save, which reaches the
// application as a quit event while its windows are still open. That quit is held back and
// handed to the handler, so that the program ends through its own shutdown.
class TSessionEndFilter final : public QObject {
 public:
  explicit TSessionEndFilter(std::function<void()> OnEnd) : FOnEnd(std::move(OnEnd)) {}
  // Set once the session has asked for a save: only then can a quit come from the session.
  bool Saved = false;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::Quit || Watched != QCoreApplication::instance() || !Saved || FEnding ||
        !AnyWindowShown())
      return false;
    FEnding = true;
    FOnEnd();
    return true;
  }

 private:
  // A quit after the program closed its last window is the program's own.
  static bool AnyWindowShown() {
    for (const QWindow* Window : QGuiApplication::topLevelWindows())
      if (Window->isVisible()) return true;
    return false;
  }

  std::function<void()> FOnEnd;
  bool FEnding = false;
};

struct TWatch {
  TTerminationHandler Handler;
  int ReadEnd = -1;
  std::unique_ptr<QSocketNotifier> Notifier;
  std::unique_ptr<TSessionEndFilter> SessionEnd;
  QMetaObject::Connection CommitConnection;
  QMetaObject::Connection StateConnection;

  ~TWatch() { Stop(); }

  void Stop() {
    for (int Signal : Signals) std::signal(Signal, SIG_DFL);
    Notifier.reset();
    QObject::disconnect(CommitConnection);
    QObject::disconnect(StateConnection);
    SessionEnd.reset();
    if (ReadEnd >= 0) {
      close(GWriteEnd);
      close(ReadEnd);
      GWriteEnd = -1;
      ReadEnd = -1;
    }
  }

  void Start() {
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    ReadEnd = Ends[0];
    GWriteEnd = Ends[1];
    Notifier = std::make_unique<QSocketNotifier>(ReadEnd, QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] {
      unsigned char Byte;
      while (read(ReadEnd, &Byte, 1) == 1)
        if (Handler) Handler(SignalName(Byte));
    });
    struct sigaction Action = {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : Signals) sigaction(Signal, &Action, nullptr);
    // The session saves (a checkpoint, or before it ends): the program saves its data and runs
    // on; when the session then ends it, the program ends through its own shutdown.
    if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      SessionEnd = std::make_unique<TSessionEndFilter>([this] {
        if (Handler) Handler("logout");
      });
      App->installEventFilter(SessionEnd.get());
      CommitConnection = QObject::connect(App, &QGuiApplication::commitDataRequest, [this](QSessionManager&) {
        SessionEnd->Saved = true;
        if (Handler) Handler("session save");
      });
      // A session that ends with a local save asks only for the state.
      StateConnection = QObject::connect(App, &QGuiApplication::saveStateRequest,
                                         [this](QSessionManager&) { SessionEnd->Saved = true; });
    }
  }
};

TWatch& Watch() {
  static TWatch watch;
  return watch;
}

}  // namespace

void WatchTerminationRequests(TTerminationHandler Handler) {
  TWatch& W = Watch();
  W.Stop();
  W.Handler = std::move(Handler);
  if (W.Handler) W.Start();
}
