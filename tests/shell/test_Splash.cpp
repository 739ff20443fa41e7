// The splash window on the offscreen platform: the logo search order, the picture sizes for
// logos and the generated picture on injected work areas, the text layer and the border, the
// fade on an injected clock, the early fade on a click, a movement or a close request, the
// release at once and normal, the hourglass and the preview of the global option.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/uImageFiles.h"
#include "settings/uCommon.h"
#include "shell/uCommonMenu.h"
#include "shell/uSplash.h"
#include "shell/uStartup.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

class SplashTest : public filetest::TFileTest {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }

  void SetUp() override {
    TFileTest::SetUp();
    ResetGlobalOptions();
    Area = {0, 0, 1280, 1024};
    SetSplashEnvironment({[this] { return Now; }, [this] { return Area; }, [this] { return Dir.string() + "/"; },
                          [this] { return CacheName; }});
  }
  void TearDown() override {
    FreeSplash();
    SetSplashEnvironment({});
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    ResetGlobalOptions();
    TFileTest::TearDown();
  }

  // A picture file of one colour (0x00BBGGRR) in the test folder.
  void WriteLogo(const std::string& Name, int32_t W, int32_t H, TColor C) {
    TDBitmap B;
    B.SetSize(W, H, C);
    ASSERT_TRUE(SaveToFile(B, PathOf(Name)));
  }

  // Shows the splash and steps its timer at the given clock times.
  TfSplash& Show(bool WaitCursor = false) {
    ShowSplash(WaitCursor);
    TfSplash* S = Splash();
    EXPECT_NE(S, nullptr);
    return *S;
  }
  void TickAt(uint32_t Time) {
    Now = Time;
    if (TfSplash* S = Splash()) S->Timer1Timer();
  }

  // The shown picture's pixels.
  static std::vector<uint32_t> PixelsOf(TfSplash& S) {
    const TDBitmap& B = S.BackBitmap();
    std::vector<uint32_t> P;
    for (int32_t Y = 0; Y < B.Height(); ++Y)
      for (int32_t X = 0; X < B.Width(); ++X) P.push_back(B.GetPixelAddr(X, Y)->L & 0xFFFFFF);
    return P;
  }

  uint32_t Now = 1000;
  TRect Area;
  std::string CacheName;  // the splash cache file; none unless a test sets one
};

uint32_t PixelRGB(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }
int32_t Channel(uint32_t P, int32_t I) { return static_cast<int32_t>((P >> (8 * I)) & 0xFF); }

TEST(SplashSizes, LogosAreHalvedOrDoubledToFitHalfTheWorkArea) {
  struct Case {
    int32_t W, H, AreaW, AreaH;
    TPictureSize Expected;
  };
  const Case Cases[] = {
      {100, 80, 1280, 1024, {400, 320}},   // doubled twice until 200 wide and 192 high
      {100, 80, 1024, 768, {400, 320}},    // 400 x 320 fits 512 x 384
      {100, 80, 700, 600, {200, 160}},     // 400 x 320 is too large: halved once again
      {512, 384, 1024, 768, {512, 384}},   // fits exactly and is large enough
      {2000, 1500, 1024, 768, {500, 375}}, // too large: halved twice
      {300, 100, 1920, 1080, {600, 200}},  // low: doubled although wide enough
      {199, 500, 1920, 1080, {199, 500}},  // large enough in height only... but too high: unchanged
  };
  for (const Case& C : Cases) {
    const TPictureSize S = LogoSize(C.W, C.H, C.AreaW, C.AreaH);
    EXPECT_EQ(S, C.Expected) << C.W << "x" << C.H << " in " << C.AreaW << "x" << C.AreaH << " gave " << S.Width
                             << "x" << S.Height;
  }
}

TEST(SplashSizes, GeneratedPictureIsHalvedUntilItFitsHalfTheWorkArea) {
  EXPECT_EQ(GeneratedSize(1024, 768), (TPictureSize{512, 384}));
  EXPECT_EQ(GeneratedSize(1366, 738), (TPictureSize{256, 192}));
  EXPECT_EQ(GeneratedSize(1000, 768), (TPictureSize{256, 192}));
  EXPECT_EQ(GeneratedSize(500, 380), (TPictureSize{128, 96}));
}

TEST(SplashFade, OpacityFallsFrom240To0Rounded) {
  const std::pair<uint32_t, int32_t> Cases[] = {{0, 240}, {1, 240}, {3, 240}, {4, 239}, {750, 120},
                                                {1497, 0}, {1500, 0}, {5000, 0}};
  for (const auto& [Elapsed, Opacity] : Cases) EXPECT_EQ(FadeOpacity(Elapsed), Opacity) << Elapsed;
}

TEST_F(SplashTest, LogoIsLookedForInTheFixedExtensionOrder) {
  EXPECT_EQ(FindLogoFile(Dir.string() + "/"), "");
  for (const char* Name : {"Logo.bmp", "Logo.jpg", "Logo.png", "logo.tga", "Logo.tga"}) filetest::WriteAll(Dir / Name, "x");
  EXPECT_EQ(FindLogoFile(Dir.string() + "/"), PathOf("Logo.tga"));  // "logo.tga": case matters
  std::filesystem::remove(Dir / "Logo.tga");
  EXPECT_EQ(FindLogoFile(Dir.string() + "/"), PathOf("Logo.png"));
  std::filesystem::remove(Dir / "Logo.png");
  EXPECT_EQ(FindLogoFile(Dir.string() + "/"), PathOf("Logo.jpg"));
}

TEST_F(SplashTest, SmallLogoIsDoubledAndTheWindowCentred) {
  constexpr TColor LogoColor = 0x996633;
  WriteLogo("Logo.png", 100, 80, LogoColor);
  TfSplash& S = Show();
  EXPECT_EQ(S.width(), 400);
  EXPECT_EQ(S.height(), 320);
  EXPECT_EQ(S.BackBitmap().Width(), 400);
  EXPECT_EQ(S.BackBitmap().Height(), 320);
  EXPECT_TRUE(S.isVisible());
  EXPECT_EQ(S.Opacity(), 240);
  EXPECT_NEAR(S.windowOpacity(), 240 / 255.0, 0.01);
  // Away from the texts and the border the logo shows as it is (0x00RRGGBB in the bitmap).
  EXPECT_EQ(PixelRGB(S.BackBitmap(), 60, 40), 0x336699u);
}

TEST_F(SplashTest, WithoutLogoTheGeneratedPictureFitsTheWorkArea) {
  struct Case {
    TRect Area;
    int32_t W, H;
  };
  const Case Cases[] = {{{0, 0, 1366, 738}, 256, 192}, {{0, 0, 1024, 768}, 512, 384}, {{20, 10, 780, 590}, 256, 192}};
  const QRect Screen = QGuiApplication::primaryScreen()->geometry();
  for (const Case& C : Cases) {
    Area = C.Area;
    TfSplash& S = Show();
    EXPECT_EQ(S.width(), C.W);
    EXPECT_EQ(S.height(), C.H);
    // Centred on the work area (the window base keeps windows on the real screen, so the
    // place is checked where the work area lies on it).
    if (Screen.contains(QRect(C.Area.Left, C.Area.Top, C.Area.Right - C.Area.Left, C.Area.Bottom - C.Area.Top))) {
      EXPECT_EQ(S.pos(), QPoint(C.Area.Left + (C.Area.Right - C.Area.Left - C.W) / 2,
                                C.Area.Top + (C.Area.Bottom - C.Area.Top - C.H) / 2));
    }
    // The gradient: the picture is not one colour.
    const TDBitmap& B = S.BackBitmap();
    EXPECT_NE(PixelRGB(B, 20, 20), PixelRGB(B, C.W - 21, 20));
    HideSplash(true);
  }
}

TEST_F(SplashTest, DamagedLogoFallsBackToTheGeneratedPicture) {
  filetest::WriteAll(Dir / "Logo.png", "this is no picture");
  Area = {0, 0, 1366, 738};
  TfSplash& S = Show();
  EXPECT_EQ(S.width(), 256);
  EXPECT_EQ(S.height(), 192);
  // The unreadable logo is reported by its name, in the log or in a message.
  std::vector<std::string> Reports;
  for (const auto& Line : Log.Lines) Reports.push_back(Line.first);
  for (const auto& Shown : Presenter.Shown) Reports.push_back(Shown.Text);
  EXPECT_TRUE(std::any_of(Reports.begin(), Reports.end(),
                          [this](const std::string& R) { return R.find(PathOf("Logo.png")) != std::string::npos; }))
      << ::testing::PrintToString(Reports);
}

TEST_F(SplashTest, TextLayerAndBorderAreDrawnOverThePicture) {
  constexpr TColor LogoColor = 0x404040;
  WriteLogo("Logo.png", 512, 384, LogoColor);
  TfSplash& S = Show();
  const TDBitmap& B = S.BackBitmap();
  ASSERT_EQ(B.Width(), 512);
  // Border: white lines (half strength) on the left and top, black ones on the right and
  // bottom, 7 lines deep.
  for (int32_t I = 0; I < 6; ++I) {
    EXPECT_GT(Channel(PixelRGB(B, I, 192), 0), 0x90) << I;
    EXPECT_GT(Channel(PixelRGB(B, 256, I), 1), 0x90) << I;
    EXPECT_LT(Channel(PixelRGB(B, 511 - I, 192), 0), 0x30) << I;
    EXPECT_LT(Channel(PixelRGB(B, 256, 383 - I), 2), 0x30) << I;
  }
  EXPECT_EQ(PixelRGB(B, 40, 40), 0x404040u);
  // The embossed name and version in the middle: light edges above and left of the letters,
  // dark ones below and right; the letters themselves let the picture through.
  int32_t Light = 0, Dark = 0, Plain = 0;
  for (int32_t Y = 150; Y < 234; ++Y)
    for (int32_t X = 16; X < 496; ++X) {
      const int32_t G = Channel(PixelRGB(B, X, Y), 1);
      Light += G > 0x90;
      Dark += G < 0x20;
      Plain += G == 0x40;
    }
  EXPECT_GT(Light, 100);
  EXPECT_GT(Dark, 100);
  EXPECT_GT(Plain, 480 * 84 / 2);
  // The release date in white (with a shadow) at the bottom left; nothing at the bottom
  // right, as the program names no author.
  int32_t BottomLeft = 0, BottomRight = 0;
  for (int32_t Y = 340; Y < 375; ++Y) {
    for (int32_t X = 9; X < 120; ++X) BottomLeft += Channel(PixelRGB(B, X, Y), 1) > 0x90;
    for (int32_t X = 400; X < 502; ++X) BottomRight += Channel(PixelRGB(B, X, Y), 1) > 0x90;
  }
  EXPECT_GT(BottomLeft, 20);
  EXPECT_EQ(BottomRight, 0);
}

TEST_F(SplashTest, FinishedPictureComesFromTheCacheUntilAnInputChanges) {
  CacheName = PathOf("cache/Vorkle/Splash.cache");  // its folders do not exist yet
  WriteLogo("Logo.bmp", 512, 384, 0x404040);
  const std::vector<uint32_t> Built = PixelsOf(Show());
  ASSERT_TRUE(std::filesystem::exists(CacheName)) << "the finished picture is kept";
  HideSplash(true);

  // Another logo under the same file time (the inputs as the key sees them are unchanged):
  // the kept picture shows, proof that nothing was drawn again.
  const auto Time = std::filesystem::last_write_time(PathOf("Logo.bmp"));
  WriteLogo("Logo.bmp", 512, 384, 0x206020);
  std::filesystem::last_write_time(PathOf("Logo.bmp"), Time);
  EXPECT_EQ(PixelsOf(Show()), Built) << "not taken from the cache";
  HideSplash(true);

  // The logo changed (a new file time): drawn again, the same as drawing it without a cache.
  std::filesystem::last_write_time(PathOf("Logo.bmp"), Time + std::chrono::seconds(5));
  const std::vector<uint32_t> Rebuilt = PixelsOf(Show());
  HideSplash(true);
  EXPECT_NE(Rebuilt, Built);
  const std::string Kept = CacheName;
  CacheName.clear();
  EXPECT_EQ(PixelsOf(Show()), Rebuilt) << "the cached picture differs from a freshly drawn one";
  HideSplash(true);
  CacheName = Kept;

  // A damaged cache file is drawn over; another work area gives another picture.
  std::string Bytes = filetest::ReadAll(CacheName);
  Bytes[Bytes.size() / 2] ^= 0x10;
  filetest::WriteAll(CacheName, Bytes);
  EXPECT_EQ(PixelsOf(Show()), Rebuilt);
  HideSplash(true);
  const std::string Rewritten = filetest::ReadAll(CacheName);
  EXPECT_TRUE(Rewritten.size() == Bytes.size() && Rewritten != Bytes) << "the damaged file was not replaced";
  Area = {0, 0, 1366, 738};
  EXPECT_EQ(Show().width(), 256);
  EXPECT_TRUE(Presenter.Shown.empty()) << "the cache never speaks to the user";
}

TEST_F(SplashTest, PictureWithoutItsUnreadableLogoIsNotKept) {
  CacheName = PathOf("Splash.cache");
  filetest::WriteAll(Dir / "Logo.png", "this is no picture");
  Show();
  EXPECT_FALSE(std::filesystem::exists(CacheName)) << "the next start would not report the logo";
}

TEST_F(SplashTest, WaitsTwoSecondsThenFadesOverOneAndAHalf) {
  // The second start time lies just before the 32-bit tick count wraps.
  for (const uint32_t Start : {1000u, 0xFFFFFC00u}) {
    Now = Start;
    TfSplash& S = Show();
    EXPECT_EQ(S.State(), stWait);
    EXPECT_EQ(S.StartTime(), Start);
    TickAt(Start + 1999);
    EXPECT_EQ(S.State(), stWait);
    EXPECT_EQ(S.Opacity(), 240);
    TickAt(Start + 2000);
    EXPECT_EQ(S.State(), stClosing);
    EXPECT_EQ(S.StartTime(), Start + 2000);
    TickAt(Start + 2750);
    EXPECT_EQ(S.Opacity(), 120);
    EXPECT_NEAR(S.windowOpacity(), 120 / 255.0, 0.01);
    TickAt(Start + 3500);
    EXPECT_EQ(S.Opacity(), 0);
    ASSERT_EQ(Splash(), &S) << "still open at the end of the fade";
    TickAt(Start + 3501);
    EXPECT_EQ(Splash(), nullptr);
    EXPECT_FALSE(S.isVisible());
    EXPECT_TRUE(S.BackBitmap().Empty());
    QApplication::processEvents();
  }
}

TEST_F(SplashTest, ClickMovementOrCloseRequestStartsTheFadeEarly) {
  struct Case {
    const char* Name;
    std::function<void(TfSplash&)> Act;
  };
  auto Move = [](TfSplash& S, int X, int Y) {
    QMouseEvent E(QEvent::MouseMove, QPointF(X - S.x(), Y - S.y()), QPointF(X, Y), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&S, &E);
  };
  const Case Cases[] = {
      {"click",
       [](TfSplash& S) {
         QMouseEvent E(QEvent::MouseButtonPress, QPointF(10, 10), S.mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&S, &E);
       }},
      {"movement of 16 pixels",
       [&](TfSplash& S) {
         Move(S, 500, 500);
         Move(S, 510, 512);  // 10 and 12 pixels away: 244 < 256
         EXPECT_EQ(S.State(), stWait);
         EXPECT_EQ(S.MoveCount(), 2);
         Move(S, 500, 484);  // 16 pixels away from the first position
       }},
      {"close request",
       [](TfSplash& S) {
         EXPECT_FALSE(S.close());  // refused: the window fades instead
         EXPECT_TRUE(S.isVisible());
       }},
  };
  for (const Case& C : Cases) {
    Now = 1000;
    TfSplash& S = Show();
    Now = 1400;
    C.Act(S);
    EXPECT_EQ(S.State(), stClosing) << C.Name;
    EXPECT_EQ(S.StartTime(), 1400u) << C.Name;
    TickAt(2000);
    EXPECT_EQ(S.Opacity(), FadeOpacity(600)) << C.Name;
    TickAt(2901);
    EXPECT_EQ(Splash(), nullptr) << C.Name;
    QApplication::processEvents();
  }
}

TEST_F(SplashTest, HideAtOnceClosesAndRestoresTheCursor) {
  Show(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(Splash()->cursor().shape(), Qt::WaitCursor);
  HideSplash(true);
  EXPECT_EQ(Splash(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SplashTest, HideNormallyWaitsUntilTwoSecondsHavePassed) {
  Now = 1000;
  TfSplash& S = Show(true);
  Now = 1500;
  HideSplash(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the released splash no longer holds the hourglass";
  EXPECT_EQ(S.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(S.State(), stWait);
  TickAt(3000);
  EXPECT_EQ(S.State(), stClosing);
  HideSplash(true);

  // Released after the two seconds (the timer has not run since): the fade starts at once.
  Now = 10000;
  TfSplash& Late = Show();
  Now = 12500;
  HideSplash(false);
  EXPECT_EQ(Late.State(), stClosing);
  EXPECT_EQ(Late.StartTime(), 12500u);
}

TEST_F(SplashTest, ShowingAgainReusesTheWindowAndStartsOver) {
  Now = 1000;
  TfSplash& S = Show();
  TickAt(4600);
  ASSERT_EQ(S.State(), stClosing);
  // Far into the fade, and with a step of its timer due (the real timer of 40 ms), which would
  // close the window if it ran while the splash shows again.
  Now = 6000;
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * SplashTimerMs));
  TfSplash& Again = Show();
  EXPECT_EQ(&Again, &S);
  EXPECT_EQ(S.State(), stWait);
  EXPECT_EQ(S.StartTime(), 6000u);
  EXPECT_EQ(S.Opacity(), 240);
  EXPECT_TRUE(S.isVisible());
}

TEST_F(SplashTest, ClosingTheMainWindowClosesTheSplashAtOnce) {
  TDForm Main("fMain");
  SetMainForm(&Main);
  Main.show();
  TfSplash& S = Show();
  EXPECT_EQ(S.parentWidget(), &Main) << "owned by the main window";
  Main.showMinimized();  // minimizing keeps the splash
  EXPECT_EQ(Splash(), &S);
  Main.close();
  EXPECT_EQ(Splash(), nullptr);
  SetMainForm(nullptr);
  QApplication::processEvents();
}

TEST_F(SplashTest, GlobalOptionShowsThePreviewAndOffClosesItAtOnce) {
  const TCommonServices Saved = CommonServices();
  InstallCommonMenu();
  GlobalParams()[goShowSplashScreenWhenApplicationStarts].Num = 1;
  GlobalOptionChanged(goShowSplashScreenWhenApplicationStarts);
  ASSERT_NE(Splash(), nullptr);
  EXPECT_TRUE(Splash()->isVisible());
  EXPECT_EQ(Splash()->State(), stWait);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a preview shows no hourglass";
  GlobalParams()[goShowSplashScreenWhenApplicationStarts].Num = 0;
  GlobalOptionChanged(goShowSplashScreenWhenApplicationStarts);
  EXPECT_EQ(Splash(), nullptr) << "closed without fading";
  CommonServices() = Saved;
  SetCommonMenuHook({});
}

}  // namespace
