// Owner-drawn menus against the toolkit's own: painting an opened drop-down menu of 10 items
// with gradients and images, next to the same menu painted by the toolkit's style; and a
// main window with the game's menu from creation to its first paint, with and without the
// common items and their decoration. Goals: the paint within 2x the toolkit's, the first
// paint at most 5 ms later. Runs on the offscreen platform unless another is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/uCommonMenu.h"
#include "shell/uMenus.h"
#include "widgets/uDForm.h"

namespace {

QApplication& App() {
  static int Argc = 1;
  static char Name[] = "shell_bench";
  static char* Argv[] = {Name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(Argc, Argv);
  }();
  return *app;
}

// A drop-down menu of 10 items, named so that most of them find an image.
std::unique_ptr<QMenu> TenItems() {
  auto Menu = std::make_unique<QMenu>();
  const char* Names[] = {"NewGame1", "AbortGame1", "Copy1", "CopyBoardAsImage1", "GlobalOptions1",
                         "Sounds1",  "ViewIniFile1", "Manual1", "About", "Exit1"};
  for (const char* Name : Names) {
    QAction* Item = Menu->addAction(QString(Name).chopped(Name[std::strlen(Name) - 1] == '1' ? 1 : 0));
    Item->setObjectName(Name);
  }
  Menu->actions()[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  Menu->actions()[9]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  return Menu;
}

void PaintMenu(benchmark::State& State, bool Decorated) {
  App();
  auto Menu = TenItems();
  if (Decorated) DecorateMenu(*Menu);
  Menu->adjustSize();
  QImage Target(Menu->size(), QImage::Format_RGB32);
  for (auto _ : State) {
    Menu->render(&Target);
    benchmark::DoNotOptimize(Target.constBits());
  }
  State.counters["width"] = Menu->width();
  State.counters["height"] = Menu->height();
}
void BM_MenuPaint_Toolkit(benchmark::State& State) { PaintMenu(State, false); }
void BM_MenuPaint_OwnerDrawn(benchmark::State& State) { PaintMenu(State, true); }
BENCHMARK(BM_MenuPaint_Toolkit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPaint_OwnerDrawn)->Unit(benchmark::kMicrosecond);

// A framework window with the game's menu bar, shown and painted once.
void FirstPaint(benchmark::State& State, bool Common) {
  App();
  for (auto _ : State) {
    auto Form = std::make_unique<TDForm>("fMain");
    auto* Bar = new QMenuBar(Form.get());
    for (const char* Name : {"File", "Edit", "Options", "Help"}) {
      QMenu* Sub = Bar->addMenu(Name);
      Sub->setObjectName(QString(Name) + "1");
      Sub->addAction("Item")->setObjectName(QString(Name) + "Item1");
    }
    auto* Layout = new QVBoxLayout(Form.get());
    Layout->setMenuBar(Bar);
    if (Common) {
      AddCommonMenuItems(*Bar);
      DecorateMenu(*Bar);
    }
    Form->resize(259, 290);
    Form->show();
    QImage Target(Form->size(), QImage::Format_RGB32);
    Form->render(&Target);
    benchmark::DoNotOptimize(Target.constBits());
  }
}
void BM_FirstPaint_Plain(benchmark::State& State) { FirstPaint(State, false); }
void BM_FirstPaint_CommonMenu(benchmark::State& State) { FirstPaint(State, true); }
BENCHMARK(BM_FirstPaint_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint_CommonMenu)->Unit(benchmark::kMillisecond);

}  // namespace
