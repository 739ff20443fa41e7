// TDDialog: the common frame of the option and value dialogs. It owns the bottom buttons
// "&OK", "&Cancel" and "&Apply" (each visible one 76 x 24, right-aligned 8 pixels apart,
// 32 pixels above the bottom edge), answers Return with OK (or with the focused button) and
// Escape with Cancel, treats closing the window as Cancel, and runs either modally (Execute
// returns whether the dialog closed with OK) or live: shown on top of the other windows without
// blocking. TUpDown is the pair of spin arrows beside a value.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "widgets/uDForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TDDialog : public TDForm {
  Q_OBJECT

 public:
  static constexpr int32_t ButtonWidth = 76;
  static constexpr int32_t ButtonHeight = 24;

  TDDialog(const std::string& Name, QWidget* Parent);

  QPushButton& ButtonOk() { return *FButtonOk; }
  QPushButton& ButtonCancel() { return *FButtonCancel; }
  QPushButton& ButtonApply() { return *FButtonApply; }

  // Shows the dialog modally and returns true when it closed with OK.
  bool Execute();
  // Shows the dialog on top of the other windows without blocking.
  void ShowLive();
  // True while the dialog runs live.
  bool Live() const { return FLive; }
  // Ends the dialog with OK or Cancel (hides it and ends a modal run).
  void CloseWith(bool Ok);

  // The OK button's handler (closes with OK); descendants apply their value first.
  virtual void ButtonOkClick() { CloseWith(true); }
  // The Cancel button's handler and that of closing the window.
  virtual void ButtonCancelClick() { CloseWith(false); }
  virtual void ButtonApplyClick() {}

 protected:
  // Places the visible bottom buttons for the present client size; they follow After (the last
  // control above them) in the Tab order.
  void LayoutButtons(QWidget* After);

  void keyPressEvent(QKeyEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void Prepare(bool Live);

  QPushButton* FButtonOk = nullptr;
  QPushButton* FButtonCancel = nullptr;
  QPushButton* FButtonApply = nullptr;
  QEventLoop* FLoop = nullptr;
  bool FResult = false;
  bool FLive = false;
};

// The kept instance of a dialog class: created on first use as a window of the main window,
// then reused.
template <class T>
T& KeptDialog(QPointer<T>& Instance) {
  if (Instance.isNull()) Instance = new T(MainForm());
  return *Instance;
}

// The caption of a value dialog: without access-key marks, translated.
std::string DialogCaption(const std::string& Caption);

// Spin arrows: Up and Down are called for each click (repeated while held).
class TUpDown : public QWidget {
 public:
  TUpDown(QWidget* Parent, const char* Name, std::function<void()> Up, std::function<void()> Down);
  QToolButton& UpButton() { return *FUp; }
  QToolButton& DownButton() { return *FDown; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QToolButton* FUp = nullptr;
  QToolButton* FDown = nullptr;
};

// Controls of the dialogs with a component name, a translated caption and a place.
QPushButton* MakeDialogButton(QWidget* Parent, const char* Name, const std::string& Caption, QRect Place);
QLabel* MakeDialogLabel(QWidget* Parent, const char* Name, const std::string& Caption, QPoint Place,
                        QWidget* Buddy = nullptr);
// A read-only message field: the messages of an input, one per line.
QPlainTextEdit* MakeErrorMemo(QWidget* Parent, QRect Place);

// Marks an input as erroneous (grey text on a background tinted towards red) or gives it its
// normal colours again.
void MarkErroneous(QWidget& Editor, bool Erroneous);
