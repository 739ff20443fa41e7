/*
 * Wraps the caller's pixel memory in QImage views without copying. A QPainter can then draw
 * antialiased shapes straight into the block, and the block can be copied to a paint device or
 * turned into an icon. TVectorGraphics keeps one painter open on such a view from construction to
 * destruction. Each drawing call sets its own pen and brush, so the calls may come in any order.
 * The view never owns the memory, so the block must outlive the object.
 */
#include "platform/gui/uCanvas.h"

#include <QIcon>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

// Both formats ignore the fourth byte, so drawing and copying treat every pixel as opaque.
QImage::Format BlockFormat(const TPixelBlock& Block) {
  return Block.RGBOrder ? QImage::Format_RGBX8888 : QImage::Format_RGB32;
}

QImage ViewOf(const TPixelBlock& Block, QImage::Format Format) {
  // The stride is Width * 4 because blocks have no row padding; it is widened first, so a width of
  // 1000 gives 4000 bytes per row without int overflow.
  return QImage(Block.Bits, Block.Width, Block.Height, static_cast<qsizetype>(Block.Width) * 4, Format);
}

// Red is in the low byte and the top byte is ignored: 0x0000FF00 gives pure green.
QColor ToQColor(uint32_t Color) {
  return QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                static_cast<int>((Color >> 16) & 0xFF));
}

}  // namespace

struct TVectorGraphics::TImpl {
  QImage Image;
  QPainter Painter;
};

TVectorGraphics::TVectorGraphics(const TPixelBlock& Block) : FBlock(Block), FImpl(std::make_unique<TImpl>()) {
  FImpl->Image = ViewOf(Block, BlockFormat(Block));
  QPainter& P = FImpl->Painter;
  P.begin(&FImpl->Image);
  // Antialiasing is the default for every shape; Polygon switches it off only for its own call.
  // With BottomUp and Height 10, the transform below maps y 0 to 9.5, the centre of image row 9,
  // which is the top row because memory starts at the bottom.
  P.setRenderHint(QPainter::Antialiasing, true);
  // Integer coordinates name pixel centres; a bottom-up block is seen through a vertical flip.
  if (Block.BottomUp)
    P.setWorldTransform(QTransform(1, 0, 0, -1, 0.5, Block.Height - 0.5));
  else
    P.setWorldTransform(QTransform(1, 0, 0, 1, 0.5, 0.5));
}

// Painting ends before TImpl, and the image view it holds, is destroyed.
TVectorGraphics::~TVectorGraphics() { FImpl->Painter.end(); }

void TVectorGraphics::Line(double X1, double Y1, double X2, double Y2, uint32_t Color, double Width) {
  QPainter& P = FImpl->Painter;
  // A flat cap ends the stroke exactly at the endpoints instead of extending it by half the width.
  P.setPen(QPen(ToQColor(Color), Width, Qt::SolidLine, Qt::FlatCap));
  P.setBrush(Qt::NoBrush);
  P.drawLine(QPointF(X1, Y1), QPointF(X2, Y2));
}

void TVectorGraphics::Rectangle(double X1, double Y1, double X2, double Y2, uint32_t Color, double Width) {
  QPainter& P = FImpl->Painter;
  // Square caps and miter joins keep the corners sharp. normalized lets the corners come in any
  // order: X1 5 and X2 2 give a rectangle spanning 2 to 5.
  P.setPen(QPen(ToQColor(Color), Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  P.setBrush(Qt::NoBrush);
  P.drawRect(QRectF(QPointF(X1, Y1), QPointF(X2, Y2)).normalized());
}

void TVectorGraphics::Ellipse(double X1, double Y1, double X2, double Y2, uint32_t Color, double Width) {
  QPainter& P = FImpl->Painter;
  P.setPen(QPen(ToQColor(Color), Width));
  P.setBrush(Qt::NoBrush);
  P.drawEllipse(QRectF(QPointF(X1, Y1), QPointF(X2, Y2)).normalized());
}

void TVectorGraphics::Dot(double X, double Y, uint32_t Color) {
  // With the half-pixel transform, X = 3 covers device x 3 to 4, exactly pixel 3.
  FImpl->Painter.fillRect(QRectF(X - 0.5, Y - 0.5, 1, 1), ToQColor(Color));
}

void TVectorGraphics::Polygon(const std::vector<TVectorPoint>& Points, uint32_t Color, bool Antialiased) {
  QPainter& P = FImpl->Painter;
  QPolygonF Poly;
  for (const TVectorPoint& Pt : Points) Poly << QPointF(Pt.X, Pt.Y);
  P.setRenderHint(QPainter::Antialiasing, Antialiased);
  P.setPen(QPen(ToQColor(Color), 1));
  P.setBrush(ToQColor(Color));
  P.drawPolygon(Poly);
  // Restores the default so later shapes are antialiased again.
  P.setRenderHint(QPainter::Antialiasing, true);
}

void TVectorGraphics::Icon(const QIcon& Icon, int32_t X, int32_t Y, int32_t W, int32_t H) {
  QPainter& P = FImpl->Painter;
  // The icon may return a smaller pixmap; drawImage below scales it to W x H.
  const QImage Picture = Icon.pixmap(QSize(W, H)).toImage();
  // Placed by pixel edges; the flip of a bottom-up block keeps the picture upright.
  P.save();
  P.translate(-0.5, -0.5);
  P.drawImage(QRectF(X, Y, W, H), Picture);
  P.restore();
}

void DrawPixelBlock(QPaintDevice* Device, int32_t Left, int32_t Top, const TPixelBlock& Block) {
  if (Device == nullptr || Block.Bits == nullptr || Block.Width < 1 || Block.Height < 1) return;
  const QImage View = ViewOf(Block, BlockFormat(Block));
  QPainter P(Device);
  // Source mode replaces the device's pixels with the block's instead of blending them.
  P.setCompositionMode(QPainter::CompositionMode_Source);
  if (!Block.BottomUp) {
    P.drawImage(QPoint(Left, Top), View);
    return;
  }
  // A bottom-up block is drawn row by row, each a plain copy to its upright place: no picture
  // sized memory per paint, and rows outside the paint's clip are left at once (a drawing
  // through a flipping transform takes the toolkit's much slower transformed path).
  for (int32_t Row = 0; Row < Block.Height; ++Row)
    P.drawImage(QPoint(Left, Top + Block.Height - 1 - Row), View, QRect(0, Row, Block.Width, 1));
}

std::shared_ptr<QIcon> MakeIcon(const TPixelBlock& Block) {
  if (Block.Bits == nullptr || Block.Width < 1 || Block.Height < 1) return nullptr;
  // Here the alpha formats are used, so the fourth byte counts as opacity.
  const QImage View =
      ViewOf(Block, Block.RGBOrder ? QImage::Format_RGBA8888 : QImage::Format_ARGB32);
  // Both branches give an image independent of the caller's memory.
  const QImage Upright = Block.BottomUp ? View.mirrored(false, true) : View.copy();
  return std::make_shared<QIcon>(QPixmap::fromImage(Upright));
}

bool IconSize(const QIcon& Icon, int32_t& Width, int32_t& Height) {
  if (Icon.isNull()) return false;
  QSize Best(32, 32);
  const QList<QSize> Sizes = Icon.availableSizes();
  if (!Sizes.isEmpty())
    Best = *std::max_element(Sizes.begin(), Sizes.end(), [](const QSize& A, const QSize& B) {
      return A.width() * A.height() < B.width() * B.height();
    });
  Width = Best.width();
  Height = Best.height();
  return true;
}
