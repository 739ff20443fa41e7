// The colour model of the colour dialog: hue, lightness and saturation on the double cone
// (hue 0..1529 in six sectors of 255, -1 for greys), the text colour that contrasts with a
// colour, the colour as a display of fewer bits shows it, and the dialog's 36 swatches.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/uTypes.h"

struct THLSColor {
  int32_t H = -1;  // 0..1529, -1 when the colour has no hue
  int32_t L = 0;   // 0..255
  int32_t S = 0;   // 0..255
  friend bool operator==(const THLSColor&, const THLSColor&) = default;
};

// Plain colours (red in the low byte, top byte 0).
THLSColor RGBToHLSColor(TColor RGB);
TColor HLSColorToRGB(const THLSColor& HLS);
TColor MakeRGB(int32_t R, int32_t G, int32_t B);
inline int32_t RedOf(TColor C) { return C & 0xFF; }
inline int32_t GreenOf(TColor C) { return (C >> 8) & 0xFF; }
inline int32_t BlueOf(TColor C) { return (C >> 16) & 0xFF; }

// Whether text on the plain colour RGB is white (2 x red + 4 x green + blue <= 1020), else black.
bool NeedsWhiteText(TColor RGB);
inline TColor ContrastTextColor(TColor RGB) { return NeedsWhiteText(RGB) ? clWhite : clBlack; }

// The bit depths the dialog offers, in list order.
inline constexpr std::array<int32_t, 6> ColorBitDepths = {1, 4, 15, 18, 24, 32};
// The colour as a display of Bits bits shows it: 1 black or white, 4 the nearest of the 16
// standard colours (the later one on ties), 15 and 18 the top 5 or 6 bits of each channel scaled
// back to 0..255, 24 the resolved colour RGB, 32 the colour Color itself (a system colour stays one).
TColor ReducedColor(TColor Color, TColor RGB, int32_t Bits);

// The swatches as plain colours, in field order (rows of 12).
extern const std::array<TColor, 36> ColorSwatches;
// The index of the swatch equal to RGB, -1 when none is.
int32_t SwatchIndex(TColor RGB);
