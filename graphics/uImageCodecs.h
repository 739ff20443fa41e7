// Picture codecs of the 32-bit bitmap: PNG, JPEG, GIF and TIFF through their libraries, the
// size guard every reader applies before allocating, and the error type of damaged pictures.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class TDBitmap;

// A damaged, unsupported or oversized picture. Readers raise it after filling the bitmap as
// far as the data allowed; loading hands it to the error record.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view TextFileTruncated = "File is truncated.";
inline constexpr std::string_view TextPictureTooLarge = "Picture is too large.";

// Pixels any picture may have at most (1 GiB of pixel memory).
inline constexpr int64_t MaxPicturePixels = int64_t{1} << 28;
// Pixels a picture may always have, whatever the size of its file (the largest icon).
inline constexpr int64_t FreePicturePixels = int64_t{1} << 16;
// Pixels one input byte may stand for: beyond every codec's real compression ratio, so a
// file of a few bytes never makes the reader allocate gigabytes.
inline constexpr int64_t PixelsPerInputByte = 4096;
// Pixels per byte of run-length data (a two-byte run covers at most 255 pixels).
inline constexpr int64_t RunLengthPixelsPerByte = 128;
// Pixels per byte of JPEG data: every 8 x 8 block costs at least one bit.
inline constexpr int64_t JpegPixelsPerByte = 512;
// Bytes a deflate stream can expand one byte to at most (258 bytes per two-bit code).
inline constexpr int64_t DeflateMaxRatio = 1032;

// True when a Width x Height picture may be allocated for InputBytes bytes of input.
bool PictureSizeAllowed(int64_t Width, int64_t Height, size_t InputBytes);
// The same for the uncompressed or run-length formats, whose data cannot describe more than
// PixelsPerByte pixels per byte: a larger size means the file is cut short, so nothing is
// allocated for it.
bool PictureFitsData(int64_t Width, int64_t Height, size_t DataBytes, int64_t PixelsPerByte);

// Readers: the bitmap takes the picture's size and pixels (fourth byte 0). On damaged data
// they raise EInvalidGraphic with the library's text, the bitmap filled as far as it got.
// PNG: Transparent and TransparentColor come from the file; pixels with alpha are blended
// over the transparent colour (black without one).
void ReadPNG(TDBitmap& Bmp, std::string_view Stream);
void ReadJPEG(TDBitmap& Bmp, std::string_view Stream);
// The first picture of the file over its logical screen; Transparent is set when it has a
// transparent colour, and TryTransparent then picks that colour from the border.
void ReadGIF(TDBitmap& Bmp, std::string_view Stream);
void ReadTIFF(TDBitmap& Bmp, std::string_view Stream);

// Writers: append the encoded file to Stream; raise EInvalidGraphic when encoding fails.
// PNG at compression level 9, 8-bit RGB; with Transparent, TransparentColor is stored.
void WritePNG(const TDBitmap& Bmp, std::string& Stream);
// 24-bit colour at Quality 1 ... 100 (limited), best DCT and optimised coding.
void WriteJPEG(const TDBitmap& Bmp, int32_t Quality, std::string& Stream);
// GIF89a: the exact colours when there are at most 256, else a median-cut palette with
// Floyd-Steinberg dithering.
void WriteGIF(const TDBitmap& Bmp, std::string& Stream);
