// The bitmap with a GUI application: desktop palette colours, icons, painting and the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>

#include <memory>
#include <vector>

#include "graphics/uDBitmap.h"
#include "platform/gui/uPalette.h"

namespace {

// Fixture that owns a single QGuiApplication for the whole suite; argc and argv are static so they
// outlive the application object, which keeps references to them.
class GuiBitmap : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int Argc = 1;
    static char Name[] = "graphics_tests";
    static char* Argv[] = {Name, nullptr};
    App = std::make_unique<QGuiApplication>(Argc, Argv);
  }
  // Destroys the application after the last test of the suite has run.
  static void TearDownTestSuite() { App.reset(); }
  static std::unique_ptr<QGuiApplication> App;
};

std::unique_ptr<QGuiApplication> GuiBitmap::App;

// Returns the raw 32-bit pixel value, top byte included.
uint32_t PixelAt(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L; }

// A system colour index paired with the palette group and role it is expected to follow.
struct TRoleCase {
  uint8_t Index;
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

TEST_F(GuiBitmap, SystemColoursFollowThePalette) {
  QPalette Palette;
  const TRoleCase Cases[] = {{12, QPalette::Active, QPalette::Dark},       {15, QPalette::Active, QPalette::Button},
                             {16, QPalette::Active, QPalette::Mid},        {20, QPalette::Active, QPalette::Light},
                             {21, QPalette::Active, QPalette::Shadow},     {22, QPalette::Active, QPalette::Midlight},
                             {5, QPalette::Active, QPalette::Base},        {13, QPalette::Active, QPalette::Highlight},
                             {17, QPalette::Disabled, QPalette::Text},     {24, QPalette::Active, QPalette::ToolTipBase}};
  // Every role gets a different shade (10, 30, 50, …), and within each shade the three channels
  // differ by one, so a mixed-up role or a red/blue swap shows as a mismatch.
  int Shade = 10;
  for (const TRoleCase& C : Cases) {
    Palette.setColor(C.Group, C.Role, QColor(Shade, Shade + 1, Shade + 2));
    Shade += 20;
  }
  QGuiApplication::setPalette(Palette);
  TDBitmap B;
  for (const TRoleCase& C : Cases) {
    const QColor Q = Palette.color(C.Group, C.Role);
    // TColor has red in the low byte (0x00BBGGRR), the opposite order to a stored pixel.
    const TColor Expected = Q.red() | (Q.green() << 8) | (Q.blue() << 16);
    // Setting the top byte to 0xFF with the index in the low byte marks a system colour that
    // ColorToRGB is expected to resolve through the application palette.
    EXPECT_EQ(B.ColorToRGB(static_cast<TColor>(0xFF000000u | C.Index)), Expected) << int(C.Index);
  }
  // Indexes without a Qt role keep the Windows defaults.
  EXPECT_EQ(static_cast<uint32_t>(B.ColorToRGB(static_cast<TColor>(0xFF000002))), DefaultSystemColor(2));
  // A drawing with a system colour resolves it.
  B.SetSize(1, 1, clBlack);
  // clAppWorkSpace is expected to resolve to the palette's active Dark colour; the stored pixel
  // has blue in the low byte, so the expected value is built in that order.
  B.Bar(clAppWorkSpace, ef16);
  const QColor Dark = Palette.color(QPalette::Active, QPalette::Dark);
  EXPECT_EQ(PixelAt(B, 0, 0), uint32_t(Dark.blue() | (Dark.green() << 8) | (Dark.red() << 16)));
  // Restores the default palette so later tests see unchanged system colours.
  QGuiApplication::setPalette(QPalette());
}

TEST_F(GuiBitmap, IconKeepsPurpleSeeThrough) {
  TDBitmap B;
  B.SetSize(16, 16, clPurple);
  // A green square covering 4..11 inclusive on a purple field.
  B.Bar(4, 4, 11, 11, 0x00C000, ef16);
  const TIconHandle Icon = B.CreateIcon(16, 16);
  ASSERT_NE(Icon, nullptr);
  const QImage Image = Icon->pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(Image.width(), 16);
  // Pixels outside the square, which are purple in the bitmap, must be fully transparent in the
  // icon.
  EXPECT_EQ(qAlpha(Image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(Image.pixel(15, 3)), 0);
  EXPECT_EQ(Image.pixel(5, 5), qRgba(0, 0xC0, 0, 255));
  EXPECT_EQ(Image.pixel(11, 11), qRgba(0, 0xC0, 0, 255));

  TDBitmap Back;
  // Reading the icon back is expected to restore transparency with clPurple as the key colour and
  // to refill see-through pixels with purple (0x800080); (12, 12) lies just outside the square.
  Back.LoadFromIcon(*Icon);
  ASSERT_EQ(Back.Width(), 16);
  EXPECT_TRUE(Back.Transparent);
  EXPECT_EQ(Back.TransparentColor, clPurple);
  EXPECT_EQ(PixelAt(Back, 0, 0) & 0xFFFFFF, 0x00800080u);
  EXPECT_EQ(PixelAt(Back, 4, 4) & 0xFFFFFF, 0x0000C000u);
  EXPECT_EQ(PixelAt(Back, 12, 12) & 0xFFFFFF, 0x00800080u);
}

TEST_F(GuiBitmap, DrawToDCIsUpright) {
  TDBitmap B;
  B.SetSize(4, 3, clBlack);
  // Only bitmap row 0 is red. Although rows are stored last-first in memory, row 0 must appear at
  // the top of the target, at target row 1 because of the offset.
  B.Bar(0, 0, 3, 0, clRed, ef16);
  QImage Target(6, 5, QImage::Format_RGB32);
  Target.fill(Qt::white);
  B.DrawToDC(&Target, 1, 1);
  EXPECT_EQ(Target.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(Target.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(Target.pixel(4, 1), qRgb(255, 0, 0));
  EXPECT_EQ(Target.pixel(1, 2), qRgb(0, 0, 0));
  EXPECT_EQ(Target.pixel(5, 4), qRgb(255, 255, 255));
}

// Every pixel lands upright at the offset, and nothing outside the picture is touched.
TEST_F(GuiBitmap, DrawToDCPlacesEveryPixel) {
  // With unequal odd sizes and offsets, a swapped axis or a wrong row length would place pixels
  // incorrectly and make the test fail.
  constexpr int32_t W = 23, H = 17, Left = 3, Top = 5;
  TDBitmap B;
  B.SetSize(W, H, clBlack);
  uint32_t Seed = 12345;
  std::vector<TColor> Colors;
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X) {
      // A linear congruential step gives every pixel a reproducible pseudo-random colour; shifting
      // right by 8 keeps 24 bits for the TColor.
      Seed = Seed * 1664525u + 1013904223u;
      Colors.push_back(Seed >> 8);
      B.Bar(X, Y, X, Y, Colors.back(), ef16);
    }
  QImage Target(W + 8, H + 9, QImage::Format_RGB32);
  Target.fill(Qt::white);
  B.DrawToDC(&Target, Left, Top);
  for (int32_t Y = 0; Y < Target.height(); ++Y)
    for (int32_t X = 0; X < Target.width(); ++X) {
      const bool Inside = X >= Left && X < Left + W && Y >= Top && Y < Top + H;
      // The index (Y - Top) * W + (X - Left) matches the row-major order in which Colors was
      // filled; for example, target (3, 5) maps to Colors[0].
      const TColor C = Inside ? Colors[static_cast<size_t>((Y - Top) * W + X - Left)] : 0;
      // TColor holds red in its low byte, so the channels are taken in that order for qRgb.
      const QRgb Expected = Inside ? qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF) : qRgb(255, 255, 255);
      ASSERT_EQ(Target.pixel(X, Y), Expected) << "at " << X << "," << Y;
    }
}

TEST_F(GuiBitmap, ClipboardGetsThePicture) {
  TDBitmap B;
  B.SetSize(3, 2, clBlack);
  // As a TColor, 0xFF0000 is blue; the clipboard image is expected to show it as qRgb(0, 0, 255)
  // in the top row and black below it.
  B.Bar(0, 0, 2, 0, 0xFF0000, ef16);  // blue top row
  ASSERT_TRUE(B.SaveToClipboard());
  const QImage Image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(Image.width(), 3);
  ASSERT_EQ(Image.height(), 2);
  EXPECT_EQ(Image.pixel(1, 0) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
  EXPECT_EQ(Image.pixel(1, 1) & 0xFFFFFF, 0u);
}

TEST_F(GuiBitmap, VectorContextFollowsThePixelBlock) {
  TDBitmap B;
  B.SetSize(10, 10, clBlack);
  B.Ellipse({1, 1}, {8, 8}, clWhite, ef16, 1);
  // (1, 5) lies on the outline of the ellipse between 1 and 8, so it must be lit above 0x40, while
  // the centre (5, 5) stays black because only the outline is drawn.
  EXPECT_GT(PixelAt(B, 1, 5) & 0xFF, 0x40u);
  EXPECT_EQ(PixelAt(B, 5, 5) & 0xFFFFFF, 0u);
  // The resized bitmap has a new pixel block; the line must appear in that block, which shows the
  // drawing context now follows the new memory.
  B.SetSize(20, 5, clBlack);  // a new block: the context is made again
  B.Line(0.0, 2.0, 19.0, 2.0, clWhite, ef16, 1.0);
  EXPECT_EQ(PixelAt(B, 10, 2) & 0xFFFFFF, 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 10, 0) & 0xFFFFFF, 0u);
  // 0x0000FF is red as a TColor, so the left edge at x = 2 reads back as 0xFF0000 in pixel order.
  B.Rec(2.0, 1.0, 17.0, 3.0, 0x0000FF, 1.0);
  EXPECT_EQ(PixelAt(B, 2, 2) & 0xFFFFFF, 0x00FF0000u);
}

}  // namespace
