// Pixel helpers of the window and menu tests: colours as 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "graphics/uDBitmap.h"

// A bitmap's pixel.
inline uint32_t PixelRGB(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }
// A framework colour (system colours resolved).
inline uint32_t ColorRGB(TColor C) {
  const auto V = static_cast<uint32_t>(ResolveColor(C));
  return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}
