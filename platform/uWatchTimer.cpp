/*
 * Backs StartRepeatingTimer with a QTimer owned by the returned object, so destroying that object
 * stops the ticks.
 */
#include "platform/uWatchTimer.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class TQtRepeatingTimer : public TRepeatingTimer {
 public:
  TQtRepeatingTimer(uint32_t IntervalMs, std::function<void()> OnTick) {
    // Without a QCoreApplication no QTimer is made, and the object never ticks.
    if (!QCoreApplication::instance()) return;
    FTimer = std::make_unique<QTimer>();
    FTimer->setInterval(static_cast<int>(IntervalMs));
    QObject::connect(FTimer.get(), &QTimer::timeout, [tick = std::move(OnTick)] { tick(); });
    FTimer->start();
  }

 private:
  std::unique_ptr<QTimer> FTimer;
};

}  // namespace

std::unique_ptr<TRepeatingTimer> StartRepeatingTimer(uint32_t IntervalMs,
                                                     std::function<void()> OnTick) {
  return std::make_unique<TQtRepeatingTimer>(IntervalMs, std::move(OnTick));
}
