// Blend modes of every drawing operation and their per-pixel arithmetic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// How a source value S is blended into a destination pixel D (bytes 0 to 2).
enum TEffect : uint8_t {
  ef00, ef01, ef02, ef03, ef04, ef05, ef06, ef07, ef08,
  ef09, ef10, ef11, ef12, ef13, ef14, ef15, ef16,
  efAdd, efSub, efAdd127, efSub127, efXor, efNeg, efDif
};

inline constexpr std::array<std::string_view, 24> EffectNames = {
    "0% (None)", "6.25%", "12.5%", "18.75%", "25%", "31.25%", "37.5%", "43.75%", "50%",
    "56.25%", "62.5%", "68.75%", "75%", "81.25%", "87.5%", "93.75%", "100% (Copy)",
    "Add", "Sub", "Add-", "Sub+", "Xor", "Neg", "Dif"};
static_assert(EffectNames.size() == efDif + 1);

// The two arithmetics: rounded (single pixels, row blends, gradients) and truncated
// (rectangle fills and bitmap copies). The truncated one tests the destination byte for
// efNeg when filling and the source byte when copying.
enum TBlendMath : uint8_t { bmRounded, bmFill, bmCopy };

// Reference blend of one pixel (byte 0 in the low bits), byte by byte, as the effect
// defines it. The specialised row loops must give exactly this result.
constexpr uint32_t BlendPixel(TBlendMath Math, TEffect Effect, uint32_t D, uint32_t S) {
  if (Effect == ef00 || Effect == efDif) return D;
  if (Effect == ef16) return S;
  if (Effect == efXor) return D ^ (Math == bmRounded ? S : (S & 0x00FFFFFFu));
  uint32_t Result = D & 0xFF000000u;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    const int32_t d = static_cast<int32_t>((D >> Shift) & 0xFF);
    const int32_t s = static_cast<int32_t>((S >> Shift) & 0xFF);
    int32_t r = 0;
    switch (Effect) {
      case efAdd: r = d + s; break;
      case efSub: r = d - s; break;
      case efAdd127: r = d + s - 127; break;
      case efSub127: r = d - s + 127; break;
      case efNeg: r = ((Math == bmCopy ? s : d) < 127) ? 255 : 0; break;
      default: {
        const int32_t N = Effect;
        const int32_t Bias = (Math == bmRounded && N != 8) ? 8 : 0;
        r = (N * s + (16 - N) * d + Bias) >> 4;
      }
    }
    r = r < 0 ? 0 : (r > 255 ? 255 : r);
    Result |= static_cast<uint32_t>(r) << Shift;
  }
  return Result;
}

// Which pixels a row loop leaves alone: none, destination pixels equal to the skip pixel in
// bytes 0 to 2, destination pixels equal to it in all four bytes, or destination pixels whose
// source pixel equals it in bytes 0 to 2.
enum TSkip : uint8_t { skNone, skDest, skDestWhole, skSource };

// Rectangle loops: one specialised loop per effect and skip rule, picked once per call, with
// no per-pixel branch on the effect. Pixels are 32-bit values, byte 0 in the low bits; rows
// are Step pixels apart (negative for bottom-up blocks).
// Fills Width x Rows pixels with the constant S using the fill arithmetic.
void FillRect(uint32_t* Dst, std::ptrdiff_t DstStep, int32_t Width, int32_t Rows, TEffect Effect,
              uint32_t S, TSkip Skip, uint32_t SkipPixel);
// Blends Width x Rows source pixels onto the destination with Math.
void BlendRect(uint32_t* Dst, std::ptrdiff_t DstStep, const uint32_t* Src, std::ptrdiff_t SrcStep,
               int32_t Width, int32_t Rows, TEffect Effect, TBlendMath Math, TSkip Skip,
               uint32_t SkipPixel);
// Dst[i] := byte-wise average of A[i] and B, rounded down (all four bytes).
void AverageRow(uint32_t* Dst, const uint32_t* A, uint32_t B, int32_t Count);
// The loops use AVX2 when the processor has it unless this was set false; without AVX2 they
// use SSE4.1 (every x86-64-v2 processor).
void AllowAvx2(bool Allowed);
bool Avx2InUse();
