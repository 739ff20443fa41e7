// The reference for whole-program figures: the least a Qt widgets program does to show a
// titled window, and optionally to wake up periodically with nothing to do.
// Usage: vorkle_minimal_window WIDTH HEIGHT TITLE [TIMER_MS].
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  if (argc != 4 && argc != 5) return 2;
  QWidget Window;
  Window.setWindowTitle(QString::fromUtf8(argv[3]));
  Window.resize(QString::fromUtf8(argv[1]).toInt(), QString::fromUtf8(argv[2]).toInt());
  Window.show();
  QTimer Tick;
  if (argc == 5) {
    Tick.setTimerType(Qt::PreciseTimer);
    Tick.start(QString::fromUtf8(argv[4]).toInt());
  }
  return QApplication::exec();
}
