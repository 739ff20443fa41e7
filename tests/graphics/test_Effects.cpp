// Blend arithmetic of every effect and the specialised row loops.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/uDBitmap.h"
#include "graphics/uEffects.h"

namespace {

// One byte pair: destination D and source S in byte 0, with the expected result per arithmetic.
struct TBytePairCase {
  TEffect Effect;
  uint8_t D;
  uint8_t S;
  uint8_t Rounded;  // PutPixel and row blends
  uint8_t Fill;     // Bar
  uint8_t Copy;     // Bmp
};

// Expected values worked out by hand from the definitions of the effects.
const TBytePairCase BytePairs[] = {
    {ef00, 10, 200, 10, 10, 10},
    {ef01, 0, 255, 16, 15, 15},      // 255/16 = 15.94
    {ef02, 0, 255, 32, 31, 31},      // 510/16 = 31.875
    {ef03, 100, 200, 119, 118, 118}, // (600 + 1300) / 16 = 118.75
    {ef04, 0, 255, 64, 63, 63},      // 63.75
    {ef05, 255, 0, 175, 175, 175},   // 2805/16 = 175.3
    {ef06, 17, 3, 12, 11, 11},       // (18 + 170) / 16 = 11.75
    {ef07, 1, 2, 1, 1, 1},           // (14 + 9) / 16 = 1.4375
    {ef08, 0, 255, 127, 127, 127},   // halves truncate in both arithmetics
    {ef08, 255, 0, 127, 127, 127},
    {ef09, 8, 0, 4, 3, 3},           // 56/16 = 3.5 rounds up
    {ef10, 100, 101, 101, 100, 100}, // (1010 + 600) / 16 = 100.625
    {ef11, 0, 255, 175, 175, 175},   // 2805/16 = 175.3
    {ef12, 1, 0, 0, 0, 0},           // 4/16
    {ef13, 0, 16, 13, 13, 13},       // 208/16 = 13
    {ef14, 0, 255, 223, 223, 223},   // 3570/16 = 223.1
    {ef15, 0, 255, 239, 239, 239},   // 3825/16 = 239.06
    {ef15, 255, 0, 16, 15, 15},      // 255/16 = 15.94
    {ef16, 10, 200, 200, 200, 200},
    {efAdd, 200, 100, 255, 255, 255},
    {efAdd, 20, 30, 50, 50, 50},
    {efSub, 50, 100, 0, 0, 0},
    {efSub, 100, 30, 70, 70, 70},
    {efAdd127, 80, 127, 80, 80, 80},
    {efAdd127, 200, 200, 255, 255, 255},
    {efAdd127, 10, 20, 0, 0, 0},
    {efSub127, 80, 127, 80, 80, 80},
    {efSub127, 10, 200, 0, 0, 0},
    {efSub127, 250, 10, 255, 255, 255},
    {efXor, 0x0F, 0xFF, 0xF0, 0xF0, 0xF0},
    {efNeg, 126, 200, 255, 255, 0},   // destination tested, except when copying (source tested)
    {efNeg, 127, 100, 0, 0, 255},
    {efDif, 33, 99, 33, 33, 33},
};

uint32_t Spread(uint8_t B) { return uint32_t{B} * 0x010101u; }

TEST(EffectArithmetic, BytePairsMatchTheDefinitions) {
  for (const TBytePairCase& C : BytePairs) {
    SCOPED_TRACE(testing::Message() << "effect " << EffectNames[C.Effect] << " D=" << int(C.D) << " S=" << int(C.S));
    const uint32_t D = Spread(C.D) | 0x5A000000u, S = Spread(C.S) | 0x33000000u;
    EXPECT_EQ(BlendPixel(bmRounded, C.Effect, D, S) & 0xFFFFFF, Spread(C.Rounded));
    EXPECT_EQ(BlendPixel(bmFill, C.Effect, D, S) & 0xFFFFFF, Spread(C.Fill));
    EXPECT_EQ(BlendPixel(bmCopy, C.Effect, D, S) & 0xFFFFFF, Spread(C.Copy));
  }
}

TEST(EffectArithmetic, EveryEffectHasACase) {
  for (int E = ef00; E <= efDif; ++E) {
    bool Found = false;
    for (const TBytePairCase& C : BytePairs) Found = Found || C.Effect == E;
    EXPECT_TRUE(Found) << EffectNames[static_cast<size_t>(E)];
  }
}

TEST(EffectArithmetic, ChannelsAreIndependent) {
  // Blue 0 over 255, green 255 over 0, red 128 over 64 with 25 %.
  EXPECT_EQ(BlendPixel(bmFill, ef04, 0x0000FF00u | 0x40u << 16, 0x000000FFu | 0x80u << 16),
            (63u) | (191u << 8) | (80u << 16));
}

struct TFourthByteCase {
  TBlendMath Math;
  TEffect Effect;
  uint32_t Expected;  // fourth byte after blending S (fourth byte 0x33) onto D (0x5A)
};

TEST(EffectArithmetic, FourthByte) {
  const TFourthByteCase Cases[] = {
      {bmRounded, ef16, 0x33}, {bmFill, ef16, 0x33}, {bmCopy, ef16, 0x33},
      {bmRounded, efXor, 0x5A ^ 0x33}, {bmFill, efXor, 0x5A}, {bmCopy, efXor, 0x5A},
      {bmRounded, ef15, 0x5A}, {bmFill, ef08, 0x5A}, {bmCopy, efAdd, 0x5A},
      {bmFill, efNeg, 0x5A}, {bmRounded, efSub127, 0x5A}};
  for (const TFourthByteCase& C : Cases)
    EXPECT_EQ(BlendPixel(C.Math, C.Effect, 0x5A102030u, 0x33405060u) >> 24, C.Expected)
        << EffectNames[C.Effect] << " math " << int(C.Math);
}

TEST(EffectNames, TableInOrder) {
  EXPECT_EQ(EffectNames[ef00], "0% (None)");
  EXPECT_EQ(EffectNames[ef08], "50%");
  EXPECT_EQ(EffectNames[ef16], "100% (Copy)");
  EXPECT_EQ(EffectNames[efAdd127], "Add-");
  EXPECT_EQ(EffectNames[efSub127], "Sub+");
  EXPECT_EQ(EffectNames[efDif], "Dif");
}

// Random pixels where about one in four equals the skip pixel in bytes 0 to 2.
std::vector<uint32_t> RandomPixels(std::mt19937& Gen, size_t N, uint32_t SkipPixel) {
  std::vector<uint32_t> P(N);
  for (uint32_t& V : P) {
    V = static_cast<uint32_t>(Gen());
    if (Gen() % 4 == 0) V = (V & 0xFF000000u) | SkipPixel;
    if (Gen() % 7 == 0) V = SkipPixel;
  }
  return P;
}

bool Skipped(TSkip Skip, uint32_t D, uint32_t S, uint32_t SkipPixel) {
  switch (Skip) {
    case skDest: return (D & 0xFFFFFF) == SkipPixel;
    case skDestWhole: return D == SkipPixel;
    case skSource: return (S & 0xFFFFFF) == SkipPixel;
    default: return false;
  }
}

// Each test of the loops runs once with the widest vectors and once with the SSE4.1 loops.
class EffectLoops : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { AllowAvx2(GetParam()); }
  void TearDown() override { AllowAvx2(true); }
};

INSTANTIATE_TEST_SUITE_P(VectorWidths, EffectLoops, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Widest" : "Sse4"; });

TEST_P(EffectLoops, BlendRectMatchesReferenceOnRandomPixels) {
  std::mt19937 Gen(12345);
  const uint32_t SkipPixel = 0x00800080;
  for (int E = ef00; E <= efDif; ++E)
    for (TBlendMath Math : {bmRounded, bmFill, bmCopy})
      for (TSkip Skip : {skNone, skDest, skSource})
        for (int32_t Width : {1, 3, 4, 7, 16, 37}) {
          const int32_t Rows = 3;
          std::vector<uint32_t> Dst = RandomPixels(Gen, size_t(Width * Rows), SkipPixel);
          const std::vector<uint32_t> Src = RandomPixels(Gen, size_t(Width * Rows), SkipPixel);
          std::vector<uint32_t> Expected = Dst;
          for (size_t I = 0; I < Dst.size(); ++I)
            if (!Skipped(Skip, Dst[I], Src[I], SkipPixel))
              Expected[I] = BlendPixel(Math, static_cast<TEffect>(E), Dst[I], Src[I]);
          // Bottom-up rows: start at the last row and step backwards.
          BlendRect(Dst.data() + (Rows - 1) * Width, -Width, Src.data() + (Rows - 1) * Width, -Width, Width, Rows,
                    static_cast<TEffect>(E), Math, Skip, SkipPixel);
          ASSERT_EQ(Dst, Expected) << EffectNames[size_t(E)] << " math " << int(Math) << " skip " << int(Skip)
                                   << " width " << Width;
        }
}

TEST_P(EffectLoops, FillRectMatchesReferenceOnRandomPixels) {
  std::mt19937 Gen(777);
  for (int E = ef00; E <= efDif; ++E)
    for (TSkip Skip : {skNone, skDest, skDestWhole})
      for (int32_t Width : {1, 2, 5, 8, 33}) {
        const uint32_t S = static_cast<uint32_t>(Gen()) & 0x00FFFFFF;
        const uint32_t SkipPixel = static_cast<uint32_t>(Gen()) & 0x00FFFFFF;
        const int32_t Rows = 4;
        std::vector<uint32_t> Dst = RandomPixels(Gen, size_t(Width * Rows), SkipPixel);
        std::vector<uint32_t> Expected = Dst;
        for (uint32_t& D : Expected)
          if (!Skipped(Skip, D, S, SkipPixel)) D = BlendPixel(bmFill, static_cast<TEffect>(E), D, S);
        FillRect(Dst.data(), Width, Width, Rows, static_cast<TEffect>(E), S, Skip, SkipPixel);
        ASSERT_EQ(Dst, Expected) << EffectNames[size_t(E)] << " skip " << int(Skip) << " width " << Width;
      }
}

TEST_P(EffectLoops, LargeFill) {
  // A large block with an unaligned start.
  std::vector<uint32_t> Block(1200 * 1000 + 1, 7u);
  FillRect(Block.data() + 1, 1200, 1200, 1000, ef16, 0x00123456, skNone, 0);
  EXPECT_EQ(Block[0], 7u);
  for (size_t I = 1; I < Block.size(); I += 997) ASSERT_EQ(Block[I], 0x00123456u);
  EXPECT_EQ(Block.back(), 0x00123456u);
}

TEST_P(EffectLoops, OverlappingRowsOfOneBlock) {
  // Rows 1 and 2 of a bottom-up block of 3 x 4 copied onto rows 0 and 1 (one row up the
  // picture): the result must not depend on any reordering of the rows.
  std::vector<uint32_t> Block(12);
  for (uint32_t I = 0; I < 12; ++I) Block[I] = I;
  // Row y starts at 9 - 3y; source rows 1..2 start at 6, destination rows 0..1 at 9.
  BlendRect(Block.data() + 9, -3, Block.data() + 6, -3, 3, 2, ef16, bmCopy, skNone, 0);
  EXPECT_EQ(Block, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8}));
  for (uint32_t I = 0; I < 12; ++I) Block[I] = I;
  BlendRect(Block.data() + 9, -3, Block.data() + 6, -3, 3, 2, efAdd, bmCopy, skNone, 0);
  EXPECT_EQ(Block, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6 + 3, 7 + 4, 8 + 5, 9 + 6, 10 + 7, 11 + 8}));
}

TEST_P(EffectLoops, WideRowsWithGapsCopyAndFillOnlyTheRectangle) {
  // 45 x 3 pixels inside rows of 50: a bottom-up source copied onto a top-down destination,
  // then a fill of the same rectangle; wide enough for the unrolled vector steps.
  constexpr int32_t Step = 50, Width = 45, Rows = 3;
  std::vector<uint32_t> Src(Step * Rows), Dst(Step * Rows, 7u);
  for (size_t I = 0; I < Src.size(); ++I) Src[I] = static_cast<uint32_t>(I * 2654435761u);
  BlendRect(Dst.data() + 2, Step, Src.data() + (Rows - 1) * Step + 1, -Step, Width, Rows, ef16, bmCopy, skNone, 0);
  for (int32_t Y = 0; Y < Rows; ++Y)
    for (int32_t X = 0; X < Step; ++X) {
      const bool Inside = X >= 2 && X < 2 + Width;
      const uint32_t Want = Inside ? Src[size_t((Rows - 1 - Y) * Step + X - 1)] : 7u;
      ASSERT_EQ(Dst[size_t(Y * Step + X)], Want) << X << "," << Y;
    }
  FillRect(Dst.data() + 2, Step, Width, Rows, ef16, 0x00ABCDEF, skNone, 0);
  for (int32_t Y = 0; Y < Rows; ++Y)
    for (int32_t X = 0; X < Step; ++X)
      ASSERT_EQ(Dst[size_t(Y * Step + X)], X >= 2 && X < 2 + Width ? 0x00ABCDEFu : 7u) << X << "," << Y;
}

TEST_P(EffectLoops, RowStepLeavesGapsAlone) {
  // A 3 x 2 rectangle inside rows of 5 pixels.
  std::vector<uint32_t> Block(10, 0);
  FillRect(Block.data() + 1, 5, 3, 2, ef16, 0x00FFFFFF, skNone, 0);
  const std::vector<uint32_t> Expected = {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0};
  EXPECT_EQ(Block, Expected);
}

}  // namespace
