// Drawing primitives on the bitmap: fills, borders, lines, copies, tiling and colour operations.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "foundation/uRandom.h"
#include "graphics/uDBitmap.h"

namespace {

// Reads the whole 32-bit word, fourth byte included, so every comparison built on it also sees
// that byte.
uint32_t PixelAt(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L; }

// Positions whose pixel differs from Background.
std::set<std::pair<int32_t, int32_t>> Changed(const TDBitmap& B, uint32_t Background) {
  // Compares whole words, so a pixel that differs from Background only in its fourth byte still
  // counts as changed.
  std::set<std::pair<int32_t, int32_t>> S;
  for (int32_t Y = 0; Y < B.Height(); ++Y)
    for (int32_t X = 0; X < B.Width(); ++X)
      if (PixelAt(B, X, Y) != Background) S.insert({X, Y});
  return S;
}

// Both corners are inclusive, and the set is empty when X1 > X2 or Y1 > Y2.
std::set<std::pair<int32_t, int32_t>> RectSet(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  std::set<std::pair<int32_t, int32_t>> S;
  for (int32_t Y = Y1; Y <= Y2; ++Y)
    for (int32_t X = X1; X <= X2; ++X) S.insert({X, Y});
  return S;
}

// One Bar case: the corners passed to Bar, the clip window set before drawing, and the rectangle
// expected to turn white.
struct TBarCase {
  const char* Name;
  int32_t X1, Y1, X2, Y2;
  TRect Clip;
  int32_t EX1, EY1, EX2, EY2;  // expected filled rectangle; EX1 > EX2 for nothing
};

TEST(Bar, RectanglesAreNormalisedAndClipped) {
  // Each case is traced against a 10 x 10 bitmap. For example, (-4, -4)-(20, 3) is cut to columns
  // 0..9 and rows 0..3, and (0, 0)-(2, 2) lies wholly left of the clip window starting at column
  // 3, so it expects nothing.
  const TBarCase Cases[] = {
      {"one pixel", 0, 0, 0, 0, {0, 0, 9, 9}, 0, 0, 0, 0},
      {"swapped corners", 5, 5, 2, 2, {0, 0, 9, 9}, 2, 2, 5, 5},
      {"beyond the bitmap", -4, -4, 20, 3, {0, 0, 9, 9}, 0, 0, 9, 3},
      {"clip window", 0, 0, 9, 9, {3, 4, 6, 5}, 3, 4, 6, 5},
      {"outside the clip window", 0, 0, 2, 2, {3, 3, 9, 9}, 1, 1, 0, 0},
  };
  for (const TBarCase& C : Cases) {
    // A fresh bitmap per case keeps the clip window and pixels of one case out of the next.
    TDBitmap B;
    B.SetSize(10, 10, clBlack);
    B.SetRect(C.Clip.Left, C.Clip.Top, C.Clip.Right, C.Clip.Bottom);
    B.Bar(C.X1, C.Y1, C.X2, C.Y2, clWhite, ef16);
    const auto Expected = C.EX1 > C.EX2 ? std::set<std::pair<int32_t, int32_t>>{} : RectSet(C.EX1, C.EY1, C.EX2, C.EY2);
    // The background is the word 0 that SetSize wrote for clBlack.
    EXPECT_EQ(Changed(B, 0), Expected) << C.Name;
  }
}

// The test expects that a clNone colour, ef00 and efDif each leave every pixel untouched.
TEST(Bar, NothingWithNoneColourOrNoEffect) {
  TDBitmap B;
  B.SetSize(4, 4, clBlack);
  B.Bar(clNone, ef16);
  B.Bar(clWhite, ef00);
  B.Bar(clWhite, efDif);
  EXPECT_TRUE(Changed(B, 0).empty());
}

// The fourth byte is preset to 0x55 to show that blending keeps it. ef08 of white over black gives
// (0 + 255) / 2 = 127 = 0x7F, truncated rather than rounded. ef04 gives 255 * 4 / 16 = 63.75,
// which becomes 0x3F.
TEST(Bar, TruncatedArithmeticAndFourthByte) {
  TDBitmap B;
  B.SetSize(2, 1, clBlack);
  B.GetPixelAddr(0, 0)->L = 0x55000000;
  B.GetPixelAddr(1, 0)->L = 0x55000000;
  B.Bar(0, 0, 0, 0, clWhite, ef08);
  EXPECT_EQ(PixelAt(B, 0, 0), 0x557F7F7Fu);
  B.Bar(1, 0, 1, 0, clWhite, ef04);
  EXPECT_EQ(PixelAt(B, 1, 0), 0x553F3F3Fu);
  // Only the fourth byte is checked here: an ef15 blend still leaves 0x55 in place.
  B.Bar(1, 0, 1, 0, 0x0000FF, ef15);
  EXPECT_EQ(PixelAt(B, 1, 0) >> 24, 0x55u);
  // Without coordinates Bar covers the whole bitmap, and the full ef16 copy replaces the fourth
  // byte with 0.
  B.Bar(clWhite, ef16);
  EXPECT_EQ(PixelAt(B, 0, 0), 0x00FFFFFFu);
}

// efNeg ignores the given colour and tests each destination channel. The expectations place the
// switch between 126, which becomes 255, and 127, which becomes 0.
TEST(Bar, NegTestsTheDestination) {
  TDBitmap B;
  B.SetSize(2, 1, clBlack);
  B.GetPixelAddr(0, 0)->L = 0x007E7E7E;  // 126
  B.GetPixelAddr(1, 0)->L = 0x007F7F7F;  // 127
  B.Bar(clBlack, efNeg);
  EXPECT_EQ(PixelAt(B, 0, 0), 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 1, 0), 0u);
}

TEST(Bar, TransparentDestinationIsProtectedForEveryEffect) {
  // Loops over every effect from ef01 to efDif. Pixel 0 equals TransparentColor exactly, pixel 1
  // is ordinary, and pixel 2 is purple with a nonzero fourth byte.
  for (int E = ef01; E <= efDif; ++E) {
    TDBitmap B;
    B.SetSize(3, 1, clPurple);
    B.GetPixelAddr(1, 0)->L = 0x00101010;
    B.GetPixelAddr(2, 0)->L = 0x77800080;  // purple with a fourth byte
    B.Transparent = true;
    B.TransparentColor = clPurple;
    B.Bar(0x202020, static_cast<TEffect>(E));
    EXPECT_EQ(PixelAt(B, 0, 0), 0x00800080u) << EffectNames[size_t(E)];
    // BlendPixel with bmFill serves as the reference for Bar on an ordinary pixel, so no effect's
    // arithmetic has to be written out here.
    const uint32_t Other = BlendPixel(bmFill, static_cast<TEffect>(E), 0x00101010, 0x00202020);
    EXPECT_EQ(PixelAt(B, 1, 0), Other) << EffectNames[size_t(E)];
    // Copying compares all four bytes, so purple with another fourth byte is painted.
    EXPECT_EQ(PixelAt(B, 2, 0), E == ef16 ? 0x00202020u : 0x77800080u) << EffectNames[size_t(E)];
  }
  // With black transparent, efAdd of 0x101010 doubles the grey pixel to 0x202020, while the black
  // pixel, which adding would also change, stays 0.
  TDBitmap B;
  B.SetSize(2, 1, clBlack);
  B.Transparent = true;
  B.TransparentColor = clBlack;
  B.GetPixelAddr(1, 0)->L = 0x00101010;
  B.Bar(0x101010, efAdd);
  EXPECT_EQ(PixelAt(B, 0, 0), 0u);
  EXPECT_EQ(PixelAt(B, 1, 0), 0x00202020u);
}

// AntiBar paints the complement of the inclusive rectangle (2, 1)-(3, 2): 30 - 4 = 26 pixels of
// the 6 x 5 bitmap.
TEST(AntiBar, FillsEverythingOutside) {
  TDBitmap B;
  B.SetSize(6, 5, clBlack);
  B.AntiBar(2, 1, 3, 2, clWhite, ef16);
  auto Expected = RectSet(0, 0, 5, 4);
  for (const auto& P : RectSet(2, 1, 3, 2)) Expected.erase(P);
  EXPECT_EQ(Changed(B, 0), Expected);
}

TEST(Rec, EachPixelOnce) {
  TDBitmap B;
  B.SetSize(10, 10, clBlack);
  // A one-column rectangle, X1 == X2, is expected to draw nothing at all.
  B.Rec(2, 2, 2, 9, clWhite, ef16);
  EXPECT_TRUE(Changed(B, 0).empty());
  // With 50 % white over black a pixel drawn twice would be 191 instead of 127.
  B.Rec(3, 3, 0, 0, clWhite, ef08);
  // Swapped corners (3, 3)-(0, 0) give the 4 x 4 outline: 16 pixels minus the 2 x 2 inside, 12 in
  // all.
  auto Expected = RectSet(0, 0, 3, 3);
  for (const auto& P : RectSet(1, 1, 2, 2)) Expected.erase(P);
  EXPECT_EQ(Changed(B, 0), Expected);
  EXPECT_EQ(Expected.size(), 12u);
  for (const auto& [X, Y] : Expected) EXPECT_EQ(PixelAt(B, X, Y), 0x007F7F7Fu);
}

// With Lines = 2, rings are drawn at insets 0 and 1. Top and left take C1, bottom and right take
// C2, and the top-right and bottom-left corners of each ring take the per-channel average. The
// TColor red in the low byte appears in the pixel word's third byte.
TEST(Border, CornersAndRings) {
  TDBitmap B;
  B.SetSize(10, 10, clBlack);
  const TColor C1 = 0x0000C8, C2 = 0x000064;  // red 200 and red 100
  B.Border(0, 0, 9, 9, C1, C2, 2, ef16);
  EXPECT_EQ(PixelAt(B, 0, 0), 0x00C80000u);
  EXPECT_EQ(PixelAt(B, 9, 9), 0x00640000u);
  EXPECT_EQ(PixelAt(B, 9, 0), 0x00960000u);  // mixed, (200 + 100) / 2
  EXPECT_EQ(PixelAt(B, 0, 9), 0x00960000u);
  EXPECT_EQ(PixelAt(B, 1, 1), 0x00C80000u);
  EXPECT_EQ(PixelAt(B, 8, 8), 0x00640000u);
  EXPECT_EQ(PixelAt(B, 8, 1), 0x00960000u);
  EXPECT_EQ(PixelAt(B, 5, 0), 0x00C80000u);
  EXPECT_EQ(PixelAt(B, 0, 5), 0x00C80000u);
  EXPECT_EQ(PixelAt(B, 5, 9), 0x00640000u);
  EXPECT_EQ(PixelAt(B, 9, 5), 0x00640000u);
  // (2, 2) would belong to a third ring, which Lines = 2 does not draw.
  EXPECT_EQ(PixelAt(B, 2, 2), 0u);
  auto Expected = RectSet(0, 0, 9, 9);
  for (const auto& P : RectSet(2, 2, 7, 7)) Expected.erase(P);
  EXPECT_EQ(Changed(B, 0), Expected);
}

// The grey background is 128. Top: (128 + 255) / 2 = 191 = 0xBF. Bottom: (128 + 0) / 2 = 64.
// Corners mix white and black to 127 first, then (128 + 127) / 2 = 127. The interior keeps 0x80.
TEST(Border, BoardBevelAtHalf) {
  TDBitmap B;
  B.SetSize(6, 6, clGray);
  B.Border(0, 0, 5, 5, clWhite, clBlack, 1, ef08);
  EXPECT_EQ(PixelAt(B, 2, 0), 0x00BFBFBFu);  // (128 + 255) / 2
  EXPECT_EQ(PixelAt(B, 2, 5), 0x00404040u);  // (128 + 0) / 2
  EXPECT_EQ(PixelAt(B, 5, 0), 0x007F7F7Fu);  // (128 + 127) / 2, the mid grey
  EXPECT_EQ(PixelAt(B, 0, 5), 0x007F7F7Fu);
  EXPECT_EQ(PixelAt(B, 2, 2), 0x00808080u);
}

// On a 3 x 3 bitmap a 3-line border is expected to draw nothing, while a 1-line border paints the
// outer ring of 9 - 1 = 8 pixels.
TEST(Border, WholeBitmapNeedsRoom) {
  TDBitmap B;
  B.SetSize(3, 3, clBlack);
  B.Border(clWhite, clWhite, 3, ef16);
  EXPECT_TRUE(Changed(B, 0).empty());
  B.Border(clWhite, clWhite, 1, ef16);
  EXPECT_EQ(Changed(B, 0).size(), 8u);
}

// Reference model of the pixel-by-pixel drawing: one pixel at a time with the rounded
// arithmetic, only inside the clip window and on the bitmap.
struct TPixelModel {
  // The model writes straight into this bitmap through GetPixelAddr and never calls the drawing
  // methods under test.
  TDBitmap& B;

  // Drops pixels outside the intersection of the cut window and the bitmap bounds, since the cut
  // window may reach past the bitmap. It blends with bmRounded, the arithmetic PutPixel shows,
  // unlike the bmFill reference used for Bar.
  void Pixel(int32_t X, int32_t Y, TEffect E, uint32_t C) {
    const TRect W = B.CutWindow();
    if (X < std::max(W.Left, 0) || X > std::min(W.Right, B.Width() - 1) || Y < std::max(W.Top, 0) ||
        Y > std::min(W.Bottom, B.Height() - 1))
      return;
    uint32_t& P = B.GetPixelAddr(X, Y)->L;
    P = BlendPixel(bmRounded, E, P, C);
  }
  // A horizontal or vertical line.
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, TEffect E) {
    if (Color == clNone) return;
    // Converts the TColor into the pixel-word layout before blending, so red moves from the low
    // byte to the third byte.
    const uint32_t C = B.ColorToRGBStack(Color);
    // The min/max bounds accept corners in either order. Only one row or one column is meant,
    // though other corners would fill a rectangle.
    for (int32_t Y = std::min(Y1, Y2); Y <= std::max(Y1, Y2); ++Y)
      for (int32_t X = std::min(X1, X2); X <= std::max(X1, X2); ++X) Pixel(X, Y, E, C);
  }
  void Border(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor C1, TColor C2, int32_t Lines, TEffect E) {
    const bool Corners = C1 != clNone && C2 != clNone;
    uint32_t M = 0;
    if (Corners) {
      const uint32_t A = B.ColorToRGBStack(C1), Bc = B.ColorToRGBStack(C2);
      // Averages channels 0..2 with truncation and leaves the fourth byte 0. For example, 200 and
      // 100 give 150 = 0x96.
      for (int Shift = 0; Shift < 24; Shift += 8)
        M |= ((((A >> Shift) & 0xFF) + ((Bc >> Shift) & 0xFF)) >> 1) << Shift;
    }
    for (int32_t I = 0; I < Lines; ++I) {
      const int32_t L = X1 + I, T = Y1 + I, R = X2 - I, Bt = Y2 - I;
      Line(L, T, R - 1, T, C1, E);
      Line(L, T + 1, L, Bt - 1, C1, E);
      Line(L + 1, Bt, R, Bt, C2, E);
      Line(R, T + 1, R, Bt - 1, C2, E);
      if (Corners) {
        Pixel(L, Bt, E, M);
        Pixel(R, T, E, M);
      }
    }
  }
};

// Two bitmaps with the same random pixels (all four bytes) and clip window.
struct TTwinBitmaps {
  // Drawn receives the real call and Expected the model's pixels, both from identical starting
  // words.
  TDBitmap Drawn, Expected;

  TTwinBitmaps(std::mt19937& Rng, int32_t W, int32_t H, const TRect& Clip) {
    Drawn.SetSize(W, H, clBlack);
    Expected.SetSize(W, H, clBlack);
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) Drawn.GetPixelAddr(X, Y)->L = Expected.GetPixelAddr(X, Y)->L = Rng();
    Drawn.SetCutWindow(Clip);
    Expected.SetCutWindow(Clip);
  }
  // Compares whole words, fourth byte included.
  bool Same() const {
    for (int32_t Y = 0; Y < Drawn.Height(); ++Y)
      for (int32_t X = 0; X < Drawn.Width(); ++X)
        if (PixelAt(Drawn, X, Y) != PixelAt(Expected, X, Y)) return false;
    return true;
  }
};

// The first draw picks the full bitmap with chance 1/4. Otherwise a second draw picks a window 4
// pixels wider on every side with chance 1/4. Otherwise it returns a random inner rectangle with
// ordered corners, possibly a single row or column.
TRect RandomClip(std::mt19937& Rng, int32_t W, int32_t H) {
  std::uniform_int_distribution<int32_t> Pick(0, 3);
  if (Pick(Rng) == 0) return {0, 0, W - 1, H - 1};
  if (Pick(Rng) == 0) return {-4, -4, W + 4, H + 4};  // wider than the bitmap
  std::uniform_int_distribution<int32_t> X(0, W - 1), Y(0, H - 1);
  const int32_t XA = X(Rng), XB = X(Rng), YA = Y(Rng), YB = Y(Rng);
  return {std::min(XA, XB), std::min(YA, YB), std::max(XA, XB), std::max(YA, YB)};
}

// clNone, clWhite and clBlack each come with chance 1/8. The remaining 5/8 give a random colour
// masked to three bytes.
TColor RandomColor(std::mt19937& Rng) {
  std::uniform_int_distribution<int32_t> Pick(0, 7);
  const int32_t K = Pick(Rng);
  if (K == 0) return clNone;
  if (K == 1) return clWhite;
  if (K == 2) return clBlack;
  return static_cast<TColor>(Rng() & 0x00FFFFFF);
}

TEST(Border, SameAsRingByRingPixelsForEveryEffectAndClip) {
  // The fixed seed makes a failing case reproducible from the printed case number.
  std::mt19937 Rng(7);
  // Coordinates from -6 to 44 on a 40 x 31 bitmap put corners off the bitmap and in either order.
  // Lines from -1 covers zero and negative counts, and Effect starts at 0, not ef01.
  std::uniform_int_distribution<int32_t> Coord(-6, 44), Lines(-1, 12), Effect(0, efDif);
  for (int Case = 0; Case < 3000; ++Case) {
    TTwinBitmaps T(Rng, 40, 31, RandomClip(Rng, 40, 31));
    const int32_t X1 = Coord(Rng), Y1 = Coord(Rng), X2 = Coord(Rng), Y2 = Coord(Rng), L = Lines(Rng);
    const TColor C1 = RandomColor(Rng), C2 = RandomColor(Rng);
    const TEffect E = static_cast<TEffect>(Effect(Rng));
    T.Drawn.Border(X1, Y1, X2, Y2, C1, C2, L, E);
    TPixelModel{T.Expected}.Border(X1, Y1, X2, Y2, C1, C2, L, E);
    // ASSERT stops at the first mismatch, so the message names the first failing case only.
    ASSERT_TRUE(T.Same()) << "case " << Case << ": (" << X1 << ", " << Y1 << ")-(" << X2 << ", " << Y2
                          << ") lines " << L << " effect " << int(E);
  }
}

TEST(LineFast, RowsAndColumnsSameAsSinglePixels) {
  std::mt19937 Rng(11);
  std::uniform_int_distribution<int32_t> Coord(-300, 340), Effect(0, efDif), Pick(0, 1);
  for (int Case = 0; Case < 2000; ++Case) {
    TTwinBitmaps T(Rng, 300, 7, RandomClip(Rng, 300, 7));
    // Dividing -300..340 by 40 truncates toward zero, giving rows -7..8 on a 7-row bitmap, so
    // lines can fall above, below or across it.
    int32_t X1 = Coord(Rng), Y1 = Coord(Rng) / 40, X2 = Coord(Rng), Y2 = Coord(Rng) / 40;
    if (Pick(Rng) == 0)
      Y2 = Y1;  // horizontal, long enough for the vector loops
    else
      X2 = X1;
    const TColor C = RandomColor(Rng);
    const TEffect E = static_cast<TEffect>(Effect(Rng));
    T.Drawn.LineFast(X1, Y1, X2, Y2, C, E);
    TPixelModel{T.Expected}.Line(X1, Y1, X2, Y2, C, E);
    ASSERT_TRUE(T.Same()) << "case " << Case << ": (" << X1 << ", " << Y1 << ")-(" << X2 << ", " << Y2
                          << ") effect " << int(E);
  }
}

// The clip window is the single pixel (1, 1). ef04 of 255 there is 63.75, which rounds to 0x40
// where Bar's arithmetic gave 0x3F. The ef16 write at (0, 0) lies outside the window and is
// dropped.
TEST(PutPixel, RoundedArithmeticInsideTheClipWindow) {
  TDBitmap B;
  B.SetSize(3, 3, clBlack);
  B.SetRect(1, 1, 1, 1);
  B.PutPixel(1, 1, ef04, 0x00FFFFFF);
  B.PutPixel(0, 0, ef16, 0x00FFFFFF);
  EXPECT_EQ(PixelAt(B, 1, 1), 0x00404040u);
  EXPECT_EQ(PixelAt(B, 0, 0), 0u);
}

struct TLineCase {
  const char* Name;
  int32_t X1, Y1, X2, Y2;
  // Compared as a set, so the order of the listed pixels does not matter.
  std::vector<std::pair<int32_t, int32_t>> Pixels;
};

TEST(LineFast, PixelsOfBresenhamAndClipping) {
  // Traced on an 8 x 6 bitmap. "horizontal beyond" stops at column 7. "steep upwards" steps along
  // y, putting rows 0..2 in column 2 and rows 3..5 in column 1.
  const TLineCase Cases[] = {
      {"point", 2, 3, 2, 3, {{2, 3}}},
      {"vertical reversed", 1, 4, 1, 2, {{1, 2}, {1, 3}, {1, 4}}},
      {"vertical beyond", 0, -5, 0, 1, {{0, 0}, {0, 1}}},
      {"vertical outside", -1, 0, -1, 5, {}},
      {"horizontal beyond", 5, 1, 9, 1, {{5, 1}, {6, 1}, {7, 1}}},
      // The error term starts at 0 here, so the minor coordinate steps at once.
      {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"shallow reversed", 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"shallow odd", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"steep upwards", 1, 5, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {1, 3}, {1, 4}, {1, 5}}},
      {"diagonal clipped", -2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const TLineCase& C : Cases) {
    TDBitmap B;
    B.SetSize(8, 6, clBlack);
    B.LineFast(C.X1, C.Y1, C.X2, C.Y2, clWhite, ef16);
    const std::set<std::pair<int32_t, int32_t>> Expected(C.Pixels.begin(), C.Pixels.end());
    EXPECT_EQ(Changed(B, 0), Expected) << C.Name;
  }
}

TEST(LineFast, ClipWindowAndThickLines) {
  TDBitmap B;
  B.SetSize(8, 8, clBlack);
  B.SetRect(0, 0, 3, 7);
  // Only columns 0..3 of the row lie in the clip window.
  B.LineFast(0, 2, 7, 2, clWhite, ef16);
  EXPECT_EQ(Changed(B, 0), RectSet(0, 2, 3, 2));
  // The clip window is restored first, otherwise the clearing Bar would only reach columns 0..3.
  B.SetFullRect();
  B.Bar(clBlack, ef16);
  // For width 3 the expectation has rows 3 and 5 spanning columns 2..6 while the middle row spans
  // only 3..5, 13 pixels in all.
  B.LineFast(3, 4, 5, 4, clWhite, ef16, 3);
  std::set<std::pair<int32_t, int32_t>> Expected = {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {3, 4}, {4, 4},
                                                    {5, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}};
  EXPECT_EQ(Changed(B, 0), Expected);
}

TEST(Line, DiagonalsAreAntialiasedAndOpaque) {
  TDBitmap B;
  B.SetSize(20, 20, clBlack);
  B.Line(2, 2, 17, 12, clWhite, ef01);
  int32_t Full = 0, Partial = 0;
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 0; X < 20; ++X) {
      // Only the low byte, blue, is counted. White sets it to 0xFF, so partial coverage shows as
      // values between 0 and 0xF0.
      const uint32_t V = PixelAt(B, X, Y) & 0xFF;
      Full += V >= 0xF0;
      Partial += V > 0 && V < 0xF0;
    }
  EXPECT_GT(Full, 0);     // the effect is not used: opaque where fully covered
  EXPECT_GT(Partial, 5);  // antialiased edges
  // (17, 2) lies well away from the segment from (2, 2) to (17, 12).
  EXPECT_EQ(PixelAt(B, 17, 2), 0u);
}

TEST(Arrow, ShaftBoxAndHead) {
  TDBitmap B;
  B.SetSize(30, 10, clBlack);
  B.Arrow(25, 5, 5, 5, 0, clWhite, ef16);
  // The 3 x 3 box at the start, the shaft, and barbs ending at (5 + 8, 5 -+ 4).
  for (const auto& P : RectSet(24, 4, 26, 6)) EXPECT_EQ(PixelAt(B, P.first, P.second), 0x00FFFFFFu);
  // The antialiased barbs also touch the fourth byte where they meet the shaft.
  for (int32_t X = 5; X <= 25; ++X) EXPECT_EQ(PixelAt(B, X, 5) & 0xFFFFFF, 0x00FFFFFFu);
  // (11, 2) and (11, 8) lie on the barbs above and below the shaft.
  EXPECT_GT(PixelAt(B, 11, 2) & 0xFF, 0x40u);
  EXPECT_GT(PixelAt(B, 11, 8) & 0xFF, 0x40u);
  // (3, 1) lies beyond the tip at x = 5 and stays untouched.
  EXPECT_EQ(PixelAt(B, 3, 1), 0u);
}

TEST(DrawHand, SingleLineAndFilledHand) {
  TDBitmap B;
  B.SetSize(21, 21, clBlack);
  B.DrawHand(10, 10, 0, 8, 1, clWhite, ef16);
  // At angle 0 with width 1 the hand is column 10 from y = 10 up to y = 2, length 8 plus the
  // centre.
  EXPECT_EQ(Changed(B, 0), RectSet(10, 2, 10, 10));
  B.Bar(clBlack, ef16);
  B.DrawHand(10, 10, 256, 8, 16, clWhite, ef16);  // pointing right
  // Only the colour bytes are compared. (17, 10) lies on the hand, while (3, 10) on the opposite
  // side of the centre stays black.
  EXPECT_EQ(PixelAt(B, 17, 10) & 0xFFFFFF, 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 10, 10) & 0xFFFFFF, 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(B, 3, 10), 0u);
}

TEST(Bmp, ClippingOfSourceAndDestination) {
  TDBitmap S;
  S.SetSize(6, 4, clBlack);
  for (int32_t Y = 0; Y < 4; ++Y)
    for (int32_t X = 0; X < 6; ++X) S.GetPixelAddr(X, Y)->L = uint32_t(0x10 * Y + X + 1);
  TDBitmap D;
  D.SetSize(5, 5, clBlack);
  // Source columns 0..2 fall left of D and are dropped. Columns 3..5 land on 0..2 and rows 0..3 on
  // 1..4, so D(2, 4) gets S(5, 3) = 0x36.
  D.Bmp(-3, 1, &S, ef16);
  EXPECT_EQ(PixelAt(D, 0, 1), 4u);  // source column 3 on
  EXPECT_EQ(PixelAt(D, 2, 4), 0x36u);
  EXPECT_EQ(Changed(D, 0), RectSet(0, 1, 2, 4));

  D.Bar(clBlack, ef16);
  // Only the clip window (1, 1)-(3, 2) receives pixels, each from the same position, so D(1, 1)
  // gets S(1, 1) = 0x12.
  D.SetRect(1, 1, 3, 2);
  D.Bmp(0, 0, &S, ef16);
  EXPECT_EQ(Changed(D, 0), RectSet(1, 1, 3, 2));
  EXPECT_EQ(PixelAt(D, 1, 1), 0x12u);
  D.Bmp(4, 0, &S, ef16);  // beyond the clip window
  EXPECT_EQ(Changed(D, 0), RectSet(1, 1, 3, 2));

  D.SetFullRect();
  D.Bar(clBlack, ef16);
  // The source clip (2, 1)-(3, 2) narrows the requested source rectangle, and the kept pixels stay
  // at their own offsets: S(2, 1) = 0x13 lands on D(2, 1).
  S.SetRect(2, 1, 3, 2);
  D.Bmp(0, 0, &S, 0, 0, 5, 3, ef16);  // source clip moves the destination too
  EXPECT_EQ(Changed(D, 0), RectSet(2, 1, 3, 2));
  EXPECT_EQ(PixelAt(D, 2, 1), 0x13u);
  D.Bar(clBlack, ef16);
  D.Bmp(0, 0, &S, 3, 2, 0, 0, ef16);  // swapped source corners
  EXPECT_EQ(Changed(D, 0), RectSet(2, 1, 3, 2));
}

TEST(Bmp, TransparentSourceAndNegTestsSource) {
  TDBitmap S;
  S.SetSize(2, 1, clPurple);
  S.GetPixelAddr(1, 0)->L = 0x12345678;
  S.Transparent = true;
  S.TransparentColor = clPurple;
  TDBitmap D;
  D.SetSize(2, 1, clWhite);
  // The purple source pixel is skipped, leaving the destination white.
  D.Bmp(0, 0, &S, ef16);
  EXPECT_EQ(PixelAt(D, 0, 0), 0x00FFFFFFu);
  EXPECT_EQ(PixelAt(D, 1, 0), 0x12345678u);  // the whole source pixel, fourth byte included
  S.Transparent = false;
  S.GetPixelAddr(0, 0)->L = 0x007E7F00;
  // Copies only source pixel (0, 0), so D(1, 0) keeps 0x12345678. efNeg tests the source channels:
  // 0x7E and 0x00 give 0xFF, and 0x7F gives 0.
  D.Bmp(0, 0, &S, 0, 0, 0, 0, efNeg);
  EXPECT_EQ(PixelAt(D, 0, 0), 0x00FF00FFu);
}

TEST(Texture, TilesFromTheOriginWithinRange) {
  TDBitmap T;
  T.SetSize(2, 2, clBlack);
  T.GetPixelAddr(0, 0)->L = 0x00FFFFFF;
  TDBitmap B;
  // The 0x010101 background tells untouched pixels apart from the tile's black ones.
  B.SetSize(5, 5, 0x010101);
  B.SetRect(1, 1, 3, 3);
  // The tile is aligned to the bitmap origin, so white falls on even x and y. The expected whites
  // at rows 0 and 4 lie outside the cut window, and the window is restored afterwards.
  B.Texture(T, {2, 0, 4, 4}, ef16);
  EXPECT_EQ(B.CutWindow(), (TRect{1, 1, 3, 3}));
  std::set<std::pair<int32_t, int32_t>> White;
  for (int32_t Y = 0; Y < 5; ++Y)
    for (int32_t X = 0; X < 5; ++X)
      if (PixelAt(B, X, Y) == 0x00FFFFFF) White.insert({X, Y});
  EXPECT_EQ(White, (std::set<std::pair<int32_t, int32_t>>{{2, 0}, {4, 0}, {2, 2}, {4, 2}, {2, 4}, {4, 4}}));
  EXPECT_EQ(PixelAt(B, 1, 1), 0x00010101u);
  EXPECT_EQ(PixelAt(B, 3, 1), 0u);

  TDBitmap Empty;
  // An empty texture also leaves the cut window as it was.
  B.Texture(Empty, {0, 0, 4, 4}, ef16);
  EXPECT_EQ(B.CutWindow(), (TRect{1, 1, 3, 3}));
}

TEST(Texturize, MirroredQuadrantsAndEdgeBlend) {
  TDBitmap B;
  B.SetSize(2, 1, clBlack);
  B.GetPixelAddr(0, 0)->L = 1;
  B.GetPixelAddr(1, 0)->L = 2;
  // The bitmap doubles in both directions, with the right half mirroring the left and the bottom
  // mirroring the top, so 1, 2 becomes 1, 2, 2, 1 in both rows.
  B.Texturize();
  ASSERT_EQ(B.Width(), 4);
  ASSERT_EQ(B.Height(), 2);
  const uint32_t Expected[2][4] = {{1, 2, 2, 1}, {1, 2, 2, 1}};
  for (int32_t Y = 0; Y < 2; ++Y)
    for (int32_t X = 0; X < 4; ++X) EXPECT_EQ(PixelAt(B, X, Y), Expected[Y][X]);

  TDBitmap E;
  E.SetSize(40, 40, clBlack);
  E.Bar(0, 0, 39, 0, clWhite, ef16);  // top row white
  E.Texturize(0);
  // 255 * 15 / 16 = 239.06, which truncates to 0xEF.
  EXPECT_EQ(PixelAt(E, 20, 39), 0x00EFEFEFu);  // row 0 onto row 39 at 15/16
  EXPECT_EQ(PixelAt(E, 20, 20), 0u);
}

TEST(ColorOps, ChangeColorAndChangeColor2) {
  TDBitmap B;
  B.SetSize(4, 1, clRed);
  B.GetPixelAddr(3, 0)->L = 0x7700FF00;
  B.GetPixelAddr(2, 0)->L = 0x77FF0000;  // red with a fourth byte
  B.SetRect(1, 0, 3, 0);
  // The clip window (1..3) keeps pixel 0 red. Pixel 2 matches on its colour bytes and keeps its
  // fourth byte 0x77, while green pixel 3 does not match.
  B.ChangeColor(clRed, clWhite);
  EXPECT_EQ(PixelAt(B, 0, 0), 0x00FF0000u);
  EXPECT_EQ(PixelAt(B, 2, 0), 0x77FFFFFFu);
  EXPECT_EQ(PixelAt(B, 3, 0), 0x7700FF00u);
  // The expectations read this as two source colours followed by their two targets: red becomes
  // black and green becomes red, each pixel changed once in one pass.
  B.ChangeColor2(clRed, 0x00FF00, clBlack, clRed);
  EXPECT_EQ(PixelAt(B, 0, 0), 0u);  // not clipped
  EXPECT_EQ(PixelAt(B, 3, 0), 0x77FF0000u);
  EXPECT_EQ(PixelAt(B, 2, 0), 0x77FFFFFFu);
}

TEST(ColorOps, ChangeBWRecoloursGreysOnly) {
  TDBitmap B;
  B.SetSize(3, 1, clBlack);
  B.GetPixelAddr(0, 0)->L = 0x00808080;
  B.GetPixelAddr(1, 0)->L = 0x00808081;
  B.GetPixelAddr(2, 0)->L = 0x00FFFFFF;
  // Only pixels with three equal channels change. The results agree with channel * grey / 256
  // truncated: for grey 128 red is 127 and green 32, and for grey 255 red is 254 and green 63.
  B.ChangeBW(0x0040FF);  // red 255, green 64
  EXPECT_EQ(PixelAt(B, 0, 0), 0x007F2000u);
  EXPECT_EQ(PixelAt(B, 1, 0), 0x00808081u);
  EXPECT_EQ(PixelAt(B, 2, 0), 0x00FE3F00u);
}

TEST(ColorOps, RandStaysWithinItsRange) {
  // The seed fixes the noise so the test repeats exactly.
  RandSeed(5);
  TDBitmap B;
  B.SetSize(20, 20, 0x808080);
  B.GetPixelAddr(0, 0)->L = 0x00800080;
  B.Transparent = true;
  B.TransparentColor = clPurple;
  // Noise is limited to the rectangle (0, 0)-(9, 9), and pixel (0, 0) holds the transparent
  // colour.
  B.Rand(0x000A05, {0, 0, 9, 9});
  bool Varied = false;
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 0; X < 20; ++X) {
      const uint32_t P = PixelAt(B, X, Y);
      if (X == 0 && Y == 0) {
        EXPECT_EQ(P, 0x00800080u);
        continue;
      }
      if (X > 9 || Y > 9) {
        EXPECT_EQ(P, 0x00808080u);
        continue;
      }
      EXPECT_EQ(P & 0xFF, 0x80u);                                           // blue byte: noise 0
      EXPECT_LE(std::abs(int32_t((P >> 8) & 0xFF) - 0x80), 10);             // green: +- 10
      EXPECT_LE(std::abs(int32_t((P >> 16) & 0xFF) - 0x80), 5);             // red: +- 5
      Varied = Varied || P != 0x00808080u;
    }
  // Guards against a Rand that changes nothing, which would pass every range check.
  EXPECT_TRUE(Varied);
}

TEST(ColorOps, ColorCountStopsAboveTheLimit) {
  TDBitmap B;
  B.SetSize(40, 2, clBlack);
  for (int32_t X = 0; X < 40; ++X) {
    // Row 0 holds 40 distinct words. Row 1 repeats them with fourth byte 0x11, and the count of 40
    // at limit 1000 shows that byte is ignored.
    B.GetPixelAddr(X, 0)->L = uint32_t(X * 3);
    B.GetPixelAddr(X, 1)->L = uint32_t(X * 3) | 0x11000000u;
  }
  // Counting stops once the limit is passed and returns limit + 1, here 17.
  EXPECT_EQ(B.ColorCount(16), 17);
  EXPECT_EQ(B.ColorCount(1000), 40);
}

}  // namespace
