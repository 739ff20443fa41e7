#include "game/uBoardRender.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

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

int32_t TimeBandHeight(int32_t Height) { return Height / 8; }

bool NeedsUnderline(const std::string& Text) {
  return Text.find_first_of("MWZmwz") != std::string::npos;
}

namespace {

// A line under Text as DrawTextInRect centres it in Tile, below the foot of its letters.
void Underline(TDBitmap& Bitmap, TTextCanvas& Canvas, const TRect& Tile, const std::string& Text, TColor Color) {
  const TTextSize Size = Canvas.TextExtent(Text);
  const int32_t Thick = std::max(Size.Height / 14, 1);
  const int32_t CX = (Tile.Left + Tile.Right + 1) / 2, CY = (Tile.Top + Tile.Bottom + 1) / 2;
  const int32_t Bottom = CY + Size.Height / 2 - Thick;  // in the descent, clear of the letters
  Bitmap.Bar(CX - Size.Width / 2, Bottom - Thick + 1, CX + Size.Width / 2, Bottom, Color, ef16);
}

// The upright board filling the whole of Bitmap.
void DrawUpright(TDBitmap& Bitmap, const TBoardScene& Scene) {
  Bitmap.FormBitmap(Scene.Background);
  const TBoard& Board = *Scene.Board;
  if (Board.BoardWidth == 0 || Board.BoardHeight == 0) return;
  const TBoardGeometry G =
      BoardGeometry(Bitmap.Width(), Bitmap.Height(), Board.BoardWidth, Board.BoardHeight, Scene.KeepAspectRatio);
  const auto Square = [&](int32_t X, int32_t Y) -> const TSquare& {
    return Board.Board[static_cast<size_t>(X + Y * Board.BoardWidth)];
  };

  std::vector<uint8_t> Selected(Board.Board.size(), 0);
  if (Scene.Selected != nullptr)
    for (const int32_t Index : *Scene.Selected)
      if (Index >= 0 && Index < static_cast<int32_t>(Selected.size())) Selected[static_cast<size_t>(Index)] = 1;
  const auto IsSelected = [&](int32_t X, int32_t Y) { return Selected[static_cast<size_t>(X + Y * Board.BoardWidth)] != 0; };

  for (int32_t Y = 0; Y < Board.BoardHeight; ++Y)
    for (int32_t X = 0; X < Board.BoardWidth; ++X) {
      const TRect T = G.Tile(X, Y);
      Bitmap.Bar(T, IsSelected(X, Y) ? clHighlight : Scene.CubeBackground, ef16);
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

  // A board shows few distinct side texts on tiles of one or two sizes: each text is fitted
  // and broken into lines once per tile size, and drawn moved into every tile that shows it.
  struct TFitted {
    int32_t FontHeight;
    std::vector<TPlacedLine> Lines;
  };
  std::unordered_map<std::string, TFitted> Fitted;
  Canvas.Font.Color = Scene.CubeText;
  for (int32_t Y = 0; Y < Board.BoardHeight; ++Y)
    for (int32_t X = 0; X < Board.BoardWidth; ++X) {
      const std::string Text = SquareText(*Scene.Cubes, Square(X, Y));
      const TRect T = G.Tile(X, Y);
      const TRect Placed{0, 0, T.Right - T.Left, T.Bottom - T.Top};
      const std::string Key = std::to_string(Placed.Right) + "x" + std::to_string(Placed.Bottom) + ":" + Text;
      auto It = Fitted.find(Key);
      if (It == Fitted.end()) {
        const TRect Fit{G.Bevel, G.Bevel, Placed.Right - G.Bevel, Placed.Bottom - G.Bevel};
        FitFontToRect(Text, Canvas, Fit, Canvas.Font);
        It = Fitted.emplace(Key, TFitted{Canvas.Font.Height, PlaceTextInRect(Canvas, Placed, 2, 1, Text, true,
                                                                             ShadowSize(Canvas))})
                 .first;
      }
      Canvas.Font.Height = It->second.FontHeight;
      Canvas.Font.Color = IsSelected(X, Y) ? clHighlightText : Scene.CubeText;
      DrawPlacedLines(Canvas, It->second.Lines, T.Left, T.Top, ShadowSize(Canvas));
      if (Scene.UnderlineMWZ && NeedsUnderline(Text)) Underline(Bitmap, Canvas, T, Text, Canvas.Font.Color);
    }

  if (!Scene.GameRunning) Bitmap.Bar(clAppWorkSpace, ef08);
}

// Copies Source into Target at (Left, Top), turned by Rotation quarter turns clockwise; Target
// holds the turned size there.
void CopyTurned(const TDBitmap& Source, int32_t Rotation, TDBitmap& Target, int32_t Left, int32_t Top) {
  const int32_t SW = Source.Width(), SH = Source.Height();
  const bool Across = Rotation % 2 != 0;
  const int32_t TW = Across ? SH : SW, TH = Across ? SW : SH;
  for (int32_t Y = 0; Y < TH; ++Y) {
    PPixel Row = Target.GetPixelAddr(Left, Top + Y);
    for (int32_t X = 0; X < TW; ++X) {
      int32_t SX = X, SY = Y;
      switch (Rotation) {
        case 1: SX = Y; SY = SH - 1 - X; break;
        case 2: SX = SW - 1 - X; SY = SH - 1 - Y; break;
        case 3: SX = SW - 1 - Y; SY = X; break;
        default: break;
      }
      Row[X] = *Source.GetPixelAddr(SX, SY);
    }
  }
}

// The time text in large figures, centred in Band; a highlighted time in the desktop's selection colours.
void DrawTimeBand(TDBitmap& Bitmap, const TRect& Band, const TBoardScene& Scene) {
  const TColor Fill = Scene.TimeHighlighted ? clHighlight : Scene.Background;
  Bitmap.Bar(Band, Fill, ef16);
  if (!Scene.GameRunning && !Scene.TimeHighlighted) Bitmap.Bar(Band, clAppWorkSpace, ef08);
  TTextCanvas Canvas(PixelBlockOf(Bitmap));
  Canvas.BrushStyle = bsClear;
  Canvas.Font.Name = "Arial";
  Canvas.Font.Style = fsBold;
  Canvas.Font.Color = Scene.TimeHighlighted ? clHighlightText : ContrastColor(Scene.Background);
  const int32_t Margin = std::max((Band.Bottom - Band.Top + 1) / 16, 1);
  const TRect Fit{Band.Left + Margin, Band.Top + Margin, Band.Right - Margin, Band.Bottom - Margin};
  FitFontToRect(Scene.TimeText, Canvas, Fit, Canvas.Font);
  DrawTextInRect(Canvas, Band, 2, 1, Scene.TimeText, false, 0);
}

}  // namespace

int32_t SquareAt(const TBoardScene& Scene, int32_t Width, int32_t Height, int32_t X, int32_t Y, bool Inner) {
  const TBoard& Board = *Scene.Board;
  if (Board.BoardWidth <= 0 || Board.BoardHeight <= 0) return -1;
  const int32_t Band = Scene.TimeText.empty() ? 0 : TimeBandHeight(Height);
  const int32_t Rotation = ((Scene.Rotation % 4) + 4) % 4;
  // The point in the upright picture of the board area, as DrawBoard turns it into place.
  const int32_t AW = Width, AH = Height - Band;
  const bool Across = Rotation % 2 != 0;
  const int32_t SW = Across ? AH : AW, SH = Across ? AW : AH;
  const int32_t TX = X, TY = Y - Band;
  int32_t SX = TX, SY = TY;
  switch (Rotation) {
    case 1: SX = TY; SY = SH - 1 - TX; break;
    case 2: SX = SW - 1 - TX; SY = SH - 1 - TY; break;
    case 3: SX = SW - 1 - TY; SY = TX; break;
    default: break;
  }
  if (SW <= 0 || SH <= 0 || SX < 0 || SY < 0 || SX >= SW || SY >= SH) return -1;
  const TBoardGeometry G = BoardGeometry(SW, SH, Board.BoardWidth, Board.BoardHeight, Scene.KeepAspectRatio);
  if (G.AW <= 0 || G.AH <= 0 || SX < G.X0 || SY < G.Y0 || SX >= G.X0 + G.AW || SY >= G.Y0 + G.AH) return -1;
  int32_t Col = std::min((SX - G.X0) * Board.BoardWidth / G.AW, Board.BoardWidth - 1);
  int32_t Row = std::min((SY - G.Y0) * Board.BoardHeight / G.AH, Board.BoardHeight - 1);
  // The rounded tile bounds may put the point one tile further.
  while (Col > 0 && SX < G.Tile(Col, Row).Left) --Col;
  while (Col + 1 < Board.BoardWidth && SX > G.Tile(Col, Row).Right) ++Col;
  while (Row > 0 && SY < G.Tile(Col, Row).Top) --Row;
  while (Row + 1 < Board.BoardHeight && SY > G.Tile(Col, Row).Bottom) ++Row;
  if (Inner) {
    const TRect T = G.Tile(Col, Row);
    const int32_t MX = (T.Right - T.Left + 1) / 5, MY = (T.Bottom - T.Top + 1) / 5;
    if (SX < T.Left + MX || SX > T.Right - MX || SY < T.Top + MY || SY > T.Bottom - MY) return -1;
  }
  return Col + Row * Board.BoardWidth;
}

TRect SquareBounds(const TBoardScene& Scene, int32_t Width, int32_t Height, int32_t Square) {
  const TBoard& Board = *Scene.Board;
  if (Square < 0 || Square >= Board.BoardWidth * Board.BoardHeight) return {0, 0, -1, -1};
  const int32_t Band = Scene.TimeText.empty() ? 0 : TimeBandHeight(Height);
  const int32_t Rotation = ((Scene.Rotation % 4) + 4) % 4;
  const bool Across = Rotation % 2 != 0;
  const int32_t AW = Width, AH = Height - Band;
  const int32_t SW = Across ? AH : AW, SH = Across ? AW : AH;
  if (SW <= 0 || SH <= 0) return {0, 0, -1, -1};
  const TBoardGeometry G = BoardGeometry(SW, SH, Board.BoardWidth, Board.BoardHeight, Scene.KeepAspectRatio);
  const TRect T = G.Tile(Square % Board.BoardWidth, Square / Board.BoardWidth);
  // The upright tile's corners turned into place, as SquareAt turns a point back.
  TRect R = T;
  switch (Rotation) {
    case 1: R = {SH - 1 - T.Bottom, T.Left, SH - 1 - T.Top, T.Right}; break;
    case 2: R = {SW - 1 - T.Right, SH - 1 - T.Bottom, SW - 1 - T.Left, SH - 1 - T.Top}; break;
    case 3: R = {T.Top, SW - 1 - T.Right, T.Bottom, SW - 1 - T.Left}; break;
    default: break;
  }
  return {R.Left, R.Top + Band, R.Right, R.Bottom + Band};
}

void DrawBoard(TDBitmap& Bitmap, const TBoardScene& Scene) {
  if (Bitmap.Empty()) return;
  const int32_t Rotation = ((Scene.Rotation % 4) + 4) % 4;
  const int32_t Band = Scene.TimeText.empty() ? 0 : TimeBandHeight(Bitmap.Height());
  if (Rotation == 0 && Band == 0) {
    DrawUpright(Bitmap, Scene);
    return;
  }
  // The board area below the band, drawn upright apart and turned into place.
  const int32_t AW = Bitmap.Width(), AH = Bitmap.Height() - Band;
  if (AH > 0) {
    TDBitmap Upright;
    if (Rotation % 2 != 0)
      Upright.SetSize(AH, AW, clNone);
    else
      Upright.SetSize(AW, AH, clNone);
    DrawUpright(Upright, Scene);
    CopyTurned(Upright, Rotation, Bitmap, 0, Band);
  }
  if (Band > 0) DrawTimeBand(Bitmap, {0, 0, Bitmap.Width() - 1, Band - 1}, Scene);
}

TBoardScene BoardScene(const TVorkleGame& Game) {
  TBoardScene Scene;
  Scene.Board = &Game.Board;
  Scene.Cubes = &Game.Cubes;
  Scene.Background = Game.GUIParams[goBackground].Num;
  Scene.CubeBackground = Game.GUIParams[goCubeBackground].Num;
  Scene.CubeText = Game.GUIParams[goCubeText].Num;
  Scene.KeepAspectRatio = Game.GUIParams[goKeepAspectRatio].Num != 0;
  Scene.ShowCubeId = Game.GUIParams[goShowCubeId].Num != 0;
  Scene.GameRunning = Game.NewGame1Checked();
  Scene.UnderlineMWZ = Game.PlayParams[poUnderlineMWZ].Num != 0;
  return Scene;
}

void DrawBoard(TDBitmap& Bitmap, const TVorkleGame& Game) { DrawBoard(Bitmap, BoardScene(Game)); }
