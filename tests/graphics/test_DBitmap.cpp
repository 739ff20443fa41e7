// The bitmap buffer: layout, sizing, clipping, colour conversion, copies and colour helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/uDBitmap.h"
#include "messages/uMessages.h"
#include "platform/gui/uPalette.h"

namespace {

// Returns the raw 32-bit pixel value, top byte included.
uint32_t PixelAt(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L; }

// Pixel value (blue low) from red, green, blue.
constexpr uint32_t Px(uint32_t R, uint32_t G, uint32_t B) { return B | (G << 8) | (R << 16); }

TEST(DBitmapSize, LayoutIsBottomUp) {
  TDBitmap B;
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Data(), nullptr);
  // For 4 x 3, each row takes 4 pixels x 4 bytes = 16 bytes, and the block is 16 x 3 = 48 bytes.
  B.SetSize(4, 3, clRed);
  ASSERT_FALSE(B.Empty());
  EXPECT_EQ(B.ByteX(), 16);
  EXPECT_EQ(B.DataSize(), 48);
  // Rows are stored last-first: GLData is the start of the block and holds row 2, while Data
  // points two rows (32 bytes) further, at row 0.
  EXPECT_EQ(B.GetPixelAddr(0, 2), B.GLData());
  EXPECT_EQ(reinterpret_cast<uint8_t*>(B.GetPixelAddr(3, 0)), reinterpret_cast<uint8_t*>(B.Data()) + 12);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(B.Data()) - reinterpret_cast<uint8_t*>(B.GLData()), 32);
  for (int32_t Y = 0; Y < 3; ++Y)
    for (int32_t X = 0; X < 4; ++X) {
      const TRGBA* P = B.GetPixelAddr(X, Y);
      EXPECT_EQ(P->R, 0);  // byte 0: blue
      EXPECT_EQ(P->G, 0);
      // A clRed fill puts 255 in byte 2 and leaves the top byte at 0.
      EXPECT_EQ(P->B, 255);  // byte 2: red
      EXPECT_EQ(P->A, 0);
    }
  // The cut window starts as the whole bitmap with inclusive edges (W - 1, H - 1).
  EXPECT_EQ(B.CutWindow(), (TRect{0, 0, 3, 2}));
}

// A requested size, whether it should give an empty bitmap, and the width expected afterwards.
struct TSizeCase {
  int32_t W, H;
  bool Empty;
  int32_t ExpectW;
};

TEST(DBitmapSize, LimitsAndEmptySizes) {
  // A width or height of zero or less must give an empty bitmap with width 0 and null data
  // pointers.
  const TSizeCase Cases[] = {{0, 5, true, 0}, {-3, 10, true, 0}, {5, 0, true, 0}, {5, -1, true, 0}, {2, 2, false, 2}};
  for (const TSizeCase& C : Cases) {
    TDBitmap B;
    B.SetSize(C.W, C.H, clRed);
    EXPECT_EQ(B.Empty(), C.Empty) << C.W << "x" << C.H;
    EXPECT_EQ(B.Width(), C.ExpectW);
    if (C.Empty) {
      EXPECT_EQ(B.Data(), nullptr);
      EXPECT_EQ(B.GLData(), nullptr);
    }
  }
}

TEST(DBitmapSize, SameSizeKeepsPixelsAndClip) {
  TDBitmap B;
  B.SetSize(3, 3, clRed);
  B.GetPixelAddr(1, 1)->L = 0x00123456;
  B.SetRect(1, 1, 2, 2);
  // Asking for the same size keeps both the pixels and the cut window and ignores the new fill
  // colour; the corner (0, 0) is still the original red.
  B.SetSize(3, 3, clWhite);
  EXPECT_EQ(PixelAt(B, 1, 1), 0x00123456u);
  EXPECT_EQ(PixelAt(B, 0, 0), Px(255, 0, 0));
  EXPECT_EQ(B.CutWindow(), (TRect{1, 1, 2, 2}));
  // A different size refills every pixel with the new colour and resets the cut window to the full
  // bitmap.
  B.SetSize(4, 3, clWhite);
  EXPECT_EQ(B.CutWindow(), (TRect{0, 0, 3, 2}));
  EXPECT_EQ(PixelAt(B, 1, 1), 0x00FFFFFFu);
}

TEST(DBitmapSize, FailedAllocationIsReportedAndLeavesEmpty) {
  TDBitmap B;
  B.SetSize(2, 2, clRed);
  const int32_t Before = MessageCount();
  // 2^29 x 2^30 pixels cannot be allocated. The bitmap is expected to become empty rather than
  // keep its old 2 x 2 contents, and exactly one error message is expected.
  B.SetSize(1 << 29, 1 << 30, clNone);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Data(), nullptr);
  ASSERT_EQ(MessageCount(), Before + 1);
  EXPECT_EQ(MessageAt(MessageCount() - 1).MsgType, mlError);
  // Drawing on the emptied bitmap does nothing.
  B.Bar(0, 0, 10, 10, clWhite, ef16);
}

TEST(DBitmapClip, SetRectClamps) {
  TDBitmap B;
  B.SetSize(10, 10, clBlack);
  // Each coordinate is clamped to 0..9, and a bottom or right edge smaller than the top or left is
  // raised to it: bottom 1 becomes 2 here, and on the next call left 12 becomes 9 and right 4
  // becomes 9.
  B.SetRect(-5, 2, 1000, 1);
  EXPECT_EQ(B.CutWindow(), (TRect{0, 2, 9, 2}));
  B.SetRect(12, 3, 4, 20);
  EXPECT_EQ(B.CutWindow(), (TRect{9, 3, 9, 9}));
  B.SetFullRect();
  EXPECT_EQ(B.GetFullRect(), (TRect{0, 0, 9, 9}));
  // SetCutWindow stores the window unclamped, unlike SetRect.
  B.SetCutWindow({-4, 5, 30, 6});
  EXPECT_EQ(B.CutWindow(), (TRect{-4, 5, 30, 6}));
  // A window beyond the bitmap still draws only on existing pixels.
  B.Bar(clWhite, ef16);
  // The fill is cut to the bitmap, so rows 5 and 6 are white from column 0 through column 9 while
  // row 4 stays black.
  EXPECT_EQ(PixelAt(B, 0, 5), 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 9, 6), 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 0, 4), 0u);
}

TEST(DBitmapColors, ConversionOrder) {
  TDBitmap B;
  // ColorToRGBStack returns the stored pixel order (red high), while ColorToRGB returns a TColor
  // with red low; a top byte of 0x7F, which is not a system colour, is cleared.
  EXPECT_EQ(B.ColorToRGBStack(clRed), 0x00FF0000u);
  EXPECT_EQ(B.ColorToRGB(clRed), clRed);
  EXPECT_EQ(B.ColorToRGB(static_cast<TColor>(0x7F123456)), 0x00123456);
  // With ChangeRB set, both conversions swap red and blue.
  B.ChangeRB = true;
  EXPECT_EQ(B.ColorToRGBStack(clRed), 0x000000FFu);
  EXPECT_EQ(B.ColorToRGB(clRed), 0x00FF0000);
}

TEST(DBitmapColors, SystemColorsResolve) {
  TDBitmap B;
  // Indexes 0..30 with top byte 0xFF must match SystemColor, and ResolveColor always leaves the
  // top byte at zero.
  for (uint32_t Index = 0; Index <= 30; ++Index) {
    const TColor C = static_cast<TColor>(0xFF000000u | Index);
    EXPECT_EQ(static_cast<uint32_t>(B.ColorToRGB(C)), SystemColor(static_cast<uint8_t>(Index))) << Index;
    EXPECT_EQ(static_cast<uint32_t>(ResolveColor(C)) >> 24, 0u);
  }
  EXPECT_EQ(B.ColorToRGB(clAppWorkSpace), static_cast<TColor>(SystemColor(12)));
  EXPECT_EQ(DefaultSystemColor(12), 0xABABABu);
  EXPECT_EQ(DefaultSystemColor(24), 0xE1FFFFu);
  // An index with no default gives 0.
  EXPECT_EQ(DefaultSystemColor(200), 0u);
}

TEST(DBitmapColors, SwapRBAndNegWorkOnClipRows) {
  TDBitmap B;
  B.SetSize(2, 3, clRed);
  B.GetPixelAddr(0, 1)->L = 0x7F010203;
  // The clip covers only row 1 and column 0, but SwapRB and Neg are expected to act on every pixel
  // of the clipped rows: (1, 1) changes too, rows 0 and 2 do not, and the top byte 0x7F is kept.
  B.SetRect(0, 1, 0, 1);
  B.SwapRB();
  EXPECT_EQ(PixelAt(B, 0, 1), 0x7F030201u);
  EXPECT_EQ(PixelAt(B, 1, 1), 0x000000FFu);  // whole rows
  EXPECT_EQ(PixelAt(B, 0, 0), 0x00FF0000u);
  B.Neg();
  // Neg inverts the 24 colour bits and keeps the top byte: 0x7F010203 swapped to 0x7F030201, then
  // inverted to 0x7FFCFDFE.
  EXPECT_EQ(PixelAt(B, 0, 1), 0x7FFCFDFEu);
  EXPECT_EQ(PixelAt(B, 1, 1), 0x00FFFF00u);
  EXPECT_EQ(PixelAt(B, 0, 2), 0x00FF0000u);
}

TEST(DBitmapCopy, FromBitmapGetBitmapCrop) {
  TDBitmap S;
  S.SetSize(4, 4, clBlack);
  for (int32_t Y = 0; Y < 4; ++Y)
    for (int32_t X = 0; X < 4; ++X) S.GetPixelAddr(X, Y)->L = uint32_t(Y * 16 + X) | 0xAB000000u;
  S.Transparent = true;
  S.TransparentColor = clPurple;
  TDBitmap D;
  D.FromBitmap(&S);
  ASSERT_EQ(D.Width(), 4);
  // 64 bytes is the whole 4 x 4 block; the transparency settings are copied along with the pixels.
  EXPECT_EQ(std::memcmp(D.GLData(), S.GLData(), 64), 0);
  EXPECT_TRUE(D.Transparent);
  EXPECT_EQ(D.TransparentColor, clPurple);
  // A null source leaves the destination unchanged.
  D.FromBitmap(nullptr);
  EXPECT_EQ(D.Width(), 4);

  S.Transparent = false;
  // The rectangle is inclusive, so {1, 2, 2, 3} yields 2 x 2 pixels whose (0, 0) is source (1, 2)
  // = 0x21 and whose (1, 1) is source (2, 3) = 0x32.
  const std::unique_ptr<TDBitmap> Part = S.GetBitmap({1, 2, 2, 3});
  ASSERT_EQ(Part->Width(), 2);
  ASSERT_EQ(Part->Height(), 2);
  EXPECT_EQ(PixelAt(*Part, 0, 0), 0xAB000021u);
  EXPECT_EQ(PixelAt(*Part, 1, 1), 0xAB000032u);

  // Cropping to {2, 0, 3, 1} keeps source columns 2..3 and rows 0..1: (0, 0) becomes 0x02 and (1,
  // 1) becomes 0x13.
  D.Crop({2, 0, 3, 1});
  ASSERT_EQ(D.Width(), 2);
  EXPECT_EQ(PixelAt(D, 0, 0), 0xAB000002u);
  EXPECT_EQ(PixelAt(D, 1, 1), 0xAB000013u);
}

// An input colour and the contrast colour expected for it.
struct TContrastCase {
  TColor C;
  TColor Expected;
};

TEST(ColorHelpers, ContrastColor) {
  // These are TColors with red low, so 0x00FFFF is red plus green and 0x00FF00 is green alone.
  const TContrastCase Cases[] = {{clWhite, clBlack}, {0x00FF00, clWhite}, {clRed, clWhite}, {0x00FFFF, clBlack},
                                 {clBlack, clWhite}, {0x000080 | 0x00FF00, clBlack}};
  for (const TContrastCase& C : Cases) EXPECT_EQ(ContrastColor(C.C), C.Expected) << std::hex << C.C;
}

TEST(ColorHelpers, MixAndScale) {
  // MixColors averages each channel and rounds down, so (255 + 0) / 2 gives 0x7F and 0x10 with
  // 0x30 gives 0x20.
  EXPECT_EQ(MixColors(clWhite, clBlack), 0x7F7F7F);
  EXPECT_EQ(MixColors(0x102030, 0x302010), 0x202020);
  EXPECT_EQ(MixColors(clBtnShadow, clBtnHighlight), ResolveColor(cl3DLight));
  EXPECT_EQ(MixColors(cl3DLight, cl3DDkShadow), ResolveColor(clBtnShadow));
  EXPECT_EQ(MixColorsWeighted(clWhite, clBlack, 32768, 32768), 0x808080);  // 127.5 rounds up
  // The weights are fixed point with 65536 as 1, so 65536 against 0 returns the first colour
  // unchanged.
  EXPECT_EQ(MixColorsWeighted(0x0000FF, 0xFF0000, 65536, 0), 0x0000FF);
  EXPECT_EQ(ScaleColor(0x804020, 32768), 0x402010);
  // A scale of 32768 halves each channel; a scale of 4 * 65536 quadruples it, clamping at 0xFF:
  // 0x80 and 0x40 become 0xFF, and 0x20 becomes 0x80.
  EXPECT_EQ(ScaleColor(0x804020, 4 * 65536), 0xFFFF80);
}

TEST(ColorHelpers, HLSOfKnownColors) {
  const uint32_t Grey = RGBToHLS(clGray);
  // Hue sits in the low 16 bits, lightness in bits 16..23 and saturation in the top byte; grey has
  // hue 0xFFFF, lightness 128 and saturation 0.
  EXPECT_EQ(Grey & 0xFFFF, 0xFFFFu);
  EXPECT_EQ((Grey >> 16) & 0xFF, 128u);
  EXPECT_EQ(Grey >> 24, 0u);
  const uint32_t Red = RGBToHLS(clRed);
  EXPECT_EQ(Red & 0xFFFF, 0u);
  EXPECT_EQ((Red >> 16) & 0xFF, 127u);
  EXPECT_EQ(Red >> 24, 255u);
  // On this hue scale red is 0, green 510 and blue 1020 (0xFF0000 is blue as a TColor).
  EXPECT_EQ(RGBToHLS(0x00FF00) & 0xFFFF, 510u);
  EXPECT_EQ(RGBToHLS(0xFF0000) & 0xFFFF, 1020u);
  // Lighter and darker clamp at the ends: black becomes 0x404040, 0x323232 goes to black, and
  // 0xC8C8C8 reaches white.
  EXPECT_EQ(LighterColor(clBlack), 0x404040);
  EXPECT_EQ(DarkerColor(0x323232), clBlack);
  EXPECT_EQ(LighterColor(0xC8C8C8), clWhite);
  // A grey with lightness 77 comes back as 0x4D (77) in every channel.
  EXPECT_EQ(HLSToRGB(0x0000FFFF | (77u << 16)), 0x4D4D4D);
}

TEST(ColorHelpers, HLSRoundTripsCloseToTheColor) {
  // Greys survive exactly; every colour within the rounding of the integer lightness.
  for (TColor C : {clWhite, clBlack, clGray, TColor(0x010101)}) EXPECT_EQ(HLSToRGB(RGBToHLS(C)), C) << std::hex << C;
  EXPECT_EQ(HLSToRGB(RGBToHLS(clRed)), 0x0000FE);  // lightness 127 of 127.5
  uint32_t Seed = 1;
  for (int I = 0; I < 2000; ++I) {
    // A fixed seed and a linear congruential step give 2000 reproducible 24-bit colours; each
    // channel of the round trip may be off by at most 3.
    Seed = Seed * 1103515245u + 12345u;
    const TColor C = static_cast<TColor>((Seed >> 8) & 0xFFFFFF);
    const TColor R = HLSToRGB(RGBToHLS(C));
    for (int K = 0; K < 3; ++K) {
      const int32_t A = (C >> (8 * K)) & 0xFF, B = (R >> (8 * K)) & 0xFF;
      ASSERT_LE(std::abs(A - B), 3) << std::hex << C << " -> " << R;
    }
  }
}

struct TTransparentCase {
  const char* Name;
  int32_t W, H;
  std::vector<std::pair<TPoint, uint32_t>> Pixels;  // on a field of 0x00000001
  TColor Expected;
};

TEST(DBitmapAnalysis, TryTransparent) {
  // These are stored pixel values (red high); Red equals clRed as a TColor.
  const uint32_t Red = 0x00FF0000, Blue = 0x000000FF;
  const TTransparentCase Cases[] = {
      {"three red corners", 2, 2, {{{0, 0}, Red}, {{1, 0}, Red}, {{1, 1}, Red}, {{0, 1}, Blue}}, clRed},
      {"two and two", 2, 2, {{{0, 0}, Red}, {{1, 0}, Red}, {{1, 1}, Blue}, {{0, 1}, Blue}}, clNone},
      {"one pixel high", 5, 1, {}, clNone},
      {"second ring decides",
       5,
       5,
       {{{0, 0}, Red}, {{4, 0}, Red}, {{4, 4}, Blue}, {{0, 4}, Blue}, {{0, 3}, Red}, {{4, 3}, Blue}, {{3, 0}, Red}, {{3, 4}, Blue},
        {{0, 1}, Red}},
       clRed},
  };
  for (const TTransparentCase& C : Cases) {
    TDBitmap B;
    // The field is painted black and then 0x010000, which stores as pixel 0x00000001, a value
    // different from both test colours.
    B.SetSize(C.W, C.H, clNone);
    B.Bar(clBlack, ef16);
    B.Bar(0x010000, ef16);
    for (const auto& [P, V] : C.Pixels) B.GetPixelAddr(P.X, P.Y)->L = V;
    // In the 5 x 5 case the corners tie two red to two blue, and the other border pixels, three
    // red to two blue, are expected to decide for red; a single-row bitmap gives no choice.
    B.TryTransparent();
    EXPECT_EQ(B.TransparentColor, C.Expected) << C.Name;
    EXPECT_EQ(B.Transparent, C.Expected != clNone) << C.Name;
  }
}

TEST(DBitmapAnalysis, ColorInDirtyImageMixedColor) {
  TDBitmap B;
  B.SetSize(5, 4, clPurple);
  // Purple reads the same in both byte orders, so it is set here as the value of every pixel.
  B.TransparentColor = 0x00800080;
  TRect R;
  B.GetDirtyImage(R);
  // With no pixel other than the transparent colour, the dirty rectangle comes back inverted as
  // {W, H, -1, -1}.
  EXPECT_EQ(R, (TRect{5, 4, -1, -1}));
  B.GetPixelAddr(1, 2)->L = 0x00FF0000;
  B.GetPixelAddr(3, 1)->L = 0x00FF0000;
  B.GetDirtyImage(R);
  // The two red pixels at (1, 2) and (3, 1) span the inclusive box {1, 1, 3, 2}; of the 20 pixels,
  // 2 are red and 18 purple.
  EXPECT_EQ(R, (TRect{1, 1, 3, 2}));
  EXPECT_EQ(B.BmpColorIn(clRed), 2);
  EXPECT_EQ(B.BmpColorIn(clPurple), 18);

  TDBitmap M;
  M.SetSize(2, 2, clBlack);
  // Only column 1 has non-zero values, 200 and 100 in the low byte, so every result below is a
  // weighted sum of those two.
  M.GetPixelAddr(1, 0)->L = 0x000000C8;
  M.GetPixelAddr(1, 1)->L = 0x00000064;
  EXPECT_EQ(M.GetMixedColor(0.5, 0.5), 75);           // (200 + 100) / 4
  EXPECT_EQ(M.GetMixedColor(1.0, 0.25), 175);         // 0.75 x 200 + 0.25 x 100
  EXPECT_EQ(M.GetMixedColor(1.5, 0.0), 100);          // the right neighbours are off the bitmap
}

TEST(DBitmapSample, BorderAndDiagonals) {
  TDBitmap B;
  B.Sample(20, 10);
  // The expected picture has a white left column, a black right column and a red field, with blue
  // and green lines crossing it; the inner 16 x 6 area must contain at least 12 pixels of each.
  EXPECT_EQ(PixelAt(B, 0, 5), 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 19, 5), 0u);
  EXPECT_EQ(PixelAt(B, 5, 5) & 0xFFFFFF, 0x00FF0000u);  // red field away from the diagonals
  int32_t Bluish = 0, Greenish = 0;
  for (int32_t Y = 2; Y < 8; ++Y)
    for (int32_t X = 2; X < 18; ++X) {
      Bluish += (PixelAt(B, X, Y) & 0xFF) > 0x40;
      Greenish += ((PixelAt(B, X, Y) >> 8) & 0xFF) > 0x30;
    }
  EXPECT_GE(Bluish, 12);
  EXPECT_GE(Greenish, 12);
}

TEST(DBitmapTexture, GLSetSizeHalvesAndSwaps) {
  TDBitmap B;
  B.SetSize(3000, 10, clRed);
  // A width of 3000 ends at 750 and a height of 10 at 2, and the red fill reads back with red and
  // blue exchanged (0xFF in the low byte).
  B.GLSetSize();
  EXPECT_EQ(B.Width(), 750);
  EXPECT_EQ(B.Height(), 2);
  EXPECT_EQ(PixelAt(B, 5, 1) & 0xFFFFFF, 0x000000FFu);
}

}  // namespace
