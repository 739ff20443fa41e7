/*
 * Converts colours between red-green-blue and the packed hue-lightness-saturation form, and
 * reduces a colour to what a display of fewer bits would show. It also holds the dialog's swatch
 * table and finds the index of a swatch. RGBToHLSColor and HLSColorToRGB pack and unpack the
 * layout that RGBToHLS and HLSToRGB use. ReducedColor picks one reduction per bit depth and uses
 * NeedsWhiteText, a nearest-palette search or TopBits.
 */
#include "widgets/uColorModel.h"

#include <cstdlib>

#include "graphics/uDBitmap.h"

namespace {

// Swatch and palette values are written as RGB (red in the high byte) and turned around here.
constexpr TColor FromRGB(uint32_t V) {
  // Swaps the outer bytes and keeps green, e.g. 0x800000 becomes 0x000080.
  return static_cast<TColor>(((V >> 16) & 0xFF) | (V & 0xFF00) | ((V & 0xFF) << 16));
}

constexpr std::array<TColor, 16> Palette16 = {
    FromRGB(0x000000), FromRGB(0x800000), FromRGB(0x008000), FromRGB(0x808000),
    FromRGB(0x000080), FromRGB(0x800080), FromRGB(0x008080), FromRGB(0x808080),
    FromRGB(0xC0C0C0), FromRGB(0xFF0000), FromRGB(0x00FF00), FromRGB(0xFFFF00),
    FromRGB(0x0000FF), FromRGB(0xFF00FF), FromRGB(0x00FFFF), FromRGB(0xFFFFFF)};

TColor TopBits(TColor RGB, int32_t Bits) {
  const int32_t Max = (1 << Bits) - 1;
  // Keeps the top Bits bits and rescales them to 0..255, e.g. Bits 5, V 200: 200 >> 3 = 25, 25 *
  // 255 / 31 = 205.
  const auto Scale = [&](int32_t V) { return (V >> (8 - Bits)) * 255 / Max; };
  return MakeRGB(Scale(RedOf(RGB)), Scale(GreenOf(RGB)), Scale(BlueOf(RGB)));
}

}  // namespace

const std::array<TColor, 36> ColorSwatches = {
    FromRGB(0xFF0000), FromRGB(0xFF7F00), FromRGB(0xFFFF00), FromRGB(0x80FF00), FromRGB(0x00FF00),
    FromRGB(0x00FF7F), FromRGB(0x00FFFF), FromRGB(0x0080FF), FromRGB(0x0000FF), FromRGB(0x7F00FF),
    FromRGB(0xFF00FF), FromRGB(0xFF0080), FromRGB(0x800000), FromRGB(0x804000), FromRGB(0x808000),
    FromRGB(0x408000), FromRGB(0x008000), FromRGB(0x008040), FromRGB(0x008080), FromRGB(0x004080),
    FromRGB(0x000080), FromRGB(0x400080), FromRGB(0x800080), FromRGB(0x800040), FromRGB(0x000000),
    FromRGB(0x404040), FromRGB(0x606060), FromRGB(0x808080), FromRGB(0xA0A0A0), FromRGB(0xC0C0C0),
    FromRGB(0xE0E0E0), FromRGB(0xFFFFFF), FromRGB(0xC0DCC0), FromRGB(0xA6CAF0), FromRGB(0xFFFBF0),
    FromRGB(0xA0A0A4)};

// Each channel is masked, not clamped, so 256 becomes 0.
TColor MakeRGB(int32_t R, int32_t G, int32_t B) { return (R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16); }

THLSColor RGBToHLSColor(TColor RGB) {
  const uint32_t Packed = RGBToHLS(RGB & 0xFFFFFF);
  // The packed value holds hue in the low 16 bits (0xFFFF for no hue), lightness in bits 16..23
  // and saturation in the top byte.
  const auto H = static_cast<int32_t>(Packed & 0xFFFF);
  return {H == 0xFFFF ? -1 : H, static_cast<int32_t>((Packed >> 16) & 0xFF), static_cast<int32_t>(Packed >> 24)};
}

TColor HLSColorToRGB(const THLSColor& HLS) {
  // Hues of 1530 and more wrap round, and any negative hue is packed as "no hue".
  const uint32_t H = HLS.H < 0 ? 0xFFFFu : static_cast<uint32_t>(HLS.H % 1530);
  return HLSToRGB(H | (static_cast<uint32_t>(HLS.L & 0xFF) << 16) | (static_cast<uint32_t>(HLS.S & 0xFF) << 24)) &
         0xFFFFFF;
}

// The sum runs from 0 to 1785. Mid grey 128 gives 896, so it takes white text.
bool NeedsWhiteText(TColor RGB) { return 2 * RedOf(RGB) + 4 * GreenOf(RGB) + BlueOf(RGB) <= 1020; }

TColor ReducedColor(TColor Color, TColor RGB, int32_t Bits) {
  switch (Bits) {
    // Applies the contrast rule twice: the result is the text colour that would be written on
    // RGB's own text colour.
    case 1: return ContrastTextColor(ContrastTextColor(RGB));
    case 4: {
      TColor Best = Palette16[0];
      // This start is larger than any possible distance (at most 765), so the first entry is
      // always taken.
      int32_t BestDistance = 1 << 30;
      for (TColor P : Palette16) {
        const int32_t D = std::abs(RedOf(P) - RedOf(RGB)) + std::abs(GreenOf(P) - GreenOf(RGB)) +
                          std::abs(BlueOf(P) - BlueOf(RGB));
        if (D <= BestDistance) {
          BestDistance = D;
          Best = P;
        }
      }
      return Best;
    }
    case 15: return TopBits(RGB, 5);
    case 18: return TopBits(RGB, 6);
    case 24: return RGB & 0xFFFFFF;
    // Depth 32, and any depth not listed, keeps Color unresolved.
    default: return Color;
  }
}

int32_t SwatchIndex(TColor RGB) {
  for (size_t i = 0; i < ColorSwatches.size(); ++i)
    if (ColorSwatches[i] == (RGB & 0xFFFFFF)) return static_cast<int32_t>(i);
  return -1;
}
