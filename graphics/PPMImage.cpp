/*
 * Reads and writes portable pixmaps. LoadFromStream reads the magic, width, height and maximum as
 * TDParser tokens with "#" comments. It then hands the bytes after the header to TSampleReader,
 * which returns one sample per call from text or binary data, scaled to 0 ... 255. Each three
 * samples make one pixel, and the bitmap is filled row by row. SaveToStream writes P6 with maximum
 * 255 and picks each pixel's red byte according to ChangeRB.
 */
#include "graphics/PPMImage.h"

#include <algorithm>
#include <charconv>

#include "foundation/uMath.h"
#include "graphics/uDBitmap.h"
#include "graphics/uImageCodecs.h"
#include "numbers/uDParser.h"

namespace {

// The next header token as an integer limited to 0 ... Max; Otherwise for any other token.
int32_t HeaderNumber(TDParser& Parser, int32_t Max, int32_t Otherwise) {
  // An integer token is clamped; a non-negative real is truncated and capped at Max. "12.7" gives
  // 12, "-3" gives 0, and "-3.5" or a word gives Otherwise. So width and height default to an
  // empty 0 and the maximum to 255.
  Parser.ReadInput();
  if (Parser.InputType == itInteger) return std::clamp(Parser.InInteger, 0, Max);
  if (Parser.InputType == itReal && Parser.InReal >= 0)
    return Parser.InReal >= Max ? Max : static_cast<int32_t>(Parser.InReal);
  return Otherwise;
}

// Reads samples from the pixel data of either form.
class TSampleReader {
 public:
  TSampleReader(std::string_view Data, bool Text, int32_t Maximum)
      : FData(Data), FText(Text), FMaximum(Maximum), FWide(!Text && Maximum > 255) {}

  // The next sample scaled to 0 ... 255; throws when the data ends.
  uint32_t Next() {
    // The sample is capped at the maximum before scaling. With maximum 15, a sample of 7 gives
    // RoundDiv(1785, 15) = 119 and 15 gives 255. A maximum of 0 yields black without dividing. At
    // 65535, S * 255 still fits in int32.
    const uint32_t S = std::min<uint32_t>(FText ? TextSample() : BinarySample(), static_cast<uint32_t>(FMaximum));
    if (FMaximum == 255) return S;
    return FMaximum == 0 ? 0 : static_cast<uint32_t>(RoundDiv(static_cast<int32_t>(S * 255), FMaximum));
  }

 private:
  std::string_view FData;
  size_t FPos = 0;
  bool FText;
  int32_t FMaximum;
  bool FWide;

  [[noreturn]] static void Truncated() { throw EInvalidGraphic(std::string(TextFileTruncated)); }

  uint32_t BinarySample() {
    const size_t Bytes = FWide ? 2 : 1;
    // FPos never passes the data size, so the subtraction cannot wrap.
    if (FData.size() - FPos < Bytes) Truncated();
    uint32_t S = static_cast<uint8_t>(FData[FPos]);
    if (FWide) S = (S << 8) | static_cast<uint8_t>(FData[FPos + 1]);
    FPos += Bytes;
    return S;
  }

  uint32_t TextSample() {
    while (FPos < FData.size() && (FData[FPos] == ' ' || (FData[FPos] >= '\t' && FData[FPos] <= '\r'))) ++FPos;
    if (FPos >= FData.size()) Truncated();
    size_t End = FPos;
    while (End < FData.size() && FData[End] >= '0' && FData[End] <= '9') ++End;
    // A sign or any other non-digit where a sample must start ends the load.
    if (End == FPos) throw EInvalidGraphic("Invalid sample in PPM picture.");
    uint32_t S = 0;
    // Values beyond 32 bits are simply at the maximum.
    if (std::from_chars(FData.data() + FPos, FData.data() + End, S).ec != std::errc()) S = UINT32_MAX;
    FPos = End;
    return S;
  }
};

}  // namespace

void TPPMImage::LoadFromStream(std::string_view Stream) {
  FBitmap.FreeImage();
  TDParser Parser(Stream.data(), Stream.size());
  // Only "#" line comments are active; strings and the global comment marks are off, so header
  // tokens read as plain identifiers and numbers.
  Parser.EnableMarks = true;
  Parser.EnableString = false;
  Parser.LineMark = std::string(1, '#');
  Parser.GlobalMarkS0.clear();
  Parser.GlobalMarkS1.clear();
  Parser.ReadInput();
  // The magic must come as a single identifier token, exactly P6 or P3.
  if (Parser.InputType != itIdent || (Parser.Id != "P6" && Parser.Id != "P3"))
    throw EInvalidGraphic(std::string(TextPPMNotSupported));
  const bool Text = Parser.Id == "P3";
  const int32_t Width = HeaderNumber(Parser, 1 << 29, 0);
  const int32_t Height = HeaderNumber(Parser, 1 << 30, 0);
  const int32_t Maximum = HeaderNumber(Parser, 65535, 255);
  // Exactly one whitespace character ends the header.
  const size_t Start = std::min(Stream.size(), static_cast<size_t>(Parser.BufferIndex()) + 1);
  // The bitmap was freed above, so the result is an empty picture.
  if (Width == 0 || Height == 0) return;  // an empty picture, whatever the other size says
  // Every pixel takes at least one byte in either form.
  if (!PictureFitsData(Width, Height, Stream.size(), 1)) throw EInvalidGraphic(std::string(TextFileTruncated));
  FBitmap.SetSize(Width, Height, clBlack);
  // SetSize clamps the size and can fail to allocate; either way the size differs and the picture
  // is refused.
  if (FBitmap.Width() != Width || FBitmap.Height() != Height) throw EInvalidGraphic(std::string(TextPictureTooLarge));
  TSampleReader Samples(Stream.substr(Start), Text, Maximum);
  for (int32_t Y = 0; Y < Height; ++Y) {
    TRGBA* P = FBitmap.GetPixelAddr(0, Y);
    for (int32_t X = 0; X < Width; ++X) {
      const uint32_t R = Samples.Next();
      const uint32_t G = Samples.Next();
      const uint32_t B = Samples.Next();
      // Red goes to bits 16 to 23 and blue to the low byte, the order ColorToRGBStack gives when
      // ChangeRB is off.
      P[X].L = B | (G << 8) | (R << 16);
    }
  }
}

void TPPMImage::SaveToStream(std::string& Stream) const {
  Stream.append("P6\n").append(std::to_string(FBitmap.Width())).append(" ");
  Stream.append(std::to_string(FBitmap.Height())).append("\n255\n");
  // Each pixel's red byte is byte 0 with ChangeRB and byte 2 without; green is always byte 1.
  const int Red = FBitmap.ChangeRB ? 0 : 2;
  const size_t Begin = Stream.size();
  // The stream grows once by width * height * 3, and the loop then writes through a raw pointer.
  Stream.resize(Begin + size_t(FBitmap.Width()) * size_t(FBitmap.Height()) * 3);
  char* Out = Stream.data() + Begin;
  for (int32_t Y = 0; Y < FBitmap.Height(); ++Y) {
    const uint8_t* P = reinterpret_cast<const uint8_t*>(FBitmap.GetPixelAddr(0, Y));
    for (int32_t X = 0; X < FBitmap.Width(); ++X, P += 4) {
      *Out++ = static_cast<char>(P[Red]);
      *Out++ = static_cast<char>(P[1]);
      *Out++ = static_cast<char>(P[2 - Red]);
    }
  }
}
