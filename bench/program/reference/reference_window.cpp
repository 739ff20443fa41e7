// The reference for whole-program figures: the game's main window written plainly with Qt
// widgets and nothing else. A main window with the same four menus and items, a status bar
// with two label panels showing the same texts, a board of 4 x 4 bevelled tiles with centred
// bold letters painted through QPainter, and a 250 ms precise timer that counts a 3-minute
// game down (Ctrl+N starts one) and updates the time label once a second. The timer runs only
// during a game.
// Usage: vorkle_reference_window [WIDTH HEIGHT] (the whole window's size; by default 259 x 263
// below the menu bar, as the game's).
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

constexpr int BoardSide = 4;
constexpr int GameMs = 180000;
constexpr int TickMs = 250;

// The board: a textured-looking background, bevelled tiles, one bold letter each, greyed
// while no game runs.
class TBoardView : public QWidget {
 public:
  std::array<QChar, BoardSide * BoardSide> Letters{};
  bool Running = false;

  explicit TBoardView(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Deal();
  }

  void Deal() {
    for (QChar& Letter : Letters) Letter = QChar('A' + QRandomGenerator::global()->bounded(26));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    QLinearGradient Back(0, 0, width(), height());
    Back.setColorAt(0, QColor(0xD6, 0xE6, 0xFF));
    Back.setColorAt(1, QColor(0x20, 0x30, 0x60));
    Painter.fillRect(rect(), Back);
    const int Side = std::min(width(), height()) / BoardSide;
    const int X0 = (width() - Side * BoardSide) / 2, Y0 = (height() - Side * BoardSide) / 2;
    const int Bevel = std::max(Side / 8, 1);
    QFont Font = font();
    Font.setBold(true);
    Font.setPixelSize(std::max(Side / 2, 6));
    Painter.setFont(Font);
    for (int Y = 0; Y < BoardSide; ++Y)
      for (int X = 0; X < BoardSide; ++X) {
        const QRect Tile(X0 + X * Side, Y0 + Y * Side, Side, Side);
        Painter.fillRect(Tile, QColor(0xF0, 0xE6, 0xC8));
        const QColor Light(255, 255, 255, 128), Dark(0, 0, 0, 128);
        Painter.fillRect(QRect(Tile.left(), Tile.top(), Side, Bevel), Light);
        Painter.fillRect(QRect(Tile.left(), Tile.top() + Bevel, Bevel, Side - Bevel), Light);
        Painter.fillRect(QRect(Tile.left() + Bevel, Tile.bottom() - Bevel + 1, Side - Bevel, Bevel), Dark);
        Painter.fillRect(QRect(Tile.right() - Bevel + 1, Tile.top() + Bevel, Bevel, Side - 2 * Bevel), Dark);
        Painter.setPen(Qt::black);
        Painter.drawText(Tile, Qt::AlignCenter, QString(Letters[static_cast<size_t>(Y * BoardSide + X)]));
      }
    if (!Running) Painter.fillRect(rect(), QColor(0x80, 0x80, 0x80, 128));
  }
};

class TReferenceWindow : public QMainWindow {
 public:
  TReferenceWindow() {
    setWindowTitle("Vorkle");
    QMenu* File = menuBar()->addMenu("&File");
    FNewGame = File->addAction("&New Game", QKeySequence(Qt::CTRL | Qt::Key_N), this, [this] { NewGame(); });
    FNewGame->setCheckable(true);
    File->addAction("&Abort Game", this, [this] { EndGame(); });
    QMenu* Edit = menuBar()->addMenu("&Edit");
    Edit->addAction("Copy Board as &Text");
    Edit->addAction("Copy Board as &Image");
    QMenu* Options = menuBar()->addMenu("&Options");
    Options->addAction("Vorkle &Settings...", QKeySequence(Qt::CTRL | Qt::Key_F12));
    Options->addAction("Select &Cubes...");
    Options->addAction("Game &Time...");
    Options->addAction("G&UI Settings...");
    QMenu* Help = menuBar()->addMenu("&Help");
    Help->addAction("&Manual", QKeySequence(Qt::Key_F1));

    FBoard = new TBoardView(this);
    setCentralWidget(FBoard);
    FTimeLabel = new QLabel(this);
    FTimeLabel->setMinimumWidth(128);
    statusBar()->addWidget(FTimeLabel);
    statusBar()->addWidget(new QLabel("16 cubes placed on 4\u00D74 board.", this), 1);
    statusBar()->setSizeGripEnabled(false);
    ShowTime();

    FTick.setTimerType(Qt::PreciseTimer);
    FTick.setInterval(TickMs);
    connect(&FTick, &QTimer::timeout, this, [this] { Tick(); });
  }

 private:
  void NewGame() {
    FBoard->Deal();
    FBoard->Running = true;
    FNewGame->setChecked(true);
    FRemainMs = GameMs;
    ShowTime();
    FBoard->update();
    FTick.start();
  }

  void EndGame() {
    FTick.stop();
    FBoard->Running = false;
    FNewGame->setChecked(false);
    FBoard->update();
  }

  void Tick() {
    FRemainMs -= TickMs;
    if (FRemainMs % 1000 == 0) ShowTime();
    if (FRemainMs <= 0) EndGame();
  }

  void ShowTime() {
    const int Seconds = FRemainMs / 1000;
    FTimeLabel->setText(QString("Remain time: %1:%2").arg(Seconds / 60).arg(Seconds % 60, 2, 10, QChar('0')));
  }

  TBoardView* FBoard = nullptr;
  QLabel* FTimeLabel = nullptr;
  QAction* FNewGame = nullptr;
  QTimer FTick;
  int FRemainMs = GameMs;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  TReferenceWindow Window;
  if (argc == 3)
    Window.resize(QString::fromUtf8(argv[1]).toInt(), QString::fromUtf8(argv[2]).toInt());
  else
    Window.resize(259, 263 + Window.menuBar()->sizeHint().height());
  Window.show();
  return QApplication::exec();
}
