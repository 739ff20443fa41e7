// Text fitting and drawing on a canvas: the largest font height for a rectangle, texts cut with
// "..." to a width, aligned single lines with a grey drop shadow, texts broken into lines and
// placed in a rectangle, shadowed and embossed texts, and raster-font text on a bitmap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/uTypes.h"
#include "graphics/uDBitmap.h"
#include "platform/gui/uTextCanvas.h"

// The pixel block of a bitmap, for a canvas that draws on the bitmap's own pixels.
TPixelBlock PixelBlockOf(TDBitmap& Bitmap);

// Copies name, pixels per inch, charset, height, colour, pitch and style.
void CopyFont(TFont& Dst, const TFont& Src);
// Keep a copy of Font in the library's saved font, and copy it back.
void SaveFont(const TFont& Font);
void RestoreFont(TFont& Font);

// Sets the canvas font's height and Font's height to the largest -n (n from 7/8 of the
// rectangle's width down to 4) at which Text, measured as it is, fits Rect.Right - Rect.Left by
// Rect.Bottom - Rect.Top pixels; -4 when none fits. Font may be the canvas's own font.
void FitFontToRect(const std::string& Text, TTextCanvas& Canvas, const TRect& Rect, TFont& Font);
// Depth of the drop shadow that goes with the canvas font: |RoundDiv(height, 20)|.
int32_t ShadowSize(const TTextCanvas& Canvas);
// Result := Text, shortened character by character and ended with "..." so that its width
// (prefix marks removed) is at most Width; "...", "..", "." or "" when no character fits.
void CutText(TTextCanvas& Canvas, const std::string& Text, int32_t Width, std::string& Result);
// One line in Rect (inclusive), cut to Rect's width; HAlign 0 left, 1 right, 2 centre; Shadow
// grey copies moved by (s, s) for s = Shadow ... 1 under it. True when the text was cut.
bool DrawTextLine(TTextCanvas& Canvas, const TRect& Rect, const std::string& Text, int32_t HAlign, int32_t Shadow);
// The lines of Text (split at line breaks and, with WordWrap, at spaces or characters where a
// line gets wider than Rect) placed in Rect: HAlign as DrawTextLine, VAlign 0 top, 1 centre,
// 2 bottom. True when any line was cut.
bool DrawTextInRect(TTextCanvas& Canvas, const TRect& Rect, int32_t HAlign, int32_t VAlign, const std::string& Text,
                    bool WordWrap, int32_t Shadow);

// A line as DrawTextLine and DrawTextInRect draw it: the text as shown (cut) and where its
// character cell starts.
struct TPlacedLine {
  int32_t X = 0;
  int32_t Y = 0;
  std::string Text;
};
// The lines DrawTextInRect draws for these arguments with the canvas font, where it draws
// them (in order, empty ones left out). The placement depends on Rect's size and font only,
// so lines placed once can be drawn moved into any rectangle of the same size. Cut, when
// given, tells whether any line was cut.
std::vector<TPlacedLine> PlaceTextInRect(TTextCanvas& Canvas, const TRect& Rect, int32_t HAlign, int32_t VAlign,
                                         const std::string& Text, bool WordWrap, int32_t Shadow, bool* Cut = nullptr);
// Draws placed lines moved by (DX, DY) with the canvas font, brush and colour, each over its
// Shadow grey copies as DrawTextLine does.
void DrawPlacedLines(TTextCanvas& Canvas, const std::vector<TPlacedLine>& Lines, int32_t DX, int32_t DY,
                     int32_t Shadow);
// The lines DrawTextInRect places for these arguments, in order (empty lines included).
std::vector<std::string> SplitTextLines(TTextCanvas& Canvas, const TRect& Rect, const std::string& Text, bool WordWrap);
// Text at (X, Y) over a shadow one step down and right; see the colours in the unit. The
// brush is left clear.
void DrawShadowText(TTextCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text, TColor FontColor,
                    TColor BackColor);
// Text drawn five times: moved by (+1, -1) and (-1, +1) in the mix of DRColor and ULColor,
// (+1, +1) in DRColor, (-1, -1) in ULColor, then unmoved in TextColor.
void DrawEmbossedText(TTextCanvas& Canvas, const TRect& Rect, const std::string& Text, int32_t HAlign,
                      int32_t VAlign, TColor TextColor, TColor ULColor, TColor DRColor);

// Fixed raster fonts drawn from glyph sheets in the graphics folder.
enum TRasterFontStyle : uint8_t { fs6x8, fs8x8, fs8x16 };
inline constexpr std::array<std::string_view, 3> RasterFontNames = {"06x08", "08x08", "08x16"};
inline constexpr std::array<int32_t, 3> RasterFontWidths = {6, 8, 8};
inline constexpr std::array<int32_t, 3> RasterFontHeights = {8, 8, 16};
static_assert(RasterFontNames.size() == fs8x16 + 1 && RasterFontWidths.size() == RasterFontNames.size() &&
              RasterFontHeights.size() == RasterFontNames.size());
// Glyph sheets hold the characters from 32 to 255, one glyph below the other.
inline constexpr int32_t FirstRasterGlyph = 32;
inline constexpr int32_t LastRasterGlyph = 255;
// At most this many characters of a text are drawn.
inline constexpr int32_t MaxRasterChars = 255;

// "Font" + name + ".png" in Folder.
std::string RasterFontFileName(TRasterFontStyle Style, const std::string& Folder);
// Loads the sheet of Style from FileName in place of the one FTextOut would load from the
// graphics folder on first use; false (and no sheet) when the file cannot be read.
bool LoadRasterFont(TRasterFontStyle Style, const std::string& FileName);
// Frees the sheets and the scratch bitmap; the next use loads them again.
void FreeRasterFonts();
// Raster-font text with its top-left corner at (X, Y), white glyph pixels in FontColor on
// BackColor (clNone: the background does not show), copied with Effect. Characters are code
// points; those without a glyph show as blank cells. Nothing without a sheet.
void FTextOut(TDBitmap& Bitmap, int32_t X, int32_t Y, TRasterFontStyle Style, TColor FontColor, TColor BackColor,
              TEffect Effect, const std::string& Text);

// Each coordinate rounded to the nearest integer (halves to even).
TPoint FloPointToPoint(const TFloPoint& P);
