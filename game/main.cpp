// The program entry: the application object, the start-up phases around the main window, the
// event loop and the shutdown. Exit code 0 after a normal run, 1 when the start failed or
// another instance is already running.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/uRandom.h"
#include "game/uMain.h"
#include "widgets/uTranslateForm.h"
#include "widgets/uMsgDlg.h"
#include "platform/uSound.h"
#include "platform/gui/uAppLoop.h"
#include "platform/uEnvironment.h"
#include "widgets/uGetInt.h"
#include "widgets/uImageViewDialogs.h"
#include "shell/uAPI.h"
#include "shell/uCommandLine.h"
#include "shell/uCommonMenu.h"
#include "shell/uLog.h"
#include "settings/uProjectInfo.h"
#include "shell/uShortcuts.h"
#include "shell/uStartup.h"
#include "sounds/uSounds.h"
#include "widgets/ufSounds.h"

namespace {

// "-Board=CODE" plays the board of a board code, at start-up and when a later start hands its
// command line over.
void RegisterBoardParam(const std::unique_ptr<TfMain>& Main) {
  RegisterParam("Board", "Plays the board of a board code (-Board=CODE)", [&Main](const std::string& Code, int32_t) {
    if (Main) Main->Game().PlayBoardCode(Code);
  });
}

// The network game's parameters: -Host[=PORT], -Join=HOST:PORT, -Name=NAME, -Code=NNNN and
// -StartWhen=N. They are collected while the command line is read and acted on together
// once the event loop runs.
void RegisterNetParams(const std::unique_ptr<TfMain>& Main) {
  static TNetLaunch Launch;
  static bool Scheduled = false;
  const auto Schedule = [&Main] {
    if (std::exchange(Scheduled, true)) return;
    QTimer::singleShot(0, [&Main] {
      Scheduled = false;
      if (Main) Main->NetGame().Launch(std::exchange(Launch, TNetLaunch()));
    });
  };
  RegisterParam("Host", "Hosts a network game at once (-Host or -Host=PORT)", [Schedule](const std::string& Port, int32_t) {
    Launch.Host = true;
    Launch.Port = Port;
    Schedule();
  });
  RegisterParam("Join", "Joins the network game at an address (-Join=HOST:PORT)", [Schedule](const std::string& Address, int32_t) {
    Launch.Join = Address;
    Schedule();
  });
  RegisterParam("Name", "The player's name in a network game (-Name=NAME)",
                [](const std::string& Name, int32_t) { Launch.Name = Name; });
  RegisterParam("Code", "The join code of a network game (-Code=NNNN)",
                [](const std::string& Code, int32_t) { Launch.Code = Code; });
  RegisterParam("StartWhen", "The host starts once this many players are in (-StartWhen=N)",
                [](const std::string& Count, int32_t) { Launch.StartWhen = Count; });
}

// "--help" and "--version" print to standard output and end with 0: no display, window or
// settings file is touched. The table is registered as a start registers it.
int AnswerOnTerminal(TTerminalRequest Request, const std::string& ProgramName) {
  if (Request == trVersion) {
    std::printf("%s %s\n", ProjectInfo(piProductName).c_str(), ProjectInfo(piProductVersion).c_str());
    return 0;
  }
  static const std::unique_ptr<TfMain> NoMain;
  RegisterLogParam();
  RegisterBoardParam(NoMain);
  RegisterNetParams(NoMain);
  RegisterBuiltinParams();
  std::fputs(TerminalHelpText(ProgramName).c_str(), stdout);
  ClearParams();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> Arguments(argv, argv + argc);
  const std::string Path = Arguments.empty() ? std::string("vorkle") : Arguments[0];
  const std::string ProgramName = Path.substr(Path.rfind('/') + 1);
  if (const TTerminalRequest Request = TerminalRequest(Arguments); Request != trNone)
    return AnswerOnTerminal(Request, ProgramName);
  // The toolkit would abort without a display: say so in one line instead.
  if (const std::string Reason = MissingDisplayReason(Arguments); !Reason.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName.c_str(), Reason.c_str());
    return 1;
  }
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
    RegisterBoardParam(Main);
    RegisterNetParams(Main);
    AttachMainForm(*Main);
    // "-Exit" on the command line, or a signal during the start, ends the program before its
    // window shows.
    int Result = 0;
    if (!TerminateRequested() && !EndRequested()) {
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
