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

// Where the underline of Text lies when DrawTextInRect centres it in the tile (0, 0, Right,
// Bottom) with this bevel: below the foot of its letters, within the tile's face.
TRect UnderlineBar(TTextCanvas& Canvas, int32_t Right, int32_t Bottom, int32_t Bevel, const std::string& Text) {
  const TTextSize Size = Canvas.TextExtent(Text);
  const int32_t Thick = std::max(Size.Height / 14, 1);
  const int32_t CX = (Right + 1) / 2, CY = (Bottom + 1) / 2;
  const int32_t Foot = CY + Size.Height / 2 - Thick;  // in the descent, clear of the letters
  // A text broken into lines is wider on one line than the tile: its line ends at the face.
  return {std::max(CX - Size.Width / 2, Bevel), Foot - Thick + 1, std::min(CX + Size.Width / 2, Right - Bevel), Foot};
}

}  // namespace

const TFittedText& TFittedTexts::Get(TTextCanvas& Canvas, int32_t Right, int32_t Bottom, int32_t Bevel,
                                     const std::string& Text) {
  std::string Key = std::to_string(Right) + "x" + std::to_string(Bottom) + "/" + std::to_string(Bevel) + ":" + Text;
  auto It = FTexts.find(Key);
  if (It != FTexts.end()) return It->second;
  if (FTexts.size() >= MaxKept) FTexts.clear();
  const TRect Fit{Bevel, Bevel, Right - Bevel, Bottom - Bevel};
  FitFontToRect(Text, Canvas, Fit, Canvas.Font);
  TFittedText Fitted{Canvas.Font.Height, PlaceTextInRect(Canvas, {0, 0, Right, Bottom}, 2, 1, Text, true,
                                                         ShadowSize(Canvas)),
                     0};
  // How far the ink reaches beyond the tile. Bound: each line's cell with its shadow and a
  // margin for letters that stand out of their cells. Within that bound the lines are drawn
  // once apart, white with their grey shadows on black (no background shows less of them),
  // and their ink measured.
  const int32_t Margin = 2 + std::abs(Fitted.FontHeight) / 4;
  const int32_t Shadow = ShadowSize(Canvas);
  const auto Reach = [&](int32_t L, int32_t T, int32_t R, int32_t B) {
    Fitted.Reach = std::max({Fitted.Reach, -L, -T, R - Right, B - Bottom});
  };
  for (const TPlacedLine& Line : Fitted.Lines) {
    const TTextSize Size = Canvas.TextExtent(Line.Text);
    Reach(Line.X - Margin, Line.Y - Margin, Line.X + Size.Width + Shadow + Margin,
          Line.Y + Size.Height + Shadow + Margin);
  }
  if (Fitted.Reach > 0 && !Fitted.Lines.empty()) {
    const int32_t Off = Fitted.Reach + 1;
    TDBitmap Ink;
    Ink.SetSize(Right + 1 + 2 * Off, Bottom + 1 + 2 * Off, clBlack);
    TTextCanvas InkCanvas(PixelBlockOf(Ink));
    InkCanvas.BrushStyle = bsClear;
    CopyFont(InkCanvas.Font, Canvas.Font);
    InkCanvas.Font.Color = clWhite;
    DrawPlacedLines(InkCanvas, Fitted.Lines, Off, Off, Shadow);
    TRect Box{Ink.Width(), Ink.Height(), -1, -1};
    for (int32_t Y = 0; Y < Ink.Height(); ++Y)
      for (int32_t X = 0; X < Ink.Width(); ++X)
        if ((Ink.GetPixelAddr(X, Y)->L & 0xFFFFFF) != 0)
          Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X), std::max(Box.Bottom, Y)};
    // Ink at the edge of the bound keeps the bound.
    if (Box.Left > 0 && Box.Top > 0 && Box.Right < Ink.Width() - 1 && Box.Bottom < Ink.Height() - 1) {
      Fitted.Reach = 0;
      if (Box.Left <= Box.Right) Reach(Box.Left - Off, Box.Top - Off, Box.Right - Off, Box.Bottom - Off);
    }
  }
  if (NeedsUnderline(Text)) {
    const TRect Bar = UnderlineBar(Canvas, Right, Bottom, Bevel, Text);
    Reach(Bar.Left, Bar.Top, Bar.Right, Bar.Bottom);
  }
  FReach = std::max(FReach, Fitted.Reach);
  return FTexts.emplace(std::move(Key), std::move(Fitted)).first->second;
}

namespace {

// Draws the layers of the tiles of Squares (row by row order) into Target, whose pixel (0, 0) is
// the point (OX, OY) of the upright picture: every tile's face and bevel, then the cube
// numbers, the texts and the cursor's frame, as the whole picture stacks them; what falls
// outside Target is left out.
void DrawTileLayers(TDBitmap& Target, int32_t OX, int32_t OY, const TBoardScene& Scene, const TBoardGeometry& G,
                    const std::vector<int32_t>& Squares, const std::vector<uint8_t>& Selected,
                    TFittedTexts& Fitted) {
  const TBoard& Board = *Scene.Board;
  const auto Tile = [&](int32_t Square) {
    const TRect T = G.Tile(Square % Board.BoardWidth, Square / Board.BoardWidth);
    return TRect{T.Left - OX, T.Top - OY, T.Right - OX, T.Bottom - OY};
  };
  const auto IsSelected = [&](int32_t Square) { return Selected[static_cast<size_t>(Square)] != 0; };
  for (const int32_t Square : Squares) {
    const TRect T = Tile(Square);
    Target.Bar(T, IsSelected(Square) ? clHighlight : Scene.CubeBackground, ef16);
    Target.Border(T, clWhite, clBlack, G.Bevel, ef08);
  }

  TTextCanvas Canvas(PixelBlockOf(Target));
  Canvas.BrushStyle = bsClear;
  Canvas.Font.Name = "Arial";
  Canvas.Font.Style = fsBold;

  if (Scene.ShowCubeId && G.S >= MinCubeIdSquare) {
    Canvas.Font.SetSize(8);
    Canvas.Font.Color = ContrastColor(Scene.CubeBackground);
    for (const int32_t Square : Squares) {
      const TSquare& Sq = Board.Board[static_cast<size_t>(Square)];
      const std::string Text =
          FormatNumber(Sq.CubeIndex, 0, nfLocale) + "." + FormatNumber(Sq.CubeSide, 0, nfLocale);
      DrawTextInRect(Canvas, Tile(Square), 0, 0, Text, true, 0);
    }
  }

  Canvas.Font.Color = Scene.CubeText;
  for (const int32_t Square : Squares) {
    const std::string Text = SquareText(*Scene.Cubes, Board.Board[static_cast<size_t>(Square)]);
    const TRect T = Tile(Square);
    const TFittedText& Fit = Fitted.Get(Canvas, T.Right - T.Left, T.Bottom - T.Top, G.Bevel, Text);
    Canvas.Font.Height = Fit.FontHeight;
    Canvas.Font.Color = IsSelected(Square) ? clHighlightText : Scene.CubeText;
    DrawPlacedLines(Canvas, Fit.Lines, T.Left, T.Top, ShadowSize(Canvas));
    if (Scene.UnderlineMWZ && NeedsUnderline(Text)) {
      const TRect Bar = UnderlineBar(Canvas, T.Right - T.Left, T.Bottom - T.Top, G.Bevel, Text);
      Target.Bar(T.Left + Bar.Left, T.Top + Bar.Top, T.Left + Bar.Right, T.Top + Bar.Bottom, Canvas.Font.Color, ef16);
    }
  }

  if (std::find(Squares.begin(), Squares.end(), Scene.Cursor) != Squares.end()) {
    // A frame just inside the bevel (over it on tiles too small for both), in the colour that
    // stands out from the tile's face; it never leaves the tile.
    const TRect T = Tile(Scene.Cursor);
    TRect F{T.Left + G.Bevel, T.Top + G.Bevel, T.Right - G.Bevel, T.Bottom - G.Bevel};
    if (F.Right - F.Left < 2 || F.Bottom - F.Top < 2) F = T;
    const int32_t Thick = std::clamp(std::max(G.S / 16, 2), 1, std::max(std::min(F.Right - F.Left + 1, F.Bottom - F.Top + 1) / 2, 1));
    const TColor Frame = ContrastColor(ResolveColor(IsSelected(Scene.Cursor) ? clHighlight : Scene.CubeBackground));
    Target.Border(F, Frame, Frame, Thick, ef16);
  }
}

// The marked squares of Scene as one flag per square.
std::vector<uint8_t> SelectedFlags(const TBoardScene& Scene) {
  std::vector<uint8_t> Selected(Scene.Board->Board.size(), 0);
  if (Scene.Selected != nullptr)
    for (const int32_t Index : *Scene.Selected)
      if (Index >= 0 && Index < static_cast<int32_t>(Selected.size())) Selected[static_cast<size_t>(Index)] = 1;
  return Selected;
}

// The upright board filling the whole of Bitmap.
void DrawUpright(TDBitmap& Bitmap, const TBoardScene& Scene, TFittedTexts& Fitted) {
  Bitmap.FormBitmap(Scene.Background);
  const TBoard& Board = *Scene.Board;
  if (Board.BoardWidth == 0 || Board.BoardHeight == 0) return;
  const TBoardGeometry G =
      BoardGeometry(Bitmap.Width(), Bitmap.Height(), Board.BoardWidth, Board.BoardHeight, Scene.KeepAspectRatio);
  std::vector<int32_t> All(Board.Board.size());
  for (size_t I = 0; I < All.size(); ++I) All[I] = static_cast<int32_t>(I);
  DrawTileLayers(Bitmap, 0, 0, Scene, G, All, SelectedFlags(Scene), Fitted);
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

// Where the rectangle R of an upright board area of SW x SH lies once the area is turned by
// Rotation quarter turns and placed Band pixels down, as DrawBoard places it.
TRect TurnedRect(const TRect& R, int32_t Rotation, int32_t SW, int32_t SH, int32_t Band) {
  TRect T = R;
  switch (Rotation) {
    case 1: T = {SH - 1 - R.Bottom, R.Left, SH - 1 - R.Top, R.Right}; break;
    case 2: T = {SW - 1 - R.Right, SH - 1 - R.Bottom, SW - 1 - R.Left, SH - 1 - R.Top}; break;
    case 3: T = {R.Top, SW - 1 - R.Right, R.Bottom, SW - 1 - R.Left}; break;
    default: break;
  }
  return {T.Left, T.Top + Band, T.Right, T.Bottom + Band};
}

int32_t QuarterTurns(const TBoardScene& Scene) { return ((Scene.Rotation % 4) + 4) % 4; }

int32_t BandOf(const TBoardScene& Scene, int32_t Height) {
  return Scene.TimeText.empty() ? 0 : TimeBandHeight(Height);
}

// The size of the upright board area of a Width x Height picture of Scene.
void UprightSize(const TBoardScene& Scene, int32_t Width, int32_t Height, int32_t& SW, int32_t& SH) {
  const int32_t AH = Height - BandOf(Scene, Height);
  const bool Across = QuarterTurns(Scene) % 2 != 0;
  SW = Across ? AH : Width;
  SH = Across ? Width : AH;
}

}  // namespace

int32_t SquareAt(const TBoardScene& Scene, int32_t Width, int32_t Height, int32_t X, int32_t Y, bool Inner) {
  const TBoard& Board = *Scene.Board;
  if (Board.BoardWidth <= 0 || Board.BoardHeight <= 0) return -1;
  const int32_t Band = BandOf(Scene, Height);
  const int32_t Rotation = QuarterTurns(Scene);
  // The point in the upright picture of the board area, as DrawBoard turns it into place.
  int32_t SW = 0, SH = 0;
  UprightSize(Scene, Width, Height, SW, SH);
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
  // The upright tile turned into place, as SquareAt turns a point back.
  return TurnedRect(G.Tile(Square % Board.BoardWidth, Square / Board.BoardWidth), Rotation, SW, SH, Band);
}

namespace {

void DrawWhole(TDBitmap& Bitmap, const TBoardScene& Scene, TFittedTexts& Fitted) {
  if (Bitmap.Empty()) return;
  const int32_t Rotation = QuarterTurns(Scene);
  const int32_t Band = BandOf(Scene, Bitmap.Height());
  if (Rotation == 0 && Band == 0) {
    DrawUpright(Bitmap, Scene, Fitted);
    return;
  }
  // The board area below the band, drawn upright apart and turned into place.
  if (Bitmap.Height() - Band > 0) {
    int32_t SW = 0, SH = 0;
    UprightSize(Scene, Bitmap.Width(), Bitmap.Height(), SW, SH);
    TDBitmap Upright;
    Upright.SetSize(SW, SH, clNone);
    DrawUpright(Upright, Scene, Fitted);
    CopyTurned(Upright, Rotation, Bitmap, 0, Band);
  }
  if (Band > 0) DrawTimeBand(Bitmap, {0, 0, Bitmap.Width() - 1, Band - 1}, Scene);
}

}  // namespace

void DrawBoard(TDBitmap& Bitmap, const TBoardScene& Scene) {
  TFittedTexts Fitted;
  DrawWhole(Bitmap, Scene, Fitted);
}

void TBoardPainter::Draw(TDBitmap& Bitmap, const TBoardScene& Scene) {
  DrawWhole(Bitmap, Scene, FFitted);
  FLast = Scene;
  FLast.Selected = nullptr;
  FLastSquares = Scene.Board != nullptr ? Scene.Board->Board : std::vector<TSquare>{};
  FLastSetId = Scene.Cubes != nullptr ? Scene.Cubes->SetId() : 0;
  FLastPixels = Bitmap.Data();
  FLastWidth = Bitmap.Width();
  FLastHeight = Bitmap.Height();
  FLastSelected = Scene.Board != nullptr ? SelectedFlags(Scene) : std::vector<uint8_t>{};
  FDrawn = true;
}

bool TBoardPainter::SameLook(const TDBitmap& Bitmap, const TBoardScene& Scene) const {
  const TBoardScene& L = FLast;
  return FDrawn && Bitmap.Data() == FLastPixels && Bitmap.Width() == FLastWidth && Bitmap.Height() == FLastHeight &&
         Scene.Board == L.Board && Scene.Cubes == L.Cubes && Scene.Background == L.Background &&
         Scene.CubeBackground == L.CubeBackground && Scene.CubeText == L.CubeText &&
         Scene.KeepAspectRatio == L.KeepAspectRatio && Scene.ShowCubeId == L.ShowCubeId &&
         Scene.GameRunning == L.GameRunning && Scene.UnderlineMWZ == L.UnderlineMWZ &&
         QuarterTurns(Scene) == QuarterTurns(L) && Scene.TimeText == L.TimeText &&
         Scene.TimeHighlighted == L.TimeHighlighted && Scene.Board->Board == FLastSquares &&
         Scene.Cubes->SetId() == FLastSetId;
}

std::vector<TRect> TBoardPainter::Update(TDBitmap& Bitmap, const TBoardScene& Scene) {
  if (Bitmap.Empty()) return {};
  const std::vector<TRect> Whole = {{0, 0, Bitmap.Width() - 1, Bitmap.Height() - 1}};
  if (Scene.Board == nullptr || Scene.Board->BoardWidth <= 0 || Scene.Board->BoardHeight <= 0 ||
      !SameLook(Bitmap, Scene)) {
    Draw(Bitmap, Scene);
    return Whole;
  }
  const TBoard& Board = *Scene.Board;
  int32_t SW = 0, SH = 0;
  UprightSize(Scene, Bitmap.Width(), Bitmap.Height(), SW, SH);
  const TBoardGeometry G = BoardGeometry(std::max(SW, 1), std::max(SH, 1), Board.BoardWidth, Board.BoardHeight,
                                         Scene.KeepAspectRatio);
  // How many tiles away a tile's ink may show: letters larger than their tiles reach into
  // their neighbours, which are then drawn again too. Ink that may reach past the board's edge
  // (onto the dithered background) or tiles without pixels take the whole picture.
  const int32_t Least = std::min(G.AW / Board.BoardWidth, G.AH / Board.BoardHeight);
  const int32_t Around = Least > 0 ? (FFitted.Reach() + Least - 1) / Least : Board.BoardWidth + Board.BoardHeight;
  const std::vector<uint8_t> Selected = SelectedFlags(Scene);
  std::vector<uint8_t> Redraw(Selected.size(), 0);
  for (int32_t Square = 0; Square < static_cast<int32_t>(Selected.size()); ++Square) {
    const size_t I = static_cast<size_t>(Square);
    if (Selected[I] == FLastSelected[I] && (Square == Scene.Cursor) == (Square == FLast.Cursor)) continue;
    const int32_t X = Square % Board.BoardWidth, Y = Square / Board.BoardWidth;
    if (Around > 0 && (X < Around || Y < Around || X >= Board.BoardWidth - Around || Y >= Board.BoardHeight - Around)) {
      Draw(Bitmap, Scene);
      return Whole;
    }
    for (int32_t NY = Y - Around; NY <= Y + Around; ++NY)
      for (int32_t NX = X - Around; NX <= X + Around; ++NX) Redraw[static_cast<size_t>(NX + NY * Board.BoardWidth)] = 1;
  }
  std::vector<TRect> Changed;
  for (int32_t Square = 0; Square < static_cast<int32_t>(Redraw.size()); ++Square)
    if (Redraw[static_cast<size_t>(Square)] != 0) {
      const TRect R = RedrawTile(Bitmap, Scene, G, Around, Square, Selected);
      if (R.Left <= R.Right && R.Top <= R.Bottom) Changed.push_back(R);
    }
  FLastSelected = Selected;
  FLast.Cursor = Scene.Cursor;
  return Changed;
}

TRect TBoardPainter::RedrawTile(TDBitmap& Bitmap, const TBoardScene& Scene, const TBoardGeometry& G, int32_t Around,
                                int32_t Square, const std::vector<uint8_t>& Selected) {
  const TBoard& Board = *Scene.Board;
  const int32_t X = Square % Board.BoardWidth, Y = Square / Board.BoardWidth;
  const TRect T = G.Tile(X, Y);
  if (T.Right < T.Left || T.Bottom < T.Top) return {0, 0, -1, -1};
  // The tile with the texts of the tiles around that may reach into it, in the order the
  // whole picture draws them.
  std::vector<int32_t> Squares;
  for (int32_t NY = std::max(Y - Around, 0); NY <= std::min(Y + Around, Board.BoardHeight - 1); ++NY)
    for (int32_t NX = std::max(X - Around, 0); NX <= std::min(X + Around, Board.BoardWidth - 1); ++NX)
      Squares.push_back(NX + NY * Board.BoardWidth);
  FScratch.SetSize(T.Right - T.Left + 1, T.Bottom - T.Top + 1, clNone);
  DrawTileLayers(FScratch, T.Left, T.Top, Scene, G, Squares, Selected, FFitted);
  if (!Scene.GameRunning) FScratch.Bar(clAppWorkSpace, ef08);
  int32_t SW = 0, SH = 0;
  UprightSize(Scene, Bitmap.Width(), Bitmap.Height(), SW, SH);
  const TRect Placed = TurnedRect(T, QuarterTurns(Scene), SW, SH, BandOf(Scene, Bitmap.Height()));
  CopyTurned(FScratch, QuarterTurns(Scene), Bitmap, Placed.Left, Placed.Top);
  return Placed;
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
