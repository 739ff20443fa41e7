#include "shell/uStartup.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <functional>

#include "files/uFiles.h"
#include "files/uWatch.h"
#include "foundation/uDTimer.h"
#include "foundation/uDTimerLoop.h"
#include "localization/uDictionary.h"
#include "messages/uMessages.h"
#include "numbers/uOutputFormat.h"
#include "platform/gui/uAppLoop.h"
#include "platform/uEnvironment.h"
#include "platform/uLocale.h"
#include "platform/gui/uTermination.h"
#include "settings/uDIniFile.h"
#include "shell/uCommandLine.h"
#include "settings/uCommon.h"
#include "widgets/uDForm.h"
#include "shell/uLog.h"
#include "shell/uShortcuts.h"
#include "shell/uSingleInstance.h"
#include "shell/uSplash.h"
#include "shell/uUpdate.h"
#include "sounds/uSounds.h"

namespace {

struct TShellState {
  std::unique_ptr<TDIniFile> Settings;
  std::unique_ptr<TDictionary> Dictionary;
  bool FirstRun = false;
  TMainFormHook CommonMenu;
  std::function<void()> FirstRunDialog;
  bool EndRequested = false;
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

// A later start of the program handed over its command line: the running window comes to the
// front (unless it is minimized) and the command line is read as the program's own.
void OtherInstanceStarted(const std::string& Folder, const std::vector<std::string>& Arguments) {
  LogAdd("Command line from another instance in " + Folder, mlDebug);
  if (TDForm* Form = MainForm(); Form != nullptr && !Form->isMinimized()) {
    Form->show();
    Form->raise();
    Form->activateWindow();
  }
  ReadCommandLine(JoinCommandLine(Arguments));
}

// Closes the main window through the normal shutdown, at once or as soon as it exists.
void CloseMainForm() {
  if (TDForm* Form = MainForm())
    QMetaObject::invokeMethod(Form, [Form] { Form->close(); }, Qt::QueuedConnection);
}

// A signal or the session's logout: dialogs waiting for an answer close without one (nobody is
// there to answer), then the main window closes and the settings are saved as at every end.
// A save of the session saves the settings now, in case the session ends the program without
// waiting for its shutdown, and the program runs on.
void TerminationRequested(const std::string& Reason) {
  if (Reason == "session save") {
    LogAdd("Session save", mlDebug);
    try {
      if (Shell().Settings != nullptr) Shell().Settings->SaveCycle();
    } catch (const std::exception& E) {
      ReportException(E, "TDIniFile");
    }
    return;
  }
  // First: writing the log line below may fail too (a full disk), and must not ask.
  ShowNoMoreMessages();
  LogAdd("End requested (" + Reason + ")", mlInformation);
  Shell().EndRequested = true;
  for (QWidget* Window : QApplication::topLevelWidgets())
    if (Window->isVisible() && Window->isModal()) Window->close();
  CloseMainForm();
}

// Runs start-up work that the first picture does not need once the window has been painted
// (queued, so the picture has gone to the screen first), or after FallbackMs when the window
// is not painted by then (started minimized, or on a slow display). It runs once.
class TAfterFirstPaint final : public QObject {
 public:
  static constexpr int FallbackMs = 1000;

  TAfterFirstPaint(QWidget& Form, std::function<void()> Work) : QObject(&Form), FWork(std::move(Work)) {
    Form.installEventFilter(this);
    QTimer::singleShot(FallbackMs, this, [this] { Run(); });
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == parent() && Event->type() == QEvent::Paint) {
      parent()->removeEventFilter(this);
      QMetaObject::invokeMethod(this, [this] { Run(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Run() {
    if (!FWork) return;
    const std::function<void()> work = std::move(FWork);
    FWork = nullptr;
    work();
  }

  std::function<void()> FWork;
};

// What a start does once the main window shows: later starts can hand over their command
// lines from now on, and the install options show what is really installed (reading the
// desktop folder starts a helper program; a first run has read them before its dialog).
void AfterFirstPaint() {
  ListenSingleInstance();
  if (!Shell().FirstRun) RefreshInstallOptions();
  // Messages raised before the message dialog could show them.
  ShowUnshownMessages();
}

}  // namespace

bool InitializeShell() {
  TShellState& s = Shell();
  // First, so that a signal during a start-up question ends the program through its normal
  // shutdown instead of killing it.
  WatchTerminationRequests(TerminationRequested);
  if (!StartSingleInstance(OtherInstanceStarted)) return false;
  StartMainLog();
  InitLocaleFormats();
  SetExceptionReporter([](const std::exception& E, const char* SenderClass) { ReportException(E, SenderClass); });
  AttachTimersToAppLoop();
  SetAppActivationHandler(ApplicationActivationChanged);
  // UserDataFolder creates the folder, so ask whether it existed before it is used.
  s.FirstRun = !UserDataFolderExisted();
  s.Settings = std::make_unique<TDIniFile>(SettingsFileName());
  SetMainIni(s.Settings.get());
  s.Settings->RegisterRW(TRWOptions::Of<&RWCommon>());
  // Before any window exists, so that every window is translated when it is created.
  s.Dictionary = std::make_unique<TDictionary>(DefaultLanguageFolder(), SystemLanguageName());
  SetDictionary(s.Dictionary.get());
  if (GlobalOptionOn(goShowSplashScreenWhenApplicationStarts) && !StartMinimized()) ShowSplash(true);
  AutomaticCheckForUpdate(LocalDateTimeNow());
  return true;
}

void AttachMainForm(TDForm& MainForm) {
  SetMainForm(&MainForm);
  new TAfterFirstPaint(MainForm, AfterFirstPaint);  // owned by the window
  RegisterBuiltinParams();
  ReadCommandLine(ProcessCommandLine());
  TShellState& s = Shell();
  if (s.CommonMenu) s.CommonMenu(MainForm);
  // The splash is released before a first run's dialog, so that the dialog does not show the
  // hourglass; the splash still fades by itself once it has been shown for two seconds.
  HideSplash(false);
  // A first run gets its start-menu entry and asks the global options before the main window
  // shows, with the install options as they really are. The splash, which stays on top, closes
  // at once then, so that it does not hide the dialog.
  if (s.FirstRun) {
    ManageShortcut(skStartMenu, maCreate);
    RefreshInstallOptions();
    if (s.FirstRunDialog && !s.EndRequested) {
      HideSplash(true);
      s.FirstRunDialog();
    }
  }
  if (s.EndRequested) CloseMainForm();
}

void FinalizeShell(std::unique_ptr<TDForm> MainForm) {
  TShellState& s = Shell();
  // Every file is written now: on a full disk the user is asked once, not once per file.
  AskFileQuestionsOnce();
  if (s.Settings != nullptr) s.Settings->UnregisterRW(TRWOptions::Of<&RWCommon>());
  FreeSplash();
  if (s.Dictionary != nullptr) s.Dictionary->UnregisterRW();
  FreeSoundEvents();
  MainForm.reset();
  SetDictionary(nullptr);
  s.Dictionary.reset();
  SetMainIni(nullptr);
  s.Settings.reset();
  DetachTimersFromAppLoop();
  SetExceptionReporter({});
  StopSingleInstance();
  WatchTerminationRequests({});
  ClearParams();
  FreeMainLog();
}

bool FirstRun() { return Shell().FirstRun; }

void SetCommonMenuHook(TMainFormHook Hook) { Shell().CommonMenu = std::move(Hook); }
void SetFirstRunDialog(std::function<void()> Dialog) { Shell().FirstRunDialog = std::move(Dialog); }
bool EndRequested() { return Shell().EndRequested; }
