// Driving the real option and value dialogs in widget tests: one application object for the
// whole run (the value dialogs are kept between uses), a settings file in a private folder,
// plain locale values, and steps that run one after another while modal dialogs are shown.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/uTranslate.h"
#include "numbers/uOutputFormat.h"
#include "settings/uDIniFile.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uDDialog.h"

namespace dialogtest {

using TStep = std::function<void()>;

class TDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }

  void SetUp() override {
    SetTranslator({});
    SetLocaleFormats(TLocaleFormats());
    Dir = std::filesystem::temp_directory_path() /
          ("dialogs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    Ini = std::make_unique<TDIniFile>((Dir / "Vorkle.ini").string());
    SetMainIni(Ini.get());
  }

  void TearDown() override {
    // A dialog left live by a test is closed so that the next test starts fresh.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = dynamic_cast<TDDialog*>(W); D != nullptr && D->isVisible()) D->CloseWith(false);
    SetMainIni(nullptr);
    Ini.reset();
    std::filesystem::remove_all(Dir);
  }

  // Runs the steps one after another while modal dialogs are shown: each step is started from
  // the event loop of the dialog then on top, so a step may open a further dialog and the next
  // step acts on that one. A modal dialog still open after the last step is a failure and is
  // closed so that the test never hangs.
  void WhileShown(std::vector<TStep> Steps) {
    FSteps.assign(Steps.begin(), Steps.end());
    ++FGeneration;
    Next();
  }

  static QWidget* ModalWidget() { return QApplication::activeModalWidget(); }

  std::filesystem::path Dir;
  std::unique_ptr<TDIniFile> Ini;

 private:
  void Next() {
    // Timers of an earlier WhileShown are dropped; the context ends them with the test.
    QTimer::singleShot(0, &FContext, [this, Generation = FGeneration] {
      if (Generation != FGeneration) return;
      if (FSteps.empty()) {
        if (QWidget* Open = ModalWidget(); Open != nullptr && Open->isVisible()) {
          ADD_FAILURE() << "a dialog is still open after the last step: " << Open->objectName().toStdString();
          if (auto* D = dynamic_cast<TDDialog*>(Open)) D->CloseWith(false);
          if (auto* D = qobject_cast<QDialog*>(Open)) D->reject();
        }
        return;
      }
      const TStep Step = FSteps.front();
      FSteps.pop_front();
      Next();  // queued first: the step may run a nested dialog in which the next step acts
      Step();
    });
  }

  std::deque<TStep> FSteps;
  int FGeneration = 0;
  QObject FContext;
};

}  // namespace dialogtest
