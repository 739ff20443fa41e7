// Scanning of byte runs for a few marker bytes (line ends, separators), sixteen bytes at a
// time where the processor has SSE2 (every x86-64), byte by byte elsewhere.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first byte of [P, End) equal to one of Needles, or End when there is none. NonAscii
// becomes true when a byte before that position has its high bit set (it is never cleared).
template <char... Needles>
inline const char* FindFirstOf(const char* P, const char* End, bool& NonAscii) {
  static_assert(sizeof...(Needles) > 0);
#if defined(__SSE2__)
  while (End - P >= 16) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    __m128i Hits = _mm_setzero_si128();
    ((Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(Needles)))), ...);
    const uint32_t Found = static_cast<uint32_t>(_mm_movemask_epi8(Hits));
    const uint32_t High = static_cast<uint32_t>(_mm_movemask_epi8(Bytes));
    if (Found != 0) {
      const int At = std::countr_zero(Found);
      if ((High & ((1u << At) - 1)) != 0) NonAscii = true;
      return P + At;
    }
    if (High != 0) NonAscii = true;
    P += 16;
  }
#endif
  for (; P < End; ++P) {
    if (((*P == Needles) || ...)) return P;
    if (static_cast<unsigned char>(*P) >= 0x80) NonAscii = true;
  }
  return End;
}
