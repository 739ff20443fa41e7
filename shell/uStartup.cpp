#include "shell/uStartup.h"

#include "files/uFiles.h"
#include "files/uWatch.h"
#include "foundation/uDTimer.h"
#include "foundation/uDTimerLoop.h"
#include "messages/uMessages.h"
#include "numbers/uOutputFormat.h"
#include "platform/gui/uAppLoop.h"
#include "settings/uDIniFile.h"
#include "shell/uCommon.h"
#include "shell/uDForm.h"

namespace {

struct TShellState {
  std::unique_ptr<TDIniFile> Settings;
  bool FirstRun = false;
};

TShellState& Shell() {
  static TShellState state;
  return state;
}

// Timers pause and resume with the application's activation, and the change watcher checks
// its files whenever the application becomes active: one handler serves both.
void ApplicationActivationChanged(bool Active) {
  NotifyApplicationActive(Active);
  if (Active) WatchApplicationActivated();
}

}  // namespace

bool InitializeShell() {
  TShellState& s = Shell();
  // --- Single-instance guard: a second instance hands over its command line and ends here
  //     (return false); wired in with the guard's unit. ---
  InitLocaleFormats();
  SetExceptionReporter([](const std::exception& E, const char* SenderClass) { ReportException(E, SenderClass); });
  AttachTimersToAppLoop();
  SetAppActivationHandler(ApplicationActivationChanged);
  // UserDataFolder creates the folder, so ask whether it existed before it is used.
  s.FirstRun = !UserDataFolderExisted();
  s.Settings = std::make_unique<TDIniFile>(SettingsFileName());
  SetMainIni(s.Settings.get());
  s.Settings->RegisterRW(TRWOptions::Of<&RWCommon>());
  return true;
}

void AttachMainForm(TDForm& MainForm) {
  SetMainForm(&MainForm);
  // --- Command line, common menu items and decoration, shortcut and autostart state, window
  //     translation and the first-run "Global Options" dialog are wired in here with their
  //     units. ---
}

void FinalizeShell(std::unique_ptr<TDForm> MainForm) {
  TShellState& s = Shell();
  if (s.Settings != nullptr) s.Settings->UnregisterRW(TRWOptions::Of<&RWCommon>());
  MainForm.reset();
  SetMainIni(nullptr);
  s.Settings.reset();
  DetachTimersFromAppLoop();
  SetExceptionReporter({});
}

bool FirstRun() { return Shell().FirstRun; }
