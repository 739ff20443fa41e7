// The 32-bit pixel bitmap on which every picture is composed, with its drawing operations.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "foundation/uTypes.h"
#include "graphics/uDrawStyle.h"
#include "graphics/uEffects.h"

class QIcon;
class QPaintDevice;
class TVectorGraphics;

// One pixel: four bytes named in ChangeRB order (byte 0 is blue unless ChangeRB is set),
// overlaid by a 32-bit value with byte 0 in the low bits.
union TRGBA {
  struct {
    uint8_t R, G, B, A;
  };
  uint32_t L;
};
static_assert(sizeof(TRGBA) == 4);
using PPixel = TRGBA*;

struct TFloPoint {
  double X = 0;
  double Y = 0;
};

struct TFloRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// Progress callback of long operations: Done in 1/1024 of the work; true stops early.
using TInterruptProcedure = std::function<bool(int32_t Done)>;
using TIconHandle = std::shared_ptr<QIcon>;

// Colour helpers: take and return TColor, resolve system colours first, zero high byte.
// A system colour (high byte $FF) resolved to the desktop colour; other values unchanged.
TColor ResolveColor(TColor C);
TColor ContrastColor(TColor C);
TColor MixColors(TColor C1, TColor C2);
TColor MixColorsWeighted(TColor C1, TColor C2, uint32_t W1, uint32_t W2);
TColor ScaleColor(TColor C, uint32_t Factor);
// Packed hue (bits 0-15, 0..1529 or $FFFF for grey), lightness (16-23), saturation (24-31).
uint32_t RGBToHLS(TColor C);
TColor HLSToRGB(uint32_t HLS);
TColor LighterColor(TColor C);
TColor DarkerColor(TColor C);

// 32 bits per pixel, rows without padding, stored bottom row first: row y starts at
// Data - y * ByteX. A clip window (inclusive) bounds every pixel-level drawing operation.
class TDBitmap {
 public:
  TDBitmap();
  ~TDBitmap();
  TDBitmap(const TDBitmap&) = delete;
  TDBitmap& operator=(const TDBitmap&) = delete;

  bool ChangeRB = false;
  bool Transparent = false;
  TColor TransparentColor = clNone;

  // Size. Width is limited to [0, 2^29 - 1], height to [0, 2^30]; the same size keeps every
  // pixel. A failing allocation is reported through ShowError and leaves the bitmap empty.
  void SetSize(int32_t NewWidth, int32_t NewHeight, TColor InitialColor);
  void FreeImage() { SetSize(0, 0, clNone); }
  bool Empty() const { return FWidth < 1 || FHeight < 1; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t ByteX() const { return FByteX; }
  PPixel Data() const { return FData; }
  PPixel GLData() const { return FGLData; }
  int64_t DataSize() const { return int64_t{FByteX} * FHeight; }
  int32_t WidthToByte() const { return FByteX; }

  // Pixel access (no bounds check) and clipping.
  PPixel GetPixelAddr(int32_t X, int32_t Y) const {
    return reinterpret_cast<PPixel>(reinterpret_cast<uint8_t*>(FData) -
                                    static_cast<std::ptrdiff_t>(Y) * FByteX) + X;
  }
  bool PixelOnBitmap(int32_t X, int32_t Y) const {
    return X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  }
  bool PixelOnBitmap(TPoint P) const { return PixelOnBitmap(P.X, P.Y); }
  void SetFullRect();
  void SetRect(int32_t XMin, int32_t YMin, int32_t XMax, int32_t YMax);
  TRect GetFullRect() const { return CutWindow(); }
  TRect CutWindow() const { return {GraphMinX, GraphMinY, GraphMaxX, GraphMaxY}; }
  void SetCutWindow(const TRect& R);

  // Colour conversion: TColor order (swapped when ChangeRB), and pixel order.
  TColor ColorToRGB(TColor C) const;
  uint32_t ColorToRGBStack(TColor C) const;
  void SwapRB();
  void Neg();

  // Copying.
  void FromBitmap(const TDBitmap* BmpS);
  void ToBitmap(TDBitmap& BmpD) const;
  std::unique_ptr<TDBitmap> GetBitmap(const TRect& Range) const;
  void Crop(const TRect& R);
  void DrawToDC(QPaintDevice* DC, int32_t Left, int32_t Top) const;
  bool SaveToClipboard() const;

  // Icons: purple ($800080) pixels become see-through.
  TIconHandle CreateIcon(int32_t Wid, int32_t Hei) const;
  void LoadFromIcon(const QIcon& Icon);

  // The antialiased drawing context on the pixel block, made on first use.
  TVectorGraphics& GPGraphic();

  // Analysis helpers.
  void TryTransparent();
  int64_t BmpColorIn(TColor C) const;
  void GetDirtyImage(TRect& R) const;
  TColor GetMixedColor(double X, double Y) const;

  void Sample(int32_t NewWidth, int32_t NewHeight);
  void GLSetSize();

  // Rectangles and borders (inclusive rectangles).
  void Bar(int32_t XD1, int32_t YD1, int32_t XD2, int32_t YD2, TColor C, TEffect Effect);
  void Bar(const TRect& R, TColor C, TEffect Effect) { Bar(R.Left, R.Top, R.Right, R.Bottom, C, Effect); }
  void Bar(TColor C, TEffect Effect) { Bar(0, 0, FWidth - 1, FHeight - 1, C, Effect); }
  void Bar(double XD1, double YD1, double XD2, double YD2, TColor C, TEffect Effect);
  void AntiBar(int32_t XD1, int32_t YD1, int32_t XD2, int32_t YD2, TColor C, TEffect Effect);
  void Border(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C1, TColor C2, int32_t Lines,
              TEffect Effect);
  void Border(const TRect& R, TColor C1, TColor C2, int32_t Lines, TEffect Effect) {
    Border(R.Left, R.Top, R.Right, R.Bottom, C1, C2, Lines, Effect);
  }
  void Border(TColor C1, TColor C2, int32_t Lines, TEffect Effect);
  void Border(double X1, double Y1, double X2, double Y2, TColor C1, TColor C2, int32_t Lines,
              TEffect Effect);
  void Border(const TFloRect& R, TColor C1, TColor C2, int32_t Lines, TEffect Effect) {
    Border(R.Left, R.Top, R.Right, R.Bottom, C1, C2, Lines, Effect);
  }
  void BarBorder(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C, TEffect Effect);
  void BarBorder(const TRect& R, TColor C, TEffect Effect) { BarBorder(R.Left, R.Top, R.Right, R.Bottom, C, Effect); }
  void Rec(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C, TEffect Effect);
  void Rec(TPoint P1, TPoint P2, TColor C, TEffect Effect) { Rec(P1.X, P1.Y, P2.X, P2.Y, C, Effect); }
  void Rec(TFloPoint P1, TFloPoint P2, TColor C, double Width) { Rec(P1.X, P1.Y, P2.X, P2.Y, C, Width); }
  void Rec(double X1, double Y1, double X2, double Y2, TColor C, double Width);

  // Lines and marks.
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, TEffect Effect);
  void Line(double X1, double Y1, double X2, double Y2, TColor Color, TEffect Effect, double Width);
  void LineFast(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, TEffect Effect);
  void LineFast(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, TEffect Effect,
                int32_t Width);
  void Cross(int32_t X1, int32_t Y1, int32_t Size, TColor C, TEffect Effect);
  void Arrow(int32_t X, int32_t Y, int32_t X2, int32_t Y2, int32_t Size, TColor Color, TEffect Effect);
  void Arrow(double X, double Y, double X2, double Y2, double Width, TColor Color, TEffect Effect);
  void DrawHand(int32_t CX, int32_t CY, int32_t Angle, int32_t Len, int32_t Size, TColor Color,
                TEffect Effect);
  void Ellipse(TFloPoint P1, TFloPoint P2, TColor Color, TEffect Effect, double Width);

  // Copying and tiling.
  void Bmp(int32_t XD1, int32_t YD1, const TDBitmap* BmpS, int32_t XS1, int32_t YS1, int32_t XS2,
           int32_t YS2, TEffect Effect);
  void Bmp(int32_t XD1, int32_t YD1, const TDBitmap* BmpS, const TRect& RectS, TEffect Effect) {
    Bmp(XD1, YD1, BmpS, RectS.Left, RectS.Top, RectS.Right, RectS.Bottom, Effect);
  }
  void Bmp(int32_t XD1, int32_t YD1, const TDBitmap* BmpS, TEffect Effect);
  void Texture(const TDBitmap& BmpS, const TRect& Range, TEffect Effect);
  void Texture(const TDBitmap& BmpS, TEffect Effect) { Texture(BmpS, CutWindow(), Effect); }
  void Texturize();
  void Texturize(int32_t Size);

  // Colour operations.
  void ChangeColor(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C1, TColor C2);
  void ChangeColor(const TRect& R, TColor C1, TColor C2) { ChangeColor(R.Left, R.Top, R.Right, R.Bottom, C1, C2); }
  void ChangeColor(TColor C1, TColor C2) { ChangeColor(0, 0, FWidth - 1, FHeight - 1, C1, C2); }
  void ChangeColor2(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor CS1, TColor CS2,
                    TColor CD1, TColor CD2);
  void ChangeColor2(TColor CS1, TColor CS2, TColor CD1, TColor CD2) {
    ChangeColor2(0, 0, FWidth - 1, FHeight - 1, CS1, CS2, CD1, CD2);
  }
  void ChangeBW(TColor C);
  void Rand(TColor RandomColor, const TRect& R);
  int64_t ColorCount(int64_t Limit) const;

  // Single pixels and row blends with the rounded arithmetic; C and Src in pixel order.
  void PutPixel(int32_t X, int32_t Y, TEffect Effect, uint32_t C);
  static void BlendRow(PPixel Dst, const TRGBA* Src, int32_t Count, TEffect Effect);

  // Gradients and backgrounds. Colors are C0 ... C3; Offset shifts the pattern.
  void GenerateRGBEx(int32_t XD1, int32_t YD1, int32_t XD2, int32_t YD2, TGenFunc GenFunc,
                     const std::array<TColor, 4>& Colors, TEffect Effect, int32_t Offset,
                     const TInterruptProcedure& InterruptProcedure);
  void GenerateRGB(TGenFunc GenFunc, const std::array<TColor, 4>& Colors, TEffect Effect,
                   const TInterruptProcedure& InterruptProcedure) {
    GenerateRGBEx(0, 0, FWidth - 1, FHeight - 1, GenFunc, Colors, Effect, 0, InterruptProcedure);
  }
  void FormBitmap(TColor Color);
  // A scroll-bar arrow button; Orient 0 up, 1 left, 2 down, 3 right.
  void DrawArrow(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Down, bool Hot,
                 int32_t Orient, TEffect ScrollEf);

  // Geometry: area-averaging resampling of BmpS (this bitmap when null) into this bitmap.
  void Resize(int32_t NewX, int32_t NewY, const TInterruptProcedure& InterruptProcedure,
              const TDBitmap* BmpS = nullptr);
  void SwapUD();
  void SwapVert() { SwapUD(); }
  void SwapHorz();

 private:
  // The pixel block is allocated 64-byte aligned and must be freed the same way.
  struct TAlignedDelete {
    void operator()(uint8_t* P) const { ::operator delete[](P, std::align_val_t(64)); }
  };
  std::unique_ptr<uint8_t[], TAlignedDelete> FBlock;
  std::unique_ptr<TVectorGraphics> FGraphics;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FByteX = 0;
  PPixel FData = nullptr;
  PPixel FGLData = nullptr;
  int32_t GraphMinX = 0;
  int32_t GraphMinY = 0;
  int32_t GraphMaxX = -1;
  int32_t GraphMaxY = -1;

  // Row step in pixels: moving one row down the picture moves this far in memory.
  std::ptrdiff_t RowStep() const { return -static_cast<std::ptrdiff_t>(FWidth); }
  uint32_t* Row(int32_t Y) const { return &GetPixelAddr(0, Y)->L; }
  uint32_t OpaqueColor(TColor C) const;
  void Fill(uint32_t Pixel);
};
