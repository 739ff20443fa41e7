#include "game/uBoardRender.h"

#include <algorithm>
#include <string>

#include "foundation/uMath.h"
#include "game/uGame.h"
#include "graphics/uDrawText.h"
#include "numbers/uOutputFormat.h"

TRect TBoardGeometry::Tile(int32_t X, int32_t Y) const {
  return {X0 + RoundDiv(X * AW, BoardWidth), Y0 + RoundDiv(Y * AH, BoardHeight),
          X0 + RoundDiv((X + 1) * AW, BoardWidth) - 1, Y0 + RoundDiv((Y + 1) * AH, BoardHeight) - 1};
}

TBoardGeometry BoardGeometry(int32_t Width, int32_t Height, int32_t BoardWidth, int32_t BoardHeight,
                             bool KeepAspectRatio) {
  TBoardGeometry G;
  G.BoardWidth = BoardWidth;
  G.BoardHeight = BoardHeight;
  G.S = std::min(Width / BoardWidth, Height / BoardHeight);
  G.AW = KeepAspectRatio ? G.S * BoardWidth : Width;
  G.AH = KeepAspectRatio ? G.S * BoardHeight : Height;
  G.X0 = (Width - G.AW) / 2;
  G.Y0 = (Height - G.AH) / 2;
  G.Bevel = std::max(G.S / 8, 1);
  return G;
}

void DrawBoard(TDBitmap& Bitmap, const TBoardScene& Scene) {
  if (Bitmap.Empty()) return;
  Bitmap.FormBitmap(Scene.Background);
  const TBoard& Board = *Scene.Board;
  if (Board.BoardWidth == 0 || Board.BoardHeight == 0) return;
  const TBoardGeometry G =
      BoardGeometry(Bitmap.Width(), Bitmap.Height(), Board.BoardWidth, Board.BoardHeight, Scene.KeepAspectRatio);
  const auto Square = [&](int32_t X, int32_t Y) -> const TSquare& {
    return Board.Board[static_cast<size_t>(X + Y * Board.BoardWidth)];
  };

  for (int32_t Y = 0; Y < Board.BoardHeight; ++Y)
    for (int32_t X = 0; X < Board.BoardWidth; ++X) {
      const TRect T = G.Tile(X, Y);
      Bitmap.Bar(T, Scene.CubeBackground, ef16);
      Bitmap.Border(T, clWhite, clBlack, G.Bevel, ef08);
    }

  TTextCanvas Canvas(PixelBlockOf(Bitmap));
  Canvas.BrushStyle = bsClear;
  Canvas.Font.Name = "Arial";
  Canvas.Font.Style = fsBold;

  if (Scene.ShowCubeId && G.S >= MinCubeIdSquare) {
    Canvas.Font.SetSize(8);
    Canvas.Font.Color = ContrastColor(Scene.CubeBackground);
    for (int32_t Y = 0; Y < Board.BoardHeight; ++Y)
      for (int32_t X = 0; X < Board.BoardWidth; ++X) {
        const TSquare& Sq = Square(X, Y);
        const std::string Text =
            FormatNumber(Sq.CubeIndex, 0, nfLocale) + "." + FormatNumber(Sq.CubeSide, 0, nfLocale);
        DrawTextInRect(Canvas, G.Tile(X, Y), 0, 0, Text, true, 0);
      }
  }

  Canvas.Font.Color = Scene.CubeText;
  for (int32_t Y = 0; Y < Board.BoardHeight; ++Y)
    for (int32_t X = 0; X < Board.BoardWidth; ++X) {
      const std::string Text = SquareText(*Scene.Cubes, Square(X, Y));
      const TRect T = G.Tile(X, Y);
      const TRect Fit{T.Left + G.Bevel, T.Top + G.Bevel, T.Right - G.Bevel, T.Bottom - G.Bevel};
      FitFontToRect(Text, Canvas, Fit, Canvas.Font);
      DrawTextInRect(Canvas, T, 2, 1, Text, true, ShadowSize(Canvas));
    }

  if (!Scene.GameRunning) Bitmap.Bar(clAppWorkSpace, ef08);
}

void DrawBoard(TDBitmap& Bitmap, const TVorkleGame& Game) {
  TBoardScene Scene;
  Scene.Board = &Game.Board;
  Scene.Cubes = &Game.Cubes;
  Scene.Background = Game.GUIParams[goBackground].Num;
  Scene.CubeBackground = Game.GUIParams[goCubeBackground].Num;
  Scene.CubeText = Game.GUIParams[goCubeText].Num;
  Scene.KeepAspectRatio = Game.GUIParams[goKeepAspectRatio].Num != 0;
  Scene.ShowCubeId = Game.GUIParams[goShowCubeId].Num != 0;
  Scene.GameRunning = Game.NewGame1Checked();
  DrawBoard(Bitmap, Scene);
}
