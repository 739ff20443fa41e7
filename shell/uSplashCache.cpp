#include "shell/uSplashCache.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "files/uFiles.h"
#include "graphics/uDBitmap.h"
#include "platform/uFileIO.h"
#include "platform/uFileOps.h"
#include "platform/uFolders.h"

namespace {

// The file: Magic, key, width, height, checksum of the pixels, then the pixels in the
// bitmap's own memory order (native byte order: the cache never leaves the machine).
constexpr std::array<char, 8> Magic = {'V', 'S', 'P', 'L', 'A', 'S', 'H', '1'};
struct THeader {
  std::array<char, 8> Magic;
  uint64_t Key;
  int32_t Width;
  int32_t Height;
  uint64_t Checksum;
};
static_assert(sizeof(THeader) == 32);

// Larger pictures are never cached (a splash is at most half the screen).
constexpr int32_t MaxSide = 8192;

// A 64-bit multiply-xor mix over the pixel words: cheap next to reading them, and a file whose
// pixels did not all reach the disk (a crash while it was written) no longer matches.
uint64_t PixelChecksum(const uint8_t* Bytes, size_t Count) {
  uint64_t H = 0x9E3779B97F4A7C15ull;
  size_t I = 0;
  for (; I + 8 <= Count; I += 8) {
    uint64_t W;
    std::memcpy(&W, Bytes + I, 8);
    H = (H ^ W) * 0xFF51AFD7ED558CCDull;
  }
  for (; I < Count; ++I) H = (H ^ Bytes[I]) * 0x100000001B3ull;
  return H ^ (H >> 29);
}

size_t PixelBytes(const TDBitmap& B) { return static_cast<size_t>(B.WidthToByte()) * static_cast<size_t>(B.Height()); }

// Reads exactly Count bytes.
bool ReadExactly(TFileHandle F, void* Buf, size_t Count) {
  uint32_t Done = 0;
  return Count <= UINT32_MAX && FileRead(F, Buf, static_cast<uint32_t>(Count), Done) == 0 && Done == Count;
}

bool WriteExactly(TFileHandle F, const void* Buf, size_t Count) {
  uint32_t Done = 0;
  return Count <= UINT32_MAX && FileWrite(F, Buf, static_cast<uint32_t>(Count), Done) == 0 && Done == Count;
}

// Makes every missing folder of the path up to its last "/".
bool MakeFoldersOf(const std::string& FileName) {
  for (size_t At = FileName.find('/', 1); At != std::string::npos; At = FileName.find('/', At + 1)) {
    const std::string Folder = FileName.substr(0, At);
    const int32_t Code = MakeFolder(Folder, 0700);
    if (Code != 0 && Code != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string SplashCacheFileNameFor(const std::string& Settings, const std::string& ProgramDir,
                                  const std::string& CacheHome) {
  const std::string Folder = Settings == ProgramDir + std::string(InternalName) + ".ini"
                                 ? ProgramDir
                                 : CacheHome + std::string(CompanyName) + "/" + std::string(InternalName) + "/";
  return Folder + "Splash.cache";
}

std::string SplashCacheFileName() { return SplashCacheFileNameFor(SettingsFileName(), ProgramFolder(), CacheHomeFolder()); }

uint64_t SplashCacheKey(std::initializer_list<std::string_view> Parts) {
  uint64_t H = 0xCBF29CE484222325ull;
  auto Add = [&H](unsigned char C) { H = (H ^ C) * 0x100000001B3ull; };
  for (std::string_view Part : Parts) {
    for (const char C : Part) Add(static_cast<unsigned char>(C));
    Add(0);
  }
  return H;
}

bool LoadSplashCache(const std::string& FileName, uint64_t Key, TDBitmap& B) {
  TFileHandle F = InvalidFileHandle;
  if (FileOpen(FileName, faRead, fcrOpenExisting, true, F) != 0) return false;
  THeader H{};
  int64_t Size = 0;
  bool Ok = FileGetSize(F, Size) == 0 && ReadExactly(F, &H, sizeof H) && H.Magic == Magic && H.Key == Key &&
            H.Width > 0 && H.Width <= MaxSide && H.Height > 0 && H.Height <= MaxSide &&
            Size == static_cast<int64_t>(sizeof H) + int64_t{4} * H.Width * H.Height;
  TDBitmap Picture;
  if (Ok) {
    Picture.SetSize(H.Width, H.Height, clNone);
    Ok = Picture.Width() == H.Width && Picture.Height() == H.Height &&
         ReadExactly(F, Picture.GLData(), PixelBytes(Picture)) &&
         PixelChecksum(reinterpret_cast<const uint8_t*>(Picture.GLData()), PixelBytes(Picture)) == H.Checksum;
  }
  FileClose(F);
  if (!Ok) return false;
  B.SetSize(H.Width, H.Height, clNone);
  std::memcpy(B.GLData(), Picture.GLData(), PixelBytes(B));
  B.Transparent = false;
  return true;
}

bool SaveSplashCache(const std::string& FileName, uint64_t Key, const TDBitmap& B) {
  if (B.Empty() || B.Width() > MaxSide || B.Height() > MaxSide || !MakeFoldersOf(FileName)) return false;
  const THeader H{Magic, Key, B.Width(), B.Height(),
                  PixelChecksum(reinterpret_cast<const uint8_t*>(B.GLData()), PixelBytes(B))};
  const std::string New = FileName + ".new";
  TFileHandle F = InvalidFileHandle;
  if (FileOpen(New, faWrite, fcrOpenAlways, true, F) != 0) return false;
  const bool Written = FileSetSize(F, 0) == 0 && WriteExactly(F, &H, sizeof H) &&
                       WriteExactly(F, B.GLData(), PixelBytes(B));
  const bool Closed = FileClose(F) == 0;
  if (Written && Closed && FileReplace(New, FileName) == 0) return true;
  DeleteFileName(New);
  return false;
}
