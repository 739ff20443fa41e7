// Colour reduction of a 32-bit picture to a palette of at most 256 colours, for the formats
// that store palette pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TDBitmap;

struct TPalettePicture {
  std::vector<uint32_t> Palette;  // pixel values as the bitmap stores them, fourth byte 0
  std::vector<uint8_t> Indexes;   // one palette index per pixel, top row first
};

// A picture with at most MaxColors (2 ... 256) distinct colours keeps them exactly;
// otherwise the palette comes from a median cut of the colour histogram and the pixels are
// mapped with Floyd-Steinberg error diffusion. The fourth byte is ignored.
TPalettePicture QuantizePicture(const TDBitmap& Bmp, size_t MaxColors);
