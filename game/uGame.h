// The game's control logic, owned by the main window: the game and display option groups, the
// countdown, the New Game / Abort Game commands, the two status texts and the option handlers.
// What the window and its timer provide (sound, repaint, timer, status bar, menu mark) is reached
// through TGameHost, so the logic runs and is tested without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/uTypes.h"
#include "game/uBoardCode.h"
#include "game/uCubes.h"
#include "settings/uOptions.h"

// Game options, section "Vorkle Options".
enum TVorkleOption : uint8_t { voGameTime, voCubesFileName, voWidth, voHeight };
inline constexpr std::array<std::string_view, 4> VorkleOptionNames = {
    "voGameTime", "voCubesFileName", "voWidth", "voHeight"};
static_assert(VorkleOptionNames.size() == voHeight + 1);

// Display options, section "GUI Options".
enum TGUIOption : uint8_t {
  goBackground,
  goCubeBackground,
  goCubeText,
  goKeepAspectRatio,
  goShowCubeId,
  goDelayedDisplay
};
inline constexpr std::array<std::string_view, 6> GUIOptionNames = {
    "goBackground", "goCubeBackground", "goCubeText", "goKeepAspectRatio", "goShowCubeId",
    "goDelayedDisplay"};
static_assert(GUIOptionNames.size() == goDelayedDisplay + 1);

// Play options, section "Play Options": the two time warnings (milliseconds left, 0 = off) and
// the underlined letters that turning the board could confuse, the word list of "Show Words"
// (a file; empty for the system's list of the language), and whether the words are entered
// on the computer during a game (on by default; off is play on paper).
enum TPlayOption : uint8_t { poFirstWarning, poSecondWarning, poUnderlineMWZ, poWordList, poTypeWords };
inline constexpr std::array<std::string_view, 5> PlayOptionNames = {"poFirstWarning", "poSecondWarning",
                                                                    "poUnderlineMWZ", "poWordList", "poTypeWords"};
static_assert(PlayOptionNames.size() == poTypeWords + 1);

inline constexpr int32_t VorkleOptionCount = static_cast<int32_t>(VorkleOptionNames.size());
inline constexpr int32_t GUIOptionCount = static_cast<int32_t>(GUIOptionNames.size());
inline constexpr int32_t PlayOptionCount = static_cast<int32_t>(PlayOptionNames.size());

using TVorkleTemplate = TTemplate<VorkleOptionCount>;
using TPlayTemplate = TTemplate<PlayOptionCount>;

// Status bar panels.
inline constexpr int32_t RemainTimePanel = 0;
inline constexpr int32_t BoardPanel = 1;

// What PlayBoardCode did.
enum TPlayCodeResult : uint8_t {
  pcPlayed,     // the code's board is dealt and its game runs
  pcMistyped,   // the text is no valid code (message shown)
  pcNoCubeSet,  // no cube file holds the code's cube set (message shown)
};

// Services of the main window and the framework that the game logic calls.
class TGameHost {
 public:
  virtual ~TGameHost() = default;
  // Plays the sound event "Game Over".
  virtual void PlayGameOver() = 0;
  // Plays the sound event "Time Warning".
  virtual void PlayTimeWarning() = 0;
  // Shows the remaining time highlighted or plain.
  virtual void HighlightTime(bool On) = 0;
  // Requests the board repaint (delayed call 0).
  virtual void RequestRepaint() = 0;
  // Runs the delayed calls that are due.
  virtual void ProcessDelayedCalls() = 0;
  // Resets the game timer so that its next event follows at once.
  virtual void ResetTimer() = 0;
  // Switches delayed display of the repaint on or off.
  virtual void SetDelayed(bool Delayed) = 0;
  // Shows the running mark (the checked state of "New Game").
  virtual void CheckNewGame(bool Checked) = 0;
  virtual void SetStatusText(int32_t Panel, const std::string& Text) = 0;
  // A game has started on the freshly dealt board (after its first status texts).
  virtual void GameStarted() {}
};

class TVorkleGame {
 public:
  // Period of the game timer in milliseconds; each tick of a running game takes this off.
  static constexpr int32_t TimerInterval = 250;

  // Options hold their defaults (as a load from empty settings gives them); nothing is applied.
  // Every load of the cube set shows the board.
  explicit TVorkleGame(TGameHost& Host);

  std::array<TOption, VorkleOptionCount> GameOptions;
  std::array<TParam, VorkleOptionCount> GameParams;
  std::array<TVorkleTemplate, 2> Templates;
  std::array<TOption, GUIOptionCount> GUIOptions;
  std::array<TParam, GUIOptionCount> GUIParams;
  std::array<TOption, PlayOptionCount> PlayOptions;
  std::array<TParam, PlayOptionCount> PlayParams;
  std::array<TPlayTemplate, 2> PlayTemplates;

  TCubes Cubes;
  TBoard Board;
  // Where PlayBoardCode looks for the cube set a code needs: the program's "Cubes" folder.
  std::string CubesFolder;

  // Ticks a time warning keeps the remaining time highlighted.
  static constexpr int32_t HighlightTicks = 8;

  int32_t RemainTime() const { return FRemainTime; }
  // The remaining time as the clock shows it, rounded to whole seconds ("3:00", "0:05").
  std::string RemainTimeText() const;
  bool TimeHighlighted() const { return FHighlightLeft > 0; }
  // True exactly while a game runs ("New Game" is checked).
  bool NewGame1Checked() const { return FNewGame1Checked; }

  // Applies the loaded options as at window creation: remaining time, cube file, board size and
  // deal, then the display options.
  void ApplyOptions();

  // Starts a game on a fresh deal (DealBoard).
  void NewGame1Click();
  // Starts a game on the deal of Seed.
  void NewGame(uint64_t Seed);
  // The code of the board as dealt; false, with a warning shown, when the board has none (no
  // cubes were loaded when it was sized, or the cube set has changed since the deal).
  bool BoardCode(std::string& Code);
  // Deals the board of the code Text and starts its game: the cube set switches to the first
  // file of CubesFolder that holds the code's set when the loaded one does not, and the board
  // takes the code's size. A text that is no code, or a set no file holds, gets its message
  // and changes nothing.
  TPlayCodeResult PlayBoardCode(const std::string& Text);
  void AbortGame1Click();
  // One tick of the game timer.
  void TimerTimer();
  void UpdateRemainTime();
  void ShowBoard();
  // Applies the game option with this index; EFramework "Invalid option index." outside 0..3.
  void OptionChanged(int32_t OptionIndex);
  // Applies the display options (the index is not needed: all of them are re-read).
  void GUIOptionChanged(int32_t OptionIndex);
  // Applies the play option with this index; EFramework "Invalid option index." outside the group.
  void PlayOptionChanged(int32_t OptionIndex);

 private:
  void SetNewGame1Checked(bool Checked);
  // Sounds "Time Warning" and highlights the time when the tick from Before to the remaining
  // time passed an active warning.
  void CheckWarnings(int32_t Before);
  void SetHighlight(int32_t Ticks);

  TGameHost& FHost;
  int32_t FRemainTime = 0;
  int32_t FHighlightLeft = 0;  // ticks the time stays highlighted
  bool FNewGame1Checked = false;
};
