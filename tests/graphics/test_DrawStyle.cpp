// Gradients, the window background, the arrow button, resampling and flips.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "foundation/uRandom.h"
#include "graphics/uDBitmap.h"
#include "graphics/uDrawStyle.h"

namespace {

// Reads the whole 32-bit value of pixel (X, Y) through its L field, fourth byte included; tests
// that must ignore that byte mask it with 0xFFFFFF themselves.
uint32_t PixelAt(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L; }

// Turns a TColor (red in byte 0, blue in byte 2) into the stored pixel order (blue in byte 0, red
// in byte 2) and drops the top byte; for example 0x3C7FA1 becomes 0xA17F3C.
uint32_t Stack(TColor C) {
  const uint32_t V = static_cast<uint32_t>(C) & 0xFFFFFF;
  return ((V & 0xFF) << 16) | (V & 0xFF00) | (V >> 16);
}

// Collects every pixel row by row, top row first, so a pixel's index is Y x Width + X; the
// whole-bitmap comparisons and the flip checks rely on this order.
std::vector<uint32_t> Pixels(const TDBitmap& B) {
  std::vector<uint32_t> P;
  for (int32_t Y = 0; Y < B.Height(); ++Y)
    for (int32_t X = 0; X < B.Width(); ++X) P.push_back(PixelAt(B, X, Y));
  return P;
}

// The names are compared exactly, so the spacing inside each entry must match character for
// character.
TEST(GenFuncNames, Table) {
  EXPECT_EQ(GenFuncNames[gfSpecHorz], "Spectrum");
  EXPECT_EQ(GenFuncNames[gfCLineVert], "Custom Linear -  Rotated (C012)");
  EXPECT_EQ(GenFuncNames[gfFade2xx], "Fade 2x (C0123)");
  EXPECT_EQ(GenFuncNames[gfNone], "None (C0)");
}

// With all four colours equal, every listed generator must give exactly that colour at every
// pixel. The fixed seed makes any random dithering repeat on each run.
TEST(Generate, EqualFadeColoursGiveThatColourExactly) {
  RandSeed(1);
  for (TGenFunc F : {gfFade2x, gfFadeHorz, gfFadeVert, gfNone}) {
    TDBitmap B;
    B.SetSize(37, 23, clBlack);
    const TColor C = 0x3C7FA1;
    B.GenerateRGB(F, {C, C, C, C}, ef16, nullptr);
    for (uint32_t P : Pixels(B)) ASSERT_EQ(P, Stack(C)) << GenFuncNames[F];
  }
}

struct TGenPixelCase {
  TGenFunc Func;
  int32_t X, Y;
  uint32_t Expected;  // pixel value
};

// A 10 x 5 bitmap: w = 10, h = 5, W' = 9, H' = 4, pixel (3, 2). Colours in bytes 0..2:
// C0 = (10, 20, 30), C1 = (100, 0, 50), C2 = (200, 200, 200), C3 = (0, 0, 0).
TEST(Generate, GeneratorFormulasAtChosenPixels) {
  const std::array<TColor, 4> Colors = {0x0A141E, 0x640032, 0xC8C8C8, 0x000000};  // TColor: blue in the high byte
  // Packs bytes 0, 1 and 2 into a stored pixel value, byte 0 lowest; for example P(51, 255, 0) is
  // 0x00FF33.
  const auto P = [](uint32_t B0, uint32_t B1, uint32_t B2) { return B0 | (B1 << 8) | (B2 << 16); };
  const TGenPixelCase Cases[] = {
      // i = 3 x 1536 / 10 = 460: T[460] = 255 - 204, T[1484] = 255, T[972] = 0
      {gfSpecHorz, 3, 0, P(51, 255, 0)},
      // i = 2 x 1536 / 5 = 614: T[614] = 0, T[1638] = 255, T[1126] = 102
      {gfSpecVert, 0, 2, P(0, 255, 102)},
      // 355 - 76 - 102; 320 - 2 x 256 / 5 - |6 - 9| x 128 / 10; 355 - 6 x 256 / 10 - 102
      {gfTriaHorz, 3, 2, P(177, 180, 100)},
      // 355 - 76 - 102; 320 - 153 - |2 - 2| x 256 / 5; 355 - 102 - 76
      {gfTriaVert, 3, 2, P(177, 167, 177)},
      // Q[16], Q[24], (4 - 2) x 256 / 5
      {gfLineHorz, 3, 2, P(16, 24, 102)},
      // Q[24], Q[16], (9 - 3) x 256 / 10
      {gfLineVert, 3, 2, P(24, 16, 153)},
      // C0 x 16 >> 8 + C1 x 24 >> 8 + C2 x 102 >> 8 per byte
      {gfCLineHorz, 3, 2, P(0 + 9 + 79, 1 + 0 + 79, 1 + 4 + 79)},
      // C0 x 24 >> 8 + C1 x 16 >> 8 + C2 x 153 >> 8 per byte
      {gfCLineVert, 3, 2, P(0 + 6 + 119, 1 + 0 + 119, 2 + 3 + 119)},
      // p = |20 - 2 - 6| = 12, q = |10 - 2 - 4| = 4: p C1 / 20 + q C0 / 10
      {gfFadeIOH, 3, 2, P(60 + 4, 0 + 8, 30 + 12)},
      // (20 - p) C3 / 20 + (10 - q) C2 / 10
      {gfFadeIOV, 3, 2, P(120, 120, 120)},
      // (p C1 + (20 - p) C3) / 20 + (q C0 + (10 - q) C2) / 10
      {gfFade2xx, 3, 2, P(60 + 124, 0 + 128, 30 + 132)},
      {gfNone, 7, 4, P(10, 20, 30)},
  };
  // Each case gets a fresh black 10 x 5 bitmap, so no case sees pixels left over from an earlier
  // one.
  for (const TGenPixelCase& C : Cases) {
    TDBitmap B;
    B.SetSize(10, 5, clBlack);
    B.GenerateRGB(C.Func, Colors, ef16, nullptr);
    EXPECT_EQ(PixelAt(B, C.X, C.Y), C.Expected) << GenFuncNames[C.Func];
  }
}

// Fades from C0 (black) at column 0 to C1 (0x0000FF, red in TColor order) at column 10. Red is
// byte 2 of the stored pixel, which gives 0x00FF0000 at the right end.
TEST(Generate, FadeEndsAndDither) {
  RandSeed(3);
  TDBitmap B;
  B.SetSize(11, 3, clBlack);
  B.GenerateRGB(gfFadeHorz, {clBlack, 0x0000FF, clBlack, clBlack}, ef16, nullptr);
  EXPECT_EQ(PixelAt(B, 0, 1), 0u);
  EXPECT_EQ(PixelAt(B, 10, 1), 0x00FF0000u);
  // Column 5 is 127.5 on average: dithered to 127 or 128.
  for (int32_t Y = 0; Y < 3; ++Y) {
    // Shifting by 16 keeps byte 2, the red channel; blue and green stay 0 in this fade.
    const uint32_t R = PixelAt(B, 5, Y) >> 16;
    EXPECT_TRUE(R == 127 || R == 128) << R;
  }
}

// The rectangle spans columns 2 to 11, which is 10 columns. An offset of 10 wraps the spectrum
// back to where it started. An offset of 3 shifts the pattern, so column 2 shows what column 5
// shows with no offset.
TEST(Generate, OffsetOfAWholeWidthIsNoOffset) {
  TDBitmap A, B;
  A.SetSize(13, 7, clBlack);
  B.SetSize(13, 7, clBlack);
  A.GenerateRGBEx(2, 1, 11, 5, gfSpecHorz, {0, 0, 0, 0}, ef16, 0, nullptr);
  B.GenerateRGBEx(2, 1, 11, 5, gfSpecHorz, {0, 0, 0, 0}, ef16, 10, nullptr);
  EXPECT_EQ(Pixels(A), Pixels(B));
  B.GenerateRGBEx(2, 1, 11, 5, gfSpecHorz, {0, 0, 0, 0}, ef16, 3, nullptr);
  EXPECT_NE(Pixels(A), Pixels(B));
  EXPECT_EQ(PixelAt(B, 2, 1), PixelAt(A, 5, 1));
  EXPECT_EQ(PixelAt(A, 0, 0), 0u);  // outside the rectangle
}

// Pixel (2, 0) holds purple in stored order, the same bytes as TColor clPurple. With Transparent
// set and TransparentColor purple, that pixel must be left alone. SetRect limits drawing to
// columns 1 to 6 of row 0.
TEST(Generate, EffectAndTransparencyAndClip) {
  TDBitmap B;
  B.SetSize(8, 2, clBlack);
  B.GetPixelAddr(2, 0)->L = 0x00800080;
  B.Transparent = true;
  B.TransparentColor = clPurple;
  B.SetRect(1, 0, 6, 1);
  // ef04 blends white over black at 4/16 strength: 255 x 4 / 16 = 63.75, which rounds to 0x40.
  B.GenerateRGB(gfNone, {clWhite, 0, 0, 0}, ef04, nullptr);
  EXPECT_EQ(PixelAt(B, 0, 0), 0u);           // outside the clip window
  EXPECT_EQ(PixelAt(B, 1, 0), 0x00404040u);  // rounded 25 %
  EXPECT_EQ(PixelAt(B, 2, 0), 0x00800080u);  // see-through destination skipped
  B.Transparent = false;
  B.GenerateRGB(gfNone, {clWhite, 0, 0, 0}, ef16, nullptr);
  EXPECT_EQ(PixelAt(B, 2, 0), 0x00FFFFFFu);
}

// The callback runs before each row with the rows done so far, scaled to 1024 for the full height:
// 8 rows give steps of 128. Returning true on the fourth call stops before row 3, so rows 0 to 2
// are white and row 3 stays black.
TEST(Generate, InterruptStopsBeforeARow) {
  TDBitmap B;
  B.SetSize(4, 8, clBlack);
  std::vector<int32_t> Calls;
  B.GenerateRGB(gfNone, {clWhite, 0, 0, 0}, ef16, [&](int32_t Done) {
    Calls.push_back(Done);
    return Calls.size() == 4;
  });
  EXPECT_EQ(Calls, (std::vector<int32_t>{0, 128, 256, 384}));
  EXPECT_EQ(PixelAt(B, 0, 2), 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 0, 3), 0u);
}

// The corners show a fade from the lighter colour at the top left to the darker one at the bottom
// right. The other two corners get the average of both, taken per byte and truncated. A 1 x 1
// bitmap gets only the lighter colour.
TEST(FormBitmap, CornerPixels) {
  RandSeed(9);
  const TColor C = 0x7090B0;
  const uint32_t L = Stack(LighterColor(C)), D = Stack(DarkerColor(C));
  uint32_t Mid = 0;
  // Takes each channel of the lighter and darker colours, halves their sum with >> 1 and puts it
  // back in place.
  for (int Shift = 0; Shift < 24; Shift += 8) Mid |= ((((L >> Shift) & 0xFF) + ((D >> Shift) & 0xFF)) >> 1) << Shift;
  TDBitmap B;
  B.SetSize(64, 48, clBlack);
  B.FormBitmap(C);
  EXPECT_EQ(PixelAt(B, 0, 0), L);
  EXPECT_EQ(PixelAt(B, 63, 47), D);
  EXPECT_EQ(PixelAt(B, 63, 0), Mid);
  EXPECT_EQ(PixelAt(B, 0, 47), Mid);
  TDBitmap One;
  One.SetSize(1, 1, clBlack);
  One.FormBitmap(C);
  EXPECT_EQ(PixelAt(One, 0, 0), L);
  EXPECT_TRUE(FormTexture().Empty());
}

TEST(FormTexture, LooksUpExtensionsInOrder) {
  const std::string Folder = testing::TempDir() + "vorkle_texture_lookup/";
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder);
  EXPECT_EQ(FindFormTextureFile(Folder), "");
  for (const char* Name : {"Form.ico", "Form.jpg", "Form.gif"}) {
    FILE* F = std::fopen((Folder + Name).c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fclose(F);
  }
  EXPECT_EQ(FindFormTextureFile(Folder), Folder + "Form.gif");
  std::filesystem::remove(Folder + "Form.gif");
  EXPECT_EQ(FindFormTextureFile(Folder), Folder + "Form.jpg");
  std::filesystem::remove_all(Folder);
}

// A 6 x 6 button gets its border and face but no pixel in the glyph colour 0x85614D. Pixel (1, 1)
// is white when up and 0xC0C0C0 when down. A 15 x 15 button must show more than six glyph pixels.
TEST(DrawArrow, SmallButtonHasNoGlyph) {
  for (bool Down : {false, true}) {
    TDBitmap Small, Big;
    Small.SetSize(6, 6, clBlack);
    Small.DrawArrow(0, 0, 5, 5, Down, false, 0, ef16);
    EXPECT_EQ(PixelAt(Small, 1, 1), Down ? 0x00C0C0C0u : 0x00FFFFFFu);
    EXPECT_EQ(PixelAt(Small, 2, 2), Stack(0xFFE6D6));  // face: top-left fade colour
    for (uint32_t P : Pixels(Small)) EXPECT_NE(P, Stack(0x85614D));
    Big.SetSize(15, 15, clBlack);
    Big.DrawArrow(0, 0, 14, 14, Down, true, 2, ef16);
    int32_t Glyph = 0;
    for (uint32_t P : Pixels(Big)) Glyph += P == Stack(0x85614D);
    EXPECT_GT(Glyph, 6);
    EXPECT_EQ(PixelAt(Big, 2, 2) == Stack(0xFFFFFD), true);
  }
}

// Averages are truncated: 78.75, 79.5 and 80.25 become 0x4E, 0x4F and 0x50. A 1 x 1 source
// enlarged to 3 x 3 repeats its single colour in all nine pixels.
TEST(Resize, SmallCases) {
  TDBitmap S;
  S.SetSize(2, 2, clBlack);
  S.GetPixelAddr(0, 0)->L = 0x000A0B0C;
  S.GetPixelAddr(1, 0)->L = 0x00141516;
  S.GetPixelAddr(0, 1)->L = 0x001E1F20;
  S.GetPixelAddr(1, 1)->L = 0x00FFFFFF;
  TDBitmap D;
  D.Resize(1, 1, nullptr, &S);
  ASSERT_EQ(D.Width(), 1);
  // (10 + 20 + 30 + 255) / 4 = 78.75, (11 + 21 + 31 + 255) / 4 = 79.5, (12 + 22 + 32 + 255) / 4 = 80.25
  EXPECT_EQ(PixelAt(D, 0, 0) & 0xFFFFFF, 0x004E4F50u);

  TDBitmap One;
  One.SetSize(1, 1, 0x123456);
  D.Resize(3, 3, nullptr, &One);
  for (uint32_t P : Pixels(D)) EXPECT_EQ(P & 0xFFFFFF, Stack(0x123456));
  EXPECT_EQ(Pixels(D).size(), 9u);

  // 3 -> 2 across: target 0 = source 0 + half of source 1, in units of 3 x 2.
  TDBitmap Row;
  Row.SetSize(3, 1, clBlack);
  Row.GetPixelAddr(0, 0)->L = 90;
  Row.GetPixelAddr(1, 0)->L = 30;
  Row.GetPixelAddr(2, 0)->L = 0;
  D.Resize(2, 1, nullptr, &Row);
  EXPECT_EQ(PixelAt(D, 0, 0) & 0xFF, 70u);  // (90 x 2 + 30 x 1) / 3
  EXPECT_EQ(PixelAt(D, 1, 0) & 0xFF, 10u);  // (30 x 1 + 0 x 2) / 3
}

// A zero width leaves D as it was: still 2 x 2 and red. Equal sizes copy the source exactly. With
// no source, S resizes itself in place. An empty source still gives D the requested size.
TEST(Resize, NothingCopyAndItself) {
  TDBitmap S;
  S.SetSize(4, 2, 0x102030);
  S.GetPixelAddr(3, 1)->L = 0x00FFFFFF;
  TDBitmap D;
  D.SetSize(2, 2, clRed);
  D.Resize(0, 5, nullptr, &S);
  EXPECT_EQ(D.Width(), 2);
  EXPECT_EQ(PixelAt(D, 0, 0), 0x00FF0000u);
  D.Resize(4, 2, nullptr, &S);
  EXPECT_EQ(Pixels(D), Pixels(S));
  S.Resize(2, 1, nullptr);
  ASSERT_EQ(S.Width(), 2);
  ASSERT_EQ(S.Height(), 1);
  // The left 2 x 2 block is entirely 0x102030, so its average is that colour in stored order,
  // 0x302010.
  EXPECT_EQ(PixelAt(S, 0, 0) & 0xFFFFFF, 0x00302010u);
  // (2 x 0x30 + 0xFF) / 4 etc.
  EXPECT_EQ(PixelAt(S, 1, 0) & 0xFFFFFF, (((0x30 * 3 + 0xFF) / 4) << 16 | ((0x20 * 3 + 0xFF) / 4) << 8 |
                                            ((0x10 * 3 + 0xFF) / 4)));
  TDBitmap Empty;
  D.Resize(3, 3, nullptr, &Empty);
  EXPECT_EQ(D.Width(), 3);
}

// The source is purple, the transparent colour, except where white is set. A target pixel is
// see-through unless more than half of its source area is opaque: one or two of four opaque pixels
// both give purple.
TEST(Resize, TransparencyRule) {
  TDBitmap S;
  S.SetSize(4, 2, clPurple);
  S.GetPixelAddr(0, 0)->L = 0x00FFFFFF;           // one of four opaque: see-through result
  S.GetPixelAddr(2, 0)->L = 0x00FFFFFF;           // two of four: half counts as see-through
  S.GetPixelAddr(3, 0)->L = 0x00FFFFFF;
  S.Transparent = true;
  S.TransparentColor = clPurple;
  TDBitmap D;
  D.Resize(2, 1, nullptr, &S);
  EXPECT_TRUE(D.Transparent);
  EXPECT_EQ(D.TransparentColor, clPurple);
  EXPECT_EQ(PixelAt(D, 0, 0), 0x00800080u);
  EXPECT_EQ(PixelAt(D, 1, 0), 0x00800080u);
  S.GetPixelAddr(2, 1)->L = 0x00FFFFFF;           // three of four opaque: averaged
  D.Resize(2, 1, nullptr, &S);
  // The transparent pixel still enters the average with its own colour: (3 x 255 + 128) / 4 = 223
  // = 0xDF for red and blue, and (3 x 255 + 0) / 4 = 191 = 0xBF for green.
  EXPECT_EQ(PixelAt(D, 1, 0) & 0xFFFFFF, 0x00DFBFDFu);
}

// Reference: target pixel (i, j) as the area-weighted average over the unit grid, directly.
uint32_t AreaAverage(const TDBitmap& S, int32_t NewX, int32_t NewY, int32_t I, int32_t J) {
  // Measures both grids in units where a source pixel is NewX by NewY and a target pixel is W by
  // H. In a 3 to 2 resize, source 1 spans [2, 4) and target 0 spans [0, 3), overlapping by 1. The
  // overlap areas weight each channel, and the sum is divided by W x H, truncated.
  const int64_t W = S.Width(), H = S.Height();
  uint64_t Sum[3] = {0, 0, 0};
  for (int64_t SY = 0; SY < H; ++SY)
    for (int64_t SX = 0; SX < W; ++SX) {
      const int64_t OX = std::min((SX + 1) * NewX, (I + 1) * W) - std::max(SX * NewX, I * W);
      const int64_t OY = std::min((SY + 1) * NewY, (J + 1) * H) - std::max(SY * NewY, J * H);
      if (OX <= 0 || OY <= 0) continue;
      const uint32_t P = S.GetPixelAddr(int32_t(SX), int32_t(SY))->L;
      for (int K = 0; K < 3; ++K) Sum[K] += uint64_t(OX * OY) * ((P >> (8 * K)) & 0xFF);
    }
  uint32_t R = 0;
  for (int K = 0; K < 3; ++K) R |= uint32_t(Sum[K] / uint64_t(W * H)) << (8 * K);
  return R;
}

struct TResizeCase {
  int32_t W, H, NewX, NewY;
};

// Each random pixel has its fourth byte set to 1. Every case runs once with and once without
// transparency, and both results must match the reference average in the lower three bytes.
TEST(Resize, MatchesTheAreaAverageDefinition) {
  RandSeed(21);
  const TResizeCase Cases[] = {{9, 6, 3, 2}, {7, 5, 3, 4}, {5, 3, 8, 7}, {13, 11, 5, 11}, {4, 9, 4, 2}, {1, 7, 3, 2}};
  for (const TResizeCase& C : Cases)
    for (bool SeeThroughPath : {false, true}) {
      TDBitmap S, D;
      S.SetSize(C.W, C.H, clBlack);
      for (int32_t Y = 0; Y < C.H; ++Y)
        for (int32_t X = 0; X < C.W; ++X) S.GetPixelAddr(X, Y)->L = uint32_t(Random(1 << 24)) | 0x01000000u;
      // A transparent colour that no pixel has takes the general path without changing the result.
      S.Transparent = SeeThroughPath;
      S.TransparentColor = SeeThroughPath ? 0x01000000 : clNone;
      D.Resize(C.NewX, C.NewY, nullptr, &S);
      ASSERT_EQ(D.Width(), C.NewX);
      for (int32_t J = 0; J < C.NewY; ++J)
        for (int32_t I = 0; I < C.NewX; ++I)
          ASSERT_EQ(PixelAt(D, I, J) & 0xFFFFFF, AreaAverage(S, C.NewX, C.NewY, I, J))
              << C.W << "x" << C.H << " -> " << C.NewX << "x" << C.NewY << " at " << I << "," << J;
    }
}

// The callback stops only on its third call with Done 512, which falls before row 2 of 4 at 256
// per row. Rows 0 and 1 are averaged to white, and row 2 keeps its black.
TEST(Resize, InterruptLeavesRemainingRows) {
  TDBitmap S;
  S.SetSize(4, 8, clWhite);
  TDBitmap D;
  D.SetSize(2, 4, clBlack);
  int32_t Calls = 0;
  D.Resize(2, 4, [&](int32_t Done) { return ++Calls == 3 && Done == 512; }, &S);
  EXPECT_EQ(PixelAt(D, 0, 1) & 0xFFFFFF, 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(D, 0, 2), 0u);
}

// Pixel values are their own starting indices. SwapUD reverses the row order and SwapHorz reverses
// each row. SwapVert then reverses the rows again, leaving each row mirrored from the original.
TEST(Flips, SwapUDAndSwapHorz) {
  TDBitmap B;
  B.SetSize(3, 3, clBlack);
  for (int32_t Y = 0; Y < 3; ++Y)
    for (int32_t X = 0; X < 3; ++X) B.GetPixelAddr(X, Y)->L = uint32_t(Y * 3 + X);
  B.SwapUD();
  EXPECT_EQ(Pixels(B), (std::vector<uint32_t>{6, 7, 8, 3, 4, 5, 0, 1, 2}));
  B.SwapHorz();
  EXPECT_EQ(Pixels(B), (std::vector<uint32_t>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
  B.SwapVert();
  EXPECT_EQ(Pixels(B), (std::vector<uint32_t>{2, 1, 0, 5, 4, 3, 8, 7, 6}));
}

}  // namespace
