/*
 * Implements the text dialog. Open stores the current and default texts, sets the length limit and
 * echo mode, and selects the text. UpdateButtons runs on every text change and enables Cur or Def
 * only while the edit differs from that text. GetStr reuses one kept instance and copies the edit
 * back only on OK.
 */
#include "widgets/uGetStr.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QPointer<TfGetStr> GDialog;

// A line edit's own limit when none is asked for.
constexpr int32_t NoLimit = 32767;

}  // namespace

TfGetStr::TfGetStr(QWidget* Parent) : TDDialog("fGetStr", Parent) {
  FButtonDef = MakeDialogButton(this, "ButtonDef", "&Def", {8, 6, 48, 22});
  FButtonCur = MakeDialogButton(this, "ButtonCur", "&Cur", {60, 6, 48, 22});
  FEditInput = new QLineEdit(this);
  FEditInput->setObjectName("EditInput");
  FEditInput->setGeometry(8, 32, 249, 21);
  FEditInput->setStyleSheet("QLineEdit { lineedit-password-character: 42 }");  // "*"
  connect(FEditInput, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(FButtonDef, &QPushButton::clicked, this, [this] { FEditInput->setText(QString::fromStdString(FDefS)); });
  connect(FButtonCur, &QPushButton::clicked, this, [this] { FEditInput->setText(QString::fromStdString(FCurS)); });
  setTabOrder(FEditInput, FButtonDef);
  setTabOrder(FButtonDef, FButtonCur);
  // No Apply: the text reaches the caller only through OK.
  ButtonApply().hide();
  setFixedSize(266, 105);
  LayoutButtons(FButtonCur);
  FinishCreate();
}

void TfGetStr::Open(const std::string& Caption, const std::string& Value, const std::string& DefVal, bool Password,
                    int32_t MaxLength) {
  FCurS = Value;
  FDefS = DefVal;
  SetCaption(DialogCaption(Caption));
  FEditInput->setMaxLength(MaxLength > 0 ? MaxLength : NoLimit);
  FEditInput->setEchoMode(Password ? QLineEdit::Password : QLineEdit::Normal);
  FEditInput->setText(QString::fromStdString(Value));
  FEditInput->selectAll();
  FEditInput->setFocus();
  // Sets the buttons from the newly stored FCurS and FDefS against the edit's text.
  UpdateButtons();
}

std::string TfGetStr::Text() const { return FEditInput->text().toStdString(); }

void TfGetStr::UpdateButtons() {
  const std::string Now = Text();
  FButtonCur->setEnabled(Now != FCurS);
  FButtonDef->setEnabled(Now != FDefS);
}

TfGetStr* GetStrDialog() { return GDialog.data(); }

bool GetStr(const std::string& Caption, std::string& Value, const std::string& DefVal, bool Password,
            int32_t MaxLength) {
  TfGetStr& Dialog = KeptDialog(GDialog);
  Dialog.Open(Caption, Value, DefVal, Password, MaxLength);
  if (!Dialog.Execute()) return false;
  Value = Dialog.Text();
  return true;
}
