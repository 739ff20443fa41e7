// The Truevision Targa picture: uncompressed and run-length encoded true colour, read and
// written by the program's own code.
#pragma once

#include <string>
#include <string_view>

class TDBitmap;

inline constexpr std::string_view TextTGANotSupported = "Only 24/32 bit color uncompressed tga image is supported.";

// Reads into and writes from a bitmap the caller owns.
class TTGAImage {
 public:
  explicit TTGAImage(TDBitmap& Bitmap) : FBitmap(Bitmap) {}

  // Reads image type 2 or 10 without colour map at 24 bits or more, either row order.
  // Raises EInvalidGraphic for other types and "File is truncated." when the pixels end
  // early (the rows read so far stay).
  void LoadFromStream(std::string_view Stream);
  // Appends an uncompressed 32-bit picture, bottom row first, descriptor 0.
  void SaveToStream(std::string& Stream) const;

 private:
  TDBitmap& FBitmap;
};
