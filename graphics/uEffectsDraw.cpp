// Drawing operations of TDBitmap: fills, borders, lines, copies, tiling and colour operations.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/uRandom.h"
#include "graphics/uDBitmap.h"
#include "platform/gui/uCanvas.h"

namespace {

// Exchanges bytes 0 and 2 and keeps bytes 1 and 3; for example 0x11223344 becomes 0x11443322.
constexpr uint32_t SwapBytes02(uint32_t V) {
  return (V & 0xFF00FF00u) | ((V >> 16) & 0xFF) | ((V & 0xFF) << 16);
}

// Restores a bitmap's clip window when it goes out of scope.
class TClipGuard {
 public:
  // Saves the window when the guard is built, and the destructor puts it back on every way out of
  // the caller's scope, early returns included.
  explicit TClipGuard(TDBitmap& Bmp) : FBmp(Bmp), FSaved(Bmp.CutWindow()) {}
  ~TClipGuard() { FBmp.SetCutWindow(FSaved); }
  TClipGuard(const TClipGuard&) = delete;
  TClipGuard& operator=(const TClipGuard&) = delete;

 private:
  // Held by reference, so the guard must not outlive the bitmap.
  TDBitmap& FBmp;
  TRect FSaved;
};

// The clip window limited to the pixels that exist (the window may be set without checks).
TRect DrawableWindow(const TDBitmap& Bmp) {
  // The result can be empty (Left above Right, or Top above Bottom) when the window lies wholly
  // outside the bitmap, so every caller checks its clipped range before writing.
  const TRect W = Bmp.CutWindow();
  return {std::max(W.Left, 0), std::max(W.Top, 0), std::min(W.Right, Bmp.Width() - 1),
          std::min(W.Bottom, Bmp.Height() - 1)};
}

// Width x Rows pixels (rows Step apart) blended with the constant C in the rounded arithmetic,
// one loop per effect. The sixteenths weigh bytes 0 and 2 together in the halves of a word
// (each weighted sum stays below 4096) and byte 1 alone, and keep the fourth byte.
template <TEffect E>
void RoundedRectOf(uint32_t* P, std::ptrdiff_t Step, int32_t Width, int32_t Rows, uint32_t C) {
  // Worked example for ef04 with C byte 0 equal to 200 and D byte 0 equal to 100: Even's low half
  // is 200*4+8 = 808, plus 100*12 = 1200, gives 2008 >> 4 = 125. That matches BlendPixel's
  // (4*200+12*100+8) >> 4. At most 255*16+8 = 4088, so the low half never carries into the high
  // half.
  for (int32_t Y = 0; Y < Rows; ++Y, P += Step) {
    if constexpr (E >= ef01 && E <= ef15) {
      // The bias follows BlendPixel's rounded rule: 8 for every sixteenth except ef08. The sums
      // that depend only on C are worked out once per row.
      constexpr uint32_t N = E, Bias = E == ef08 ? 0 : 8;
      const uint32_t Even = (C & 0x00FF00FFu) * N + Bias * 0x00010001u, Odd = ((C >> 8) & 0xFFu) * N + Bias;
      for (int32_t X = 0; X < Width; ++X) {
        const uint32_t D = P[X];
        P[X] = (D & 0xFF000000u) | ((((D & 0x00FF00FFu) * (16 - N) + Even) >> 4) & 0x00FF00FFu) |
               (((((D >> 8) & 0xFFu) * (16 - N) + Odd) >> 4) << 8);
      }
    } else {
      // Every other effect goes through the reference BlendPixel, pixel by pixel.
      for (int32_t X = 0; X < Width; ++X) P[X] = BlendPixel(bmRounded, E, P[X], C);
    }
  }
}

using TRectLoop = void (*)(uint32_t*, std::ptrdiff_t, int32_t, int32_t, uint32_t);

// Builds, at compile time, one RoundedRectOf instantiation per enumerator from 0 to efDif, so that
// a table position equals the effect's value.
template <size_t... I>
constexpr std::array<TRectLoop, efDif + 1> RectLoopTable(std::index_sequence<I...>) {
  return {&RoundedRectOf<static_cast<TEffect>(I)>...};
}

// Indexed directly by Effect, so Effect must not exceed efDif.
constexpr std::array<TRectLoop, efDif + 1> RoundedRectLoops = RectLoopTable(std::make_index_sequence<efDif + 1>());

// From this width on rows go through the vector row loops, which need a source row.
constexpr int32_t VectorRunLength = 16;
// Widths above this are blended in chunks of at most 256 columns, so the constant source row stays
// a fixed stack array.
constexpr int32_t SourceRowLength = 256;

// Width x Rows pixels (rows Step apart) blended with C in the rounded arithmetic of PutPixel;
// nothing when either count is below 1.
void RoundedRect(uint32_t* P, std::ptrdiff_t Step, int32_t Width, int32_t Rows, TEffect Effect, uint32_t C) {
  // Fewer than 16 columns use the template loop. Wider runs fill a row of C and hand it to
  // BlendRect with source step 0, so every destination row reads the same source row. Example:
  // width 600 runs as chunks of 256, 256 and 88, each no longer than the filled part of Source.
  if (Width < 1 || Rows < 1) return;
  if (Width < VectorRunLength) {
    RoundedRectLoops[Effect](P, Step, Width, Rows, C);
    return;
  }
  std::array<uint32_t, SourceRowLength> Source;
  std::fill_n(Source.begin(), std::min(Width, SourceRowLength), C);
  for (int32_t Done = 0; Done < Width; Done += SourceRowLength)
    BlendRect(P + Done, Step, Source.data(), 0, std::min(Width - Done, SourceRowLength), Rows, Effect, bmRounded,
              skNone, 0);
}

// Border of Lines rings nested without touching (X2 - X1 and Y2 - Y1 at least 2 Lines, so the
// innermost ring is at least 3 pixels wide and high), drawn by rows and bands with the pixels
// and arithmetic of the ring-by-ring lines. Step is the bitmap's row step.
void BorderRows(TDBitmap& Bmp, std::ptrdiff_t Step, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C1,
                TColor C2, int32_t Lines, TEffect Effect, bool Corners, uint32_t M) {
  // The rings are nested without touching, so every pixel is drawn once and the order of the
  // pixels does not matter. A row that is the top of ring i holds the outer rings' left edges
  // and ring i's top edge in C1, ring i's top-right corner, and the outer rings' right edges
  // in C2; the bottom of ring i likewise. The rows between hold the left edges of all rings,
  // a band in C1, and their right edges, a band in C2.
  const TRect W = DrawableWindow(Bmp);
  // A colour of clNone leaves its pixels untouched, and it is never converted.
  const bool Draw1 = C1 != clNone, Draw2 = C2 != clNone;
  const uint32_t S1 = Draw1 ? Bmp.ColorToRGBStack(C1) : 0, S2 = Draw2 ? Bmp.ColorToRGBStack(C2) : 0;
  // The part of columns XA ... XB in rows YA ... YB inside the clip window.
  const auto Part = [&](int32_t XA, int32_t YA, int32_t XB, int32_t YB, bool Draw, uint32_t S) {
    XA = std::max(XA, W.Left);
    XB = std::min(XB, W.Right);
    YA = std::max(YA, W.Top);
    YB = std::min(YB, W.Bottom);
    if (Draw && XA <= XB && YA <= YB)
      RoundedRect(&Bmp.GetPixelAddr(XA, YA)->L, Step, XB - XA + 1, YB - YA + 1, Effect, S);
  };
  for (int32_t I = 0; I < Lines; ++I) {
    const int32_t T = Y1 + I, B = Y2 - I;
    Part(X1, T, X2 - I - 1, T, Draw1, S1);
    Part(X2 - I, T, X2 - I, T, Corners, M);
    Part(X2 - I + 1, T, X2, T, Draw2, S2);
    // Bottom row of ring I: the outer rings' left edges in C1, the corner at X1+I, then ring I's
    // bottom edge together with the outer rings' right edges in C2.
    Part(X1, B, X1 + I - 1, B, Draw1, S1);
    Part(X1 + I, B, X1 + I, B, Corners, M);
    Part(X1 + I + 1, B, X2, B, Draw2, S2);
  }
  // Rows strictly between the innermost top and bottom: a band of Lines columns on each side. The
  // interior is not touched.
  Part(X1, Y1 + Lines, X1 + Lines - 1, Y2 - Lines, Draw1, S1);
  Part(X2 - Lines + 1, Y1 + Lines, X2, Y2 - Lines, Draw2, S2);
}

}  // namespace

// Points outside the drawable window are dropped without error. The pixel is blended with the
// rounded arithmetic.
void TDBitmap::PutPixel(int32_t X, int32_t Y, TEffect Effect, uint32_t C) {
  const TRect W = DrawableWindow(*this);
  if (X < W.Left || X > W.Right || Y < W.Top || Y > W.Bottom) return;
  uint32_t& P = GetPixelAddr(X, Y)->L;
  P = BlendPixel(bmRounded, Effect, P, C);
}

// One row, so the row steps of 0 are never used.
void TDBitmap::BlendRow(PPixel Dst, const TRGBA* Src, int32_t Count, TEffect Effect) {
  BlendRect(&Dst->L, 0, &Src->L, 0, Count, 1, Effect, bmRounded, skNone, 0);
}

// Does nothing for ef00, for clNone or on an empty bitmap. The corners may come in either order
// and are clipped to the drawable window before the single FillRect.
void TDBitmap::Bar(int32_t XD1, int32_t YD1, int32_t XD2, int32_t YD2, TColor C, TEffect Effect) {
  if (Effect == ef00 || C == clNone || Empty()) return;
  const uint32_t S = ColorToRGBStack(C);
  if (XD1 > XD2) std::swap(XD1, XD2);
  if (YD1 > YD2) std::swap(YD1, YD2);
  const TRect W = DrawableWindow(*this);
  XD1 = std::max(XD1, W.Left);
  YD1 = std::max(YD1, W.Top);
  XD2 = std::min(XD2, W.Right);
  YD2 = std::min(YD2, W.Bottom);
  if (XD1 > XD2 || YD1 > YD2) return;
  TSkip Skip = skNone;
  uint32_t SkipPixel = 0;
  // On a transparent bitmap, pixels of the transparent colour stay as they are. With ef16 they
  // must match in all four bytes, with other effects in bytes 0 to 2.
  if (Transparent && TransparentColor != clNone) {
    Skip = Effect == ef16 ? skDestWhole : skDest;
    SkipPixel = ColorToRGBStack(TransparentColor);
  }
  FillRect(&GetPixelAddr(XD1, YD1)->L, RowStep(), XD2 - XD1 + 1, YD2 - YD1 + 1, Effect, S, Skip,
           SkipPixel);
}

// Of the effect, only ef00 is looked at. The rectangle is drawn by the vector graphics in the
// opaque colour, with a pen width of 1.
void TDBitmap::Bar(double XD1, double YD1, double XD2, double YD2, TColor C, TEffect Effect) {
  if (Effect == ef00 || C == clNone || Empty()) return;
  GPGraphic().Rectangle(XD1, YD1, XD2, YD2, OpaqueColor(C), 1);
}

// Paints everything outside the rectangle as four bars: full-width bands above and below, then the
// left and right parts within the rectangle's rows.
void TDBitmap::AntiBar(int32_t XD1, int32_t YD1, int32_t XD2, int32_t YD2, TColor C, TEffect Effect) {
  Bar(0, 0, FWidth - 1, YD1 - 1, C, Effect);
  Bar(0, YD2 + 1, FWidth - 1, FHeight - 1, C, Effect);
  Bar(0, YD1, XD1 - 1, YD2, C, Effect);
  Bar(XD2 + 1, YD1, FWidth - 1, YD2, C, Effect);
}

void TDBitmap::Border(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C1, TColor C2,
                      int32_t Lines, TEffect Effect) {
  if (Lines <= 0 || Empty()) return;
  // Corner pixels are drawn only when both colours are set. They take the mixture M.
  const bool Corners = C1 != clNone && C2 != clNone;
  uint32_t M = 0;
  if (Corners) {
    // M is the byte-wise average, rounded down, of the two ColorToRGB values (byte values 255 and
    // 0 give 127). Bytes 0 and 2 are then exchanged, and the result is used directly as a pixel.
    const uint32_t A = static_cast<uint32_t>(ColorToRGB(C1)), B = static_cast<uint32_t>(ColorToRGB(C2));
    for (int Shift = 0; Shift < 24; Shift += 8)
      M |= ((((A >> Shift) & 0xFF) + ((B >> Shift) & 0xFF)) >> 1) << Shift;
    M = SwapBytes02(M);
  }
  if (X2 - X1 >= 2 * Lines && Y2 - Y1 >= 2 * Lines) {
    BorderRows(*this, RowStep(), X1, Y1, X2, Y2, C1, C2, Lines, Effect, Corners, M);
    return;
  }
  // Rings that meet or cross: each ring's lines as they are.
  for (int32_t I = 0; I < Lines; ++I) {
    // Each ring is top and left in C1 and bottom and right in C2, each line leaving one end out.
    // The two corners (L,B) and (R,T) are then set with M, so no pixel of a ring is blended twice.
    const int32_t L = X1 + I, T = Y1 + I, R = X2 - I, B = Y2 - I;
    Line(L, T, R - 1, T, C1, Effect);
    Line(L, T + 1, L, B - 1, C1, Effect);
    Line(L + 1, B, R, B, C2, Effect);
    Line(R, T + 1, R, B - 1, C2, Effect);
    if (Corners) {
      PutPixel(L, B, Effect, M);
      PutPixel(R, T, Effect, M);
    }
  }
}

void TDBitmap::Border(TColor C1, TColor C2, int32_t Lines, TEffect Effect) {
  // Drawn only when Lines is below both the width and the height.
  if (Lines < FWidth && Lines < FHeight) Border(0, 0, FWidth - 1, FHeight - 1, C1, C2, Lines, Effect);
}

void TDBitmap::Border(double X1, double Y1, double X2, double Y2, TColor C1, TColor C2, int32_t Lines,
                      TEffect Effect) {
  // Needs both colours. The mix colour marks the two corner dots of each ring.
  if (Lines <= 0 || Empty() || Effect == ef00 || C1 == clNone || C2 == clNone) return;
  TVectorGraphics& G = GPGraphic();
  const uint32_t A = OpaqueColor(C1), B = OpaqueColor(C2), M = OpaqueColor(MixColors(C1, C2));
  for (int32_t I = 0; I < Lines; ++I) {
    const double L = X1 + I, T = Y1 + I, R = X2 - I - 1, Bt = Y2 - I - 1;
    G.Line(L, T, R - 1, T, A, 1);
    G.Line(L, T + 1, L, Bt - 1, A, 1);
    G.Line(L + 1, Bt, R, Bt, B, 1);
    G.Line(R, T + 1, R, Bt - 1, B, 1);
    G.Dot(L, Bt, M);
    G.Dot(R, T, M);
  }
}

void TDBitmap::BarBorder(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C, TEffect Effect) {
  // The interior is filled inside a one-pixel frame. The frame is black at the top and left, white
  // at the bottom and right, at half the effect's value (ef16 gives ef08, efAdd gives ef08).
  Bar(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1, C, Effect);
  Border(X1, Y1, X2, Y2, clBlack, clWhite, 1, static_cast<TEffect>(Effect / 2));
}

void TDBitmap::Rec(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C, TEffect Effect) {
  // A rectangle of zero width or height draws nothing.
  if (X1 == X2 || Y1 == Y2) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  // Each side leaves out one end, so each corner is drawn exactly once. Effects such as efAdd
  // would otherwise apply twice there.
  Line(X1, Y1, X2 - 1, Y1, C, Effect);
  Line(X1, Y1 + 1, X1, Y2, C, Effect);
  Line(X1 + 1, Y2, X2, Y2, C, Effect);
  Line(X2, Y1, X2, Y2 - 1, C, Effect);
}

void TDBitmap::Rec(double X1, double Y1, double X2, double Y2, TColor C, double Width) {
  if (C == clNone || Empty()) return;
  GPGraphic().Rectangle(X1, Y1, X2, Y2, OpaqueColor(C), Width);
}

void TDBitmap::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, TEffect Effect) {
  // Horizontal and vertical lines keep the effect through LineFast. Slanted ones go to the vector
  // graphics, which only test for ef00.
  if (X1 == X2 || Y1 == Y2) {
    LineFast(X1, Y1, X2, Y2, Color, Effect);
  } else if (Effect != ef00 && Color != clNone && !Empty()) {
    GPGraphic().Line(X1, Y1, X2, Y2, OpaqueColor(Color), 1);
  }
}

void TDBitmap::Line(double X1, double Y1, double X2, double Y2, TColor Color, TEffect Effect, double Width) {
  if (Effect == ef00 || Color == clNone || Empty()) return;
  GPGraphic().Line(X1, Y1, X2, Y2, OpaqueColor(Color), Width);
}

void TDBitmap::LineFast(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, TEffect Effect) {
  if (Effect == ef00 || Color == clNone || Empty()) return;
  const uint32_t C = ColorToRGBStack(Color);
  // Vertical: one column, blended as a 1-wide RoundedRect that steps by the row step.
  if (X1 == X2) {
    // The pixels PutPixel would draw: the part of the column inside the clip window.
    const TRect W = DrawableWindow(*this);
    if (X1 < W.Left || X1 > W.Right) return;
    if (Y1 > Y2) std::swap(Y1, Y2);
    Y1 = std::max(Y1, W.Top);
    Y2 = std::min(Y2, W.Bottom);
    if (Y1 <= Y2) RoundedRect(&GetPixelAddr(X1, Y1)->L, RowStep(), 1, Y2 - Y1 + 1, Effect, C);
  } else if (Y1 == Y2) {
    const TRect W = DrawableWindow(*this);
    if (Y1 < W.Top || Y1 > W.Bottom) return;
    if (X1 > X2) std::swap(X1, X2);
    X1 = std::max(X1, W.Left);
    X2 = std::min(X2, W.Right);
    // Horizontal: a single row, so the step is 0.
    if (X1 <= X2) RoundedRect(&GetPixelAddr(X1, Y1)->L, 0, X2 - X1 + 1, 1, Effect, C);
  } else {
    // Bresenham along the longer axis from the end with the smaller coordinate on it.
    const bool AlongX = std::abs(X2 - X1) >= std::abs(Y2 - Y1);
    // Swaps the ends so that the loop always moves forward on the major axis.
    if (AlongX ? X1 > X2 : Y1 > Y2) {
      std::swap(X1, X2);
      std::swap(Y1, Y2);
    }
    const int32_t Major = AlongX ? X2 - X1 : Y2 - Y1;
    const int32_t MinorDelta = AlongX ? Y2 - Y1 : X2 - X1;
    const int32_t Minor = std::abs(MinorDelta), MinorStep = MinorDelta < 0 ? -1 : 1;
    // Trace from (0,0) to (4,2): Major 4, Minor 2, Err starts at 0. The pixels are (0,0), (1,1),
    // (2,1), (3,2), (4,2); that is Major+1 pixels, each clipped by PutPixel.
    int32_t Err = 2 * Minor - Major;
    int32_t X = X1, Y = Y1;
    for (int32_t I = 0; I <= Major; ++I) {
      PutPixel(X, Y, Effect, C);
      if (Err >= 0) {
        (AlongX ? Y : X) += MinorStep;
        Err -= 2 * Major;
      }
      Err += 2 * Minor;
      ++(AlongX ? X : Y);
    }
  }
}

void TDBitmap::LineFast(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, TEffect Effect,
                        int32_t Width) {
  // Slanted lines draw nothing. A point counts as vertical.
  if (X1 != X2 && Y1 != Y2) return;
  Width = std::max(Width, 1);
  const bool Horizontal = Y1 == Y2 && X1 != X2;
  if (Horizontal ? X1 > X2 : Y1 > Y2) {
    std::swap(X1, X2);
    std::swap(Y1, Y2);
  }
  // Offsets run from -(Width-1)/2 to Width/2, so Width 4 gives -1 to 2. Each parallel line is
  // lengthened by |O| at both ends.
  for (int32_t O = -((Width - 1) / 2); O <= Width / 2; ++O) {
    const int32_t A = std::abs(O);
    if (Horizontal)
      Line(X1 - A, Y1 + O, X2 + A, Y2 + O, Color, Effect);
    else
      Line(X1 + O, Y1 - A, X2 + O, Y2 + A, Color, Effect);
  }
}

void TDBitmap::Cross(int32_t X1, int32_t Y1, int32_t Size, TColor C, TEffect Effect) {
  // Both arms are 2*Size+1 pixels long, and the centre is blended twice.
  Line(X1 - Size, Y1, X1 + Size, Y1, C, Effect);
  Line(X1, Y1 - Size, X1, Y1 + Size, C, Effect);
}

// The fifth parameter is not used. A 3x3 bar marks the start, and two head strokes start at the
// end point (X2,Y2).
void TDBitmap::Arrow(int32_t X, int32_t Y, int32_t X2, int32_t Y2, int32_t, TColor Color, TEffect Effect) {
  Line(X, Y, X2, Y2, Color, Effect);
  Bar(X - 1, Y - 1, X + 1, Y + 1, Color, Effect);
  const int32_t DX = X - X2, DY = Y - Y2;
  // DX,DY points from the head back to the start. Each stroke goes about 8 pixels back and 4
  // pixels sideways. Example: DX 100, DY 0 gives L 100 and stroke ends (X2+8, Y2-4) and (X2+8,
  // Y2+4), with the divisions truncating. When L is 0 there is no direction, so no head is drawn.
  const int32_t L = static_cast<int32_t>(std::lround(std::hypot(double(DX), double(DY))));
  if (L == 0) return;
  Line(X2, Y2, X2 + (8 * DX + 4 * DY) / L, Y2 + (8 * DY - 4 * DX) / L, Color, Effect);
  Line(X2, Y2, X2 + (8 * DX - 4 * DY) / L, Y2 + (8 * DY + 4 * DX) / L, Color, Effect);
}

void TDBitmap::Arrow(double X, double Y, double X2, double Y2, double Width, TColor Color, TEffect Effect) {
  if (Effect == ef00 || Color == clNone || Empty()) return;
  TVectorGraphics& G = GPGraphic();
  const uint32_t C = OpaqueColor(Color);
  const double DX = X - X2, DY = Y - Y2, L = std::hypot(DX, DY);
  // The pen falls back to 1 when four pen widths exceed the arrow's length. The start is marked by
  // a square of side 2*Width.
  const double Pen = 4 * Width > L ? 1 : Width;
  G.Line(X, Y, X2, Y2, C, Pen);
  G.Rectangle(X - Width, Y - Width, X + Width, Y + Width, C, Pen);
  if (L == 0) return;
  G.Line(X2, Y2, X2 + (8 * DX + 4 * DY) / L, Y2 + (8 * DY - 4 * DX) / L, C, Pen);
  G.Line(X2, Y2, X2 + (8 * DX - 4 * DY) / L, Y2 + (8 * DY + 4 * DX) / L, C, Pen);
}

void TDBitmap::DrawHand(int32_t CX, int32_t CY, int32_t Angle, int32_t Len, int32_t Size, TColor Color,
                        TEffect Effect) {
  if (Effect == ef00 || Color == clNone || Empty()) return;
  // Point at a distance in a direction of 1024 units per turn, 0 up, clockwise.
  const auto At = [&](int32_t A, int32_t R) {
    // Example: A 256 and R 10 give Rad pi/2, which is the point (CX+10, CY). Y goes down the
    // screen, so the cosine is subtracted.
    const double Rad = 2 * std::numbers::pi * A / 1024;
    return TPoint{CX + static_cast<int32_t>(std::lround(R * std::sin(Rad))),
                  CY - static_cast<int32_t>(std::lround(R * std::cos(Rad)))};
  };
  const TPoint Tip = At(Angle, Len);
  if (Size == 1) {
    Line(CX, CY, Tip.X, Tip.Y, Color, Effect);
    return;
  }
  // A quadrilateral: the tip at Len, two sides at right angles Size*Len/64 out, and a tail a
  // quarter of Len behind the centre. Len 64 with Size 4 puts the sides 4 pixels away and the tail
  // 16 pixels away.
  const TPoint Side1 = At(Angle + 256, Size * Len / 64), Tail = At(Angle + 512, Len * 16 / 64),
               Side2 = At(Angle - 256, Size * Len / 64);
  std::vector<TVectorPoint> Points;
  for (const TPoint& P : {Tip, Side1, Tail, Side2}) Points.push_back({double(P.X), double(P.Y)});
  GPGraphic().Polygon(Points, OpaqueColor(Color), false);
}

void TDBitmap::Ellipse(TFloPoint P1, TFloPoint P2, TColor Color, TEffect Effect, double Width) {
  if (Effect == ef00 || Color == clNone || Empty()) return;
  GPGraphic().Ellipse(P1.X, P1.Y, P2.X, P2.Y, OpaqueColor(Color), Width);
}

void TDBitmap::Bmp(int32_t XD1, int32_t YD1, const TDBitmap* BmpS, int32_t XS1, int32_t YS1, int32_t XS2,
                   int32_t YS2, TEffect Effect) {
  // The source range may be given in either order. It is clipped to the source's window first, and
  // any cut on the left or top moves the destination by the same amount. For example, XS1 -3 with
  // a window from 0 gives XD1 += 3 and XS1 = 0.
  if (Effect == ef00 || BmpS == nullptr || BmpS->Empty() || Empty()) return;
  if (XS1 > XS2) std::swap(XS1, XS2);
  if (YS1 > YS2) std::swap(YS1, YS2);
  const TRect SW = DrawableWindow(*BmpS);
  if (XS2 < SW.Left || YS2 < SW.Top) return;
  XS2 = std::min(XS2, SW.Right);
  YS2 = std::min(YS2, SW.Bottom);
  if (XS1 < SW.Left) {
    XD1 += SW.Left - XS1;
    XS1 = SW.Left;
  }
  if (YS1 < SW.Top) {
    YD1 += SW.Top - YS1;
    YS1 = SW.Top;
  }
  const TRect DW = DrawableWindow(*this);
  // The same clip is then made against the destination window, moving the source this time.
  if (XD1 > DW.Right || YD1 > DW.Bottom) return;
  if (XD1 < DW.Left) {
    XS1 += DW.Left - XD1;
    XD1 = DW.Left;
  }
  if (YD1 < DW.Top) {
    YS1 += DW.Top - YD1;
    YD1 = DW.Top;
  }
  // The last destination column, XD1 + XS2 - XS1, must not pass DW.Right. The same holds for rows.
  XS2 = std::min(XS2, XS1 + DW.Right - XD1);
  YS2 = std::min(YS2, YS1 + DW.Bottom - YD1);
  if (XS1 > XS2 || YS1 > YS2) return;
  TSkip Skip = skNone;
  uint32_t SkipPixel = 0;
  // Source pixels equal to the source's transparent colour in bytes 0 to 2 are skipped.
  if (BmpS->Transparent && BmpS->TransparentColor != clNone) {
    Skip = skSource;
    SkipPixel = BmpS->ColorToRGBStack(BmpS->TransparentColor);
  }
  const int32_t W = XS2 - XS1 + 1, H = YS2 - YS1 + 1;
  // A downward copy within one bitmap goes row by row from the bottom.
  if (BmpS == this && YD1 > YS1) {
    // Copying down onto itself: bottom row first so that no source row is overwritten early.
    for (int32_t Y = H - 1; Y >= 0; --Y)
      BlendRect(&GetPixelAddr(XD1, YD1 + Y)->L, 0, &BmpS->GetPixelAddr(XS1, YS1 + Y)->L, 0, W, 1,
                Effect, bmCopy, Skip, SkipPixel);
    return;
  }
  BlendRect(&GetPixelAddr(XD1, YD1)->L, RowStep(), &BmpS->GetPixelAddr(XS1, YS1)->L, BmpS->RowStep(), W, H,
            Effect, bmCopy, Skip, SkipPixel);
}

void TDBitmap::Bmp(int32_t XD1, int32_t YD1, const TDBitmap* BmpS, TEffect Effect) {
  if (BmpS != nullptr) Bmp(XD1, YD1, BmpS, 0, 0, BmpS->FWidth - 1, BmpS->FHeight - 1, Effect);
}

void TDBitmap::Texture(const TDBitmap& BmpS, const TRect& Range, TEffect Effect) {
  // For the whole call, drawing is confined to Range. Tiles are laid from (0,0) in steps of the
  // source size over the whole bitmap, and the guard restores the previous window on every return.
  TClipGuard Guard(*this);
  SetCutWindow(Range);
  const int32_t WS = BmpS.FWidth, HS = BmpS.FHeight;
  if (WS < 1 || HS < 1) return;
  for (int32_t Y = 0; Y < FHeight; Y += HS)
    for (int32_t X = 0; X < FWidth; X += WS) Bmp(X, Y, &BmpS, Effect);
}

// Produces a bitmap twice as wide and high. The top left is the picture, the top right is mirrored
// left to right, the bottom left is mirrored top to bottom, and the bottom right is mirrored both
// ways.
void TDBitmap::Texturize() {
  if (Empty()) return;
  TDBitmap Picture;
  Picture.FromBitmap(this);
  const int32_t W = FWidth, H = FHeight;
  SetSize(2 * W, 2 * H, clNone);
  // A failed resize leaves the bitmap empty, and nothing is copied.
  if (Empty()) return;
  for (int32_t Y = 0; Y < H; ++Y) {
    const uint32_t* S = Picture.Row(Y);
    uint32_t* Top = Row(Y);
    uint32_t* Bottom = Row(2 * H - 1 - Y);
    for (int32_t X = 0; X < W; ++X) {
      Top[X] = Bottom[X] = S[X];
      Top[2 * W - 1 - X] = Bottom[2 * W - 1 - X] = S[X];
    }
  }
}

void TDBitmap::Texturize(int32_t) {
  if (Empty()) return;
  // Blends the first 15 rows and columns onto their mirror positions at the opposite edge. Row 0
  // goes onto the last row at ef15, and row 14 goes at ef01, so the edges fade into each other.
  for (int32_t A = 0; A < 15; ++A) {
    const TEffect E = static_cast<TEffect>(ef15 - A);
    Bmp(0, FHeight - A - 1, this, 0, A, FWidth - 1, A, E);
    Bmp(FWidth - A - 1, 0, this, A, 0, A, FHeight - 1, E);
  }
}

// Only pixels whose bytes 0 to 2 equal From are changed, within the clip window. The fourth byte
// is kept.
void TDBitmap::ChangeColor(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C1, TColor C2) {
  if (Empty() || C1 == clNone || C2 == clNone) return;
  const uint32_t From = ColorToRGBStack(C1), To = ColorToRGBStack(C2);
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  const TRect W = DrawableWindow(*this);
  X1 = std::max(X1, W.Left), Y1 = std::max(Y1, W.Top);
  X2 = std::min(X2, W.Right), Y2 = std::min(Y2, W.Bottom);
  for (int32_t Y = Y1; Y <= Y2; ++Y) {
    uint32_t* P = Row(Y);
    for (int32_t X = X1; X <= X2; ++X)
      if ((P[X] & 0x00FFFFFF) == From) P[X] = (P[X] & 0xFF000000u) | To;
  }
}

void TDBitmap::ChangeColor2(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor CS1, TColor CS2,
                            TColor CD1, TColor CD2) {
  if (Empty()) return;
  const uint32_t S1 = ColorToRGBStack(CS1), S2 = ColorToRGBStack(CS2);
  const uint32_t D1 = ColorToRGBStack(CD1), D2 = ColorToRGBStack(CD2);
  // Limited to the pixels that exist so that a rectangle beyond the bitmap writes nothing outside.
  X1 = std::max(std::min(X1, X2), 0), X2 = std::min(std::max(X1, X2), FWidth - 1);
  Y1 = std::max(std::min(Y1, Y2), 0), Y2 = std::min(std::max(Y1, Y2), FHeight - 1);
  for (int32_t Y = Y1; Y <= Y2; ++Y) {
    uint32_t* P = Row(Y);
    for (int32_t X = X1; X <= X2; ++X) {
      const uint32_t V = P[X] & 0x00FFFFFF;
      // The first pair wins. A pair with either colour clNone is never applied.
      if (V == S1 && CS1 != clNone && CD1 != clNone) P[X] = (P[X] & 0xFF000000u) | D1;
      else if (V == S2 && CS2 != clNone && CD2 != clNone) P[X] = (P[X] & 0xFF000000u) | D2;
    }
  }
}

// Tints grey pixels only, those whose bytes 0 to 2 are equal. Each byte becomes S*V >> 8, so V 255
// with S0 200 gives 199. Rows are limited to GraphMinY to GraphMaxY, and all columns are done.
void TDBitmap::ChangeBW(TColor C) {
  if (Empty() || C == clNone) return;
  const uint32_t S = ColorToRGBStack(C);
  const uint32_t S0 = S & 0xFF, S1 = (S >> 8) & 0xFF, S2 = (S >> 16) & 0xFF;
  for (int32_t Y = std::max(GraphMinY, 0); Y <= std::min(GraphMaxY, FHeight - 1); ++Y) {
    uint32_t* P = Row(Y);
    for (int32_t X = 0; X < FWidth; ++X) {
      const uint32_t V = P[X] & 0xFF;
      if ((P[X] & 0x00FFFFFF) != V * 0x010101) continue;
      P[X] = (P[X] & 0xFF000000u) | ((S0 * V) >> 8) | (((S1 * V) >> 8) << 8) | (((S2 * V) >> 8) << 16);
    }
  }
}

void TDBitmap::Rand(TColor RandomColor, const TRect& R) {
  if (Empty() || RandomColor == clNone) return;
  const uint32_t C = ColorToRGBStack(RandomColor);
  const bool Skip = Transparent && TransparentColor != clNone;
  const uint32_t SkipPixel = Skip ? ColorToRGBStack(TransparentColor) : 0;
  // Limited to the pixels that exist; the right column and bottom row are included.
  const int32_t X1 = std::max(R.Left, 0), X2 = std::min(R.Right, FWidth - 1);
  const int32_t Y1 = std::max(R.Top, 0), Y2 = std::min(R.Bottom, FHeight - 1);
  for (int32_t Y = Y1; Y <= Y2; ++Y) {
    uint32_t* P = Row(Y);
    for (int32_t X = X1; X <= X2; ++X) {
      if (Skip && (P[X] & 0x00FFFFFF) == SkipPixel) continue;
      uint32_t V = P[X] & 0xFF000000u;
      for (int Shift = 0; Shift < 24; Shift += 8) {
        const int32_t B = static_cast<int32_t>((P[X] >> Shift) & 0xFF);
        const int32_t K = static_cast<int32_t>((C >> Shift) & 0xFF);
        // Each of bytes 0 to 2 moves by K minus Random(2K+1), where K is that byte of the colour.
        // The result is clamped to 0 to 255, and the fourth byte is kept.
        V |= static_cast<uint32_t>(std::clamp(B + K - Random(2 * K + 1), 0, 255)) << Shift;
      }
      P[X] = V;
    }
  }
}

int64_t TDBitmap::ColorCount(int64_t Limit) const {
  if (Empty()) return 0;
  // One bit per colour of bytes 0 to 2.
  std::vector<uint64_t> Seen(1u << 18, 0);
  int64_t Count = 0;
  const uint32_t* P = &FGLData->L;
  for (int64_t I = 0, N = int64_t{FWidth} * FHeight; I < N; ++I) {
    const uint32_t V = P[I] & 0x00FFFFFF;
    uint64_t& Word = Seen[V >> 6];
    const uint64_t Bit = uint64_t{1} << (V & 63);
    if (Word & Bit) continue;
    Word |= Bit;
    // Stops after Limit+1 distinct colours, so a result above Limit means "more than Limit".
    if (++Count > Limit) break;
  }
  return Count;
}
