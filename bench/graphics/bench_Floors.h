// Memory-traffic floors of the pixel operations: the same reads and writes with the least
// arithmetic. Compiled like the pixel loops they are compared with (-O3, one clone per
// instruction set picked at start-up as the loops pick theirs); fills and copies are
// glibc's memset and memcpy.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes Count pixels (glibc memset).
void FloorFill(uint32_t* Dst, size_t Count);
// Copies Count pixels (glibc memcpy).
void FloorCopy(uint32_t* Dst, const uint32_t* Src, size_t Count);
// Reads and writes back Count pixels in place.
void FloorReadModifyWrite(uint32_t* Dst, size_t Count);
// Reads Count source pixels and reads and writes back Count destination pixels.
void FloorReadSourceModifyDest(uint32_t* Dst, const uint32_t* Src, size_t Count);
// Reads Count pixels; returns a value that depends on all of them.
uint32_t FloorRead(const uint32_t* Src, size_t Count);
