// The common menu items that every program of the framework gets in its "File", "Options"
// and "Help" menus, the services behind them, and the actions of the global options.
#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <string>

#include "foundation/uTypes.h"

class TDForm;

// The services of other units that some common items call. Each unit installs its own
// function at start-up; an item whose service is not installed stays out of the menu.
struct TCommonServices {
  // Fills the "Language" submenu with the language items; false when there are no languages
  // (the submenu is then left out).
  std::function<bool(QMenu& Language1)> CreateLanguageMenu;
  // "Sounds...".
  std::function<void()> ShowSoundsDialog;
  // "View Parameters...": the table of the command-line parameters.
  std::function<void()> ShowParameters;
  // "Check For Update...": runs the check from the menu in the background and calls Done on
  // the GUI thread when it has ended.
  std::function<void(std::function<void()> Done)> CheckForUpdateFromMenu;
  // The running log: its file name, and its logging level ("Logging Level" needs both).
  std::function<std::string()> LogFile;
  std::function<TMessageLevel()> LoggingLevel;
  std::function<void(TMessageLevel)> SetLoggingLevel;
  // The splash window: shown as a preview (no busy cursor), and closed at once.
  std::function<void()> ShowSplashPreview;
  std::function<void()> CloseSplash;
};
TCommonServices& CommonServices();

// The holder of the common items' handlers (one instance for the whole run).
class TCommonMenu {
 public:
  QAction* CheckForUpdate1 = nullptr;
  QMenu* LoggingLevel1 = nullptr;

  void Exit1Click();
  void GlobalOptions1Click();
  void ViewIniFile1Click();
  void ViewLogFile1Click();
  void ViewAllLogFiles1Click();
  void LoggingLevelClick(TMessageLevel Level);
  void WebHomepage1Click();
  void LocalHomepage1Click();
  void CheckForUpdate1Click();
  void About1Click();
};
TCommonMenu& CommonMenu();

// Adds the common items to the menu (a menu bar or a pop-up menu), at the end of its
// top-level submenus named "File1", "Options1" and "Help1"; a missing one gets none.
void AddCommonMenuItems(QWidget& Menu);
// The manual, DeliveredFile("ReadMe/index.html") ("Local Homepage" exists only when it does).
std::string LocalHomepageFileName();
// The object name of the "Logging Level" item of a level: its display name reduced to
// letters, digits and "_", followed by "21".
std::string LoggingLevelItemName(TMessageLevel Level);

// Opens the options dialog on the nine global options ("Global Options", no templates,
// GlobalOptionChanged as the change callback); true when it closed with OK.
bool ShowGlobalOptions();
// The change callback of the global options dialog: the action of the option (launchers and
// start at log-on created or deleted, splash preview, windows repainted or recoloured).
void GlobalOptionChanged(int32_t OptionIndex);

// Installs the common menu into the start-up: the main window's menu gets the common items,
// a first run opens the global options,
// decoration and tool buttons when the main window is attached; the splash preview of the
// global options is installed with it.
void InstallCommonMenu();
