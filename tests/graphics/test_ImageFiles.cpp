// Picture files by extension: round trips of every writable format, the own bitmap reader's
// cases, codec errors, the size guard, transparency, the JPEG quality rules and the dialog.
#include <QBuffer>
#include <QImage>
#include <gif_lib.h>
#include <tiffio.h>

#include <cerrno>

#include <set>

#include "PictureTestKit.h"
#include "graphics/uQuantize.h"

namespace {

struct TRoundTrip {
  const char* Ext;
  int32_t Tolerance;  // largest channel difference allowed after reading back
};

class PictureRoundTrip : public PictureFiles, public ::testing::WithParamInterface<TRoundTrip> {};

TEST_P(PictureRoundTrip, SavedPictureReadsBack) {
  const TRoundTrip Case = GetParam();
  TDBitmap Source;
  // 16 x 16 distinct colours: few enough for an exact GIF palette.
  if (Case.Tolerance == 0) FillPattern(Source, 16, 13); else FillGradient(Source, 40, 30);
  const std::string Name = PathOf(std::string("picture.") + Case.Ext);
  ASSERT_TRUE(SaveToFile(Source, Name));
  TDBitmap Back;
  ASSERT_TRUE(LoadFromFileEx(Back, Name));
  ASSERT_EQ(Back.Width(), Source.Width());
  ASSERT_EQ(Back.Height(), Source.Height());
  EXPECT_LE(MaxDifference(Source, Back), Case.Tolerance);
  EXPECT_EQ(MessageCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureRoundTrip,
                         ::testing::Values(TRoundTrip{"bmp", 0}, TRoundTrip{"png", 0}, TRoundTrip{"ppm", 0},
                                           TRoundTrip{"tga", 0}, TRoundTrip{"gif", 0}, TRoundTrip{"jpg", 6},
                                           TRoundTrip{"jpeg", 6}, TRoundTrip{"jfif", 6}, TRoundTrip{"BMP", 0}),
                         [](const auto& Info) { return std::string(Info.param.Ext); });

TEST_F(PictureFiles, GifOfManyColoursKeepsAtMost256AndTheirAverage) {
  TDBitmap Source;
  FillGradient(Source, 64, 64);
  ASSERT_TRUE(SaveToFile(Source, PathOf("many.gif")));
  TDBitmap Back;
  ASSERT_TRUE(LoadFromFileEx(Back, PathOf("many.gif")));
  std::set<uint32_t> Colours;
  int64_t SumSource[3] = {}, SumBack[3] = {};
  for (int32_t Y = 0; Y < 64; ++Y)
    for (int32_t X = 0; X < 64; ++X) {
      Colours.insert(PixelAt(Back, X, Y));
      for (int K = 0; K < 3; ++K) {
        SumSource[K] += (PixelAt(Source, X, Y) >> (8 * K)) & 0xFF;
        SumBack[K] += (PixelAt(Back, X, Y) >> (8 * K)) & 0xFF;
      }
    }
  EXPECT_LE(Colours.size(), 256u);
  EXPECT_GT(Colours.size(), 32u);
  // Error diffusion keeps the local average: whole-picture means agree closely.
  for (int K = 0; K < 3; ++K) EXPECT_NEAR(SumSource[K] / 4096.0, SumBack[K] / 4096.0, 1.5) << K;
  EXPECT_LE(MaxDifference(Source, Back), 48);
}

TEST_F(PictureFiles, QuantizerKeepsFewColoursExactlyAndRejectsBadPaletteSizes) {
  TDBitmap Bmp;
  FillPattern(Bmp, 5, 3);
  const TPalettePicture P = QuantizePicture(Bmp, 16);
  ASSERT_EQ(P.Palette.size(), 15u);
  for (int32_t Y = 0; Y < 3; ++Y)
    for (int32_t X = 0; X < 5; ++X) EXPECT_EQ(P.Palette[P.Indexes[size_t(Y * 5 + X)]], PixelAt(Bmp, X, Y));
  // Too many colours for 8 entries: a reduced palette of exactly the asked size.
  EXPECT_EQ(QuantizePicture(Bmp, 8).Palette.size(), 8u);
  EXPECT_THROW(QuantizePicture(Bmp, 1), EFramework);
  EXPECT_THROW(QuantizePicture(Bmp, 257), EFramework);
}

// ---------------------------------------------------------------- own bitmap reader

TEST_F(PictureFiles, ShortOrForeignBitmapFilesAreReportedWithTheirName) {
  struct TCase {
    std::string Bytes;
    std::string_view Text;
  };
  const TCase Cases[] = {{"0123456789", TextFileTruncated}, {std::string(54, 'x'), TextNotBitmap}};
  for (const TCase& C : Cases) {
    ClearMessages();
    const std::string Name = WriteBytes("bad.bmp", C.Bytes);
    TDBitmap Bmp;
    Bmp.SetSize(3, 3, clRed);
    EXPECT_EQ(ReadBitmapFromFile(Bmp, Name), 0);
    EXPECT_FALSE(LoadFromFileEx(Bmp, Name));
    EXPECT_TRUE(Bmp.Empty());
    ASSERT_EQ(MessageCount(), 2);
    EXPECT_EQ(MessageAt(1).Text, std::string(C.Text) + "\n%1");
    EXPECT_EQ(MessageAt(1).Param, std::vector<std::string>{Name});
  }
}

TEST_F(PictureFiles, EightBitRowsArePaddedAndPaletteIndexed) {
  // Width 5: 8 bytes per row; bytes 6 to 8 are padding and must not matter.
  const std::vector<uint32_t> Palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
  const std::string Rows = std::string("\x01\x02\x03\x00\x01\x03\x03\x03", 8) + std::string("\x03\x03\x02\x02\x01\x00\x00\x00", 8);
  TDBitmap Bmp;
  ASSERT_EQ(ReadBitmapFromFile(Bmp, WriteBytes("p8.bmp", BmpFile(5, 2, 8, 0, Palette, Rows))), 1);
  ASSERT_EQ(Bmp.Width(), 5);
  // The first stored row is the bottom row.
  const uint32_t Bottom[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0x0000FF};
  const uint32_t Top[5] = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x0000FF};
  for (int32_t X = 0; X < 5; ++X) {
    EXPECT_EQ(PixelAt(Bmp, X, 1), Bottom[X]) << X;
    EXPECT_EQ(PixelAt(Bmp, X, 0), Top[X]) << X;
  }
}

TEST_F(PictureFiles, FourBitPixelsTakeHighNibbleFirst) {
  // Width 3: 4 bytes per row; pixel 1 is the low nibble of byte 0.
  const std::vector<uint32_t> Palette = {0x000000, 0x112233, 0x445566};
  TDBitmap Bmp;
  ASSERT_EQ(ReadBitmapFromFile(Bmp, WriteBytes("p4.bmp", BmpFile(3, 1, 4, 0, Palette, std::string("\x12\x10\xFF\xFF", 4)))), 1);
  EXPECT_EQ(PixelAt(Bmp, 0, 0), 0x112233u);
  EXPECT_EQ(PixelAt(Bmp, 1, 0), 0x445566u);
  EXPECT_EQ(PixelAt(Bmp, 2, 0), 0x112233u);
}

TEST_F(PictureFiles, TrueColourBitmapsInBothRowOrders) {
  struct TCase {
    uint32_t Bits;
    int32_t Height;  // negative: top row first
  };
  for (const TCase C : {TCase{24, 2}, TCase{24, -2}, TCase{32, 2}, TCase{32, -2}}) {
    const size_t Bpp = C.Bits / 8;
    const size_t RowBytes = (2 * Bpp + 3) / 4 * 4;
    std::string Data(RowBytes * 2, '\0');
    // First stored row: blue, green; second: red, white.
    const uint32_t Stored[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    for (size_t I = 0; I < 4; ++I)
      for (size_t K = 0; K < 3; ++K) Data[(I / 2) * RowBytes + (I % 2) * Bpp + K] = static_cast<char>(Stored[I] >> (8 * K));
    TDBitmap Bmp;
    ASSERT_EQ(ReadBitmapFromFile(Bmp, WriteBytes("tc.bmp", BmpFile(2, C.Height, C.Bits, 0, {}, Data))), 1);
    const int32_t FirstRow = C.Height < 0 ? 0 : 1;
    EXPECT_EQ(PixelAt(Bmp, 0, FirstRow), Stored[0]) << C.Bits << " " << C.Height;
    EXPECT_EQ(PixelAt(Bmp, 1, FirstRow), Stored[1]);
    EXPECT_EQ(PixelAt(Bmp, 0, 1 - FirstRow), Stored[2]);
    EXPECT_EQ(PixelAt(Bmp, 1, 1 - FirstRow), Stored[3]);
  }
}

TEST_F(PictureFiles, BitmapWithMissingRowsKeepsTheRowsItHas) {
  // Three rows claimed, one stored: the bottom row is read, the message names the file.
  const std::string Name = WriteBytes("short.bmp", BmpFile(1, 3, 24, 0, {}, std::string("\x01\x02\x03\x00", 4)));
  TDBitmap Bmp;
  EXPECT_EQ(ReadBitmapFromFile(Bmp, Name), 0);
  ASSERT_EQ(Bmp.Height(), 3);
  EXPECT_EQ(PixelAt(Bmp, 0, 2), 0x030201u);
  EXPECT_EQ(PixelAt(Bmp, 0, 0), 0xFFFFFFu);  // not stored: the initial white
  EXPECT_EQ(MessageTexts().back(), std::string(TextFileTruncated) + "\n%1");
}

// 32-bit bitmaps, uncompressed or with the colour masks most programs write, bottom row
// first or top row first: one of three rows stored is read, the rest stays white, and the
// message names the file. Masks of another order are left to the toolkit's reader.
TEST_F(PictureFiles, ThirtyTwoBitBitmapWithMissingRowsKeepsTheRowsItHas) {
  const std::vector<uint32_t> PlainMasks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  struct Case {
    const char* Name;
    uint32_t Compression;
    int32_t Height;
    int32_t StoredRow;  // where the stored row lands
  };
  const Case Cases[] = {{"uncompressed", 0, 3, 2},
                        {"masks", 3, 3, 2},
                        {"masks, top row first", 3, -3, 0}};
  for (const Case& C : Cases) {
    const std::vector<uint32_t> Masks = C.Compression == 3 ? PlainMasks : std::vector<uint32_t>{};
    const std::string Name = WriteBytes("short32.bmp", BmpFile(2, C.Height, 32, C.Compression, Masks,
                                                               std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8)));
    TDBitmap Bmp;
    EXPECT_EQ(ReadBitmapFromFile(Bmp, Name), 0) << C.Name;
    ASSERT_EQ(Bmp.Height(), 3) << C.Name;
    EXPECT_EQ(PixelAt(Bmp, 0, C.StoredRow) & 0xFFFFFFu, 0x030201u) << C.Name;
    EXPECT_EQ(PixelAt(Bmp, 1, C.StoredRow) & 0xFFFFFFu, 0x060504u) << C.Name;
    for (int32_t Y = 0; Y < 3; ++Y)
      if (Y != C.StoredRow) {
        EXPECT_EQ(PixelAt(Bmp, 0, Y) & 0xFFFFFFu, 0xFFFFFFu) << C.Name << " row " << Y;
      }
    EXPECT_EQ(MessageTexts().back(), std::string(TextFileTruncated) + "\n%1") << C.Name;
  }
  // Whole pictures with the masks read completely; masks of another order are not this reader's.
  TDBitmap Bmp;
  EXPECT_EQ(ReadBitmapFromFile(Bmp, WriteBytes("full32.bmp", BmpFile(1, 1, 32, 3, PlainMasks, std::string("\x07\x08\x09\x00", 4)))), 1);
  EXPECT_EQ(PixelAt(Bmp, 0, 0) & 0xFFFFFFu, 0x090807u);
  EXPECT_EQ(ReadBitmapFromFile(Bmp, WriteBytes("rgba32.bmp", BmpFile(1, 1, 32, 3, {0xFFu, 0xFF00u, 0xFF0000u}, std::string(4, '\0')))), -1);
}

// A small picture saved as Ext whose stored size is then replaced by Width x Height (the
// big-endian 16-bit fields of JPEG's frame header, the little-endian screen size of GIF).
std::string PictureClaiming(const char* Ext, uint16_t Width, uint16_t Height) {
  TDBitmap Small;
  FillPattern(Small, 8, 8);
  std::string Bytes;
  WriteToStream(Small, Bytes, Ext, 90);
  if (std::string_view(Ext) == "gif") {
    Bytes[6] = static_cast<char>(Width & 0xFF);
    Bytes[7] = static_cast<char>(Width >> 8);
    Bytes[8] = static_cast<char>(Height & 0xFF);
    Bytes[9] = static_cast<char>(Height >> 8);
  } else {
    const size_t Frame = Bytes.find("\xFF\xC0");
    if (Frame == std::string::npos) throw std::runtime_error("no frame header");
    Bytes[Frame + 5] = static_cast<char>(Height >> 8);
    Bytes[Frame + 6] = static_cast<char>(Height & 0xFF);
    Bytes[Frame + 7] = static_cast<char>(Width >> 8);
    Bytes[Frame + 8] = static_cast<char>(Width & 0xFF);
  }
  return Bytes;
}

TEST_F(PictureFiles, HugeDimensionsInATinyFileAllocateNothing) {
  struct TCase {
    const char* Ext;
    std::string Bytes;
    std::string_view Logged;
    TMessageLevel Level;
  };
  const std::string PngHead = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0", 29) +
                              std::string("\x27\x30\x9c\x9f", 4) + std::string("\0\0\0\x10IDAT", 8);
  const std::string PngRgb600 =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x58\0\0\x02\x58\x08\x02\0\0\0", 29) +
      std::string("\x31\x04\x0f\x8b", 4) + std::string("\0\0\0\x3cIDAT", 8);
  const TCase Cases[] = {
      {"bmp", BmpFile(30000, 30000, 24, 0, {}, std::string(40, '\0')), TextFileTruncated, mlError},
      {"ppm", "P6 30000 30000 255\n" + std::string(40, '\0'), TextFileTruncated, mlFatalError},
      {"tga", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\x18\0", 18) + std::string(40, '\0'), TextFileTruncated,
       mlFatalError},
      {"png", PngHead + std::string(20, '\0'), TextPictureTooLarge, mlFatalError},
      // 600 x 600 pixels would pass the pixels-per-byte rule, but their 1 MB of rows cannot
      // inflate from 60 bytes of compressed data.
      {"png", PngRgb600 + std::string(60, '\0'), TextPictureTooLarge, mlFatalError},
      // A few hundred bytes of JPEG data cannot hold 2.25 million pixels (one bit per block).
      {"jpg", PictureClaiming("jpg", 1500, 1500), TextPictureTooLarge, mlFatalError},
      {"gif", PictureClaiming("gif", 2000, 2000), TextPictureTooLarge, mlFatalError},
      // Run-length data for the toolkit's reader: a million pixels from a few dozen bytes.
      {"bmp", BmpFile(1000, 1000, 8, 1, {0x000000, 0x3366CC}, std::string("\xFF\x01\x00\x00\x00\x01", 6)),
       TextPictureTooLarge, mlFatalError},
      // 16-bit rows for the toolkit's reader, 2 x 10 million of them stored top row first.
      {"bmp", BmpFile(2, -10000000, 16, 0, {}, std::string(8, '\0')), TextPictureTooLarge, mlFatalError},
  };
  for (const TCase& C : Cases) {
    Log.Lines.clear();
    TDBitmap Bmp;
    EXPECT_FALSE(LoadFromFileEx(Bmp, WriteBytes(std::string("huge.") + C.Ext, C.Bytes))) << C.Ext;
    EXPECT_TRUE(Bmp.Empty()) << C.Ext;
    // Without its full stop: a file error's log line joins the text to the file name with ": ".
    EXPECT_TRUE(Log.Has(std::string(C.Logged.substr(0, C.Logged.size() - 1)), C.Level)) << C.Ext;
  }
}

TEST_F(PictureFiles, CompressedBitmapGoesToTheToolkitReader) {
  // An RLE8 bitmap of 2 x 1: a run of two pixels of index 1, end of line, end of bitmap.
  const std::string Name =
      WriteBytes("rle.bmp", BmpFile(2, 1, 8, 1, {0x000000, 0x3366CC}, std::string("\x02\x01\x00\x00\x00\x01", 6)));
  TDBitmap Bmp;
  EXPECT_EQ(ReadBitmapFromFile(Bmp, Name), -1);
  ASSERT_TRUE(LoadFromFileEx(Bmp, Name));
  ASSERT_EQ(Bmp.Width(), 2);
  ASSERT_EQ(Bmp.Height(), 1);
  EXPECT_EQ(PixelAt(Bmp, 0, 0), 0x3366CCu);
  EXPECT_EQ(PixelAt(Bmp, 1, 0), 0x3366CCu);
}

TEST_F(PictureFiles, SavedBitmapIs32BitBottomUp) {
  TDBitmap Bmp;
  FillPattern(Bmp, 3, 2);
  ASSERT_TRUE(SaveToFile(Bmp, PathOf("out.bmp")));
  const std::string S = ReadBytes("out.bmp");
  ASSERT_EQ(S.size(), 54u + 24u);
  EXPECT_EQ(S.substr(0, 2), "BM");
  EXPECT_EQ(S.substr(28, 2), Le16(32));
  EXPECT_EQ(S.substr(22, 4), Le32(2));
  // First stored pixel: the bottom-left one.
  EXPECT_EQ(S.substr(54, 3), Le32(PixelAt(Bmp, 0, 1)).substr(0, 3));
}

// ---------------------------------------------------------------- loading and saving rules

TEST_F(PictureFiles, MissingFileAsksRetryAndIgnoreLeavesAnEmptyBitmap) {
  TDBitmap Bmp;
  Bmp.SetSize(2, 2, clRed);
  EXPECT_FALSE(LoadFromFileEx(Bmp, PathOf("none.png")));
  EXPECT_TRUE(Bmp.Empty());
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_TRUE(MessageAt(0).Retry);
  EXPECT_NE(MessageAt(0).Text.find("Error Code " + std::to_string(ENOENT) + " - "), std::string::npos);
}

TEST_F(PictureFiles, DamagedOrUnknownPicturesGoToTheErrorRecord) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string_view Logged;
  };
  const TCase Cases[] = {
      {"a.xyz", "data", TextFormatNotSupported},
      {"a.jpg", "not a jpeg at all", ""},
      {"a.gif", "GIF89a", ""},
      {"a.tif", "II*\0garbage", ""},
      {"a.ico", "nothing", ""},
  };
  for (const TCase& C : Cases) {
    Log.Lines.clear();
    TDBitmap Bmp;
    EXPECT_FALSE(LoadFromFileEx(Bmp, WriteBytes(C.Name, C.Bytes))) << C.Name;
    EXPECT_TRUE(Log.Has(std::string(C.Logged), mlFatalError)) << C.Name;
    EXPECT_TRUE(Log.Has(" in class ", mlFatalError) || Log.Has(BitmapClassName, mlFatalError)) << C.Name;
  }
}

TEST_F(PictureFiles, TruncatedPngKeepsTheRowsDecoded) {
  // Noisy enough that the compressed rows span several read blocks of the codec.
  TDBitmap Source;
  FillPattern(Source, 400, 300);
  uint32_t Seed = 12345;
  for (int32_t Y = 0; Y < 300; ++Y)
    for (int32_t X = 0; X < 400; ++X) Source.GetPixelAddr(X, Y)->L = (Seed = Seed * 1664525u + 1013904223u) >> 8;
  ASSERT_TRUE(SaveToFile(Source, PathOf("full.png")));
  const std::string Full = ReadBytes("full.png");
  TDBitmap Bmp;
  EXPECT_FALSE(LoadFromFileEx(Bmp, WriteBytes("cut.png", Full.substr(0, Full.size() * 2 / 3))));
  ASSERT_EQ(Bmp.Width(), 400);  // as far as it got: the size and the first rows are there
  for (int32_t X = 0; X < 400; X += 7) EXPECT_EQ(PixelAt(Bmp, X, 0), PixelAt(Source, X, 0)) << X;
  EXPECT_TRUE(Log.Has(std::string(TextFileTruncated), mlFatalError));
}

TEST_F(PictureFiles, PngStoresAndReadsTheTransparentColour) {
  TDBitmap Bmp;
  FillPattern(Bmp, 4, 4);
  Bmp.Transparent = true;
  Bmp.TransparentColor = 0x112233;  // red 0x33
  ASSERT_TRUE(SaveToFile(Bmp, PathOf("t.png")));
  TDBitmap Back;
  ASSERT_TRUE(LoadFromFileEx(Back, PathOf("t.png")));
  EXPECT_TRUE(Back.Transparent);
  EXPECT_EQ(Back.TransparentColor, 0x112233);
  EXPECT_EQ(MaxDifference(Bmp, Back), 0);
  // Without the flag no transparent colour is stored.
  Bmp.Transparent = false;
  ASSERT_TRUE(SaveToFile(Bmp, PathOf("o.png")));
  ASSERT_TRUE(LoadFromFileEx(Back, PathOf("o.png")));
  EXPECT_FALSE(Back.Transparent);
}

// A picture encoded by the toolkit (formats we only read, or alpha we never write).
std::string ToolkitFile(const QImage& Image, const char* Format) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Image.save(&Buffer, Format));
  return Bytes.toStdString();
}

TEST_F(PictureFiles, AlphaIsBlendedOverTheBackground) {
  QImage Image(2, 1, QImage::Format_ARGB32);
  Image.setPixel(0, 0, qRgba(200, 100, 50, 255));
  Image.setPixel(1, 0, qRgba(200, 100, 50, 0));
  TDBitmap Png;
  ASSERT_TRUE(LoadFromFileEx(Png, WriteBytes("a.png", ToolkitFile(Image, "PNG"))));
  EXPECT_TRUE(Png.Transparent);
  EXPECT_EQ(PixelAt(Png, 0, 0), Pix(200, 100, 50));
  EXPECT_EQ(PixelAt(Png, 1, 0), 0u);  // see-through over black
  TDBitmap Icon;
  ASSERT_TRUE(LoadFromFileEx(Icon, WriteBytes("a.ico", ToolkitFile(Image, "ICO"))));
  ASSERT_EQ(Icon.Width(), 2);
  EXPECT_TRUE(Icon.Transparent);
  EXPECT_EQ(Icon.TransparentColor, 0x818283);
  EXPECT_EQ(PixelAt(Icon, 0, 0), Pix(200, 100, 50));
  EXPECT_EQ(PixelAt(Icon, 1, 0), Pix(0x83, 0x82, 0x81));  // the icon background in pixel order
}

TEST_F(PictureFiles, GifTransparencyIsFoundOnTheBorder) {
  // 3 x 3, index 0 (blue) transparent around a red centre, written with giflib itself.
  const std::string Name = PathOf("t.gif");
  int Error = 0;
  GifFileType* G = EGifOpenFileName(Name.c_str(), false, &Error);
  ASSERT_NE(G, nullptr);
  EGifSetGifVersion(G, true);
  GifColorType Colors[2] = {{0, 0, 255}, {255, 0, 0}};
  ColorMapObject* Map = GifMakeMapObject(2, Colors);
  ASSERT_EQ(EGifPutScreenDesc(G, 3, 3, 1, 0, Map), GIF_OK);
  const GifByteType Control[4] = {1, 0, 0, 0};  // transparent flag, index 0
  ASSERT_EQ(EGifPutExtension(G, GRAPHICS_EXT_FUNC_CODE, 4, Control), GIF_OK);
  ASSERT_EQ(EGifPutImageDesc(G, 0, 0, 3, 3, false, nullptr), GIF_OK);
  GifPixelType Rows[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  for (auto& Row : Rows) ASSERT_EQ(EGifPutLine(G, Row, 3), GIF_OK);
  ASSERT_EQ(EGifCloseFile(G, &Error), GIF_OK);
  GifFreeMapObject(Map);
  TDBitmap Bmp;
  ASSERT_TRUE(LoadFromFileEx(Bmp, Name));
  ASSERT_EQ(Bmp.Width(), 3);
  EXPECT_TRUE(Bmp.Transparent);
  EXPECT_EQ(PixelAt(Bmp, 1, 1), Pix(255, 0, 0));
  EXPECT_EQ(PixelAt(Bmp, 0, 0), Pix(0, 0, 255));
  EXPECT_EQ(Bmp.TransparentColor, 0xFF0000);  // blue as a colour value
}

TEST_F(PictureFiles, TiffIsReadWithItsRowsInOrder) {
  const std::string Name = PathOf("t.tif");
  TIFF* T = TIFFOpen(Name.c_str(), "w");
  ASSERT_NE(T, nullptr);
  TIFFSetField(T, TIFFTAG_IMAGEWIDTH, 2);
  TIFFSetField(T, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(T, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(T, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(T, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(T, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  uint8_t Rows[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 10, 20, 30}};
  for (uint32_t Y = 0; Y < 2; ++Y) ASSERT_EQ(TIFFWriteScanline(T, Rows[Y], Y, 0), 1);
  TIFFClose(T);
  TDBitmap Bmp;
  ASSERT_TRUE(LoadFromFileEx(Bmp, Name));
  EXPECT_EQ(PixelAt(Bmp, 0, 0), Pix(255, 0, 0));
  EXPECT_EQ(PixelAt(Bmp, 1, 0), Pix(0, 255, 0));
  EXPECT_EQ(PixelAt(Bmp, 0, 1), Pix(0, 0, 255));
  EXPECT_EQ(PixelAt(Bmp, 1, 1), Pix(10, 20, 30));
  // Reading only: saving a TIFF is not offered.
  EXPECT_FALSE(SaveToFile(Bmp, PathOf("back.tiff")));
  EXPECT_EQ(MessageTexts().back(), std::string(TextFormatNotSupported) + "\n%1");
}

TEST_F(PictureFiles, ChangeRBTurnsLoadedPixelsToRedFirst) {
  TDBitmap Source;
  Source.SetSize(1, 1, clBlack);
  Source.GetPixelAddr(0, 0)->L = Pix(1, 2, 3);
  ASSERT_TRUE(SaveToFile(Source, PathOf("c.png")));
  TDBitmap Bmp;
  Bmp.ChangeRB = true;
  ASSERT_TRUE(LoadFromFileEx(Bmp, PathOf("c.png")));
  EXPECT_EQ(PixelAt(Bmp, 0, 0), Pix(3, 2, 1));
  // Saving from red-first order writes the same file colours back.
  ASSERT_TRUE(SaveToFile(Bmp, PathOf("d.ppm")));
  EXPECT_EQ(ReadBytes("d.ppm").substr(11), std::string("\x01\x02\x03", 3));
}

TEST_F(PictureFiles, UnknownExtensionOnSaveIsShownWithTheFileName) {
  TDBitmap Bmp;
  FillPattern(Bmp, 2, 2);
  for (const char* Name : {"x.xyz", "noext", "x.tif"}) {
    ClearMessages();
    std::string File = PathOf(Name);
    int32_t Quality = -90;
    EXPECT_FALSE(SaveToFileEx(Bmp, File, Quality)) << Name;
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_EQ(MessageAt(0).Text, std::string(TextFormatNotSupported) + "\n%1");
    EXPECT_FALSE(std::filesystem::exists(File));
  }
}

TEST_F(PictureFiles, JpegQualityRules) {
  TDBitmap Bmp;
  FillGradient(Bmp, 48, 48);
  struct TAsked {
    int32_t Calls = 0;
    int32_t Proposed = 0;
  } Asked;
  int32_t Answer = 0;
  bool Confirm = true;
  SetPictureNumberQuery([&](const std::string& Title, int32_t Min, int32_t Default, int32_t Max, int32_t& Value) {
    EXPECT_EQ(Title, "JPEG Quality");
    EXPECT_EQ(Min, 1);
    EXPECT_EQ(Default, 90);
    EXPECT_EQ(Max, 100);
    ++Asked.Calls;
    Asked.Proposed = Value;
    Value = Answer;
    return Confirm;
  });
  const auto Save = [&](const std::string& Name, int32_t& Quality) {
    std::string File = PathOf(Name);
    return SaveToFileEx(Bmp, File, Quality);
  };
  // 0 and negative values do not ask.
  int32_t Quality = 0;
  ASSERT_TRUE(Save("q0.jpg", Quality));
  EXPECT_EQ(Quality, -90);
  Quality = -90;
  ASSERT_TRUE(Save("q90.jpg", Quality));
  EXPECT_EQ(ReadBytes("q0.jpg"), ReadBytes("q90.jpg"));
  Quality = -5;
  ASSERT_TRUE(Save("q5.jpg", Quality));
  EXPECT_LT(ReadBytes("q5.jpg").size(), ReadBytes("q90.jpg").size());
  EXPECT_EQ(Asked.Calls, 0);
  // A positive value asks, starting from it; the answer is used and left in Quality.
  Quality = 70;
  Answer = 5;
  ASSERT_TRUE(Save("asked.jpg", Quality));
  EXPECT_EQ(Asked.Calls, 1);
  EXPECT_EQ(Asked.Proposed, 70);
  EXPECT_EQ(Quality, 5);
  EXPECT_EQ(ReadBytes("asked.jpg"), ReadBytes("q5.jpg"));
  // Cancelling writes nothing.
  Confirm = false;
  Quality = 70;
  EXPECT_FALSE(Save("cancel.jpg", Quality));
  EXPECT_FALSE(std::filesystem::exists(PathOf("cancel.jpg")));
}

TEST_F(PictureFiles, SaveDialogOffersEveryFormatAndSavesTheChosenName) {
  EXPECT_EQ(PictureFileFilter().substr(0, 31), "Windows or OS/2 Bitmaps (*.bmp)");
  EXPECT_NE(PictureFileFilter().find(";;Truevision Targa Graphic (*.tga);;Tag Image File Format (*.tif)"), std::string::npos);
  TDBitmap Bmp;
  FillPattern(Bmp, 3, 3);
  std::string Seen;
  SetPictureSaveNameQuery([&](std::string& FileName, const std::string& Filter) {
    Seen = FileName;
    EXPECT_EQ(Filter, PictureFileFilter());
    FileName = PathOf("chosen.png");
    return true;
  });
  std::string Name = "start.png";
  EXPECT_TRUE(SaveToFileDialog(Bmp, Name));
  EXPECT_EQ(Seen, "start.png");
  EXPECT_EQ(Name, PathOf("chosen.png"));
  EXPECT_TRUE(std::filesystem::exists(Name));
  SetPictureSaveNameQuery([](std::string&, const std::string&) { return false; });
  Name = PathOf("never.png");
  EXPECT_FALSE(SaveToFileDialog(Bmp, Name));
  EXPECT_FALSE(std::filesystem::exists(Name));
  SetPictureSaveNameQuery(nullptr);
  EXPECT_FALSE(SaveToFileDialog(Bmp, Name));
}

TEST_F(PictureFiles, ExtensionIsLowerCaseWithoutDot) {
  EXPECT_EQ(PictureExt("/a/b/Photo.JPeg"), "jpeg");
  EXPECT_EQ(PictureExt("/a.dir/noext"), "");
  EXPECT_EQ(PictureExt("name."), "");
}

}  // namespace

namespace {

TEST(PictureSize, GuardsAllocationByTheInputSize) {
  struct TCase {
    int64_t Width, Height;
    size_t Bytes;
    int64_t PixelsPerByte;  // 0: the codec rule
    bool Allowed;
  };
  const TCase Cases[] = {
      {0, 1000000000, 10, 0, true},           // empty pictures need nothing
      {-1, 5, 1000, 0, false},
      {256, 256, 1, 0, true},                 // icon-sized pictures always fit a codec's file
      {257, 256, 1, 0, false},
      {2048, 2048, 1024, 0, true},            // 4096 pixels per byte of compressed data
      {4096, 4096, 100, 0, false},            // 16 M pixels from 100 bytes
      {4096, 4096, 4096, 0, true},
      {int64_t{1} << 15, int64_t{1} << 14, size_t{1} << 30, 0, false},  // beyond 2^28 pixels
      {100, 100, 9999, 1, false},             // one byte per pixel at least
      {100, 100, 10000, 1, true},
      {100, 100, 312, 32, false},             // run-length data: 32 pixels per byte at most
      {100, 100, 313, 32, true},
  };
  for (const TCase& C : Cases) {
    const bool Got = C.PixelsPerByte == 0 ? PictureSizeAllowed(C.Width, C.Height, C.Bytes)
                                          : PictureFitsData(C.Width, C.Height, C.Bytes, C.PixelsPerByte);
    EXPECT_EQ(Got, C.Allowed) << C.Width << " x " << C.Height << " from " << C.Bytes;
  }
}

}  // namespace
