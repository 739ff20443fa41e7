/*
 * Provides the windows of the network game and links the game board to a host or client session.
 * TfNetGame shows the lobby and the results; TfNetJoin asks for the address, the name and the join
 * code. TNetGame holds FHost or FClient, and Host and Join both call Close first when Active()
 * reports a game. It routes session events into the window. A game starts through StartClick (the
 * host deals a board) or the client's OnStart, and either way StartAt calls FBoard.StartNetGame at
 * the agreed steady-clock time. WordFound forwards each word while FPlaying, GameEnded ends the
 * game, and ShowResults stores the results on the board and shows them.
 */
#include "game/ufNetGame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <charconv>
#include <random>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "game/uBoardCode.h"
#include "messages/uMessages.h"
#include "platform/gui/uClipboard.h"
#include "platform/uClock.h"

namespace {

// Pixel sizes of the two dialogs, from which the lists, labels, edits and buttons are placed.
constexpr int32_t DialogWidth = 460;
constexpr int32_t DialogHeight = 430;
constexpr int32_t JoinWidth = 340;
constexpr int32_t JoinHeight = 150;
constexpr int32_t Margin = 8;
constexpr int32_t RowHeight = 24;

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// The sessions receive this as their clock, and StartAt compares the session's start time against
// it, so both must count on the same scale.
int64_t SteadyMilliseconds() { return ClockNanoseconds() / 1'000'000; }

// Captions are translated here; no root decoration, since the lists are flat rows.
QTreeWidget* MakeList(QWidget* Parent, const char* Name, QRect Place, const std::vector<std::string>& Columns) {
  auto* List = new QTreeWidget(Parent);
  List->setObjectName(Name);
  List->setGeometry(Place);
  List->setRootIsDecorated(false);
  QStringList Headers;
  for (const std::string& Column : Columns) Headers << Q(TranslateText(Column));
  List->setHeaderLabels(Headers);
  return List;
}

// The edit runs from x 110 to the right margin. Its label is named after the edit with "Label"
// added, sits 4 px lower at the left margin, and is given the edit.
QLineEdit* MakeEdit(QWidget* Parent, const char* Name, const char* Caption, int32_t Top, int32_t MaxLength) {
  auto* Edit = new QLineEdit(Parent);
  Edit->setObjectName(Name);
  Edit->setGeometry(110, Top, JoinWidth - 110 - Margin, RowHeight);
  Edit->setMaxLength(MaxLength);
  MakeDialogLabel(Parent, (std::string(Name) + "Label").c_str(), Caption, {Margin, Top + 4}, Edit);
  return Edit;
}

// A random join code; random_device, since a code must not follow from the time of the start.
std::string RandomJoinCode() {
  std::random_device Device;
  return NetJoinCode(Device());
}

// Exactly four ASCII digits: "0427" passes, while "123", "12a4" and "" fail.
bool IsJoinCode(const std::string& Code) {
  return Code.size() == 4 && std::all_of(Code.begin(), Code.end(), [](char C) { return C >= '0' && C <= '9'; });
}

}  // namespace

bool ParseNetAddress(const std::string& Text, std::string& Host, uint16_t& Port) {
  std::string_view Rest = Text;
  while (!Rest.empty() && Rest.front() == ' ') Rest.remove_prefix(1);
  while (!Rest.empty() && Rest.back() == ' ') Rest.remove_suffix(1);
  std::string_view PortText;
  // The bracketed form allows colons in the host ("[::1]:8000"). After "]" only nothing, or ":"
  // with at least one more character, is accepted.
  if (Rest.starts_with('[')) {
    const size_t Close = Rest.find(']');
    if (Close == std::string_view::npos) return false;
    Host = std::string(Rest.substr(1, Close - 1));
    Rest.remove_prefix(Close + 1);
    if (!Rest.empty() && (Rest.front() != ':' || Rest.size() == 1)) return false;
    if (!Rest.empty()) PortText = Rest.substr(1);
  } else {
    // Without brackets the first colon splits, so "a:b:c" gives host "a" and port text "b:c",
    // which fails below because from_chars stops at ":".
    const size_t Colon = Rest.find(':');
    Host = std::string(Rest.substr(0, Colon));
    if (Colon != std::string_view::npos) {
      PortText = Rest.substr(Colon + 1);
      if (PortText.empty()) return false;
    }
  }
  // ":" is allowed so that a bracketed IPv6 host passes; a colon cannot reach this check from the
  // unbracketed form.
  if (Host.empty() || Host.size() > 253 ||
      !std::all_of(Host.begin(), Host.end(), [](char C) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '.' || C == '-' ||
               C == ':';
      }))
    return false;
  Port = DefaultNetPort;
  if (PortText.empty()) return true;
  uint32_t Value = 0;
  const auto [End, Error] = std::from_chars(PortText.data(), PortText.data() + PortText.size(), Value);
  // Value is 32 bits, so "70000" parses and is then rejected by the range check. "+1", "8a" and
  // "0" fail as well.
  if (Error != std::errc() || End != PortText.data() + PortText.size() || Value == 0 || Value > 65535) return false;
  Port = static_cast<uint16_t>(Value);
  return true;
}

// --- The lobby and results window -----------------------------------------------------------

TfNetGame::TfNetGame(QWidget* Parent) : TDDialog("fNetGame", Parent) {
  // With these sizes Half is (460 - 24) / 2 = 218, ListTop is 8 + 48 + 4 = 60 and ListHeight is
  // 430 - 60 - 64 = 306. The message label therefore sits at y 370 and the buttons at y 398.
  SetCaption("Network Game");
  setFixedSize(DialogWidth, DialogHeight);
  FLabelInfo = new QLabel(this);
  FLabelInfo->setObjectName("LabelInfo");
  FLabelInfo->setTextFormat(Qt::PlainText);
  FLabelInfo->setGeometry(Margin, Margin, DialogWidth - 2 * Margin, 3 * 16);
  const int32_t ListTop = Margin + 3 * 16 + 4;
  const int32_t Half = (DialogWidth - 3 * Margin) / 2;
  const int32_t ListHeight = DialogHeight - ListTop - 64;
  FListPlayers = MakeList(this, "ListPlayers", {Margin, ListTop, Half, ListHeight}, {"Player", "Score"});
  FListWords = MakeList(this, "ListWords", {2 * Margin + Half, ListTop, Half, ListHeight}, {"Word", "Points", "Who found it"});
  FLabelMessage = new QLabel(this);
  FLabelMessage->setObjectName("LabelMessage");
  FLabelMessage->setTextFormat(Qt::PlainText);
  FLabelMessage->setGeometry(Margin, ListTop + ListHeight + 4, DialogWidth - 2 * Margin, 16);
  const int32_t ButtonTop = DialogHeight - 32;
  FButtonStart = MakeDialogButton(this, "ButtonStart", "&Start", {Margin, ButtonTop, ButtonWidth, ButtonHeight});
  FButtonPlayAgain =
      MakeDialogButton(this, "ButtonPlayAgain", "Play &Again", {2 * Margin + ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight});
  FButtonCopy =
      MakeDialogButton(this, "ButtonCopy", "&Copy", {3 * Margin + 2 * ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight});
  // Start and Play Again only call the callbacks the owner sets; while those are unset, a click
  // does nothing.
  connect(FButtonStart, &QPushButton::clicked, this, [this] { if (OnStart) OnStart(); });
  connect(FButtonPlayAgain, &QPushButton::clicked, this, [this] { if (OnPlayAgain) OnPlayAgain(); });
  connect(FButtonCopy, &QPushButton::clicked, this, [this] { ButtonCopyClick(); });
  // OK and Apply are hidden, and Cancel serves as Close; its click reaches ButtonCancelClick,
  // which also calls OnClose.
  ButtonOk().hide();
  ButtonApply().hide();
  ButtonCancel().setText(Q(TranslateText("Cl&ose")));
  setTabOrder(FListPlayers, FListWords);
  setTabOrder(FListWords, FButtonStart);
  setTabOrder(FButtonStart, FButtonPlayAgain);
  setTabOrder(FButtonPlayAgain, FButtonCopy);
  LayoutButtons(FButtonCopy);
  FinishCreate();
}

void TfNetGame::SetInfo(const std::string& Text) { FLabelInfo->setText(Q(Text)); }

void TfNetGame::SetMessage(const std::string& Text) { FLabelMessage->setText(Q(Text)); }

// FResults is cleared so the disabled Copy holds no results from an earlier game.
void TfNetGame::ShowLobby(const std::vector<std::string>& Players) {
  FResults.clear();
  FListPlayers->clear();
  FListWords->clear();
  for (const std::string& Name : Players) FListPlayers->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(Name)}));
  FButtonCopy->setEnabled(false);
}

// A copy of the results is kept for Copy. A player who left shows the translated "left" in place
// of a score, and each word lists its finders separated by ", ".
void TfNetGame::ShowResults(const std::vector<TNetPlayerResult>& Results) {
  FResults = Results;
  FListPlayers->clear();
  FListWords->clear();
  for (const TNetPlayerResult& Player : Results)
    FListPlayers->addTopLevelItem(new QTreeWidgetItem(
        QStringList{Q(Player.Name), Q(Player.Left ? TranslateText("left") : std::to_string(Player.Score))}));
  for (const TNetWordFinders& Word : NetWordFinders(Results)) {
    std::string Finders;
    for (const std::string& Name : Word.Finders) Finders += (Finders.empty() ? "" : ", ") + Name;
    FListWords->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(Word.Word), Q(std::to_string(Word.Points)), Q(Finders)}));
  }
  FButtonCopy->setEnabled(true);
}

// Both buttons show when either action is allowed and hide together otherwise. For example,
// (false, true) after a hosted game shows both, with only Play Again enabled.
void TfNetGame::SetButtons(bool CanStart, bool CanPlayAgain) {
  FButtonStart->setVisible(CanStart || CanPlayAgain);
  FButtonStart->setEnabled(CanStart);
  FButtonPlayAgain->setVisible(CanStart || CanPlayAgain);
  FButtonPlayAgain->setEnabled(CanPlayAgain);
}

void TfNetGame::ButtonCopyClick() { CopyTextToClipboard(NetResultsText(FResults)); }

void TfNetGame::ButtonCancelClick() {
  // The base class handles the dialog first; OnClose then lets TNetGame end the session.
  TDDialog::ButtonCancelClick();
  if (OnClose) OnClose();
}

// --- The join dialog ------------------------------------------------------------------------

TfNetJoin::TfNetJoin(QWidget* Parent) : TDDialog("fNetJoin", Parent) {
  SetCaption("Join Network Game");
  setFixedSize(JoinWidth, JoinHeight);
  FEditAddress = MakeEdit(this, "EditAddress", "&Address:", Margin, 300);
  FEditName = MakeEdit(this, "EditName", "&Name:", Margin + RowHeight + 6, 64);
  FEditCode = MakeEdit(this, "EditCode", "Join co&de:", Margin + 2 * (RowHeight + 6), 8);
  setTabOrder(FEditAddress, FEditName);
  setTabOrder(FEditName, FEditCode);
  LayoutButtons(FEditCode);
  FinishCreate();
}

// The fields are checked in order: address, name, then code. The first one that fails shows its
// error and takes the focus, with the dialog left open; only when all three pass does it close
// with true.
void TfNetJoin::ButtonOkClick() {
  std::string Host;
  uint16_t Port = 0;
  if (!ParseNetAddress(FEditAddress->text().toStdString(), Host, Port)) {
    ShowError("Type the host's address as host:port, for example 192.168.1.20:47123.");
    FEditAddress->setFocus();
  } else if (!IsValidNetName(FEditName->text().toStdString())) {
    ShowError(std::string(NetReasonTexts[nrName]));
    FEditName->setFocus();
  } else if (!IsJoinCode(FEditCode->text().toStdString())) {
    ShowError("The join code has four digits.");
    FEditCode->setFocus();
  } else {
    CloseWith(true);
  }
}

// --- The game -------------------------------------------------------------------------------

TNetGame::TNetGame(TNetGameBoard& Board) : FBoard(Board) {}

// The sessions are released before the window is deleted. The poll timer was created with the
// window as its Qt parent, so it goes with the window.
TNetGame::~TNetGame() {
  FHost.reset();
  FClient.reset();
  delete FWindow.data();
}

namespace {

// Null when the transport library cannot be loaded, after showing the loader's error; Host and
// Join then stop and return false.
const TNetTransportApi* Transport() {
  std::string Error;
  const TNetTransportApi* Api = NetTransport(LibraryFile("libvorkle_websockets.so"), Error);
  if (!Api) ShowError("The network game cannot start: %1", {Error});
  return Api;
}

}  // namespace

// The window is made once and reused after Close hides it. OnClose runs Close from the event loop
// after the click handler has returned.
void TNetGame::OpenWindow() {
  if (FWindow.isNull()) {
    FWindow = new TfNetGame(MainForm());
    FWindow->OnStart = [this] { StartClick(); };
    FWindow->OnPlayAgain = [this] { PlayAgainClick(); };
    FWindow->OnClose = [this] { QTimer::singleShot(0, [this] { Close(); }); };
  }
  FWindow->SetMessage("");
  FWindow->ShowLive();
  // Only the host session is polled, every 50 ms; a true result from Poll means results are ready
  // and are shown at once.
  if (!FPoll) {
    FPoll = new QTimer(FWindow);
    FPoll->setInterval(50);
    QObject::connect(FPoll, &QTimer::timeout, [this] {
      if (FHost && FHost->Poll()) ShowResults(FHost->Results(), "");
    });
    FPoll->start();
  }
}

bool TNetGame::Host(uint16_t Port, const std::string& Code, int32_t StartWhen, const std::string& Name) {
  if (Active()) Close();
  const TNetTransportApi* Api = Transport();
  if (!Api) return false;
  FName = Name.empty() ? FBoard.PlayerName() : Name;
  FStartWhen = StartWhen;
  // A code that is not four digits, an empty one included, is replaced by a random one. The player
  // name falls back to the board's player name.
  FHost = std::make_unique<TNetHostSession>(FName, IsJoinCode(Code) ? Code : RandomJoinCode(), SteadyMilliseconds);
  FPort = FHost->Open([Api](const TNetEvents* Events) { return Api->CreateServer(Events); }, Port);
  // Open answers with the port it opened, or 0 when, as the error says, none from Port on was
  // free.
  if (FPort == 0) {
    FHost.reset();
    ShowError("No free port from %1 on to host a network game.", {std::to_string(Port)});
    return false;
  }
  FHost->OnChanged = [this] { UpdateHostWindow(); };
  OpenWindow();
  UpdateHostWindow();
  return true;
}

void TNetGame::UpdateHostWindow() {
  if (!FHost || !FWindow) return;
  const std::string Info =
      InsertValues(TranslateText("Host: %1, port %2, join code %3"), {FName, std::to_string(FPort), FHost->JoinCode()}) +
      "\n" +
      InsertValues(TranslateText("Board %1\u00D7%2, game time %3 s"),
                   {std::to_string(FBoard.NetBoardWidth()), std::to_string(FBoard.NetBoardHeight()),
                    std::to_string(FBoard.NetGameTime())});
  FWindow->SetInfo(Info);
  // A game counts as running while the session runs it or while this player's own game has not
  // ended yet.
  const bool Running = FHost->Host().Running() || FPlaying;
  // The lobby replaces the list only before the first results or during a game, so finished
  // results stay on view until Play Again.
  if (FHost->Results().empty() || Running) FWindow->ShowLobby(FHost->Host().PlayerNames());
  FWindow->SetButtons(!Running && FHost->Results().empty(), !Running && !FHost->Results().empty());
  // The start is automatic once enough players are present: with StartWhen 3, the third player's
  // arrival starts the game. FStartWhen is reset to 0 so this happens once, and StartClick runs
  // after this update has returned.
  if (FStartWhen > 0 && !Running && FHost->Results().empty() && FHost->Host().PlayerCount() >= FStartWhen) {
    FStartWhen = 0;
    QTimer::singleShot(0, [this] { StartClick(); });
  }
}

void TNetGame::StartClick() {
  // The guard keeps a second click, or an automatic start, from starting a game that is already
  // on.
  if (!FHost || FHost->Host().Running() || FPlaying) return;
  const TCubes& Cubes = FBoard.NetCubes();
  if (Cubes.Count() == 0) {
    ShowError("No cube set is loaded.");
    return;
  }
  std::random_device Device;
  // Two 32-bit draws form one 64-bit value, which is reduced into the range of seeds a board code
  // holds.
  const uint64_t Seed = ((uint64_t{Device()} << 32) | Device()) % DealSeedCount;
  const TBoardCode Code{FBoard.NetBoardWidth(), FBoard.NetBoardHeight(), Cubes.SetId(), Seed};
  TBoard Board;
  Board.Resize(Code.Width, Code.Height, Cubes);
  Board.DealBoard(Cubes, Seed);
  const int32_t GameTime = FBoard.NetGameTime();
  // At is the start time the session gives on the steady clock; the host starts through StartAt,
  // just as a client does.
  const int64_t At = FHost->Start(Board, Cubes, FBoard.NetWordList(), BoardCodeText(Code), GameTime);
  StartAt(BoardCodeText(Code), GameTime, At);
}

void TNetGame::StartAt(const std::string& Code, int32_t GameTime, int64_t At) {
  FPlaying = true;
  FOwnWords.clear();
  if (FWindow) {
    FWindow->SetButtons(false, false);
    FWindow->SetMessage(TranslateText("The game starts."));
  }
  // A start time already past gives no delay, and the game starts at once.
  const int64_t Delay = std::max<int64_t>(0, At - SteadyMilliseconds());
  QTimer::singleShot(static_cast<int>(Delay), Qt::PreciseTimer, [this, Code, GameTime] {
    // Close, or the end of a failed start, may clear FPlaying before the timer fires; the game is
    // then not started.
    if (!FPlaying) return;
    if (!FBoard.StartNetGame(Code, GameTime)) {
      // Clearing FPlaying makes WordFound and GameEnded ignore calls for a game that never began.
      FPlaying = false;
      return;
    }
    if (FWindow) FWindow->SetMessage("");
  });
}

void TNetGame::WordFound(const std::string& Word, int32_t TimeFound) {
  if (!FPlaying) return;
  FOwnWords.push_back(Word);
  // The host records its own word together with its time, while a client sends the word to the
  // host.
  if (FHost) FHost->AddOwnWord(Word, TimeFound);
  if (FClient) FClient->SendWord(Word);
}

void TNetGame::GameEnded(const std::vector<std::string>& Words) {
  if (!FPlaying) return;
  FPlaying = false;
  FOwnWords = Words;
  if (FHost) FHost->EndGame();
  if (FClient) FClient->EndGame(Words);
  // When the host left mid-game no results will arrive, so this player's words are scored alone.
  // The letter counts come from FoldedText, and the other fields start at zero or empty for
  // ScoreNetGame to fill.
  if (FHostLeft) {
    // Alone now: this player's own words with their points.
    std::vector<TNetPlayerWords> Own{{FName, false, {}}};
    for (const std::string& Word : Words) {
      size_t Letters = 0;
      FoldedText(Word, &Letters);
      Own[0].Words.push_back(TTypedWord{Word, static_cast<int32_t>(Letters), 0, 0, {}});
    }
    ShowResults(ScoreNetGame(Own), TranslateText(std::string(NetReasonTexts[nrHostLeft])));
  }
}

void TNetGame::ShowResults(const std::vector<TNetPlayerResult>& Results, const std::string& Message) {
  // The results are stored on the board before being shown. The window is opened again if it is
  // gone, and Play Again is offered only to the host.
  FBoard.StoreNetGame(Results, FName);
  if (!FWindow) OpenWindow();
  FWindow->ShowResults(Results);
  FWindow->SetMessage(Message);
  FWindow->SetButtons(false, FHost != nullptr);
  FWindow->ShowLive();
}

void TNetGame::PlayAgainClick() {
  if (!FHost || FPlaying) return;
  FHost->PlayAgain();
  UpdateHostWindow();
}

bool TNetGame::Join(const std::string& Address, const std::string& Name, const std::string& Code) {
  std::string HostName;
  uint16_t Port = 0;
  // The address is checked before Close, so a mistyped address leaves a running game as it was.
  if (!ParseNetAddress(Address, HostName, Port)) {
    ShowError("Type the host's address as host:port, for example 192.168.1.20:47123.");
    return false;
  }
  if (Active()) Close();
  const TNetTransportApi* Api = Transport();
  if (!Api) return false;
  FName = Name;
  FHostLeft = false;
  FClient = std::make_unique<TNetClientSession>(Name, Code, SteadyMilliseconds);
  // Waiting means a game is already running, and this player joins from the next one.
  FClient->OnLobby = [this] {
    if (!FWindow) return;
    FWindow->ShowLobby(FClient->Players());
    FWindow->SetMessage(FClient->Waiting() ? TranslateText("A game is running: you play from the next one on.")
                                           : TranslateText("Waiting for the host to start."));
  };
  FClient->OnStart = [this](const std::string& Code, int32_t GameTime, int64_t At) { StartAt(Code, GameTime, At); };
  FClient->OnResults = [this](const std::vector<TNetPlayerResult>& Results) { ShowResults(Results, ""); };
  FClient->OnClosed = [this, Address](TNetReason Reason) {
    // During play the game goes on, and GameEnded later scores this player alone.
    if (FPlaying) {
      FHostLeft = true;  // play on; the own results follow at the end
      if (FWindow) FWindow->SetMessage(TranslateText(std::string(NetReasonTexts[nrHostLeft])));
      return;
    }
    if (FWindow) FWindow->SetMessage(NetReasonText(Reason));
    // Shown once the transport's event has returned.
    const bool NeverJoined = FClient->Players().empty();
    QTimer::singleShot(0, [Reason, NeverJoined, Address] {
      // nrHostLeft before any player list arrived means nothing answered at the address; after
      // having been in a lobby, the message line is enough.
      if (Reason != nrHostLeft)
        ShowError(std::string(NetReasonTexts[Reason]));
      else if (NeverJoined)
        ShowError("No network game answered at %1.", {Address});
    });
  };
  // The window is ready before Open, so the first lobby event finds it.
  OpenWindow();
  FWindow->SetInfo(InsertValues(TranslateText("Joining %1 as %2"), {Address, Name}));
  FWindow->ShowLobby({});
  FWindow->SetButtons(false, false);
  FClient->Open([Api](const TNetEvents* Events) { return Api->CreateClient(Events); }, HostName, Port);
  return true;
}

void TNetGame::JoinDialog(const std::string& Name, const std::string& Code) {
  TfNetJoin Dialog(MainForm());
  Dialog.EditName().setText(Q(Name));
  Dialog.EditCode().setText(Q(Code));
  // Execute succeeds only after ButtonOkClick's checks have all passed.
  if (Dialog.Execute())
    Join(Dialog.EditAddress().text().toStdString(), Dialog.EditName().text().toStdString(),
         Dialog.EditCode().text().toStdString());
}

void TNetGame::Launch(const TNetLaunch& Launch) {
  const std::string Name = Launch.Name.empty() ? FBoard.PlayerName() : Launch.Name;
  if (!IsValidNetName(Name)) return ShowError(std::string(NetReasonTexts[nrName]));
  if (!Launch.Code.empty() && !IsJoinCode(Launch.Code)) return ShowError("The join code has four digits.");
  // Host takes precedence over Join. An empty code lets Host pick a random one. For example, Port
  // "47123" is accepted, while "0" and "70000" are rejected.
  if (Launch.Host) {
    uint32_t Port = DefaultNetPort;
    uint32_t StartWhen = 0;
    const auto ReadNumber = [](const std::string& Text, uint32_t Max, uint32_t& Value) {
      const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
      return Error == std::errc() && End == Text.data() + Text.size() && Value >= 1 && Value <= Max;
    };
    if (!Launch.Port.empty() && !ReadNumber(Launch.Port, 65535, Port))
      return ShowError("The port must be a number from 1 to 65535.");
    if (!Launch.StartWhen.empty() && !ReadNumber(Launch.StartWhen, MaxNetPlayers, StartWhen))
      return ShowError("The number of players to start with must be from 1 to 16.");
    Host(static_cast<uint16_t>(Port), Launch.Code, static_cast<int32_t>(StartWhen), Name);
  } else if (!Launch.Join.empty()) {
    // Joining without a valid code opens the join dialog with the name and code filled in.
    if (!IsJoinCode(Launch.Code)) return JoinDialog(Name, Launch.Code);
    Join(Launch.Join, Name, Launch.Code);
  }
}

void TNetGame::Close() {
  // FPlaying is cleared first so that a pending start timer does nothing. The window is only
  // hidden, so OpenWindow can show it again.
  FPlaying = false;
  FHost.reset();
  FClient.reset();
  if (FWindow) FWindow->hide();
}
