// The program without the libraries it opens on first use. CTest runs this executable with
// stand-ins first on the library path: files named libsndfile.so.1, libtiff.so.6, libgif.so.7,
// libjpeg.so.62 and libsqlite3.so.0 that have none of their functions (the executable does not link the real
// ones). Reading or writing what needs them fails with the loader's reason, nothing crashes,
// nothing is lost, and what does not need them keeps working.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/uHistory.h"
#include "graphics/uDBitmap.h"
#include "graphics/uImageCodecs.h"
#include "graphics/uImageFiles.h"
#include "sounds/uWave.h"
#include "tests/files/FileTestKit.h"
#include "tests/sounds/SoundTestKit.h"

namespace {

using MissingLibraries = filetest::TFileTest;

const std::string Reason = " could not be loaded: ";

void FillRed(TDBitmap& Bmp) {
  Bmp.SetSize(4, 3, clBlack);
  for (int32_t Y = 0; Y < Bmp.Height(); ++Y)
    for (int32_t X = 0; X < Bmp.Width(); ++X) Bmp.GetPixelAddr(X, Y)->L = 0x00FF0000;
}

TEST_F(MissingLibraries, PicturesOfTheirKindFailWithTheReasonAndLoseNothing) {
  const struct {
    const char* Ext;
    const char* Library;
    bool Writable;
  } Cases[] = {{"jpg", "libjpeg.so.62", true}, {"gif", "libgif.so.7", true}, {"tif", "libtiff.so.6", false}};
  TDBitmap Red;
  FillRed(Red);
  for (const auto& C : Cases) {
    const std::string Expected = std::string("The library ") + C.Library + Reason;
    // Reading, twice: the failure is remembered and reported again.
    const std::string Name = PathOf(std::string("picture.") + C.Ext);
    const std::string Bytes = "bytes of a picture that are never looked at";
    filetest::WriteAll(Name, Bytes);
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
      Log.Lines.clear();
      TDBitmap Bmp;
      EXPECT_FALSE(LoadFromFileEx(Bmp, Name)) << C.Ext;
      EXPECT_TRUE(Bmp.Empty()) << C.Ext;
      EXPECT_EQ(Log.CountStartingWith(Expected, mlFatalError), 1u) << C.Ext;
    }
    EXPECT_EQ(filetest::ReadAll(Name), Bytes) << C.Ext;
    if (!C.Writable) continue;
    // Writing over an existing file leaves it as it was.
    Log.Lines.clear();
    EXPECT_FALSE(SaveToFile(Red, Name)) << C.Ext;
    EXPECT_EQ(Log.CountStartingWith(Expected, mlFatalError), 1u) << C.Ext;
    EXPECT_EQ(filetest::ReadAll(Name), Bytes) << C.Ext;
  }
}

TEST_F(MissingLibraries, PngAndBitmapNeedNoneOfThem) {
  TDBitmap Red;
  FillRed(Red);
  for (const char* Ext : {"png", "bmp"}) {
    const std::string Name = PathOf(std::string("red.") + Ext);
    ASSERT_TRUE(SaveToFile(Red, Name)) << Ext;
    TDBitmap Back;
    ASSERT_TRUE(LoadFromFileEx(Back, Name)) << Ext;
    ASSERT_EQ(Back.Width(), 4) << Ext;
    ASSERT_EQ(Back.Height(), 3) << Ext;
    EXPECT_EQ(Back.GetPixelAddr(3, 2)->L & 0x00FFFFFF, 0x00FF0000u) << Ext;
  }
}

TEST_F(MissingLibraries, SoundsThatNeedDecodingFailWithTheReasonWavesStillRead) {
  const std::string Ogg = PathOf("theme.oga");
  filetest::WriteAll(Ogg, "OggS and then whatever the decoder would have read");
  TWave W;
  // The file itself opens: reading reports the problem and goes on with nothing.
  EXPECT_TRUE(W.ReadFromFile(Ogg));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text.rfind("The library libsndfile.so.1" + Reason, 0), 0u) << Presenter.Shown[0].Text;
  EXPECT_NE(Presenter.Shown[0].Text.find(Ogg), std::string::npos) << "the file is named";
  EXPECT_EQ(W.SampleCount(), 0u);

  // Only wave files can be chosen without the decoder.
  EXPECT_EQ(SoundFileExtensions(), std::vector<std::string>{"wav"});

  Presenter.Shown.clear();
  const std::string Wave = PathOf("sweep.wav");
  filetest::WriteAll(Wave, soundtest::PcmWave(soundtest::Sweep(800)));
  EXPECT_TRUE(W.ReadFromFile(Wave));
  EXPECT_TRUE(Presenter.Shown.empty());
  EXPECT_EQ(W.SampleCount(), 800u);
}

// Without SQLite the game history cannot open: one error each time, no file, no crash.
TEST_F(MissingLibraries, HistoryWithoutTheDatabaseLibraryReportsTheReason) {
  const std::string File = PathOf("History.sqlite");
  THistory History;
  EXPECT_EQ(History.Open(File), hsClosed);
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].Text.find("The library libsqlite3.so.0" + Reason), std::string::npos)
      << Presenter.Shown[0].Text;
  THistoryGame Game;
  Game.Words = {{"WORD", 1, 2.0}};
  EXPECT_FALSE(History.Add(Game));
  EXPECT_EQ(Presenter.Shown.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(File));
}

}  // namespace
