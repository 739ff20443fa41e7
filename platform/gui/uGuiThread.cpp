#include "platform/gui/uGuiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

bool IsGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

void RunOnGuiThread(const std::function<void()>& Function) {
  if (IsGuiThread()) {
    Function();
    return;
  }
  std::exception_ptr error;
  // A blocking queued call: the GUI thread's event loop runs the lambda while this thread
  // waits for it.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        try {
          Function();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}
