#include "graphics/uEffects.h"

#include <immintrin.h>

#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr int32_t EffectCount = efDif + 1;

// What a loop needs besides the pixels: the effect, arithmetic and skip rule, the constant
// source pixel, and the byte-pair weights and 16-bit biases of the multiply-add form for one
// pixel (bytes 0 to 2, then the fourth byte, which the weights keep as it is).
struct TLoopParams {
  TEffect Effect;
  TBlendMath Math;
  TSkip Skip;
  uint32_t S;
  uint32_t SkipPixel;
  uint64_t Weights;
  uint64_t Bias;
};

TLoopParams MakeParams(TEffect Effect, TBlendMath Math, TSkip Skip, uint32_t S, uint32_t SkipPixel) {
  int8_t WD = 16, WS = 0, Keep = 16;
  int16_t B = 0;
  if (Effect >= ef01 && Effect <= ef15) {
    WD = static_cast<int8_t>(16 - Effect);
    WS = static_cast<int8_t>(Effect);
    B = (Math == bmRounded && Effect != ef08) ? 8 : 0;
  } else if (Effect == efAdd127 || Effect == efSub127) {
    WD = 1;
    WS = Effect == efAdd127 ? 1 : -1;
    Keep = 1;
    B = Effect == efAdd127 ? -127 : 127;
  }
  uint64_t Weights = 0, Bias = 0;
  for (int K = 0; K < 3; ++K) {
    Weights |= uint64_t(uint8_t(WD)) << (16 * K) | uint64_t(uint8_t(WS)) << (16 * K + 8);
    Bias |= uint64_t(uint16_t(B)) << (16 * K);
  }
  Weights |= uint64_t(uint8_t(Keep)) << 48;
  return {Effect, Math, Skip, S, SkipPixel, Weights, Bias};
}

}  // namespace

// One loop set per instruction set: AVX2, and SSE4.1 with SSSE3 for every x86-64-v2 processor.
// Every function between GV_TARGET_BEGIN and GV_TARGET_END is compiled for the named set
// (gcc: a target pragma; clang: the target attribute applied to each function).
#define GV_PRAGMA(Text) _Pragma(#Text)
#if defined(__clang__)
#define GV_TARGET_BEGIN(Set) GV_PRAGMA(clang attribute push(__attribute__((target(Set))), apply_to = function))
#define GV_TARGET_END GV_PRAGMA(clang attribute pop)
#else
#define GV_TARGET_BEGIN(Set) GV_PRAGMA(GCC push_options) GV_PRAGMA(GCC target(Set))
#define GV_TARGET_END GV_PRAGMA(GCC pop_options)
#endif

GV_TARGET_BEGIN("avx2")
namespace Avx2 {
using V = __m256i;
constexpr int32_t VLanes = 8;
#define VX(Name) _mm256_##Name
#define VLOAD(P) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P))
#define VSTORE(P, X) _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), X)
#define VAND(A, B) _mm256_and_si256(A, B)
#define VXOR(A, B) _mm256_xor_si256(A, B)
#include "graphics/uEffectsKernels.inc"
#undef VX
#undef VLOAD
#undef VSTORE
#undef VAND
#undef VXOR
}  // namespace Avx2
GV_TARGET_END

GV_TARGET_BEGIN("sse4.1,ssse3")
namespace Sse4 {
using V = __m128i;
constexpr int32_t VLanes = 4;
#define VX(Name) _mm_##Name
#define VLOAD(P) _mm_loadu_si128(reinterpret_cast<const __m128i*>(P))
#define VSTORE(P, X) _mm_storeu_si128(reinterpret_cast<__m128i*>(P), X)
#define VAND(A, B) _mm_and_si128(A, B)
#define VXOR(A, B) _mm_xor_si128(A, B)
#include "graphics/uEffectsKernels.inc"
#undef VX
#undef VLOAD
#undef VSTORE
#undef VAND
#undef VXOR
}  // namespace Sse4
GV_TARGET_END
#undef GV_TARGET_BEGIN
#undef GV_TARGET_END
#undef GV_PRAGMA

namespace {

bool Avx2Allowed = true;

bool UseAvx2() {
  static const bool Avx2Present = __builtin_cpu_supports("avx2");
  return Avx2Present && Avx2Allowed;
}

// Lowest and one-past-highest address of Rows rows of Width pixels Step apart.
std::pair<const uint32_t*, const uint32_t*> Span(const uint32_t* First, std::ptrdiff_t Step, int32_t Width,
                                                 int32_t Rows) {
  const uint32_t* Last = First + (Rows - 1) * Step;
  return Step < 0 ? std::pair{Last, First + Width} : std::pair{First, Last + Width};
}

void RunLoop(const TLoopParams& P, uint32_t* Dst, std::ptrdiff_t DstStep, const uint32_t* Src,
             std::ptrdiff_t SrcStep, int32_t Width, int32_t Rows) {
  // Bottom-up rows are walked upwards through memory (from the last row) when the result does
  // not depend on the order: the hardware prefetchers follow one ascending stream.
  bool Ascend = DstStep < 0 && (Src == nullptr || SrcStep < 0);
  if (Ascend && Src != nullptr) {
    const auto D = Span(Dst, DstStep, Width, Rows), S = Span(Src, SrcStep, Width, Rows);
    Ascend = D.second <= S.first || S.second <= D.first;
  }
  if (Ascend) {
    Dst += (Rows - 1) * DstStep;
    DstStep = -DstStep;
    if (Src != nullptr) {
      Src += (Rows - 1) * SrcStep;
      SrcStep = -SrcStep;
    }
  }
  if (UseAvx2())
    Avx2::Run(P, Dst, DstStep, Src, SrcStep, Width, Rows);
  else
    Sse4::Run(P, Dst, DstStep, Src, SrcStep, Width, Rows);
}

}  // namespace

void FillRect(uint32_t* Dst, std::ptrdiff_t DstStep, int32_t Width, int32_t Rows, TEffect Effect,
              uint32_t S, TSkip Skip, uint32_t SkipPixel) {
  if (Effect == ef00 || Effect >= efDif || Width < 1 || Rows < 1) return;
  if (Skip == skSource) Skip = skNone;
  RunLoop(MakeParams(Effect, bmFill, Skip, S, SkipPixel), Dst, DstStep, nullptr, 0, Width, Rows);
}

void BlendRect(uint32_t* Dst, std::ptrdiff_t DstStep, const uint32_t* Src, std::ptrdiff_t SrcStep,
               int32_t Width, int32_t Rows, TEffect Effect, TBlendMath Math, TSkip Skip,
               uint32_t SkipPixel) {
  if (Effect == ef00 || Effect >= efDif || Width < 1 || Rows < 1 || Src == nullptr) return;
  if (Skip == skDestWhole) Skip = skDest;
  RunLoop(MakeParams(Effect, Math, Skip, 0, SkipPixel), Dst, DstStep, Src, SrcStep, Width, Rows);
}

void AverageRow(uint32_t* Dst, const uint32_t* A, uint32_t B, int32_t Count) {
  if (UseAvx2())
    Avx2::AverageRow(Dst, A, B, Count);
  else
    Sse4::AverageRow(Dst, A, B, Count);
}

void AllowAvx2(bool Allowed) { Avx2Allowed = Allowed; }

bool Avx2InUse() { return UseAvx2(); }
