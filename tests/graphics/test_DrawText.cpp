// Text fitting, cutting, splitting and placement on a bitmap's canvas; fonts and prefix marks.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/uMath.h"
#include "graphics/uDBitmap.h"
#include "graphics/uDrawText.h"

namespace {

// Every suite that needs fonts makes the GUI application for its own run (other suites of
// this program make and free theirs the same way).
class TextTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() != nullptr) return;
    static int Argc = 1;
    static char Name[] = "graphics_tests";
    static char* Argv[] = {Name, nullptr};
    App = std::make_unique<QGuiApplication>(Argc, Argv);
  }
  static void TearDownTestSuite() { App.reset(); }
  static std::unique_ptr<QGuiApplication> App;

  // A white bitmap with a canvas in bold "Arial", black text on a clear brush.
  void MakeCanvas(int32_t W, int32_t H, int32_t FontHeight = -20) {
    Canvas.reset();
    Bitmap.SetSize(W, H, clWhite);
    Canvas = std::make_unique<TTextCanvas>(PixelBlockOf(Bitmap));
    Canvas->Font.Name = "Arial";
    Canvas->Font.Style = fsBold;
    Canvas->Font.Height = FontHeight;
    Canvas->Font.Color = clBlack;
    Canvas->BrushStyle = bsClear;
  }

  uint32_t Pixel(int32_t X, int32_t Y) const { return Bitmap.GetPixelAddr(X, Y)->L & 0xFFFFFF; }

  // Bounding box of the pixels for which Pick is true; Left > Right when there is none.
  template <class F>
  TRect InkBox(F Pick) const {
    TRect R{Bitmap.Width(), Bitmap.Height(), -1, -1};
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
      for (int32_t X = 0; X < Bitmap.Width(); ++X)
        if (Pick(Pixel(X, Y))) {
          R.Left = std::min(R.Left, X), R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X), R.Bottom = std::max(R.Bottom, Y);
        }
    return R;
  }
  TRect Ink() const {
    return InkBox([](uint32_t P) { return P != 0xFFFFFF; });
  }

  TDBitmap Bitmap;
  std::unique_ptr<TTextCanvas> Canvas;
};

std::unique_ptr<QGuiApplication> TextTest::App;

TEST(PrefixMarks, RemovedAsTheyAreShown) {
  const struct {
    const char* Text;
    const char* Shown;
  } Cases[] = {{"", ""},          {"AB", "AB"},      {"&A", "A"},         {"A&B", "AB"},   {"A&&B", "A&B"},
               {"A&", "A"},       {"&&", "&"},       {"&&&", "&"},        {"&&&&", "&&"},  {"&A&&B&", "A&B"},
               {"\xC3\x84&\xC3\x96", "\xC3\x84\xC3\x96"}};
  for (const auto& C : Cases) EXPECT_EQ(RemovePrefixMarks(C.Text), C.Shown) << C.Text;
}

TEST(FontNames, SystemFamiliesResolveToInstalledOnes) {
  const struct {
    const char* Name;
    const char* Family;
  } Cases[] = {{"Arial", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
               {"Tahoma", "DejaVu Sans"},           {"Courier New", "Liberation Mono"},
               {"arial", "Liberation Sans"},        {"COURIER NEW", "Liberation Mono"},
               {"DejaVu Serif", "DejaVu Serif"},    {"Arial Black", "Arial Black"}};
  for (const auto& C : Cases) EXPECT_EQ(ResolveFontFamily(C.Name), C.Family) << C.Name;
}

TEST(FontSize, PointsAndPixelHeights) {
  const struct {
    int32_t Ppi, Height, Size;
  } Cases[] = {{96, -11, 8}, {96, -30, 23}, {96, -29, 22}, {72, -12, 12}, {96, 16, -12}, {120, -20, 12}};
  for (const auto& C : Cases) {
    TFont F;
    F.PixelsPerInch = C.Ppi;
    F.Height = C.Height;
    EXPECT_EQ(F.Size(), C.Size) << C.Height;
  }
  TFont F;
  F.SetSize(8);
  EXPECT_EQ(F.Height, -11);
  F.SetSize(12);
  EXPECT_EQ(F.Height, -16);
}

TEST(FontCopy, SaveRestoreAndCopyCarryEveryField) {
  TFont A;
  A.Name = "Courier New";
  A.PixelsPerInch = 120;
  A.Charset = 238;
  A.Height = -17;
  A.Color = 0x123456;
  A.Pitch = fpFixed;
  A.Style = fsBold | fsItalic;
  SaveFont(A);
  TFont B;
  ASSERT_FALSE(A == B);
  RestoreFont(B);
  EXPECT_TRUE(A == B);
  TFont C;
  CopyFont(C, A);
  EXPECT_TRUE(A == C);
  // The saved font is a copy: changing the source later does not change it.
  A.Height = -5;
  RestoreFont(C);
  EXPECT_EQ(C.Height, -17);
}

TEST(FloPoint, RoundsEachCoordinateToNearest) {
  const struct {
    double X, Y;
    TPoint P;
  } Cases[] = {{1.4, 2.6, {1, 3}},   {-1.4, -2.6, {-1, -3}}, {2.5, 3.5, {2, 4}},
               {-0.5, 0.49, {0, 0}}, {1e12, -1e12, {2147483647, -2147483647 - 1}}};
  for (const auto& C : Cases) EXPECT_EQ(FloPointToPoint({C.X, C.Y}), C.P) << C.X << " " << C.Y;
}

TEST_F(TextTest, ShadowSizeFollowsTheFontHeight) {
  MakeCanvas(10, 10);
  const struct {
    int32_t Height, Shadow;
  } Cases[] = {{-30, 2}, {-29, 1}, {-9, 0}, {-10, 1}, {-50, 3}, {-49, 2}, {30, 2}, {0, 0}};
  for (const auto& C : Cases) {
    Canvas->Font.Height = C.Height;
    EXPECT_EQ(ShadowSize(*Canvas), C.Shadow) << C.Height;
  }
}

TEST_F(TextTest, ExtentsGrowWithTextAndFont) {
  MakeCanvas(10, 10, -20);
  const TTextSize One = Canvas->TextExtent("W");
  const TTextSize Two = Canvas->TextExtent("WW");
  EXPECT_GT(One.Width, 8);
  EXPECT_GT(Two.Width, One.Width * 3 / 2);
  EXPECT_GE(One.Height, 20);
  EXPECT_EQ(Canvas->TextExtent("").Width, 0);
  Canvas->Font.Height = -40;
  EXPECT_GT(Canvas->TextExtent("W").Width, One.Width * 3 / 2);
  // A positive height is the cell height.
  Canvas->Font.Height = 30;
  EXPECT_NEAR(Canvas->TextHeight("W"), 30, 1);
}

TEST_F(TextTest, FitFindsTheLargestFittingHeight) {
  MakeCanvas(10, 10);
  const char* Texts[] = {"W", "Qu", "Hello", "i"};
  for (const char* Text : Texts)
    for (int32_t W = 12; W <= 90; W += 3)
      for (int32_t H : {10, 25, 61}) {
        const TRect R{5, 7, 5 + W, 7 + H};
        FitFontToRect(Text, *Canvas, R, Canvas->Font);
        const int32_t N = -Canvas->Font.Height;
        const int32_t Start = std::max(7 * W / 8, 4);
        ASSERT_GE(N, 4);
        ASSERT_LE(N, Start);
        const TTextSize Fit = Canvas->TextExtent(Text);
        if (N > 4) {
          EXPECT_LE(Fit.Width, W) << Text << " " << W << "x" << H;
          EXPECT_LE(Fit.Height, H) << Text << " " << W << "x" << H;
        }
        if (N < Start) {
          Canvas->Font.Height = -(N + 1);
          const TTextSize Bigger = Canvas->TextExtent(Text);
          EXPECT_TRUE(Bigger.Width > W || Bigger.Height > H) << Text << " " << W << "x" << H << " n " << N;
        }
      }
}

TEST_F(TextTest, FitStartsAtSevenEighthsAndStopsAtFour) {
  MakeCanvas(10, 10);
  // A narrow text in a tall 48-pixel-wide rectangle fits at once: height 42.
  FitFontToRect("i", *Canvas, {0, 0, 48, 1000}, Canvas->Font);
  EXPECT_EQ(Canvas->Font.Height, -42);
  // A 3-pixel-wide rectangle gives -4 whatever the text.
  for (const char* Text : {"i", "WWWWW", ""}) {
    Canvas->Font.Height = -20;
    FitFontToRect(Text, *Canvas, {0, 0, 3, 3}, Canvas->Font);
    EXPECT_EQ(Canvas->Font.Height, -4) << Text;
  }
  // A rectangle given right to left still starts at 7/8 of its width.
  FitFontToRect("i", *Canvas, {48, 0, 0, 1000}, Canvas->Font);
  EXPECT_EQ(Canvas->Font.Height, -4);
  // A separate font gets the same height as the canvas font.
  TFont Other;
  FitFontToRect("i", *Canvas, {0, 0, 48, 1000}, Other);
  EXPECT_EQ(Other.Height, -42);
  EXPECT_EQ(Canvas->Font.Height, -42);
}

TEST_F(TextTest, CutTextShortensWithDots) {
  MakeCanvas(10, 10);
  const int32_t ThreeDots = Canvas->TextWidth("ABC...");
  const int32_t Dot = Canvas->TextWidth(".");
  const int32_t TwoDots = Canvas->TextWidth("..");
  const struct {
    const char* Text;
    int32_t Width;
    const char* Result;
  } Cases[] = {
      {"ABCDE", Canvas->TextWidth("ABCDE"), "ABCDE"},
      {"ABCDE", ThreeDots, "ABC..."},
      {"ABCDE", ThreeDots - 1, "AB..."},
      {"ABCDE", Canvas->TextWidth("A..."), "A..."},
      {"ABCDE", Canvas->TextWidth("..."), "..."},
      {"ABCDE", TwoDots, ".."},
      {"ABCDE", Dot, "."},
      {"ABCDE", Dot - 1, ""},
      {"ABCDE", -5, ""},
      {"", 0, ""},
      {"A&B", Canvas->TextWidth("AB"), "A&B"},
      {"A&BCD", Canvas->TextWidth("AB..."), "A&B..."},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96", Canvas->TextWidth("\xC3\x84\xC3\x96..."), "\xC3\x84\xC3\x96..."},
  };
  for (const auto& C : Cases) {
    std::string Result = "stale";
    CutText(*Canvas, C.Text, C.Width, Result);
    EXPECT_EQ(Result, C.Result) << C.Text << " in " << C.Width;
  }
  // "A&B" is measured as "AB": one pixel less than that cuts it.
  std::string Result;
  CutText(*Canvas, "A&B", Canvas->TextWidth("AB") - 1, Result);
  EXPECT_NE(Result, "A&B");
}

TEST_F(TextTest, SplittingAtBreaksSpacesAndWidth) {
  MakeCanvas(10, 10);
  const int32_t LH = Canvas->TextHeight("W");
  const int32_t Tall = 10 * LH;
  const int32_t AAspaceA = Canvas->TextWidth("AA A");
  const int32_t ABC = Canvas->TextWidth("ABC");
  const struct {
    const char* Text;
    int32_t Width, Height;
    bool Wrap;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"AB\r\nCD", 1000, Tall, true, {"AB", "CD"}},
      {"AB\n", 1000, Tall, true, {"AB", ""}},
      {"AB\r\n", 1000, Tall, true, {"AB", ""}},
      {"AB\rCD", 1000, Tall, true, {"AB", "CD"}},
      {"AB\n\rCD", 1000, Tall, true, {"AB", "", "CD"}},
      {"AB\n\nCD", 1000, Tall, false, {"AB", "", "CD"}},
      {"", 1000, Tall, true, {""}},
      {"AA AA AA", AAspaceA, Tall, true, {"AA", "AA", "AA"}},
      {"ABCDEFGH", ABC, Tall, true, {"ABC", "DEF", "GH"}},
      {"ABCDEFGH", ABC, Tall, false, {"ABCDEFGH"}},
      // Two lines permitted: only the first is wrapped, the last keeps the rest.
      {"ABCDEFGH", ABC, 2 * LH, true, {"ABC", "DEFGH"}},
      // Lower than one line: no wrapping, breaks still split.
      {"ABCDEFGH\nX", ABC, LH - 1, true, {"ABCDEFGH", "X"}},
      // A first character wider than the rectangle stays on its line.
      {"WWW", 1, Tall, true, {"W", "W", "W"}},
      // Prefix marks do not count for the width.
      {"A&B&C&D&E&F", ABC, Tall, true, {"A&B&C&", "D&E&F"}},
  };
  for (const auto& C : Cases) {
    const std::vector<std::string> Lines = SplitTextLines(*Canvas, {0, 0, C.Width, C.Height}, C.Text, C.Wrap);
    EXPECT_EQ(Lines, C.Lines) << C.Text << " width " << C.Width;
  }
}

// Ink position of Text drawn by DrawTextInRect with these alignments.
struct TPlacement {
  int32_t HAlign, VAlign, Shadow;
};

TEST_F(TextTest, VerticalPlacementInTheRectangle) {
  MakeCanvas(200, 200);
  const int32_t LH = Canvas->TextHeight("W");
  const TRect R{10, 20, 150, 20 + 4 * LH + 7};
  const auto InkTop = [&](const std::string& Text, int32_t VAlign, const TRect& Rect) {
    Bitmap.Bar(clWhite, ef16);
    DrawTextInRect(*Canvas, Rect, 0, VAlign, Text, true, 0);
    return Ink().Top;
  };
  const int32_t Top = InkTop("W", 0, R);
  EXPECT_EQ(InkTop("W", 2, R) - Top, R.Bottom - R.Top + 1 - LH);
  EXPECT_EQ(InkTop("W", 1, R) - Top, (R.Bottom - R.Top - LH + 1) / 2);
  // An empty second line counts for centring.
  EXPECT_EQ(InkTop("W\n", 1, R) - Top, (R.Bottom - R.Top - 2 * LH + 1) / 2);
  EXPECT_EQ(InkTop("W\n", 1, R), InkTop("W\nW", 1, R));
  // Three lines in a rectangle exactly three lines high start at its top.
  const TRect Three{10, 20, 150, 20 + 3 * LH};
  EXPECT_EQ(InkTop("W\nW\nW", 1, Three), Top);
  // A rectangle lower than one line: the text starts above it, not clipped.
  const TRect Low{10, 60, 150, 60 + LH / 2};
  const int32_t LowTop = InkTop("W\nW", 1, Low);
  EXPECT_EQ(LowTop - (Top - 20 + 60), (Low.Bottom - Low.Top - 2 * LH + 1) / 2);
  EXPECT_LT(LowTop, Low.Top);
}

TEST_F(TextTest, HorizontalPlacementAndShadow) {
  MakeCanvas(300, 80);
  Canvas->Font.Color = clRed;
  const TRect R{20, 10, 220, 60};
  const int32_t TW = Canvas->TextWidth("WM");
  const auto RedLeft = [&](int32_t HAlign, int32_t Shadow) {
    Bitmap.Bar(clWhite, ef16);
    DrawTextLine(*Canvas, R, "WM", HAlign, Shadow);
    // Pure red only where the text itself lies (the shadow is grey).
    return InkBox([](uint32_t P) { return P == 0xFF0000; }).Left;
  };
  const int32_t Left = RedLeft(0, 0);
  const struct {
    TPlacement P;
    int32_t Offset;
  } Cases[] = {
      {{0, 0, 2}, 0},
      {{1, 0, 0}, R.Right - TW + 1 - R.Left},
      {{1, 0, 3}, R.Right - 3 - TW + 1 - R.Left},
      {{2, 0, 0}, (R.Right - R.Left - TW + 1) / 2},
      {{2, 0, 2}, (R.Right - R.Left - 2 - TW + 1) / 2},
  };
  for (const auto& C : Cases) EXPECT_EQ(RedLeft(C.P.HAlign, C.P.Shadow) - Left, C.Offset) << C.P.HAlign << C.P.Shadow;
  // With a shadow the centred text lies one pixel further left.
  EXPECT_EQ(RedLeft(2, 0) - RedLeft(2, 2), 1);
}

TEST_F(TextTest, ShadowIsGreyAndStateIsRestored) {
  MakeCanvas(120, 80, -40);
  Canvas->Font.Color = clRed;
  DrawTextLine(*Canvas, {10, 10, 110, 70}, "W", 0, 2);
  const TRect Grey = InkBox([](uint32_t P) { return P == 0x808080; });
  const TRect Red = InkBox([](uint32_t P) { return P == 0xFF0000; });
  ASSERT_LE(Grey.Left, Grey.Right);
  ASSERT_LE(Red.Left, Red.Right);
  EXPECT_EQ(Grey.Right - Red.Right, 2);
  EXPECT_EQ(Grey.Bottom - Red.Bottom, 2);
  Canvas->BrushStyle = bsSolid;
  Canvas->BrushColor = 0x00FF00;
  DrawTextLine(*Canvas, {10, 10, 110, 70}, "W", 0, 2);
  EXPECT_EQ(Canvas->Font.Color, clRed);
  EXPECT_EQ(Canvas->BrushStyle, bsSolid);
  // The solid brush fills the cell of the unmoved text.
  EXPECT_EQ(Pixel(10, 10), 0x00FF00u);
}

// Text output in copies against the same copies drawn one output at a time, on pixels with
// random bytes (the fourth byte included), on a bottom-up bitmap and a top-down block.
struct TCopiesCase {
  int32_t Height;
  const char* Text;
  bool Prefix;
  int32_t X, Y;
  std::vector<TTextCopy> Copies;
  int32_t Masked;  // how many copies come from a mask; -1 for every coloured one
};

std::vector<TTextCopy> Shadowed(int32_t Shadow, TBrushStyle FaceBrush) {
  std::vector<TTextCopy> Copies;
  for (int32_t S = Shadow; S >= 1; --S) Copies.push_back({S, S, bsClear, 0xFFFFFF, clGray});
  Copies.push_back({0, 0, FaceBrush, 0x00FF00, 0x0000C0});
  return Copies;
}

TEST_F(TextTest, CopiesGiveThePixelsOfSeparateOutputs) {
  const std::vector<TCopiesCase> Cases = {
      {-177, "A", true, 20, 0, Shadowed(9, bsClear), -1},
      {-120, "Qu", true, -15, 30, Shadowed(6, bsClear), 0},  // partly beyond the left edge
      {-90, "W", false, 340, 210, Shadowed(5, bsSolid), 0},  // beyond the right and bottom edges
      {-70, "gM", false, 40, 60, {{3, 3, bsSolid, 0x123456, 0x808080}, {0, 0, bsClear, 0, 0x00FFFFFF}}, -1},
      // No colour for the second copy; the third lies partly beyond the left edge.
      {-66, "Xy", true, 15, 15,
       {{1, 1, bsClear, 0, clGray}, {0, 0, bsClear, 0, 0x1FFFFFFF}, {-20, 1, bsClear, 0, 0x0000FF}}, 1},
      {-100, "A&b", true, 10, 10, Shadowed(5, bsClear), 0},  // an underline: drawn output by output
      {-40, "W", true, 10, 10, Shadowed(2, bsClear), 0},      // small glyphs come from the glyph cache
  };
  std::vector<TCopiesCase> All = Cases;
  // Texts wholly on the block at assorted heights and positions.
  std::mt19937 Rng(5);
  const char* Texts[] = {"A", "Qu", "W", "gM", "\xC3\x84", "ij"};
  for (int I = 0; I < 24; ++I) {
    const int32_t Height = -std::uniform_int_distribution<int32_t>(65, 150)(Rng);
    const int32_t X = std::uniform_int_distribution<int32_t>(20, 90)(Rng);
    const int32_t Y = std::uniform_int_distribution<int32_t>(20, 40)(Rng);
    const int32_t Shadow = std::uniform_int_distribution<int32_t>(1, 8)(Rng);
    All.push_back({Height, Texts[I % 6], I % 2 == 0, X, Y, Shadowed(Shadow, I % 3 == 0 ? bsSolid : bsClear), -1});
  }
  const int32_t W = 400, H = 260;
  for (const bool BottomUp : {true, false}) {
    for (const TCopiesCase& C : All) {
      std::vector<uint32_t> Copied(static_cast<size_t>(W) * H), Separate;
      for (uint32_t& P : Copied) P = Rng();
      Separate = Copied;
      const std::vector<uint32_t> Before = Copied;
      const auto Block = [&](std::vector<uint32_t>& Pixels) {
        return TPixelBlock{reinterpret_cast<uint8_t*>(Pixels.data()), W, H, BottomUp, false};
      };
      const auto Prepare = [&](TTextCanvas& T) {
        T.Font.Name = "Arial";
        T.Font.Style = fsBold;
        T.Font.Height = C.Height;
      };
      {
        TTextCanvas T(Block(Copied));
        Prepare(T);
        T.TextOutCopies(C.X, C.Y, C.Text, C.Prefix, C.Copies);
        const auto Coloured = std::count_if(C.Copies.begin(), C.Copies.end(),
                                            [](const TTextCopy& Copy) { return Copy.FontColor != 0x1FFFFFFF; });
        EXPECT_EQ(T.MaskedCopies(), C.Masked < 0 ? Coloured : C.Masked) << C.Text << " at height " << C.Height;
      }
      if (C.Masked < 0) {
        // A colourless copy after each one keeps every copy from being drawn only where the
        // next one does not replace it: the same pixels, exactly.
        std::vector<TTextCopy> Interleaved;
        for (const TTextCopy& Copy : C.Copies) {
          Interleaved.push_back(Copy);
          Interleaved.push_back({Copy.DX, Copy.DY, bsClear, 0, 0x1FFFFFFF});
        }
        std::vector<uint32_t> Whole = Before;
        TTextCanvas T(Block(Whole));
        Prepare(T);
        T.TextOutCopies(C.X, C.Y, C.Text, C.Prefix, Interleaved);
        EXPECT_TRUE(Whole == Copied) << C.Text << " at height " << C.Height;
      }
      {
        TTextCanvas T(Block(Separate));
        Prepare(T);
        for (const TTextCopy& Copy : C.Copies) {
          T.BrushStyle = Copy.BrushStyle;
          T.BrushColor = Copy.BrushColor;
          T.Font.Color = Copy.FontColor;
          if (C.Prefix)
            T.PrefixTextOut(C.X + Copy.DX, C.Y + Copy.DY, C.Text);
          else
            T.TextOut(C.X + Copy.DX, C.Y + Copy.DY, C.Text);
        }
      }
      // The toolkit rounds glyph outlines a little differently at different positions, so a
      // glyph drawn at two places may differ in a few edge pixels by a few steps of coverage;
      // a mask blends the same coverage at every place. Anything misplaced or blended wrongly
      // differs in many pixels or by much more.
      size_t Differ = 0, Inked = 0;
      int32_t Largest = 0;
      for (size_t I = 0; I < Copied.size(); ++I) {
        Inked += Separate[I] != Before[I] ? 1 : 0;
        if (Copied[I] == Separate[I]) continue;
        ++Differ;
        for (int Shift = 0; Shift < 32; Shift += 8)
          Largest = std::max(Largest, std::abs(static_cast<int32_t>((Copied[I] >> Shift) & 0xFF) -
                                               static_cast<int32_t>((Separate[I] >> Shift) & 0xFF)));
      }
      EXPECT_GT(Inked, 100u) << C.Text << " at height " << C.Height;
      EXPECT_LE(Differ * 100, Inked) << C.Text << " at height " << C.Height << (BottomUp ? " bottom-up" : " top-down");
      EXPECT_LE(Largest, 4) << C.Text << " at height " << C.Height << (BottomUp ? " bottom-up" : " top-down");
    }
  }
}

TEST_F(TextTest, DrawResultTellsWhetherALineWasCut) {
  MakeCanvas(200, 100);
  const int32_t W = Canvas->TextWidth("ABC");
  const int32_t LH = Canvas->TextHeight("W");
  EXPECT_FALSE(DrawTextInRect(*Canvas, {0, 0, W, 3 * LH}, 0, 0, "ABCDEFGH", true, 0));
  EXPECT_TRUE(DrawTextInRect(*Canvas, {0, 0, W, 2 * LH - 1}, 0, 0, "ABCDEFGH", true, 0));
  EXPECT_TRUE(DrawTextInRect(*Canvas, {0, 0, W, 3 * LH}, 0, 0, "ABCDEFGH", false, 0));
  EXPECT_TRUE(DrawTextLine(*Canvas, {0, 0, W, LH}, "ABCD", 0, 0));
  EXPECT_FALSE(DrawTextLine(*Canvas, {0, 0, W, LH}, "ABC", 0, 0));
  // An empty text draws nothing.
  Bitmap.Bar(clWhite, ef16);
  EXPECT_FALSE(DrawTextInRect(*Canvas, {0, 0, 100, 100}, 2, 1, "", true, 2));
  EXPECT_FALSE(DrawTextInRect(*Canvas, {0, 0, 100, 100}, 0, 0, "\n\n", true, 0));
  EXPECT_GT(Ink().Left, Ink().Right);
}

TEST_F(TextTest, PrefixMarkUnderlinesTheNextCharacter) {
  MakeCanvas(200, 60, -30);
  const auto Picture = [&](auto Draw) {
    Bitmap.Bar(clWhite, ef16);
    Draw();
    std::vector<uint32_t> P;
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
      for (int32_t X = 0; X < Bitmap.Width(); ++X) P.push_back(Pixel(X, Y));
    return P;
  };
  const auto Plain = Picture([&] { Canvas->TextOut(5, 5, "A&B"); });
  const auto Doubled = Picture([&] { Canvas->PrefixTextOut(5, 5, "A&&B"); });
  EXPECT_EQ(Plain, Doubled);
  const auto Unmarked = Picture([&] { Canvas->PrefixTextOut(5, 5, "AB"); });
  EXPECT_EQ(Unmarked, Picture([&] { Canvas->TextOut(5, 5, "AB"); }));
  const auto Marked = Picture([&] { Canvas->PrefixTextOut(5, 5, "A&B"); });
  // The only difference is a line under "B", below the baseline.
  const int32_t AWidth = Canvas->TextWidth("A"), ABWidth = Canvas->TextWidth("AB");
  int32_t Changed = 0;
  for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
    for (int32_t X = 0; X < Bitmap.Width(); ++X) {
      const size_t I = static_cast<size_t>(Y * Bitmap.Width() + X);
      if (Marked[I] == Unmarked[I]) continue;
      ++Changed;
      EXPECT_GE(X, 5 + AWidth);
      EXPECT_LT(X, 5 + ABWidth);
      EXPECT_GT(Y, 5 + Canvas->TextHeight("W") / 2);
    }
  EXPECT_GT(Changed, 0);
}

TEST_F(TextTest, ShadowTextColours) {
  MakeCanvas(160, 80, -40);  // 30 points: the shadow is 30 div 16 + 1 = 2 pixels away
  Bitmap.Bar(clBlack, ef16);
  DrawShadowText(*Canvas, 10, 10, "W", clWhite, clNone);
  EXPECT_EQ(Canvas->BrushStyle, bsClear);
  const TRect Front = InkBox([](uint32_t P) { return P == 0xFFFFFF; });
  const TRect Back = InkBox([](uint32_t P) { return P == 0xBFBFBF; });  // lightness 255 - 64
  ASSERT_LE(Back.Left, Back.Right);
  EXPECT_EQ(Back.Right - Front.Right, 2);
  EXPECT_EQ(Back.Bottom - Front.Bottom, 2);
  // A dark font colour gets a lighter shadow.
  Bitmap.Bar(clWhite, ef16);
  DrawShadowText(*Canvas, 10, 10, "W", 0x000080, clNone);
  const uint32_t HLS = RGBToHLS(0x000080);
  const TColor Lighter = HLSToRGB((HLS & 0xFF00FFFFu) | ((((HLS >> 16) & 0xFF) + 64) << 16));
  const uint32_t LighterPixel = ((Lighter & 0xFF) << 16) | (Lighter & 0xFF00) | ((Lighter >> 16) & 0xFF);
  EXPECT_LE(InkBox([&](uint32_t P) { return P == LighterPixel; }).Left, 159);
  // With a background colour the shadow is drawn on a cell of it in the mix of both colours.
  Bitmap.Bar(clWhite, ef16);
  DrawShadowText(*Canvas, 10, 10, "W", clBlack, 0x00FF00);
  EXPECT_EQ(Pixel(12, 12), 0x00FF00u);
  EXPECT_LE(InkBox([](uint32_t P) { return P == 0x007F00; }).Left, 159);
  EXPECT_EQ(Canvas->BrushStyle, bsClear);
}

TEST_F(TextTest, EmbossedTextLayers) {
  MakeCanvas(160, 80, -40);
  const TRect R{0, 0, 159, 79};
  const auto Picture = [&] {
    std::vector<uint32_t> P;
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
      for (int32_t X = 0; X < Bitmap.Width(); ++X) P.push_back(Pixel(X, Y));
    return P;
  };
  Bitmap.Bar(clBlack, ef16);
  DrawEmbossedText(*Canvas, R, "W", 2, 1, clWhite, clRed, 0xFF0000);
  const std::vector<uint32_t> Embossed = Picture();
  EXPECT_EQ(Canvas->Font.Color, clWhite);
  // Five layers: both diagonals in the mix, down-right, up-left, then the text itself.
  Bitmap.Bar(clBlack, ef16);
  const struct {
    int32_t DX, DY;
    TColor Color;
  } Layers[] = {{1, -1, 0x7F007F}, {-1, 1, 0x7F007F}, {1, 1, 0xFF0000}, {-1, -1, clRed}, {0, 0, clWhite}};
  for (const auto& L : Layers) {
    Canvas->Font.Color = L.Color;
    DrawTextInRect(*Canvas, {R.Left + L.DX, R.Top + L.DY, R.Right + L.DX, R.Bottom + L.DY}, 2, 1, "W", true, 0);
  }
  EXPECT_EQ(Embossed, Picture());
  // Each colour shows somewhere: the layers are really offset.
  for (uint32_t C : {0xFFFFFFu, 0xFF0000u, 0x0000FFu, 0x7F007Fu})
    EXPECT_NE(std::count(Embossed.begin(), Embossed.end(), C), 0) << std::hex << C;
}

class RasterFontTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* Source = std::getenv("VORKLE_SOURCE_DIR");
    ASSERT_NE(Source, nullptr);
    Folder = std::string(Source) + "/data/Graphics/";
    ASSERT_TRUE(LoadRasterFont(fs8x8, RasterFontFileName(fs8x8, Folder)));
    ASSERT_TRUE(LoadRasterFont(fs6x8, RasterFontFileName(fs6x8, Folder)));
    ASSERT_TRUE(LoadRasterFont(fs8x16, RasterFontFileName(fs8x16, Folder)));
    Sheet.SetSize(8, 224 * 8, clNone);
  }
  void TearDown() override { FreeRasterFonts(); }

  static uint32_t At(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }
  // True where the glyph of character Code has a white pixel (read from the sheet file).
  bool GlyphPixel(TRasterFontStyle Style, int32_t Code, int32_t X, int32_t Y) {
    if (Glyphs[Style] == nullptr) {
      Glyphs[Style] = std::make_unique<TPicturePixels>();
      EXPECT_TRUE(ReadPicturePixels(RasterFontFileName(Style, Folder), *Glyphs[Style]));
    }
    const TPicturePixels& P = *Glyphs[Style];
    const int32_t Row = (Code - 32) * RasterFontHeights[Style] + Y;
    return P.Pixels[static_cast<size_t>(Row * P.Width + X)] == 0xFFFFFF;
  }

  std::string Folder;
  TDBitmap Sheet;
  std::unique_ptr<TPicturePixels> Glyphs[3];
};

TEST_F(RasterFontTest, SheetsHaveOneGlyphPerCharacter) {
  for (int S = fs6x8; S <= fs8x16; ++S) {
    TPicturePixels P;
    ASSERT_TRUE(ReadPicturePixels(RasterFontFileName(static_cast<TRasterFontStyle>(S), Folder), P));
    EXPECT_EQ(P.Width, RasterFontWidths[S]);
    EXPECT_EQ(P.Height, (LastRasterGlyph - FirstRasterGlyph + 1) * RasterFontHeights[S]);
    EXPECT_TRUE(P.HasTransparentColor);
    EXPECT_EQ(P.TransparentColor, clBlack);
    // A space is blank; "A" has white pixels.
    int32_t SpaceInk = 0, AInk = 0;
    for (int32_t Y = 0; Y < RasterFontHeights[S]; ++Y)
      for (int32_t X = 0; X < P.Width; ++X) {
        SpaceInk += GlyphPixel(static_cast<TRasterFontStyle>(S), ' ', X, Y);
        AInk += GlyphPixel(static_cast<TRasterFontStyle>(S), 'A', X, Y);
      }
    EXPECT_EQ(SpaceInk, 0);
    EXPECT_GT(AInk, 6);
  }
}

TEST_F(RasterFontTest, GlyphsAreRecoloured) {
  const struct {
    TColor Font, Back, ExpectInk, ExpectBack;
  } Cases[] = {
      {clRed, 0xFF0000, clRed, 0xFF0000},
      {clWhite, clBlack, clWhite, clBlack},
      {clBlack, clWhite, clBlack, clWhite},  // font colour equal to the sheet's background
      {clBlack, 0x00FF00, clBlack, 0x00FF00},
      {0x00FF00, clNone, 0x00FF00, 0x123456},  // the background does not show
      {clBlack, clNone, clBlack, 0x123456},
  };
  for (const auto& C : Cases) {
    TDBitmap B;
    B.SetSize(40, 20, 0x123456);
    FTextOut(B, 3, 2, fs8x8, C.Font, C.Back, ef16, "Ag");
    for (int32_t I = 0; I < 2; ++I)
      for (int32_t Y = 0; Y < 8; ++Y)
        for (int32_t X = 0; X < 8; ++X) {
          const bool Ink = GlyphPixel(fs8x8, "Ag"[I], X, Y);
          const TColor Want = Ink ? C.ExpectInk : C.ExpectBack;
          ASSERT_EQ(At(B, 3 + 8 * I + X, 2 + Y), static_cast<uint32_t>(Want & 0xFF) << 16 |
                                                     (Want & 0xFF00) | ((Want >> 16) & 0xFF))
              << std::hex << C.Font << " " << C.Back << " at " << X << "," << Y;
        }
    EXPECT_EQ(At(B, 2, 2), 0x563412u);
    EXPECT_EQ(At(B, 19, 2), 0x563412u);
    EXPECT_EQ(At(B, 3, 1), 0x563412u);
  }
}

TEST_F(RasterFontTest, TextIsLimitedAndEffectsBlend) {
  TDBitmap B;
  B.SetSize(2000, 20, clBlack);
  FTextOut(B, 0, 0, fs6x8, clWhite, 0x0000FF, ef16, std::string(300, ' '));
  EXPECT_EQ(At(B, 255 * 6 - 1, 7), 0xFF0000u);
  EXPECT_EQ(At(B, 255 * 6, 0), 0u);
  EXPECT_EQ(At(B, 255 * 6 - 1, 8), 0u);
  // A half blend of a blue background over black.
  B.Bar(clBlack, ef16);
  FTextOut(B, 0, 0, fs8x16, clWhite, 0xFF0000, ef08, " ");
  EXPECT_EQ(At(B, 4, 10), 0x00007Fu);
  // A character without a glyph is a blank cell; text after it keeps its place.
  B.Bar(clBlack, ef16);
  FTextOut(B, 0, 0, fs8x8, clWhite, 0x0000FF, ef16, "\xE2\x82\xAC!");
  for (int32_t X = 0; X < 8; ++X)
    for (int32_t Y = 0; Y < 8; ++Y) ASSERT_EQ(At(B, X, Y), 0xFF0000u);
  int32_t Bang = 0;
  for (int32_t X = 8; X < 16; ++X)
    for (int32_t Y = 0; Y < 8; ++Y) Bang += At(B, X, Y) == 0xFFFFFFu;
  EXPECT_GT(Bang, 2);
}

TEST_F(RasterFontTest, MissingSheetDrawsNothing) {
  EXPECT_FALSE(LoadRasterFont(fs8x8, Folder + "NoSuchFont.png"));
  TDBitmap B;
  B.SetSize(30, 10, 0x123456);
  FTextOut(B, 0, 0, fs8x8, clWhite, clBlack, ef16, "AB");
  for (int32_t X = 0; X < 30; ++X) ASSERT_EQ(At(B, X, 3), 0x563412u);
}

}  // namespace
