// The program entry: the application object, the start-up phases around the main window, the
// event loop and the shutdown. Exit code 0 after a normal run, 1 when the start failed or
// another instance is already running.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "foundation/uRandom.h"
#include "game/uMain.h"
#include "localization/uTranslateForm.h"
#include "messages/uMsgDlg.h"
#include "platform/uSound.h"
#include "platform/gui/uAppLoop.h"
#include "settings/uGetInt.h"
#include "settings/uImageViewDialogs.h"
#include "shell/uAPI.h"
#include "shell/uCommandLine.h"
#include "shell/uCommonMenu.h"
#include "shell/uShortcuts.h"
#include "shell/uStartup.h"
#include "sounds/uSounds.h"
#include "sounds/ufSounds.h"

int main(int argc, char** argv) {
  PrepareAppLoop();
  QApplication App(argc, argv);
  // No display name: the toolkit would append it to every window title ("Error — Vorkle").
  QApplication::setApplicationName("Vorkle");
  // The desktop matches the windows to the installed menu entry by its id.
  QGuiApplication::setDesktopFileName(DesktopId);
  Randomize();
  try {
    // Before the start-up phase, so that its questions (an update found) and errors, and
    // those while the main window is created, reach the dialog.
    InstallMessageDialog();
    InstallPictureNumberQuery();
    InstallImageViewDialogs();
    if (!InitializeShell()) return 1;
    SetDocumentOpener([](const std::string& Address) { ShellOpen(Address); });
    InstallCommonMenu();
    CommonServices().CreateLanguageMenu = CreateLanguageMenu;
    // Sound events: the button sounds first (indexes 0 and 1, off by default), then "Game Over"
    // (index 2) with the desktop's information sound as its default file, then "Time Warning"
    // (index 3) with the desktop's warning sound.
    AddSoundEvents({"BDown", "BUp"}, true);
    AddSoundEventsWithFiles({std::string(GameOverEvent)}, {WindowsSoundFile(0)});
    AddSoundEventsWithFiles({std::string(TimeWarningEvent)}, {WindowsSoundFile(4)});
    // Typed play's events follow (indexes 4 and 5), with the theme's sounds of a completed
    // action and of an error.
    AddSoundEventsWithFiles({std::string(WordAcceptedEvent), std::string(WordRejectedEvent)},
                            {ThemeSoundFile({"complete", "message"}), ThemeSoundFile({"dialog-error", "bell"})});
    SetSoundEventPlayer(PlaySoundEventNamed);
    SetMessageSoundPlayer(PlayWindowsSoundNamed);
    InstallSoundsDialog();
    CommonServices().ShowSoundsDialog = ShowSoundsDialog;
    auto Main = std::make_unique<TfMain>();
    // "-Board=CODE" plays the board of a board code, at start-up and when a later start hands
    // its command line over.
    RegisterParam("Board", "Plays the board of a board code (-Board=CODE)", [&Main](const std::string& Code, int32_t) {
      if (Main) Main->Game().PlayBoardCode(Code);
    });
    AttachMainForm(*Main);
    // "-Exit" on the command line ends the program before its window shows.
    int Result = 0;
    if (!TerminateRequested()) {
      Main->show();
      Result = QApplication::exec();
    }
    FinalizeShell(std::move(Main));
    return Result == 0 ? 0 : 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Vorkle: %s\n", E.what());
    return 1;
  }
}
