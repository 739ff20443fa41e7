// The image view's owner-drawn scroll bars, the hit test that names the part under a point,
// and the frame-rate display.
#include <algorithm>
#include <string>

#include "foundation/uMath.h"
#include "foundation/uTranslate.h"
#include "graphics/uDrawText.h"
#include "platform/uClock.h"
#include "widgets/uDImage.h"

namespace {

constexpr TColor clScrollBar = static_cast<TColor>(0xFF000000);
constexpr std::array<TColor, 4> SliderColors = {0xFFE6D6, 0xF1C3AE, 0xFFE6D6, 0xF1C3AE};
constexpr std::array<TColor, 4> SliderHotColors = {0xFFFFFD, 0xFBDAB9, 0xFFFFFD, 0xFBDAB9};
constexpr TColor GripColor = 0xFEF4EE;

// The rectangle of a horizontal-bar piece spanning [A, B] along the bar and [T, U] across it,
// or of the vertical bar's piece with the axes exchanged.
TRect Piece(bool Horz, int32_t A, int32_t T, int32_t B, int32_t U) {
  return Horz ? TRect{A, T, B, U} : TRect{T, A, U, B};
}

}  // namespace

TSliderSpan SliderSpan(int32_t BarLength, int32_t ArrowSize, int32_t MinLength, int32_t UserSize, int32_t Offset) {
  const int64_t Track = int64_t{BarLength} - 2 * int64_t{ArrowSize};
  const int64_t Length = std::max<int64_t>(int64_t{BarLength} * Track / UserSize, MinLength);
  const int64_t First = (Track - Length) * Offset / (int64_t{UserSize} - BarLength) + ArrowSize;
  return {static_cast<int32_t>(First), static_cast<int32_t>(First + Length - 1)};
}

void TDImage::DrawScrollBars() {
  FScrollBarHWidth = 0;
  FScrollBarVHeight = 0;
  if (UserWidth > 0 && HType == 1 && 2 * ScrollBarVWidth < FNowMaxWidth) DrawHorzBar();
  if (UserHeight > 0 && VType == 1 && 2 * ScrollBarHHeight < FNowMaxHeight) DrawVertBar();
}

void TDImage::DrawHorzBar() {
  FScrollBarHWidth = FNowMaxWidth;
  const TSliderSpan S = SliderSpan(FNowMaxWidth, ScrollBarVWidth, ScrollBarHHeight / 2, UserWidth, FOfsX);
  SliderHX1 = S.First;
  SliderHX2 = S.Last;
  DrawScrollBar(true);
}

void TDImage::DrawVertBar() {
  FScrollBarVHeight = FNowMaxHeight;
  const TSliderSpan S = SliderSpan(FNowMaxHeight, ScrollBarHHeight, ScrollBarVWidth / 2, UserHeight, FOfsY);
  SliderVY1 = S.First;
  SliderVY2 = S.Last;
  DrawScrollBar(false);
}

// Both bars are drawn by this routine in bar coordinates: along the bar and across it.
void TDImage::DrawScrollBar(bool Horz) {
  TDBitmap& B = Bitmap();
  // Along the bar: its length, the arrow length, the slider; across it: the first and last
  // row (or column) of the bar and its thickness.
  const int32_t Len = Horz ? FScrollBarHWidth : FScrollBarVHeight;
  const int32_t Arrow = Horz ? ScrollBarVWidth : ScrollBarHHeight;
  const int32_t Thick = Horz ? ScrollBarHHeight : ScrollBarVWidth;
  const int32_t C2 = Horz ? B.Height() - 1 : B.Width() - 1;
  const int32_t C1 = C2 + 1 - Thick;
  const int32_t S1 = Horz ? SliderHX1 : SliderVY1;
  const int32_t S2 = Horz ? SliderHX2 : SliderVY2;
  const TMouseAction PartSlider = Horz ? mwScrollH : mwScrollV;
  const TMouseAction PartDown = Horz ? mwScrollHD : mwScrollVD;
  const TMouseAction PartUp = Horz ? mwScrollHU : mwScrollVU;
  const TMouseAction PartDown2 = Horz ? mwScrollHD2 : mwScrollVD2;
  const TMouseAction PartUp2 = Horz ? mwScrollHU2 : mwScrollVU2;
  const auto Hot = [&](TMouseAction Part) { return HotTrack && FMouseWhere == Part; };

  // Arrow buttons.
  const TRect ArrowDown = Piece(Horz, 0, C1, Arrow - 1, C2);
  const TRect ArrowUp = Piece(Horz, Len - Arrow, C1, Len - 1, C2);
  B.DrawArrow(ArrowDown.Left, ArrowDown.Top, ArrowDown.Right, ArrowDown.Bottom, FMouseAction == PartDown,
              Hot(PartDown), Horz ? 1 : 0, ef14);
  B.DrawArrow(ArrowUp.Left, ArrowUp.Top, ArrowUp.Right, ArrowUp.Bottom, FMouseAction == PartUp, Hot(PartUp),
              Horz ? 3 : 2, ef14);

  // Slider: frame, face, grip.
  const bool Dragged = FMouseAction == PartSlider;
  const TRect Frame = Piece(Horz, S1, C1 + 1, S2, C2 - 1);
  B.Border(Frame, Dragged ? cl3DDkShadow : clBtnHighlight, Dragged ? clBtnHighlight : cl3DDkShadow, 1, ef14);
  const bool FaceHot = Hot(PartSlider) && !MouseL;
  const TRect Face = Piece(Horz, S1 + 1, C1 + 2, S2 - 1, C2 - 2);
  B.GenerateRGBEx(Face.Left, Face.Top, Face.Right, Face.Bottom, gfFade2x, FaceHot ? SliderHotColors : SliderColors,
                  ef14, 0, nullptr);
  for (int32_t s = -1; s <= 1; ++s) {
    const int32_t G = s * RoundDiv(Thick, 6) + (S1 + S2) / 2 - RoundDiv(Thick, 24);
    const TRect Grip = Piece(Horz, G, C1 + 4, G + RoundDiv(Thick, 12), C2 - 3);
    B.BarBorder(Grip, GripColor, ef16);
  }

  // Track parts before and after the slider.
  const auto Track = [&](int32_t A1, int32_t A2, TMouseAction Part) {
    if (A1 > A2) return;
    B.Bar(Piece(Horz, A1, C1, A2, C1), DarkerColor(clScrollBar), ef12);
    B.Bar(Piece(Horz, A1, C2, A2, C2), LighterColor(clScrollBar), ef12);
    B.Bar(Piece(Horz, A1, C1 + 1, A2, C2 - 1), FMouseAction == Part ? clHighlight : clScrollBar, ef12);
  };
  Track(Arrow, S1 - 1, PartDown2);
  Track(S2 + 1, Len - Arrow - 1, PartUp2);
}

TMouseAction TDImage::HitTest(int32_t X, int32_t Y) const {
  const int32_t BW = Bitmap().Width(), BH = Bitmap().Height();
  if (X < 0 || Y < 0 || X >= BW || Y >= BH) return mwScroll;
  TMouseAction Part = mwScroll;
  if (FScrollBarVHeight > 0 && X >= BW - ScrollBarVWidth) {
    if (Y < ScrollBarHHeight)
      Part = mwScrollVD;
    else if (Y < SliderVY1)
      Part = mwScrollVD2;
    else if (Y <= SliderVY2)
      Part = mwScrollV;
    else if (Y < FScrollBarVHeight - ScrollBarHHeight)
      Part = mwScrollVU2;
    else if (Y < FScrollBarVHeight)
      Part = mwScrollVU;
  }
  if (FScrollBarHWidth > 0 && Y >= BH - ScrollBarHHeight) {
    if (X < ScrollBarVWidth)
      Part = mwScrollHD;
    else if (X < SliderHX1)
      Part = mwScrollHD2;
    else if (X <= SliderHX2)
      Part = mwScrollH;
    else if (X < FScrollBarHWidth - ScrollBarVWidth)
      Part = mwScrollHU2;
    else if (X < FScrollBarHWidth)
      Part = mwScrollHU;
  }
  return Part;
}

void TDImage::SetDrawFPS(bool Value) {
  if (Value == FDrawFPS) return;
  FDrawFPS = Value;
  FIntervalFillCount = 0;
  FIntervalStartTime = TickCount();
  FFPS = 0;
  Invalidate();
}

// Counts the fill; at least once a second the rate is recomputed. The rate, once known, is
// written right-aligned at the top of the buffer.
void TDImage::DrawFrameRate() {
  ++FIntervalFillCount;
  const uint32_t Now = TickCount();
  const uint32_t Elapsed = Now - FIntervalStartTime;
  if (Elapsed >= 1000) {
    FFPS = static_cast<uint32_t>(RoundDivU64(uint64_t{FIntervalFillCount} * 1000000, Elapsed));
    FIntervalFillCount = 0;
    FIntervalStartTime = Now;
  }
  TDBitmap& B = Bitmap();
  if (FFPS == 0 || B.Empty()) return;
  TTextCanvas Canvas(PixelBlockOf(B));
  Canvas.Font.Height = -std::clamp(std::min(width(), height()) / 4, 8, 11);
  Canvas.Font.Color = clWindowText;
  Canvas.BrushStyle = bsClear;
  std::string Fraction = std::to_string(FFPS % 1000);
  Fraction.insert(0, 3 - Fraction.size(), '0');
  const std::string Text = std::to_string(FFPS / 1000) + "." + Fraction + " " + TranslateText("FPS");
  DrawTextLine(Canvas, {2, 2, B.Width() - 3, B.Height() - 3}, Text, 1, ShadowSize(Canvas));
}
