// TfMsgDlg: the modal message dialog. It shows one message of the message list with its
// level's caption and icon, its creation time and the time left until it closes by itself,
// lets the user page through every message of the run, answer with the message's buttons and
// remember the answer ("Use Answer for All"). InstallMessageDialog makes it the presenter of
// the message services.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/uTypes.h"
#include "messages/uMessages.h"
#include "widgets/uDForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The sound event each message level plays when its dialog opens ("" plays nothing).
inline constexpr std::array<std::string_view, 7> LevelSoundEvents = {
    "SystemQuestion", "SystemExclamation", "SystemExclamation", "SystemExclamation",
    "SystemHand",     "SystemHand",        ""};
static_assert(LevelSoundEvents.size() == mlNone + 1);

// Plays a named sound event; the sound events install their player here. Until one is
// installed the dialog plays nothing.
using TMsgSoundPlayer = std::function<void(std::string_view EventName)>;
void SetMessageSoundPlayer(TMsgSoundPlayer Player);

// The millisecond tick count the dialog measures mouse inactivity with (wrapping 32 bits).
// An empty function restores the system's tick count.
using TTickSource = std::function<uint32_t()>;
void SetMessageTickSource(TTickSource Source);

// The colour of a hue 0..1529 on the six-edge colour wheel (red, yellow, green, cyan, blue,
// magenta and back to red), full saturation.
TColor HueColor(int32_t Hue);
// The hue of the n-th (1-based) inserted value of a message: 128 * (n - 1) mod 1530.
int32_t ValueHue(int32_t N);

// One piece of a displayed message text: plain text, or an inserted value (ValueN its 1-based
// number) shown bold; Coloured for the last occurrence of each distinct value.
struct TMsgTextPart {
  std::string Text;
  int32_t ValueN = 0;
  bool Coloured = false;
  friend bool operator==(const TMsgTextPart&, const TMsgTextPart&) = default;
};
// Splits a message text into its parts: "%n" with 1 <= n <= Values.size() becomes the quote,
// the n-th value and the quote; any other "%" stays as it is.
std::vector<TMsgTextPart> MessageTextParts(const std::string& Text, const std::vector<std::string>& Values);
// The text of a message as the dialog shows it: translated unless it begins with
// "Error Code" (system error texts), values not yet inserted.
std::string DisplayedMessageText(const std::string& Text);

// Width of an answer button for a caption of TextWidth pixels.
constexpr int32_t AnswerButtonWidth(int32_t TextWidth) { return TextWidth > 70 ? TextWidth + 10 : 81; }

class TfMsgDlg : public TDForm {
  Q_OBJECT

 public:
  explicit TfMsgDlg(QWidget* Parent = nullptr);
  ~TfMsgDlg() override;

  // Shows the dialog modally on message Index and returns when it closes.
  void Execute(int32_t Index);
  // Shows message Index in the dialog (sizes and places everything for it).
  void DisplayMessage(int32_t Index);
  int32_t ActItem() const { return FActItem; }
  bool ShiftDown() const { return FShiftDown; }

  // One tick of Timer1: takes the time, updates PanelTimeLeft and closes the dialog when the
  // shown message's time has run out without mouse movement.
  void Timer1Timer();

  QLineEdit& EditIndex() { return *FEditIndex; }
  QPushButton& ButtonLeft() { return *FButtonLeft; }
  QPushButton& ButtonRight() { return *FButtonRight; }
  QLabel& PanelCount() { return *FPanelCount; }
  QLabel& Image() { return *FImage; }
  QLabel& LabelTimeLeft() { return *FLabelTimeLeft; }
  QLabel& PanelTimeLeft() { return *FPanelTimeLeft; }
  QLabel& PanelCreated() { return *FPanelCreated; }
  QTextEdit& MemoMsg() { return *FMemoMsg; }
  QPushButton& ButtonExit() { return *FButtonExit; }
  QPushButton& ButtonAll() { return *FButtonAll; }
  // "Close": shown instead of the answers for a message that has its answer already.
  QPushButton& ButtonClose() { return *FButtonClose; }
  QTimer& Timer1() { return FTimer1; }
  // The answer buttons of the shown message, in caption order.
  std::vector<QPushButton*> AnswerButtons() const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void SetShift(bool Down);
  void AnswerClick(int32_t ButtonIndex);
  void ButtonExitClick();
  void EditIndexChange(const QString& Text);
  void ShowItem(int32_t Index, bool SetEdit);
  void UpdateTimeLeft();
  void FillMemo(const TIgnore& Message);
  QPushButton& AnswerButton(size_t Index);
  // The translated captions of the answers, ButtonAll and ButtonExit, with one access key each.
  void PlaceKeys();

  int32_t FActItem = 0;
  bool FShiftDown = false;
  uint32_t FLastMove = 0;
  uint32_t FNow = 0;
  QEventLoop FLoop;
  QTimer FTimer1;
  std::vector<QPushButton*> FButtons;
  size_t FButtonsUsed = 0;
  QLabel* FLabelMessage = nullptr;
  QLineEdit* FEditIndex = nullptr;
  QPushButton* FButtonLeft = nullptr;
  QPushButton* FButtonRight = nullptr;
  QLabel* FPanelCount = nullptr;
  QLabel* FImage = nullptr;
  QLabel* FLabelTimeLeft = nullptr;
  QLabel* FPanelTimeLeft = nullptr;
  QLabel* FLabelCreated = nullptr;
  QLabel* FPanelCreated = nullptr;
  QTextEdit* FMemoMsg = nullptr;
  QPushButton* FButtonExit = nullptr;
  QPushButton* FButtonAll = nullptr;
  QPushButton* FButtonClose = nullptr;
};

// The dialog currently shown by the message services, nullptr when none is.
TfMsgDlg* ShownMessageDialog();

// Makes the dialog the presenter of the message services (called once at start-up, after
// the application object exists); UninstallMessageDialog removes it again.
void InstallMessageDialog();
void UninstallMessageDialog();
