// The board painter redraws only the tiles whose marking or cursor frame changed: after every
// step of a sequence of path and cursor changes its picture must equal a whole redraw pixel for
// pixel, and every pixel that changed must lie in a rectangle it reports.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/uRandom.h"
#include "game/uBoardRender.h"
#include "numbers/uOutputFormat.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// A step: the marked path and the cursor's square.
struct TStep {
  std::vector<int32_t> Path;
  int32_t Cursor = -1;
};

// A board, its picture and the changes played on it.
struct TPainterCase {
  const char* Name;
  int32_t Side;            // squares per row and column
  bool LongSides;          // side texts of 64 characters with M and W (several lines, underlined)
  int32_t Width, Height;   // the picture
  int32_t Rotation = 0;
  bool FullScreen = false;  // the time in a band above the board
  bool Running = true;      // false: the veil of a board without a game
  bool KeepAspectRatio = true;
};

// Growing, shrinking and vanishing paths, a cursor that moves over marked and unmarked tiles
// and leaves, and a last path far from the first.
const std::vector<TStep> Steps = {
    {{0}, -1},          {{0, 1}, -1},          {{0, 1, 5}, -1},     {{0, 1, 5, 6}, 6}, {{0, 1, 5}, 6},
    {{0, 1}, 2},        {{}, 2},               {{}, 3},             {{3, 2}, 3},       {{3, 2, 7}, -1},
    {{}, -1},           {{10, 11, 15, 14}, 9}, {{15}, 15},          {{}, -1},
};

const TPainterCase Cases[] = {
    {"letters 4x4", 4, false, 300, 200},
    {"letters turned once", 4, false, 301, 203, 1},
    {"letters turned twice", 4, false, 300, 200, 2},
    {"letters turned three times", 4, false, 257, 311, 3},
    {"full screen", 4, false, 640, 480, 0, true},
    {"full screen turned", 4, false, 640, 480, 3, true},
    {"veiled", 4, false, 300, 200, 0, false, false},
    {"stretched tiles", 4, false, 301, 197, 0, false, true, false},
    {"long sides on large tiles", 5, true, 400, 300},
    {"long sides on small tiles", 16, true, 130, 110, 1},
    {"letters on tiles smaller than their type", 16, false, 61, 57, 2},
    {"long sides on tiny tiles", 16, true, 50, 49},
    {"long sides full HD", 64, true, 1920, 1080, 0, true},
};

void PrintTo(const TPainterCase& Case, std::ostream* Out) { *Out << Case.Name; }

uint32_t At(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }

// Every pixel of a picture, row by row.
std::vector<uint32_t> Pixels(const TDBitmap& B) {
  std::vector<uint32_t> All;
  for (int32_t Y = 0; Y < B.Height(); ++Y)
    for (int32_t X = 0; X < B.Width(); ++X) All.push_back(At(B, X, Y));
  return All;
}

bool Inside(const std::vector<TRect>& Rects, int32_t X, int32_t Y) {
  for (const TRect& R : Rects)
    if (X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom) return true;
  return false;
}

class BoardPainterTest : public testing::TestWithParam<TPainterCase> {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }

  void SetUp() override {
    SetLocaleFormats(TLocaleFormats());
    const TPainterCase& C = GetParam();
    for (int32_t I = 0; I < 16; ++I) {
      TCube Cube;
      for (int32_t K = 0; K < CubeSideCount; ++K) {
        const char Letter = static_cast<char>('A' + (I * 5 + K * 3) % 26);
        std::string Text(1, Letter);
        if (C.LongSides)
          while (Text.size() < MaxSideLength) Text += (Text.size() % 6 == 5) ? ' ' : static_cast<char>('M' + Text.size() % 11);
        Cube[static_cast<size_t>(K)] = K == 5 && !C.LongSides ? std::string("Qu") : Text.substr(0, MaxSideLength);
      }
      Cubes.Add(Cube);
    }
    RandSeed(7);
    Board.Resize(C.Side, C.Side, Cubes);
    Scene.Board = &Board;
    Scene.Cubes = &Cubes;
    Scene.ShowCubeId = true;
    Scene.UnderlineMWZ = true;
    Scene.GameRunning = C.Running;
    Scene.KeepAspectRatio = C.KeepAspectRatio;
    Scene.Rotation = C.Rotation;
    if (C.FullScreen) Scene.TimeText = "2:59";
    Scene.Selected = &Path;
  }

  // The whole picture of the scene as it is now (the background's dither from a fixed seed).
  void Whole(TDBitmap& B) {
    B.SetSize(GetParam().Width, GetParam().Height, clNone);
    RandSeed(11);
    DrawBoard(B, Scene);
  }

  TCubes Cubes;
  TBoard Board;
  TBoardScene Scene;
  std::vector<int32_t> Path;
};

TEST_P(BoardPainterTest, TilesRedrawnAloneEqualAWholeRedraw) {
  const TPainterCase& C = GetParam();
  TBoardPainter Painter;
  TDBitmap Shown;
  Shown.SetSize(C.Width, C.Height, clNone);
  RandSeed(11);
  Painter.Draw(Shown, Scene);
  TDBitmap First;
  Whole(First);
  std::vector<uint32_t> Before = Pixels(First);
  const int32_t Area = C.Width * C.Height;
  for (size_t S = 0; S < Steps.size(); ++S) {
    // Squares of the 4 x 4 steps, in the middle of larger boards (where letters larger than
    // their tiles reach into neighbours, not past the board's edge).
    const int32_t Corner = C.Side > 4 ? C.Side / 2 - 2 : 0;
    const auto Place = [&](int32_t Square) { return Corner + Square % 4 + (Corner + Square / 4) * C.Side; };
    Path.clear();
    for (const int32_t Square : Steps[S].Path) Path.push_back(Place(Square));
    Scene.Cursor = Steps[S].Cursor < 0 ? -1 : Place(Steps[S].Cursor);
    RandSeed(11);  // a whole picture would be dithered as the expected one
    const std::vector<TRect> Changed = Painter.Update(Shown, Scene);
    TDBitmap Expected;
    Whole(Expected);
    int32_t Wrong = 0, Missed = 0, Reported = 0;
    for (int32_t Y = 0; Y < C.Height; ++Y)
      for (int32_t X = 0; X < C.Width; ++X) {
        Wrong += At(Shown, X, Y) != At(Expected, X, Y);
        Missed += Before[static_cast<size_t>(X + Y * C.Width)] != At(Expected, X, Y) && !Inside(Changed, X, Y);
      }
    for (const TRect& R : Changed) Reported += (R.Right - R.Left + 1) * (R.Bottom - R.Top + 1);
    EXPECT_EQ(Wrong, 0) << "step " << S;
    EXPECT_EQ(Missed, 0) << "step " << S;
    // Only tiles: a step changes a few, far less than the picture.
    EXPECT_LT(Reported, Area / 2) << "step " << S;
    Before = Pixels(Expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardPainterTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TPainterCase>& Info) {
                           std::string Name;
                           for (const char* P = Info.param.Name; *P != 0; ++P)
                             if (std::isalnum(static_cast<unsigned char>(*P))) Name += *P;
                           return Name;
                         });

// Anything but the marking and the cursor changed draws the whole picture again, and so does a
// bitmap the painter did not draw.
TEST(BoardPainter, OtherChangesDrawTheWholePicture) {
  EnsureTestApplication();
  TCubes Cubes;
  Cubes.Add({"A", "B", "C", "D", "E", "F"});
  TBoard Board;
  RandSeed(2);
  Board.Resize(4, 4, Cubes);
  std::vector<int32_t> Path;
  TBoardScene Scene;
  Scene.Board = &Board;
  Scene.Cubes = &Cubes;
  Scene.GameRunning = true;
  Scene.Selected = &Path;
  TBoardPainter Painter;
  TDBitmap B;
  B.SetSize(200, 200, clNone);
  const std::vector<TRect> Whole = {{0, 0, 199, 199}};
  EXPECT_EQ(Painter.Update(B, Scene), Whole) << "first picture";
  EXPECT_TRUE(Painter.Update(B, Scene).empty()) << "nothing changed";
  const auto Changes = {+[](TBoardScene& S, TBoard&) { S.Rotation = 1; },
                        +[](TBoardScene& S, TBoard&) { S.GameRunning = false; },
                        +[](TBoardScene& S, TBoard&) { S.TimeText = "1:00"; },
                        +[](TBoardScene& S, TBoard&) { S.CubeBackground = clGreen; },
                        +[](TBoardScene& S, TBoard&) { S.ShowCubeId = true; },
                        +[](TBoardScene&, TBoard& Board) { Board.Board[3].CubeSide = 4; }};
  for (const auto& Change : Changes) {
    Change(Scene, Board);
    Path = {static_cast<int32_t>(Path.size())};
    EXPECT_EQ(Painter.Update(B, Scene), Whole);
  }
  TDBitmap Other;
  Other.SetSize(200, 200, clNone);
  EXPECT_EQ(Painter.Update(Other, Scene), Whole) << "another bitmap";
}

}  // namespace
