// Gradients, the window background, the scroll-bar arrow button and the geometry of TDBitmap.
#include "graphics/uDrawStyle.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <type_traits>
#include <vector>

#include "files/uFiles.h"
#include "foundation/uMath.h"
#include "foundation/uRandom.h"
#include "graphics/uDBitmap.h"
#include "graphics/uImageFiles.h"

namespace {

constexpr uint32_t ArrowGlyphColor = 0x85614D;

// Spectrum table: ten ramps of 256 entries giving the hue sweep of the spectrum generators.
const std::array<uint8_t, 2560>& SpectrumTable() {
  static const std::array<uint8_t, 2560> Table = [] {
    std::array<uint8_t, 2560> T{};
    for (int32_t I = 0; I < 2560; ++I) {
      const int32_t S = I / 256, R = I % 256;
      int32_t V = 0;
      switch (S) {
        case 0: case 5: case 6: V = 255; break;
        case 1: case 7: V = 255 - R; break;
        case 4: V = R; break;
        default: V = 0;
      }
      T[I] = static_cast<uint8_t>(V);
    }
    return T;
  }();
  return Table;
}

// Triangle table: up 0 ... 255, then down 255 ... 0.
const std::array<int32_t, 512>& TriangleTable() {
  static const std::array<int32_t, 512> Table = [] {
    std::array<int32_t, 512> T{};
    for (int32_t J = 0; J < 512; ++J) T[J] = J < 256 ? J : 511 - J;
    return T;
  }();
  return Table;
}

uint32_t Byte(uint32_t Pixel, int K) { return (Pixel >> (8 * K)) & 0xFF; }

uint32_t PackClamped(const int32_t V[3]) {
  uint32_t P = 0;
  for (int K = 0; K < 3; ++K) P |= static_cast<uint32_t>(std::clamp(V[K], 0, 255)) << (8 * K);
  return P;
}

// Fade from one pixel value to another over Count positions (Span = the last position, at
// least 1), dithered with one random draw per entry.
std::vector<uint32_t> FadeTable(uint32_t From, uint32_t To, int32_t Count, int32_t Span) {
  std::vector<uint32_t> Table(static_cast<size_t>(Count));
  for (int32_t I = 0; I < Count; ++I) {
    const int32_t R = Random(Span);
    int32_t V[3];
    for (int K = 0; K < 3; ++K)
      V[K] = (static_cast<int32_t>(Byte(From, K)) * (Span - I) + static_cast<int32_t>(Byte(To, K)) * I + R) / Span;
    Table[static_cast<size_t>(I)] = PackClamped(V);
  }
  return Table;
}

std::unique_ptr<TDBitmap>& SharedTexture() {
  static std::unique_ptr<TDBitmap> Texture;
  return Texture;
}

}  // namespace

std::string FindFormTextureFile(const std::string& GraphicsFolder) {
  for (const char* Ext : {"png", "gif", "jpg", "jpeg", "ico"}) {
    const std::string Name = GraphicsFolder + "Form." + Ext;
    std::error_code Error;
    if (std::filesystem::is_regular_file(Name, Error)) return Name;
  }
  return {};
}

const TDBitmap& FormTexture() {
  std::unique_ptr<TDBitmap>& Texture = SharedTexture();
  if (!Texture) {
    Texture = std::make_unique<TDBitmap>();
    const std::string FileName = FindFormTextureFile(GraphicsFolder());
    // A file the picture reader cannot read is reported there and leaves the texture empty:
    // backgrounds then show the bare gradient.
    if (!FileName.empty()) LoadFromFileEx(*Texture, FileName);
  }
  return *Texture;
}

void FreeFormTexture() { SharedTexture().reset(); }

void TDBitmap::GenerateRGBEx(int32_t XD1, int32_t YD1, int32_t XD2, int32_t YD2, TGenFunc GenFunc,
                             const std::array<TColor, 4>& Colors, TEffect Effect, int32_t Offset,
                             const TInterruptProcedure& InterruptProcedure) {
  if (Empty() || GenFunc > gfNone) return;
  if (XD1 > XD2) std::swap(XD1, XD2);
  if (YD1 > YD2) std::swap(YD1, YD2);
  XD1 = std::max({XD1, GraphMinX, 0});
  YD1 = std::max({YD1, GraphMinY, 0});
  XD2 = std::min({XD2, GraphMaxX, FWidth - 1});
  YD2 = std::min({YD2, GraphMaxY, FHeight - 1});
  if (XD1 > XD2 || YD1 > YD2) return;
  const int32_t W = XD2 - XD1 + 1, H = YD2 - YD1 + 1;
  const int32_t WP = std::max(W - 1, 1), HP = std::max(H - 1, 1);
  uint32_t C[4];
  int32_t CB[4][3];
  for (int N = 0; N < 4; ++N) {
    C[N] = ColorToRGBStack(Colors[static_cast<size_t>(N)]);
    for (int K = 0; K < 3; ++K) CB[N][K] = static_cast<int32_t>(Byte(C[N], K));
  }
  const std::array<uint8_t, 2560>& T = SpectrumTable();
  const std::array<int32_t, 512>& Q = TriangleTable();
  const bool Skip = Transparent && TransparentColor != clNone;
  const uint32_t SkipPixel = Skip ? ColorToRGBStack(TransparentColor) : 0;
  const bool Direct = Effect == ef16 && !Skip;
  const int32_t XStart = ((Offset % W) + W) % W;

  // Column order of a row: X runs from the offset upwards and wraps at W.
  std::vector<int32_t> Columns(static_cast<size_t>(W));
  for (int32_t I = 0; I < W; ++I) Columns[static_cast<size_t>(I)] = (XStart + I) % W;
  std::vector<uint32_t> FadeX, FadeY;
  if (GenFunc == gfFade2x) {
    const std::vector<uint32_t> A = FadeTable(C[0], C[1], W, WP);
    FadeY = FadeTable(C[2], C[3], H, HP);
    FadeX.resize(static_cast<size_t>(W));
    for (int32_t I = 0; I < W; ++I) FadeX[static_cast<size_t>(I)] = A[static_cast<size_t>(Columns[static_cast<size_t>(I)])];
  }
  std::vector<uint32_t> Buffer(static_cast<size_t>(W));
  int32_t Walk[3] = {127, 127, 127};

  for (int32_t Y = YD1; Y <= YD2; ++Y) {
    const int32_t Z = ((Y - YD1 + Offset) % H + H) % H;
    if (InterruptProcedure && InterruptProcedure(static_cast<int32_t>(int64_t{Z} * 1024 / H))) return;
    uint32_t* Out = Direct ? Row(Y) + XD1 : Buffer.data();
    // Fills the row from a per-pixel function of X giving the three byte values.
    const auto Generate = [&](auto&& Pixel) {
      for (int32_t I = 0; I < W; ++I) {
        int32_t V[3];
        Pixel(Columns[static_cast<size_t>(I)], V);
        Out[I] = PackClamped(V);
      }
    };
    switch (GenFunc) {
      case gfSpecHorz:
      case gfSpecVert: {
        const int32_t IZ = Z * 1536 / H;
        Generate([&](int32_t X, int32_t* V) {
          const int32_t I = GenFunc == gfSpecHorz ? X * 1536 / W : IZ;
          V[0] = T[static_cast<size_t>(I)];
          V[1] = T[static_cast<size_t>(I + 1024)];
          V[2] = T[static_cast<size_t>(I + 512)];
        });
        break;
      }
      case gfTriaHorz:
        Generate([&](int32_t X, int32_t* V) {
          V[0] = 355 - X * 256 / W - Z * 256 / H;
          V[1] = 320 - (HP - Z) * 256 / H - std::abs(2 * X - WP) * 128 / W;
          V[2] = 355 - (WP - X) * 256 / W - Z * 256 / H;
        });
        break;
      case gfTriaVert:
        Generate([&](int32_t X, int32_t* V) {
          V[0] = 355 - X * 256 / W - Z * 256 / H;
          V[1] = 320 - (WP - X) * 256 / W - std::abs(Z - HP / 2) * 256 / H;
          V[2] = 355 - (HP - Z) * 256 / H - X * 256 / W;
        });
        break;
      case gfLineHorz:
        Generate([&](int32_t X, int32_t* V) {
          V[0] = Q[static_cast<size_t>((8 * Z) % 512)];
          V[1] = Q[static_cast<size_t>((8 * X) % 512)];
          V[2] = (HP - Z) * 256 / H;
        });
        break;
      case gfLineVert:
        Generate([&](int32_t X, int32_t* V) {
          V[0] = Q[static_cast<size_t>((8 * X) % 512)];
          V[1] = Q[static_cast<size_t>((8 * Z) % 512)];
          V[2] = (WP - X) * 256 / W;
        });
        break;
      case gfCLineHorz:
      case gfCLineVert: {
        const bool Horz = GenFunc == gfCLineHorz;
        Generate([&](int32_t X, int32_t* V) {
          const int32_t A = Q[static_cast<size_t>((8 * (Horz ? Z : X)) % 512)];
          const int32_t B = Q[static_cast<size_t>((8 * (Horz ? X : Z)) % 512)];
          const int32_t F = Horz ? (HP - Z) * 256 / H : (WP - X) * 256 / W;
          for (int K = 0; K < 3; ++K) V[K] = (CB[0][K] * A >> 8) + (CB[1][K] * B >> 8) + (CB[2][K] * F >> 8);
        });
        break;
      }
      case gfRandomLines:
        Generate([&](int32_t, int32_t* V) {
          for (int K = 0; K < 3; ++K) {
            Walk[K] = std::clamp(Walk[K] + CB[0][K] - Random(2 * CB[0][K] + 1), 0, 255);
            V[K] = Walk[K];
          }
        });
        break;
      case gfRandom:
        Generate([&](int32_t, int32_t* V) {
          for (int K = 0; K < 3; ++K) V[K] = Random(CB[0][K] + 1);
        });
        break;
      case gfFadeHorz:
        Generate([&](int32_t X, int32_t* V) {
          for (int K = 0; K < 3; ++K) V[K] = RandomDiv(CB[0][K] * (WP - X) + CB[1][K] * X, WP);
        });
        break;
      case gfFadeVert:
        Generate([&](int32_t, int32_t* V) {
          for (int K = 0; K < 3; ++K) V[K] = RandomDiv(CB[2][K] * (HP - Z) + CB[3][K] * Z, HP);
        });
        break;
      case gfFade2x: {
        AverageRow(Out, FadeX.data(), FadeY[static_cast<size_t>(Z)], W);
        break;
      }
      case gfFadeIOH:
      case gfFadeIOV:
      case gfFade2xx: {
        const int32_t Q2 = std::abs(2 * H - 2 - 2 * Z);
        Generate([&](int32_t X, int32_t* V) {
          const int32_t P = std::abs(2 * W - 2 - 2 * X);
          for (int K = 0; K < 3; ++K) {
            if (GenFunc == gfFadeIOH)
              V[K] = P * CB[1][K] / (2 * W) + Q2 * CB[0][K] / (2 * H);
            else if (GenFunc == gfFadeIOV)
              V[K] = (2 * W - P) * CB[3][K] / (2 * W) + (2 * H - Q2) * CB[2][K] / (2 * H);
            else
              V[K] = (P * CB[1][K] + (2 * W - P) * CB[3][K]) / (2 * W) +
                     (Q2 * CB[0][K] + (2 * H - Q2) * CB[2][K]) / (2 * H);
          }
        });
        break;
      }
      case gfNone:
        std::fill_n(Out, W, C[0] & 0x00FFFFFF);
        break;
    }
    if (!Direct)
      BlendRect(Row(Y) + XD1, 0, Buffer.data(), 0, W, 1, Effect, bmRounded, Skip ? skDest : skNone, SkipPixel);
  }
}

void TDBitmap::FormBitmap(TColor Color) {
  if (Empty()) return;
  const TColor C = ResolveColor(Color) & 0x00FFFFFF;
  const TColor L = LighterColor(C), D = DarkerColor(C);
  GenerateRGB(gfFade2x, {L, D, L, D}, ef16, nullptr);
  const TDBitmap& Texture = FormTexture();
  if (!Texture.Empty()) this->Texture(Texture, {0, 0, FWidth - 1, FHeight - 1}, ef04);
}

void TDBitmap::DrawArrow(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Down, bool Hot, int32_t Orient,
                         TEffect ScrollEf) {
  const TColor F = Down ? clSilver : clWhite;
  Line(X1 + 1, Y1 + 1, X2 - 1, Y1 + 1, F, ScrollEf);
  Line(X1 + 2, Y2 - 1, X2 - 2, Y2 - 1, F, ScrollEf);
  Line(X1 + 1, Y1 + 1, X1 + 1, Y2 - 2, F, ScrollEf);
  Line(X2 - 1, Y1 + 1, X2 - 1, Y2 - 2, F, ScrollEf);
  const std::array<TColor, 4> Face = Hot ? std::array<TColor, 4>{0xFFFFFD, 0xFBDAB9, 0xFFFFFD, 0xFBDAB9}
                                         : std::array<TColor, 4>{0xFFE6D6, 0xF1C3AE, 0xFFE6D6, 0xF1C3AE};
  GenerateRGBEx(X1 + 2, Y1 + 2, X2 - 2, Y2 - 2, gfFade2x, Face, ScrollEf, 0, nullptr);
  const int32_t Shift = Down ? 1 : 0;
  if (X2 - X1 + 1 < 7 || Y2 - Y1 + 1 < 7) return;
  // Glyph box: the button shrunk by 3 on every side (moved by one when pressed).
  const int32_t L = X1 + 3 + Shift, T = Y1 + 3 + Shift, R = X2 - 3 + Shift, B = Y2 - 3 + Shift;
  const bool Vertical = Orient == 0 || Orient == 2;  // pointing up or down
  const int32_t Cross = Vertical ? R - L + 1 : B - T + 1, Main = Vertical ? B - T + 1 : R - L + 1;
  const int32_t N = std::min((Cross - 1) / 2, Main - 1);
  const int32_t CrossMid = Vertical ? (L + R) / 2 : (T + B) / 2;
  const int32_t MainStart = (Vertical ? T : L) + (Main - 1 - N) / 2;
  // Solid triangle of parallel lines, the tip first, each line one pixel longer per side.
  for (int32_t I = 0; I <= N; ++I) {
    const bool Forward = Orient == 0 || Orient == 1;
    const int32_t M = Forward ? MainStart + I : MainStart + N - I;
    if (Vertical)
      Line(CrossMid - I, M, CrossMid + I, M, static_cast<TColor>(ArrowGlyphColor), ScrollEf);
    else
      Line(M, CrossMid - I, M, CrossMid + I, static_cast<TColor>(ArrowGlyphColor), ScrollEf);
  }
}

namespace {

// Overlaps of target cells with source cells along one axis in the common grid where a source
// cell is NewN units and a target cell SrcN units.
struct TAxisWeights {
  int32_t Unit;                 // the common factor of every weight, divided out
  std::vector<int32_t> First;   // first source index per target index
  std::vector<int32_t> Start;   // offset into Weight per target index (size NewN + 1)
  std::vector<uint32_t> Weight;
};

TAxisWeights AxisWeights(int32_t SrcN, int32_t NewN) {
  TAxisWeights A;
  // Every cell boundary is a multiple of gcd(SrcN, NewN), so every weight is too; dividing it
  // out keeps the sums small (an integer ratio gives weights of 1) and the quotients exact.
  A.Unit = std::gcd(SrcN, NewN);
  A.First.resize(static_cast<size_t>(NewN));
  A.Start.resize(static_cast<size_t>(NewN) + 1);
  for (int32_t I = 0; I < NewN; ++I) {
    const int64_t Lo = int64_t{I} * SrcN, Hi = Lo + SrcN;
    const int32_t S0 = static_cast<int32_t>(Lo / NewN), S1 = static_cast<int32_t>((Hi - 1) / NewN);
    A.First[static_cast<size_t>(I)] = S0;
    A.Start[static_cast<size_t>(I)] = static_cast<int32_t>(A.Weight.size());
    for (int32_t S = S0; S <= S1; ++S)
      A.Weight.push_back(static_cast<uint32_t>(
          (std::min(int64_t{S + 1} * NewN, Hi) - std::max(int64_t{S} * NewN, Lo)) / A.Unit));
  }
  A.Start[static_cast<size_t>(NewN)] = static_cast<int32_t>(A.Weight.size());
  return A;
}

// Sums[i] := (First ? 0 : Sums[i]) + Weight x Bytes[i] for the bytes of a source row; the
// sums are 16-bit where they stay below 2^16 (twice the bytes per instruction).
template <class TSum>
[[gnu::always_inline]] inline void AccumulateRowOf(TSum* __restrict Sums, const uint8_t* __restrict Bytes,
                                                   int32_t Count, uint32_t Weight, bool First) {
  const TSum W = static_cast<TSum>(Weight);
  if (First && Weight == 1)
    for (int32_t I = 0; I < Count; ++I) Sums[I] = Bytes[I];
  else if (First)
    for (int32_t I = 0; I < Count; ++I) Sums[I] = static_cast<TSum>(W * Bytes[I]);
  else if (Weight == 1)
    for (int32_t I = 0; I < Count; ++I) Sums[I] = static_cast<TSum>(Sums[I] + Bytes[I]);
  else
    for (int32_t I = 0; I < Count; ++I) Sums[I] = static_cast<TSum>(Sums[I] + W * Bytes[I]);
}

using TU32x4 = uint32_t __attribute__((vector_size(16)));
using TU16x4 = uint16_t __attribute__((vector_size(8)));
template <class TSum>
using TSumx4 = std::conditional_t<sizeof(TSum) == 2, TU16x4, TU32x4>;

// One target row from the column sums when every weighted sum stays below 2^32: the channels
// of a pixel summed as one vector, each divided by Area exactly through Magic, the rounded-up
// 2^64 / Area (the error stays below 2^-32, less than the smallest fraction 1 / Area).
template <class TSum>
[[gnu::always_inline]] inline void ResampleRow32Of(uint32_t* __restrict Out, const TSum* __restrict Sums,
                                                   const TAxisWeights& Cols, int32_t NewX, uint64_t Magic) {
  const auto Divide = [Magic](uint32_t A) {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(A) * Magic) >> 64);
  };
  for (int32_t I = 0; I < NewX; ++I) {
    TU32x4 Acc = {0, 0, 0, 0};
    const TSum* Sum = Sums + static_cast<size_t>(Cols.First[static_cast<size_t>(I)]) * 4;
    for (int32_t K = Cols.Start[static_cast<size_t>(I)]; K < Cols.Start[static_cast<size_t>(I) + 1]; ++K, Sum += 4) {
      TSumx4<TSum> V;
      std::memcpy(&V, Sum, sizeof V);
      Acc += Cols.Weight[static_cast<size_t>(K)] * __builtin_convertvector(V, TU32x4);
    }
    Out[I] = (Out[I] & 0xFF000000u) | Divide(Acc[0]) | Divide(Acc[1]) << 8 | Divide(Acc[2]) << 16;
  }
}

// The row loops compiled twice, for AVX2 and for any x86-64 processor, picked once at start-up
// (function templates cannot be cloned, so each sum width has its own plain function).
#define GV_CLONES [[gnu::target_clones("avx2", "default")]]
GV_CLONES void AccumulateRow(uint16_t* __restrict Sums, const uint8_t* __restrict Bytes, int32_t Count, uint32_t Weight, bool First) {
  AccumulateRowOf(Sums, Bytes, Count, Weight, First);
}
GV_CLONES void AccumulateRow(uint32_t* __restrict Sums, const uint8_t* __restrict Bytes, int32_t Count, uint32_t Weight, bool First) {
  AccumulateRowOf(Sums, Bytes, Count, Weight, First);
}
GV_CLONES void ResampleRow32(uint32_t* __restrict Out, const uint16_t* __restrict Sums, const TAxisWeights& Cols, int32_t NewX,
                             uint64_t Magic) {
  ResampleRow32Of(Out, Sums, Cols, NewX, Magic);
}
GV_CLONES void ResampleRow32(uint32_t* __restrict Out, const uint32_t* __restrict Sums, const TAxisWeights& Cols, int32_t NewX,
                             uint64_t Magic) {
  ResampleRow32Of(Out, Sums, Cols, NewX, Magic);
}
#undef GV_CLONES

// Exact division by a fixed divisor below 2^32 of dividends below 2^40, by one multiplication:
// the error of the rounded-up reciprocal stays below the smallest fraction 1/Divisor.
class TDivider {
 public:
  explicit TDivider(uint64_t Divisor)
      : FFactor(((static_cast<unsigned __int128>(1) << 72) / Divisor) + 1) {}
  uint32_t operator()(uint64_t A) const { return static_cast<uint32_t>((A * FFactor) >> 72); }

 private:
  unsigned __int128 FFactor;
};

}  // namespace

void TDBitmap::Resize(int32_t NewX, int32_t NewY, const TInterruptProcedure& InterruptProcedure,
                      const TDBitmap* BmpS) {
  constexpr int32_t Limit = 65535;
  if (NewX <= 0 || NewY <= 0) return;
  NewX = std::min(NewX, Limit);
  NewY = std::min(NewY, Limit);
  const TDBitmap* Src = BmpS != nullptr ? BmpS : this;
  if (Src->FWidth == NewX && Src->FHeight == NewY) {
    if (Src != this) FromBitmap(Src);
    return;
  }
  if (Src->Empty()) {
    SetSize(NewX, NewY, clNone);
    return;
  }
  if (Src->FWidth > Limit || Src->FHeight > Limit) return;
  std::unique_ptr<TDBitmap> Temp;
  TDBitmap* Dst = this;
  if (Src == this) {
    Temp = std::make_unique<TDBitmap>();
    Dst = Temp.get();
  }
  Dst->ChangeRB = Src->ChangeRB;
  Dst->SetSize(NewX, NewY, clNone);
  if (Dst->Empty()) return;
  Dst->Transparent = Src->Transparent;
  Dst->TransparentColor = Src->TransparentColor;

  const int32_t W = Src->FWidth, H = Src->FHeight;
  const TAxisWeights Cols = AxisWeights(W, NewX), Rows = AxisWeights(H, NewY);
  // The area of a target cell in the reduced units of both axes.
  const uint64_t Unit = uint64_t(Cols.Unit) * uint64_t(Rows.Unit);
  const uint64_t Area = uint64_t(W) * uint64_t(H) / Unit;
  const bool Skip = Src->Transparent && Src->TransparentColor != clNone;
  const uint32_t SkipPixel = Skip ? Src->ColorToRGBStack(Src->TransparentColor) : 0;
  // Column sums of the source rows under one target row: four bytes per source pixel, each at
  // most 255 x H units; with transparency also the weight of see-through pixels per column.
  std::vector<uint32_t> Sums(static_cast<size_t>(W) * 4);
  // Column sums reach 255 x the reduced height of a target cell; 16 bits suffice up to 257.
  const bool Short = H / Rows.Unit <= 257;
  std::vector<uint16_t> ShortSums(Short ? static_cast<size_t>(W) * 4 : 0);
  std::vector<uint32_t> Clear(Skip ? static_cast<size_t>(W) : 0);
  const TDivider Divide(Area);
  // Sums of 255 x Area fit 32 bits for pictures up to about 16 million pixels (in reduced units).
  const bool Narrow = !Skip && Area >= 2 && Area * 255 < (uint64_t{1} << 32);
  const uint64_t Magic = Narrow ? static_cast<uint64_t>(((static_cast<unsigned __int128>(1) << 64) / Area) + 1) : 0;
  for (int32_t J = 0; J < NewY; ++J) {
    if (InterruptProcedure && InterruptProcedure(static_cast<int32_t>(int64_t{J} * 1024 / NewY))) break;
    std::fill(Clear.begin(), Clear.end(), 0);
    const int32_t RowFrom = Rows.Start[static_cast<size_t>(J)], RowTo = Rows.Start[static_cast<size_t>(J) + 1];
    for (int32_t K = RowFrom; K < RowTo; ++K) {
      const int32_t SY = Rows.First[static_cast<size_t>(J)] + K - RowFrom;
      const uint32_t WY = Rows.Weight[static_cast<size_t>(K)];
      const uint32_t* SrcRow = Src->Row(SY);
      const uint8_t* Bytes = reinterpret_cast<const uint8_t*>(SrcRow);
      if (Short && Narrow)
        AccumulateRow(ShortSums.data(), Bytes, 4 * W, WY, K == RowFrom);
      else
        AccumulateRow(Sums.data(), Bytes, 4 * W, WY, K == RowFrom);
      if (Skip)
        for (int32_t X = 0; X < W; ++X)
          if ((SrcRow[X] & 0x00FFFFFF) == SkipPixel) Clear[static_cast<size_t>(X)] += WY;
    }
    uint32_t* Out = Dst->Row(J);
    if (Narrow) {
      if (Short)
        ResampleRow32(Out, ShortSums.data(), Cols, NewX, Magic);
      else
        ResampleRow32(Out, Sums.data(), Cols, NewX, Magic);
      continue;
    }
    for (int32_t I = 0; I < NewX; ++I) {
      uint64_t S0 = 0, S1 = 0, S2 = 0, SeeThrough = 0;
      const int32_t From = Cols.Start[static_cast<size_t>(I)], To = Cols.Start[static_cast<size_t>(I) + 1];
      const size_t First = static_cast<size_t>(Cols.First[static_cast<size_t>(I)]);
      const uint32_t* Sum = Sums.data() + First * 4;
      for (int32_t K = From; K < To; ++K, Sum += 4) {
        const uint64_t WX = Cols.Weight[static_cast<size_t>(K)];
        S0 += WX * Sum[0];
        S1 += WX * Sum[1];
        S2 += WX * Sum[2];
        if (Skip) SeeThrough += WX * Clear[First + static_cast<size_t>(K - From)];
      }
      if (Skip && SeeThrough * Unit >= ((Area * Unit) >> 1))
        Out[I] = SkipPixel;
      else
        Out[I] = (Out[I] & 0xFF000000u) | Divide(S0) | Divide(S1) << 8 | Divide(S2) << 16;
    }
  }
  if (Temp) {
    FromBitmap(Temp.get());
  }
}

void TDBitmap::SwapUD() {
  for (int32_t Y = 0; Y < FHeight / 2; ++Y) std::swap_ranges(Row(Y), Row(Y) + FWidth, Row(FHeight - 1 - Y));
}

void TDBitmap::SwapHorz() {
  for (int32_t Y = 0; Y < FHeight; ++Y) std::reverse(Row(Y), Row(Y) + FWidth);
}
