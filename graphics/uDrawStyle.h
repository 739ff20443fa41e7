// Gradient generator functions, and the shared background texture of the window backgrounds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TDBitmap;

// Generator functions of the gradient generator; the "(C012)" part of a display name tells
// which of the four generator colours the function uses.
enum TGenFunc : uint8_t {
  gfSpecHorz, gfSpecVert, gfTriaHorz, gfTriaVert, gfLineHorz, gfLineVert, gfCLineHorz,
  gfCLineVert, gfRandomLines, gfRandom, gfFadeHorz, gfFadeVert, gfFade2x, gfFadeIOH,
  gfFadeIOV, gfFade2xx, gfNone
};

inline constexpr std::array<std::string_view, 17> GenFuncNames = {
    "Spectrum", "Spectrum - Rotated", "Triangle", "Triangle - Rotated", "Linear (C012)",
    "Linear - Rotated (C012)", "Custom Linear (C012)", "Custom Linear -  Rotated (C012)",
    "Random Lines (C0)", "Random (C0)", "Fade (C01)", "Fade - Rotated (C23)", "Fade 2x (C0123)",
    "Fade IO (C01)", "Fade IO - Rotated (C23)", "Fade 2x (C0123)", "None (C0)"};
static_assert(GenFuncNames.size() == gfNone + 1);

// The background texture tiled over window backgrounds: looked up once in the graphics folder
// ("Form" with the extensions png, gif, jpg, jpeg, ico in this order) and kept for the run;
// empty when no file exists or none could be read.
const TDBitmap& FormTexture();
// The file the background texture comes from, or "" when none of the candidates exists.
std::string FindFormTextureFile(const std::string& GraphicsFolder);
// Frees the background texture (program end); the next FormTexture looks it up again.
void FreeFormTexture();
