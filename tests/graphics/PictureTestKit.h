// Fixture of the picture-file tests: a private folder, a recording log, the message list
// emptied before every test, and helpers to make and compare small pictures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/uLogger.h"
#include "graphics/uDBitmap.h"
#include "graphics/uImageFiles.h"
#include "messages/uMessages.h"

class TPictureLog : public TLogger {
 public:
  std::vector<std::pair<std::string, TMessageLevel>> Lines;
  void Add(const std::string& Line, TMessageLevel Level) override { Lines.emplace_back(Line, Level); }
  TMessageLevel LoggingLevel() const override { return mlDebug; }
  bool Has(const std::string& Part, TMessageLevel Level) const {
    for (const auto& L : Lines)
      if (L.second == Level && L.first.find(Part) != std::string::npos) return true;
    return false;
  }
};

class PictureFiles : public ::testing::Test {
 protected:
  std::filesystem::path Dir;
  TPictureLog Log;

  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("vorkle-pictures-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    ClearMessages();
    SetMainLog(&Log);
  }
  void TearDown() override {
    SetMainLog(nullptr);
    SetPictureNumberQuery(nullptr);
    ClearMessages();
    std::filesystem::remove_all(Dir);
  }

  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }

  std::string WriteBytes(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(PathOf(Name), std::ios::binary) << Bytes;
    return PathOf(Name);
  }
  std::string ReadBytes(const std::string& Name) const {
    std::ifstream In(PathOf(Name), std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  // Texts of the recorded messages, oldest first.
  static std::vector<std::string> MessageTexts() {
    std::vector<std::string> Texts;
    for (int32_t I = 0; I < MessageCount(); ++I) Texts.push_back(MessageAt(I).Text);
    return Texts;
  }
};

// A pixel value as the bitmap stores it (blue in the low byte).
constexpr uint32_t Pix(uint32_t R, uint32_t G, uint32_t B) { return B | (G << 8) | (R << 16); }

inline uint32_t PixelAt(const TDBitmap& Bmp, int32_t X, int32_t Y) { return Bmp.GetPixelAddr(X, Y)->L & 0xFFFFFF; }

// A picture with a distinct colour per pixel (at most 256 colours for W * H <= 256).
inline void FillPattern(TDBitmap& Bmp, int32_t W, int32_t H) {
  Bmp.SetSize(W, H, clBlack);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X)
      Bmp.GetPixelAddr(X, Y)->L = Pix(static_cast<uint32_t>(X * 37 + Y) & 0xFF, static_cast<uint32_t>(Y * 53 + 7) & 0xFF,
                                      static_cast<uint32_t>(X * 11 + Y * 29) & 0xFF);
}

// A smooth picture with many colours.
inline void FillGradient(TDBitmap& Bmp, int32_t W, int32_t H) {
  Bmp.SetSize(W, H, clBlack);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X)
      Bmp.GetPixelAddr(X, Y)->L = Pix(static_cast<uint32_t>(X * 255 / (W - 1)), static_cast<uint32_t>(Y * 255 / (H - 1)),
                                      static_cast<uint32_t>((X + Y) * 255 / (W + H - 2)));
}

// Largest channel difference between two pictures of the same size.
inline int32_t MaxDifference(const TDBitmap& A, const TDBitmap& B) {
  int32_t Max = 0;
  for (int32_t Y = 0; Y < A.Height(); ++Y)
    for (int32_t X = 0; X < A.Width(); ++X)
      for (int K = 0; K < 3; ++K) {
        const int32_t D = static_cast<int32_t>((PixelAt(A, X, Y) >> (8 * K)) & 0xFF) -
                          static_cast<int32_t>((PixelAt(B, X, Y) >> (8 * K)) & 0xFF);
        Max = std::max(Max, D < 0 ? -D : D);
      }
  return Max;
}

inline std::string Le16(uint32_t V) { return {static_cast<char>(V & 0xFF), static_cast<char>((V >> 8) & 0xFF)}; }
inline std::string Le32(uint32_t V) { return Le16(V & 0xFFFF) + Le16(V >> 16); }

// A Windows bitmap: 54-byte header, a colour table of Palette entries, then Data.
inline std::string BmpFile(int32_t W, int32_t H, uint32_t Bits, uint32_t Compression,
                           const std::vector<uint32_t>& Palette, const std::string& Data) {
  const uint32_t Offset = 54 + static_cast<uint32_t>(Palette.size()) * 4;
  std::string S = "BM" + Le32(Offset + static_cast<uint32_t>(Data.size())) + Le32(0) + Le32(Offset) + Le32(40) +
                  Le32(static_cast<uint32_t>(W)) + Le32(static_cast<uint32_t>(H)) + Le16(1) + Le16(Bits) +
                  Le32(Compression) + Le32(static_cast<uint32_t>(Data.size())) + Le32(2835) + Le32(2835) +
                  Le32(static_cast<uint32_t>(Palette.size())) + Le32(0);
  for (uint32_t C : Palette) S += Le32(C);
  return S + Data;
}
