#include "platform/gui/uTermination.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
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

struct TWatch {
  TTerminationHandler Handler;
  int ReadEnd = -1;
  std::unique_ptr<QSocketNotifier> Notifier;
  QMetaObject::Connection SessionConnection;

  ~TWatch() { Stop(); }

  void Stop() {
    for (int Signal : Signals) std::signal(Signal, SIG_DFL);
    Notifier.reset();
    QObject::disconnect(SessionConnection);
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
    // The session asks to save before it ends: the program ends the same way.
    if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      SessionConnection = QObject::connect(App, &QGuiApplication::commitDataRequest, [this](QSessionManager&) {
        if (Handler) Handler("logout");
      });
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
