// The splash picture cache file: a picture comes back exactly for its own key only; a missing,
// truncated, foreign or damaged file and an unwritable place are refused quietly.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "graphics/uDBitmap.h"
#include "shell/uSplashCache.h"
#include "tests/files/FileTestKit.h"

namespace {

// Checks the splash cache round trip: SaveSplashCache stores a picture under a key from
// SplashCacheKey, and LoadSplashCache returns it only for that same key. When a load is refused,
// the target bitmap is left as it was. The fixture fills a 37 by 21 bitmap with a pattern that
// depends on each pixel's position, and SamePixels compares two bitmaps by size first and then
// pixel by pixel. Damaged files are made by saving a good file, reading its bytes back and
// altering them.
class SplashCacheTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    Picture.SetSize(37, 21, clNone);  // odd sizes: no row padding hides a mistake
    // Each pixel's 32-bit value is a linear mix of X and Y, so a swapped row, a swapped column or
    // a shifted offset changes the compared values.
    for (int32_t Y = 0; Y < Picture.Height(); ++Y)
      for (int32_t X = 0; X < Picture.Width(); ++X) Picture.GetPixelAddr(X, Y)->L = static_cast<uint32_t>(X * 7919 + Y * 104729);
  }
  static bool SamePixels(const TDBitmap& A, const TDBitmap& B) {
    // The whole 32-bit value L is compared, so every byte of each pixel must come back.
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (int32_t Y = 0; Y < A.Height(); ++Y)
      for (int32_t X = 0; X < A.Width(); ++X)
        if (A.GetPixelAddr(X, Y)->L != B.GetPixelAddr(X, Y)->L) return false;
    return true;
  }
  TDBitmap Picture;
  // Built once from three fixed parts; the first test changes only the middle part to get a key
  // that must not match.
  const uint64_t Key = SplashCacheKey({"program", "1.0", "logo"});
};

TEST_F(SplashCacheTest, PictureComesBackForItsKeyOnly) {
  // The folders a and b do not exist yet, so saving must create them.
  const std::string Name = PathOf("a/b/Splash.cache");
  ASSERT_TRUE(SaveSplashCache(Name, Key, Picture));
  EXPECT_TRUE(OtherNames({"a"}).empty());
  EXPECT_TRUE(std::filesystem::exists(Name));
  EXPECT_FALSE(std::filesystem::exists(Name + ".new")) << "the new file replaced the old one";
  TDBitmap Back;
  // Set beforehand so the load is seen to reset it to false.
  Back.Transparent = true;
  ASSERT_TRUE(LoadSplashCache(Name, Key, Back));
  EXPECT_TRUE(SamePixels(Back, Picture));
  EXPECT_FALSE(Back.Transparent);

  TDBitmap Other;
  // A 3 by 2 red bitmap. After the refused load, its width and its first pixel (compared on the
  // low 24 bits only) must be unchanged.
  Other.SetSize(3, 2, clRed);
  EXPECT_FALSE(LoadSplashCache(Name, SplashCacheKey({"program", "1.1", "logo"}), Other));
  EXPECT_EQ(Other.Width(), 3) << "a refused file leaves the bitmap as it was";
  EXPECT_EQ(Other.GetPixelAddr(0, 0)->L & 0xFFFFFF, 0xFF0000u);
}

TEST(SplashCacheFileName, UserCacheFolderUnlessPortable) {
  // A settings file outside the program folder puts the cache in the user cache folder, under the
  // settings file's last two folder names. A settings file inside the program folder keeps the
  // cache beside it.
  EXPECT_EQ(SplashCacheFileNameFor("/home/u/.config/VorkleTeam/Vorkle/Vorkle.ini", "/opt/vorkle/", "/home/u/.cache/"),
            "/home/u/.cache/VorkleTeam/Vorkle/Splash.cache");
  EXPECT_EQ(SplashCacheFileNameFor("/media/stick/vorkle/Vorkle.ini", "/media/stick/vorkle/", "/home/u/.cache/"),
            "/media/stick/vorkle/Splash.cache");
}

TEST(SplashCacheKey, PartBordersAndOrderCount) {
  // Keys must differ when only the border between parts moves, when the order of parts changes, or
  // when a trailing empty part is added; the same parts must give the same key.
  EXPECT_NE(SplashCacheKey({"ab", "c"}), SplashCacheKey({"a", "bc"}));
  EXPECT_NE(SplashCacheKey({"a", "b"}), SplashCacheKey({"b", "a"}));
  EXPECT_NE(SplashCacheKey({"a"}), SplashCacheKey({"a", ""}));
  EXPECT_EQ(SplashCacheKey({"a", "b"}), SplashCacheKey({"a", "b"}));
}

TEST_F(SplashCacheTest, DamagedFilesAreRefused) {
  const std::string Name = PathOf("Splash.cache");
  ASSERT_TRUE(SaveSplashCache(Name, Key, Picture));
  const std::string Good = filetest::ReadAll(Name);
  struct Case {
    const char* What;
    std::string Bytes;
  };
  // Three copies of the good bytes, each altered in one place.
  std::string Flipped = Good, Magic = Good, Wide = Good;
  // Flips the lowest bit of the fifth byte from the end.
  Flipped[Good.size() - 5] ^= 1;
  Magic[0] = 'X';
  Wide[16] = 38;  // the width says one pixel more than the file holds
  const Case Cases[] = {{"empty", ""},
                        {"header only", Good.substr(0, 32)},
                        {"one byte short", Good.substr(0, Good.size() - 1)},
                        {"one byte more", Good + "x"},
                        {"a pixel bit flipped", Flipped},
                        {"another magic", Magic},
                        {"a width beyond the pixels", Wide}};
  // Each case overwrites the same file, and every refusal must leave the fresh bitmap empty.
  for (const Case& C : Cases) {
    filetest::WriteAll(Name, C.Bytes);
    TDBitmap Back;
    EXPECT_FALSE(LoadSplashCache(Name, Key, Back)) << C.What;
    EXPECT_TRUE(Back.Empty()) << C.What;
  }
  TDBitmap Back;
  EXPECT_FALSE(LoadSplashCache(PathOf("missing.cache"), Key, Back));
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(SplashCacheTest, UnwritablePlacesAreRefusedQuietly) {
  filetest::WriteAll(Dir / "file", "a file, not a folder");
  // Dir/file is a regular file, so no folder can be created through it.
  EXPECT_FALSE(SaveSplashCache(PathOf("file/Splash.cache"), Key, Picture));
  TDBitmap Empty;
  // An empty picture is refused as well, and no file is left behind.
  EXPECT_FALSE(SaveSplashCache(PathOf("Splash.cache"), Key, Empty));
  EXPECT_FALSE(std::filesystem::exists(PathOf("Splash.cache")));
  EXPECT_TRUE(Presenter.Shown.empty());
}

}  // namespace
