/*
 * Provides colour arithmetic and the core of TDBitmap. The colour functions resolve system colours
 * first and work on 8-bit channels, with red in the low byte of a TColor. HLS values pack hue in
 * the low 16 bits (0 ... 1529, or 0xFFFF for grey), lightness in bits 16 to 23 and saturation in
 * the top byte. TDBitmap owns one 64-byte-aligned block of four bytes per pixel, set up by
 * SetSize: FGLData points at its start and FData at its last row. The GraphMin and GraphMax fields
 * limit the rows that SwapRB and Neg touch. ChangeRB records whether a pixel holds red in byte 0
 * or byte 2, and it is passed on to drawing, clipboard and icons.
 */
#include "graphics/uDBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "foundation/uMath.h"
#include "messages/uMessages.h"
#include "platform/gui/uCanvas.h"
#include "platform/gui/uClipboard.h"
#include "platform/gui/uPalette.h"

namespace {

// One less than 2^29, so that a row of four bytes per pixel still fits FByteX.
constexpr int32_t MaxWidth = (1 << 29) - 1;
constexpr int32_t MaxHeight = 1 << 30;
// The pixel that CreateIcon turns see-through.
constexpr uint32_t PurplePixel = 0x00800080;

// Exchanges bytes 0 and 2, keeping bytes 1 and 3.
constexpr uint32_t SwapBytes02(uint32_t V) {
  // 0xAABBCCDD becomes 0xAADDCCBB.
  return (V & 0xFF00FF00u) | ((V >> 16) & 0xFF) | ((V & 0xFF) << 16);
}

uint32_t Channel(TColor C, int Index) { return (static_cast<uint32_t>(C) >> (8 * Index)) & 0xFF; }

TColor MakeColor(uint32_t R, uint32_t G, uint32_t B) {
  return static_cast<TColor>(R | (G << 8) | (B << 16));
}

// Resolved colour with a zero high byte.
TColor Plain(TColor C) { return ResolveColor(C) & 0x00FFFFFF; }

}  // namespace

TColor ResolveColor(TColor C) {
  // The low byte of a system colour is the index handed to SystemColor.
  if (IsSystemColor(C)) return static_cast<TColor>(SystemColor(static_cast<uint8_t>(C & 0xFF)));
  return C;
}

TColor ContrastColor(TColor C) {
  C = Plain(C);
  // Weighted brightness 2R + 4G + B runs from 0 to 1785. A grey of 128 gives 896 and gets white
  // text; a grey of 160 gives 1120 and gets black.
  return 2 * Channel(C, 0) + 4 * Channel(C, 1) + Channel(C, 2) <= 1020 ? clWhite : clBlack;
}

TColor MixColors(TColor C1, TColor C2) {
  // Two fixed pairs of system colours, in either order, map straight to a third system colour
  // instead of an average.
  const auto Pair = [&](TColor A, TColor B) { return (C1 == A && C2 == B) || (C1 == B && C2 == A); };
  if (Pair(clBtnShadow, clBtnHighlight)) return Plain(cl3DLight);
  if (Pair(cl3DDkShadow, cl3DLight)) return Plain(clBtnShadow);
  C1 = Plain(C1);
  C2 = Plain(C2);
  return MakeColor((Channel(C1, 0) + Channel(C2, 0)) / 2, (Channel(C1, 1) + Channel(C2, 1)) / 2,
                   (Channel(C1, 2) + Channel(C2, 2)) / 2);
}

TColor MixColorsWeighted(TColor C1, TColor C2, uint32_t W1, uint32_t W2) {
  C1 = Plain(C1);
  C2 = Plain(C2);
  uint32_t Ch[3];
  for (int K = 0; K < 3; ++K) {
    // Weights are in units of 1/65536, rounded to nearest. At 32768 each, channels 255 and 0 give
    // (8355840 + 32768) >> 16 = 128.
    const uint64_t V = (uint64_t{W1} * Channel(C1, K) + uint64_t{W2} * Channel(C2, K) + 32768) >> 16;
    Ch[K] = static_cast<uint32_t>(std::min<uint64_t>(V, 255));
  }
  return MakeColor(Ch[0], Ch[1], Ch[2]);
}

TColor ScaleColor(TColor C, uint32_t Factor) {
  C = Plain(C);
  uint32_t Ch[3];
  for (int K = 0; K < 3; ++K)
    Ch[K] = static_cast<uint32_t>(std::min<uint64_t>((uint64_t{Channel(C, K)} * Factor) >> 16, 255));
  return MakeColor(Ch[0], Ch[1], Ch[2]);
}

uint32_t RGBToHLS(TColor C) {
  C = Plain(C);
  const int32_t R = static_cast<int32_t>(Channel(C, 0)), G = static_cast<int32_t>(Channel(C, 1)),
                B = static_cast<int32_t>(Channel(C, 2));
  const int32_t Max = std::max({R, G, B}), Min = std::min({R, G, B});
  const uint32_t L = static_cast<uint32_t>(Max + Min) >> 1;
  // A grey has no hue, so hue is 0xFFFF and saturation 0.
  if (Max == Min) return 0xFFFF | (L << 16);
  const int32_t D = Max - Min;
  // For R 200, G 100, B 50: L = 125, D = 150, and Max + Min = 250 < 256 gives S = RoundDiv(38250,
  // 250) = 153. The red branch then gives H = 50 * 255 / 150 = 85.
  const int32_t S = Max + Min < 256 ? RoundDiv(D * 255, Max + Min) : RoundDiv(D * 255, 510 - Max - Min);
  int32_t H;
  if (R == Max) H = (G - B) * 255 / D;
  else if (G == Max) H = RoundDiv((B - R) * 255, D) + 510;
  else H = RoundDiv((R - G) * 255, D) + 1020;
  // Each sixth of the circle spans 255 units, with red at 0, green at 510 and blue at 1020;
  // negative hues wrap by 1530.
  if (H < 0) H += 1530;
  return static_cast<uint32_t>(H) | (L << 16) | (static_cast<uint32_t>(S) << 24);
}

TColor HLSToRGB(uint32_t HLS) {
  const int32_t H = static_cast<int32_t>(HLS & 0xFFFF);
  const int32_t L = static_cast<int32_t>((HLS >> 16) & 0xFF);
  const int32_t S = static_cast<int32_t>(HLS >> 24);
  if (S == 0 || H == 0xFFFF) return MakeColor(L, L, L);
  // M1 and M2 are the low and high channel levels scaled by 255. For H 85, L 125, S 153 they are
  // 12750 and 51000.
  const int32_t M2 = L >= 128 ? (L + S) * 255 - L * S : L * (S + 255);
  const int32_t M1 = L * 510 - M2;
  const auto Value = [&](int32_t Offset) {
    Offset = ((Offset % 1530) + 1530) % 1530;
    int32_t V;
    if (Offset < 255) V = M1 + Offset * (M2 - M1) / 255;
    else if (Offset < 765) V = M2;
    else if (Offset < 1020) V = M1 + (1020 - Offset) * (M2 - M1) / 255;
    else V = M1;
    return static_cast<uint32_t>(Clamp(0, RoundDiv(V, 255), 255));
  };
  // Continuing that example: red reads offset 595 and gets M2, so 200. Green reads 85 and gets
  // 12750 + 85 * 38250 / 255 = 25500, so 100. Blue wraps -425 to 1105 and gets M1, so 50.
  return MakeColor(Value(H + 510), Value(H), Value(H - 510));
}

TColor LighterColor(TColor C) {
  const uint32_t HLS = RGBToHLS(C);
  const uint32_t L = (HLS >> 16) & 0xFF;
  // Lightness rises by 64 and stops at 255; a grey keeps hue 0xFFFF and comes back as L, L, L.
  return HLSToRGB((HLS & 0xFF00FFFF) | ((L >= 192 ? 255 : L + 64) << 16));
}

TColor DarkerColor(TColor C) {
  const uint32_t HLS = RGBToHLS(C);
  const uint32_t L = (HLS >> 16) & 0xFF;
  return HLSToRGB((HLS & 0xFF00FFFF) | ((L < 64 ? 0 : L - 64) << 16));
}

TDBitmap::TDBitmap() = default;

TDBitmap::~TDBitmap() = default;

void TDBitmap::SetSize(int32_t NewWidth, int32_t NewHeight, TColor InitialColor) {
  // A request for the current size returns at once; the pixels stay and InitialColor is ignored.
  NewWidth = std::clamp(NewWidth, 0, MaxWidth);
  NewHeight = std::clamp(NewHeight, 0, MaxHeight);
  if (NewWidth == FWidth && NewHeight == FHeight) return;
  // The cached graphics refer to the old block, so they go with it.
  FGraphics.reset();
  FBlock.reset();
  FWidth = FHeight = FByteX = 0;
  FData = FGLData = nullptr;
  try {
    if (NewWidth > 0 && NewHeight > 0) {
      const size_t Bytes = static_cast<size_t>(NewWidth) * 4 * static_cast<size_t>(NewHeight);
      FBlock.reset(new (std::align_val_t(64)) uint8_t[Bytes]);
    }
  } catch (const std::exception& E) {
    SetFullRect();
    ShowError(E.what());
    return;
  }
  FWidth = NewWidth;
  FHeight = NewHeight;
  FByteX = 4 * NewWidth;
  SetFullRect();
  if (FBlock) {
    FGLData = reinterpret_cast<PPixel>(FBlock.get());
    FData = reinterpret_cast<PPixel>(FBlock.get() + static_cast<size_t>(FByteX) * (FHeight - 1));
    // With clNone the new block keeps whatever the allocation left in it.
    if (InitialColor != clNone) Fill(ColorToRGBStack(InitialColor));
  } else {
    FWidth = FHeight = FByteX = 0;
    SetFullRect();
  }
}

void TDBitmap::Fill(uint32_t Pixel) {
  FillRect(&FGLData->L, FWidth, FWidth, FHeight, ef16, Pixel, skNone, 0);
}

void TDBitmap::SetFullRect() {
  GraphMinX = 0;
  GraphMinY = 0;
  // An empty bitmap gets GraphMax of -1, so the row loops below run zero times.
  GraphMaxX = FWidth - 1;
  GraphMaxY = FHeight - 1;
}

void TDBitmap::SetRect(int32_t XMin, int32_t YMin, int32_t XMax, int32_t YMax) {
  // Clamped into the bitmap with max never below min: on a 100-pixel width, -5 ... 150 becomes 0
  // ... 99.
  GraphMinX = std::max(0, std::min(XMin, FWidth - 1));
  GraphMaxX = std::max(GraphMinX, std::min(XMax, FWidth - 1));
  GraphMinY = std::max(0, std::min(YMin, FHeight - 1));
  GraphMaxY = std::max(GraphMinY, std::min(YMax, FHeight - 1));
}

void TDBitmap::SetCutWindow(const TRect& R) {
  // Copied without clamping, so the caller must keep R inside the bitmap.
  GraphMinX = R.Left;
  GraphMinY = R.Top;
  GraphMaxX = R.Right;
  GraphMaxY = R.Bottom;
}

TColor TDBitmap::ColorToRGB(TColor C) const {
  const uint32_t V = static_cast<uint32_t>(Plain(C));
  return static_cast<TColor>(ChangeRB ? SwapBytes02(V) : V);
}

uint32_t TDBitmap::ColorToRGBStack(TColor C) const {
  // A second swap of ColorToRGB's result: without ChangeRB red lands in byte 2, with it in byte 0,
  // matching PPM SaveToStream.
  return SwapBytes02(static_cast<uint32_t>(ColorToRGB(C)));
}

uint32_t TDBitmap::OpaqueColor(TColor C) const { return static_cast<uint32_t>(Plain(C)); }

void TDBitmap::SwapRB() {
  if (Empty()) return;
  // Rows follow the cut window, but each row is processed over its full width.
  for (int32_t Y = GraphMinY; Y <= GraphMaxY; ++Y) {
    uint32_t* P = Row(Y);
    for (int32_t X = 0; X < FWidth; ++X) P[X] = SwapBytes02(P[X]);
  }
}

void TDBitmap::Neg() {
  if (Empty()) return;
  for (int32_t Y = GraphMinY; Y <= GraphMaxY; ++Y) {
    uint32_t* P = Row(Y);
    // Inverts the three colour bytes and leaves byte 3.
    for (int32_t X = 0; X < FWidth; ++X) P[X] ^= 0x00FFFFFF;
  }
}

void TDBitmap::FromBitmap(const TDBitmap* BmpS) {
  if (BmpS == nullptr || BmpS == this) return;
  SetSize(BmpS->FWidth, BmpS->FHeight, clNone);
  // The size check covers a failed SetSize; transparency is copied even then, and ChangeRB is left
  // to the caller, as ToBitmap does.
  if (!Empty() && BmpS->FWidth == FWidth && BmpS->FHeight == FHeight)
    std::memcpy(FGLData, BmpS->FGLData, static_cast<size_t>(DataSize()));
  TransparentColor = BmpS->TransparentColor;
  Transparent = BmpS->Transparent;
}

void TDBitmap::ToBitmap(TDBitmap& BmpD) const {
  BmpD.FromBitmap(this);
  BmpD.ChangeRB = ChangeRB;
}

std::unique_ptr<TDBitmap> TDBitmap::GetBitmap(const TRect& Range) const {
  auto Result = std::make_unique<TDBitmap>();
  Result->ChangeRB = ChangeRB;
  // The range is inclusive: (10, 20) to (19, 29) gives 10 by 10.
  Result->SetSize(Range.Right - Range.Left + 1, Range.Bottom - Range.Top + 1, clNone);
  Result->Bmp(0, 0, this, Range.Left, Range.Top, Range.Right, Range.Bottom, ef16);
  Result->TransparentColor = TransparentColor;
  Result->Transparent = Transparent;
  return Result;
}

void TDBitmap::Crop(const TRect& R) {
  // A temporary copy is used because FromBitmap ignores a source that is the bitmap itself.
  const std::unique_ptr<TDBitmap> Part = GetBitmap(R);
  FromBitmap(Part.get());
}

void TDBitmap::DrawToDC(QPaintDevice* DC, int32_t Left, int32_t Top) const {
  DrawPixelBlock(DC, Left, Top, {reinterpret_cast<uint8_t*>(FGLData), FWidth, FHeight, true, ChangeRB});
}

bool TDBitmap::SaveToClipboard() const {
  return CopyPictureToClipboard({reinterpret_cast<uint8_t*>(FGLData), FWidth, FHeight, true, ChangeRB});
}

TIconHandle TDBitmap::CreateIcon(int32_t Wid, int32_t Hei) const {
  TDBitmap Small;
  Small.SetSize(Wid, Hei, clWhite);
  // A zero or negative size, or a failed allocation, gives no icon.
  if (Small.Empty()) return nullptr;
  Small.Resize(Wid, Hei, nullptr, this);
  // Purple becomes see-through (black behind a clear fourth byte); the rest is opaque.
  const uint32_t Purple = ChangeRB ? SwapBytes02(PurplePixel) : PurplePixel;
  for (int64_t I = 0; I < int64_t{Wid} * Hei; ++I) {
    uint32_t& P = Small.FGLData[I].L;
    P = P == Purple ? 0 : (P | 0xFF000000u);
  }
  return MakeIcon({reinterpret_cast<uint8_t*>(Small.FGLData), Wid, Hei, true, ChangeRB});
}

void TDBitmap::LoadFromIcon(const QIcon& Icon) {
  int32_t W = 0, H = 0;
  if (!IconSize(Icon, W, H)) return;
  // The icon is drawn over purple, so any uncovered pixel stays the transparent colour.
  SetSize(W, H, clPurple);
  TransparentColor = clPurple;
  Transparent = true;
  if (!Empty()) GPGraphic().Icon(Icon, 0, 0, W, H);
}

TVectorGraphics& TDBitmap::GPGraphic() {
  const uint8_t* Bits = reinterpret_cast<uint8_t*>(FGLData);
  // The cached graphics are rebuilt whenever the block address or ChangeRB has changed since they
  // were made.
  if (!FGraphics || FGraphics->Block().Bits != Bits || FGraphics->Block().RGBOrder != ChangeRB)
    FGraphics = std::make_unique<TVectorGraphics>(
        TPixelBlock{reinterpret_cast<uint8_t*>(FGLData), FWidth, FHeight, true, ChangeRB});
  return *FGraphics;
}

void TDBitmap::TryTransparent() {
  TColor Result = clNone;
  if (FWidth > 1 && FHeight > 1) {
    std::vector<std::pair<uint32_t, int32_t>> Counts;
    const auto Count = [&](int32_t X, int32_t Y) {
      const uint32_t P = GetPixelAddr(X, Y)->L;
      for (auto& C : Counts)
        if (C.first == P) {
          ++C.second;
          return;
        }
      Counts.push_back({P, 1});
    };
    // The single most frequent value wins; a tie for the top count decides nothing.
    const auto Decide = [&](uint32_t& Winner) {
      int32_t Best = 0, Ties = 0;
      for (const auto& C : Counts) {
        if (C.second > Best) {
          Best = C.second;
          Winner = C.first;
          Ties = 1;
        } else if (C.second == Best) {
          ++Ties;
        }
      }
      return Ties == 1;
    };
    const int32_t W = FWidth, H = FHeight;
    uint32_t Winner = 0;
    // The four corners come first: A, A, A, B picks A, while two and two is a tie.
    Count(0, 0), Count(W - 1, 0), Count(W - 1, H - 1), Count(0, H - 1);
    bool Decided;
    if (H < 3) {
      Decided = Decide(Winner);
    } else {
      // Counts build up across rounds, so each round adds four pixels next to the corners to the
      // earlier tallies.
      Count(0, H - 2), Count(W - 1, H - 2), Count(W - 2, 0), Count(W - 2, H - 1);
      Decided = Decide(Winner);
      if (!Decided) {
        Count(0, 1), Count(W - 1, 1), Count(1, 0), Count(1, H - 1);
        Decided = Decide(Winner);
      }
    }
    // The winner is a stored pixel, and SwapBytes02 undoes ColorToRGBStack as it works when
    // ChangeRB is off.
    if (Decided) Result = static_cast<TColor>(SwapBytes02(Winner));
  }
  TransparentColor = Result;
  Transparent = Result != clNone;
}

int64_t TDBitmap::BmpColorIn(TColor C) const {
  if (Empty()) return 0;
  const uint32_t Pixel = ColorToRGBStack(C);
  const uint32_t* P = &FGLData->L;
  // Only the three colour bytes are compared, over the whole bitmap rather than the cut window.
  return std::count_if(P, P + int64_t{FWidth} * FHeight,
                       [Pixel](uint32_t V) { return (V & 0x00FFFFFF) == Pixel; });
}

void TDBitmap::GetDirtyImage(TRect& R) const {
  // The bounds start inverted, so a picture made only of TransparentColor pixels leaves Right and
  // Bottom at -1. Pixels are compared with TransparentColor as stored, without conversion.
  R = {FWidth, FHeight, -1, -1};
  const uint32_t Clear = static_cast<uint32_t>(TransparentColor);
  for (int32_t Y = 0; Y < FHeight; ++Y) {
    const uint32_t* P = Row(Y);
    for (int32_t X = 0; X < FWidth; ++X)
      if (P[X] != Clear) {
        R.Left = std::min(R.Left, X);
        R.Right = std::max(R.Right, X);
        R.Top = std::min(R.Top, Y);
        R.Bottom = std::max(R.Bottom, Y);
      }
  }
}

TColor TDBitmap::GetMixedColor(double X, double Y) const {
  const double FX = std::floor(X), FY = std::floor(Y);
  const int32_t X0 = static_cast<int32_t>(FX), Y0 = static_cast<int32_t>(FY);
  const double Fx = X - FX, Fy = Y - FY;
  const struct {
    int32_t DX, DY;
    double Weight;
  } Taps[4] = {{0, 0, (1 - Fx) * (1 - Fy)}, {0, 1, (1 - Fx) * Fy}, {1, 0, Fx * (1 - Fy)}, {1, 1, Fx * Fy}};
  double Sum[4] = {};
  for (const auto& T : Taps) {
    // Taps off the bitmap are left out, so near an edge fewer weights add up.
    if (!PixelOnBitmap(X0 + T.DX, Y0 + T.DY)) continue;
    const uint32_t P = GetPixelAddr(X0 + T.DX, Y0 + T.DY)->L;
    for (int K = 0; K < 4; ++K) Sum[K] += T.Weight * ((P >> (8 * K)) & 0xFF);
  }
  uint32_t Result = 0;
  for (int K = 0; K < 4; ++K)
    Result |= static_cast<uint32_t>(std::clamp(std::lround(Sum[K]), 0L, 255L)) << (8 * K);
  return static_cast<TColor>(Result);
}

void TDBitmap::Sample(int32_t NewWidth, int32_t NewHeight) {
  SetSize(NewWidth, NewHeight, clRed);
  Border(clWhite, clBlack, 2, ef16);
  Line(0, 0, FWidth - 1, FHeight - 1, static_cast<TColor>(0xFF0000), ef16);
  Line(FWidth - 1, 0, 0, FHeight - 1, static_cast<TColor>(0x008000), ef16);
}

void TDBitmap::GLSetSize() {
  int32_t W = FWidth, H = FHeight;
  // Halves both sides until each is at most 1024, keeping the ratio: 3000 by 1000 becomes 1500 by
  // 500, then 750 by 250.
  while (W > 1024 || H > 1024) {
    W /= 2;
    H /= 2;
  }
  // A side halved to 0, as in 4096 by 2, skips the resize.
  if ((W != FWidth || H != FHeight) && W > 0 && H > 0) Resize(W, H, nullptr);
  SwapRB();
}
