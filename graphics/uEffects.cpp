#include "graphics/uEffects.h"

#include <emmintrin.h>

#include <array>
#include <cstring>
#include <utility>

namespace {

using V = __m128i;

// Per-call constants of a loop, in pixel-pair lanes where 16-bit.
struct TLoopConsts {
  V S;       // constant source pixel, four times
  V NS;      // N x source byte + bias, 16-bit lanes (constant source)
  V N;       // N in 16-bit lanes
  V W;       // 16 - N in 16-bit lanes
  V Bias;    // rounding bias in 16-bit lanes
  V Keep;    // fourth byte of every pixel
  V Low3;    // bytes 0 to 2 of every pixel
  V Skip;    // skip pixel, four times
};

#define GV_INLINE [[gnu::always_inline]] inline

GV_INLINE V KeepFourth(V R, V D, const TLoopConsts& C) {
  return _mm_or_si128(_mm_andnot_si128(C.Keep, R), _mm_and_si128(C.Keep, D));
}

// Byte-wise D + S + Add (16-bit, Add may be negative) clamped to 0 ... 255.
GV_INLINE V AddClamped(V D, V S, V Add, bool Subtract) {
  const V Zero = _mm_setzero_si128();
  V L = _mm_unpacklo_epi8(D, Zero), H = _mm_unpackhi_epi8(D, Zero);
  const V SL = _mm_unpacklo_epi8(S, Zero), SH = _mm_unpackhi_epi8(S, Zero);
  L = Subtract ? _mm_sub_epi16(L, SL) : _mm_add_epi16(L, SL);
  H = Subtract ? _mm_sub_epi16(H, SH) : _mm_add_epi16(H, SH);
  return _mm_packus_epi16(_mm_add_epi16(L, Add), _mm_add_epi16(H, Add));
}

// One effect on four pixels, selected at compile time.
template <TEffect E, TBlendMath M, bool ConstS>
GV_INLINE V Apply(V D, V S, const TLoopConsts& C) {
  if constexpr (E == ef16) {
    return S;
  } else if constexpr (E >= ef01 && E <= ef15) {
    const V Zero = _mm_setzero_si128();
    V L = _mm_mullo_epi16(_mm_unpacklo_epi8(D, Zero), C.W);
    V H = _mm_mullo_epi16(_mm_unpackhi_epi8(D, Zero), C.W);
    if constexpr (ConstS) {
      L = _mm_add_epi16(L, C.NS);
      H = _mm_add_epi16(H, C.NS);
    } else {
      L = _mm_add_epi16(L, _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(S, Zero), C.N), C.Bias));
      H = _mm_add_epi16(H, _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(S, Zero), C.N), C.Bias));
    }
    return KeepFourth(_mm_packus_epi16(_mm_srli_epi16(L, 4), _mm_srli_epi16(H, 4)), D, C);
  } else if constexpr (E == efAdd) {
    return KeepFourth(_mm_adds_epu8(D, S), D, C);
  } else if constexpr (E == efSub) {
    return KeepFourth(_mm_subs_epu8(D, S), D, C);
  } else if constexpr (E == efAdd127) {
    return KeepFourth(AddClamped(D, S, _mm_set1_epi16(-127), false), D, C);
  } else if constexpr (E == efSub127) {
    return KeepFourth(AddClamped(D, S, _mm_set1_epi16(127), true), D, C);
  } else if constexpr (E == efXor) {
    return _mm_xor_si128(D, M == bmRounded ? S : _mm_and_si128(S, C.Low3));
  } else if constexpr (E == efNeg) {
    const V T = M == bmCopy ? S : D;
    return KeepFourth(_mm_cmpeq_epi8(_mm_min_epu8(T, _mm_set1_epi8(126)), T), D, C);
  } else {
    return D;
  }
}

template <TEffect E, TBlendMath M, bool ConstS, TSkip K>
GV_INLINE V ApplySkip(V D, V S, const TLoopConsts& C) {
  const V R = Apply<E, M, ConstS>(D, S, C);
  if constexpr (K == skNone) {
    return R;
  } else {
    V Tested;
    if constexpr (K == skDestWhole) Tested = D;
    else if constexpr (K == skDest) Tested = _mm_and_si128(D, C.Low3);
    else Tested = _mm_and_si128(S, C.Low3);
    const V Mask = _mm_cmpeq_epi32(Tested, C.Skip);
    return _mm_or_si128(_mm_and_si128(Mask, D), _mm_andnot_si128(Mask, R));
  }
}

using TLoop = void (*)(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int32_t, int32_t,
                       const TLoopConsts&);

template <TEffect E, TBlendMath M, bool ConstS, TSkip K>
void Loop(uint32_t* Dst, std::ptrdiff_t DstStep, const uint32_t* Src, std::ptrdiff_t SrcStep,
          int32_t Width, int32_t Rows, const TLoopConsts& C) {
  for (int32_t Y = 0; Y < Rows; ++Y, Dst += DstStep, Src += SrcStep) {
    int32_t X = 0;
    for (; X + 4 <= Width; X += 4) {
      const V D = _mm_loadu_si128(reinterpret_cast<const V*>(Dst + X));
      V S = C.S;
      if constexpr (!ConstS) S = _mm_loadu_si128(reinterpret_cast<const V*>(Src + X));
      _mm_storeu_si128(reinterpret_cast<V*>(Dst + X), ApplySkip<E, M, ConstS, K>(D, S, C));
    }
    if (X < Width) {
      // The last one to three pixels go through the same code in a small buffer.
      alignas(16) uint32_t BD[4] = {}, BS[4] = {};
      const size_t Bytes = static_cast<size_t>(Width - X) * 4;
      std::memcpy(BD, Dst + X, Bytes);
      V S = C.S;
      if constexpr (!ConstS) {
        std::memcpy(BS, Src + X, Bytes);
        S = _mm_load_si128(reinterpret_cast<const V*>(BS));
      }
      _mm_store_si128(reinterpret_cast<V*>(BD),
                      ApplySkip<E, M, ConstS, K>(_mm_load_si128(reinterpret_cast<const V*>(BD)), S, C));
      std::memcpy(Dst + X, BD, Bytes);
    }
  }
}

// Plain fill with non-temporal stores for large blocks: the written pixels are not read back
// soon, so they need not pass through the cache.
void FillCopy(uint32_t* Dst, std::ptrdiff_t DstStep, const uint32_t*, std::ptrdiff_t, int32_t Width,
              int32_t Rows, const TLoopConsts& C) {
  const bool Stream = static_cast<int64_t>(Width) * Rows >= (1 << 20);
  for (int32_t Y = 0; Y < Rows; ++Y, Dst += DstStep) {
    int32_t X = 0;
    while (X < Width && (reinterpret_cast<uintptr_t>(Dst + X) & 15) != 0)
      Dst[X++] = static_cast<uint32_t>(_mm_cvtsi128_si32(C.S));
    if (Stream)
      for (; X + 4 <= Width; X += 4) _mm_stream_si128(reinterpret_cast<V*>(Dst + X), C.S);
    else
      for (; X + 4 <= Width; X += 4) _mm_store_si128(reinterpret_cast<V*>(Dst + X), C.S);
    for (; X < Width; ++X) Dst[X] = static_cast<uint32_t>(_mm_cvtsi128_si32(C.S));
  }
  if (Stream) _mm_sfence();
}

constexpr int32_t EffectCount = efDif + 1;

template <TBlendMath M, bool ConstS, TSkip K, size_t... I>
constexpr std::array<TLoop, EffectCount> LoopTable(std::index_sequence<I...>) {
  return {&Loop<static_cast<TEffect>(I), M, ConstS, K>...};
}

template <TBlendMath M, bool ConstS, TSkip K>
constexpr std::array<TLoop, EffectCount> Loops = LoopTable<M, ConstS, K>(std::make_index_sequence<EffectCount>());

TLoop PickLoop(TEffect Effect, TBlendMath Math, bool ConstS, TSkip Skip) {
  if (ConstS) {
    if (Effect == ef16 && Skip == skNone) return &FillCopy;
    switch (Skip) {
      case skNone: return Loops<bmFill, true, skNone>[Effect];
      case skDest: return Loops<bmFill, true, skDest>[Effect];
      default: return Loops<bmFill, true, skDestWhole>[Effect];
    }
  }
  switch (Math) {
    case bmRounded:
      switch (Skip) {
        case skNone: return Loops<bmRounded, false, skNone>[Effect];
        case skDest: return Loops<bmRounded, false, skDest>[Effect];
        default: return Loops<bmRounded, false, skSource>[Effect];
      }
    case bmCopy:
      switch (Skip) {
        case skNone: return Loops<bmCopy, false, skNone>[Effect];
        case skDest: return Loops<bmCopy, false, skDest>[Effect];
        default: return Loops<bmCopy, false, skSource>[Effect];
      }
    default:
      switch (Skip) {
        case skNone: return Loops<bmFill, false, skNone>[Effect];
        case skDest: return Loops<bmFill, false, skDest>[Effect];
        default: return Loops<bmFill, false, skSource>[Effect];
      }
  }
}

TLoopConsts MakeConsts(TEffect Effect, TBlendMath Math, uint32_t S, uint32_t SkipPixel) {
  TLoopConsts C;
  const int16_t N = (Effect >= ef01 && Effect <= ef15) ? static_cast<int16_t>(Effect) : 0;
  const int16_t Bias = (Math == bmRounded && N != 8) ? 8 : 0;
  C.S = _mm_set1_epi32(static_cast<int32_t>(S));
  C.N = _mm_set1_epi16(N);
  C.W = _mm_set1_epi16(static_cast<int16_t>(16 - N));
  C.Bias = _mm_set1_epi16(Bias);
  C.NS = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(C.S, _mm_setzero_si128()), C.N), C.Bias);
  C.Keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  C.Low3 = _mm_set1_epi32(0x00FFFFFF);
  C.Skip = _mm_set1_epi32(static_cast<int32_t>(SkipPixel));
  return C;
}

}  // namespace

void FillRect(uint32_t* Dst, std::ptrdiff_t DstStep, int32_t Width, int32_t Rows, TEffect Effect,
              uint32_t S, TSkip Skip, uint32_t SkipPixel) {
  if (Effect == ef00 || Effect == efDif || Width < 1 || Rows < 1 || Effect > efDif) return;
  if (Skip == skSource) Skip = skNone;
  const TLoopConsts C = MakeConsts(Effect, bmFill, S, SkipPixel);
  PickLoop(Effect, bmFill, true, Skip)(Dst, DstStep, nullptr, 0, Width, Rows, C);
}

void BlendRect(uint32_t* Dst, std::ptrdiff_t DstStep, const uint32_t* Src, std::ptrdiff_t SrcStep,
               int32_t Width, int32_t Rows, TEffect Effect, TBlendMath Math, TSkip Skip,
               uint32_t SkipPixel) {
  if (Effect == ef00 || Effect == efDif || Width < 1 || Rows < 1 || Effect > efDif) return;
  if (Skip == skDestWhole) Skip = skDest;
  const TLoopConsts C = MakeConsts(Effect, Math, 0, SkipPixel);
  PickLoop(Effect, Math, false, Skip)(Dst, DstStep, Src, SrcStep, Width, Rows, C);
}
