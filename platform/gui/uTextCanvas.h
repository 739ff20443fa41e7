// Fonts, text measuring and text output on a 32-bit pixel block (QPainter on a QImage that
// views the block itself, no copy), and reading a picture file into plain pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/uCanvas.h"

// Font style bits; a set of them is a TFontStyles value.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
enum TBrushStyle : uint8_t { bsSolid, bsClear };

// A font as the framework describes it. Height < 0 asks for characters (without internal
// leading) of -Height pixels, Height > 0 for a character cell of Height pixels, 0 for the
// default size. Colours are 0x00BBGGRR (red in the low byte); a high byte $FF names a desktop
// colour by its index and 0x1FFFFFFF means no colour (text in it is not drawn).
struct TFont {
  std::string Name = "Tahoma";
  int32_t PixelsPerInch = 96;
  uint8_t Charset = 1;
  int32_t Height = -11;
  int32_t Color = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style = 0;

  // Size in points: -Height * 72 / PixelsPerInch, rounded half away from zero.
  int32_t Size() const;
  void SetSize(int32_t Points);
  friend bool operator==(const TFont&, const TFont&) = default;
};

// The installed family that stands in for a family name of the system ("Arial" -> "Liberation
// Sans", "Times New Roman" -> "Liberation Serif", "Tahoma" -> "DejaVu Sans", "Courier New" ->
// "Liberation Mono", compared without regard to letter case); other names unchanged.
std::string ResolveFontFamily(std::string_view Name);

// Text with its prefix marks removed: each "&" that does not directly follow a removed "&" is
// dropped, so "&&" gives "&" and a trailing lone "&" disappears.
std::string RemovePrefixMarks(std::string_view Text);

struct TTextSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TTextSize&, const TTextSize&) = default;
};

// One output of a text: moved by (DX, DY), with its own brush and font colour.
struct TTextCopy {
  int32_t DX = 0;
  int32_t DY = 0;
  TBrushStyle BrushStyle = bsClear;
  int32_t BrushColor = 0xFFFFFF;
  int32_t FontColor = 0;
};

// A canvas on a pixel block (or, made without one, for measuring only). Text is placed by the
// top-left corner of its character cell, never clipped; a solid brush fills the cell first.
// Fonts, measured extents and rendered texts are kept for all canvases of the application.
// Needs a QGuiApplication (std::logic_error without one); GUI thread only.
class TTextCanvas {
 public:
  TTextCanvas();
  explicit TTextCanvas(const TPixelBlock& Block);
  ~TTextCanvas();
  TTextCanvas(const TTextCanvas&) = delete;
  TTextCanvas& operator=(const TTextCanvas&) = delete;

  TFont Font;
  TBrushStyle BrushStyle = bsSolid;
  int32_t BrushColor = 0xFFFFFF;

  // Width of a single line and the height of the font's character cell, in pixels.
  TTextSize TextExtent(std::string_view Text);
  int32_t TextWidth(std::string_view Text) { return TextExtent(Text).Width; }
  int32_t TextHeight(std::string_view Text) { return TextExtent(Text).Height; }
  // One line of text as it is.
  void TextOut(int32_t X, int32_t Y, std::string_view Text);
  // One line with prefix processing: the marks are not shown, and a character after a single
  // "&" is underlined.
  void PrefixTextOut(int32_t X, int32_t Y, std::string_view Text);
  // The text output once per copy, in order, each as TextOut (PrefixTextOut with Prefix) would
  // draw it at (X + DX, Y + DY) with the copy's brush and font colour. Glyphs too large for
  // the toolkit's glyph cache are rendered once and blended for every copy from their coverage,
  // with the same pixels as separate outputs.
  void TextOutCopies(int32_t X, int32_t Y, std::string_view Text, bool Prefix, const std::vector<TTextCopy>& Copies);
  // How many copies this canvas has blended from coverage masks.
  int32_t MaskedCopies() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// A picture file read into plain pixels: rows top first, each pixel 0x00RRGGBB. When the file
// names a see-through colour (alpha 0), TransparentColor holds it as 0x00BBGGRR.
struct TPicturePixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;
  bool HasTransparentColor = false;
  int32_t TransparentColor = 0;
};

// Reads a picture file by its contents (PNG, JPEG, GIF, BMP, ...); false when it cannot be read.
bool ReadPicturePixels(const std::string& FileName, TPicturePixels& Picture);
