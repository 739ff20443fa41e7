// The picture control: one fill per invalidation before the next paint, the buffer copied to
// the window, fill errors, the scroll-bar layout, offsets, zoom, coordinates, picture drawing
// and the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/uRandom.h"
#include "messages/uMessages.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uDImage.h"

namespace {

// Fixture that gives each test a fresh 200 x 200 control with 10-pixel scroll bars and counts
// every composition of the buffer in Fills.
class DImageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }

  void SetUp() override {
    Image = std::make_unique<TDImage>();
    Image->ScrollBarVWidth = 10;
    Image->ScrollBarHHeight = 10;
    Image->resize(200, 200);
    Image->OnFill = [this](TDImage&) { ++Fills; };
  }

  // Shows the control and lets the first paint happen.
  void ShowAndSettle() {
    // processEvents lets the queued fill and the first paint run; repaint then forces a
    // synchronous paint, so the buffer is composed before the test looks at it.
    Image->show();
    QApplication::processEvents();
    Image->repaint();
  }

  std::unique_ptr<TDImage> Image;
  int Fills = 0;
};

// A pixel of the bitmap as 0x00RRGGBB.
uint32_t PixelRGB(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }

// A colour (0x00BBGGRR, system colours resolved) as 0x00RRGGBB.
uint32_t ColorRGB(TColor C) {
  // Swaps the outer bytes, so red moves from the low byte to the high one, which makes a colour
  // comparable with buffer pixels and QImage pixels.
  const uint32_t V = static_cast<uint32_t>(ResolveColor(C)) & 0xFFFFFF;
  return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}

// A W x H user bitmap whose pixel (x, y) has the colour (x + 1, y + 1, 7) as red, green, blue.
std::unique_ptr<TDBitmap> Pattern(int32_t W, int32_t H) {
  auto B = std::make_unique<TDBitmap>();
  B->SetSize(W, H, clBlack);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X) B->GetPixelAddr(X, Y)->L = ((X + 1) << 16) | ((Y + 1) << 8) | 7;
  return B;
}

// Gives the same value Pattern stores at (X, Y).
uint32_t PatternRGB(int32_t X, int32_t Y) { return ((X + 1) << 16) | ((Y + 1) << 8) | 7; }

TEST_F(DImageTest, BackgroundIsNeverErased) {
  // The control is expected to paint its whole area itself, with no background erased beforehand.
  EXPECT_TRUE(Image->testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_TRUE(Image->testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_EQ(Image->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(Image->DisplayMode(), dmFitImage);
  EXPECT_EQ(Image->Zoom(), 1.0);
}

TEST_F(DImageTest, EveryInvalidationGivesExactlyOneFillBeforeThePaint) {
  ShowAndSettle();
  ASSERT_EQ(Fills, 1) << "the first paint composes the buffer once";
  struct Case {
    int Invalidations;
    int ExpectedFills;
  };
  // Any number of invalidations before a paint must give exactly one fill, five included, and two
  // repaints with no invalidation must give none.
  for (const Case& C : {Case{0, 0}, Case{1, 1}, Case{5, 1}}) {
    Fills = 0;
    for (int I = 0; I < C.Invalidations; ++I) Image->Invalidate();
    Image->repaint();
    Image->repaint();
    EXPECT_EQ(Fills, C.ExpectedFills) << C.Invalidations << " invalidations";
    // The pending-fill flag must be cleared once the buffer has been composed.
    EXPECT_FALSE(Image->NeedFill());
  }
}

// Showing composes the buffer from the event loop before any paint asks for it; the paint
// then only copies it.
TEST_F(DImageTest, ShowingComposesTheBufferAheadOfThePaint) {
  Image->setAttribute(Qt::WA_DontShowOnScreen);  // no window system paint of its own
  Image->show();
  EXPECT_EQ(Fills, 0) << "not inside show itself";
  // Delivering the queued meta-call events runs the fill without any paint; the buffer is then
  // sized to the control's width of 200.
  QCoreApplication::sendPostedEvents(Image.get(), QEvent::MetaCall);
  EXPECT_EQ(Fills, 1);
  EXPECT_FALSE(Image->NeedFill());
  EXPECT_EQ(Image->Bitmap().Width(), 200);
  Image->repaint();
  EXPECT_EQ(Fills, 1) << "the paint found the buffer composed";
  // Hidden again before the queued fill runs: nothing is composed for it.
  Image->hide();
  Image->Invalidate();
  Image->show();
  Image->hide();
  // The queued fill finds the control hidden again, so it composes nothing and the count stays at
  // 1.
  QCoreApplication::sendPostedEvents(Image.get(), QEvent::MetaCall);
  EXPECT_EQ(Fills, 1);
}

TEST_F(DImageTest, ResizeFillsAgainAtTheNewSize) {
  ShowAndSettle();
  Fills = 0;
  // A resize reallocates the buffer at 120 x 80 and composes it once.
  Image->resize(120, 80);
  QApplication::processEvents();
  Image->repaint();
  EXPECT_EQ(Fills, 1);
  EXPECT_EQ(Image->Bitmap().Width(), 120);
  EXPECT_EQ(Image->Bitmap().Height(), 80);
}

TEST_F(DImageTest, WindowShowsTheBufferAsComposed) {
  // The handler draws into the buffer in TColor order; the grab must show those pixels unchanged
  // in the window.
  Image->OnFill = [](TDImage& S) {
    S.Bitmap().Bar(0, 0, 199, 199, 0x00336699, ef16);
    S.Bitmap().Bar(10, 20, 29, 39, 0x000000FF, ef16);
  };
  Image->show();
  const QImage Shot = Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Shot.width(), 200);
  EXPECT_EQ(Shot.pixel(0, 0) & 0xFFFFFF, ColorRGB(0x00336699));
  EXPECT_EQ(Shot.pixel(15, 25) & 0xFFFFFF, ColorRGB(0x000000FF));
  EXPECT_EQ(Shot.pixel(30, 25) & 0xFFFFFF, ColorRGB(0x00336699));
  EXPECT_EQ(PixelRGB(Image->Bitmap(), 15, 25), ColorRGB(0x000000FF));
}

TEST_F(DImageTest, WithoutFillHandlerTheBufferHasTheWorkspaceColour) {
  // With no handler, the whole buffer is expected to be painted in clAppWorkSpace.
  Image->OnFill = nullptr;
  ShowAndSettle();
  ASSERT_FALSE(Image->Bitmap().Empty());
  for (auto [X, Y] : {std::pair{0, 0}, std::pair{199, 199}, std::pair{100, 57}})
    EXPECT_EQ(PixelRGB(Image->Bitmap(), X, Y), ColorRGB(clAppWorkSpace));
}

TEST_F(DImageTest, FillErrorIsReportedAndThePaintCompletes) {
  ClearMessages();
  // The handler draws and then throws; the control must catch the exception, keep what was drawn,
  // finish the paint and still clear NeedFill.
  Image->OnFill = [](TDImage& S) {
    S.Bitmap().Bar(0, 0, 9, 9, 0x0000FF00, ef16);
    throw std::runtime_error("Board drawing failed.");
  };
  ShowAndSettle();
  EXPECT_FALSE(Image->NeedFill());
  EXPECT_EQ(PixelRGB(Image->Bitmap(), 5, 5), ColorRGB(0x0000FF00)) << "what was drawn stays";
  const QImage Shot = Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Shot.pixel(5, 5) & 0xFFFFFF, ColorRGB(0x0000FF00));
  // Events are processed before the message list is read, so an error report that was queued is
  // counted as well.
  QApplication::processEvents();
  ASSERT_GE(MessageCount(), 1);
  const TIgnore& Last = MessageAt(MessageCount() - 1);
  EXPECT_EQ(Last.Text, "Board drawing failed.");
  EXPECT_EQ(Last.MsgType, mlError);
  ClearMessages();
}

// A user picture size and zoom, the bar types expected for them (0 none, 1 shown), and the largest
// visible width and height.
struct LayoutCase {
  int32_t UserW, UserH;
  double Zoom;
  uint8_t HType, VType;
  int32_t NowMaxWidth, NowMaxHeight;
};

TEST_F(DImageTest, ScrollBarLayoutForBuffer200x200AndBars10) {
  const LayoutCase Cases[] = {
      {100, 100, 1, 0, 0, 200, 200},  // fits
      {201, 100, 1, 1, 0, 200, 190},  // one pixel wider: horizontal bar only
      {201, 195, 1, 1, 1, 190, 190},  // ... and the height no longer fits beside it
      {195, 195, 1, 0, 0, 200, 200},  // fits when no bar is shown
      {195, 201, 1, 1, 1, 190, 190},  // vertical bar takes the width away
      {100, 201, 1, 0, 1, 190, 200},  // vertical bar only
      {101, 50, 2, 1, 0, 200, 190},   // zoomed to 202 x 100
  };
  // A bar is needed when the zoomed picture is larger than the area. A horizontal bar reduces the
  // height to 190, which can make a vertical bar necessary, and that bar in turn reduces the width
  // to 190.
  for (const LayoutCase& C : Cases) {
    auto User = Pattern(C.UserW, C.UserH);
    Image->SetUserBitmap(User.get());
    Image->SetDisplayMode(dmCustom);
    Image->SetZoom(C.Zoom);
    Image->ComputeLayout(200, 200);
    EXPECT_EQ(Image->HorzBarType(), C.HType) << C.UserW << "x" << C.UserH;
    EXPECT_EQ(Image->VertBarType(), C.VType) << C.UserW << "x" << C.UserH;
    EXPECT_EQ(Image->NowMaxWidth(), C.NowMaxWidth) << C.UserW << "x" << C.UserH;
    EXPECT_EQ(Image->NowMaxHeight(), C.NowMaxHeight) << C.UserW << "x" << C.UserH;
    // The picture is detached before User is destroyed at the end of the iteration.
    Image->SetUserBitmap(nullptr);
  }
}

TEST_F(DImageTest, ScrollToLimitsTheOffsets) {
  Image->SetDisplayMode(dmCustom);
  auto Small = Pattern(50, 50);
  Image->SetUserBitmap(Small.get());
  // A 50 x 50 picture fits, so any request gives offset (0, 0).
  Image->ScrollTo(-5, 10);
  EXPECT_EQ(Image->GetImageOffset(), (TPoint{0, 0}));

  auto Large = Pattern(500, 300);
  // With both bars the visible area is 190 x 190, so the largest offsets are 500 - 190 = 310 and
  // 300 - 190 = 110.
  Image->SetUserBitmap(Large.get());  // both bars: area 190 x 190
  struct Case {
    TPoint Asked, Expected;
  };
  for (const Case& C : {Case{{100, 50}, {100, 50}}, Case{{1000, 1000}, {310, 110}}, Case{{-1, -7}, {0, 0}},
                        Case{{310, 110}, {310, 110}}}) {
    Image->ScrollTo(C.Asked);
    EXPECT_EQ(Image->GetImageOffset(), C.Expected) << C.Asked.X << "," << C.Asked.Y;
    int32_t X = C.Asked.X, Y = C.Asked.Y;
    // OffsetRange clamps the same way, in place, without scrolling.
    Image->OffsetRange(X, Y);
    EXPECT_EQ((TPoint{X, Y}), C.Expected);
  }
  Image->ScrollHome();
  EXPECT_EQ(Image->OfsY(), 0);
  Image->ScrollEnd();
  EXPECT_EQ(Image->OfsY(), 110);
  // Scrolling up by two lines from the end moves OfsY back by 2 * LineStep.
  Image->CursorDownUp(-2);
  EXPECT_EQ(Image->OfsY(), 110 - 2 * TDImage::LineStep);
}

TEST_F(DImageTest, OffsetOnRectScrollsTheLeastAmount) {
  Image->SetDisplayMode(dmCustom);
  auto Large = Pattern(1000, 1000);
  Image->SetUserBitmap(Large.get());  // area 190 x 190
  struct Case {
    TPoint Start;
    TRect Rect;
    TPoint Expected;
  };
  // The rectangles are inclusive: one to the right is scrolled until its right edge 510 is the
  // last visible column, 510 - 190 + 1 = 321, and one below gives 300 - 190 + 1 = 111; a rectangle
  // to the left puts its left edge 350 at the border, while Y stays at 400 because rows 450..460
  // are already visible.
  const Case Cases[] = {
      {{0, 0}, {10, 10, 50, 50}, {0, 0}},          // already visible
      {{0, 0}, {500, 20, 510, 30}, {321, 0}},      // right of the area: far edge at the border
      {{400, 400}, {350, 450, 360, 460}, {350, 400}},  // left of the area: near edge at the border
      {{0, 100}, {0, 250, 5, 300}, {0, 111}},      // below
      {{0, 0}, {180, 0, 200, 5}, {11, 0}},         // partly outside
  };
  for (const Case& C : Cases) {
    Image->ScrollTo(C.Start);
    ASSERT_EQ(Image->GetImageOffset(), C.Start);
    Image->OffsetOnRect(C.Rect);
    EXPECT_EQ(Image->GetImageOffset(), C.Expected) << C.Rect.Left << "," << C.Rect.Top;
  }
}

TEST_F(DImageTest, ZoomAboutTheCentreKeepsTheCentrePoint) {
  Image->SetDisplayMode(dmCustom);
  // At height 100 there is no vertical bar, so the area stays 200 wide.
  auto Wide = Pattern(400, 100);
  Image->SetUserBitmap(Wide.get());
  ASSERT_EQ(Image->NowMaxWidth(), 200);
  int Changes = 0;
  Image->OnZoomChange = [&](TDImage&) { ++Changes; };
  // The centre column 100 becomes 200 at zoom 2, and half the 200-pixel width before it gives an
  // offset of 100.
  Image->ZoomAboutCenter(2);
  EXPECT_EQ(Image->OfsX(), 100);
  EXPECT_EQ(Image->Zoom(), 2.0);
  EXPECT_EQ(Image->GetActualZoom(), 2.0);
  EXPECT_EQ(Changes, 1);
  Image->ZoomAboutCenter(2);
  // Only a real change of zoom calls OnZoomChange.
  EXPECT_EQ(Changes, 1) << "the same zoom changes nothing";
  Image->ZoomAboutCenter(0);
  EXPECT_EQ(Image->Zoom(), 1.0) << "zero counts as 1";
}

TEST_F(DImageTest, CoordinateConversions) {
  Image->SetDisplayMode(dmCustom);
  auto User = Pattern(1000, 1000);
  Image->SetUserBitmap(User.get());
  Image->SetUserArea({10, 20, 909, 919});
  Image->SetZoom(2);
  Image->ScrollTo(30, 40);
  ASSERT_EQ(Image->GetImageOffset(), (TPoint{30, 40}));
  // Screen to picture is (screen + offset) / zoom + the user-area origin: (70 + 30) / 2 + 10 = 60
  // and (60 + 40) / 2 + 20 = 70. GetPoint is expected to invert this.
  const TFloPoint L = Image->SToL({70, 60});
  EXPECT_DOUBLE_EQ(L.X, (70 + 30) / 2.0 + 10);
  EXPECT_DOUBLE_EQ(L.Y, (60 + 40) / 2.0 + 20);
  EXPECT_EQ(Image->GetPoint(L.X, L.Y), (TPoint{70, 60}));
  // GetFloPoint goes the other way: (10.25 - 10) * 2 - 30 = 0.5 - 30 and (20.75 - 20) * 2 - 40 =
  // 1.5 - 40.
  const TFloPoint F = Image->GetFloPoint(10.25, 20.75);
  EXPECT_DOUBLE_EQ(F.X, 0.5 - 30);
  EXPECT_DOUBLE_EQ(F.Y, 1.5 - 40);
  // Halves go to the even neighbour.
  Image->ScrollTo(0, 0);
  Image->SetZoom(0.5);
  struct Case {
    double X;
    int32_t Expected;
  };
  // At zoom 0.5 with the area starting at 10: 11 gives 0.5, which goes to 0; 13 gives 1.5, which
  // goes to 2; 15 gives 2.5, which goes to 2; 17 gives 3.5, which goes to 4; 12 gives exactly 1.
  for (const Case& C : {Case{11, 0}, Case{13, 2}, Case{15, 2}, Case{17, 4}, Case{12, 1}})
    EXPECT_EQ(Image->GetPosX(C.X), C.Expected) << C.X;
}

TEST_F(DImageTest, ZoomedPictureIsDrawnWithNearestPixels) {
  Image->OnFill = nullptr;
  Image->SetDisplayMode(dmCustom);
  auto User = Pattern(4, 4);
  Image->SetUserBitmap(User.get());
  Image->SetZoom(2);
  ShowAndSettle();
  const TDBitmap& B = Image->Bitmap();
  for (int32_t Y = 0; Y < 8; ++Y)
    for (int32_t X = 0; X < 8; ++X) ASSERT_EQ(PixelRGB(B, X, Y), PatternRGB(X / 2, Y / 2)) << X << "," << Y;
  EXPECT_EQ(PixelRGB(B, 8, 0), ColorRGB(clAppWorkSpace)) << "beyond the picture";
  EXPECT_EQ(PixelRGB(B, 0, 8), ColorRGB(clAppWorkSpace));
  // When enlarging, the user picture itself is expected to be the source, with no reduced copy.
  EXPECT_EQ(Image->SmallerBitmap(), User.get());
  EXPECT_EQ(Image->GetDisplayedArea().Left, 0);
}

TEST_F(DImageTest, ReducedPictureComesFromTheCachedCopy) {
  Image->OnFill = nullptr;
  Image->SetDisplayMode(dmCustom);
  auto User = Pattern(8, 8);
  Image->SetUserBitmap(User.get());
  Image->SetZoom(0.5);
  ShowAndSettle();
  const TDBitmap* Reduced = Image->SmallerBitmap();
  ASSERT_NE(Reduced, nullptr);
  ASSERT_NE(Reduced, User.get());
  EXPECT_EQ(Reduced->Width(), 4);
  for (int32_t Y = 0; Y < 4; ++Y)
    for (int32_t X = 0; X < 4; ++X) EXPECT_EQ(PixelRGB(Image->Bitmap(), X, Y), PatternRGB(2 * X, 2 * Y));
  EXPECT_EQ(PixelRGB(Image->Bitmap(), 4, 4), ColorRGB(clAppWorkSpace));
  Image->Invalidate();
  Image->repaint();
  // Refilling at the same zoom must reuse the same copy rather than make a new one; zooming in
  // goes back to the user picture.
  EXPECT_EQ(Image->SmallerBitmap(), Reduced) << "kept while the zoomed size stays";
  Image->SetZoom(2);
  Image->repaint();
  EXPECT_EQ(Image->SmallerBitmap(), User.get());
}

TEST_F(DImageTest, PixelGridFromZoom3) {
  Image->OnFill = nullptr;
  Image->SetDisplayMode(dmCustom);
  auto User = Pattern(10, 10);
  Image->SetUserBitmap(User.get());
  Image->GrateColor = clWhite;
  Image->SetGrate(true);
  for (double Z : {2.0, 4.0}) {
    Image->SetZoom(Z);
    ShowAndSettle();
    // The grid is expected only from zoom 3 upwards: at zoom 4, column 4 lies on a grid line and
    // differs from the plain pattern, while column 5 between lines keeps the picture colour, which
    // is the pixel at source (5 / Z, 1 / Z).
    const bool Grid = Z >= 3;
    const uint32_t Plain = PatternRGB(static_cast<int>(4 / Z), static_cast<int>(1 / Z));
    EXPECT_EQ(PixelRGB(Image->Bitmap(), 4, 1) != Plain, Grid) << "line column, zoom " << Z;
    EXPECT_EQ(PixelRGB(Image->Bitmap(), 5, 1), PatternRGB(static_cast<int>(5 / Z), static_cast<int>(1 / Z)))
        << "between lines, zoom " << Z;
  }
}

TEST_F(DImageTest, FitImageModeSetsTheZoomAtTheFill) {
  auto User = Pattern(100, 50);
  Image->SetUserBitmap(User.get());
  ShowAndSettle();
  // In fit mode the fill chooses zoom 2, the largest at which 100 x 50 still fits into 200 x 200.
  EXPECT_EQ(Image->Zoom(), 2.0);
  Image->SetDisplayMode(dmCustom);
  Image->SetZoom(1.5);
  Image->repaint();
  EXPECT_EQ(Image->Zoom(), 1.5) << "custom keeps the zoom";
}

TEST_F(DImageTest, ClipboardGetsTheComposedBuffer) {
  QClipboard* Clipboard = QGuiApplication::clipboard();
  Clipboard->setText("before");
  // Before any fill, copying succeeds but the clipboard is left with neither an image nor the
  // previous text.
  EXPECT_TRUE(Image->ToClipboard());
  EXPECT_TRUE(Clipboard->image().isNull()) << "nothing composed yet";
  EXPECT_TRUE(Clipboard->text().isEmpty());

  Image->OnFill = [](TDImage& S) {
    S.Bitmap().Bar(0, 0, 199, 199, 0x00102030, ef16);
    S.Bitmap().Bar(0, 0, 0, 0, 0x00FF0000, ef16);
  };
  ShowAndSettle();
  EXPECT_TRUE(Image->ToClipboard());
  QImage Picture = Clipboard->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Picture.size(), QSize(200, 200));
  EXPECT_EQ(Picture.pixel(0, 0) & 0xFFFFFF, ColorRGB(0x00FF0000));
  EXPECT_EQ(Picture.pixel(100, 100) & 0xFFFFFF, ColorRGB(0x00102030));

  Clipboard->setText("again");
  QKeyEvent CtrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
  // Ctrl+C sent to the control is expected to copy the composed buffer just as ToClipboard does.
  QApplication::sendEvent(Image.get(), &CtrlC);
  Picture = Clipboard->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Picture.size(), QSize(200, 200)) << "Ctrl+C copies the picture";
  EXPECT_EQ(Picture.pixel(0, 0) & 0xFFFFFF, ColorRGB(0x00FF0000));
}

// The picture control with its fill made callable, bars 10 pixels thick, at 1:1.
class TFillableImage : public TDImage {
 public:
  // At 200 x 150 with both bars, the visible area is 190 x 140.
  explicit TFillableImage(TDBitmap* User) {
    ScrollBarVWidth = ScrollBarHHeight = 10;
    resize(200, 150);
    SetDisplayMode(dmCustom);
    SetUserBitmap(User);
  }
  // Composes the buffer with the same random numbers every time (the slider face is dithered).
  void FillNow() {
    // Reseeding before every fill makes two views dither in exactly the same way, so their buffers
    // can be compared pixel for pixel.
    RandSeed(7);
    Fill();
  }
  using TDImage::Fill;
};

// A picture whose neighbouring pixels all differ, so that a pixel taken from a wrong place shows.
std::unique_ptr<TDBitmap> Scrambled(int32_t W, int32_t H) {
  auto B = std::make_unique<TDBitmap>();
  B->SetSize(W, H, clBlack);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X) B->GetPixelAddr(X, Y)->L = (X * 2654435761u + Y * 40503u) & 0xFFFFFF;
  return B;
}

// The first pixel where two buffers differ, or "" when they are equal.
std::string FirstDifference(const TDBitmap& A, const TDBitmap& B) {
  // Returns a text rather than a flag, so a failing expectation names the first pixel that
  // differs.
  if (A.Width() != B.Width() || A.Height() != B.Height()) return "sizes differ";
  for (int32_t Y = 0; Y < A.Height(); ++Y)
    for (int32_t X = 0; X < A.Width(); ++X)
      if (A.GetPixelAddr(X, Y)->L != B.GetPixelAddr(X, Y)->L)
        return "pixel " + std::to_string(X) + "," + std::to_string(Y);
  return "";
}

// A view that is filled after every change moves the pixels it has when it only scrolled at 1:1;
// whatever the changes, its buffer equals that of a view composed anew at the same place.
TEST_F(DImageTest, ScrolledBufferEqualsAFreshlyComposedOne) {
  auto User = Scrambled(600, 500);
  TFillableImage Kept(User.get());
  // Kept is composed once at (100, 100) and then refilled after every step, so each step can reuse
  // pixels from the previous fill.
  Kept.ScrollTo(100, 100);
  Kept.FillNow();
  struct Step {
    const char* Name;
    std::function<void(TDImage&)> Change;
  };
  const auto Key = [](Qt::Key K) {
    return [K](TDImage& I) {
      QKeyEvent Event(QEvent::KeyPress, K, Qt::NoModifier);
      QApplication::sendEvent(&I, &Event);
    };
  };
  const auto By = [](int32_t DX, int32_t DY) {
    return [DX, DY](TDImage& I) { I.ScrollTo(I.GetImageOffset().X + DX, I.GetImageOffset().Y + DY); };
  };
  const Step Steps[] = {
      {"arrow right", Key(Qt::Key_Right)},
      {"arrow left", Key(Qt::Key_Left)},
      {"arrow down", Key(Qt::Key_Down)},
      {"arrow up", Key(Qt::Key_Up)},
      {"up and right", By(7, -13)},
      {"down and left", By(-5, 9)},
      {"nothing moved", By(0, 0)},
      {"one pixel short of the view's width", By(189, 0)},
      {"more than the view's height", By(0, 140)},
      {"to the end", Key(Qt::Key_End)},
      {"home", Key(Qt::Key_Home)},
      {"page right", Key(Qt::Key_PageDown)},
      {"zoom 2 and back", [](TDImage& I) { I.SetZoom(2); }},
      {"zoom 1", [](TDImage& I) { I.SetZoom(1); }},
      {"to the corner", By(-1000, -1000)},
  };
  for (const Step& S : Steps) {
    S.Change(Kept);
    Kept.FillNow();
    // Fresh is built from scratch at Kept's zoom and offset, and with the same seed, so its buffer
    // is the reference for the step.
    TFillableImage Fresh(User.get());
    Fresh.SetZoom(Kept.Zoom());
    Fresh.ScrollTo(Kept.GetImageOffset());
    Fresh.FillNow();
    // The offsets are compared first, so a buffer difference cannot come from two views that were
    // clamped differently.
    ASSERT_EQ(Fresh.GetImageOffset(), Kept.GetImageOffset()) << S.Name;
    EXPECT_EQ(FirstDifference(Kept.Bitmap(), Fresh.Bitmap()), "") << S.Name;
  }
}

// What the owner draws and what it changes in the picture are never moved along with a scroll.
TEST_F(DImageTest, ScrollingShowsPictureChangesAndNoOldOwnerDrawing) {
  auto User = Scrambled(600, 500);
  TFillableImage View(User.get());
  View.ScrollTo(100, 100);
  View.FillNow();
  // After scrolling from 100 to 124, source (150, 150) appears at buffer (150 - 124, 150 - 100) =
  // (26, 50).
  User->GetPixelAddr(150, 150)->L = 0x123456;  // buffer pixel (26, 50) after one step right
  // The change is announced, so the next fill must take that pixel from the picture rather than
  // from the pixels it kept.
  View.UserBitmapChanged();
  View.ScrollTo(124, 100);
  View.FillNow();
  EXPECT_EQ(View.Bitmap().GetPixelAddr(26, 50)->L & 0xFFFFFF, 0x123456u) << "announced change";

  bool Mark = true;
  // During one fill the owner marks buffer pixel (50, 50); after a scroll of 24 to the right, a
  // moved mark would land at (26, 50).
  View.OnFill = [&Mark](TDImage& I) {
    if (Mark) I.Bitmap().Bar(50, 50, 50, 50, 0x00FF00FF, ef16);
  };
  View.FillNow();
  Mark = false;
  View.ScrollTo(148, 100);
  View.FillNow();
  // Instead, (26, 50) must show source (26 + 148, 50 + 100) = (174, 150).
  EXPECT_EQ(View.Bitmap().GetPixelAddr(26, 50)->L & 0xFFFFFF, User->GetPixelAddr(174, 150)->L & 0xFFFFFF)
      << "the owner's mark of the previous fill is not moved";
}

}  // namespace
