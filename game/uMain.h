// TfMain: the program's main window. It shows the board in DImage above a status bar of two
// panels (remaining time; cube and board summary), offers the game's commands in its main
// menu, runs the game clock on an idle-driven timer and keeps the window position and both
// option groups in the settings file. The game logic itself is TVorkleGame; TfMain provides
// what that logic needs from a window (TGameHost).
#pragma once

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/uDTimer.h"
#include "game/uBoardRender.h"
#include "game/uGame.h"
#include "game/uHistory.h"
#include "game/uTypedPlay.h"
#include "game/uWordList.h"
#include "game/ufNetGame.h"
#include "widgets/uDForm.h"
#include "widgets/uDImage.h"

// The client area at design size: below the menu bar, the board above the status bar.
inline constexpr int32_t DesignClientWidth = 259;
inline constexpr int32_t DesignClientHeight = 263;
inline constexpr int32_t StatusPanelWidth = 128;
// The smallest client area below the menu bar: one status panel wide, room for a board.
inline constexpr int32_t MinimumClientWidth = StatusPanelWidth;
inline constexpr int32_t MinimumClientHeight = 96;
inline constexpr std::string_view GameOverEvent = "Game Over";
// Registered after "Game Over", so the indexes of the earlier events stay as they are.
inline constexpr std::string_view TimeWarningEvent = "Time Warning";
// Typed play's sound events, registered after "Time Warning".
inline constexpr std::string_view WordAcceptedEvent = "Word Accepted";
inline constexpr std::string_view WordRejectedEvent = "Word Rejected";
// The program's own manual ("Manual"), delivered beside the program.
inline constexpr std::string_view ManualFile = "ReadMe/index.html";

// Plays a named sound event. The sound events of the program install their player here; until
// one is installed a request is written to the log.
using TSoundEventPlayer = std::function<void(std::string_view EventName)>;
void SetSoundEventPlayer(TSoundEventPlayer Player);
// Opens a document or web address in the background. The shell's opener is installed here at
// start-up; until one is installed a request is written to the log as a warning.
using TDocumentOpener = std::function<void(const std::string& Address)>;
void SetDocumentOpener(TDocumentOpener Opener);

// One panel of the status bar: a text field that paints itself, over the window's own
// background. Width is its fixed width, or with Stretch its least width, the panel then taking
// the rest of the bar. Setting the text it already shows does nothing; a new text repaints
// this panel alone at once, with no repaint of the window behind it, and asks for a layout
// pass only when the text's width changes the panel's size hint. The piece of background
// under the panel is kept and taken again at every other paint (exposure, resize, a new window
// background), which also repaints the window behind.
class TStatusPanel final : public QWidget {
 public:
  TStatusPanel(int32_t Width, bool Stretch, QWidget* Parent);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  // Shows the text in the desktop's highlight colours, or plain again.
  void SetHighlighted(bool On);
  bool Highlighted() const { return FHighlighted; }
  // The width that shows the whole text, at least the panel's least width.
  QSize sizeHint() const override { return {FHintWidth, height()}; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  void TakeBackground();

  std::string FText;
  QString FShown;
  QImage FBackground;
  int32_t FHintWidth;
  bool FTextOnly = false;  // the running paint is for a new text alone
  bool FHighlighted = false;
};

class QTreeWidget;

class TfMain : public TDForm, public TGameHost, public TNetGameBoard {
  Q_OBJECT

 public:
  // The creation sequence: delayed repaint, cube set, settings loaded (window place and both
  // option groups), options applied (remaining time, cube file, board, status texts).
  explicit TfMain(QWidget* Parent = nullptr);
  // Saves the window place and both option groups.
  ~TfMain() override;

  TVorkleGame& Game() { return FGame; }
  TDImage& DImage() { return *FDImage; }
  TDTimer& Timer() { return FTimer; }
  QMenuBar& MainMenu1() { return *FMainMenu1; }
  std::string StatusText(int32_t Panel) const;

  // Menu commands.
  void NewGame1Click() { FGame.NewGame1Click(); }
  void AbortGame1Click() { FGame.AbortGame1Click(); }
  void Copy1Click();
  void CopyBoardAsImage1Click();
  // The board code of the board as dealt, to the clipboard.
  void CopyBoardCode1Click();
  // Asks for a board code in the text dialog and plays its board; after the message for a
  // mistyped code or a missing cube set the dialog asks again with the text as typed, so
  // nothing typed is lost (Cancel ends).
  void PlayBoardCode1Click();
  void Manual1Click();
  // Shows the board alone on the whole screen with the remaining time in large figures, or
  // returns to the window at its old place.
  void FullScreen1Click();
  bool FullScreen() const { return FFullScreen; }
  // Turns the view of the board a quarter turn clockwise; the dealt board stays as it is.
  void RotateBoard1Click();
  int32_t Rotation() const { return FRotation; }
  // The options dialog for the game options (with their templates) or the display options;
  // each option it changes is applied at once.
  void Settings1Click();
  void GUISettings1Click();
  // After a game: the words of the play options' word list (or the system's list of the
  // language) that the board holds, with their points, in the words dialog.
  void ShowWords1Click();
  // The options dialog for the play options, with their templates.
  void PlaySettings1Click();
  // The game time or the cube file alone, in its value dialog.
  void GameTime1Click();
  void SelectCubes1Click();
  // Deals the board of the day (BoardOfTheDay of today's date, the cube set and the size) and
  // starts its game; the history marks the game with the date.
  void BoardOfTheDay1Click();
  // The statistics of the game history in their window.
  void Statistics1Click();
  // The results window of the last game shown again and given the keyboard (after a game).
  void GameResults1Click();
  // The network game: the lobby hosting a game, or the dialog that joins one.
  void HostNetworkGame1Click();
  void JoinNetworkGame1Click();
  TNetGame& NetGame();
  // The game history: games of typed play are stored when they end (opened on first use).
  THistory& History();

  // Typed play (the play option "Type Words" on during a game): the words entered, the entry
  // line under the board, the found words beside it (newest on top) and the squares marked.
  TTypedPlay& TypedPlay() { return FTypedPlay; }
  QLineEdit& WordEntry() { return *FWordEntry; }
  QTreeWidget& FoundList() { return *FFoundList; }
  const TBoardPath& MarkedSquares() const { return FMarked; }
  // True while a game of typed play runs.
  bool TypedGame() const { return FTypedPlay.Running(); }
  // Submits the entry's word and empties the entry.
  void SubmitEntry();
  // Marks the squares of Path on the board (an empty path marks none).
  void MarkSquares(TBoardPath Path);
  // The square under the point (X, Y) of the board control, -1 when none; Inner as SquareAt.
  int32_t BoardSquareAt(int32_t X, int32_t Y, bool Inner) const;
  // The keyboard's cursor on the board (framed while the board has the keyboard in a game of
  // typed play): arrow keys move it as the board is shown, Space adds its square to the
  // entry's path, Backspace takes the path's last square off, Return submits.
  int32_t BoardCursor() const { return FCursor; }
  // The path of the entry's word: found for typed letters, built square by square with the
  // cursor or the mouse.
  const TBoardPath& EntryPath() const { return FEntryPath; }
  // Where the square's tile lies in the board control (empty for a square off the board).
  QRect BoardSquareRect(int32_t Square) const;

  // The settings callback: window place, "Vorkle Options", "GUI Options", "Play Options".
  void RWMainOptions(bool Save);
  // Delayed call 0: repaints the board.
  void RepaintBoard();
  // The clock runs while a game runs or a repaint waits for its tick; otherwise the program
  // sleeps until the next event.
  void UpdateTimer();

  // TGameHost
  void PlayGameOver() override;
  void PlayTimeWarning() override;
  void HighlightTime(bool On) override;
  void RequestRepaint() override;
  void ProcessDelayedCalls() override;
  void ResetTimer() override;
  void SetDelayed(bool Delayed) override;
  void CheckNewGame(bool Checked) override;
  void SetStatusText(int32_t Panel, const std::string& Text) override;
  void GameStarted() override;

  // TNetGameBoard
  std::string PlayerName() const override;
  const TCubes& NetCubes() const override { return FGame.Cubes; }
  int32_t NetBoardWidth() const override { return FGame.Board.BoardWidth; }
  int32_t NetBoardHeight() const override { return FGame.Board.BoardHeight; }
  int32_t NetGameTime() const override { return FGame.GameParams[voGameTime].Num / 1000; }
  const TWordList* NetWordList() override;
  bool StartNetGame(const std::string& Code, int32_t GameTime) override;
  void StoreNetGame(const std::vector<TNetPlayerResult>& Results, const std::string& Name) override;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Closing during a game asks "Abort Game?" and closes only on "Yes"; an end requested from
  // outside closes without the question.
  void closeEvent(QCloseEvent* Event) override;

 private:
  QAction* AddItem(QMenu& Menu, const char* Name, const char* Caption, const QKeySequence& Shortcut,
                   void (TfMain::*Handler)());
  void BuildMenu();
  void PlaySound(std::string_view EventName);
  // The scene the board control shows now.
  TBoardScene CurrentScene() const;
  // The name of the dictionary's language ("English" without one).
  std::string LanguageName() const;
  // Typed play: the entry's text changed by the player; a word (or traced path) was submitted
  // with this outcome; the game ended (results shown).
  void WordEntryEdited(const QString& Text);
  void ShowSubmission(TWordRefusal Refusal);
  void EndTypedGame();
  // Stores the ended game of typed play in the history: every game that ran out of time, and an
  // aborted one with at least one word.
  void StoreGame(const TGameResults& Results);
  // Milliseconds since the game started.
  int32_t ElapsedTime() const;
  // Shows or hides the entry and the found words, in the type size of the window or of full
  // screen.
  void ShowTypedControls(bool Show);
  // Brings the board on screen to the marked squares and the cursor: only the tiles that
  // changed are drawn and repainted.
  void ShowMarks();
  // Mouse tracing on the board: press, move and release at the point (X, Y).
  bool TraceMouse(QEvent::Type Type, int32_t X, int32_t Y);
  // A key pressed on the board in a game of typed play; false when the board does not use it.
  bool BoardKey(QKeyEvent& Key);
  // Moves the cursor one square along the shown board's arrow direction (DX, DY).
  void MoveCursor(int32_t DX, int32_t DY);
  // Space on the board: adds the cursor's square to the entry's path or says why it cannot.
  void AddCursorSquare();
  // Makes Path the entry's path and shows its word in the entry.
  void SetEntryPath(TBoardPath Path);

  TVorkleGame FGame;
  std::unique_ptr<TNetGame> FNetGame;  // created on first use
  // The game time and "Type Words" of the options while a network game plays with the host's.
  int32_t FSavedGameTime = -1;
  int32_t FSavedTypeWords = 0;
  THistoryGame FLastGame;  // the last game stored, for a network game's players
  TWordList FWordList;  // the word list last read by "Show Words" or a game, kept while it is unchanged
  TTypedPlay FTypedPlay;
  THistory FHistory;
  std::string FPendingDay;  // the date of the board of the day about to be dealt
  std::string FGameDay;     // the date of the board of the day being played, else empty
  TBoardPath FMarked;   // squares shown selected: the typed word's path, the traced path, a result
  TBoardPath FTrace;    // the path traced with the mouse
  TBoardPath FEntryPath;  // the path of the entry's word
  int32_t FCursor = 0;    // the keyboard's square on the board
  bool FTracing = false;
  std::string FEntryText;  // the entry's last accepted text
  std::string FUnreadableWordList;  // a word list file that could not be read in this run
  QLineEdit* FWordEntry = nullptr;
  QTreeWidget* FFoundList = nullptr;
  TDTimer FTimer;
  QMenuBar* FMainMenu1 = nullptr;
  QAction* FNewGame1 = nullptr;
  QAction* FFullScreen1 = nullptr;
  QAction* FShowWords1 = nullptr;
  QAction* FGameResults1 = nullptr;
  QShortcut* FLeaveFullScreen = nullptr;  // Escape while full screen
  QRect FNormalPlace;                     // the window's place before full screen
  Qt::WindowStates FNormalState;
  bool FFullScreen = false;
  int32_t FRotation = 0;                  // quarter turns clockwise of the view
  TDImage* FDImage = nullptr;
  TBoardPainter FBoardPainter;  // draws the board into FDImage's buffer and keeps what it shows
  QStatusBar* FStatusBar = nullptr;
  std::array<TStatusPanel*, 2> FPanels{};
  int32_t FStatusBarExtra = 0;  // the status bar's width beyond its panels
  bool FRegistered = false;
};
