/*
 * Builds the three option groups and their presets from constexpr seed tables, and checks their
 * kinds and ranges at compile time. It also runs the game itself: dealing, the countdown ticked by
 * TimerTimer, the time warnings and their highlight, board codes and the two status texts. Every
 * effect on the window goes through FHost. Option edits arrive through OptionChanged,
 * GUIOptionChanged and PlayOptionChanged. Each load of the cube set returns through Cubes.OnLoaded
 * to ShowBoard.
 */
#include "game/uGame.h"

#include <limits>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "numbers/uOutputFormat.h"

namespace {

// Descriptor data of one option; the option's Name is its key, filled from the name table.
struct TOptionSeed {
  TVisualStyle Typ;
  int32_t Default;
  int32_t Minimum;
  int32_t Maximum;
  // Read only for text kinds; numeric kinds take Default instead (see DefaultValues).
  std::string_view DefaultStr;
};

constexpr std::string_view EnglishCubesFile = "Cubes\\English 1986 (easy).csv";
constexpr std::string_view MastersCubesFile = "Cubes\\English Masters.csv";
// 24 h × 3600 s × 1000 ms = 86400000, less one.
constexpr int32_t MaxGameTime = 86399999;  // one day less 1 ms
// 180000 ms is three minutes.
constexpr int32_t DefaultGameTime = 180000;
// With the full int32 range, every colour value passes the range check.
constexpr int32_t MinColor = std::numeric_limits<int32_t>::min();
constexpr int32_t MaxColor = std::numeric_limits<int32_t>::max();

// The rows follow TVorkleOption order: game time, cube file, width and height, giving a 4 × 4
// board by default.
constexpr std::array<TOptionSeed, VorkleOptionCount> GameOptionSeeds = {{
    {vsTime, DefaultGameTime, 0, MaxGameTime, ""},
    {vsFilename, 0, 0, 0, EnglishCubesFile},
    {vsSpin, 4, 1, MaxBoardSide, ""},
    {vsSpin, 4, 1, MaxBoardSide, ""},
}};

// The rows follow TGUIOption order. Keep aspect ratio and delayed display start on; showing cube
// numbers starts off.
constexpr std::array<TOptionSeed, GUIOptionCount> GUIOptionSeeds = {{
    {vsColor, clAppWorkSpace, MinColor, MaxColor, ""},
    {vsColor, clWindow, MinColor, MaxColor, ""},
    {vsColor, clWindowText, MinColor, MaxColor, ""},
    {vsCheck, 1, 0, 0, ""},
    {vsCheck, 0, 0, 0, ""},
    {vsCheck, 1, 0, 0, ""},
}};

// The rows follow TPlayOption order: both warnings off (0), no underline, an empty word list and
// typing on.
constexpr std::array<TOptionSeed, PlayOptionCount> PlayOptionSeeds = {{
    {vsTime, 0, 0, MaxGameTime, ""},
    {vsTime, 0, 0, MaxGameTime, ""},
    {vsCheck, 0, 0, 0, ""},
    {vsFilename, 0, 0, 0, ""},
    {vsCheck, 1, 0, 0, ""},
}};

struct TTemplateSeed {
  std::string_view Name;
  int32_t GameTime;
  std::string_view CubesFileName;
  int32_t Width;
  int32_t Height;
};

constexpr std::array<TTemplateSeed, 2> TemplateSeeds = {{
    {"English", DefaultGameTime, EnglishCubesFile, 4, 4},
    {"Masters", DefaultGameTime, MastersCubesFile, 5, 5},
}};

// Presets of the play options, one number per option in TPlayOption order (text options take
// the empty text): the warnings at 30 s and 10 s left with the words typed on the computer,
// and the same for players around one screen writing on paper, with the easily turned letters
// underlined.
struct TPlayTemplateSeed {
  std::string_view Name;
  std::array<int32_t, PlayOptionCount> Values;
};

// 30000 and 10000 ms are the warnings at 30 s and 10 s. The two presets differ only in underlining
// (on for Shared Screen) and typing (off for Shared Screen).
constexpr std::array<TPlayTemplateSeed, 2> PlayTemplateSeeds = {{
    {"Time Warnings", {30000, 10000, 0, 0, 1}},
    {"Shared Screen", {30000, 10000, 1, 0, 0}},
}};

template <std::size_t N>
constexpr bool DefaultsInRange(const std::array<TOptionSeed, N>& Seeds) {
  // Only spin, time and colour kinds have a meaningful range. Check boxes carry 0..0 and are not
  // checked here.
  for (const TOptionSeed& Seed : Seeds)
    if ((Seed.Typ == vsSpin || Seed.Typ == vsTime || Seed.Typ == vsColor) &&
        (Seed.Default < Seed.Minimum || Seed.Default > Seed.Maximum))
      return false;
  return true;
}
static_assert(DefaultsInRange(GameOptionSeeds) && DefaultsInRange(GUIOptionSeeds) && DefaultsInRange(PlayOptionSeeds));
// These asserts tie each row to its enum index, so reordering a table or an enum without the other
// fails to compile instead of reading the wrong option.
static_assert(PlayOptionSeeds[poFirstWarning].Typ == vsTime && PlayOptionSeeds[poSecondWarning].Typ == vsTime &&
              PlayOptionSeeds[poUnderlineMWZ].Typ == vsCheck && PlayOptionSeeds[poWordList].Typ == vsFilename &&
              PlayOptionSeeds[poTypeWords].Typ == vsCheck);
static_assert(GameOptionSeeds[voGameTime].Typ == vsTime && GameOptionSeeds[voCubesFileName].Typ == vsFilename &&
              GameOptionSeeds[voWidth].Typ == vsSpin && GameOptionSeeds[voHeight].Typ == vsSpin);

constexpr bool TemplatesInRange() {
  // Each game preset must pass the same range check that an edited option would.
  for (const TTemplateSeed& Seed : TemplateSeeds)
    if (Seed.GameTime < GameOptionSeeds[voGameTime].Minimum || Seed.GameTime > GameOptionSeeds[voGameTime].Maximum ||
        Seed.Width < GameOptionSeeds[voWidth].Minimum || Seed.Width > GameOptionSeeds[voWidth].Maximum ||
        Seed.Height < GameOptionSeeds[voHeight].Minimum || Seed.Height > GameOptionSeeds[voHeight].Maximum)
      return false;
  return true;
}
static_assert(TemplatesInRange());

constexpr bool PlayTemplatesInRange() {
  for (const TPlayTemplateSeed& Seed : PlayTemplateSeeds)
    for (std::size_t i = 0; i < PlayOptionSeeds.size(); ++i)
      if (PlayOptionSeeds[i].Typ == vsTime &&
          (Seed.Values[i] < PlayOptionSeeds[i].Minimum || Seed.Values[i] > PlayOptionSeeds[i].Maximum))
        return false;
  return true;
}
static_assert(PlayTemplatesInRange());

// This relies on the text kinds lying together between vsString and vsStrings in TVisualStyle.
bool IsTextKind(TVisualStyle Typ) { return Typ >= vsString && Typ <= vsStrings; }

template <std::size_t N>
std::array<TOption, N> MakeOptions(const std::array<TOptionSeed, N>& Seeds) {
  // Name stays empty here; the constructor fills it through InitOptionNames.
  std::array<TOption, N> Options;
  for (std::size_t i = 0; i < N; ++i) {
    Options[i].Typ = Seeds[i].Typ;
    Options[i].Default = Seeds[i].Default;
    Options[i].Minimum = Seeds[i].Minimum;
    Options[i].Maximum = Seeds[i].Maximum;
    Options[i].DefaultStr = Seeds[i].DefaultStr;
  }
  return Options;
}

// The values a load from settings without the group's keys gives: the text or number default.
template <std::size_t N>
std::array<TParam, N> DefaultValues(const std::array<TOption, N>& Options) {
  std::array<TParam, N> Params;
  for (std::size_t i = 0; i < N; ++i)
    Params[i] = IsTextKind(Options[i].Typ) ? TParam(Options[i].DefaultStr) : TParam(Options[i].Default);
  return Params;
}

std::array<TVorkleTemplate, 2> MakeTemplates() {
  std::array<TVorkleTemplate, 2> Templates;
  for (std::size_t i = 0; i < Templates.size(); ++i) {
    const TTemplateSeed& Seed = TemplateSeeds[i];
    Templates[i].Name = Seed.Name;
    // Only the four game options are set. The cube file keeps its relative form, so ExpandPath
    // resolves it when the option is applied.
    Templates[i].Params[voGameTime] = TParam(Seed.GameTime);
    Templates[i].Params[voCubesFileName] = TParam(std::string(Seed.CubesFileName));
    Templates[i].Params[voWidth] = TParam(Seed.Width);
    Templates[i].Params[voHeight] = TParam(Seed.Height);
  }
  return Templates;
}

std::array<TPlayTemplate, 2> MakePlayTemplates() {
  std::array<TPlayTemplate, 2> Templates;
  for (std::size_t i = 0; i < Templates.size(); ++i) {
    Templates[i].Name = PlayTemplateSeeds[i].Name;
    for (std::size_t Option = 0; Option < PlayOptionSeeds.size(); ++Option)
      Templates[i].Params[Option] = TParam(PlayTemplateSeeds[i].Values[Option]);
  }
  return Templates;
}

}  // namespace

TVorkleGame::TVorkleGame(TGameHost& Host)
    : GameOptions(MakeOptions(GameOptionSeeds)),
      GameParams(DefaultValues(GameOptions)),
      Templates(MakeTemplates()),
      GUIOptions(MakeOptions(GUIOptionSeeds)),
      GUIParams(DefaultValues(GUIOptions)),
      PlayOptions(MakeOptions(PlayOptionSeeds)),
      PlayParams(DefaultValues(PlayOptions)),
      PlayTemplates(MakePlayTemplates()),
      CubesFolder(ExpandPath("Cubes\\")),
      FHost(Host) {
  InitOptionNames(VorkleOptionNames, GameOptions.data());
  InitOptionNames(GUIOptionNames, GUIOptions.data());
  InitOptionNames(PlayOptionNames, PlayOptions.data());
  // Set last, so that every later load of the cube set refreshes the status text and repaints.
  Cubes.OnLoaded = [this] { ShowBoard(); };
}

void TVorkleGame::ApplyOptions() {
  // Game time first, then the cube file. The file must load before the board is sized, because
  // voWidth resizes and deals from the cubes. The voWidth case also reads the height.
  OptionChanged(voGameTime);
  OptionChanged(voCubesFileName);
  OptionChanged(voWidth);
  // Any index re-reads all the display options.
  GUIOptionChanged(goBackground);
}

void TVorkleGame::SetNewGame1Checked(bool Checked) {
  FNewGame1Checked = Checked;
  FHost.CheckNewGame(Checked);
}

void TVorkleGame::SetHighlight(int32_t Ticks) {
  const bool Was = FHighlightLeft > 0;
  FHighlightLeft = Ticks;
  // The host hears only of on/off changes. Going from 8 to 7 ticks calls nothing; going from 1 to
  // 0 calls HighlightTime(false).
  if (Was != (Ticks > 0)) FHost.HighlightTime(Ticks > 0);
}

void TVorkleGame::NewGame1Click() { NewGame(DrawDealSeed()); }

void TVorkleGame::NewGame(uint64_t Seed) {
  // The running mark is set first and GameStarted comes last, after the deal, the timer reset and
  // the status text.
  SetNewGame1Checked(true);
  SetHighlight(0);
  Board.DealBoard(Cubes, Seed);
  FRemainTime = GameParams[voGameTime].Num;
  FHost.ResetTimer();
  ShowBoard();
  FHost.GameStarted();
}

bool TVorkleGame::BoardCode(std::string& Code) {
  // A code is made of the size, the set identifier and the seed. It would not reproduce this board
  // if no cubes were dealt or the set had changed since.
  if (!Board.Dealt) {
    ShowWarning("No cubes were loaded when this board was dealt, so it has no board code.");
    return false;
  }
  if (Board.DealtSetId != Cubes.SetId()) {
    ShowWarning("The cube set has changed since this board was dealt. Start a new game to get a board code.");
    return false;
  }
  Code = BoardCodeText({Board.BoardWidth, Board.BoardHeight, Board.DealtSetId, Board.Seed});
  return true;
}

TPlayCodeResult TVorkleGame::PlayBoardCode(const std::string& Text) {
  const TBoardCodeParse Parse = ParseBoardCode(Text);
  if (Parse.Error != bcNone) {
    ShowError(BoardCodeErrorText(Parse, Text));
    return pcMistyped;
  }
  const TBoardCode& Code = Parse.Code;
  // Folder files are searched only when the loaded set cannot serve the code.
  if (Cubes.Count() == 0 || Cubes.SetId() != Code.SetId) {
    std::string Found;
    for (const std::string& Name : FilesInFolder(CubesFolder, "csv")) {
      TCubeSetId Id;
      int32_t Count = 0;
      // Each file is read in full just to hash it; the set that is loaded stays untouched.
      ReadCubeFile(CubesFolder + Name, [&Id, &Count](const TCube& Cube) {
        Id.Add(Cube);
        ++Count;
      });
      // Empty files are passed over, since a set with no cubes cannot deal the code's board. The
      // first matching file in FilesInFolder order wins.
      if (Count > 0 && Id.Value() == Code.SetId) {
        Found = Name;
        break;
      }
    }
    if (Found.empty()) {
      ShowError("The board code %1 needs the cube set %2, but no cube file in the folder %3 holds it.",
                {BoardCodeText(Code), CubeSetIdText(Code.SetId), CubesFolder});
      return pcNoCubeSet;
    }
    // The program's own folder is stored as the delivered names are, relative to the program.
    const bool Delivered = CubesFolder == ExpandPath("Cubes\\");
    // Example: Found "Masters.csv" in the program's own folder is stored as "Cubes\\Masters.csv".
    GameParams[voCubesFileName].Str = Delivered ? "Cubes\\" + Found : CubesFolder + Found;
    OptionChanged(voCubesFileName);
  }
  if (GameParams[voWidth].Num != Code.Width || GameParams[voHeight].Num != Code.Height) {
    GameParams[voWidth].Num = Code.Width;
    GameParams[voHeight].Num = Code.Height;
    // Runs after the cube file has switched, so the resize deals from the code's set. NewGame then
    // deals again with the code's seed.
    OptionChanged(voWidth);
  }
  NewGame(Code.Seed);
  return pcPlayed;
}

void TVorkleGame::AbortGame1Click() {
  FHost.PlayGameOver();
  SetHighlight(0);
  SetNewGame1Checked(false);
  // With no game running, the repaint shows the veil.
  ShowBoard();
}

void TVorkleGame::TimerTimer() {
  // Delayed calls run on every tick, even when no game runs.
  FHost.ProcessDelayedCalls();
  if (!FNewGame1Checked || FRemainTime <= 0) return;
  const int32_t Before = FRemainTime;
  FRemainTime -= TimerInterval;  // the nominal period, not the measured time
  if (FHighlightLeft > 0) SetHighlight(FHighlightLeft - 1);
  if (FRemainTime <= 0) {
    // Clamps overshoot: 100 ms left minus 250 would give -150. The game ends here, and the
    // warnings are not checked on that final tick.
    FRemainTime = 0;
    AbortGame1Click();
  } else {
    CheckWarnings(Before);
  }
  UpdateRemainTime();
}

void TVorkleGame::CheckWarnings(int32_t Before) {
  bool Passed = false;
  for (const TPlayOption Warning : {poFirstWarning, poSecondWarning}) {
    const int32_t At = PlayParams[Warning].Num;
    // A warning fires on the tick that crosses its threshold. With At = 30000, a tick from 30100
    // to 29850 fires; the next tick starts at 29850, which is not above At, so it does not fire
    // again. A value of 0 is off. If both warnings are crossed on one tick, the sound plays once.
    Passed = Passed || (At > 0 && Before > At && FRemainTime <= At);
  }
  if (!Passed) return;
  FHost.PlayTimeWarning();
  SetHighlight(HighlightTicks);
}

std::string TVorkleGame::RemainTimeText() const {
  // Adding half a second rounds the whole seconds shown to the nearest.
  return MillisecondsToText(tdMinutes, 0, false, nfLocale, static_cast<int64_t>(FRemainTime) + 500);
}

void TVorkleGame::UpdateRemainTime() {
  FHost.SetStatusText(RemainTimePanel, TranslateText("Remain time") + ": " + RemainTimeText());
}

void TVorkleGame::ShowBoard() {
  const int32_t Count = Cubes.Count();
  // Example: 16 cubes on a 4 × 4 board gives "16 cubes placed on 4×4 board.", in the locale's
  // number format and translated.
  std::string Text = FormatNumber(Count, nfLocale);
  Text += " " + TranslatePlural(Count, "cube placed on", "cubes placed on");
  Text += " " + std::to_string(Board.BoardWidth) + "\u00D7" + std::to_string(Board.BoardHeight);
  Text += " " + TranslateText("board") + ".";
  FHost.SetStatusText(BoardPanel, Text);
  FHost.RequestRepaint();
}

void TVorkleGame::OptionChanged(int32_t OptionIndex) {
  switch (OptionIndex) {
    case voGameTime:
      FHost.ResetTimer();
      SetHighlight(0);
      FRemainTime = GameParams[voGameTime].Num;
      UpdateRemainTime();
      break;
    case voCubesFileName:
      // A new file does not deal again. Squares keep their cube indices, and those past the new
      // count show "?".
      Cubes.SetFileName(ExpandPath(GameParams[voCubesFileName].Str));  // loads when the name differs
      break;
    case voWidth:
    case voHeight:
      Board.Resize(GameParams[voWidth].Num, GameParams[voHeight].Num, Cubes);
      break;
    default:
      throw EFramework("Invalid option index.");
  }
  // Reached after every valid index. If the file load triggered OnLoaded, ShowBoard runs a second
  // time.
  ShowBoard();
}

void TVorkleGame::GUIOptionChanged(int32_t /*OptionIndex*/) {
  ShowBoard();
  // The delayed-display flag is passed to the host on every display option change.
  FHost.SetDelayed(GUIParams[goDelayedDisplay].Num != 0);
}

void TVorkleGame::PlayOptionChanged(int32_t OptionIndex) {
  switch (OptionIndex) {
    case poFirstWarning:
    case poSecondWarning:
    case poWordList:
    case poTypeWords:
      break;  // read at every tick, by "Show Words" and when a game starts
    case poUnderlineMWZ:
      // Underlining changes only the painting, so a repaint is enough.
      FHost.RequestRepaint();
      break;
    default:
      throw EFramework("Invalid option index.");
  }
}
