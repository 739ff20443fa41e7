// The board picture, checked pixel by pixel: tile bounds, bevels, cube numbers, letters, veil.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/uRandom.h"
#include "game/uBoardRender.h"
#include "game/uGame.h"
#include "graphics/uDrawText.h"
#include "graphics/uEffects.h"
#include "numbers/uOutputFormat.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

constexpr TColor CubeGrey = 0x404040;
constexpr uint32_t CubeGreyPixel = 0x404040;

uint32_t PixelOf(TColor C) {
  const uint32_t V = static_cast<uint32_t>(C);
  return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}

class BoardRenderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }

  void SetUp() override {
    SetLocaleFormats(TLocaleFormats());
    Cubes = std::make_unique<TCubes>();
  }

  // A cube set of Count cubes whose sides all read Text, and a board of W x H squares on it.
  void MakeBoard(int32_t W, int32_t H, const std::string& Text, int32_t Count = 1) {
    Cubes->Clear();
    for (int32_t I = 0; I < Count; ++I) Cubes->Add({Text, Text, Text, Text, Text, Text});
    RandSeed(3);
    Board.Resize(W, H, *Cubes);
    Scene.Board = &Board;
    Scene.Cubes = Cubes.get();
    Scene.CubeBackground = CubeGrey;
    Scene.CubeText = clRed;
    Scene.GameRunning = true;
  }

  // Draws the scene into a W x H bitmap with a fixed random seed (the background is dithered).
  void Draw(TDBitmap& B, int32_t W, int32_t H) {
    B.SetSize(W, H, clNone);
    RandSeed(11);
    DrawBoard(B, Scene);
  }

  // The plain background that DrawBoard starts from.
  void Background(TDBitmap& B, int32_t W, int32_t H) {
    B.SetSize(W, H, clNone);
    RandSeed(11);
    B.FormBitmap(Scene.Background);
  }

  static uint32_t At(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }

  // One letter per pixel: C cube colour, L lighter bevel, D darker bevel, B background, ? other.
  static char Classify(uint32_t P, uint32_t Back) {
    if (P == CubeGreyPixel) return 'C';
    if (P == Back) return 'B';
    const uint32_t R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, Bl = P & 0xFF;
    if (R > 0x40 && G > 0x40 && Bl > 0x40) return 'L';
    if (R < 0x40 && G < 0x40 && Bl < 0x40) return 'D';
    return '?';
  }
  std::string Row(const TDBitmap& B, const TDBitmap& Back, int32_t Y) {
    std::string S;
    for (int32_t X = 0; X < B.Width(); ++X) S += Classify(At(B, X, Y), At(Back, X, Y));
    return S;
  }
  std::string Column(const TDBitmap& B, const TDBitmap& Back, int32_t X) {
    std::string S;
    for (int32_t Y = 0; Y < B.Height(); ++Y) S += Classify(At(B, X, Y), At(Back, X, Y));
    return S;
  }

  // The classification a row through tiles gives: background before First, then tiles of the
  // given widths with bevel L, then background up to Total.
  static std::string Expected(int32_t First, const std::vector<int32_t>& Widths, int32_t L, int32_t Total) {
    std::string S(static_cast<size_t>(First), 'B');
    for (int32_t W : Widths) S += std::string(L, 'L') + std::string(W - 2 * L, 'C') + std::string(L, 'D');
    S += std::string(static_cast<size_t>(Total) - S.size(), 'B');
    return S;
  }

  std::unique_ptr<TCubes> Cubes;
  TBoard Board;
  TBoardScene Scene;
};

TEST(BoardGeometry, SquareSizeAreaAndTiles) {
  const struct {
    int32_t W, H, BW, BH;
    bool Keep;
    int32_t S, X0, Y0, L;
    TRect First, Last;
  } Cases[] = {
      {300, 200, 4, 4, true, 50, 50, 0, 6, {50, 0, 99, 49}, {200, 150, 249, 199}},
      {300, 200, 4, 4, false, 50, 0, 0, 6, {0, 0, 74, 49}, {225, 150, 299, 199}},
      {102, 102, 5, 5, true, 20, 1, 1, 2, {1, 1, 20, 20}, {81, 81, 100, 100}},
      {103, 101, 2, 3, true, 33, 18, 1, 4, {18, 1, 50, 33}, {51, 67, 83, 99}},
      {10, 7, 3, 2, false, 3, 0, 0, 1, {0, 0, 2, 3}, {7, 4, 9, 6}},  // 10/3 spreads as 3, 4, 3
  };
  for (const auto& C : Cases) {
    const TBoardGeometry G = BoardGeometry(C.W, C.H, C.BW, C.BH, C.Keep);
    EXPECT_EQ(G.S, C.S);
    EXPECT_EQ(G.X0, C.X0);
    EXPECT_EQ(G.Y0, C.Y0);
    EXPECT_EQ(G.Bevel, C.L);
    EXPECT_EQ(G.Tile(0, 0), C.First) << C.W << "x" << C.H;
    EXPECT_EQ(G.Tile(C.BW - 1, C.BH - 1), C.Last) << C.W << "x" << C.H;
    // Neighbours touch without gaps.
    for (int32_t X = 1; X < C.BW; ++X) EXPECT_EQ(G.Tile(X, 0).Left, G.Tile(X - 1, 0).Right + 1);
    for (int32_t Y = 1; Y < C.BH; ++Y) EXPECT_EQ(G.Tile(0, Y).Top, G.Tile(0, Y - 1).Bottom + 1);
  }
  EXPECT_EQ(BoardGeometry(10, 7, 3, 2, false).Tile(1, 0), (TRect{3, 0, 6, 3}));
}

// The drawn bevel: one pixel on squares under 16 pixels, an eighth of the square from there.
TEST_F(BoardRenderTest, BevelGrowsWithTheSquare) {
  struct Case {
    int32_t Square, Bevel;
  };
  const Case Cases[] = {
      {4, 1}, {15, 1},            // small squares keep a bevel of one pixel
      {16, 2}, {23, 2}, {24, 3},  // from 16 pixels on, an eighth (rounded down)
      {40, 5}, {64, 8}, {200, 25},
  };
  MakeBoard(1, 1, "");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Square);
    TDBitmap B, Back;
    Draw(B, C.Square, C.Square);
    Background(Back, C.Square, C.Square);
    const std::string Middle = Row(B, Back, C.Square / 2);
    EXPECT_EQ(Middle, std::string(C.Bevel, 'L') + std::string(C.Square - 2 * C.Bevel, 'C') + std::string(C.Bevel, 'D'));
    EXPECT_EQ(Column(B, Back, C.Square / 2).substr(0, C.Bevel + 1), std::string(C.Bevel, 'L') + "C");
  }
}

TEST_F(BoardRenderTest, TilesKeepingTheAspectRatio) {
  MakeBoard(4, 4, "");
  TDBitmap B, Back;
  Draw(B, 300, 200);
  Background(Back, 300, 200);
  EXPECT_EQ(Row(B, Back, 25), Expected(50, {50, 50, 50, 50}, 6, 300));
  EXPECT_EQ(Row(B, Back, 175), Expected(50, {50, 50, 50, 50}, 6, 300));
  EXPECT_EQ(Column(B, Back, 75), Expected(0, {50, 50, 50, 50}, 6, 200));
  EXPECT_EQ(Column(B, Back, 20), std::string(200, 'B'));
}

TEST_F(BoardRenderTest, TilesStretchedToThePicture) {
  MakeBoard(4, 4, "");
  Scene.KeepAspectRatio = false;
  TDBitmap B, Back;
  Draw(B, 300, 200);
  Background(Back, 300, 200);
  EXPECT_EQ(Row(B, Back, 25), Expected(0, {75, 75, 75, 75}, 6, 300));
  EXPECT_EQ(Column(B, Back, 110), Expected(0, {50, 50, 50, 50}, 6, 200));
}

TEST_F(BoardRenderTest, TileBoundsFollowTheRounding) {
  MakeBoard(5, 5, "");
  TDBitmap B, Back;
  Draw(B, 102, 102);
  Background(Back, 102, 102);
  EXPECT_EQ(Row(B, Back, 10), Expected(1, {20, 20, 20, 20, 20}, 2, 102));
  EXPECT_EQ(Column(B, Back, 50), Expected(1, {20, 20, 20, 20, 20}, 2, 102));
}

TEST_F(BoardRenderTest, BevelWidthAtItsThreshold) {
  MakeBoard(1, 1, "");
  TDBitmap B, Back;
  for (int32_t S : {3, 15, 16, 24}) {
    Draw(B, S, S);
    Background(Back, S, S);
    EXPECT_EQ(Row(B, Back, S / 2), Expected(0, {S}, S < 16 ? 1 : S / 8, S)) << S;
  }
}

TEST_F(BoardRenderTest, CubeNumbersFromSquareSizeForty) {
  MakeBoard(1, 1, "");
  Scene.CubeBackground = clWhite;
  const struct {
    int32_t S;
    bool Show, Ink;
  } Cases[] = {{39, true, false}, {40, true, true}, {40, false, false}, {80, true, true}};
  for (const auto& C : Cases) {
    Scene.ShowCubeId = C.Show;
    TDBitmap B;
    Draw(B, C.S, C.S);
    // Dark pixels in the top-left part of the tile, away from the dark bevel.
    int32_t Dark = 0;
    for (int32_t Y = 0; Y < C.S / 2; ++Y)
      for (int32_t X = 0; X < C.S / 2; ++X) Dark += At(B, X, Y) < 0x404040;
    EXPECT_EQ(Dark > 0, C.Ink) << C.S << " " << C.Show;
  }
}

TEST_F(BoardRenderTest, CubeNumberShowsCubeAndSide) {
  MakeBoard(1, 1, "", 13);
  Board.Board[0] = {12, 3};
  Scene.ShowCubeId = true;
  Scene.CubeBackground = clWhite;
  TDBitmap Shown, Expect;
  Draw(Shown, 60, 60);
  Scene.ShowCubeId = false;
  Draw(Expect, 60, 60);
  // Bold "Arial" of 8 points in the contrasting colour, top left in the whole tile.
  TTextCanvas Canvas(PixelBlockOf(Expect));
  Canvas.BrushStyle = bsClear;
  Canvas.Font.Name = "Arial";
  Canvas.Font.Style = fsBold;
  Canvas.Font.SetSize(8);
  Canvas.Font.Color = clBlack;
  DrawTextInRect(Canvas, {0, 0, 59, 59}, 0, 0, "12.3", true, 0);
  for (int32_t Y = 0; Y < 60; ++Y)
    for (int32_t X = 0; X < 60; ++X) ASSERT_EQ(At(Shown, X, Y), At(Expect, X, Y)) << X << "," << Y;
}

TEST_F(BoardRenderTest, UnknownCubeShowsQuestionMark) {
  MakeBoard(1, 1, "?");
  TDBitmap Question, Outside;
  Draw(Question, 100, 100);
  MakeBoard(1, 1, "X");
  Board.Board[0] = {5, 0};
  Draw(Outside, 100, 100);
  int32_t Red = 0, Grey = 0;
  for (int32_t Y = 0; Y < 100; ++Y)
    for (int32_t X = 0; X < 100; ++X) {
      ASSERT_EQ(At(Question, X, Y), At(Outside, X, Y)) << X << "," << Y;
      Red += At(Outside, X, Y) == PixelOf(clRed);
      Grey += At(Outside, X, Y) == PixelOf(clGray);
    }
  EXPECT_GT(Red, 20);   // the letter in the cube text colour
  EXPECT_GT(Grey, 10);  // and its drop shadow
}

TEST_F(BoardRenderTest, LettersAreFittedAndCentred) {
  MakeBoard(1, 1, "W");
  TDBitmap B;
  Draw(B, 120, 120);
  TRect Ink{120, 120, -1, -1};
  for (int32_t Y = 0; Y < 120; ++Y)
    for (int32_t X = 0; X < 120; ++X)
      if (At(B, X, Y) == PixelOf(clRed)) {
        Ink.Left = std::min(Ink.Left, X), Ink.Top = std::min(Ink.Top, Y);
        Ink.Right = std::max(Ink.Right, X), Ink.Bottom = std::max(Ink.Bottom, Y);
      }
  // Inside the bevel of 15 pixels, nearly filling the width of the fitting rectangle.
  EXPECT_GE(Ink.Left, 15);
  EXPECT_LE(Ink.Right, 104);
  EXPECT_GT(Ink.Right - Ink.Left, 60);
  EXPECT_LE(std::abs((Ink.Left + Ink.Right) - 119), 6);
  EXPECT_LE(std::abs((Ink.Top + Ink.Bottom) - 119), 24);
}

// Each side text is fitted once per tile size and drawn in every tile that shows it: the
// picture equals one in which every tile's text is fitted and placed on its own, for tiles of
// different sizes, long texts that wrap and get cut, and texts that only some tiles show.
TEST_F(BoardRenderTest, SharedTextLayoutsDrawWhatEachTileFittedAloneWould) {
  struct Case {
    const char* Name;
    std::vector<std::string> Sides;  // one cube per text
    int32_t W, H, PictureW, PictureH;
    bool KeepAspectRatio;
  };
  const std::string Long = "ABCDE FGHIJ KLMNO PQRST UVWXY ZABCD EFGHI JKLMN OPQRS TUVWX YZABC DEFGH I";
  const Case Cases[] = {
      {"letters on stretched tiles of two widths and heights", {"A", "Qu", "W"}, 5, 4, 203, 157, false},
      {"long texts on square tiles", {Long, Long.substr(3), "M N O"}, 4, 4, 190, 190, true},
      {"long texts on small stretched tiles", {Long, "Qu"}, 7, 5, 150, 83, false},
  };
  for (const Case& C : Cases) {
    Cubes->Clear();
    for (const std::string& T : C.Sides) Cubes->Add({T, T, T, T, T, T});
    RandSeed(3);
    Board.Resize(C.W, C.H, *Cubes);
    Scene.Board = &Board;
    Scene.Cubes = Cubes.get();
    Scene.KeepAspectRatio = C.KeepAspectRatio;
    Scene.GameRunning = true;
    TDBitmap Drawn;
    Draw(Drawn, C.PictureW, C.PictureH);

    TDBitmap Alone;
    Background(Alone, C.PictureW, C.PictureH);
    const TBoardGeometry G = BoardGeometry(C.PictureW, C.PictureH, C.W, C.H, C.KeepAspectRatio);
    for (int32_t Y = 0; Y < C.H; ++Y)
      for (int32_t X = 0; X < C.W; ++X) {
        Alone.Bar(G.Tile(X, Y), Scene.CubeBackground, ef16);
        Alone.Border(G.Tile(X, Y), clWhite, clBlack, G.Bevel, ef08);
      }
    TTextCanvas Canvas(PixelBlockOf(Alone));
    Canvas.BrushStyle = bsClear;
    Canvas.Font.Name = "Arial";
    Canvas.Font.Style = fsBold;
    Canvas.Font.Color = Scene.CubeText;
    for (int32_t Y = 0; Y < C.H; ++Y)
      for (int32_t X = 0; X < C.W; ++X) {
        const std::string Text = SquareText(*Cubes, Board.Board[static_cast<size_t>(X + Y * C.W)]);
        const TRect T = G.Tile(X, Y);
        FitFontToRect(Text, Canvas, {T.Left + G.Bevel, T.Top + G.Bevel, T.Right - G.Bevel, T.Bottom - G.Bevel},
                      Canvas.Font);
        DrawTextInRect(Canvas, T, 2, 1, Text, true, ShadowSize(Canvas));
      }

    int32_t Differences = 0;
    for (int32_t Y = 0; Y < C.PictureH; ++Y)
      for (int32_t X = 0; X < C.PictureW; ++X) Differences += At(Drawn, X, Y) != At(Alone, X, Y);
    EXPECT_EQ(Differences, 0) << C.Name;
  }
}

TEST_F(BoardRenderTest, VeilOnlyWhileNoGameRuns) {
  MakeBoard(3, 2, "Qu");
  TDBitmap Running, Idle;
  Draw(Running, 90, 70);
  Scene.GameRunning = false;
  Draw(Idle, 90, 70);
  const uint32_t Veil = Running.ColorToRGBStack(clAppWorkSpace);
  int32_t Letters = 0;
  for (int32_t Y = 0; Y < 70; ++Y)
    for (int32_t X = 0; X < 90; ++X) {
      const uint32_t P = At(Running, X, Y);
      ASSERT_EQ(At(Idle, X, Y), BlendPixel(bmFill, ef08, P, Veil) & 0xFFFFFF) << X << "," << Y;
      Letters += P == PixelOf(clRed);
    }
  EXPECT_GT(Letters, 0);  // the letters stay visible under the veil
}

TEST_F(BoardRenderTest, NoBoardOrNoPixels) {
  MakeBoard(2, 2, "A");
  Board.BoardWidth = 0;
  Scene.GameRunning = false;
  TDBitmap B, Back;
  Draw(B, 40, 30);
  Background(Back, 40, 30);
  for (int32_t Y = 0; Y < 30; ++Y)
    for (int32_t X = 0; X < 40; ++X) ASSERT_EQ(At(B, X, Y), At(Back, X, Y));
  TDBitmap Empty;
  DrawBoard(Empty, Scene);
  EXPECT_TRUE(Empty.Empty());
}

class TQuietHost : public TGameHost {
 public:
  void PlayGameOver() override {}
  void PlayTimeWarning() override {}
  void HighlightTime(bool) override {}
  void RequestRepaint() override {}
  void ProcessDelayedCalls() override {}
  void ResetTimer() override {}
  void SetDelayed(bool) override {}
  void CheckNewGame(bool) override {}
  void SetStatusText(int32_t, const std::string&) override {}
};

TEST_F(BoardRenderTest, GameSuppliesBoardOptionsAndRunningMark) {
  TQuietHost Host;
  TVorkleGame Game(Host);
  Game.Cubes.Add({"A", "B", "C", "D", "E", "Qu"});
  Game.Cubes.Add({"F", "G", "H", "I", "J", "K"});
  RandSeed(2);
  Game.Board.Resize(3, 2, Game.Cubes);
  Game.GUIParams[goBackground].Num = 0x203040;
  Game.GUIParams[goCubeBackground].Num = CubeGrey;
  Game.GUIParams[goCubeText].Num = 0x00FFFF;
  Game.GUIParams[goKeepAspectRatio].Num = 0;
  Game.GUIParams[goShowCubeId].Num = 1;
  Scene = {&Game.Board, &Game.Cubes, 0x203040, CubeGrey, 0x00FFFF, false, true, false, false, 0, "", false};
  const auto Same = [&] {
    TDBitmap FromGame, FromScene;
    FromGame.SetSize(200, 120, clNone);
    RandSeed(11);
    DrawBoard(FromGame, Game);
    Draw(FromScene, 200, 120);
    for (int32_t Y = 0; Y < 120; ++Y)
      for (int32_t X = 0; X < 200; ++X)
        if (At(FromGame, X, Y) != At(FromScene, X, Y)) return false;
    return true;
  };
  EXPECT_TRUE(Same());
  Game.NewGame1Click();
  EXPECT_FALSE(Same());  // the veil is gone after "New Game"
  Scene.GameRunning = true;
  EXPECT_TRUE(Same());
}

}  // namespace

namespace {

// Each quarter turn puts the upright picture's pixel (X, Y) of a W x H picture where a
// clockwise turn of the screen would take it.
TEST_F(BoardRenderTest, RotationTurnsTheWholePictureByQuarterTurns) {
  MakeBoard(3, 2, "N", 6);
  Scene.ShowCubeId = true;
  constexpr int32_t W = 150, H = 100;
  TDBitmap Upright;
  Draw(Upright, W, H);
  struct Case {
    int32_t Rotation;
    int32_t TW, TH;
    int32_t (*TX)(int32_t X, int32_t Y);
    int32_t (*TY)(int32_t X, int32_t Y);
  };
  const Case Cases[] = {
      {1, H, W, [](int32_t, int32_t Y) { return H - 1 - Y; }, [](int32_t X, int32_t) { return X; }},
      {2, W, H, [](int32_t X, int32_t) { return W - 1 - X; }, [](int32_t, int32_t Y) { return H - 1 - Y; }},
      {3, H, W, [](int32_t, int32_t Y) { return Y; }, [](int32_t X, int32_t) { return W - 1 - X; }},
      {4, W, H, [](int32_t X, int32_t) { return X; }, [](int32_t, int32_t Y) { return Y; }},
  };
  for (const Case& C : Cases) {
    Scene.Rotation = C.Rotation;
    TDBitmap Turned;
    Draw(Turned, C.TW, C.TH);
    int32_t Wrong = 0;
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) Wrong += At(Turned, C.TX(X, Y), C.TY(X, Y)) != At(Upright, X, Y);
    EXPECT_EQ(Wrong, 0) << "rotation " << C.Rotation;
  }
}

// The time text lies in a band above the board in figures at least 48 pixels high on a
// 1280 x 1024 screen; the board below is the picture of the smaller area; a highlight fills
// the band with the desktop's highlight colour.
TEST_F(BoardRenderTest, TimeTextIsLargeInABandAboveTheBoard) {
  MakeBoard(4, 4, "E", 16);
  Scene.Background = 0x203040;
  constexpr int32_t W = 1280, H = 1024;
  const int32_t Band = TimeBandHeight(H);
  ASSERT_GE(Band, 64);
  TDBitmap Board;
  Draw(Board, W, H - Band);
  Scene.TimeText = "2:59";
  TDBitmap Full;
  Draw(Full, W, H);
  int32_t Differ = 0;
  for (int32_t Y = 0; Y < H - Band; ++Y)
    for (int32_t X = 0; X < W; ++X) Differ += At(Full, X, Y + Band) != At(Board, X, Y);
  EXPECT_EQ(Differ, 0) << "the board below the band";

  // Rows of the band that hold the text's colour.
  const auto TextRows = [&](const TDBitmap& B, uint32_t TextPixel) {
    int32_t First = -1, Last = -1;
    for (int32_t Y = 0; Y < Band; ++Y)
      for (int32_t X = 0; X < W; ++X)
        if (At(B, X, Y) == TextPixel) {
          if (First < 0) First = Y;
          Last = Y;
          break;
        }
    return First < 0 ? 0 : Last - First + 1;
  };
  EXPECT_GE(TextRows(Full, PixelOf(ContrastColor(Scene.Background))), 48);

  Scene.TimeHighlighted = true;
  TDBitmap Marked;
  Draw(Marked, W, H);
  EXPECT_EQ(At(Marked, 2, 2), PixelOf(ResolveColor(static_cast<TColor>(0xFF00000D))));  // Highlight
  EXPECT_GE(TextRows(Marked, PixelOf(ResolveColor(static_cast<TColor>(0xFF00000E)))), 48);  // HighlightText
}

TEST_F(BoardRenderTest, UnderlineMarksOnlyTextsWithMWOrZ) {
  struct Case {
    const char* Text;
    bool Underlined;
  };
  const Case Cases[] = {{"M", true}, {"w", true}, {"Z", true}, {"Az", true}, {"N", false}, {"Qu", false}, {"", false}};
  for (const Case& C : Cases) {
    EXPECT_EQ(NeedsUnderline(C.Text), C.Underlined) << C.Text;
    if (*C.Text == '\0') continue;
    MakeBoard(2, 2, C.Text, 4);
    TDBitmap Plain, Marked;
    Draw(Plain, 120, 120);
    Scene.UnderlineMWZ = true;
    Draw(Marked, 120, 120);
    int32_t Differ = 0;
    for (int32_t Y = 0; Y < 120; ++Y)
      for (int32_t X = 0; X < 120; ++X) Differ += At(Plain, X, Y) != At(Marked, X, Y);
    EXPECT_EQ(Differ > 0, C.Underlined) << C.Text;
    Scene.UnderlineMWZ = false;
  }
}

// The board's selected squares (a word's path) and the square under a point: for every
// rotation, with and without the time band, the point where a square is drawn selected is
// the point at which SquareAt finds that square, inside the bounds SquareBounds gives it,
// whose four corners SquareAt finds as that square again.
struct TSelectionCase {
  int32_t Width, Height;  // board
  int32_t Rotation;
  bool TimeBand;
  int32_t PictureWidth, PictureHeight;
};

TEST_F(BoardRenderTest, ASelectedSquareIsDrawnWhereSquareAtFindsIt) {
  TCubes Cubes;
  for (int32_t I = 0; I < 12; ++I) Cubes.Add({"E", "E", "E", "E", "E", "E"});
  const std::vector<TSelectionCase> Cases = {
      {4, 3, 0, false, 200, 160}, {4, 3, 1, false, 200, 160}, {4, 3, 2, false, 200, 160},
      {4, 3, 3, false, 200, 160}, {4, 3, 1, true, 170, 230},  {4, 3, 3, true, 230, 170},
      {4, 3, 2, true, 200, 200},
  };
  for (const TSelectionCase& c : Cases) {
    TBoard Board;
    RandSeed(2);
    Board.Resize(c.Width, c.Height, Cubes);
    TBoardScene Scene;
    Scene.Board = &Board;
    Scene.Cubes = &Cubes;
    Scene.GameRunning = true;
    Scene.Rotation = c.Rotation;
    if (c.TimeBand) Scene.TimeText = "1:00";
    TDBitmap Plain, Marked;
    Plain.SetSize(c.PictureWidth, c.PictureHeight, clNone);
    Marked.SetSize(c.PictureWidth, c.PictureHeight, clNone);
    RandSeed(3);
    DrawBoard(Plain, Scene);
    for (int32_t Square = 0; Square < Board.SquareCount; ++Square) {
      const std::vector<int32_t> Selected = {Square};
      Scene.Selected = &Selected;
      RandSeed(3);
      DrawBoard(Marked, Scene);
      Scene.Selected = nullptr;
      // The centre of the pixels that the selection changed.
      int64_t SumX = 0, SumY = 0, Count = 0;
      for (int32_t Y = 0; Y < c.PictureHeight; ++Y)
        for (int32_t X = 0; X < c.PictureWidth; ++X)
          if (Plain.GetPixelAddr(X, Y)->L != Marked.GetPixelAddr(X, Y)->L) SumX += X, SumY += Y, ++Count;
      ASSERT_GT(Count, 0) << "rotation " << c.Rotation << " square " << Square;
      const auto X = static_cast<int32_t>(SumX / Count), Y = static_cast<int32_t>(SumY / Count);
      EXPECT_EQ(SquareAt(Scene, c.PictureWidth, c.PictureHeight, X, Y, true), Square)
          << "rotation " << c.Rotation << " band " << c.TimeBand << " at " << X << "," << Y;
      const TRect B = SquareBounds(Scene, c.PictureWidth, c.PictureHeight, Square);
      EXPECT_TRUE(B.Left <= X && X <= B.Right && B.Top <= Y && Y <= B.Bottom)
          << "rotation " << c.Rotation << " square " << Square << " bounds " << B.Left << "," << B.Top << "-"
          << B.Right << "," << B.Bottom;
      for (const auto& [CX, CY] : {std::pair{B.Left, B.Top}, std::pair{B.Right, B.Top}, std::pair{B.Left, B.Bottom},
                                   std::pair{B.Right, B.Bottom}})
        EXPECT_EQ(SquareAt(Scene, c.PictureWidth, c.PictureHeight, CX, CY, false), Square)
            << "rotation " << c.Rotation << " band " << c.TimeBand << " corner " << CX << "," << CY;
    }
    EXPECT_LT(SquareBounds(Scene, c.PictureWidth, c.PictureHeight, Board.SquareCount).Right, 0);
    // Off the board, and in a tile's rim with Inner, no square.
    EXPECT_EQ(SquareAt(Scene, c.PictureWidth, c.PictureHeight, -1, 5, false), -1);
    EXPECT_EQ(SquareAt(Scene, c.PictureWidth, c.PictureHeight, c.PictureWidth, 5, false), -1);
  }
}

TEST_F(BoardRenderTest, TheRimOfATileCountsOnlyWithoutInner) {
  TCubes Cubes;
  Cubes.Add({"A", "A", "A", "A", "A", "A"});
  TBoard Board;
  Board.Resize(2, 2, Cubes);
  TBoardScene Scene;
  Scene.Board = &Board;
  Scene.Cubes = &Cubes;
  // A 100 x 100 picture: tiles of 50 pixels; (52, 2) lies in the top rim of square 1.
  EXPECT_EQ(SquareAt(Scene, 100, 100, 52, 2, false), 1);
  EXPECT_EQ(SquareAt(Scene, 100, 100, 52, 2, true), -1);
  EXPECT_EQ(SquareAt(Scene, 100, 100, 75, 75, true), 3);
  EXPECT_EQ(SquareAt(Scene, 100, 100, 49, 50, false), 2);
}

}  // namespace
