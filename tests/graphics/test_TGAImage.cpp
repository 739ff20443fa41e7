// The own TGA reader and writer: both row orders, run-length packets (also across rows),
// the one-block path, unsupported types and short data.
#include "PictureTestKit.h"
#include "graphics/TGAImage.h"

namespace {

// Builds the 18-byte header. Offset 0 holds the id length, 1 the color map type and 2 the image
// type. Width and height are little-endian at 12 and 14, with depth at 16 and descriptor at 17.
// IdLength filler bytes follow as the id field the reader must skip.
std::string TgaHeader(uint8_t Type, int32_t W, int32_t H, uint8_t Depth, uint8_t Descriptor, uint8_t IdLength = 0,
                      uint8_t MapType = 0) {
  std::string S(18, '\0');
  S[0] = static_cast<char>(IdLength);
  S[1] = static_cast<char>(MapType);
  S[2] = static_cast<char>(Type);
  S.replace(12, 2, Le16(static_cast<uint32_t>(W)));
  S.replace(14, 2, Le16(static_cast<uint32_t>(H)));
  S[16] = static_cast<char>(Depth);
  S[17] = static_cast<char>(Descriptor);
  return S + std::string(IdLength, 'i');
}

// Keeps the first Bytes of the little-endian value, so 0x112233 with 3 gives 33 22 11, the
// blue-green-red order. With 4 the fourth byte is the value's zero top byte, and only longer
// requests get 0x7F padding.
std::string Bgr(uint32_t P, size_t Bytes) {
  std::string S = Le32(P);
  S.resize(Bytes, '\x7F');
  return S;
}

struct TTgaCase {
  const char* Name;
  std::string Bytes;
  std::vector<uint32_t> Pixels;  // top row first, 2 x 2
};

class TGARead : public ::testing::TestWithParam<TTgaCase> {};

TEST_P(TGARead, ReadsPixels) {
  const TTgaCase& C = GetParam();
  TDBitmap Bmp;
  TTGAImage(Bmp).LoadFromStream(C.Bytes);
  ASSERT_EQ(Bmp.Width(), 2);
  ASSERT_EQ(Bmp.Height(), 2);
  for (size_t I = 0; I < 4; ++I)
    EXPECT_EQ(PixelAt(Bmp, static_cast<int32_t>(I % 2), static_cast<int32_t>(I / 2)), C.Pixels[I]) << I;
}

// Four colors with distinct bytes, so a mixed-up channel, pixel or row order changes the result.
constexpr uint32_t A = 0x112233, B = 0x445566, C = 0x778899, D = 0xAABBCC;

// Descriptor 32 means top row first and 0 bottom row first, hence {C, D, A, B}. Type 10 uses
// packets: the high bit marks a run of (low bits + 1) copies, else (low bits + 1) raw pixels. So
// 0x81 is a run of two, 0x01 two raw pixels and 0x80 a run of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TGARead,
    ::testing::Values(
        TTgaCase{"Uncompressed24BottomFirst", TgaHeader(2, 2, 2, 24, 0) + Bgr(A, 3) + Bgr(B, 3) + Bgr(C, 3) + Bgr(D, 3),
                 {C, D, A, B}},
        TTgaCase{"Uncompressed24TopFirstWithId", TgaHeader(2, 2, 2, 24, 32, 5) + Bgr(A, 3) + Bgr(B, 3) + Bgr(C, 3) + Bgr(D, 3),
                 {A, B, C, D}},
        // 32 bits with trailing data: decoded per pixel, not taken as one block.
        TTgaCase{"Uncompressed32WithFooter", TgaHeader(2, 2, 2, 32, 0) + Bgr(A, 4) + Bgr(B, 4) + Bgr(C, 4) + Bgr(D, 4) + "footer",
                 {C, D, A, B}},
        TTgaCase{"RunAndRawPacketsPerRow", TgaHeader(10, 2, 2, 24, 32) + "\x81" + Bgr(A, 3) + "\x01" + Bgr(B, 3) + Bgr(C, 3),
                 {A, A, B, C}},
        // One run of four pixels crosses from the first row into the second.
        TTgaCase{"RunCrossingRows", TgaHeader(10, 2, 2, 32, 0) + "\x83" + Bgr(D, 4), {D, D, D, D}},
        TTgaCase{"RawPacketCrossingRows", TgaHeader(10, 2, 2, 24, 32) + "\x02" + Bgr(A, 3) + Bgr(B, 3) + Bgr(C, 3) + "\x80" + Bgr(D, 3),
                 {A, B, C, D}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Covers types 1, 3 and 9, 16-bit depth and a color map. The eight extra bytes keep the failure
// about the kind, not about short data.
TEST(TGAImage, UnsupportedKindsRaiseTheTgaError) {
  const std::string Cases[] = {TgaHeader(1, 1, 1, 24, 0), TgaHeader(3, 1, 1, 24, 0), TgaHeader(2, 1, 1, 16, 0),
                               TgaHeader(2, 1, 1, 24, 0, 0, 1), TgaHeader(9, 1, 1, 24, 0)};
  for (const std::string& Bytes : Cases) {
    TDBitmap Bmp;
    try {
      TTGAImage(Bmp).LoadFromStream(Bytes + std::string(8, '\0'));
      ADD_FAILURE();
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.what(), std::string(TextTGANotSupported));
    }
    EXPECT_TRUE(Bmp.Empty());
  }
}

TEST(TGAImage, ShortDataKeepsTheRowsRead) {
  const std::string Cases[] = {
      std::string(10, '\0'),  // not even a header
      TgaHeader(2, 2, 2, 24, 0) + Bgr(A, 3) + Bgr(B, 3) + "\x01",
      TgaHeader(10, 2, 2, 24, 0) + "\x81" + Bgr(A, 3) + "\x85",  // run header without its pixel
      TgaHeader(10, 2, 2, 24, 0) + "\x81" + Bgr(A, 3) + "\x01" + Bgr(B, 3),  // raw packet cut short
  };
  for (const std::string& Bytes : Cases) {
    TDBitmap Bmp;
    try {
      TTGAImage(Bmp).LoadFromStream(Bytes);
      ADD_FAILURE();
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.what(), std::string(TextFileTruncated));
    }
    // Inputs longer than the header leave a sized bitmap. The rows are stored bottom first, so the
    // first pixel read lands at (0, 1).
    if (Bytes.size() > 18) {
      ASSERT_EQ(Bmp.Width(), 2);
      EXPECT_EQ(PixelAt(Bmp, 0, 1), A);  // the bottom row's first pixel was read
    }
  }
}

TEST(TGAImage, WritesUncompressed32BitBottomUpAndReadsItBack) {
  TDBitmap Bmp;
  FillPattern(Bmp, 3, 2);
  std::string S;
  TTGAImage(Bmp).SaveToStream(S);
  // 24 bytes are 3 x 2 pixels of four bytes each.
  ASSERT_EQ(S.size(), 18u + 24u);
  EXPECT_EQ(S.substr(0, 12), std::string("\0\0\x02\0\0\0\0\0\0\0\0\0", 12));
  // Width 3, height 2, depth 0x20 (32 bits) and descriptor 0, so the bottom row comes first.
  EXPECT_EQ(S.substr(12, 6), Le16(3) + Le16(2) + std::string("\x20\x00", 2));
  EXPECT_EQ(S.substr(18, 3), Le32(PixelAt(Bmp, 0, 1)).substr(0, 3));  // bottom row first
  TDBitmap Back;
  TTGAImage(Back).LoadFromStream(S);
  EXPECT_EQ(MaxDifference(Bmp, Back), 0);
}

}  // namespace
