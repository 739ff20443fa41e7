// The picture control's interactive half on a 400 x 300 control showing a 4000 x 3000 picture:
// scroll-bar geometry in the drawn pixels, the hit test, mouse dragging with its threshold,
// auto-repeat, the wheel, the keyboard, the zoom commands, the frame rate and the settings.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "settings/uDIniFile.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uDImage.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t Bar = 16;  // scroll-bar thickness and arrow length in these tests

class DImageInputTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
    Picture = std::make_unique<TDBitmap>();
    Picture->SetSize(4000, 3000, clBlack);
  }
  static void TearDownTestSuite() { Picture.reset(); }

  void SetUp() override {
    Window = std::make_unique<QWidget>();
    Window->setObjectName("fView");
    Image = new TDImage(Window.get());
    Image->setObjectName("Image1");
    Image->ScrollBarVWidth = Bar;
    Image->ScrollBarHHeight = Bar;
    Image->SetDisplayMode(dmCustom);
    Image->SetEnableZoom(true);
    Image->resize(400, 300);
    Window->resize(400, 300);
    Image->SetUserBitmap(Picture.get());
    Window->show();
    Window->activateWindow();
    Settle();
  }

  void TearDown() override {
    SetImageViewDialogs(nullptr, nullptr);
    SetTranslator(nullptr);
  }

  // Lets pending events (repaint included) run, then composes the buffer if still needed.
  void Settle() {
    QApplication::processEvents();
    Image->repaint();
  }

  // Waits for events for Ms milliseconds, sleeping between them.
  static void Wait(int Ms) {
    QEventLoop Loop;
    QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
    Loop.exec();
  }

  void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    const Qt::MouseButtons Buttons = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(HeldButtons);
    const QPointF P(X, Y);
    QMouseEvent E(Type, P, Image->mapToGlobal(P), Button, Buttons | (Type == QEvent::MouseButtonPress ? Button : Qt::NoButton), Mods);
    QApplication::sendEvent(Image, &E);
    if (Type == QEvent::MouseButtonPress) HeldButtons |= Button;
    if (Type == QEvent::MouseButtonRelease) HeldButtons &= ~Button;
  }
  void Press(int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, X, Y, Qt::LeftButton, Mods);
  }
  void Move(int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier) { Mouse(QEvent::MouseMove, X, Y, Qt::NoButton, Mods); }
  void Release(int X, int Y) { Mouse(QEvent::MouseButtonRelease, X, Y, Qt::LeftButton); }

  void Wheel(int Delta, Qt::KeyboardModifiers Mods = Qt::NoModifier, int X = 200, int Y = 150) {
    const QPointF P(X, Y);
    QWheelEvent E(P, Image->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Image, &E);
  }

  void Key(int KeyCode, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QKeyEvent E(QEvent::KeyPress, KeyCode, Mods);
    QApplication::sendEvent(Image, &E);
  }

  static std::unique_ptr<TDBitmap> Picture;  // 4000 x 3000, black
  std::unique_ptr<QWidget> Window;
  TDImage* Image = nullptr;  // owned by Window
  Qt::MouseButtons HeldButtons;
};

std::unique_ptr<TDBitmap> DImageInputTest::Picture;

uint32_t Pixel(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }

// The colour of a track's middle over a picture pixel of colour Under.
uint32_t TrackColorOver(TColor Under) {
  TDBitmap B;
  B.SetSize(1, 1, Under);
  B.Bar(0, 0, 0, 0, static_cast<TColor>(0xFF000000), ef12);  // clScrollBar
  return Pixel(B, 0, 0);
}

// The slider's extent read from the pixels of a scroll bar: along the bar's third line (inside
// the slider's frame, clear of the grip, which may reach beyond a short slider), the first and
// last pixel between the arrows that do not have the track's colour.
TSliderSpan SliderFromPixels(const TDBitmap& B, bool Horz, int32_t BarLength, TColor Under) {
  const int32_t Cross = Horz ? B.Height() - Bar + 2 : B.Width() - Bar + 2;
  const auto At = [&](int32_t A) { return Horz ? Pixel(B, A, Cross) : Pixel(B, Cross, A); };
  const uint32_t TrackColor = TrackColorOver(Under);
  TSliderSpan S{-1, -2};
  for (int32_t A = Bar; A < BarLength - Bar; ++A)
    if (At(A) != TrackColor) {
      if (S.First < 0) S.First = A;
      S.Last = A;
    }
  return S;
}

struct SliderCase {
  const char* Name;
  int32_t PictureW, PictureH;
  double Zoom;
  int32_t OfsX;
  int32_t First, Last;  // expected slider of the horizontal bar
  TColor Under;          // the picture's colour under the bar
};

// Area 384 x 284 with both bars (400 wide with only the horizontal bar), track = area - 32.
TEST_F(DImageInputTest, DrawnSliderMatchesTheBarGeometry) {
  const SliderCase Cases[] = {
      {"start", 4000, 3000, 1, 0, 16, 48, clBlack},          // L = 384 * 352 / 4000 = 33
      {"middle", 4000, 3000, 1, 1000, 104, 136, clBlack},    // 319 * 1000 / 3616 + 16 = 104
      {"end", 4000, 3000, 1, 3616, 335, 367, clBlack},       // the last offset: at the right arrow
      {"wide slider", 800, 3000, 1, 100, 60, 227, clBlack},  // L = 168, 184 * 100 / 416 + 16 = 60
      {"one pixel more", 385, 3000, 1, 1, 17, 367, clBlack}, // L = 351, the slider moves by one pixel
      // 30000 x 1 at zoom 256: 7,680,000 wide, only the horizontal bar; the slider gets its
      // minimum length 8 and 360 * offset overflows 32 bits beyond offset 5,965,232.
      {"64-bit middle", 30000, 1, 256, 3839800, 196, 203, clAppWorkSpace},
      {"64-bit end", 30000, 1, 256, 7679600, 376, 383, clAppWorkSpace},
  };
  for (const SliderCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto P = std::make_unique<TDBitmap>();
    P->SetSize(C.PictureW, C.PictureH, clBlack);
    Image->SetUserBitmap(P.get());
    Image->SetZoom(C.Zoom);
    Image->ScrollTo(C.OfsX, 0);
    Settle();
    ASSERT_EQ(Image->GetImageOffset().X, C.OfsX);
    EXPECT_EQ(Image->SliderH().First, C.First);
    EXPECT_EQ(Image->SliderH().Last, C.Last);
    const TSliderSpan Drawn = SliderFromPixels(Image->Bitmap(), true, Image->ScrollBarHWidth(), C.Under);
    EXPECT_EQ(Drawn.First, C.First);
    EXPECT_EQ(Drawn.Last, C.Last);
    Image->SetUserBitmap(Picture.get());
  }
}

TEST_F(DImageInputTest, VerticalBarMirrorsTheHorizontalOne) {
  Image->ScrollTo(1000, 1000);
  Settle();
  EXPECT_EQ(Image->ScrollBarVHeight(), 284);
  // L = 284 * 252 / 3000 = 23, start = 229 * 1000 / 2716 + 16 = 100.
  EXPECT_EQ(Image->SliderV().First, 100);
  EXPECT_EQ(Image->SliderV().Last, 122);
  const TSliderSpan Drawn = SliderFromPixels(Image->Bitmap(), false, Image->ScrollBarVHeight(), clBlack);
  EXPECT_EQ(Drawn.First, 100);
  EXPECT_EQ(Drawn.Last, 122);
  // The bars are drawn over the picture's edges only: the picture shows next to them.
  EXPECT_EQ(Pixel(Image->Bitmap(), 383, 283), 0u);
}

TEST_F(DImageInputTest, BarsAreLeftOutWhenTheyDoNotFit) {
  // Twice the arrow length is not less than the bar length: no bar is drawn or hit.
  Image->resize(32, 300);
  Settle();
  EXPECT_EQ(Image->ScrollBarHWidth(), 0);
  EXPECT_EQ(Image->HitTest(10, 295), mwScroll);
  // A picture that fits shows no bars at all.
  auto Small = std::make_unique<TDBitmap>();
  Small->SetSize(100, 100, clBlack);
  Image->resize(400, 300);
  Image->SetUserBitmap(Small.get());
  Settle();
  EXPECT_EQ(Image->ScrollBarHWidth(), 0);
  EXPECT_EQ(Image->ScrollBarVHeight(), 0);
  Image->SetUserBitmap(Picture.get());
}

TEST_F(DImageInputTest, HitTestNamesThePartUnderAPoint) {
  Image->ScrollTo(1000, 1000);  // horizontal slider 104 .. 136, vertical 100 .. 122
  Settle();
  const struct {
    int X, Y;
    TMouseAction Part;
  } Cases[] = {
      {200, 100, mwScroll},     {5, 290, mwScrollHD},    {50, 290, mwScrollHD2}, {104, 290, mwScrollH},
      {136, 290, mwScrollH},    {137, 290, mwScrollHU2}, {367, 290, mwScrollHU2}, {368, 290, mwScrollHU},
      {383, 290, mwScrollHU},   {390, 5, mwScrollVD},    {390, 50, mwScrollVD2},  {390, 110, mwScrollV},
      {390, 200, mwScrollVU2},  {390, 275, mwScrollVU},  {390, 290, mwScroll},    {-1, 5, mwScroll},
      {400, 5, mwScroll},       {5, 300, mwScroll},
  };
  for (const auto& C : Cases) EXPECT_EQ(Image->HitTest(C.X, C.Y), C.Part) << C.X << "," << C.Y;
}

// The mean red value of a rectangle (inclusive). The faces of arrows and sliders are dithered
// gradients, different at every fill; their mean tells the normal from the hot colours.
double MeanRed(const TDBitmap& B, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  double Sum = 0;
  for (int32_t Y = Y1; Y <= Y2; ++Y)
    for (int32_t X = X1; X <= X2; ++X) Sum += (Pixel(B, X, Y) >> 16) & 0xFF;
  return Sum / ((X2 - X1 + 1) * (Y2 - Y1 + 1));
}

TEST_F(DImageInputTest, BarPartsLightUpUnderTheMouseAndWhilePressed) {
  Image->ScrollTo(1000, 1000);  // horizontal slider 104 .. 136, right arrow 368 .. 383
  Settle();
  const TDBitmap& B = Image->Bitmap();
  const auto ArrowFace = [&] { return MeanRed(B, 370, 286, 381, 297); };
  const auto SliderFace = [&] { return MeanRed(B, 105, 286, 135, 287); };  // above the grip
  const auto ArrowFrame = [&] { return Pixel(B, 369, 285); };              // white, silver when pressed
  const auto SliderFrame = [&] { return Pixel(B, 104, 290); };             // light, dark when dragged
  const double ArrowPlain = ArrowFace(), SliderPlain = SliderFace();
  const uint32_t ArrowFramePlain = ArrowFrame(), SliderFramePlain = SliderFrame();
  int Entered = 0, Left = 0;
  Image->OnMouseEnter = [&](TDImage&) { ++Entered; };
  Image->OnMouseLeave = [&](TDImage& S) {
    EXPECT_EQ(S.MouseWhere(), mwNone) << "the control's bookkeeping comes first";
    ++Left;
  };
  QEnterEvent Enter(QPointF(375, 290), QPointF(375, 290), Image->mapToGlobal(QPointF(375, 290)));
  QApplication::sendEvent(Image, &Enter);
  EXPECT_EQ(Entered, 1);
  // Hot arrow: the lighter face colours.
  Move(375, 290);
  EXPECT_EQ(Image->MouseWhere(), mwScrollHU);
  Settle();
  EXPECT_GT(ArrowFace(), ArrowPlain + 10);
  EXPECT_EQ(ArrowFrame(), ArrowFramePlain);
  // Pressed arrow (its repeat runs): the pressed frame.
  Press(375, 290);
  Settle();
  EXPECT_NE(ArrowFrame(), ArrowFramePlain);
  Release(375, 290);
  Image->ScrollTo(1000, 1000);  // back from the arrow's step
  // Hot slider face; the dragged slider is sunken and no longer hot.
  Move(120, 290);
  Settle();
  EXPECT_GT(SliderFace(), SliderPlain + 10);
  EXPECT_NEAR(ArrowFace(), ArrowPlain, 3);
  Press(120, 290);
  Settle();
  EXPECT_NEAR(SliderFace(), SliderPlain, 3);
  EXPECT_NE(SliderFrame(), SliderFramePlain);
  Release(120, 290);
  Settle();
  EXPECT_EQ(SliderFrame(), SliderFramePlain);
  // Leaving the control: nothing is hot any more.
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(Image, &Leave);
  EXPECT_EQ(Left, 1);
  Settle();
  EXPECT_NEAR(SliderFace(), SliderPlain, 3);
  // Without HotTrack the parts keep their look under the mouse.
  Image->HotTrack = false;
  Move(375, 290);
  Settle();
  EXPECT_NEAR(ArrowFace(), ArrowPlain, 3);
}

TEST_F(DImageInputTest, TrackShowsTheHighlightWhileItsRepeatRuns) {
  Image->ScrollTo(1000, 1000);
  Settle();
  const TDBitmap& B = Image->Bitmap();
  const uint32_t Normal = TrackColorOver(clBlack);
  EXPECT_EQ(Pixel(B, 300, 291), Normal);
  Press(300, 291);  // track right of the slider: one page at once
  EXPECT_EQ(Image->GetImageOffset().X, 1384);
  Settle();
  TDBitmap Highlight;
  Highlight.SetSize(1, 1, clBlack);
  Highlight.Bar(0, 0, 0, 0, static_cast<TColor>(0xFF00000D), ef12);  // clHighlight
  EXPECT_EQ(Pixel(B, 370 - 4, 291), Pixel(Highlight, 0, 0));
  Release(300, 291);
  Settle();
  EXPECT_EQ(Pixel(B, 370 - 4, 291), Normal);
}

TEST_F(DImageInputTest, DraggingStartsAtEightPixels) {
  const struct {
    const char* Name;
    bool HandScroll;
    Qt::KeyboardModifiers Mods;
    int DX, DY;
    int32_t OfsX, OfsY;  // after the move, from (1000, 1000)
  } Cases[] = {
      {"7 right", true, Qt::NoModifier, -7, 0, 1000, 1000},
      {"8 right", true, Qt::NoModifier, -8, 0, 1008, 1000},
      {"7 down", true, Qt::NoModifier, 0, -7, 1000, 1000},
      {"8 down", true, Qt::NoModifier, 0, -8, 1000, 1008},
      {"7 both ways", true, Qt::NoModifier, 7, 7, 1000, 1000},
      {"no hand scroll", false, Qt::NoModifier, -30, -30, 1000, 1000},
      {"shift drags", false, Qt::ShiftModifier, -30, -20, 1030, 1020},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Image->HandScroll = C.HandScroll;
    Image->ScrollTo(1000, 1000);
    Press(200, 150, C.Mods);
    Move(200 + C.DX, 150 + C.DY, C.Mods);
    EXPECT_EQ(Image->GetImageOffset(), (TPoint{C.OfsX, C.OfsY}));
    Release(200 + C.DX, 150 + C.DY);
  }
  // Once past the threshold every movement counts, also the small ones after it.
  Image->HandScroll = true;
  Image->ScrollTo(1000, 1000);
  Press(200, 150);
  Move(190, 150);
  Move(188, 149);
  EXPECT_EQ(Image->GetImageOffset(), (TPoint{1012, 1001}));
  Release(188, 149);
}

TEST_F(DImageInputTest, PressFocusesAndShowsTheHandCursors) {
  Image->clearFocus();
  EXPECT_EQ(Image->MouseAction(), mwNone);
  Image->AreaCursor = QCursor(Qt::CrossCursor);
  Move(200, 150);
  EXPECT_EQ(Image->cursor().shape(), Qt::CrossCursor) << "nothing to drag without HandScroll or Shift";
  Move(200, 150, Qt::ShiftModifier);
  EXPECT_EQ(Image->cursor().shape(), Qt::OpenHandCursor);
  Image->HandScroll = true;
  Move(201, 150);
  EXPECT_EQ(Image->cursor().shape(), Qt::OpenHandCursor);
  Press(201, 150);
  EXPECT_TRUE(Image->hasFocus());
  EXPECT_EQ(Image->MouseAction(), mwScroll);
  EXPECT_EQ(Image->cursor().shape(), Qt::ClosedHandCursor);
  Release(201, 150);
  Move(110, 290);
  EXPECT_EQ(Image->cursor().shape(), Qt::ArrowCursor) << "over a scroll bar";
  // Nothing to scroll: the area cursor even with HandScroll.
  auto Small = std::make_unique<TDBitmap>();
  Small->SetSize(100, 100, clBlack);
  Image->SetUserBitmap(Small.get());
  Settle();
  Move(50, 50);
  EXPECT_EQ(Image->cursor().shape(), Qt::CrossCursor);
  Press(50, 50);
  EXPECT_EQ(Image->MouseAction(), mwNone);
  Release(50, 50);
  Image->SetUserBitmap(Picture.get());
}

TEST_F(DImageInputTest, SliderDragAndShiftJump) {
  Image->ScrollTo(1000, 1000);
  Settle();
  // Slider drag: 4000 * (x - start) div 352 + start offset, after the 8-pixel threshold.
  Press(110, 290);
  EXPECT_EQ(Image->MouseAction(), mwScrollH);
  Move(117, 290);
  EXPECT_EQ(Image->GetImageOffset().X, 1000);
  Move(130, 290);
  EXPECT_EQ(Image->GetImageOffset().X, 1000 + 4000 * 20 / 352);
  Release(130, 290);
  EXPECT_EQ(Image->MouseAction(), mwNone);
  // Vertical slider of the new layout: 3000 * (y - start) div 252.
  Settle();
  const int32_t VY = Image->SliderV().First + 2;
  Press(390, VY);
  EXPECT_EQ(Image->MouseAction(), mwScrollV);
  Move(390, VY + 30);
  EXPECT_EQ(Image->GetImageOffset().Y, 1000 + 3000 * 30 / 252);
  Release(390, VY + 30);
  // Shift on a track or slider jumps: RoundDiv((x - 16) * MaxOfs, track).
  Settle();
  Press(200, 290, Qt::ShiftModifier);
  EXPECT_EQ(Image->GetImageOffset().X, 1890);  // 184 * 3616 / 352 = 1890.18
  Release(200, 290);
  Settle();
  Press(390, 200, Qt::ShiftModifier);
  EXPECT_EQ(Image->GetImageOffset().Y, 1983);  // 184 * 2716 / 252 = 1983.05
  Release(390, 200);
}

// CPU time of the process so far, in seconds.
double ProcessCpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_utime.tv_sec + U.ru_stime.tv_sec + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

TEST_F(DImageInputTest, HeldArrowRepeatsAtOnceAfter400MsThenEvery40Ms) {
  Image->ScrollTo(0, 0);
  Settle();
  QElapsedTimer Clock;
  Clock.start();
  Press(375, 290);  // right arrow
  EXPECT_EQ(Image->MouseAction(), mwScrollHU);
  EXPECT_EQ(Image->GetImageOffset().X, 24) << "one step at once";
  // Timers never fire early: nothing more before 400 ms.
  while (Clock.elapsed() < 300) Wait(10);
  EXPECT_EQ(Image->GetImageOffset().X, 24);
  // The second step comes no sooner than 400 ms after the press.
  while (Image->GetImageOffset().X == 24 && Clock.elapsed() < 5000) Wait(2);
  const qint64 Second = Clock.elapsed();
  ASSERT_EQ(Image->GetImageOffset().X, 48);
  EXPECT_GE(Second, 400);
  // Then one every 40 ms (or later under load), without a busy loop.
  const double Cpu0 = ProcessCpuSeconds();
  while (Image->GetImageOffset().X < 48 + 10 * 24 && Clock.elapsed() < 10000) Wait(2);
  const qint64 Eleventh = Clock.elapsed();
  const double Cpu = ProcessCpuSeconds() - Cpu0;
  ASSERT_EQ(Image->GetImageOffset().X, 48 + 10 * 24);
  EXPECT_GE(Eleventh - Second, 10 * 40 - 10);
  EXPECT_LT(Cpu, 0.5 * (Eleventh - Second) / 1000.0) << "repeating must not burn a core";
  EXPECT_EQ(Image->MouseAction(), mwScrollHU);
  // Release ends the repeat.
  Release(375, 290);
  EXPECT_EQ(Image->MouseAction(), mwNone);
  const int32_t Stopped = Image->GetImageOffset().X;
  Wait(150);
  EXPECT_EQ(Image->GetImageOffset().X, Stopped);
}

TEST_F(DImageInputTest, RepeatEndsWhenThePointerLeavesThePart) {
  Image->ScrollTo(1000, 1000);
  Settle();
  Press(390, 275);  // bottom arrow
  EXPECT_EQ(Image->GetImageOffset().Y, 1024);
  Move(390, 260);   // onto the track below the slider
  EXPECT_EQ(Image->MouseAction(), mwNone);
  Wait(500);
  EXPECT_EQ(Image->GetImageOffset().Y, 1024);
  Release(390, 260);
  // A track click pages: one page (284) at once.
  Settle();
  Press(390, 250);
  EXPECT_EQ(Image->MouseAction(), mwScrollVU2);
  EXPECT_EQ(Image->GetImageOffset().Y, 1024 + 284);
  Release(390, 250);
}

TEST_F(DImageInputTest, CtrlWheelZoomsAboutTheCentre) {
  const struct {
    const char* Name;
    std::vector<int> Deltas;
    double Zoom;
  } Cases[] = {
      {"four notches up", {120, 120, 120, 120}, 2.0},
      {"one delta of four notches", {480}, 2.0},
      {"trackpad parts", std::vector<int>(32, 15), 2.0},
      {"uneven parts", {50, 50, 50, 50, 50, 50, 50, 50, 80}, 2.0},
      {"four notches down", {-120, -120, -120, -120}, 0.5},
      {"three parts short of a notch", {40, 40, 39}, 1.0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Image->SetZoom(1);
    Image->SetDisplayMode(dmFitImage);
    Image->SetDisplayMode(dmCustom);
    Image->SetZoom(1);
    Image->ScrollTo(1000, 1000);
    Settle();
    for (const int D : C.Deltas) Wheel(D, Qt::ControlModifier);
    EXPECT_NEAR(Image->Zoom(), C.Zoom, 1e-12);
    // Drain the rest so the next case starts at a notch boundary.
    int Rest = 0;
    for (const int D : C.Deltas) Rest += D;
    Wheel(-(Rest % 120), Qt::ControlModifier);
  }
  // The centre point stays: zoom 1 -> 2 about (192, 142) of the 384 x 284 area. A fit mode
  // gives way to the custom mode.
  Image->SetDisplayMode(dmFitImage);
  Image->SetZoom(1);
  Image->ScrollTo(1000, 1000);
  const TFloPoint Before = Image->SToL({192, 142});
  for (int K = 0; K < 4; ++K) Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(Image->DisplayMode(), dmCustom);
  const TFloPoint After = Image->SToL({192, 142});
  EXPECT_NEAR(After.X, Before.X, 0.5);
  EXPECT_NEAR(After.Y, Before.Y, 0.5);
}

TEST_F(DImageInputTest, WheelZoomIsOffWhenLockedOrDisabled) {
  Image->SetZoom(1);
  Image->LockZoom = true;
  Wheel(480, Qt::ControlModifier);
  EXPECT_EQ(Image->Zoom(), 1.0);
  Image->LockZoom = false;
  Image->SetEnableZoom(false);
  Wheel(480, Qt::ControlModifier);
  EXPECT_EQ(Image->Zoom(), 1.0);
  Image->SetEnableZoom(true);
  Wheel(480, Qt::AltModifier);
  EXPECT_EQ(Image->Zoom(), 1.0);
  EXPECT_EQ(Image->GetImageOffset(), (TPoint{0, 0}));
}

TEST_F(DImageInputTest, WheelScrollsLinesOrPages) {
  const int Lines = QApplication::wheelScrollLines();
  ASSERT_GT(Lines, 0);
  const struct {
    const char* Name;
    std::vector<int> Deltas;
    Qt::KeyboardModifiers Mods;
    int X, Y;
    TPoint Offset;  // from (1000, 1000)
  } Cases[] = {
      {"notch down", {-120}, Qt::NoModifier, 200, 150, {1000, 1000 + Lines * 24}},
      {"notch up", {120}, Qt::NoModifier, 200, 150, {1000, 1000 - Lines * 24}},
      {"parts of a notch add up", std::vector<int>(8, -15), Qt::NoModifier, 200, 150, {1000, 1000 + Lines * 24}},
      {"over the horizontal bar", {-120}, Qt::NoModifier, 200, 290, {1000 + Lines * 24, 1000}},
      {"shift pages", {-120}, Qt::ShiftModifier, 200, 150, {1000, 1000 + 284}},
      {"shift pages up", {240}, Qt::ShiftModifier, 200, 150, {1000, 1000 - 2 * 284}},
      {"shift pages horizontally", {-120}, Qt::ShiftModifier, 200, 290, {1000 + 384, 1000}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Image->ScrollTo(1000, 1000);
    Settle();
    for (const int D : C.Deltas) Wheel(D, C.Mods, C.X, C.Y);
    EXPECT_EQ(Image->GetImageOffset(), C.Offset);
  }
}

TEST_F(DImageInputTest, KeyboardScrolls) {
  const struct {
    int Key;
    TPoint Offset;  // from (1000, 1000); MaxOfs = (3616, 2716), page 384 x 284
  } Cases[] = {
      {Qt::Key_PageDown, {1000, 1284}}, {Qt::Key_PageUp, {1000, 716}}, {Qt::Key_Home, {1000, 0}},
      {Qt::Key_End, {1000, 2716}},      {Qt::Key_Down, {1000, 1024}},  {Qt::Key_Up, {1000, 976}},
      {Qt::Key_Right, {1024, 1000}},    {Qt::Key_Left, {976, 1000}},
  };
  for (const auto& C : Cases) {
    Image->ScrollTo(1000, 1000);
    Settle();
    Key(C.Key);
    EXPECT_EQ(Image->GetImageOffset(), C.Offset) << C.Key;
  }
  // With a modifier the keys are not the control's.
  Image->ScrollTo(1000, 1000);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(Image->GetImageOffset(), (TPoint{1000, 1000}));
  // The arrow keys are claimed ahead of the window's shortcuts.
  QKeyEvent Override(QEvent::ShortcutOverride, Qt::Key_Right, Qt::NoModifier);
  Override.ignore();
  QApplication::sendEvent(Image, &Override);
  EXPECT_TRUE(Override.isAccepted());
  QKeyEvent OtherKey(QEvent::ShortcutOverride, Qt::Key_N, Qt::ControlModifier);
  OtherKey.ignore();
  QApplication::sendEvent(Image, &OtherKey);
  EXPECT_FALSE(OtherKey.isAccepted());
}

TEST_F(DImageInputTest, CtrlCCopiesAndCtrlShiftFShowsTheFrameRate) {
  Settle();
  QApplication::clipboard()->clear();
  Key(Qt::Key_C, Qt::ControlModifier);
  const QImage Copied = QApplication::clipboard()->image();
  ASSERT_EQ(Copied.size(), QSize(400, 300));
  EXPECT_EQ(Copied.pixel(390, 5) & 0xFFFFFF, Image->Bitmap().GetPixelAddr(390, 5)->L & 0xFFFFFF);

  EXPECT_FALSE(Image->DrawFPS());
  Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(Image->DrawFPS());
  // Fills for a little over a second give a rate, drawn at the top right of the black picture.
  QElapsedTimer Clock;
  Clock.start();
  int Fills = 0;
  while (Clock.elapsed() < 1100 || Image->FPS() == 0) {
    Image->Invalidate();
    Image->repaint();
    ++Fills;
    Wait(5);
    if (Clock.elapsed() > 10000) break;
  }
  ASSERT_GT(Image->FPS(), 0u);
  EXPECT_LE(Image->FPS(), static_cast<uint32_t>(Fills) * 1000u);
  int Lit = 0;
  for (int32_t Y = 2; Y < 16; ++Y)
    for (int32_t X = 300; X < 382; ++X) Lit += Pixel(Image->Bitmap(), X, Y) != 0 ? 1 : 0;
  EXPECT_GT(Lit, 10) << "the rate is written at the top right";
  Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  Settle();
  Lit = 0;
  for (int32_t Y = 2; Y < 16; ++Y)
    for (int32_t X = 300; X < 382; ++X) Lit += Pixel(Image->Bitmap(), X, Y) != 0 ? 1 : 0;
  EXPECT_EQ(Lit, 0);
}

TEST_F(DImageInputTest, CreateZoomBuildsAndMirrorsTheCommands) {
  SetTranslator([](const std::string& Text) { return Text == "Grate" ? std::string("Gitter") : Text; });
  Image->SetEnableZoom(false);
  QMenu Zoom1;
  Image->CreateZoom(&Zoom1);
  EXPECT_TRUE(Image->EnableZoom());
  const std::vector<std::string> Expected = {"InZoom", "OutZoom", "", "N12", "N11", "N21", "FitImage", "FitWidth",
                                             "FitHeight", "ZoomTo", "", "Center", "Grate", "GrateColor", "Copy"};
  std::vector<std::string> Names;
  for (QAction* A : Zoom1.actions()) Names.push_back(A->isSeparator() ? "" : A->objectName().toStdString());
  EXPECT_EQ(Names, Expected);
  for (size_t I = 0; I < 13; ++I) EXPECT_EQ(Image->ZoomCommand(static_cast<TZoomCommand>(I))->data().toInt(), static_cast<int>(I));
  EXPECT_EQ(Image->ZoomCommand(zcGrate)->text(), "Gitter");
  EXPECT_EQ(Image->ZoomCommand(zcZoomIn)->shortcut(), QKeySequence("Ctrl+I"));
  EXPECT_EQ(Image->ZoomCommand(zcZoomOut)->shortcut(), QKeySequence("Ctrl+U"));
  EXPECT_EQ(Image->ZoomCommand(zc1To1)->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(ComponentNameOf("..."), "N");
  EXPECT_EQ(ComponentNameOf("Zoom To..."), "ZoomTo");
}

TEST_F(DImageInputTest, ZoomCommandsActAndFollowTheZoom) {
  Image->CreateZoom(nullptr);
  Image->SetZoom(1);
  const auto Checked = [&](TZoomCommand T) { return Image->ZoomCommand(T)->isChecked(); };
  const auto Enabled = [&](TZoomCommand T) { return Image->ZoomCommand(T)->isEnabled(); };
  EXPECT_TRUE(Checked(zc1To1));
  EXPECT_FALSE(Enabled(zc1To1));
  EXPECT_TRUE(Enabled(zc2To1));
  Image->ZoomCommand(zcZoomIn)->trigger();
  EXPECT_EQ(Image->Zoom(), 2.0);
  EXPECT_TRUE(Checked(zc2To1));
  EXPECT_FALSE(Enabled(zc2To1));
  EXPECT_FALSE(Checked(zc1To1));
  Image->ZoomCommand(zc1To2)->trigger();
  EXPECT_EQ(Image->Zoom(), 0.5);
  Image->ZoomCommand(zcZoomOut)->trigger();
  EXPECT_EQ(Image->Zoom(), 0.25);
  Image->SetZoom(256);
  EXPECT_FALSE(Enabled(zcZoomIn));
  EXPECT_TRUE(Enabled(zcZoomOut));
  Image->SetZoom(1.0 / 256);
  EXPECT_FALSE(Enabled(zcZoomOut));
  Image->ZoomCommand(zcFitImage)->trigger();
  EXPECT_EQ(Image->DisplayMode(), dmFitImage);
  EXPECT_TRUE(Checked(zcFitImage));
  EXPECT_DOUBLE_EQ(Image->Zoom(), 0.1) << "min(300 / 3000, 400 / 4000)";
  Image->ZoomCommand(zcFitWidth)->trigger();
  EXPECT_TRUE(Checked(zcFitWidth));
  EXPECT_FALSE(Checked(zcFitImage));
  const bool Center = Image->Center;
  Image->ZoomCommand(zcCenter)->trigger();
  EXPECT_EQ(Image->Center, !Center);
  EXPECT_EQ(Checked(zcCenter), !Center);
  Image->ZoomCommand(zcGrate)->trigger();
  EXPECT_TRUE(Image->Grate());
  EXPECT_TRUE(Checked(zcGrate));
  // The dialogs' commands stay off while no dialog is installed.
  EXPECT_FALSE(Enabled(zcZoomTo));
  EXPECT_FALSE(Enabled(zcGrateColor));
}

TEST_F(DImageInputTest, ZoomToAndGrateColorGoThroughTheInstalledDialogs) {
  std::vector<double> Shown;
  std::string Caption;
  int64_t Opened = 0, Min = 0, Def = 0, Max = 0;
  // Modes of the stand-in number dialog: live (tries values, returns at once), modal OK, cancel.
  enum { Live, ModalOk, Cancel } Mode = Live;
  SetImageViewDialogs(
      [&](const std::string& C, int64_t& Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
          std::function<void(int64_t)> OnApply) {
        Caption = C, Opened = Value, Min = MinVal, Def = DefVal, Max = MaxVal;
        OnApply(1500);
        Shown.push_back(Image->Zoom());
        OnApply(2500);
        Shown.push_back(Image->Zoom());
        if (Mode == Cancel) OnApply(Opened);
        if (Mode == ModalOk) Value = 3000;
        return Mode != Cancel;
      },
      [&](const std::string& C, TColor& Value, TColor DefVal, std::function<void(TColor)> OnApply) {
        Caption = C;
        EXPECT_EQ(DefVal, clWhite);
        OnApply(0x00FF00);
        EXPECT_EQ(Image->GrateColor, 0x00FF00);
        Value = 0x0000FF;
        return true;
      });
  Image->CreateZoom(nullptr);
  EXPECT_TRUE(Image->ZoomCommand(zcZoomTo)->isEnabled());
  Image->SetDisplayMode(dmFitImage);
  Image->SetZoom(1.2345678);
  Image->ZoomCommand(zcZoomTo)->trigger();
  EXPECT_EQ(Caption, "Zoom To (\u00D71000)");
  EXPECT_EQ(Opened, 1235);
  EXPECT_EQ(Min, 1);
  EXPECT_EQ(Def, 1000);
  EXPECT_EQ(Max, 256000);
  EXPECT_EQ(Shown, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(Image->Zoom(), 2.5) << "the live dialog's last value stays";
  EXPECT_EQ(Image->DisplayMode(), dmCustom);
  Mode = ModalOk;
  Image->ZoomCommand(zcZoomTo)->trigger();
  EXPECT_EQ(Image->Zoom(), 3.0);
  Mode = Cancel;
  Image->ZoomCommand(zcZoomTo)->trigger();
  EXPECT_EQ(Image->Zoom(), 3.0) << "Cancel brings the opening value back";
  Image->ZoomCommand(zcGrateColor)->trigger();
  EXPECT_EQ(Caption, "Grate Color");
  EXPECT_EQ(Image->GrateColor, 0x0000FF);
}

class DImageSettingsTest : public DImageInputTest {
 protected:
  void SetUp() override {
    DImageInputTest::SetUp();
    Dir = fs::temp_directory_path() / ("dimage-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    File = (Dir / "settings.ini").string();
    ClearMessages();
  }
  void TearDown() override {
    fs::remove_all(Dir);
    ClearMessages();
    DImageInputTest::TearDown();
  }
  fs::path Dir;
  std::string File;
};

TEST_F(DImageSettingsTest, ViewSurvivesSaveAndLoad) {
  EXPECT_EQ(Image->SettingsSection(), "fView.Image1");
  Image->SetZoom(1.189207115002721);
  Image->ScrollTo(1234, 567);
  Image->SetDisplayMode(dmCustom);
  Image->Center = false;
  Image->SetGrate(true);
  Image->GrateColor = 0x123456;
  {
    TDIniFile Ini(File);
    Image->Serialize(Ini, true);
    ASSERT_TRUE(Ini.Save());
  }
  Image->SetZoom(1);
  Image->ScrollTo(0, 0);
  Image->SetDisplayMode(dmFitWidth);
  Image->Center = true;
  Image->SetGrate(false);
  Image->GrateColor = clBlack;
  TDIniFile Ini(File);
  Image->Serialize(Ini, false);
  Settle();
  EXPECT_DOUBLE_EQ(Image->Zoom(), 1.189207115002721);
  EXPECT_EQ(Image->GetImageOffset(), (TPoint{1234, 567}));
  EXPECT_EQ(Image->DisplayMode(), dmCustom);
  EXPECT_FALSE(Image->Center);
  EXPECT_TRUE(Image->Grate());
  EXPECT_EQ(Image->GrateColor, 0x123456);
  EXPECT_EQ(Ini.ReadString("fView.Image1", "DisplayMode", ""), "dmCustom");
}

TEST_F(DImageSettingsTest, DamagedValuesLoadClamped) {
  const struct {
    const char* Name;
    const char* Lines;
    double Zoom;
    TPoint Offset;
    TDisplayMode Mode;
  } Cases[] = {
      {"zoom far too large", "Zoom=1e300\nOffsetX=10\nOffsetY=10\n", 256, {10, 10}, dmCustom},
      {"negative zoom", "Zoom=-3\n", 1.0 / 256, {0, 0}, dmCustom},
      {"zero zoom counts as 1", "Zoom=0\n", 1, {0, 0}, dmCustom},
      {"unreadable zoom keeps the present one", "Zoom=abc\n", 2, {0, 0}, dmCustom},
      {"negative offsets", "Zoom=1\nOffsetX=-50\nOffsetY=-2147483648\n", 1, {0, 0}, dmCustom},
      {"offsets beyond the picture", "Zoom=1\nOffsetX=99999999\nOffsetY=5000\n", 1, {3616, 2716}, dmCustom},
      {"display mode out of range", "Zoom=1\nDisplayMode=9\n", 1, {0, 0}, dmFitHeight},
      {"unknown display mode", "Zoom=1\nDisplayMode=dmBogus\n", 1, {0, 0}, dmCustom},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    {
      std::ofstream F(File, std::ios::binary | std::ios::trunc);
      F << "[fView.Image1]\n" << C.Lines;
    }
    Image->SetDisplayMode(dmCustom);
    Image->SetZoom(2);
    Image->ScrollTo(0, 0);
    TDIniFile Ini(File);
    Image->Serialize(Ini, false);
    if (C.Mode == dmCustom) {
      EXPECT_DOUBLE_EQ(Image->Zoom(), C.Zoom);
      Settle();
      EXPECT_EQ(Image->GetImageOffset(), C.Offset);
    }
    EXPECT_EQ(Image->DisplayMode(), C.Mode);
  }
  // The unreadable zoom was reported, naming the key.
  bool Reported = false;
  for (int32_t I = 0; I < MessageCount(); ++I) Reported |= MessageAt(I).Param.size() >= 1 && MessageAt(I).Param[0] == "Zoom";
  EXPECT_TRUE(Reported);
}

}  // namespace
