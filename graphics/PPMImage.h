// The portable pixmap picture (Netpbm "P6" binary and "P3" text forms), read and written by
// the program's own code.
#pragma once

#include <string>
#include <string_view>

class TDBitmap;

inline constexpr std::string_view TextPPMNotSupported = "Only P3/P6 ppm picture is supported.";

// Reads into and writes from a bitmap the caller owns.
class TPPMImage {
 public:
  explicit TPPMImage(TDBitmap& Bitmap) : FBitmap(Bitmap) {}

  // Reads a whole P3 or P6 file: header tokens with "#" line comments, samples scaled to
  // 0 ... 255 (one or two bytes per P6 sample). Raises EInvalidGraphic for another magic and
  // "File is truncated." when the samples end early (the rows read so far stay).
  void LoadFromStream(std::string_view Stream);
  // Appends a P6 file with maximum 255, rows from the top, red, green, blue.
  void SaveToStream(std::string& Stream) const;

 private:
  TDBitmap& FBitmap;
};
