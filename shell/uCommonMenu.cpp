#include "shell/uSplash.h"
#include "shell/uCommonMenu.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "widgets/uTranslateForm.h"
#include "messages/uMessages.h"
#include "platform/uEnvironment.h"
#include "platform/uFileOps.h"
#include "settings/uDIniFile.h"
#include "widgets/ufOptions.h"
#include "shell/uAPI.h"
#include "shell/uAbout.h"
#include "shell/uCommandLine.h"
#include "settings/uCommon.h"
#include "widgets/uDForm.h"
#include "shell/uLog.h"
#include "shell/uMenus.h"
#include "settings/uProjectInfo.h"
#include "shell/uShortcuts.h"
#include "shell/uStartup.h"
#include "shell/uToolButtons.h"
#include "shell/uUpdate.h"

namespace {

// The top-level submenu of a menu bar or pop-up menu whose menu (or item) has this name.
QMenu* FindSubMenu(QWidget& Menu, const QString& Name) {
  for (QAction* Item : Menu.actions())
    if (QMenu* Sub = Item->menu(); Sub != nullptr && (Sub->objectName() == Name || Item->objectName() == Name))
      return Sub;
  return nullptr;
}

// Appends an item named Name that runs Handler.
QAction* AddItem(QMenu& Parent, const char* Name, const char* Caption, std::function<void()> Handler,
                 const QKeySequence& Shortcut = {}) {
  QAction* Item = Parent.addAction(QString::fromStdString(TranslateText(Caption)));
  KeepEnglishCaption(*Item, Caption);
  Item->setObjectName(Name);
  Item->setShortcut(Shortcut);
  QObject::connect(Item, &QAction::triggered, Item, [Handler = std::move(Handler)] { Handler(); });
  return Item;
}

QMenu* AddSubMenu(QMenu& Parent, const char* Name, const char* Caption) {
  QMenu* Sub = Parent.addMenu(QString::fromStdString(TranslateText(Caption)));
  KeepEnglishCaption(*Sub->menuAction(), Caption);
  Sub->setObjectName(Name);
  Sub->menuAction()->setObjectName(Name);
  return Sub;
}

void AddSeparatorAfterItems(QMenu& Parent) {
  if (!Parent.actions().isEmpty()) Parent.addSeparator();
}

void AddFileItems(QMenu& File1) {
  AddSeparatorAfterItems(File1);
  AddItem(File1, "Exit1", "E&xit", [] { CommonMenu().Exit1Click(); }, QKeySequence(Qt::ALT | Qt::Key_F4));
}

void AddLoggingLevelItems(QMenu& Log1) {
  TCommonMenu& Common = CommonMenu();
  Common.LoggingLevel1 = AddSubMenu(Log1, "LoggingLevel1", "Logging &Level");
  auto* Group = new QActionGroup(Common.LoggingLevel1);
  const TMessageLevel Current = CommonServices().LoggingLevel();
  for (uint8_t i = 0; i <= mlNone; ++i) {
    const auto Level = static_cast<TMessageLevel>(i);
    const std::string Name = LoggingLevelItemName(Level);
    QAction* Item = AddItem(*Common.LoggingLevel1, Name.c_str(), std::string(MessageLevelNames[i]).c_str(),
                            [Level] { CommonMenu().LoggingLevelClick(Level); });
    Item->setData(static_cast<int>(Level));
    Item->setCheckable(true);
    Item->setActionGroup(Group);
    Item->setChecked(Level == Current);
  }
}

void AddOptionsItems(QMenu& Options1) {
  const TCommonServices& Services = CommonServices();
  if (Services.CreateLanguageMenu) {
    QMenu* Language1 = AddSubMenu(Options1, "Language1", "&Language");
    if (!Services.CreateLanguageMenu(*Language1)) delete Language1;
  }
  AddSeparatorAfterItems(Options1);
  AddItem(Options1, "GlobalOptions1", "Glo&bal Options...", [] { ShowGlobalOptions(); });
  if (Services.ShowSoundsDialog) AddItem(Options1, "Sounds1", "Sou&nds...", [] { CommonServices().ShowSoundsDialog(); });
  AddItem(Options1, "ViewIniFile1", "View Options &File", [] { CommonMenu().ViewIniFile1Click(); });
  QMenu* Log1 = AddSubMenu(Options1, "Log1", "L&og");
  AddItem(*Log1, "ViewLogFile1", "View &Log File", [] { CommonMenu().ViewLogFile1Click(); });
  AddItem(*Log1, "ViewAllLogFiles1", "View &All Log Files", [] { CommonMenu().ViewAllLogFiles1Click(); });
  if (Services.LoggingLevel && Services.SetLoggingLevel) AddLoggingLevelItems(*Log1);
}

void AddHelpItems(QMenu& Help1) {
  const TCommonServices& Services = CommonServices();
  TCommonMenu& Common = CommonMenu();
  AddSeparatorAfterItems(Help1);
  if (!ProjectInfo(piWeb).empty())
    AddItem(Help1, "WebHomepage1", "&Web Homepage", [] { CommonMenu().WebHomepage1Click(); });
  if (PathExists(LocalHomepageFileName()))
    AddItem(Help1, "LocalHomepage1", "Local &Homepage", [] { CommonMenu().LocalHomepage1Click(); });
  AddItem(Help1, "Messages1", "View Me&ssages...", [] { ShowMessageList(); });
  if (Services.ShowParameters)
    AddItem(Help1, "Parameters1", "View &Parameters...", [] { CommonServices().ShowParameters(); });
  Help1.addSeparator();
  Common.CheckForUpdate1 = nullptr;
  if (Services.CheckForUpdateFromMenu)
    Common.CheckForUpdate1 = AddItem(Help1, "CheckForUpdate1", "&Check For Update...", [] { CommonMenu().CheckForUpdate1Click(); });
  AddItem(Help1, "About", "&About...", [] { CommonMenu().About1Click(); });
}

// The menu of the main window that gets the common items: its menu bar, else its first
// pop-up menu.
QWidget* MainMenuOf(QWidget& Form) {
  if (auto* Bar = Form.findChild<QMenuBar*>()) return Bar;
  return Form.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

void AttachCommonMenu(TDForm& Form) {
  QWidget* Menu = MainMenuOf(Form);
  if (Menu == nullptr) return;
  AddCommonMenuItems(*Menu);
  // The access keys of every menu, with the common items among the window's own.
  TranslateMenu(*Menu);
  DecorateMenu(*Menu);
  if (auto* Panel = Form.findChild<QWidget*>("PanelTool")) AddToolButtons(*Menu, *Panel);
}

// Every window of the program: the windows of the framework that are top-level, and those
// they own.
std::vector<TDForm*> AllForms() {
  std::vector<TDForm*> Forms;
  for (QWidget* Window : QApplication::topLevelWidgets()) {
    if (auto* Form = dynamic_cast<TDForm*>(Window)) Forms.push_back(Form);
    for (TDForm* Owned : Window->findChildren<TDForm*>())
      if (Owned->isWindow()) Forms.push_back(Owned);
  }
  std::sort(Forms.begin(), Forms.end());
  Forms.erase(std::unique(Forms.begin(), Forms.end()), Forms.end());
  return Forms;
}

// Every window takes the global window colour and repaints its background and controls at once.
void RepaintAllForms() {
  for (TDForm* Form : AllForms()) {
    Form->SetColor(WindowBackgroundColor());
    Form->BuildBackground(true);
    Form->update();
    for (QWidget* Child : Form->findChildren<QWidget*>()) Child->update();
  }
  for (QWidget* Window : QApplication::topLevelWidgets())
    if (qobject_cast<QMenu*>(Window) != nullptr) Window->update();
}

}  // namespace

TCommonServices& CommonServices() {
  static TCommonServices services;
  return services;
}

TCommonMenu& CommonMenu() {
  static TCommonMenu menu;
  return menu;
}

void TCommonMenu::Exit1Click() {
  if (TDForm* Form = MainForm()) Form->close();
}

void TCommonMenu::ViewIniFile1Click() {
  // The file shows the current settings: it is written first (it may not exist yet).
  if (TDIniFile* Ini = MainIni()) Ini->RWData(true);
  ShellOpen(SettingsFileName());
}

void TCommonMenu::ViewLogFile1Click() {
  const TCommonServices& Services = CommonServices();
  ShellOpen(Services.LogFile ? Services.LogFile() : LogFileName());
}

void TCommonMenu::ViewAllLogFiles1Click() {
  const std::string File = LogFileName();
  ShellOpen(File.substr(0, File.rfind('/') + 1));
}

void TCommonMenu::LoggingLevelClick(TMessageLevel Level) {
  if (CommonServices().SetLoggingLevel) CommonServices().SetLoggingLevel(Level);
  if (LoggingLevel1 == nullptr) return;
  for (QAction* Item : LoggingLevel1->actions()) Item->setChecked(Item->data().toInt() == Level);
}

void TCommonMenu::WebHomepage1Click() { ShellOpen(ProjectInfo(piWeb)); }
void TCommonMenu::LocalHomepage1Click() { ShellOpen(LocalHomepageFileName()); }

void TCommonMenu::CheckForUpdate1Click() {
  if (!CommonServices().CheckForUpdateFromMenu) return;
  SetLastUpdate(LocalDateTimeNow());
  QPointer<QAction> Item = CheckForUpdate1;
  if (Item) Item->setEnabled(false);
  CommonServices().CheckForUpdateFromMenu([Item] {
    if (Item) Item->setEnabled(true);
  });
}

void TCommonMenu::About1Click() { ShowAbout(); }

void AddCommonMenuItems(QWidget& Menu) {
  if (QMenu* File1 = FindSubMenu(Menu, "File1")) AddFileItems(*File1);
  if (QMenu* Options1 = FindSubMenu(Menu, "Options1")) AddOptionsItems(*Options1);
  if (QMenu* Help1 = FindSubMenu(Menu, "Help1")) AddHelpItems(*Help1);
}

std::string LocalHomepageFileName() { return DeliveredFile("ReadMe/index.html"); }

std::string LoggingLevelItemName(TMessageLevel Level) {
  std::string Name;
  for (char C : MessageLevelNames[Level])
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_') Name += C;
  return Name + "21";
}

bool ShowGlobalOptions() {
  return ShowOptions("Global Options", GlobalOptions().data(), GlobalOptionCount, {}, GlobalOptionChanged,
                     GlobalParams().data());
}

void GlobalOptionChanged(int32_t OptionIndex) {
  const TCommonServices& Services = CommonServices();
  const bool On = OptionIndex >= 0 && OptionIndex < GlobalOptionCount && GlobalParams()[OptionIndex].Num != 0;
  switch (OptionIndex) {
    case goStartMenuIcon:
    case goDesktopIcon:
    case goQuickLaunchIcon:
      ManageShortcut(static_cast<TShortcutKind>(OptionIndex - goStartMenuIcon), On ? maCreate : maDelete);
      break;
    case goRunAfterStartUp: ManageAutostart(On ? maCreate : maDelete); break;
    case goShowSplashScreenWhenApplicationStarts:
      if (On && Services.ShowSplashPreview) Services.ShowSplashPreview();
      if (!On && Services.CloseSplash) Services.CloseSplash();
      break;
    case goWindowBackgroundTexture:
    case goWindowBackgroundColor: RepaintAllForms(); break;
    case goAutomaticallyCheckForUpdate:
    case goCheckForUpdateDaysPeriod: break;  // read at the next start
    default: throw EFramework("Invalid option index.");
  }
}

void InstallCommonMenu() {
  SetFirstRunDialog([] { ShowGlobalOptions(); });
  // The shell's own services behind common items.
  TCommonServices& Services = CommonServices();
  Services.ShowSplashPreview = [] { PreviewSplash(true); };
  Services.CloseSplash = [] { PreviewSplash(false); };
  Services.ShowParameters = ShowParams;
  Services.CheckForUpdateFromMenu = [](std::function<void()> Done) { CheckForUpdateFromMenu(Done); };
  Services.LogFile = MainLogFileName;
  Services.LoggingLevel = MainLogLevel;
  Services.SetLoggingLevel = SetMainLogLevel;
  SetCommonMenuHook(AttachCommonMenu);
}
