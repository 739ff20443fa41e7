// The window base: font, colour and background from the global options, icon files, keeping
// on the work area, centring, layout helpers and the stored window place; the global options
// in the settings file.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "files/uFiles.h"
#include "settings/uCommon.h"
#include "settings/uDIniFile.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uDForm.h"

namespace {

// Creates the application once for the suite. Each test gets default global options and a fresh
// settings file in its temporary folder. TearDown clears the main form and main settings pointers
// before destroying Ini, so no global pointer to it is left behind.
class DFormTest : public filetest::TFileTest {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }

  void SetUp() override {
    TFileTest::SetUp();
    ResetGlobalOptions();
    Ini = std::make_unique<TDIniFile>(PathOf("Vorkle.ini"));
  }
  void TearDown() override {
    SetMainForm(nullptr);
    SetMainIni(nullptr);
    Ini.reset();
    ResetGlobalOptions();
    TFileTest::TearDown();
  }

  // QRect gives left, top, width and height, so the exclusive right and bottom are left + width
  // and top + height; a 1920x1040 area at 0,0 becomes {0, 0, 1920, 1040}.
  static TRect WorkArea() {
    const QRect A = QGuiApplication::primaryScreen()->availableGeometry();
    return {A.left(), A.top(), A.left() + A.width(), A.top() + A.height()};
  }

  std::unique_ptr<TDIniFile> Ini;
};

// Pixel of a bitmap as 0x00RRGGBB.
uint32_t PixelRGB(const TDBitmap& B, int32_t X, int32_t Y) { return B.GetPixelAddr(X, Y)->L & 0xFFFFFF; }
uint32_t ColorRGB(TColor C) {
  // The resolved colour is masked to 24 bits, then its low and high bytes are swapped to match
  // PixelRGB's 0x00RRGGBB layout: 0x00305070 becomes 0x00705030.
  const uint32_t V = static_cast<uint32_t>(ResolveColor(C)) & 0xFFFFFF;
  return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}

TEST(KeepOnArea, MovesTheWindowOntoTheWorkArea) {
  const TRect Area{0, 30, 800, 600};  // right and bottom exclusive
  struct Case {
    TPoint Pos;
    int32_t W, H;
    TPoint Expected;
  };
  // Worked case: at X 700 a width of 200 ends at 900, past 800, so X becomes 800 - 200 = 600. A
  // window larger than the area goes to the area's top-left corner.
  const Case Cases[] = {
      {{10, 40}, 200, 100, {10, 40}},     // inside
      {{700, 40}, 200, 100, {600, 40}},   // overhangs right
      {{10, 550}, 200, 100, {10, 500}},   // overhangs below
      {{-50, 0}, 200, 100, {0, 30}},      // starts left of and above the area
      {{900, 900}, 200, 100, {600, 500}}, // wholly outside
      {{100, 100}, 1000, 700, {0, 30}},   // larger than the area: the top-left corner shows
  };
  for (const Case& C : Cases) {
    const TPoint P = KeepOnArea(C.Pos, C.W, C.H, Area);
    EXPECT_EQ(P, C.Expected) << C.Pos.X << "," << C.Pos.Y;
  }
}

// A stored place is made fit for the work area: the client size between the minimum and the
// area less the frame, then the frame moved onto the area; any 32-bit values are taken.
TEST(FitPlace, SizeBetweenMinimumAndAreaThenPlaceOnTheArea) {
  const TRect Area{0, 30, 1024, 768};  // right and bottom exclusive
  const TPoint Min{128, 114};
  const TPoint Frame{2, 25};  // left + right border, title bar + bottom border
  struct Case {
    TPoint Pos;
    int32_t W, H;
    TRect Expected;  // Left, Top, Width, Height
  };
  // Worked cases: the largest size is the area less the frame, 1024 - 0 - 2 = 1022 wide and 768 -
  // 30 - 25 = 713 high. At {1000, 700} the frame, 302 by 305, overhangs, so the place becomes
  // {1024 - 302, 768 - 305} = {722, 463}. The INT32 extremes must not overflow.
  const Case Cases[] = {
      {{40, 40}, 300, 280, {40, 40, 300, 280}},               // fits: unchanged
      {{40, 40}, 100000, 100000, {0, 30, 1022, 713}},         // far too large: the whole area
      {{40, 40}, 0, 0, {40, 40, 128, 114}},                   // zero: the minimum
      {{40, 40}, -50, -70, {40, 40, 128, 114}},               // negative: the minimum
      {{90000, -90000}, 300, 280, {722, 30, 300, 280}},       // far off: onto the area
      {{INT32_MAX, INT32_MIN}, INT32_MAX, INT32_MAX, {0, 30, 1022, 713}},
      {{1000, 700}, 300, 280, {722, 463, 300, 280}},          // overhangs right and below
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FitPlace(C.Pos, C.W, C.H, Min, Frame, Area), C.Expected) << C.Pos.X << "," << C.Pos.Y << " " << C.W << "x" << C.H;
  // A minimum larger than the area wins: the window cannot be smaller.
  EXPECT_EQ(FitPlace({0, 0}, 50, 50, {2000, 1000}, {0, 0}, Area), (TRect{0, 30, 2000, 1000}));
}

TEST_F(DFormTest, IconFileByWindowName) {
  // The files hold only "x": finding them depends only on their existing.
  for (const char* File : {"Vorkle.png", "Sounds.ico", "Sounds.png", "Splash.png", "fOptions.ico"})
    filetest::WriteAll(PathOf(File), "x");
  // Ends in "/" because results are compared as Folder plus the file name.
  const std::string Folder = Dir.string() + "/";
  struct Case {
    const char* Name;
    const char* Expected;
  };
  const Case Cases[] = {
      {"fMain", "Vorkle.png"},     // the main window takes the program's name
      {"fSounds", "Sounds.ico"},   // ".ico" before ".png"
      {"Splash", "Splash.png"},    // no leading "f": the whole name
      {"fOptions", ""},            // "Options" has no file ("fOptions.ico" is not looked for)
      {"fAbout", ""},
  };
  for (const Case& C : Cases) {
    // An empty expectation means no file was found, and FormIconFile returns an empty string.
    const std::string Expected = *C.Expected ? Folder + C.Expected : "";
    EXPECT_EQ(FormIconFile(C.Name, Folder), Expected) << C.Name;
  }
}

TEST_F(DFormTest, IconLoadsFromPngAndIcoFilesAndNotFromBrokenOnes) {
  // A picture with transparent, half transparent and opaque pixels, stored in several forms.
  QImage Picture(24, 16, QImage::Format_ARGB32);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 24; ++X) Picture.setPixelColor(X, Y, QColor(X * 10, Y * 15, 200, (X + Y) % 3 == 0 ? 0 : X * 10 + 15));
  struct Case {
    const char* File;
    const char* Format;
    QImage::Format Pixels;
  };
  const Case Cases[] = {
      {"Alpha.png", "PNG", QImage::Format_ARGB32},
      {"Opaque.png", "PNG", QImage::Format_RGB32},
      {"Palette.png", "PNG", QImage::Format_Indexed8},
      {"Gray.png", "PNG", QImage::Format_Grayscale8},
      {"Icon.ico", "ICO", QImage::Format_ARGB32},
  };
  for (const Case& C : Cases) {
    const QString Path = QString::fromStdString(PathOf(C.File));
    // Converting before saving makes the writer store that pixel form: alpha, opaque, palette or
    // gray.
    ASSERT_TRUE(Picture.convertToFormat(C.Pixels).save(Path, C.Format)) << C.File;
    const QIcon Icon = LoadFormIcon(PathOf(C.File));
    ASSERT_FALSE(Icon.isNull()) << C.File;
    // The same pixels as the toolkit's own reader gives.
    const QImage Expected = QPixmap::fromImage(QImage(Path)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage Got = Icon.pixmap(QSize(24, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Got.size(), QSize(24, 16)) << C.File;
    EXPECT_TRUE(Got == Expected) << C.File;
  }
  const std::string Png = filetest::ReadAll(PathOf("Alpha.png"));
  // Half of a valid PNG file: a cut-off file.
  filetest::WriteAll(PathOf("Cut.png"), Png.substr(0, Png.size() / 2));
  filetest::WriteAll(PathOf("Broken.png"), "\x89PNG\r\n\x1a\nnot a picture");
  filetest::WriteAll(PathOf("Empty.png"), "");
  filetest::WriteAll(PathOf("Broken.ico"), "neither");
  // A truncated, malformed, empty or missing file each gives a null icon.
  for (const char* File : {"Cut.png", "Broken.png", "Empty.png", "Broken.ico", "Missing.png"})
    EXPECT_TRUE(LoadFormIcon(PathOf(File)).isNull()) << File;
}

TEST_F(DFormTest, FontColourAndBackgroundFromTheGlobalOptions) {
  GlobalParams()[goWindowBackgroundColor].Num = 0x00305070;
  for (bool Texture : {false, true}) {
    // The bool is stored as 0 or 1.
    GlobalParams()[goWindowBackgroundTexture].Num = Texture;
    TDForm Form("fTest");
    Form.resize(120, 90);
    EXPECT_EQ(Form.font().pixelSize(), FormFontHeight);
    EXPECT_EQ(Form.Color(), 0x00305070);
    // The palette's window colour takes the low byte as red: 0x00305070 gives (0x70, 0x50, 0x30).
    EXPECT_EQ(Form.palette().color(QPalette::Window), QColor(0x70, 0x50, 0x30));
    EXPECT_EQ(Form.Background(), baGradient);
    Form.BuildBackground(false);
    const TDBitmap& B = Form.BackBitmap();
    ASSERT_EQ(B.Width(), 120);
    ASSERT_EQ(B.Height(), 90);
    // Two corners and the centre all equal to the colour count as a plain fill; the texture must
    // change at least one of them.
    const bool Plain = PixelRGB(B, 0, 0) == ColorRGB(0x00305070) && PixelRGB(B, 119, 89) == ColorRGB(0x00305070) &&
                       PixelRGB(B, 60, 45) == ColorRGB(0x00305070);
    EXPECT_EQ(Plain, !Texture) << "texture " << Texture;
    Form.SetBackground(baNone);
    // Setting baNone frees the bitmap.
    EXPECT_TRUE(Form.BackBitmap().Empty());
  }
}

TEST_F(DFormTest, BackgroundFollowsSizeAndColour) {
  GlobalParams()[goWindowBackgroundTexture].Num = 0;
  TDForm Form("fTest");
  Form.resize(50, 40);
  Form.BuildBackground(false);
  Form.SetColor(0x000000FF);
  Form.BuildBackground(false);
  // The size is unchanged, yet the bitmap is rebuilt because the colour changed.
  EXPECT_EQ(PixelRGB(Form.BackBitmap(), 10, 10), ColorRGB(0x000000FF)) << "a new colour rebuilds";
  Form.resize(70, 40);
  Form.BuildBackground(false);
  // A new size gives a bitmap of the new width, filled to its last column.
  EXPECT_EQ(Form.BackBitmap().Width(), 70);
  EXPECT_EQ(PixelRGB(Form.BackBitmap(), 69, 39), ColorRGB(0x000000FF));
}

TEST_F(DFormTest, CentredOverTheActiveOrMainWindow) {
  TDForm Owner("fMain");
  Owner.setGeometry(100, 80, 400, 300);
  SetMainForm(&Owner);
  TDForm Dialog("fDialog");
  Dialog.resize(101, 51);
  const TPoint P = Dialog.CenterPoint();
  // Worked numbers: (400 - 101) / 2 = 149 and (300 - 51) / 2 = 124 in integer division, so the
  // point is {249, 204}.
  EXPECT_EQ(P, (TPoint{100 + (400 - 101) / 2, 80 + (300 - 51) / 2}));
  Dialog.Center();
  EXPECT_EQ(Dialog.pos(), QPoint(P.X, P.Y));
  SetMainForm(nullptr);
  const TRect A = WorkArea();
  // Without a main form, the window is centred on the work area.
  EXPECT_EQ(Dialog.CenterPoint(), (TPoint{A.Left + (A.Right - A.Left - 101) / 2, A.Top + (A.Bottom - A.Top - 51) / 2}));
}

TEST_F(DFormTest, AlignHelpersLeaveEightPixels) {
  TDForm Form("fTest");
  Form.resize(300, 200);
  QPushButton Button(&Form);
  Button.setGeometry(20, 30, 50, 24);
  Form.AlignControlRight(Button);
  // AlignControlRight keeps the left edge and widens to 8 pixels short of the right: 300 - 20 - 8
  // = 272.
  EXPECT_EQ(Button.geometry(), QRect(20, 30, 300 - 20 - 8, 24));
  Form.AlignControlBottom(Button, true);
  // With true, the control keeps its height and moves to 8 pixels above the bottom: y = 200 - 24 -
  // 8 = 168.
  EXPECT_EQ(Button.geometry(), QRect(20, 200 - 24 - 8, 272, 24));
  Button.setGeometry(20, 30, 50, 24);
  Form.AlignControlBottom(Button, false);
  // With false, the top stays and the height stretches to 8 pixels above the bottom: 200 - 30 - 8
  // = 162.
  EXPECT_EQ(Button.geometry(), QRect(20, 30, 50, 200 - 30 - 8));
}

TEST_F(DFormTest, WindowPlaceRoundTripsThroughTheSettings) {
  {
    TDForm Form("fPlace");
    Form.setGeometry(33, 44, 300, 200);
    // Values go to a section named after the window; the block ends the form before they are read
    // back, so they were written at this call.
    RWFormPos(Form, *Ini, true);
  }
  EXPECT_EQ(Ini->ReadString("fPlace", "WindowState", ""), "wsNormal");
  EXPECT_EQ(Ini->ReadNum("fPlace", "Left", int32_t{0}), 33);
  EXPECT_EQ(Ini->ReadNum("fPlace", "Top", int32_t{0}), 44);
  EXPECT_EQ(Ini->ReadNum("fPlace", "Width", int32_t{0}), 300);
  EXPECT_EQ(Ini->ReadNum("fPlace", "Height", int32_t{0}), 200);
  TDForm Again("fPlace");
  // Resized to 10x10 first, so restoring 300x200 is visible.
  Again.resize(10, 10);
  RWFormPos(Again, *Ini, false);
  EXPECT_EQ(Again.pos(), QPoint(33, 44));
  EXPECT_EQ(Again.size(), QSize(300, 200));
}

TEST_F(DFormTest, MissingPlaceCentresAndFixedSizeWindowsKeepTheirSize) {
  TDForm Fixed("fFixed");
  Fixed.setFixedSize(120, 80);
  // No stored place: the window is centred on the work area at its fixed size.
  RWFormPos(Fixed, *Ini, false);
  const TRect A = WorkArea();
  EXPECT_EQ(Fixed.pos(), QPoint(A.Left + (A.Right - A.Left - 120) / 2, A.Top + (A.Bottom - A.Top - 80) / 2));
  RWFormPos(Fixed, *Ini, true);
  EXPECT_TRUE(Ini->ValueExists("fFixed", "Left"));
  // A fixed-size window stores its position only, with no size or window state.
  EXPECT_FALSE(Ini->ValueExists("fFixed", "Width")) << "only sizeable windows store their size";
  EXPECT_FALSE(Ini->ValueExists("fFixed", "WindowState"));
}

// The main window's icon comes from the graphics folder once the window is on the screen.
TEST_F(DFormTest, IconIsSetOnceTheWindowIsShown) {
  // Skipped when the graphics folder has no icon for the main window.
  if (FormIconFile("fMain", GraphicsFolder()).empty()) GTEST_SKIP() << "no program icon next to the tests";
  TDForm Form("fMain");
  EXPECT_TRUE(Form.windowIcon().availableSizes().isEmpty()) << "not read while the window is made";
  Form.resize(120, 90);
  Form.show();
  // The icon is set after the window is shown, so events are processed up to 20 times until it
  // appears.
  for (int I = 0; I < 20 && Form.windowIcon().availableSizes().isEmpty(); ++I) QApplication::processEvents();
  EXPECT_FALSE(Form.windowIcon().availableSizes().isEmpty());
}

TEST_F(DFormTest, StoredPlacePartlyOffTheScreenIsShownOnTheWorkArea) {
  const TRect A = WorkArea();
  // Left 50 pixels from the right edge and Top 300 above the screen put most of the window off the
  // work area.
  Ini->WriteNum("fOff", "Left", int32_t{A.Right - 50});
  Ini->WriteNum("fOff", "Top", int32_t{-300});
  TDForm Form("fOff");
  Form.resize(200, 150);
  RWFormPos(Form, *Ini, false);
  Form.show();
  QApplication::processEvents();
  // frameGeometry includes the title bar and borders, so the whole window must be on the area.
  const QRect Frame = Form.frameGeometry();
  EXPECT_GE(Frame.left(), A.Left);
  EXPECT_GE(Frame.top(), A.Top);
  EXPECT_LE(Frame.left() + Frame.width(), A.Right);
  EXPECT_LE(Frame.top() + Frame.height(), A.Bottom);
}

TEST_F(DFormTest, VisibilityIsKeptByTheVisibleVariant) {
  TDForm Form("fTool");
  Form.resize(100, 100);
  RWFormPosV(Form, *Ini, true);
  // A window never shown stores Visible as false; reading with true as the default shows that the
  // value was written.
  EXPECT_FALSE(Ini->ReadBool("fTool", "Visible", true));
  Ini->WriteBool("fTool", "Visible", true);
  // Loading a stored true shows the window.
  RWFormPosV(Form, *Ini, false);
  EXPECT_TRUE(Form.isVisible());
}

TEST_F(DFormTest, FinishCreateRunsTheSettingsCallbackToLoad) {
  class TLoading : public TDForm {
   public:
    explicit TLoading(std::vector<bool>& Calls) : TDForm("fLoading") {
      OnRWOptions = [&Calls](TDForm&, bool Save) { Calls.push_back(Save); };
      // FinishCreate calls OnRWOptions once with false, meaning load, so the callback must be set
      // before FinishCreate runs.
      FinishCreate();
    }
  };
  std::vector<bool> Calls;
  TLoading Form(Calls);
  EXPECT_EQ(Calls, (std::vector<bool>{false}));
}

TEST_F(DFormTest, GlobalOptionsInTheSettingsFile) {
  SetMainIni(Ini.get());
  struct Case {
    TGlobalOption Option;
    const char* Key;
    int32_t Default;
  };
  const Case Cases[] = {
      {goStartMenuIcon, "StartMenuIcon", 1},
      {goDesktopIcon, "DesktopIcon", 1},
      {goQuickLaunchIcon, "QuickLaunchIcon", 1},
      {goRunAfterStartUp, "RunAfterStartUp", 0},
      {goShowSplashScreenWhenApplicationStarts, "ShowSplashScreenWhenApplicationStarts", 1},
      {goWindowBackgroundTexture, "WindowBackgroundTexture", 1},
      {goWindowBackgroundColor, "WindowBackgroundColor", clBtnFace},
      {goAutomaticallyCheckForUpdate, "AutomaticallyCheckForUpdate", 1},
      {goCheckForUpdateDaysPeriod, "CheckForUpdateDaysPeriod", 14},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(GlobalOptions()[C.Option].Name, C.Key);
    EXPECT_EQ(GlobalOptions()[C.Option].Default, C.Default) << C.Key;
    // After ResetGlobalOptions each current value equals its default.
    EXPECT_TRUE(IsDefaultParam(GlobalOptions()[C.Option], GlobalParams()[C.Option])) << C.Key;
  }
  EXPECT_EQ(GlobalOptions()[goCheckForUpdateDaysPeriod].Maximum, 365);
  // These two keys under "Options" are removed when saving, while LastUpdate is stored in that
  // section.
  Ini->WriteString("Options", "ViewSplashScreen", "1");
  Ini->WriteString("Options", "AutomaticallyCheckForUpdate", "1");
  // 400 is above the maximum of 365 and is clamped when read.
  Ini->WriteString(std::string(GlobalOptionsSection), "CheckForUpdateDaysPeriod", "400");
  // The text "false" is read as off.
  Ini->WriteString(std::string(GlobalOptionsSection), "WindowBackgroundTexture", "false");
  RWCommon(false);
  EXPECT_EQ(GlobalParams()[goCheckForUpdateDaysPeriod].Num, 365) << "clamped to the range";
  EXPECT_FALSE(WindowBackgroundTexture());
  EXPECT_TRUE(GlobalOptionOn(goDesktopIcon)) << "missing keys take the default";
  SetLastUpdate(46000.5);
  RWCommon(true);
  EXPECT_FALSE(Ini->ValueExists("Options", "ViewSplashScreen"));
  EXPECT_FALSE(Ini->ValueExists("Options", "AutomaticallyCheckForUpdate"));
  EXPECT_TRUE(Ini->ValueExists("Options", "LastUpdate"));
  for (const Case& C : Cases) EXPECT_TRUE(Ini->ValueExists(std::string(GlobalOptionsSection), C.Key)) << C.Key;
  ResetGlobalOptions();
  // After a reset, reading again brings back the stored LastUpdate and the clamped period, so they
  // came from the file.
  RWCommon(false);
  EXPECT_DOUBLE_EQ(LastUpdate(), 46000.5);
  EXPECT_EQ(GlobalParams()[goCheckForUpdateDaysPeriod].Num, 365);
}

}  // namespace
