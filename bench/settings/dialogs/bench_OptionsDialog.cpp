// Opening the options dialog for the 4 game options until its first paint (window texture on,
// then off), next to opening a
// plain QDialog with 4 labelled line edits in the same process (Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise). Run: build/bin/dialogs_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <string_view>

#include "settings/uCommon.h"
#include "widgets/ufOptions.h"

namespace {

QApplication& App() {
  static int Argc = 1;
  static char Name[] = "dialogs_bench";
  static char* Argv[] = {Name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication Application(Argc, Argv);
  return Application;
}

// Shows the window and runs the event loop until the window has painted itself.
class TFirstPaint : public QObject {
 public:
  void ShowAndWait(QWidget& Window) {
    FPainted = false;
    Window.installEventFilter(this);
    Window.show();
    while (!FPainted) QApplication::processEvents(QEventLoop::AllEvents);
    Window.removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*Watched*/, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) FPainted = true;
    return false;
  }

 private:
  bool FPainted = false;
};

constexpr std::array<std::string_view, 4> Names = {"voGameTime", "voCubesFileName", "voWidth", "voHeight"};

void BM_OptionsDialogFirstPaint(benchmark::State& State) {
  App();
  GlobalParams()[goWindowBackgroundTexture].Num = static_cast<int32_t>(State.range(0));
  std::array<TOption, 4> Options = {{{"", vsTime, {}, 180000, 0, 86399999, ""},
                                     {"", vsFilename, {}, 0, 0, 0, "Cubes\\English 1986 (easy).csv"},
                                     {"", vsSpin, {}, 4, 1, 64, ""},
                                     {"", vsSpin, {}, 4, 1, 64, ""}}};
  InitOptionNames(Names, Options.data());
  std::array<TParam, 4> Params = {TParam(180000), TParam(std::string("Cubes\\English 1986 (easy).csv")), TParam(4),
                                  TParam(4)};
  std::array<TTemplate<4>, 2> Templates;
  Templates[0] = {"English", Params};
  Templates[1] = {"Masters", Params};
  TFirstPaint Watch;
  for (auto _ : State) {
    TfOptions Dialog;
    Dialog.Setup("Settings", Options.data(), 4, TemplateRefs<4>(std::span<const TTemplate<4>>(Templates)), {},
                 Params.data());
    Watch.ShowAndWait(Dialog);
  }
}
BENCHMARK(BM_OptionsDialogFirstPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlainDialogFirstPaint(benchmark::State& State) {
  App();
  TFirstPaint Watch;
  for (auto _ : State) {
    QDialog Dialog;
    for (int i = 0; i < 4; ++i) {
      auto* Label = new QLabel(QString("Option %1").arg(i), &Dialog);
      Label->move(8, 50 + 32 * i);
      auto* Edit = new QLineEdit(QString::number(i), &Dialog);
      Edit->setGeometry(100, 46 + 32 * i, 154, 21);
    }
    Dialog.resize(318, 219);
    Watch.ShowAndWait(Dialog);
  }
}
BENCHMARK(BM_PlainDialogFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
