// TfGetStr and GetStr: the dialog that asks for one line of text, with buttons that put the
// current text ("&Cur") or the default ("&Def") back.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/uDDialog.h"

class QLineEdit;
class QPushButton;

class TfGetStr : public TDDialog {
  Q_OBJECT

 public:
  explicit TfGetStr(QWidget* Parent = nullptr);

  // Prepares the dialog for one question (see GetStr); it is shown by the caller.
  void Open(const std::string& Caption, const std::string& Value, const std::string& DefVal, bool Password,
            int32_t MaxLength);
  std::string Text() const;

  QLineEdit& EditInput() { return *FEditInput; }
  QPushButton& ButtonCur() { return *FButtonCur; }
  QPushButton& ButtonDef() { return *FButtonDef; }

 private:
  void UpdateButtons();

  std::string FCurS;
  std::string FDefS;
  QLineEdit* FEditInput = nullptr;
  QPushButton* FButtonDef = nullptr;
  QPushButton* FButtonCur = nullptr;
};

// Asks for a text starting from Value; true and Value set when closed with OK. Password shows
// every character as "*"; MaxLength 0 means no limit.
bool GetStr(const std::string& Caption, std::string& Value, const std::string& DefVal, bool Password = false,
            int32_t MaxLength = 0);
// The text dialog, created on first use and kept (nullptr before).
TfGetStr* GetStrDialog();
