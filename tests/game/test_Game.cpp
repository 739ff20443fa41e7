/*
 * Tests of TVorkleGame that drive it directly and watch it through TRecordingHost, which logs
 * every host callback as a string in call order. Each test compares whole call sequences together
 * with the remaining time, the board squares and the New Game check state. GameTest writes small
 * cube files into the private folder of TFileTest, seeds the random generator so deals repeat, and
 * resets the locale and translator. Start applies the options and then clears the log, so a test
 * sees only the calls its own steps cause. BoardCodeGameTest adds a second game that searches a
 * private Cubes folder, and checks copying and playing board codes between the two games.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/uFiles.h"
#include "files/uWatch.h"
#include "foundation/uRandom.h"
#include "foundation/uTranslate.h"
#include "foundation/uTypes.h"
#include "game/uGame.h"
#include "numbers/uOutputFormat.h"
#include "tests/files/FileTestKit.h"

namespace {

// Records every call of the game logic in order.
class TRecordingHost : public TGameHost {
 public:
  // One entry per host callback, in order. Tests compare whole vectors, so an added, missing or
  // reordered callback fails them.
  std::vector<std::string> Calls;
  // The latest text of each status panel. The expected strings show panel 0 holding the remaining
  // time and panel 1 the board phrase.
  std::string Panel[2];
  // Counted apart from Calls so that it survives the Calls.clear() that the tests do before each
  // step.
  int32_t GameOverCount = 0;

  void PlayGameOver() override {
    ++GameOverCount;
    Calls.push_back("GameOver");
  }
  void PlayTimeWarning() override { Calls.push_back("TimeWarning"); }
  void HighlightTime(bool On) override { Calls.push_back(std::string("Highlight ") + (On ? "on" : "off")); }
  void RequestRepaint() override { Calls.push_back("Repaint"); }
  void ProcessDelayedCalls() override { Calls.push_back("Delayed"); }
  void ResetTimer() override { Calls.push_back("ResetTimer"); }
  void SetDelayed(bool Delayed) override { Calls.push_back(std::string("SetDelayed ") + (Delayed ? "on" : "off")); }
  void CheckNewGame(bool Checked) override { Calls.push_back(std::string("Check ") + (Checked ? "on" : "off")); }
  // Keeps the latest text for direct checks and also logs the call, so the order stays visible.
  void SetStatusText(int32_t Panel_, const std::string& Text) override {
    Panel[Panel_] = Text;
    Calls.push_back("Panel" + std::to_string(Panel_) + " " + Text);
  }
};

// A game whose cube file option names a file of 16 cubes in a private folder.
class GameTest : public filetest::TFileTest {
 protected:
  // RandSeed(11) makes every deal the same on every run. UseCubeFile only names the 16-cube file;
  // the file is loaded later, by ApplyOptions or OptionChanged(voCubesFileName).
  void SetUp() override {
    TFileTest::SetUp();
    SetLocaleFormats(TLocaleFormats());
    SetTranslator({});
    RandSeed(11);
    UseCubeFile(Game, 16);
  }
  void TearDown() override {
    // Resets the translator so a test's German strings cannot leak into the next test. WatchClear
    // drops the file watches that cube loads registered.
    SetTranslator({});
    WatchClear();
    TFileTest::TearDown();
  }

  // Writes a cube file of Count cubes (side 5 of cube i reads i) and names it in G's option.
  void UseCubeFile(TVorkleGame& G, int32_t Count) {
    // For example, Count 2 gives "A,B,C,D,E,0\nA,B,C,D,E,1\n". Side 5 tells the cubes apart; the
    // other sides are the same on every cube.
    std::string Text;
    for (int32_t i = 0; i < Count; ++i) Text += "A,B,C,D,E," + std::to_string(i) + "\n";
    const std::string Name = PathOf("cubes" + std::to_string(Count) + ".csv");
    filetest::WriteAll(Name, Text);
    // Only the option changes here; the game's loaded cubes stay as they were until the option is
    // applied.
    G.GameParams[voCubesFileName].Str = Name;
  }

  // A game as after window creation, the recorded calls cleared.
  void Start() {
    // ApplyOptions loads, sizes and deals as on window creation. Clearing the log afterwards hides
    // those calls from the test.
    Game.ApplyOptions();
    Host.Calls.clear();
  }

  TRecordingHost Host;
  TVorkleGame Game{Host};
};

// A new game holds the values a load from empty settings gives, and offers the templates of
// both option groups.
TEST_F(GameTest, FreshValuesAndTemplatesOfBothGroups) {
  // A separate host shows that building a game calls no host method at all.
  TRecordingHost FreshHost;
  const TVorkleGame Fresh(FreshHost);
  EXPECT_EQ(Fresh.GameParams[voGameTime].Num, 180000);
  EXPECT_EQ(Fresh.GameParams[voCubesFileName].Str, "Cubes\\English 1986 (easy).csv");
  EXPECT_EQ(Fresh.GameParams[voWidth].Num, 4);
  EXPECT_EQ(Fresh.GameParams[voHeight].Num, 4);
  // The colour constant lies above the int32_t range, so it is compared as the stored int32_t
  // value.
  EXPECT_EQ(Fresh.GUIParams[goBackground].Num, static_cast<int32_t>(0xFF00000C));
  EXPECT_EQ(Fresh.GUIParams[goKeepAspectRatio].Num, 1);
  EXPECT_EQ(Fresh.GUIParams[goShowCubeId].Num, 0);
  EXPECT_TRUE(FreshHost.Calls.empty());

  struct TemplateCase {
    const char* Name;
    int32_t GameTime;
    const char* File;
    int32_t Width, Height;
  };
  const TemplateCase Templates[] = {{"English", 180000, "Cubes\\English 1986 (easy).csv", 4, 4},
                                    {"Masters", 180000, "Cubes\\English Masters.csv", 5, 5}};
  // Indexes both templates directly, so there must be at least two.
  for (size_t i = 0; i < 2; ++i) {
    const TVorkleTemplate& t = Game.Templates[i];
    EXPECT_EQ(t.Name, Templates[i].Name);
    EXPECT_EQ(t.Params[voGameTime].Num, Templates[i].GameTime);
    EXPECT_EQ(t.Params[voCubesFileName].Str, Templates[i].File);
    EXPECT_EQ(t.Params[voWidth].Num, Templates[i].Width);
    EXPECT_EQ(t.Params[voHeight].Num, Templates[i].Height);
  }
  // Every new option but typed play is off by default; the templates suggest warnings at 30 s
  // and 10 s.
  EXPECT_EQ(Fresh.PlayParams[poTypeWords].Num, 1);
  // Covers each play option whose index lies below poTypeWords: each has a zero number and an
  // empty string.
  for (const TParam& P : std::span(Fresh.PlayParams).first(poTypeWords)) {
    EXPECT_EQ(P.Num, 0);
    EXPECT_EQ(P.Str, "");  // no word list chosen: the system's list of the language
  }
  struct PlayTemplateCase {
    const char* Name;
    int32_t First, Second, Underline, TypeWords;
  };
  const PlayTemplateCase PlayTemplates[] = {{"Time Warnings", 30000, 10000, 0, 1},
                                            {"Shared Screen", 30000, 10000, 1, 0}};
  // Checked first so the loop below cannot index past the game's templates.
  ASSERT_EQ(Game.PlayTemplates.size(), std::size(PlayTemplates));
  for (size_t i = 0; i < std::size(PlayTemplates); ++i) {
    const TPlayTemplate& t = Game.PlayTemplates[i];
    EXPECT_EQ(t.Name, PlayTemplates[i].Name);
    EXPECT_EQ(t.Params[poFirstWarning].Num, PlayTemplates[i].First);
    EXPECT_EQ(t.Params[poSecondWarning].Num, PlayTemplates[i].Second);
    EXPECT_EQ(t.Params[poUnderlineMWZ].Num, PlayTemplates[i].Underline);
    EXPECT_EQ(t.Params[poTypeWords].Num, PlayTemplates[i].TypeWords);
  }
}

TEST_F(GameTest, ApplyOptionsLoadsSizesDealsAndShowsTheOptions) {
  Game.ApplyOptions();
  const std::string Board = "16 cubes placed on 4\u00D74 board.";
  // The first board phrase shows 0 cubes on 0×0, because nothing is loaded or sized yet. Each
  // later step of loading and sizing repeats the panel-and-repaint pair, and the delayed display
  // is set last.
  const std::vector<std::string> Expected = {
      "ResetTimer",
      "Panel0 Remain time: 3:00",
      "Panel1 0 cubes placed on 0\u00D70 board.",  // nothing loaded or sized yet
      "Repaint",
      "Panel1 16 cubes placed on 0\u00D70 board.",  // the load shows the board
      "Repaint",
      "Panel1 16 cubes placed on 0\u00D70 board.",
      "Repaint",
      "Panel1 " + Board,
      "Repaint",
      "Panel1 " + Board,
      "Repaint",
      "SetDelayed on",
  };
  EXPECT_EQ(Host.Calls, Expected);
  // ApplyOptions deals a board but starts no game, and the time stays full.
  EXPECT_FALSE(Game.NewGame1Checked());
  EXPECT_EQ(Game.RemainTime(), 180000);
  EXPECT_EQ(Game.Board.SquareCount, 16);
  // Sorted, the indexes are 0..15, so each of the 16 cubes lies on exactly one square.
  std::vector<int32_t> Indexes;
  for (const TSquare& Square : Game.Board.Board) Indexes.push_back(Square.CubeIndex);
  std::sort(Indexes.begin(), Indexes.end());
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(Indexes[static_cast<size_t>(i)], i);
}

TEST_F(GameTest, NewGameMarksDealsSetsTheTimeAndResetsTheTimer) {
  Start();
  Game.GameParams[voGameTime].Num = 60000;  // not applied yet: New Game reads the option itself
  // Copied so the new deal can be shown to differ; with the fixed seed the next deal is a
  // different board.
  const std::vector<TSquare> Before = Game.Board.Board;
  Game.NewGame1Click();
  const std::vector<std::string> Expected = {"Check on", "ResetTimer", "Panel1 16 cubes placed on 4\u00D74 board.",
                                             "Repaint"};
  EXPECT_EQ(Host.Calls, Expected);
  EXPECT_TRUE(Game.NewGame1Checked());
  EXPECT_EQ(Game.RemainTime(), 60000);
  EXPECT_NE(Game.Board.Board, Before);
  EXPECT_EQ(Host.GameOverCount, 0);
}

// One countdown scenario, run tick by tick through TimerTimer.
struct CountdownCase {
  int32_t GameTime;
  int32_t EndTick;  // tick on which the game ends; 0: it never ends
  std::vector<int32_t> Remain;  // RemainTime after each tick
  std::string LastPanel0;
};

class CountdownTest : public GameTest, public testing::WithParamInterface<CountdownCase> {};

// Each tick takes 250 ms off the remaining time, as the cases show (1000 → 750). The tick that
// reaches 0 ends the game once, and later ticks stay at 0 without another game over.
TEST_P(CountdownTest, TicksTakeTheNominalIntervalAndEndOnceAtZero) {
  const CountdownCase& c = GetParam();
  Game.GameParams[voGameTime].Num = c.GameTime;
  Start();
  Game.NewGame1Click();
  for (size_t Tick = 1; Tick <= c.Remain.size(); ++Tick) {
    Host.Calls.clear();
    Game.TimerTimer();
    // ProcessDelayedCalls runs first on every tick, whether or not a game is running.
    EXPECT_EQ(Host.Calls.front(), "Delayed") << "tick " << Tick;
    EXPECT_EQ(Game.RemainTime(), c.Remain[Tick - 1]) << "tick " << Tick;
    EXPECT_GE(Game.RemainTime(), 0);
    // Ended stays true from EndTick on; EndTick 0 means the game never ends.
    const bool Ended = c.EndTick != 0 && static_cast<int32_t>(Tick) >= c.EndTick;
    EXPECT_EQ(Game.NewGame1Checked(), !Ended) << "tick " << Tick;
    EXPECT_EQ(Host.GameOverCount, Ended ? 1 : 0) << "tick " << Tick;
    if (static_cast<int32_t>(Tick) == c.EndTick) {
      const std::vector<std::string> Expected = {"Delayed", "GameOver", "Check off", "Panel1 16 cubes placed on 4\u00D74 board.",
                                                 "Repaint", "Panel0 Remain time: 0:00"};
      EXPECT_EQ(Host.Calls, Expected);
    } else if (Ended || c.GameTime == 0) {
      EXPECT_EQ(Host.Calls, std::vector<std::string>{"Delayed"}) << "tick " << Tick;
    }
  }
  EXPECT_EQ(Host.Panel[0], c.LastPanel0);
}

// 1100 gives 850, 600, 350, 100, and then 0 on tick 5, held at 0 rather than −150. 250 ends on
// tick 1. A time of 0 never ends in twelve ticks. 179250 ms shows "2:59" because part seconds are
// cut off, and 3600000 shows hours as "1:00:00".
INSTANTIATE_TEST_SUITE_P(
    Countdown, CountdownTest,
    testing::Values(CountdownCase{1000, 4, {750, 500, 250, 0, 0, 0}, "Remain time: 0:00"},
                    CountdownCase{1100, 5, {850, 600, 350, 100, 0, 0, 0}, "Remain time: 0:00"},
                    CountdownCase{250, 1, {0, 0}, "Remain time: 0:00"},
                    CountdownCase{0, 0, std::vector<int32_t>(12, 0), "Remain time: 0:00"},
                    CountdownCase{180000, 0, {179750, 179500, 179250}, "Remain time: 2:59"},
                    CountdownCase{3600000, 0, {3599750}, "Remain time: 1:00:00"}));

// A warning sounds once on the tick that takes the remaining time to its mark or below, and
// highlights the time for HighlightTicks ticks; a mark the game starts at or below, a mark that
// the final tick passes and a warning of 0 stay silent.
TEST_F(GameTest, TimeWarningsSoundOnceWhenTheirMarkIsPassed) {
  // Worked ticks at 250 ms each: 40000 − 30000 = 10000 ms is tick 40, and 40000 − 10000 is tick
  // 120. 29900 leaves 10100 ms, which is tick 40.4, so tick 41. For 1100/1000, tick 1 already
  // reaches 850.
  struct Case {
    int32_t GameTime, First, Second;
    std::vector<int32_t> WarningTicks;
  };
  const Case Cases[] = {
      {40000, 30000, 0, {40}},
      {40000, 0, 30000, {40}},
      {40000, 30000, 10000, {40, 120}},
      {40000, 30000, 30000, {40}},  // the same mark warns once
      {40000, 29900, 0, {41}},      // a mark between two ticks warns on the later one
      {40000, 0, 0, {}},
      {30000, 30000, 0, {}},        // the game starts at the mark
      {20000, 30000, 0, {}},
      {1000, 100, 0, {}},           // the final tick ends the game instead
      {1100, 1000, 0, {1}},
  };
  for (const Case& C : Cases) {
    const std::string Name = std::to_string(C.GameTime) + "/" + std::to_string(C.First) + "/" + std::to_string(C.Second);
    Game.GameParams[voGameTime].Num = C.GameTime;
    Game.PlayParams[poFirstWarning].Num = C.First;
    Game.PlayParams[poSecondWarning].Num = C.Second;
    Start();
    Game.NewGame1Click();
    std::vector<int32_t> Warnings, HighlightOn, HighlightOff;
    int32_t EndTick = 0;
    // Ticks until the game ends; EndTick keeps the number of the last tick.
    for (int32_t Tick = 1; Game.NewGame1Checked(); ++Tick) {
      EndTick = Tick;
      Host.Calls.clear();
      Game.TimerTimer();
      for (const std::string& Call : Host.Calls) {
        if (Call == "TimeWarning") Warnings.push_back(Tick);
        if (Call == "Highlight on") HighlightOn.push_back(Tick);
        if (Call == "Highlight off") HighlightOff.push_back(Tick);
      }
      // On every tick of a running game, the time panel update must be the last host call.
      if (!Host.Calls.empty() && Host.Calls.back().rfind("Panel0", 0) != 0) ADD_FAILURE() << Name << " tick " << Tick;
    }
    EXPECT_EQ(Warnings, C.WarningTicks) << Name;
    EXPECT_EQ(HighlightOn, C.WarningTicks) << Name;
    std::vector<int32_t> Off;
    // Each highlight ends HighlightTicks ticks after it began, or on the game's final tick if that
    // comes first.
    for (const int32_t Tick : C.WarningTicks) Off.push_back(std::min(Tick + TVorkleGame::HighlightTicks, EndTick));
    EXPECT_EQ(HighlightOff, Off) << Name;
    // No highlight may outlast the game.
    EXPECT_FALSE(Game.TimeHighlighted()) << Name;
    EXPECT_EQ(Host.GameOverCount, 1) << Name;
    // Reset by hand, because Start clears only Calls and the next case expects exactly one game
    // over.
    Host.GameOverCount = 0;
  }
}

// The highlight ends with the game, at a new game and when the game time is changed.
TEST_F(GameTest, TimeHighlightEndsWithTheCountdownItMarked) {
  // Three ways to stop the marked countdown: abort, a new game and a change of the game time.
  const std::vector<std::function<void()>> Ends = {[this] { Game.AbortGame1Click(); },
                                                   [this] { Game.NewGame1Click(); },
                                                   [this] { Game.OptionChanged(voGameTime); }};
  for (size_t i = 0; i < Ends.size(); ++i) {
    // 2000 ms with a warning at 1500: tick 1 leaves 1750 and tick 2 reaches 1500, so the highlight
    // is on after two ticks.
    Game.GameParams[voGameTime].Num = 2000;
    Game.PlayParams[poFirstWarning].Num = 1500;
    Start();
    Game.NewGame1Click();
    Game.TimerTimer();
    Game.TimerTimer();
    ASSERT_TRUE(Game.TimeHighlighted()) << i;
    Host.Calls.clear();
    Ends[i]();
    EXPECT_FALSE(Game.TimeHighlighted()) << i;
    // Exactly one "Highlight off", so ending the countdown switches it off once and not again.
    EXPECT_EQ(std::count(Host.Calls.begin(), Host.Calls.end(), "Highlight off"), 1) << i;
  }
}

TEST_F(GameTest, PlayOptionChangesRepaintOnlyForTheUnderlinedLetters) {
  Start();
  // These play options affect no drawing, so changing them calls no host method.
  for (const TPlayOption Option : {poFirstWarning, poSecondWarning, poWordList, poTypeWords}) {
    Game.PlayOptionChanged(Option);
    EXPECT_TRUE(Host.Calls.empty()) << Option;
  }
  Game.PlayOptionChanged(poUnderlineMWZ);
  EXPECT_EQ(Host.Calls, std::vector<std::string>{"Repaint"});
  // Both -1 and one past the last option are rejected with EFramework.
  for (const int32_t Bad : {-1, static_cast<int32_t>(PlayOptionCount)})
    EXPECT_THROW(Game.PlayOptionChanged(Bad), EFramework) << Bad;
}

// Without NewGame1Click the time holds at 1000 and no game over fires; each tick only processes
// delayed calls.
TEST_F(GameTest, CountdownHoldsWhileNoGameRuns) {
  Game.GameParams[voGameTime].Num = 1000;
  Start();
  for (int i = 0; i < 8; ++i) Game.TimerTimer();
  EXPECT_EQ(Game.RemainTime(), 1000);
  EXPECT_EQ(Host.GameOverCount, 0);
  EXPECT_EQ(Host.Calls, std::vector<std::string>(8, "Delayed"));
}

// Aborting with no game running still plays the game-over sound, unchecks New Game and redraws.
// The time and the board are untouched.
TEST_F(GameTest, AbortWithoutAGameOnlySoundsAndRedraws) {
  Start();
  const std::vector<TSquare> Board = Game.Board.Board;
  Game.AbortGame1Click();
  const std::vector<std::string> Expected = {"GameOver", "Check off", "Panel1 16 cubes placed on 4\u00D74 board.", "Repaint"};
  EXPECT_EQ(Host.Calls, Expected);
  EXPECT_FALSE(Game.NewGame1Checked());
  EXPECT_EQ(Game.RemainTime(), 180000);
  EXPECT_EQ(Game.Board.Board, Board);
}

// Two ticks leave 179500; the abort keeps that value, and later ticks no longer count down.
TEST_F(GameTest, AbortDuringAGameKeepsTheRemainingTime) {
  Start();
  Game.NewGame1Click();
  Game.TimerTimer();
  Game.TimerTimer();
  Game.AbortGame1Click();
  EXPECT_FALSE(Game.NewGame1Checked());
  EXPECT_EQ(Game.RemainTime(), 179500);
  EXPECT_EQ(Host.GameOverCount, 1);
  Game.TimerTimer();
  EXPECT_EQ(Game.RemainTime(), 179500);
}

// Each case builds its own game, so one case's board size cannot carry into the next.
TEST_F(GameTest, BoardSizeChangeDealsAfreshAndLetsTheGameGoOn) {
  struct Case {
    TVorkleOption Option;
    int32_t Width, Height;
    std::string Panel1;
  };
  const std::vector<Case> Cases = {
      {voWidth, 5, 4, "16 cubes placed on 5\u00D74 board."},
      {voHeight, 4, 7, "16 cubes placed on 4\u00D77 board."},
      {voWidth, 1, 1, "16 cubes placed on 1\u00D71 board."},
      {voHeight, 64, 64, "16 cubes placed on 64\u00D764 board."},
  };
  for (const Case& c : Cases) {
    TRecordingHost CaseHost;
    TVorkleGame CaseGame(CaseHost);
    CaseGame.GameParams[voCubesFileName].Str = Game.GameParams[voCubesFileName].Str;
    CaseGame.ApplyOptions();
    CaseGame.NewGame1Click();
    CaseGame.TimerTimer();
    CaseHost.Calls.clear();
    CaseGame.GameParams[voWidth].Num = c.Width;
    CaseGame.GameParams[voHeight].Num = c.Height;
    // Only one option index is passed, yet both the width and the height take effect, as the case
    // {voWidth, 1, 1} shows.
    CaseGame.OptionChanged(c.Option);
    EXPECT_EQ(CaseGame.Board.BoardWidth, c.Width);
    EXPECT_EQ(CaseGame.Board.BoardHeight, c.Height);
    EXPECT_EQ(CaseGame.Board.SquareCount, c.Width * c.Height);
    EXPECT_EQ(static_cast<int32_t>(CaseGame.Board.Board.size()), c.Width * c.Height);
    // Dealt: not the zeroed squares of the resize.
    EXPECT_TRUE(std::any_of(CaseGame.Board.Board.begin(), CaseGame.Board.Board.end(),
                            [](const TSquare& s) { return s.CubeIndex != 0 || s.CubeSide != 0; }));
    EXPECT_EQ(CaseHost.Calls, (std::vector<std::string>{"Panel1 " + c.Panel1, "Repaint"}));
    EXPECT_TRUE(CaseGame.NewGame1Checked());
    // The size change neither restarts nor stops the countdown: one earlier tick leaves 179750.
    EXPECT_EQ(CaseGame.RemainTime(), 179750);
  }
}

// Changing the game time during a game resets the timer and restarts the countdown at the new
// value (65000 shows "1:05"), and the game keeps running.
TEST_F(GameTest, GameTimeChangeRestartsTheCountdownOfARunningGame) {
  Start();
  Game.NewGame1Click();
  Game.TimerTimer();
  Host.Calls.clear();
  Game.GameParams[voGameTime].Num = 65000;
  Game.OptionChanged(voGameTime);
  const std::vector<std::string> Expected = {"ResetTimer", "Panel0 Remain time: 1:05",
                                             "Panel1 16 cubes placed on 4\u00D74 board.", "Repaint"};
  EXPECT_EQ(Host.Calls, Expected);
  EXPECT_EQ(Game.RemainTime(), 65000);
  EXPECT_TRUE(Game.NewGame1Checked());
}

// Loading another file redraws twice and keeps the dealt squares, the running game and the time.
TEST_F(GameTest, CubeFileChangeLoadsTheNewFileWithoutDealing) {
  Start();
  Game.NewGame1Click();
  Game.TimerTimer();
  const std::vector<TSquare> Board = Game.Board.Board;
  Host.Calls.clear();
  UseCubeFile(Game, 25);
  Game.OptionChanged(voCubesFileName);
  const std::vector<std::string> Expected = {"Panel1 25 cubes placed on 4\u00D74 board.", "Repaint",
                                             "Panel1 25 cubes placed on 4\u00D74 board.", "Repaint"};
  EXPECT_EQ(Host.Calls, Expected);
  EXPECT_EQ(Game.Cubes.FileName(), PathOf("cubes25.csv"));
  EXPECT_EQ(Game.Cubes.Count(), 25);
  EXPECT_EQ(Game.Board.Board, Board);
  EXPECT_TRUE(Game.NewGame1Checked());
  EXPECT_EQ(Game.RemainTime(), 179750);

  // The same name again does not reload: the changed file is not read.
  filetest::WriteAll(PathOf("cubes25.csv"), "A,B,C,D,E,F\n");
  // The rewritten file is not read because the name did not change: one redraw, and the count
  // stays 25.
  Host.Calls.clear();
  Game.OptionChanged(voCubesFileName);
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"Panel1 25 cubes placed on 4\u00D74 board.", "Repaint"}));
  EXPECT_EQ(Game.Cubes.Count(), 25);
}

// Stored names with backslashes are joined to ProgramFolder() with forward slashes; an absolute
// path is kept as it is.
TEST_F(GameTest, StoredCubeFileNamesAreTakenRelativeToTheProgramFolder) {
  struct Case {
    std::string Stored;
    std::string Expanded;
  };
  const std::vector<Case> Cases = {
      {"Cubes\\English 1986 (easy).csv", ProgramFolder() + "Cubes/English 1986 (easy).csv"},
      {"Cubes\\English Masters.csv", ProgramFolder() + "Cubes/English Masters.csv"},
      {PathOf("cubes16.csv"), PathOf("cubes16.csv")},
  };
  for (const Case& c : Cases) {
    Game.GameParams[voCubesFileName].Str = c.Stored;
    Game.OptionChanged(voCubesFileName);  // a missing file is answered Ignore by the presenter
    EXPECT_EQ(Game.Cubes.FileName(), c.Expanded);
  }
}

// A missing file shows one message offering Retry and Ignore. With no cubes loaded, each square
// shows "?" in tab-separated rows of four.
TEST_F(GameTest, UnreadableCubeFileLeavesAnEmptySetAndQuestionMarks) {
  Game.GameParams[voCubesFileName].Str = PathOf("missing.csv");
  Game.ApplyOptions();
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  EXPECT_EQ(Game.Cubes.Count(), 0);
  EXPECT_EQ(Host.Panel[BoardPanel], "0 cubes placed on 4\u00D74 board.");
  EXPECT_EQ(Game.Board.BoardText(Game.Cubes), "?\t?\t?\t?\n?\t?\t?\t?\n?\t?\t?\t?\n?\t?\t?\t?\n");
  Game.NewGame1Click();  // dealing from the empty set leaves the board as it is
  EXPECT_TRUE(Game.NewGame1Checked());
  // The squares keep their zeroed index and side.
  for (const TSquare& Square : Game.Board.Board) EXPECT_EQ(Square, (TSquare{0, 0}));
}

// The file is rewritten with 10 cubes while a game runs. The presenter answers "&Yes" to the
// reload question, which comes from the watcher on application activation.
TEST_F(GameTest, ChangedCubeFileReloadsThroughTheWatcherKeepingTheBoard) {
  Start();
  Game.NewGame1Click();
  Game.TimerTimer();
  Game.Cubes.SaveCycle();  // from the first save cycle on the file is watched
  const std::vector<TSquare> Board = Game.Board.Board;
  std::string Text;
  for (int32_t i = 0; i < 10; ++i) Text += "n" + std::to_string(i) + ",s1,s2,s3,s4,s5\n";
  const std::string Name = PathOf("cubes16.csv");
  filetest::WriteAll(Name, Text);
  // Moves the write time 5 s ahead so the watcher finds the file newer than at load.
  std::filesystem::last_write_time(Name, std::filesystem::last_write_time(Name) + std::chrono::seconds(5));
  Host.Calls.clear();
  Presenter.Script = {"&Yes"};
  // Activating the application makes the watcher check its files.
  WatchApplicationActivated();
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"Panel1 10 cubes placed on 4\u00D74 board.", "Repaint"}));
  EXPECT_EQ(Game.Cubes.Count(), 10);
  EXPECT_EQ(Game.Board.Board, Board);
  int32_t Unknown = 0;
  for (const TSquare& Square : Game.Board.Board) {
    const std::string Shown = SquareText(Game.Cubes, Square);
    if (Square.CubeIndex >= 10) {
      EXPECT_EQ(Shown, "?");
      ++Unknown;
    } else {
      // Line i of the new file reads "n<i>,s1,...,s5", so side 0 shows "n" plus the index and side
      // k shows "s<k>".
      EXPECT_EQ(Shown, Square.CubeSide == 0 ? "n" + std::to_string(Square.CubeIndex) : "s" + std::to_string(Square.CubeSide));
    }
  }
  EXPECT_EQ(Unknown, 6);  // the 16 distinct cubes of the deal: indexes 10 to 15
  EXPECT_TRUE(Game.NewGame1Checked());
  EXPECT_EQ(Game.RemainTime(), 179750);
}

// The translator records each key it is asked for; only a count of exactly 1 uses the singular
// key. The count is grouped by the default locale formats, so 1234 shows as "1,234".
TEST_F(GameTest, StatusPhraseIsSingularOnlyForOneCube) {
  struct Case {
    int32_t Cubes;
    std::string Key;
    std::string Panel1;
  };
  const std::vector<Case> Cases = {
      {0, "cubes placed on", "0 W\u00FCrfel auf 4\u00D74 Brett."},
      {1, "cube placed on", "1 W\u00FCrfel auf 4\u00D74 Brett."},
      {2, "cubes placed on", "2 W\u00FCrfel auf 4\u00D74 Brett."},
      {1234, "cubes placed on", "1,234 W\u00FCrfel auf 4\u00D74 Brett."},
  };
  for (const Case& c : Cases) {
    std::vector<std::string> Keys;
    SetTranslator([&Keys](const std::string& Text) {
      Keys.push_back(Text);
      if (Text == "cube placed on" || Text == "cubes placed on") return std::string("W\u00FCrfel auf");
      if (Text == "board") return std::string("Brett");
      return Text;
    });
    TRecordingHost CaseHost;
    TVorkleGame CaseGame(CaseHost);
    UseCubeFile(CaseGame, c.Cubes);
    // Loads the file and then sizes the board from the default 4×4 options before the phrase is
    // checked.
    CaseGame.OptionChanged(voCubesFileName);
    CaseGame.OptionChanged(voWidth);
    // Cleared so that only the lookups of ShowBoard are compared.
    Keys.clear();
    CaseGame.ShowBoard();
    EXPECT_EQ(Keys, (std::vector<std::string>{c.Key, "board"})) << c.Cubes;
    EXPECT_EQ(CaseHost.Panel[BoardPanel], c.Panel1);
  }
}

// 4499 ms shows "0:04": part seconds are cut off, not rounded.
TEST_F(GameTest, RemainTimeLabelIsTranslated) {
  SetTranslator([](const std::string& Text) { return Text == "Remain time" ? std::string("Restzeit") : Text; });
  Game.GameParams[voGameTime].Num = 4499;
  Game.OptionChanged(voGameTime);
  EXPECT_EQ(Host.Panel[RemainTimePanel], "Restzeit: 0:04");
}

// ShowBoard only writes the board panel and repaints. The time stays 180000 because no tick ran.
TEST_F(GameTest, ShowBoardNeitherDealsNorChangesTheGame) {
  Start();
  Game.NewGame1Click();
  const std::vector<TSquare> Board = Game.Board.Board;
  Host.Calls.clear();
  Game.ShowBoard();
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"Panel1 16 cubes placed on 4\u00D74 board.", "Repaint"}));
  EXPECT_EQ(Game.Board.Board, Board);
  EXPECT_TRUE(Game.NewGame1Checked());
  EXPECT_EQ(Game.RemainTime(), 180000);
}

// Each bad index throws before anything changes. The pending edits to the game time and the width
// are not applied, and the tick's 179750 remains.
TEST_F(GameTest, InvalidOptionIndexThrowsAndChangesNothing) {
  Start();
  Game.NewGame1Click();
  Game.TimerTimer();
  Game.GameParams[voGameTime].Num = 5000;
  Game.GameParams[voWidth].Num = 7;
  const std::vector<TSquare> Board = Game.Board.Board;
  for (int32_t Index : {-1, 4, 5, 100, INT32_MIN, INT32_MAX}) {
    Host.Calls.clear();
    try {
      Game.OptionChanged(Index);
      ADD_FAILURE() << Index << " accepted";
    } catch (const EFramework& e) {
      EXPECT_STREQ(e.what(), "Invalid option index.");
    }
    EXPECT_TRUE(Host.Calls.empty()) << Index;
    EXPECT_EQ(Game.RemainTime(), 179750);
    EXPECT_EQ(Game.Board.BoardWidth, 4);
    EXPECT_EQ(Game.Board.Board, Board);
    EXPECT_TRUE(Game.NewGame1Checked());
  }
}

// Every GUI index, even 99, shows the board and then sets the delayed display, which is on for any
// nonzero goDelayedDisplay, including −1.
TEST_F(GameTest, GUIOptionChangeShowsTheBoardThenSetsDelayedDisplay) {
  Start();
  struct Case {
    int32_t Delayed;
    int32_t Index;
    const char* Call;
  };
  for (const Case& c : std::vector<Case>{{0, goDelayedDisplay, "SetDelayed off"},
                                         {1, goBackground, "SetDelayed on"},
                                         {-1, goShowCubeId, "SetDelayed on"},
                                         {0, 99, "SetDelayed off"}}) {
    Host.Calls.clear();
    Game.GUIParams[goDelayedDisplay].Num = c.Delayed;
    Game.GUIOptionChanged(c.Index);
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"Panel1 16 cubes placed on 4\u00D74 board.", "Repaint", c.Call}));
  }
}

}  // namespace

// Board codes between two games: what one copies, the other plays, and the switches and
// refusals on the way.
class BoardCodeGameTest : public GameTest {
 protected:
  // Other looks for cube sets in this private Cubes folder.
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directories(PathOf("Cubes"));
    Other.CubesFolder = PathOf("Cubes/");
  }

  // A cube file of Count cubes in the folder Other looks in.
  std::string PutInCubesFolder(const std::string& Name, int32_t Count, const std::string& Side0 = "A") {
    // With the default Side0 the text matches that of UseCubeFile for the same count, so the cube
    // sets are the same; another Side0 makes a different set.
    std::string Text;
    for (int32_t i = 0; i < Count; ++i) Text += Side0 + ",B,C,D,E," + std::to_string(i) + "\n";
    filetest::WriteAll(PathOf("Cubes/" + Name), Text);
    return PathOf("Cubes/" + Name);
  }

  // Uses EXPECT rather than ASSERT because the function returns a value.
  std::string CopiedCode() {
    std::string Code;
    EXPECT_TRUE(Game.BoardCode(Code));
    return Code;
  }

  TRecordingHost OtherHost;
  TVorkleGame Other{OtherHost};
};

// The code begins with the size as "5x3-". Other starts on a different set and must switch to the
// folder file holding Game's cubes, take its size and deal the same board at full time.
TEST_F(BoardCodeGameTest, PlayedCodeDealsTheCopiedBoardAndSwitchesToTheSetsFile) {
  PutInCubesFolder("aaa.csv", 16, "X");       // another set
  PutInCubesFolder("mine (copy).csv", 25);    // the same cubes as Game's, renamed
  UseCubeFile(Game, 25);
  Game.GameParams[voWidth].Num = 5;
  Game.GameParams[voHeight].Num = 3;
  Start();
  Game.NewGame1Click();
  const std::string Code = CopiedCode();
  EXPECT_EQ(Code.substr(0, 4), "5x3-");

  UseCubeFile(Other, 16);
  Other.GameParams[voCubesFileName].Str = PathOf("Cubes/aaa.csv");
  Other.ApplyOptions();
  OtherHost.Calls.clear();
  EXPECT_EQ(Other.PlayBoardCode(Code), pcPlayed);
  EXPECT_EQ(Other.GameParams[voCubesFileName].Str, PathOf("Cubes/mine (copy).csv"));
  EXPECT_EQ(Other.Cubes.Count(), 25);
  EXPECT_EQ(Other.GameParams[voWidth].Num, 5);
  EXPECT_EQ(Other.GameParams[voHeight].Num, 3);
  EXPECT_EQ(Other.Board.BoardText(Other.Cubes), Game.Board.BoardText(Game.Cubes));
  EXPECT_TRUE(Other.NewGame1Checked());
  EXPECT_EQ(Other.RemainTime(), 180000);
  EXPECT_EQ(OtherHost.Calls.back(), "Repaint");
  std::string Again;
  ASSERT_TRUE(Other.BoardCode(Again));
  EXPECT_EQ(Again, Code);
  EXPECT_TRUE(Presenter.Shown.empty());

  // Played again with the set loaded: the same board, the file stays.
  Other.NewGame1Click();
  // The code is also accepted in lower case.
  std::string Lowered = Code;
  std::transform(Lowered.begin(), Lowered.end(), Lowered.begin(), [](char C) { return std::tolower(C); });
  EXPECT_EQ(Other.PlayBoardCode(Lowered), pcPlayed);
  EXPECT_EQ(Other.Board.BoardText(Other.Cubes), Game.Board.BoardText(Game.Cubes));
  EXPECT_EQ(Other.GameParams[voCubesFileName].Str, PathOf("Cubes/mine (copy).csv"));
}

// Mistyped flips the code's last character. Missing asks for a set id one above Game's, kept
// within 15 bits, which no file in the folder holds.
TEST_F(BoardCodeGameTest, MistypedCodeOrMissingSetChangesNothing) {
  PutInCubesFolder("other.csv", 16, "X");
  Start();
  Game.NewGame1Click();
  std::string Mistyped = CopiedCode();
  Mistyped.back() = Mistyped.back() == '0' ? '1' : '0';
  std::string Missing = BoardCodeText({4, 4, (Game.Cubes.SetId() + 1) & 0x7FFF, 7});

  UseCubeFile(Other, 16);
  Other.ApplyOptions();
  const std::string Board = Other.Board.BoardText(Other.Cubes);
  struct Case {
    std::string Typed;
    TPlayCodeResult Result;
    std::string Message;
  };
  const Case Cases[] = {
      {Mistyped, pcMistyped, "The board code '" + Mistyped + "' is mistyped"},
      {"hello", pcMistyped, "'hello' is not a board code"},
      {Missing, pcNoCubeSet, "The board code '" + Missing + "' needs the cube set '" + Missing.substr(4, 3) +
                                 "', but no cube file in the folder '" + PathOf("Cubes/") + "' holds it."},
  };
  // Each refusal shows one error, leaves no game running and keeps Other's board and cube file.
  for (const Case& C : Cases) {
    Presenter.Shown.clear();
    EXPECT_EQ(Other.PlayBoardCode(C.Typed), C.Result) << C.Typed;
    ASSERT_EQ(Presenter.Shown.size(), 1u) << C.Typed;
    EXPECT_EQ(Presenter.Shown[0].Level, mlError);
    EXPECT_EQ(Presenter.Shown[0].Text.rfind(C.Message, 0), 0u) << Presenter.Shown[0].Text;
    EXPECT_FALSE(Other.NewGame1Checked());
    EXPECT_EQ(Other.Board.BoardText(Other.Cubes), Board);
    EXPECT_EQ(Other.GameParams[voCubesFileName].Str, PathOf("cubes16.csv"));
  }
}

// A board loses its code once the loaded cubes differ from those it was dealt from, and gets one
// back with a new deal.
TEST_F(BoardCodeGameTest, BoardWithoutItsDealtSetHasNoCode) {
  Start();
  std::string Code;
  EXPECT_TRUE(Game.BoardCode(Code)) << "the first deal at start-up has a code";
  // The cube file changes under the board: its code would deal another board.
  filetest::WriteAll(PathOf("cubes16x.csv"), "Z,Y,X,W,V,U\n");
  Game.GameParams[voCubesFileName].Str = PathOf("cubes16x.csv");
  Game.OptionChanged(voCubesFileName);
  Presenter.Shown.clear();
  EXPECT_FALSE(Game.BoardCode(Code));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text.rfind("The cube set has changed since this board was dealt.", 0), 0u);
  Game.NewGame1Click();
  EXPECT_TRUE(Game.BoardCode(Code));

  // Sized while no cubes are loaded: nothing was dealt.
  TRecordingHost EmptyHost;
  // This game never loads cubes, so its first board was dealt from no cubes and has no code.
  TVorkleGame Empty(EmptyHost);
  Empty.GameParams[voCubesFileName].Str = PathOf("none.csv");
  Presenter.Shown.clear();
  Empty.ApplyOptions();  // the missing file's question is answered with Ignore
  Presenter.Shown.clear();
  EXPECT_FALSE(Empty.BoardCode(Code));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text.rfind("No cubes were loaded when this board was dealt", 0), 0u);
}
