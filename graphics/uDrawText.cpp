/*
 * Fits, cuts, places and draws text on a canvas, and draws raster-font text on bitmaps from glyph
 * sheets. Widths are measured with prefix marks removed, and cuts and wraps walk UTF-8 character
 * starts, so no character is ever split. SplitTextLines breaks the text into lines,
 * PlaceTextInRect cuts and positions each one, and DrawPlacedLines draws them over grey shadow
 * copies; DrawTextLine, DrawTextInRect and DrawEmbossedText are built on these. The glyph sheets
 * and a scratch bitmap live in one function-local static, loaded per style on first use and kept
 * until FreeRasterFonts.
 */
#include "graphics/uDrawText.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "files/uFiles.h"
#include "foundation/uMath.h"

namespace {

// The one saved font shared by SaveFont and RestoreFont; each SaveFont overwrites the previous
// copy.
TFont& SavedFont() {
  static TFont Saved;
  return Saved;
}

// Byte length of the UTF-8 character that starts at Text[I] (1 for a stray byte).
size_t CharLength(std::string_view Text, size_t I) {
  // Continuation bytes have 10 as their top bits; for "é" (C3 A9) this gives 2. A truncated
  // sequence ends at the text's end.
  size_t Len = 1;
  while (I + Len < Text.size() && (static_cast<unsigned char>(Text[I + Len]) & 0xC0) == 0x80) ++Len;
  return Len;
}

// Byte offsets at which the characters of Text begin, and Text.size() at the end.
std::vector<size_t> CharStarts(std::string_view Text) {
  std::vector<size_t> Starts;
  // For "aé" this gives 0, 1 and the end offset 3.
  for (size_t I = 0; I < Text.size(); I += CharLength(Text, I)) Starts.push_back(I);
  Starts.push_back(Text.size());
  return Starts;
}

int32_t ShownWidth(TTextCanvas& Canvas, std::string_view Text) {
  return Canvas.TextWidth(RemovePrefixMarks(Text));
}

// Tried records that a load was attempted, so a missing or unreadable sheet is not retried on
// every call; Scratch is the strip FTextOut composes a text in.
struct TRasterFonts {
  std::array<std::unique_ptr<TDBitmap>, RasterFontNames.size()> Sheets;
  std::array<bool, RasterFontNames.size()> Tried{};
  TDBitmap Scratch;
};

TRasterFonts& RasterFonts() {
  static TRasterFonts Fonts;
  return Fonts;
}

// Null when the file cannot be read or the bitmap stays empty. Transparent is switched off because
// FTextOut uses TransparentColor only as the colour to replace.
std::unique_ptr<TDBitmap> ReadSheet(const std::string& FileName) {
  TPicturePixels Picture;
  if (!ReadPicturePixels(FileName, Picture)) return nullptr;
  auto Sheet = std::make_unique<TDBitmap>();
  Sheet->SetSize(Picture.Width, Picture.Height, clNone);
  if (Sheet->Empty()) return nullptr;
  for (int32_t Y = 0; Y < Picture.Height; ++Y)
    std::copy_n(Picture.Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(Picture.Width),
                Picture.Width, &Sheet->GetPixelAddr(0, Y)->L);
  if (Picture.HasTransparentColor)
    Sheet->TransparentColor = Picture.TransparentColor;
  else
    Sheet->TryTransparent();
  Sheet->Transparent = false;
  return Sheet;
}

// Reads the sheet from the graphics folder only on the first call for Style; later calls return
// what was loaded, possibly null.
const TDBitmap* Sheet(TRasterFontStyle Style) {
  TRasterFonts& Fonts = RasterFonts();
  if (!Fonts.Tried[Style]) {
    Fonts.Tried[Style] = true;
    Fonts.Sheets[Style] = ReadSheet(RasterFontFileName(Style, GraphicsFolder()));
  }
  return Fonts.Sheets[Style].get();
}

}  // namespace

TPixelBlock PixelBlockOf(TDBitmap& Bitmap) {
  return TPixelBlock{reinterpret_cast<uint8_t*>(Bitmap.GLData()), Bitmap.Width(), Bitmap.Height(), true,
                     Bitmap.ChangeRB};
}

void CopyFont(TFont& Dst, const TFont& Src) {
  Dst.Name = Src.Name;
  Dst.PixelsPerInch = Src.PixelsPerInch;
  Dst.Charset = Src.Charset;
  Dst.Height = Src.Height;
  Dst.Color = Src.Color;
  Dst.Pitch = Src.Pitch;
  Dst.Style = Src.Style;
}

void SaveFont(const TFont& Font) { CopyFont(SavedFont(), Font); }

void RestoreFont(TFont& Font) { CopyFont(Font, SavedFont()); }

// Example: W = 80 gives Start 70, so heights -70, -69, ... are tried until TextExtent fits W by H.
// When none fits, the loop ends with -4 set.
void FitFontToRect(const std::string& Text, TTextCanvas& Canvas, const TRect& Rect, TFont& Font) {
  const int32_t W = Rect.Right - Rect.Left, H = Rect.Bottom - Rect.Top;
  const int32_t Start = std::max(std::abs(7 * W / 8), 4);
  for (int32_t N = Start; N >= 4; --N) {
    Canvas.Font.Height = -N;
    Font.Height = -N;
    const TTextSize Size = Canvas.TextExtent(Text);
    if (Size.Width <= W && Size.Height <= H) return;
  }
}

// Example: height -40 gives 2.
int32_t ShadowSize(const TTextCanvas& Canvas) { return std::abs(RoundDiv(Canvas.Font.Height, 20)); }

void CutText(TTextCanvas& Canvas, const std::string& Text, int32_t Width, std::string& Result) {
  Result = Text;
  if (ShownWidth(Canvas, Result) <= Width) return;
  const std::vector<size_t> Starts = CharStarts(Result);
  // N walks the character starts from the end; the first pass keeps the whole text. N = 1 keeps
  // one character.
  for (size_t N = Starts.size() - 1; N > 0; --N) {
    Result.resize(Starts[N]);
    if (ShownWidth(Canvas, Result + "...") <= Width) {
      Result += "...";
      return;
    }
  }
  // Even one character with "..." is too wide, so dots are dropped until what is left fits, down
  // to "".
  Result = "...";
  while (!Result.empty() && Canvas.TextWidth(Result) > Width) Result.pop_back();
}

namespace {

// The line DrawTextLine draws (its text empty when nothing is drawn); true when it was cut.
bool PlaceTextLine(TTextCanvas& Canvas, const TRect& Rect, const std::string& Text, int32_t HAlign, int32_t Shadow,
                   TPlacedLine& Line) {
  CutText(Canvas, Text, Rect.Right - Rect.Left, Line.Text);
  const bool Cut = Line.Text != Text;
  Line.X = Rect.Left;
  Line.Y = Rect.Top;
  if (Line.Text.empty()) return Cut;
  const int32_t TW = ShownWidth(Canvas, Line.Text);
  // The shadow's width is kept inside the inclusive right edge: Right 99, Shadow 2 and TW 50 give
  // X = 48, so the text ends at 97 and the shadow at 99.
  if (HAlign == 1)
    Line.X = Rect.Right - Shadow - TW + 1;
  else if (HAlign == 2)
    Line.X += (Rect.Right - Rect.Left - Shadow - TW + 1) / 2;
  return Cut;
}

}  // namespace

void DrawPlacedLines(TTextCanvas& Canvas, const std::vector<TPlacedLine>& Lines, int32_t DX, int32_t DY,
                     int32_t Shadow) {
  // The grey copies moved by (s, s) for s = Shadow ... 1 with a clear brush, then the text
  // with the canvas's brush and colour; the canvas state is not changed.
  std::vector<TTextCopy> Copies;
  // The deepest shadow comes first, so nearer shadows and then the text are drawn over it.
  for (int32_t S = Shadow; S >= 1; --S) Copies.push_back({S, S, bsClear, Canvas.BrushColor, clGray});
  Copies.push_back({0, 0, Canvas.BrushStyle, Canvas.BrushColor, Canvas.Font.Color});
  for (const TPlacedLine& Line : Lines) Canvas.TextOutCopies(Line.X + DX, Line.Y + DY, Line.Text, true, Copies);
}

bool DrawTextLine(TTextCanvas& Canvas, const TRect& Rect, const std::string& Text, int32_t HAlign, int32_t Shadow) {
  std::vector<TPlacedLine> Lines(1);
  const bool Cut = PlaceTextLine(Canvas, Rect, Text, HAlign, Shadow, Lines[0]);
  if (!Lines[0].Text.empty()) DrawPlacedLines(Canvas, Lines, 0, 0, Shadow);
  return Cut;
}

std::vector<std::string> SplitTextLines(TTextCanvas& Canvas, const TRect& Rect, const std::string& Text,
                                        bool WordWrap) {
  // LH is kept at least 1 so that the division cannot be by zero; MaxLines is how many whole lines
  // fit the height.
  const int32_t LH = std::max(Canvas.TextHeight("W"), 1);
  const int32_t MaxLines = (Rect.Bottom - Rect.Top) / LH;
  const int32_t Width = Rect.Right - Rect.Left;
  std::vector<std::string> Lines;
  std::string_view Rest = Text;
  for (;;) {
    const std::vector<size_t> Starts = CharStarts(Rest);
    const size_t Count = Starts.size() - 1;
    size_t LastSpace = 0;  // character number (1-based) of the last space seen, 0 for none
    bool Ended = false;
    // Stops at the first line break, or, with WordWrap, at the first character that takes the text
    // wider than Width.
    for (size_t J = 1; J <= Count && !Ended; ++J) {
      const size_t At = Starts[J - 1];
      const char C = Rest[At];
      if (C == '\r' || C == '\n') {
        Lines.emplace_back(Rest.substr(0, At));
        // CR LF counts as one break.
        const size_t Break = (C == '\r' && At + 1 < Rest.size() && Rest[At + 1] == '\n') ? 2 : 1;
        Rest.remove_prefix(At + Break);
        Ended = true;
      } else if (WordWrap && static_cast<int32_t>(Lines.size()) < MaxLines - 1 && J > 1 &&
                 ShownWidth(Canvas, Rest.substr(0, Starts[J])) > Width) {
        // Wrapping happens only before the last line that fits and never at the first character,
        // so each line keeps at least one character and the last line takes the rest for cutting.
        // After a space, the line ends before that space and the space is dropped; otherwise it
        // breaks before character J.
        if (LastSpace > 0) {
          Lines.emplace_back(Rest.substr(0, Starts[LastSpace - 1]));
          Rest.remove_prefix(Starts[LastSpace]);
        } else {
          Lines.emplace_back(Rest.substr(0, At));
          Rest.remove_prefix(At);
        }
        Ended = true;
      } else if (C == ' ') {
        LastSpace = J;
      }
    }
    // With no break left, the rest is the last line. After a trailing break this is an empty line.
    if (!Ended) {
      Lines.emplace_back(Rest);
      return Lines;
    }
  }
}

std::vector<TPlacedLine> PlaceTextInRect(TTextCanvas& Canvas, const TRect& Rect, int32_t HAlign, int32_t VAlign,
                                         const std::string& Text, bool WordWrap, int32_t Shadow, bool* Cut) {
  std::vector<TPlacedLine> Placed;
  if (Cut != nullptr) *Cut = false;
  if (Text.empty()) return Placed;
  const int32_t LH = std::max(Canvas.TextHeight("W"), 1);
  const std::vector<std::string> Lines = SplitTextLines(Canvas, Rect, Text, WordWrap);
  const int32_t Height = LH * static_cast<int32_t>(Lines.size());
  int32_t Y;
  // Example: Top 0, Bottom 99 and three lines of 20 give Y = (99 - 60 + 1) / 2 = 20 when centred.
  if (VAlign == 0)
    Y = Rect.Top;
  else if (VAlign == 2)
    Y = Rect.Bottom - Height + 1;
  else
    Y = (Rect.Bottom - Rect.Top - Height + 1) / 2 + Rect.Top;
  for (const std::string& Line : Lines) {
    if (!Line.empty()) {
      TPlacedLine P;
      // Each line gets its own rectangle one line high.
      if (PlaceTextLine(Canvas, {Rect.Left, Y, Rect.Right, Y + LH}, Line, HAlign, Shadow, P) && Cut != nullptr)
        *Cut = true;
      if (!P.Text.empty()) Placed.push_back(std::move(P));
    }
    Y += LH;
  }
  return Placed;
}

bool DrawTextInRect(TTextCanvas& Canvas, const TRect& Rect, int32_t HAlign, int32_t VAlign, const std::string& Text,
                    bool WordWrap, int32_t Shadow) {
  bool Cut = false;
  DrawPlacedLines(Canvas, PlaceTextInRect(Canvas, Rect, HAlign, VAlign, Text, WordWrap, Shadow, &Cut), 0, 0, Shadow);
  return Cut;
}

void DrawShadowText(TTextCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text, TColor FontColor,
                    TColor BackColor) {
  TTextCopy Shadow;
  // Sizes up to 15 give an offset of 1, and sizes 16 to 31 give 2.
  const int32_t D = Canvas.Font.Size() / 16 + 1;
  Shadow.DX = Shadow.DY = D;
  // Without a background, the shadow is the font colour with the byte at bits 16 to 23 of the HLS
  // value moved by 64: down when it is 128 or more, up otherwise.
  if (BackColor == clNone) {
    const uint32_t HLS = RGBToHLS(FontColor);
    const uint32_t L = (HLS >> 16) & 0xFF;
    Shadow.FontColor = HLSToRGB((HLS & 0xFF00FFFFu) | ((L >= 128 ? L - 64 : L + 64) << 16));
  } else {
    // With a background, the shadow is drawn with a solid brush in BackColor, in the mix of font
    // and background colours.
    Canvas.BrushColor = BackColor;
    Shadow.BrushStyle = bsSolid;
    Shadow.FontColor = MixColors(FontColor, BackColor);
  }
  Shadow.BrushColor = Canvas.BrushColor;
  Canvas.BrushStyle = bsClear;
  Canvas.Font.Color = FontColor;
  // The shadow copy is drawn first, then the text with a clear brush over it.
  Canvas.TextOutCopies(X, Y, Text, false, {Shadow, TTextCopy{0, 0, bsClear, Canvas.BrushColor, FontColor}});
}

void DrawEmbossedText(TTextCanvas& Canvas, const TRect& Rect, const std::string& Text, int32_t HAlign,
                      int32_t VAlign, TColor TextColor, TColor ULColor, TColor DRColor) {
  struct TPass {
    int32_t DX, DY;
    TColor Color;
  };
  const TColor Mixed = MixColors(DRColor, ULColor);
  // The diagonal passes in the mixed colour come first, then the lower-right and upper-left edges,
  // then the text on top.
  const TPass Passes[] = {{1, -1, Mixed}, {-1, 1, Mixed}, {1, 1, DRColor}, {-1, -1, ULColor}, {0, 0, TextColor}};
  // The lines are placed once; each pass draws them moved.
  const std::vector<TPlacedLine> Lines = PlaceTextInRect(Canvas, Rect, HAlign, VAlign, Text, true, 0);
  for (const TPass& P : Passes) {
    Canvas.Font.Color = P.Color;
    DrawPlacedLines(Canvas, Lines, P.DX, P.DY, 0);
  }
}

std::string RasterFontFileName(TRasterFontStyle Style, const std::string& Folder) {
  return Folder + "Font" + std::string(RasterFontNames[Style]) + ".png";
}

bool LoadRasterFont(TRasterFontStyle Style, const std::string& FileName) {
  TRasterFonts& Fonts = RasterFonts();
  // Tried is set even when reading fails, so Sheet never falls back to the graphics folder for
  // this style.
  Fonts.Tried[Style] = true;
  Fonts.Sheets[Style] = ReadSheet(FileName);
  return Fonts.Sheets[Style] != nullptr;
}

void FreeRasterFonts() {
  TRasterFonts& Fonts = RasterFonts();
  for (auto& S : Fonts.Sheets) S.reset();
  // Clearing Tried makes Sheet read each sheet again on its next use.
  Fonts.Tried = {};
  Fonts.Scratch.FreeImage();
}

void FTextOut(TDBitmap& Bitmap, int32_t X, int32_t Y, TRasterFontStyle Style, TColor FontColor, TColor BackColor,
              TEffect Effect, const std::string& Text) {
  const TDBitmap* Glyphs = Sheet(Style);
  if (Glyphs == nullptr || Text.empty()) return;
  const int32_t GW = RasterFontWidths[Style], GH = RasterFontHeights[Style];
  // B, the sheet's transparent colour, is the background of every glyph cell and fills the cells
  // that have no glyph.
  TColor B = Glyphs->TransparentColor;
  TDBitmap& Scratch = RasterFonts().Scratch;
  // Sized for the most characters; only the first Count cells are copied out.
  Scratch.SetSize(MaxRasterChars * GW, GH, clNone);
  Scratch.Transparent = false;
  int32_t Count = 0;
  for (size_t I = 0; I < Text.size() && Count < MaxRasterChars; I += CharLength(Text, I), ++Count) {
    // The code point of the character at I.
    const unsigned char Lead = static_cast<unsigned char>(Text[I]);
    const size_t Len = CharLength(Text, I);
    // The lead byte keeps its low 7 - Len bits: "é" (C3 A9) gives 3, then (3 << 6) | 0x29 = 233.
    uint32_t Code = Len == 1 ? Lead : (Lead & (0x7Fu >> Len));
    for (size_t K = 1; K < Len; ++K) Code = (Code << 6) | (static_cast<unsigned char>(Text[I + K]) & 0x3Fu);
    // Glyph 32 starts at row 0; 233 in the 8x16 font starts at (233 - 32) * 16 = 3216.
    const int32_t Top = (static_cast<int32_t>(Code) - FirstRasterGlyph) * GH;
    if (Code >= FirstRasterGlyph && Code <= LastRasterGlyph && Top + GH <= Glyphs->Height())
      Scratch.Bmp(Count * GW, 0, Glyphs, 0, Top, GW - 1, Top + GH - 1, ef16);
    else
      Scratch.Bar(Count * GW, 0, Count * GW + GW - 1, GH - 1, B, ef16);
  }
  // Both replacements at once, so that a colour put in by one is never taken by the other.
  if (BackColor == clNone) {
    // When the font colour equals B, the background becomes silver so the glyphs stay apart from
    // the transparent colour.
    const TColor NewB = FontColor == B ? clSilver : B;
    Scratch.ChangeColor2(B, clWhite, NewB, FontColor);
    Scratch.Transparent = true;
    Scratch.TransparentColor = NewB;
  } else {
    // White glyph pixels become FontColor and the B background becomes BackColor.
    Scratch.ChangeColor2(clWhite, B, FontColor, BackColor);
  }
  // Only the Count cells written in this call are copied.
  Bitmap.Bmp(X, Y, &Scratch, 0, 0, Count * GW - 1, GH - 1, Effect);
  Scratch.Transparent = false;
}

// Each coordinate is rounded by RoundClamped.
TPoint FloPointToPoint(const TFloPoint& P) { return {RoundClamped(P.X), RoundClamped(P.Y)}; }
