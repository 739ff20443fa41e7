// The own PPM reader and writer: both forms, sample scaling, comments, damaged headers and
// data, and the exact bytes written.
#include "PictureTestKit.h"
#include "graphics/PPMImage.h"

namespace {

// One read case: the input bytes, the expected pixels in row-major order and the width; the height
// follows from the pixel count divided by the width.
struct TPpmCase {
  const char* Name;
  std::string Bytes;
  std::vector<uint32_t> Pixels;  // top row first
  int32_t Width;
};

class PPMRead : public ::testing::TestWithParam<TPpmCase> {};

TEST_P(PPMRead, ReadsPixels) {
  const TPpmCase& C = GetParam();
  TDBitmap Bmp;
  TPPMImage(Bmp).LoadFromStream(C.Bytes);
  ASSERT_EQ(Bmp.Width(), C.Width);
  // The product is taken in 64 bits, so a case like width 536870912 with height 0 is compared
  // exactly without overflowing 32 bits.
  ASSERT_EQ(int64_t{Bmp.Width()} * Bmp.Height(), static_cast<int64_t>(C.Pixels.size()));
  for (size_t I = 0; I < C.Pixels.size(); ++I)
    EXPECT_EQ(PixelAt(Bmp, static_cast<int32_t>(I % size_t(C.Width)), static_cast<int32_t>(I / size_t(C.Width))),
              C.Pixels[I])
        << I;
}

// In TextAboveMaximum the maximum is 100. Both 100 and 999 (limited to 100) give 255, and 50 gives
// RoundDiv(12750, 100) = 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, PPMRead,
    ::testing::Values(
        TPpmCase{"BinaryTwoRows", std::string("P6\n2 2\n255\n") + std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12),
                 {Pix(1, 2, 3), Pix(4, 5, 6), Pix(7, 8, 9), Pix(10, 11, 12)}, 2},
        // Maximum 15: 15 gives 255, 8 gives RoundDiv(2040, 15) = 136, 0 stays 0.
        TPpmCase{"TextScaled", "P3 1 1 15\n15 8 0\n", {Pix(255, 136, 0)}, 1},
        // Two bytes per sample, most significant first.
        TPpmCase{"Binary16Bit", std::string("P6 1 1 65535\n") + std::string("\xFF\xFF\x80\x00\x00\x01", 6),
                 {Pix(255, 128, 0)}, 1},
        TPpmCase{"CommentBetweenWidthAndHeight", "P3\n# made by hand\n2 # width\n# height next\n1\n255\n1 2 3  4 5 6",
                 {Pix(1, 2, 3), Pix(4, 5, 6)}, 2},
        // The header ends after exactly one whitespace character: the next byte is data even
        // when it is a blank.
        TPpmCase{"OneSeparatorOnly", std::string("P6 1 1 255\n\x20\x0A\x0D", 14), {Pix(0x20, 0x0A, 0x0D)}, 1},
        // Samples above the maximum are limited to it.
        TPpmCase{"TextAboveMaximum", "P3 1 1 100 100 999 50", {Pix(255, 255, 128)}, 1},
        TPpmCase{"MaximumZeroIsBlack", std::string("P6 1 1 0\n\x05\x06\x07", 12), {Pix(0, 0, 0)}, 1},
        TPpmCase{"EmptyPicture", "P6 0 0 255\n", {}, 0},
        TPpmCase{"ZeroHeightWithHugeWidth", "P6 536870912 0 255\n", {}, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The bitmap starts as a filled 2x2 picture. Every rejected input, even an empty one, must leave
// it empty, so a failed read keeps nothing of the old picture.
TEST(PPMImage, WrongMagicRaisesThePpmError) {
  for (const char* Bytes : {"P5 1 1 255\n\x01", "P1\n1 1\n1", "", "GIF89a"}) {
    TDBitmap Bmp;
    Bmp.SetSize(2, 2, clRed);
    try {
      TPPMImage(Bmp).LoadFromStream(Bytes);
      // Reached only when the read did not throw.
      ADD_FAILURE() << Bytes;
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.what(), std::string(TextPPMNotSupported));
    }
    EXPECT_TRUE(Bmp.Empty());
  }
}

// Each case declares 2x2 but supplies only seven samples. The whole top row plus one sample of the
// next row arrives before the error. The bitmap keeps its size and the top row, and the second row
// stays zero.
TEST(PPMImage, ShortDataKeepsTheRowsRead) {
  struct TCase {
    std::string Bytes;
    std::string_view Error;
  };
  const TCase Cases[] = {
      {std::string("P6 2 2 255\n\x01\x02\x03\x04\x05\x06\x07", 18), TextFileTruncated},
      {"P3 2 2 255\n1 2 3 4 5 6 7", TextFileTruncated},
      {"P3 2 2 255\n1 2 3 4 5 6 x", "Invalid sample in PPM picture."},
  };
  for (const TCase& C : Cases) {
    TDBitmap Bmp;
    try {
      TPPMImage(Bmp).LoadFromStream(C.Bytes);
      ADD_FAILURE() << C.Bytes;
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.what(), std::string(C.Error));
    }
    ASSERT_EQ(Bmp.Width(), 2);
    EXPECT_EQ(PixelAt(Bmp, 1, 0), Pix(4, 5, 6));
    EXPECT_EQ(PixelAt(Bmp, 0, 1), 0u);
  }
}

// The declared sizes would need far more pixels than the one data byte. The reader must throw
// before allocating, so the bitmap stays empty. The second header's numbers do not fit in 32 bits.
TEST(PPMImage, HugeHeaderOfATinyFileAllocatesNothing) {
  TDBitmap Bmp;
  EXPECT_THROW(TPPMImage(Bmp).LoadFromStream("P6 536870912 1073741824 255\n\x01"), EInvalidGraphic);
  EXPECT_TRUE(Bmp.Empty());
  EXPECT_THROW(TPPMImage(Bmp).LoadFromStream("P3 99999999999 99999999999 255\n1"), EInvalidGraphic);
  EXPECT_TRUE(Bmp.Empty());
}

TEST(PPMImage, WritesTheBinaryFormWithMaximum255) {
  TDBitmap Bmp;
  Bmp.SetSize(2, 1, clBlack);
  Bmp.GetPixelAddr(0, 0)->L = Pix(1, 2, 3);
  // The top byte marks that only three channels per pixel reach the file.
  Bmp.GetPixelAddr(1, 0)->L = Pix(250, 251, 252) | 0xAB000000u;  // the fourth byte is not written
  std::string S;
  TPPMImage(Bmp).SaveToStream(S);
  // 17 bytes: an 11-byte header plus two pixels of three samples each.
  EXPECT_EQ(S, std::string("P6\n2 1\n255\n\x01\x02\x03\xFA\xFB\xFC", 17));
  TDBitmap Back;
  TPPMImage(Back).LoadFromStream(S);
  EXPECT_EQ(PixelAt(Back, 1, 0), Pix(250, 251, 252));
}

}  // namespace
