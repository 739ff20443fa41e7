// The start-up and shutdown phases that every program of the framework runs around the
// creation of its main window and the event loop:
//   if (!InitializeShell()) return 1;
//   auto Main = std::make_unique<TfMain>();
//   AttachMainForm(*Main);
//   ... event loop ...
//   FinalizeShell(std::move(Main));
#pragma once

#include <functional>
#include <memory>

class TDForm;

// Phase-2 work that the common menu installs: adding the common items, decorating the menu
// and adding tool buttons to the attached main window.
using TMainFormHook = std::function<void(TDForm& MainForm)>;
void SetCommonMenuHook(TMainFormHook Hook);
// The "Global Options" dialog of a first run, installed by the common menu.
void SetFirstRunDialog(std::function<void()> Dialog);

// Phase 1, before the main window exists: the end requests from outside (signals, logout),
// which close the main window and its dialogs and show no more messages, then the
// single-instance guard, the log, locale values,
// the settings file on SettingsFileName (the program's MainIni), the common settings
// callback, the exception reporter of timers and delayed calls, the activation hooks of
// timers and the change watcher, the dictionary of the chosen language (the translator of every text), and
// the automatic update check when it is due. False when this process must end at once (exit
// code 1).
bool InitializeShell();
// Phase 2, given the freshly created main window before the event loop: the built-in
// command-line parameters and the reading of the process's command line.
void AttachMainForm(TDForm& MainForm);
// Shutdown, after the event loop (a failed write asks once, see AskFileQuestionsOnce): the common settings and the language choice are saved, the
// sound events stop and save, the main window is freed (it saves its own settings), then the
// dictionary and the settings file, which writes itself when changed, and last the log
// ("Finished").
void FinalizeShell(std::unique_ptr<TDForm> MainForm);

// True when this is the program's first run on this account (its user-data folder did not
// exist before this run). Decided by InitializeShell.
bool FirstRun();
// True once the program was asked to end from outside (SIGTERM, SIGINT, SIGHUP, the session's
// logout): the main window then closes without questions nobody could answer.
bool EndRequested();
