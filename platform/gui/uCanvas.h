// Qt drawing on the framework's 32-bit pixel blocks: antialiased vector graphics on the block
// itself, copying a block to a paint device, and icons made from and drawn onto blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class QIcon;
class QPaintDevice;

// A 32-bit pixel block without row padding. Bits is the lowest address; with BottomUp the
// bottom row comes first in memory. Byte order B, G, R, fourth byte (R, G, B with RGBOrder).
struct TPixelBlock {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  bool BottomUp = true;
  bool RGBOrder = false;
};

struct TVectorPoint {
  double X = 0;
  double Y = 0;
};

// Antialiased drawing on a pixel block (QPainter on a QImage viewing the block, no copy).
// Coordinates are in pixels with integer values at pixel centres and (0, 0) the top-left
// pixel; colours are 0x00BBGGRR (red in the low byte) and drawn opaque.
class TVectorGraphics {
 public:
  explicit TVectorGraphics(const TPixelBlock& Block);
  ~TVectorGraphics();
  TVectorGraphics(const TVectorGraphics&) = delete;
  TVectorGraphics& operator=(const TVectorGraphics&) = delete;

  // The block this context draws on.
  const TPixelBlock& Block() const { return FBlock; }
  void Line(double X1, double Y1, double X2, double Y2, uint32_t Color, double Width);
  void Rectangle(double X1, double Y1, double X2, double Y2, uint32_t Color, double Width);
  void Ellipse(double X1, double Y1, double X2, double Y2, uint32_t Color, double Width);
  // Fills the area of one pixel-sized square centred on (X, Y).
  void Dot(double X, double Y, uint32_t Color);
  // A filled polygon outlined in the same colour; without Antialiased edges are hard.
  void Polygon(const std::vector<TVectorPoint>& Points, uint32_t Color, bool Antialiased);
  // Draws the icon scaled to W x H with its top-left corner at pixel (X, Y).
  void Icon(const QIcon& Icon, int32_t X, int32_t Y, int32_t W, int32_t H);

 private:
  struct TImpl;
  TPixelBlock FBlock;
  std::unique_ptr<TImpl> FImpl;
};

// Copies the whole block to the paint device with its top-left pixel at (Left, Top).
void DrawPixelBlock(QPaintDevice* Device, int32_t Left, int32_t Top, const TPixelBlock& Block);
// An icon from a block whose fourth byte is the opacity (0 see-through, 255 opaque).
std::shared_ptr<QIcon> MakeIcon(const TPixelBlock& Block);
// The natural size of an icon (its largest available size); false for a null icon.
bool IconSize(const QIcon& Icon, int32_t& Width, int32_t& Height);
