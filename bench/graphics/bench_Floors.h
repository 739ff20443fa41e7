// Memory-traffic floors of the pixel operations: the same reads and writes with the least
// arithmetic. Compiled like the pixel loops they are compared with (-O3, one clone per
// instruction set picked at start-up as the loops pick theirs). Fills and copies come twice:
// glibc's memset and memcpy, and plain store loops, because glibc switches to non-temporal
// stores for blocks of this size, which are slower than ordinary stores when the block stays
// in the cache between two passes; the floor is the fastest of them.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes Count pixels: glibc memset, a store loop, and the processor's string store (rep stos).
void FloorFill(uint32_t* Dst, size_t Count);
void FloorStoreLoop(uint32_t* Dst, size_t Count);
void FloorRepStore(uint32_t* Dst, size_t Count);
// Copies Count pixels: glibc memcpy, and a copy loop.
void FloorCopy(uint32_t* Dst, const uint32_t* Src, size_t Count);
void FloorCopyLoop(uint32_t* Dst, const uint32_t* Src, size_t Count);
// Reads and writes back Count pixels in place.
void FloorReadModifyWrite(uint32_t* Dst, size_t Count);
// Reads Count source pixels and reads and writes back Count destination pixels.
void FloorReadSourceModifyDest(uint32_t* Dst, const uint32_t* Src, size_t Count);
// Reads Count pixels; returns a value that depends on all of them.
uint32_t FloorRead(const uint32_t* Src, size_t Count);
