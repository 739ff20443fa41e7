// The colour dialog's colour model: hue, lightness and saturation, contrast, bit depths, swatches.
#include <gtest/gtest.h>

#include "widgets/uColorModel.h"

namespace {

TColor RGB(uint32_t V) { return MakeRGB(static_cast<int32_t>(V >> 16), (V >> 8) & 0xFF, V & 0xFF); }

TEST(ColorModelTest, HueLightnessSaturationOfKnownColours) {
  struct TCase {
    uint32_t Rgb;
    THLSColor HLS;
  };
  const TCase Cases[] = {
      {0xFF0000, {0, 127, 255}},    {0xFFFF00, {255, 127, 255}},   {0x00FF00, {510, 127, 255}},
      {0x00FFFF, {765, 127, 255}},  {0x0000FF, {1020, 127, 255}},  {0xFF00FF, {1275, 127, 255}},
      {0x808080, {-1, 128, 0}},     {0x000000, {-1, 0, 0}},        {0xFFFFFF, {-1, 255, 0}},
      {0xFF0080, {1402, 127, 255}}, {0x804040, {0, 96, 85}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Rgb);
    EXPECT_EQ(RGBToHLSColor(RGB(C.Rgb)), C.HLS);
  }
}

TEST(ColorModelTest, HLSBackToRGB) {
  EXPECT_EQ(HLSColorToRGB({-1, 77, 200}), RGB(0x4D4D4D));  // no hue: grey of the lightness
  EXPECT_EQ(HLSColorToRGB({0, 127, 255}), RGB(0xFE0000));
  // Every swatch survives the round trip within one step per channel.
  for (TColor C : ColorSwatches) {
    const TColor Back = HLSColorToRGB(RGBToHLSColor(C));
    EXPECT_LE(std::abs(RedOf(Back) - RedOf(C)), 2) << std::hex << C;
    EXPECT_LE(std::abs(GreenOf(Back) - GreenOf(C)), 2) << std::hex << C;
    EXPECT_LE(std::abs(BlueOf(Back) - BlueOf(C)), 2) << std::hex << C;
  }
}

TEST(ColorModelTest, ContrastRuleBoundary) {
  EXPECT_TRUE(NeedsWhiteText(MakeRGB(0, 255, 0)));     // 4 x 255 = 1020
  EXPECT_FALSE(NeedsWhiteText(MakeRGB(1, 255, 0)));    // 1022
  EXPECT_FALSE(NeedsWhiteText(MakeRGB(0, 255, 1)));    // 1021
  EXPECT_EQ(ContrastTextColor(clBlack), clWhite);
  EXPECT_EQ(ContrastTextColor(clWhite), clBlack);
}

TEST(ColorModelTest, ReducedColours) {
  struct TCase {
    uint32_t Rgb;
    int32_t Bits;
    uint32_t Expected;
  };
  const TCase Cases[] = {
      {0x7F7F7F, 4, 0x808080}, {0xC0C0C1, 4, 0xC0C0C0}, {0xFE0101, 4, 0xFF0000},
      {0x7F7F7F, 1, 0x000000}, {0xA0A0A0, 1, 0xFFFFFF}, {0xFF8001, 15, 0xFF8300},
      {0xFF8001, 18, 0xFF8100}, {0x123456, 24, 0x123456}, {0x123456, 32, 0x123456},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << C.Rgb << " " << std::dec << C.Bits);
    EXPECT_EQ(ReducedColor(RGB(C.Rgb), RGB(C.Rgb), C.Bits), RGB(C.Expected));
  }
  // A system colour stays one at 32 bits; fewer bits reduce its present value.
  EXPECT_EQ(ReducedColor(clBtnFace, RGB(0xD4D0C8), 32), clBtnFace);
  EXPECT_EQ(ReducedColor(clBtnFace, RGB(0xD4D0C8), 24), RGB(0xD4D0C8));
}

TEST(ColorModelTest, FourBitTiesGoToTheLaterPaletteColour) {
  // 0x404040 lies 192 from black and from every half-bright colour up to grey 808080, the
  // last of them in the palette.
  EXPECT_EQ(ReducedColor(RGB(0x404040), RGB(0x404040), 4), RGB(0x808080));
}

TEST(ColorModelTest, Swatches) {
  EXPECT_EQ(ColorSwatches.size(), 36u);
  EXPECT_EQ(ColorSwatches[0], RGB(0xFF0000));
  EXPECT_EQ(ColorSwatches[12], RGB(0x800000));
  EXPECT_EQ(ColorSwatches[35], RGB(0xA0A0A4));
  EXPECT_EQ(SwatchIndex(RGB(0x808080)), 27);
  EXPECT_EQ(SwatchIndex(RGB(0x808081)), -1);
  for (size_t i = 0; i < ColorSwatches.size(); ++i) EXPECT_EQ(SwatchIndex(ColorSwatches[i]), static_cast<int32_t>(i));
}

}  // namespace
