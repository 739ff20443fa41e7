// The reference for whole-program start-up figures: the least a Qt widgets program does to
// show a titled window. Usage: vorkle_minimal_window WIDTH HEIGHT TITLE.
#include <QApplication>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  if (argc != 4) return 2;
  QWidget Window;
  Window.setWindowTitle(QString::fromUtf8(argv[3]));
  Window.resize(QString::fromUtf8(argv[1]).toInt(), QString::fromUtf8(argv[2]).toInt());
  Window.show();
  return QApplication::exec();
}
