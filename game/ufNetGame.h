// The network game's windows and its run: "Network Game" is the lobby of the host or of a
// player (who hosts, the board, the join code, the players) and, after a game, its results
// (each player's score, each word with who found it); "Join Network Game" asks for the host's
// address, the player's name and the join code. TNetGame drives a hosted or joined game over
// the sessions of network/ and the main window's typed play (TNetGameBoard). Received names
// and words are shown as plain text only.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/uNetSession.h"
#include "widgets/uDDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// What a network game needs of the main window.
class TNetGameBoard {
 public:
  virtual ~TNetGameBoard() = default;
  // The host's name, board size, cube set, game time (seconds) and word list as the options
  // hold them now.
  virtual std::string PlayerName() const = 0;
  virtual const TCubes& NetCubes() const = 0;
  virtual int32_t NetBoardWidth() const = 0;
  virtual int32_t NetBoardHeight() const = 0;
  virtual int32_t NetGameTime() const = 0;
  virtual const TWordList* NetWordList() = 0;
  // Deals the board of Code and starts a game of typed play of GameTime seconds; false when
  // the code cannot be played (its message shown).
  virtual bool StartNetGame(const std::string& Code, int32_t GameTime) = 0;
  // Stores a network game that ended in the history with the players' names and scores.
  virtual void StoreNetGame(const std::vector<TNetPlayerResult>& Results, const std::string& Name) = 0;
};

// A join address "host:port" (a name or an IPv4 address; an IPv6 address in brackets) or
// "host" alone for the default port; false when it is none.
bool ParseNetAddress(const std::string& Text, std::string& Host, uint16_t& Port);

// What the command line asks of the network game: -Host[=PORT], -Join=HOST:PORT, -Name=NAME,
// -Code=NNNN, -StartWhen=N, each as typed.
struct TNetLaunch {
  bool Host = false;
  std::string Port;
  std::string Join;
  std::string Name;
  std::string Code;
  std::string StartWhen;
};

class TfNetGame final : public TDDialog {
  Q_OBJECT

 public:
  explicit TfNetGame(QWidget* Parent = nullptr);

  std::function<void()> OnStart;
  std::function<void()> OnPlayAgain;
  std::function<void()> OnClose;

  // The lines above the players: who hosts, the board, the join code and port or the state.
  void SetInfo(const std::string& Text);
  // The players in the lobby (names alone).
  void ShowLobby(const std::vector<std::string>& Players);
  // The results: players with scores ("left" for those who left), words with their finders.
  void ShowResults(const std::vector<TNetPlayerResult>& Results);
  // A message below the lists (the host left, a refusal).
  void SetMessage(const std::string& Text);
  // Which buttons the host or a player has now.
  void SetButtons(bool CanStart, bool CanPlayAgain);
  void ButtonCopyClick();

  QTreeWidget& ListPlayers() { return *FListPlayers; }
  QTreeWidget& ListWords() { return *FListWords; }
  QLabel& LabelMessage() { return *FLabelMessage; }
  QLabel& LabelInfo() { return *FLabelInfo; }
  QPushButton& ButtonStart() { return *FButtonStart; }
  QPushButton& ButtonPlayAgain() { return *FButtonPlayAgain; }
  const std::vector<TNetPlayerResult>& Results() const { return FResults; }

  void ButtonCancelClick() override;

 private:
  std::vector<TNetPlayerResult> FResults;
  QLabel* FLabelInfo = nullptr;
  QLabel* FLabelMessage = nullptr;
  QTreeWidget* FListPlayers = nullptr;
  QTreeWidget* FListWords = nullptr;
  QPushButton* FButtonStart = nullptr;
  QPushButton* FButtonPlayAgain = nullptr;
  QPushButton* FButtonCopy = nullptr;
};

class TfNetJoin final : public TDDialog {
  Q_OBJECT

 public:
  explicit TfNetJoin(QWidget* Parent = nullptr);
  QLineEdit& EditAddress() { return *FEditAddress; }
  QLineEdit& EditName() { return *FEditName; }
  QLineEdit& EditCode() { return *FEditCode; }
  // Checks the three inputs; a bad one gets its message and keeps the dialog open.
  void ButtonOkClick() override;

 private:
  QLineEdit* FEditAddress = nullptr;
  QLineEdit* FEditName = nullptr;
  QLineEdit* FEditCode = nullptr;
};

// A hosted or joined network game, from opening the lobby to closing it.
class TNetGame {
 public:
  explicit TNetGame(TNetGameBoard& Board);
  ~TNetGame();

  // Opens the lobby of the host Name (the player's name when "") hosting at Port (the next
  // free one if taken) with the join code Code ("" for a random one); StartWhen > 0 starts by
  // itself once that many players (the host included) are in the lobby. False when the
  // transport or no port could be had (said).
  bool Host(uint16_t Port, const std::string& Code, int32_t StartWhen, const std::string& Name = "");
  // Hosts or joins as the command line asks; a bad value gets its message and nothing starts.
  void Launch(const TNetLaunch& Launch);
  // Joins the host at Address with Name and Code, opening the lobby window.
  bool Join(const std::string& Address, const std::string& Name, const std::string& Code);
  // Asks for an address, name and code and joins; Name and Code fill the dialog.
  void JoinDialog(const std::string& Name, const std::string& Code);

  bool Active() const { return FHost != nullptr || FClient != nullptr; }
  // The main window's game: a word found, the game's end with every word found.
  void WordFound(const std::string& Word, int32_t TimeFound);
  void GameEnded(const std::vector<std::string>& Words);
  // True while a network game's round runs on the main window.
  bool Playing() const { return FPlaying; }
  TfNetGame* Window() { return FWindow; }

 private:
  void OpenWindow();
  void Close();
  void StartClick();
  void PlayAgainClick();
  void UpdateHostWindow();
  // Starts this program's game at the moment StartAt (steady clock).
  void StartAt(const std::string& Code, int32_t GameTime, int64_t StartAt);
  void ShowResults(const std::vector<TNetPlayerResult>& Results, const std::string& Message);

  TNetGameBoard& FBoard;
  std::unique_ptr<TNetHostSession> FHost;
  std::unique_ptr<TNetClientSession> FClient;
  QPointer<TfNetGame> FWindow;
  QTimer* FPoll = nullptr;
  std::string FName;
  uint16_t FPort = 0;
  int32_t FStartWhen = 0;
  bool FPlaying = false;
  bool FHostLeft = false;
  std::vector<std::string> FOwnWords;
};
