// Driving the real message dialog in widget tests: the dialog as presenter, a fake tick
// count, a recording sound player, and steps that run one after another while the modal
// dialog is shown.
#pragma once

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "numbers/uOutputFormat.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uMsgDlg.h"

namespace msgdlgtest {

using TStep = std::function<void(TfMsgDlg&)>;

class TMsgDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }

  void SetUp() override {
    ClearMessages();
    SetTranslator({});
    SetLocaleFormats(TLocaleFormats());
    InstallMessageDialog();
    SetMessageTickSource([this] { return Now; });
    SetMessageSoundPlayer([this](std::string_view Event) { Played.emplace_back(Event); });
  }

  void TearDown() override {
    SetMessageSoundPlayer({});
    SetMessageTickSource({});
    UninstallMessageDialog();
    SetTranslator({});
    ClearMessages();
  }

  // Runs the steps one after another (each after the previous one and the events it caused)
  // while the dialog is shown; a dialog still open after the last step is a failure and is
  // closed so that the test never hangs.
  void WhileShown(std::vector<TStep> Steps) {
    FSteps.assign(Steps.begin(), Steps.end());
    Post();
  }

  static QPushButton& Answer(TfMsgDlg& D, size_t Index) {
    const auto Buttons = D.AnswerButtons();
    if (Index >= Buttons.size()) throw std::out_of_range("no such answer button");
    return *Buttons[Index];
  }

  static void Key(QWidget& Target, QEvent::Type Type, int KeyCode, const QString& Text = {}) {
    QKeyEvent Event(Type, KeyCode, KeyCode == Qt::Key_Shift ? Qt::ShiftModifier : Qt::NoModifier, Text);
    QApplication::sendEvent(&Target, &Event);
  }

  static void Mouse(QWidget& Target, QEvent::Type Type) {
    const QPointF Pos(2, 2);
    const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent Event(Type, Pos, Target.mapToGlobal(Pos), Button, Button, Qt::NoModifier);
    QApplication::sendEvent(&Target, &Event);
  }

  // Replaces the index field's text by typing Text.
  static void Type(QLineEdit& Edit, const QString& Text) {
    Edit.selectAll();
    for (QChar C : Text) Key(Edit, QEvent::KeyPress, C.unicode(), QString(C));
  }

  uint32_t Now = 5000;
  std::vector<std::string> Played;

 private:
  void NextStep() {
    TfMsgDlg* Dialog = ShownMessageDialog();
    if (FSteps.empty()) {
      if (Dialog != nullptr && Dialog->isVisible()) {
        ADD_FAILURE() << "the dialog is still open after the last step";
        Dialog->close();
      }
      return;
    }
    if (Dialog == nullptr) {
      ADD_FAILURE() << "no dialog shown for the remaining " << FSteps.size() << " steps";
      FSteps.clear();
      return;
    }
    const TStep Step = FSteps.front();
    FSteps.pop_front();
    Step(*Dialog);
    Post();
  }

  // One step at a time is pending.
  void Post() {
    if (FPending) return;
    FPending = true;
    QTimer::singleShot(0, &FGuard, [this] {
      FPending = false;
      NextStep();
    });
  }

  std::deque<TStep> FSteps;
  bool FPending = false;
  QObject FGuard;  // ends pending steps with the test
};

}  // namespace msgdlgtest
