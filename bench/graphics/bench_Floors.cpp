#include "bench/graphics/bench_Floors.h"

#include <cstring>

// The pixel loops run in AVX2 where the processor has it, else in SSE4.1: so do the floors.
// Like the pixel loops, the floor loops handle four vectors per step.
#define FLOOR_CLONES [[gnu::target_clones("avx2", "sse4.1", "default")]]
#define FLOOR_UNROLL _Pragma("GCC unroll 4")

void FloorFill(uint32_t* Dst, size_t Count) { std::memset(Dst, 0x5A, Count * 4); }

void FloorCopy(uint32_t* Dst, const uint32_t* Src, size_t Count) { std::memcpy(Dst, Src, Count * 4); }

FLOOR_CLONES void FloorStoreLoop(uint32_t* __restrict Dst, size_t Count) {
  FLOOR_UNROLL for (size_t I = 0; I < Count; ++I) Dst[I] = 0x005A5A5Au;
}

void FloorRepStore(uint32_t* Dst, size_t Count) {
  asm volatile("rep stosl" : "+D"(Dst), "+c"(Count) : "a"(0x005A5A5Au) : "memory");
}

FLOOR_CLONES void FloorCopyLoop(uint32_t* __restrict Dst, const uint32_t* __restrict Src, size_t Count) {
  FLOOR_UNROLL for (size_t I = 0; I < Count; ++I) Dst[I] = Src[I];
}

FLOOR_CLONES void FloorReadModifyWrite(uint32_t* __restrict Dst, size_t Count) {
  FLOOR_UNROLL for (size_t I = 0; I < Count; ++I) Dst[I] ^= 0x00010101u;
}

FLOOR_CLONES void FloorReadSourceModifyDest(uint32_t* __restrict Dst, const uint32_t* __restrict Src, size_t Count) {
  FLOOR_UNROLL for (size_t I = 0; I < Count; ++I) Dst[I] ^= Src[I];
}

FLOOR_CLONES uint32_t FloorRead(const uint32_t* __restrict Src, size_t Count) {
  uint32_t Sum = 0;
  FLOOR_UNROLL for (size_t I = 0; I < Count; ++I) Sum += Src[I];
  return Sum;
}
