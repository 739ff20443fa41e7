/*
 * Reads and writes Targa true-colour pictures. LoadFromStream reads the 18-byte little-endian
 * header and accepts types 2 and 10 with no colour map at depth 24 or more. It then copies a
 * matching 32-bit block in one piece or decodes pixel by pixel, raw or in run-length packets,
 * placing rows bottom-up unless descriptor bit 32 is set. SaveToStream writes a type-2, 32-bit
 * header followed by the bitmap's pixel block as it lies in memory. When ChangeRB is set, it swaps
 * bytes 0 and 2 of each pixel.
 */
#include "graphics/TGAImage.h"

#include <array>
#include <cstring>

#include "graphics/uDBitmap.h"
#include "graphics/uImageCodecs.h"

namespace {

// The fixed Targa header; the image ID of IdLength bytes follows it.
constexpr size_t HeaderSize = 18;
constexpr uint8_t TypeTrueColor = 2;
constexpr uint8_t TypeTrueColorRLE = 10;
constexpr uint8_t DescriptorTopFirst = 32;

// A little-endian 16-bit field: bytes 0x20, 0x03 give 800.
uint32_t Word(std::string_view S, size_t At) {
  return static_cast<uint8_t>(S[At]) | (static_cast<uint32_t>(static_cast<uint8_t>(S[At + 1])) << 8);
}

[[noreturn]] void Truncated() { throw EInvalidGraphic(std::string(TextFileTruncated)); }

// The first three bytes of a pixel fill bits 0 to 23; a 32-bit pixel's fourth byte is not read,
// and the top byte stays zero.
uint32_t PixelAt(const uint8_t* P) { return P[0] | (P[1] << 8) | (static_cast<uint32_t>(P[2]) << 16); }

}  // namespace

void TTGAImage::LoadFromStream(std::string_view Stream) {
  FBitmap.FreeImage();
  if (Stream.size() < HeaderSize) Truncated();
  const uint8_t IdLength = static_cast<uint8_t>(Stream[0]);
  const uint8_t MapType = static_cast<uint8_t>(Stream[1]);
  const uint8_t Type = static_cast<uint8_t>(Stream[2]);
  const int32_t Width = static_cast<int32_t>(Word(Stream, 12));
  const int32_t Height = static_cast<int32_t>(Word(Stream, 14));
  const uint8_t Depth = static_cast<uint8_t>(Stream[16]);
  const uint8_t Descriptor = static_cast<uint8_t>(Stream[17]);
  if ((Type != TypeTrueColor && Type != TypeTrueColorRLE) || MapType != 0 || Depth < 24)
    throw EInvalidGraphic(std::string(TextTGANotSupported));
  // Pixel data starts after the header and the image ID; min keeps an over-long ID inside the
  // stream.
  const std::string_view Data = Stream.substr(std::min(Stream.size(), HeaderSize + IdLength));
  if (Width == 0 || Height == 0) return;
  // A run packet of 1 + 3 bytes or more stands for at most 128 pixels.
  if (!PictureFitsData(Width, Height, Stream.size(), Type == TypeTrueColorRLE ? 32 : 1)) Truncated();
  FBitmap.SetSize(Width, Height, clBlack);
  if (FBitmap.Width() != Width || FBitmap.Height() != Height) throw EInvalidGraphic(std::string(TextPictureTooLarge));
  // Reached when allocation produced no pixels.
  if (FBitmap.Empty()) return;
  const size_t Pixels = size_t(Width) * size_t(Height);
  // Stored exactly as the pixel block: one copy.
  if (Type == TypeTrueColor && Depth == 32 && Descriptor == 0 && Data.size() == Pixels * 4) {
    std::memcpy(FBitmap.GLData(), Data.data(), Pixels * 4);
    return;
  }
  // 3 bytes per pixel at depth 24, 4 at depth 32.
  const size_t Bpp = Depth / 8;
  const bool TopFirst = (Descriptor & DescriptorTopFirst) != 0;
  const auto* In = reinterpret_cast<const uint8_t*>(Data.data());
  const uint8_t* End = In + Data.size();
  // Run-length state; a packet that runs past the end of a row goes on in the next one.
  size_t Left = 0;
  bool Run = false;
  uint32_t RunPixel = 0;
  for (int32_t R = 0; R < Height; ++R) {
    // Without the top-first bit, the first stored row goes to bitmap row Height - 1.
    TRGBA* P = FBitmap.GetPixelAddr(0, TopFirst ? R : Height - 1 - R);
    for (int32_t X = 0; X < Width; ++X) {
      if (Type == TypeTrueColor) {
        if (size_t(End - In) < Bpp) Truncated();
        P[X].L = PixelAt(In);
        In += Bpp;
        continue;
      }
      if (Left == 0) {
        if (In == End) Truncated();
        const uint8_t Head = *In++;
        // The low seven bits hold the count minus one. Head 0x85 repeats the next pixel 6 times,
        // while 0x02 is followed by 3 literal pixels.
        Left = (Head & 0x7F) + 1u;
        Run = (Head & 0x80) != 0;
        if (Run) {
          if (size_t(End - In) < Bpp) Truncated();
          RunPixel = PixelAt(In);
          In += Bpp;
        }
      }
      if (Run) {
        P[X].L = RunPixel;
      } else {
        if (size_t(End - In) < Bpp) Truncated();
        P[X].L = PixelAt(In);
        In += Bpp;
      }
      --Left;
    }
  }
}

void TTGAImage::SaveToStream(std::string& Stream) const {
  std::array<char, HeaderSize> Header{};
  Header[2] = TypeTrueColor;
  Header[12] = static_cast<char>(FBitmap.Width() & 0xFF);
  Header[13] = static_cast<char>((FBitmap.Width() >> 8) & 0xFF);
  Header[14] = static_cast<char>(FBitmap.Height() & 0xFF);
  Header[15] = static_cast<char>((FBitmap.Height() >> 8) & 0xFF);
  Header[16] = 32;
  // Checked before anything is appended, so a refused picture leaves Stream untouched.
  if (FBitmap.Width() > 0xFFFF || FBitmap.Height() > 0xFFFF) throw EInvalidGraphic(std::string(TextPictureTooLarge));
  Stream.append(Header.data(), Header.size());
  if (FBitmap.Empty()) return;
  const size_t Begin = Stream.size();
  // Four bytes per pixel in memory order, which descriptor 0 declares as bottom row first.
  Stream.append(reinterpret_cast<const char*>(FBitmap.GLData()), static_cast<size_t>(FBitmap.DataSize()));
  if (FBitmap.ChangeRB)
    for (size_t I = Begin; I < Stream.size(); I += 4) std::swap(Stream[I], Stream[I + 2]);
}
