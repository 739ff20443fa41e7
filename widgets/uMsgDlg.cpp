/*
 * Shows messages from the message list in a modal dialog that the presenter creates for each
 * ShowModal and runs in its own event loop. ShowItem lays out the whole dialog for one message: it
 * fills the memo with bold, coloured inserted values, then sizes the width to the text and the
 * buttons and caps the height to the screen's available area. The buttons go in a row from the
 * right. An application-wide event filter watches mouse moves, Shift and clicks inside the dialog.
 * Timer1 closes the dialog once a message's time has passed without mouse movement. Shift swaps
 * two captions and re-places the access keys.
 */
#include "widgets/uMsgDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

#include "foundation/uTranslate.h"
#include "graphics/uDBitmap.h"
#include "localization/uAccessKeys.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "platform/uClock.h"

namespace {

// Empty until SetMessageSoundPlayer installs one; ShowModal tests it before playing.
TMsgSoundPlayer& SoundPlayer() {
  static TMsgSoundPlayer player;
  return player;
}

TTickSource& TickSource() {
  static TTickSource source;
  return source;
}

// An installed tick source replaces TickCount, so elapsed times can be driven from outside.
uint32_t Tick() { return TickSource() ? TickSource()() : TickCount(); }

// Set only while ShowModal's Execute runs; ShownMessageDialog reports it.
TfMsgDlg* GShownDialog = nullptr;

// Fixed places of the dialog's controls (client pixels).
constexpr int32_t Margin = 8;
constexpr int32_t Gap = 8;
constexpr int32_t ButtonHeight = 23;
constexpr int32_t MemoTop = 83;
constexpr int32_t ButtonRowBottom = 31;  // client height below the button row's top
constexpr int32_t MemoExtra = 6;          // MemoMsg height beyond its lines
constexpr int32_t WorkAreaReserve = 128;  // height kept free of MemoMsg on the work area
constexpr int32_t ScrollBarWidth = 20;
constexpr int32_t IconSize = 32;
// The capped dialog stays on the work area: everything but MemoMsg fits in the reserve.
static_assert(MemoTop + MemoExtra + Gap + ButtonRowBottom <= WorkAreaReserve);

// The standard icon of each level; mlFatalError uses the application icon, mlNone none.
struct TLevelIcon {
  // Used only when both flags are false.
  QStyle::StandardPixmap Pixmap;
  bool Application;
  bool None;
};
// Indexed by the message's MsgType, in level order up to mlNone.
constexpr std::array<TLevelIcon, 7> LevelIcons = {{
    {QStyle::SP_MessageBoxQuestion, false, false},
    {QStyle::SP_ComputerIcon, false, false},
    {QStyle::SP_MessageBoxInformation, false, false},
    {QStyle::SP_MessageBoxWarning, false, false},
    {QStyle::SP_MessageBoxCritical, false, false},
    {QStyle::SP_CustomBase, true, false},
    {QStyle::SP_CustomBase, false, true},
}};
static_assert(LevelIcons.size() == mlNone + 1);

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

QColor ToQColor(TColor C) {
  const auto V = static_cast<uint32_t>(ResolveColor(C));
  // The resolved colour packs red in the low byte, then green, then blue.
  return QColor(static_cast<int>(V & 0xFF), static_cast<int>((V >> 8) & 0xFF), static_cast<int>((V >> 16) & 0xFF));
}

// A caption as shown: "&" marks the access key, "&&" is one "&".
QString ShownCaption(const QString& Caption) {
  QString Result;
  // "&&" yields one "&"; "&x" yields "x"; a trailing lone "&" is dropped. Example: "Save && &Quit"
  // shows as "Save & Quit".
  for (qsizetype i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == u'&') {
      if (i + 1 < Caption.size() && Caption[i + 1] == u'&') Result += u'&';
      ++i;
      if (i < Caption.size() && Caption[i] != u'&') Result += Caption[i];
      continue;
    }
    Result += Caption[i];
  }
  return Result;
}

int32_t CaptionButtonWidth(const QWidget& Button, const std::string& Caption) {
  // Measured on the shown text without "&" marks; AnswerButtonWidth keeps at least 81 pixels.
  return AnswerButtonWidth(Button.fontMetrics().horizontalAdvance(ShownCaption(Q(Caption))));
}

QLabel* MakePanel(QWidget* Parent, const char* Name, QRect Place) {
  auto* Panel = new QLabel(Parent);
  Panel->setObjectName(Name);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel->setAlignment(Qt::AlignCenter);
  Panel->setGeometry(Place);
  return Panel;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const std::string& Caption, QPoint Place) {
  auto* Label = new QLabel(Q(TranslateText(Caption)), Parent);
  Label->setObjectName(Name);
  Label->move(Place);
  Label->adjustSize();
  return Label;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, QRect Place) {
  auto* Button = new QPushButton(Parent);
  Button->setObjectName(Name);
  Button->setGeometry(Place);
  // Return is handled by keyPressEvent, not by Qt's auto-default buttons.
  Button->setAutoDefault(false);
  return Button;
}

constexpr std::string_view AllCaption = "&Use Answer for All";
constexpr std::string_view NeverShowCaption = "Never Show";
constexpr std::string_view ExitCaption = "&Close Program";
constexpr std::string_view TerminateCaption = "Terminate";
constexpr std::string_view CloseCaption = "Close";

// Width of a button that shows either of two captions.
int32_t TwoCaptionWidth(const QWidget& Button, std::string_view A, std::string_view B) {
  // Shift swaps the captions of ButtonAll and ButtonExit, so sizing for the wider one keeps the
  // button from resizing on each swap.
  return std::max(CaptionButtonWidth(Button, TranslateText(std::string(A))),
                  CaptionButtonWidth(Button, TranslateText(std::string(B))));
}

class TMsgDlgPresenter : public TMessagePresenter {
 public:
  void ShowModal(int32_t Index) override {
    // The sound plays before the dialog is built; levels with an empty event play nothing.
    const std::string_view Event = LevelSoundEvents[MessageAt(Index).MsgType];
    if (!Event.empty() && SoundPlayer()) SoundPlayer()(Event);
    TfMsgDlg Dialog;
    // The dialog lives on this stack frame and Execute returns only after it closes, so the
    // pointer is cleared before the dialog goes.
    GShownDialog = &Dialog;
    Dialog.Execute(Index);
    GShownDialog = nullptr;
  }
};

TMsgDlgPresenter& Presenter() {
  static TMsgDlgPresenter presenter;
  return presenter;
}

}  // namespace

void SetMessageSoundPlayer(TMsgSoundPlayer Player) { SoundPlayer() = std::move(Player); }
void SetMessageTickSource(TTickSource Source) { TickSource() = std::move(Source); }

TColor HueColor(int32_t Hue) {
  // Six edges of 255 steps each: red to yellow, to green, to cyan, to blue, to magenta, back to
  // red. Example: Hue 300 falls on the second edge and gives R = 210, G = 255, B = 0.
  int32_t R = 0, G = 0, B = 0;
  if (Hue <= 255) {
    R = 255;
    G = Hue;
  } else if (Hue <= 510) {
    R = 510 - Hue;
    G = 255;
  } else if (Hue <= 765) {
    G = 255;
    B = Hue - 510;
  } else if (Hue <= 1020) {
    G = 1020 - Hue;
    B = 255;
  } else if (Hue <= 1275) {
    R = Hue - 1020;
    B = 255;
  } else {
    R = 255;
    B = 1530 - Hue;
  }
  return R | (G << 8) | (B << 16);
}

// Successive values move 128 steps around the wheel: N = 1 is red (0), N = 2 is 128, N = 13 wraps
// to 6.
int32_t ValueHue(int32_t N) { return (128 * (N - 1)) % 1530; }

std::vector<TMsgTextPart> MessageTextParts(const std::string& Text, const std::vector<std::string>& Values) {
  std::vector<TMsgTextPart> Parts;
  auto AddPlain = [&Parts](std::string_view S) {
    // Plain text joins the last part only if that part is plain; after a value a new plain part
    // begins.
    if (Parts.empty() || Parts.back().ValueN != 0) Parts.push_back({});
    Parts.back().Text += S;
  };
  size_t i = 0;
  while (i < Text.size()) {
    if (Text[i] == '%') {
      size_t N = 0;
      const char* Begin = Text.data() + i + 1;
      // "%" must be followed by digits naming an existing value. "%0", "%" alone, or "%3" with two
      // values fall through and the "%" is kept as text.
      const auto [Ptr, Ec] = std::from_chars(Begin, Text.data() + Text.size(), N);
      if (Ec == std::errc() && Ptr != Begin && N >= 1 && N <= Values.size()) {
        AddPlain("'");
        // Example: "File %1 lost" with {"a.txt"} gives "File '", then "a.txt" as value 1, then "'
        // lost".
        Parts.push_back({Values[N - 1], static_cast<int32_t>(N), false});
        AddPlain("'");
        i = static_cast<size_t>(Ptr - Text.data());
        continue;
      }
    }
    AddPlain(std::string_view(&Text[i], 1));
    ++i;
  }
  // Only the last occurrence of each value text is coloured.
  std::map<std::string, size_t> Last;
  // Keyed by text, so two values with the same text share one entry and the later part wins.
  for (size_t k = 0; k < Parts.size(); ++k)
    if (Parts[k].ValueN != 0) Last[Parts[k].Text] = k;
  for (const auto& [Value, K] : Last) Parts[K].Coloured = true;
  return Parts;
}

std::string DisplayedMessageText(const std::string& Text) {
  // Texts beginning with "Error Code" are shown untranslated.
  std::string Shown = Text.starts_with("Error Code") ? Text : TranslateText(Text);
  // Lines end at line feeds; a carriage return before one is dropped.
  std::string Result;
  Result.reserve(Shown.size());
  for (size_t i = 0; i < Shown.size(); ++i)
    if (!(Shown[i] == '\r' && i + 1 < Shown.size() && Shown[i + 1] == '\n')) Result += Shown[i];
  return Result;
}

TfMsgDlg::TfMsgDlg(QWidget* Parent) : TDForm("fMsgDlg", Parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // Application-modal, while Execute waits in FLoop instead of exec().
  setWindowModality(Qt::ApplicationModal);
  SetBackground(baGradient);

  FLabelMessage = MakeLabel(this, "LabelMessage", "Message", {Margin, 12});
  FButtonLeft = MakeButton(this, "ButtonLeft", {64, 8, 23, ButtonHeight});
  FButtonLeft->setText("<");
  FEditIndex = new QLineEdit(this);
  FEditIndex->setObjectName("EditIndex");
  FEditIndex->setGeometry(89, 9, 41, 21);
  FEditIndex->setAlignment(Qt::AlignRight);
  FButtonRight = MakeButton(this, "ButtonRight", {132, 8, 23, ButtonHeight});
  FButtonRight->setText(">");
  MakeLabel(this, "LabelSlash", "/", {160, 12});
  FPanelCount = MakePanel(this, "PanelCount", {170, 9, 41, 21});
  FButtonExit = MakeButton(this, "ButtonExit", {219, 8, 81, ButtonHeight});
  FButtonExit->setText(Q(TranslateText(std::string(ExitCaption))));
  // Fits both ExitCaption and TerminateCaption, which Shift swaps.
  FButtonExit->resize(TwoCaptionWidth(*FButtonExit, ExitCaption, TerminateCaption), ButtonHeight);

  FImage = new QLabel(this);
  FImage->setObjectName("Image");
  FImage->setGeometry(Margin, 33, IconSize, IconSize);
  FLabelTimeLeft = MakeLabel(this, "LabelTimeLeft", "Time to Close:", {48, 36});
  FPanelTimeLeft = MakePanel(this, "PanelTimeLeft", {136, 33, 81, 21});
  FLabelCreated = MakeLabel(this, "LabelCreated", "Created:", {48, 59});
  FPanelCreated = MakePanel(this, "PanelCreated", {136, 56, 188, 21});

  FMemoMsg = new QTextEdit(this);
  FMemoMsg->setObjectName("MemoMsg");
  FMemoMsg->setReadOnly(true);
  FMemoMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FMemoMsg->setLineWidth(1);
  FMemoMsg->document()->setDocumentMargin(1);
  FMemoMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FMemoMsg->move(Margin, MemoTop);

  // The y of 0 is a placeholder; ShowItem moves this and the answer buttons below the memo for
  // each message.
  FButtonAll = MakeButton(this, "ButtonAll", {Margin, 0, 81, ButtonHeight});
  FButtonAll->setCheckable(true);
  FButtonAll->setText(Q(TranslateText(std::string(AllCaption))));
  FButtonAll->resize(TwoCaptionWidth(*FButtonAll, AllCaption, NeverShowCaption), ButtonHeight);

  FButtonClose = MakeButton(this, "ButtonClose", {0, 0, 81, ButtonHeight});
  FButtonClose->setText(Q(TranslateText(std::string(CloseCaption))));
  FButtonClose->resize(CaptionButtonWidth(*FButtonClose, TranslateText(std::string(CloseCaption))), ButtonHeight);
  // Closing runs closeEvent, which ends FLoop and so returns from Execute.
  connect(FButtonClose, &QPushButton::clicked, this, &QWidget::close);

  FTimer1.setInterval(1000);
  connect(&FTimer1, &QTimer::timeout, this, &TfMsgDlg::Timer1Timer);
  connect(FButtonLeft, &QPushButton::clicked, this, [this] {
    if (FActItem > 0) DisplayMessage(FActItem - 1);
  });
  connect(FButtonRight, &QPushButton::clicked, this, [this] {
    if (FActItem + 1 < MessageCount()) DisplayMessage(FActItem + 1);
  });
  connect(FEditIndex, &QLineEdit::textEdited, this, &TfMsgDlg::EditIndexChange);
  connect(FButtonExit, &QPushButton::clicked, this, &TfMsgDlg::ButtonExitClick);

  // Mouse tracking makes moves without a pressed button send MouseMove, which resets the
  // inactivity time in eventFilter.
  for (QWidget* Child : findChildren<QWidget*>()) Child->setMouseTracking(true);
  setMouseTracking(true);
  // Installed on the application so events for every child reach eventFilter; the destructor
  // removes it.
  qApp->installEventFilter(this);
  FinishCreate();
}

TfMsgDlg::~TfMsgDlg() { qApp->removeEventFilter(this); }

std::vector<QPushButton*> TfMsgDlg::AnswerButtons() const {
  return {FButtons.begin(), FButtons.begin() + static_cast<std::ptrdiff_t>(FButtonsUsed)};
}

QPushButton& TfMsgDlg::AnswerButton(size_t Index) {
  // Buttons are made on demand and reused across messages; only the first FButtonsUsed belong to
  // the shown message.
  while (FButtons.size() <= Index) {
    const auto I = static_cast<int32_t>(FButtons.size());
    QPushButton* Button = MakeButton(this, ("Button" + std::to_string(I)).c_str(), {0, 0, 81, ButtonHeight});
    Button->setCheckable(true);
    Button->setMouseTracking(true);
    connect(Button, &QPushButton::clicked, this, [this, I] { AnswerClick(I); });
    FButtons.push_back(Button);
  }
  return *FButtons[Index];
}

void TfMsgDlg::Execute(int32_t Index) {
  // FNow and FLastMove start equal, so the message's full time is left at first.
  FNow = Tick();
  FLastMove = FNow;
  DisplayMessage(Index);
  Center();
  FTimer1.start();
  show();
  activateWindow();
  // Focus goes to Close on an answered message, else to the first answer.
  if (FButtonClose->isVisibleTo(this))
    FButtonClose->setFocus();
  else if (FButtonsUsed > 0)
    FButtons[0]->setFocus();
  // A dialog closed while it was being shown (by a handler of the show) has no loop to end.
  if (isVisible()) FLoop.exec();
}

void TfMsgDlg::DisplayMessage(int32_t Index) { ShowItem(Index, true); }

// Inserted values are bold; the coloured one mixes the window text colour with its value's hue.
void TfMsgDlg::FillMemo(const TIgnore& Message) {
  QTextDocument& Doc = *FMemoMsg->document();
  Doc.clear();
  QTextCursor Cursor(&Doc);
  const TColor TextColor = clWindowText;
  for (const TMsgTextPart& Part : MessageTextParts(DisplayedMessageText(Message.Text), Message.Param)) {
    QTextCharFormat Format;
    if (Part.ValueN != 0) {
      Format.setFontWeight(QFont::Bold);
      if (Part.Coloured) Format.setForeground(ToQColor(MixColors(TextColor, HueColor(ValueHue(Part.ValueN)))));
    }
    Cursor.insertText(Q(Part.Text), Format);
  }
}

void TfMsgDlg::ShowItem(int32_t Index, bool SetEdit) {
  const TIgnore& M = MessageAt(Index);
  FActItem = Index;
  if (SetEdit) FEditIndex->setText(QString::number(Index + 1));
  FPanelCount->setText(QString::number(MessageCount()));
  FPanelCreated->setText(Q(DateTimeToText(0, nfLocale, M.DateTime)));
  SetCaption(TranslateText(std::string(MessageLevelNames[M.MsgType])));
  const TLevelIcon& Icon = LevelIcons[M.MsgType];
  if (Icon.None)
    FImage->clear();
  else
    FImage->setPixmap((Icon.Application ? QApplication::windowIcon() : style()->standardIcon(Icon.Pixmap))
                          .pixmap(IconSize, IconSize));

  // Width: the panels above, every line of the text, the row of buttons.
  FillMemo(M);
  // Lines are measured in bold, so bold values never make a line wider than the width found here.
  QFont Bold = FMemoMsg->font();
  Bold.setBold(true);
  const QFontMetrics Metrics(Bold);
  const QStringList Lines = FMemoMsg->document()->toPlainText().split(u'\n');
  // At least as wide as the panels and ButtonExit on the top rows, plus the margin.
  int32_t Width = std::max(FPanelCreated->geometry().right() + 1, FButtonExit->geometry().right() + 1) + Margin;
  for (const QString& Line : Lines) Width = std::max(Width, Metrics.horizontalAdvance(Line) + Margin + 12);

  // An answered message keeps only its pressed answer (shown down) beside "Close"; its other
  // answers and "Use Answer for All" mean nothing any more and are hidden.
  const bool Answered = M.Res != -1;
  FButtonsUsed = M.Buttons.size();
  std::vector<int32_t> Widths;
  // The row begins with Close on an answered message and with ButtonAll otherwise; on an answered
  // message only the pressed answer is added after it.
  int32_t ButtonsWidth = Answered ? FButtonClose->width() + Gap : FButtonAll->width() + Gap;
  for (size_t i = 0; i < M.Buttons.size(); ++i) {
    QPushButton& Button = AnswerButton(i);
    Button.setText(Q(TranslateText(M.Buttons[i])));
    Widths.push_back(CaptionButtonWidth(Button, TranslateText(M.Buttons[i])));
    if (!Answered || static_cast<int32_t>(i) == M.Res) ButtonsWidth += Widths.back() + Gap;
  }
  // Buttons left over from a message with more answers are hidden.
  for (size_t i = FButtonsUsed; i < FButtons.size(); ++i) FButtons[i]->hide();
  Width = std::max(Width, Margin + ButtonsWidth);

  // Height of MemoMsg, capped to the work area.
  const QRect Area = screen()->availableGeometry();
  const int32_t FrameWidth = frameGeometry().width() - width();
  const int32_t FrameHeight = frameGeometry().height() - height();
  const int32_t LineHeight = QFontMetrics(FMemoMsg->font()).lineSpacing();
  // One line more than the text has, and never fewer than 3 lines; MemoExtra adds the frame.
  int32_t MemoHeight = std::max<int32_t>(3, static_cast<int32_t>(Lines.size()) + 1) * LineHeight + MemoExtra;
  // Example: available height 1040, frame height 30, LineHeight 16: (1040 - 60 - 128) / 16 = 53
  // lines, so the memo is capped at 854 pixels. At least one line always fits.
  const int32_t FitLines = std::max(1, (Area.height() - 2 * FrameHeight - WorkAreaReserve) / LineHeight);
  const int32_t MaxMemoHeight = FitLines * LineHeight + MemoExtra;
  const bool Capped = MemoHeight > MaxMemoHeight;
  if (Capped) {
    MemoHeight = MaxMemoHeight;
    // A capped memo shows its vertical scroll bar, so the dialog grows by that bar's width.
    Width += ScrollBarWidth;
  }
  FMemoMsg->setVerticalScrollBarPolicy(Capped ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The width cap comes last, after the scroll bar has been added.
  Width = std::min(Width, Area.width() - 2 * FrameWidth);

  FMemoMsg->resize(Width - Margin - 2, MemoHeight);
  const int32_t RowTop = MemoTop + MemoHeight + Gap;
  FButtonAll->move(Margin, RowTop);
  FButtonAll->setChecked(M.Ignore != iaNone);
  FButtonAll->setVisible(!Answered);
  int32_t Right = Width - Margin;
  FButtonClose->setVisible(Answered);
  FButtonClose->setDefault(Answered);
  if (Answered) {
    FButtonClose->move(Right - FButtonClose->width(), RowTop);
    Right -= FButtonClose->width() + Gap;
  }
  // Counting down places the last answer rightmost and the first one leftmost.
  for (size_t i = FButtonsUsed; i-- > 0;) {
    QPushButton& Button = *FButtons[i];
    const bool Pressed = static_cast<int32_t>(i) == M.Res;
    Button.setVisible(!Answered || Pressed);
    Button.setChecked(Pressed);
    Button.setEnabled(!Answered);
    // On a waiting message only the first answer is the default.
    Button.setDefault(!Answered && i == 0);
    if (Answered && !Pressed) continue;
    Button.setGeometry(Right - Widths[i], RowTop, Widths[i], ButtonHeight);
    Right -= Widths[i] + Gap;
  }
  // Keyboard focus never stays on a hidden button.
  if (Answered && (focusWidget() == nullptr || !focusWidget()->isVisibleTo(this) || !focusWidget()->isEnabled()))
    FButtonClose->setFocus();
  // Tab order: the pager and ButtonExit, then the answer buttons, then ButtonAll.
  QWidget* Previous = FButtonExit;
  // Set again on every call, since buttons made by AnswerButton join the chain late.
  setTabOrder(FButtonLeft, FEditIndex);
  setTabOrder(FEditIndex, FButtonRight);
  setTabOrder(FButtonRight, FButtonExit);
  for (size_t i = 0; i < FButtonsUsed; ++i) {
    setTabOrder(Previous, FButtons[i]);
    Previous = FButtons[i];
  }
  setTabOrder(Previous, FButtonAll);
  setTabOrder(FButtonAll, FButtonClose);
  // The height ends ButtonRowBottom below the row's top, the room the static_assert reserves.
  setFixedSize(Width, RowTop + ButtonRowBottom);
  // Runs after the captions are set above without keys; PlaceKeys replaces them with keyed ones.
  PlaceKeys();
  UpdateTimeLeft();
}

void TfMsgDlg::PlaceKeys() {
  // Covers a Shift press or release before any message is shown.
  if (FActItem >= MessageCount()) return;  // nothing shown yet
  const TIgnore& M = MessageAt(FActItem);
  std::vector<QPushButton*> Buttons;
  std::vector<TAccessCaption> Captions;
  for (size_t i = 0; i < FButtonsUsed; ++i) {
    Buttons.push_back(FButtons[i]);
    // Each caption goes in as English and translated; Placed comes back in the same order as
    // Buttons.
    Captions.push_back({M.Buttons[i], TranslateText(M.Buttons[i])});
  }
  for (const auto& [Button, English] : {std::pair{FButtonAll, FShiftDown ? NeverShowCaption : AllCaption},
                                        std::pair{FButtonExit, FShiftDown ? TerminateCaption : ExitCaption}}) {
    Buttons.push_back(Button);
    Captions.push_back({std::string(English), TranslateText(std::string(English))});
  }
  const std::vector<std::string> Placed = PlaceAccessKeys(Captions);
  for (size_t i = 0; i < Buttons.size(); ++i) Buttons[i]->setText(Q(Placed[i]));
}

void TfMsgDlg::UpdateTimeLeft() {
  // A time of 0 means the message never closes by itself, and the panel stays empty.
  const uint16_t Seconds = MessageAt(FActItem).TimeLeft;
  if (Seconds == 0) {
    FPanelTimeLeft->clear();
    return;
  }
  // Unsigned 32-bit subtraction keeps the elapsed time right across a tick wrap. Example: 10
  // seconds with 2500 ms elapsed shows 7499 ms.
  const int64_t Left = int64_t{Seconds} * 1000 - 1 - int64_t{FNow - FLastMove};
  FPanelTimeLeft->setText(Q(MillisecondsToText(tdMinutes, 0, false, nfLocale, std::max<int64_t>(Left, 0))));
}

void TfMsgDlg::Timer1Timer() {
  FNow = Tick();
  // The count is refreshed every second, since messages may be added while the dialog is open.
  FPanelCount->setText(QString::number(MessageCount()));
  UpdateTimeLeft();
  const uint16_t Seconds = MessageAt(FActItem).TimeLeft;
  // Movement resets FLastMove to the last tick taken, so inactivity is counted in whole timer
  // ticks.
  if (Seconds != 0 && FNow - FLastMove > uint32_t{Seconds} * 1000) close();
}

void TfMsgDlg::AnswerClick(int32_t ButtonIndex) {
  // AnswerMessage returns the message to show next, or a negative value when none is left, and
  // then the dialog closes.
  const int32_t Next = AnswerMessage(FActItem, ButtonIndex, FButtonAll->isChecked(), FShiftDown);
  if (Next >= 0)
    DisplayMessage(Next);
  else
    close();
}

void TfMsgDlg::ButtonExitClick() {
  // Shift (Terminate), or having no main window, ends the process at once through std::_Exit,
  // without running exit handlers.
  if (FShiftDown || MainForm() == nullptr) std::_Exit(1);
  // The main window's own close asks its questions; the dialog ends with it.
  if (MainForm()->close()) close();
}

void TfMsgDlg::EditIndexChange(const QString& Text) {
  TParserMessages Ignored;
  // The result is shown with SetEdit false, so the text being typed is not rewritten.
  const int32_t N = ParseIntValue(Text.toStdString(), ifDisplay, 1, &Ignored, 1, MessageCount(), FActItem + 1);
  ShowItem(N - 1, false);
}

// The captions change with Shift only, so keys are re-placed only on a real change.
void TfMsgDlg::SetShift(bool Down) {
  if (Down == FShiftDown) return;
  FShiftDown = Down;
  PlaceKeys();
}

bool TfMsgDlg::eventFilter(QObject* Watched, QEvent* Event) {
  auto* Widget = qobject_cast<QWidget*>(Watched);
  // Only events for this dialog or its children count.
  if (Widget == nullptr || (Widget != this && !isAncestorOf(Widget))) return false;
  switch (Event->type()) {
    case QEvent::MouseMove:
      // FNow is the last tick taken, so it is used here rather than a fresh tick.
      FLastMove = FNow;
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Shift) SetShift(Event->type() == QEvent::KeyPress);
      break;
    case QEvent::MouseButtonPress:
      // A click on the time display stops Timer1, so the dialog no longer closes by itself while
      // it stays open.
      if (Widget == FLabelTimeLeft || Widget == FPanelTimeLeft) {
        FTimer1.stop();
        return true;
      }
      // A click on the dialog's background clears the message's time, so the countdown is gone for
      // this message.
      if (Widget == this) {
        ClearMessageTimeLeft(FActItem);
        UpdateTimeLeft();
        return true;
      }
      // A click on a label or the icon is not a click on the background.
      return qobject_cast<QLabel*>(Widget) != nullptr;
    default:
      break;
  }
  return false;
}

void TfMsgDlg::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  // Escape is the question's last answer while it waits for one, and closes the dialog on an
  // answered message; Return presses the focused button, else the default one.
  const bool Waiting = FButtonsUsed > 0 && FButtons[FButtonsUsed - 1]->isEnabled();
  if (Key == Qt::Key_Escape) {
    (Waiting ? FButtons[FButtonsUsed - 1] : FButtonClose)->click();
    return;
  }
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    auto* Focused = qobject_cast<QPushButton*>(focusWidget());
    // Close is the default on an answered message, else the first answer; a focused button that is
    // visible wins over both.
    QPushButton* Default = FButtonClose->isVisibleTo(this) ? FButtonClose : (FButtonsUsed > 0 ? FButtons[0] : nullptr);
    QPushButton* Target = Focused != nullptr && Focused->isVisibleTo(this) ? Focused : Default;
    if (Target != nullptr && Target->isEnabled()) Target->click();
    return;
  }
  TDForm::keyPressEvent(Event);
}

void TfMsgDlg::closeEvent(QCloseEvent* Event) {
  // Both close and hide stop the timer and end FLoop, so Execute returns either way.
  FTimer1.stop();
  FLoop.quit();
  TDForm::closeEvent(Event);
}

void TfMsgDlg::hideEvent(QHideEvent* Event) {
  FTimer1.stop();
  FLoop.quit();
  TDForm::hideEvent(Event);
}

TfMsgDlg* ShownMessageDialog() { return GShownDialog; }

void InstallMessageDialog() { SetMessagePresenter(&Presenter()); }

void UninstallMessageDialog() {
  // Only clears the presenter if it is still this one, leaving any other presenter in place.
  if (MessagePresenter() == &Presenter()) SetMessagePresenter(nullptr);
}
