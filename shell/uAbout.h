// The about window: program name, version, description, copyright, web address and the run
// statistics. It is not modal, stays on top, and closes with its default button "&OK", with
// Return and with Escape.
#pragma once

#include <string>
#include <vector>

#include "widgets/uDForm.h"

class TfAbout final : public TDForm {
  Q_OBJECT

 public:
  explicit TfAbout(QWidget* Parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  QPushButton* FButtonOk = nullptr;
};

// The lines of the about window: name and version, description, copyright, web address (when
// the version information has one), then the run statistics.
std::vector<std::string> AboutLines();
// Shows the about window (the same one again while it is open) and brings it to the front.
TfAbout& ShowAbout();
