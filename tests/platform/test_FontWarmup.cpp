#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui/uFontWarmup.h"

namespace {

// Restores DESKTOP_STARTUP_ID as the test found it.
class StartupIdGuard {
 public:
  StartupIdGuard() {
    if (const char* Value = std::getenv("DESKTOP_STARTUP_ID")) {
      FSaved = Value;
      FWasSet = true;
    }
  }
  ~StartupIdGuard() {
    if (FWasSet)
      setenv("DESKTOP_STARTUP_ID", FSaved.c_str(), 1);
    else
      unsetenv("DESKTOP_STARTUP_ID");
  }

 private:
  std::string FSaved;
  bool FWasSet = false;
};

// Ends the process with a message on standard error when Condition is false.
void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "failed: %s\n", What);
  std::exit(1);
}

// A fresh process as the program starts: warm-up, application object, then the first use of
// fonts. The toolkit works on the configuration the worker loaded and draws text with it.
void StartLikeTheProgram() {
  unsetenv("DESKTOP_STARTUP_ID");
  TFontWarmup Fonts;
  Require(Fonts.Started(), "the worker was not started");
  int Argc = 1;
  char Name[] = "platform_tests";
  char* Argv[] = {Name, nullptr};
  QGuiApplication App(Argc, Argv);
  Fonts.Wait();
  FcConfig* Loaded = FcConfigGetCurrent();
  Require(Loaded != nullptr, "no current font configuration after the warm-up");
  FcFontSet* System = FcConfigGetFonts(Loaded, FcSetSystem);
  Require(System != nullptr && System->nfont > 0, "the loaded configuration lists no fonts");

  const QStringList Families = QFontDatabase::families();
  Require(Families.contains("Liberation Sans") && Families.contains("DejaVu Sans"),
          "the font database lacks the installed families");
  QImage Picture(200, 40, QImage::Format_RGB32);
  Picture.fill(Qt::white);
  {
    QPainter Painter(&Picture);
    QFont Font("Liberation Sans");
    Font.setPixelSize(20);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(Picture.rect(), Qt::AlignCenter, "Vorkle");
  }
  int Ink = 0;
  for (int y = 0; y < Picture.height(); ++y)
    for (int x = 0; x < Picture.width(); ++x) Ink += QColor(Picture.pixel(x, y)).lightness() < 128;
  Require(Ink > 50, "the text left no ink");
  Require(FcConfigGetCurrent() == Loaded, "the toolkit loaded a second font configuration");
  std::fprintf(stderr, "text drawn\n");
  std::exit(0);
}

TEST(FontWarmup, TheToolkitDrawsTextWithTheConfigurationTheWorkerLoaded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartLikeTheProgram(), ::testing::ExitedWithCode(0), "text drawn");
}

TEST(FontWarmup, AStartupNotificationLeavesTheLoadingToTheToolkit) {
  StartupIdGuard Guard;
  setenv("DESKTOP_STARTUP_ID", "test-id", 1);
  {
    TFontWarmup Fonts;
    EXPECT_FALSE(Fonts.Started());
    Fonts.Wait();  // returns at once without a worker
  }
  unsetenv("DESKTOP_STARTUP_ID");
  TFontWarmup Fonts;
  EXPECT_TRUE(Fonts.Started());
  Fonts.Wait();
  Fonts.Wait();  // a second wait returns at once
  EXPECT_NE(FcConfigGetCurrent(), nullptr);
}

}  // namespace
