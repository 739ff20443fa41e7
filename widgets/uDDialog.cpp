/*
 * Builds the common dialog frame. The constructor creates the OK, Cancel and Apply buttons and
 * wires them to virtual handlers. LayoutButtons places them and sets the Tab order. Execute runs a
 * nested event loop, and CloseWith ends that loop. ShowLive shows the dialog without blocking.
 * Prepare resets the result and the modality before either kind of showing. Free helpers make
 * translated buttons and labels, the error field and the erroneous-input tint, and TUpDown lays
 * out two auto-repeating arrows.
 */
#include "widgets/uDDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "foundation/uTranslate.h"
#include "settings/uOptionText.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

}  // namespace

TDDialog::TDDialog(const std::string& Name, QWidget* Parent) : TDForm(Name, Parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The buttons start at the origin. LayoutButtons places them once the client size is known.
  FButtonOk = MakeDialogButton(this, "ButtonOk", "&OK", {0, 0, ButtonWidth, ButtonHeight});
  FButtonCancel = MakeDialogButton(this, "ButtonCancel", "&Cancel", {0, 0, ButtonWidth, ButtonHeight});
  FButtonApply = MakeDialogButton(this, "ButtonApply", "&Apply", {0, 0, ButtonWidth, ButtonHeight});
  FButtonOk->setDefault(true);
  // The lambdas call through this, so a descendant's override of each handler runs.
  connect(FButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(FButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(FButtonApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
}

void TDDialog::LayoutButtons(QWidget* After) {
  int32_t Right = width() - 8;
  // Buttons are placed from the right in this order, so with a width of 400, Apply starts at 316,
  // Cancel at 232 and OK at 148. A hidden button takes no room.
  for (QPushButton* Button : {FButtonApply, FButtonCancel, FButtonOk}) {
    if (Button->isHidden()) continue;
    Button->setGeometry(Right - ButtonWidth, height() - 32, ButtonWidth, ButtonHeight);
    Right -= ButtonWidth + 8;
  }
  // The Tab order covers all three buttons, hidden or not.
  if (After != nullptr) setTabOrder(After, FButtonOk);
  setTabOrder(FButtonOk, FButtonCancel);
  setTabOrder(FButtonCancel, FButtonApply);
}

void TDDialog::Prepare(bool Live) {
  // Modality and the stay-on-top flag are changed while the dialog is hidden, so they take effect
  // at the next show.
  if (isVisible()) hide();
  FLive = Live;
  // A run that is not ended by CloseWith(true) reports false.
  FResult = false;
  setWindowModality(Live ? Qt::NonModal : Qt::ApplicationModal);
  setWindowFlag(Qt::WindowStaysOnTopHint, Live);
}

bool TDDialog::Execute() {
  Prepare(false);
  show();
  raise();
  activateWindow();
  QEventLoop Loop;
  FLoop = &Loop;
  // A dialog closed while it was being shown has no loop to end.
  if (isVisible()) Loop.exec();
  // Cleared so that a later CloseWith does not reach the loop after it is gone.
  FLoop = nullptr;
  return FResult;
}

void TDDialog::ShowLive() {
  Prepare(true);
  show();
  raise();
  activateWindow();
}

void TDDialog::CloseWith(bool Ok) {
  FResult = Ok;
  hide();
  // In a live run there is no loop, so the dialog is only hidden.
  if (FLoop != nullptr) FLoop->quit();
}

void TDDialog::keyPressEvent(QKeyEvent* Event) {
  if (!DialogKey(*Event, *FButtonOk, *FButtonCancel)) TDForm::keyPressEvent(Event);
}

void TDDialog::closeEvent(QCloseEvent* Event) {
  // Closed by the window manager or by the application's quit: as Cancel, which hides the
  // dialog. The close is accepted once the dialog is hidden, so a quit (which closes every
  // window and stops at one that refuses) goes on.
  if (isVisible()) ButtonCancelClick();
  // An overridden Cancel handler may keep the dialog shown. The close is then refused.
  if (isVisible())
    Event->ignore();
  else
    Event->accept();
}

std::string DialogCaption(const std::string& Caption) { return TranslateText(StripAccelerators(Caption)); }

TUpDown::TUpDown(QWidget* Parent, const char* Name, std::function<void()> Up, std::function<void()> Down)
    : QWidget(Parent) {
  setObjectName(Name);
  FUp = new QToolButton(this);
  FDown = new QToolButton(this);
  FUp->setObjectName("Up");
  FDown->setObjectName("Down");
  FUp->setArrowType(Qt::UpArrow);
  FDown->setArrowType(Qt::DownArrow);
  for (QToolButton* Button : {FUp, FDown}) {
    Button->setAutoRepeat(true);
    // The arrows take no focus, so clicking them leaves the focus where it was.
    Button->setFocusPolicy(Qt::NoFocus);
  }
  connect(FUp, &QToolButton::clicked, this, std::move(Up));
  connect(FDown, &QToolButton::clicked, this, std::move(Down));
}

void TUpDown::resizeEvent(QResizeEvent* /*Event*/) {
  // An odd height gives the spare pixel to the lower arrow: a height of 21 gives 10 and 11.
  const int Half = height() / 2;
  FUp->setGeometry(0, 0, width(), Half);
  FDown->setGeometry(0, Half, width(), height() - Half);
}

QPushButton* MakeDialogButton(QWidget* Parent, const char* Name, const std::string& Caption, QRect Place) {
  auto* Button = new QPushButton(Q(TranslateText(Caption)), Parent);
  Button->setObjectName(Name);
  Button->setGeometry(Place);
  // With auto-default off, a focused button does not become the default. DialogKey routes Return
  // instead.
  Button->setAutoDefault(false);
  return Button;
}

QLabel* MakeDialogLabel(QWidget* Parent, const char* Name, const std::string& Caption, QPoint Place,
                        QWidget* Buddy) {
  auto* Label = new QLabel(Q(TranslateText(Caption)), Parent);
  Label->setObjectName(Name);
  Label->move(Place);
  if (Buddy != nullptr) Label->setBuddy(Buddy);
  // The label is sized after its text is set, so it fits the translated caption.
  Label->adjustSize();
  return Label;
}

QPlainTextEdit* MakeErrorMemo(QWidget* Parent, QRect Place) {
  auto* Memo = new QPlainTextEdit(Parent);
  Memo->setObjectName("EditError");
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Click focus only, so Tab passes over the field.
  Memo->setFocusPolicy(Qt::ClickFocus);
  Memo->setGeometry(Place);
  return Memo;
}

void MarkErroneous(QWidget& Editor, bool Erroneous) {
  if (!Erroneous) {
    // An empty palette brings back the inherited colours.
    Editor.setPalette(QPalette());
    return;
  }
  QPalette Palette = Editor.palette();
  const QColor Base = QApplication::palette().color(QPalette::Base);
  // Red moves a quarter of the way to 255, and green and blue drop to three quarters. A white base
  // becomes (255, 191, 191).
  Palette.setColor(QPalette::Base, QColor((Base.red() * 3 + 255) / 4, Base.green() * 3 / 4, Base.blue() * 3 / 4));
  Palette.setColor(QPalette::Text, QColor(128, 128, 128));
  Editor.setPalette(Palette);
}
