/*
 * Loads and saves 32-bit bitmaps chosen by file extension. Loading expands the path and keeps
 * asking to retry while the file is missing. A .bmp file first goes through an own reader working
 * on the open file; whatever that reader hands back, and every other format, is read whole into
 * memory and sent by extension to the codecs, the toolkit or the PPM and TGA classes. Saving
 * checks the extension against the writable formats, settles the JPEG quality (possibly asking
 * through the number query), encodes into a string and writes it. Two function-local statics hold
 * the number and save-name queries, which the setters at the end replace.
 */
#include "graphics/uImageFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "graphics/PPMImage.h"
#include "graphics/TGAImage.h"
#include "graphics/uDBitmap.h"
#include "messages/uMessages.h"
#include "platform/gui/uToolkitPicture.h"
#include "platform/uFileIO.h"

namespace {

constexpr size_t BmpHeaderSize = 54;
constexpr uint32_t BmpCoreHeaderSize = 12;  // the OS/2 form, with 16-bit sizes
constexpr uint32_t BmpInfoHeaderSize = 40;
constexpr uint32_t BmpBitFields = 3;  // the compression value of pixels described by colour masks
constexpr int32_t DefaultJpegQuality = 90;
// Files beyond this size are not read into memory.
constexpr int64_t MaxPictureFileSize = int64_t{1} << 31;
// Background and transparent colour of icons.
constexpr TColor IconBackground = 0x818283;
constexpr uint32_t BinaryFlags = FileFlagSequentialScan | FileFlagNoByteOrderMark;

// Default-constructed, so it stays empty until SetPictureNumberQuery installs one; SaveToFileEx
// then uses the clamped quality without asking.
TNumberQuery& NumberQuery() {
  static TNumberQuery Query;
  return Query;
}

TSaveNameQuery& SaveNameQuery() {
  static TSaveNameQuery Query = [](std::string& FileName, const std::string& Filter) {
    return AskSaveFileName(FileName, Filter, "Save As");
  };
  return Query;
}

// Little-endian reads of the bitmap header; the bytes are promoted before shifting, so no bits are
// lost.
uint32_t Le16(const uint8_t* P) { return P[0] | (P[1] << 8u); }
uint32_t Le32(const uint8_t* P) { return Le16(P) | (Le16(P + 2) << 16u); }
void PutLe16(std::string& S, uint32_t V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>((V >> 8) & 0xFF);
}
void PutLe32(std::string& S, uint32_t V) {
  PutLe16(S, V & 0xFFFF);
  PutLe16(S, V >> 16);
}

// The whole file in memory, bytes as they are. False after the file class reported a failure.
bool ReadPictureFile(const std::string& FileName, std::string& Bytes) {
  TFile F;
  if (!F.Open(FileName, fmReadOnly, BinaryFlags)) return false;
  // Thrown rather than returned so that LoadFromFileEx reports it through its exception handler.
  if (F.FileSize() > MaxPictureFileSize) throw EInvalidGraphic(std::string(TextPictureTooLarge));
  Bytes.resize(static_cast<size_t>(F.FileSize()));
  // An empty file skips BlockRead and counts as read.
  const bool Ok = Bytes.empty() || F.BlockRead(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
  return F.Close(false) && Ok;
}

// The pixels a bitmap file's header claims, rows counted without their sign (a negative
// height stores the top row first); 0 when the header is cut short.
int64_t BmpHeaderPixels(std::string_view Stream) {
  if (Stream.size() < 26) return 0;
  const auto* H = reinterpret_cast<const uint8_t*>(Stream.data());
  // The OS/2 core header has unsigned 16-bit sizes at bytes 18 and 20; the longer headers hold
  // signed 32-bit sizes, so both are taken by magnitude: width -3, height -4 gives 12.
  if (Le32(H + 14) == BmpCoreHeaderSize) return int64_t{Le16(H + 18)} * Le16(H + 20);
  const auto Height = static_cast<int32_t>(Le32(H + 22));
  return std::abs(int64_t{static_cast<int32_t>(Le32(H + 18))}) * std::abs(int64_t{Height});
}

// Decodes with the toolkit and copies the picture in, blended over Background by its alpha.
// Its formats (bitmaps, icons) hold at most run-length data, which bounds the picture size;
// a bitmap's size is checked in its header before the toolkit decodes anything (it does not
// report the size of top-first bitmaps).
void ReadToolkitPicture(TDBitmap& Bmp, std::string_view Stream, const char* Format, TColor Background) {
  // Run-length data bounds the size: a 1000-byte icon may have 128000 pixels, a 100-byte one is
  // raised to 65536 (FreePicturePixels), and any file beyond 2 MiB reaches the 2^28 cap.
  const int64_t MaxPixels =
      std::min(MaxPicturePixels, std::max(FreePicturePixels, static_cast<int64_t>(Stream.size()) * RunLengthPixelsPerByte));
  if (std::string_view(Format) == "bmp" && BmpHeaderPixels(Stream) > MaxPixels)
    throw EInvalidGraphic(std::string(TextPictureTooLarge));
  TToolkitPicture Picture;
  std::string Error;
  if (!DecodeToolkitPicture(Stream, Format, MaxPixels, Picture, Error)) throw EInvalidGraphic(Error);
  Bmp.SetSize(Picture.Width, Picture.Height, Background);
  // A failed allocation leaves the bitmap at another size, which is reported as too large.
  if (Bmp.Width() != Picture.Width || Bmp.Height() != Picture.Height) throw EInvalidGraphic(std::string(TextPictureTooLarge));
  const auto B = static_cast<uint32_t>(Background);
  const uint32_t Bg[3] = {(B >> 16) & 0xFF, (B >> 8) & 0xFF, B & 0xFF};
  for (int32_t Y = 0; Y < Picture.Height; ++Y) {
    const uint32_t* S = Picture.Pixels.data() + size_t(Y) * size_t(Picture.Width);
    auto* D = reinterpret_cast<uint8_t*>(Bmp.GetPixelAddr(0, Y));
    for (int32_t X = 0; X < Picture.Width; ++X, D += 4) {
      const uint32_t P = S[X];
      const uint32_t A = P >> 24;
      // Each colour byte K of the source pixel is weighted by alpha against the matching
      // background channel, rounded: alpha 255 keeps the pixel, alpha 0 gives the background, and
      // value 200 at alpha 128 over 0 gives (25600 + 127) / 255 = 100.
      for (int K = 0; K < 3; ++K) D[K] = static_cast<uint8_t>((((P >> (8 * K)) & 0xFF) * A + Bg[K] * (255 - A) + 127) / 255);
      D[3] = 0;
    }
  }
}

// A 32-bit Windows bitmap of the whole picture, bottom row first.
void WriteBMP(const TDBitmap& Bmp, std::string& Stream) {
  // The positive height written below marks the rows as bottom row first, which is the order the
  // pixel block is appended in.
  const uint32_t DataSize = static_cast<uint32_t>(Bmp.DataSize());
  Stream += "BM";
  PutLe32(Stream, static_cast<uint32_t>(BmpHeaderSize) + DataSize);
  PutLe32(Stream, 0);
  PutLe32(Stream, static_cast<uint32_t>(BmpHeaderSize));
  PutLe32(Stream, BmpInfoHeaderSize);
  PutLe32(Stream, static_cast<uint32_t>(Bmp.Width()));
  PutLe32(Stream, static_cast<uint32_t>(Bmp.Height()));
  PutLe16(Stream, 1);
  PutLe16(Stream, 32);
  PutLe32(Stream, 0);
  PutLe32(Stream, DataSize);
  PutLe32(Stream, 2835);  // 72 dots per inch
  PutLe32(Stream, 2835);
  PutLe32(Stream, 0);
  PutLe32(Stream, 0);
  // An empty bitmap gets only the 54 header bytes.
  if (Bmp.Empty()) return;
  const size_t Begin = Stream.size();
  Stream.append(reinterpret_cast<const char*>(Bmp.GLData()), DataSize);
  // Swapping starts at Begin, so bytes already in Stream are left alone; bytes 0 and 2 of each
  // appended pixel trade places.
  if (Bmp.ChangeRB)
    for (size_t I = Begin; I < Stream.size(); I += 4) std::swap(Stream[I], Stream[I + 2]);
}

// Decodes rows of 4, 8 or 24 bits from the file's bytes; returns the rows decoded.
int64_t DecodeBmpRows(TDBitmap& Bmp, const std::string& File, uint32_t Offset, uint32_t TableStart,
                      uint32_t Bits, bool TopFirst) {
  // Zero-filled, so an index beyond the stored table reads as black.
  std::array<uint32_t, 256> Palette{};
  if (Bits <= 8 && TableStart < Offset) {
    const size_t TableEnd = std::min<size_t>(Offset, File.size());
    // The table ends at the pixel data or the end of the file and holds at most 256 entries: table
    // start 54 and offset 1078 give 256.
    const size_t Entries = std::min<size_t>((TableEnd - std::min<size_t>(TableStart, TableEnd)) / 4, Palette.size());
    for (size_t I = 0; I < Entries; ++I)
      Palette[I] = Le32(reinterpret_cast<const uint8_t*>(File.data()) + TableStart + 4 * I) & 0x00FFFFFF;
  }
  const int32_t W = Bmp.Width();
  const int32_t H = Bmp.Height();
  // Rows are padded to four bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12.
  const size_t RowBytes = (size_t(W) * Bits + 31) / 32 * 4;
  const size_t Available = File.size() > Offset ? File.size() - Offset : 0;
  // Only complete rows present in the file are decoded; the caller treats fewer than the height as
  // truncation.
  const int64_t Rows = std::min<int64_t>(H, static_cast<int64_t>(Available / RowBytes));
  for (int64_t R = 0; R < Rows; ++R) {
    const auto* S = reinterpret_cast<const uint8_t*>(File.data()) + Offset + size_t(R) * RowBytes;
    TRGBA* D = Bmp.GetPixelAddr(0, static_cast<int32_t>(TopFirst ? R : H - 1 - R));
    for (int32_t X = 0; X < W; ++X) {
      switch (Bits) {
        // The high nibble holds the left pixel of each pair.
        case 4: D[X].L = Palette[(X & 1) ? (S[X / 2] & 0x0F) : (S[X / 2] >> 4)]; break;
        case 8: D[X].L = Palette[S[X]]; break;
        default: D[X].L = S[3 * X] | (S[3 * X + 1] << 8) | (static_cast<uint32_t>(S[3 * X + 2]) << 16); break;
      }
    }
  }
  return Rows;
}

// Whether the red, green and blue masks behind the 54 header bytes are those of the pixel
// block (blue in the lowest byte); the file position stays behind the header.
bool HasPlainBmpMasks(TFile& F, int64_t Size) {
  // Expects the file position right behind the 54 header bytes, where the masks of a 40-byte info
  // header follow; it seeks back there so later reads start in the same place.
  std::array<uint8_t, 12> Masks{};
  if (Size < static_cast<int64_t>(BmpHeaderSize + Masks.size()) || !F.BlockRead(Masks.data(), static_cast<uint32_t>(Masks.size())) ||
      !F.Seek(BmpHeaderSize))
    return false;
  return Le32(&Masks[0]) == 0x00FF0000u && Le32(&Masks[4]) == 0x0000FF00u && Le32(&Masks[8]) == 0x000000FFu;
}

// Reads 32-bit rows straight into the pixel block; returns the rows read.
int64_t ReadBmpRows32(TDBitmap& Bmp, TFile& F, uint32_t Offset, bool TopFirst) {
  // The block's row length serves as the file's row length; 32-bit rows need no padding.
  const int64_t RowBytes = Bmp.ByteX();
  const int64_t Available = F.FileSize() > Offset ? F.FileSize() - Offset : 0;
  const int64_t Rows = std::min<int64_t>(Bmp.Height(), Available / RowBytes);
  if (Rows == 0 || !F.Seek(Offset)) return 0;
  // One read fills the block from its start, the bottom rows first, as far as whole rows exist.
  if (!TopFirst)  // the block holds the bottom row first, as the file does
    return F.BlockRead(Bmp.GLData(), static_cast<uint32_t>(Rows * RowBytes)) ? Rows : 0;
  for (int64_t R = 0; R < Rows; ++R)
    if (!F.BlockRead(Bmp.GetPixelAddr(0, static_cast<int32_t>(R)), static_cast<uint32_t>(RowBytes))) return R;
  return Rows;
}

}  // namespace

// The extension counts only when its dot follows the last slash or backslash, and only ASCII
// capitals are lowered: "dir.x/file" gives "", "Photo.JPG" gives "jpg".
std::string PictureExt(const std::string& FileName) {
  const size_t Slash = FileName.find_last_of("/\\");
  const size_t Dot = FileName.rfind('.');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return {};
  std::string Ext = FileName.substr(Dot + 1);
  for (char& C : Ext)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Ext;
}

// Entries are joined as "Description (*.ext)" with ";;" between them.
std::string PictureFileFilter() {
  std::string Filter;
  for (const TPictureFormat& F : PictureFormats) {
    if (!Filter.empty()) Filter += ";;";
    Filter.append(F.Description).append(" (*.").append(F.Ext).append(")");
  }
  return Filter;
}

namespace {

// The own bitmap reader on an open file.
int32_t ReadOpenBitmap(TDBitmap& Bmp, TFile& F, const std::string& FileName) {
  const int64_t Size = F.FileSize();
  if (Size < static_cast<int64_t>(BmpHeaderSize)) {
    ShowFileError(FileName, std::string(TextFileTruncated));
    return 0;
  }
  std::array<uint8_t, BmpHeaderSize> H;
  if (!F.BlockRead(H.data(), static_cast<uint32_t>(H.size()))) return 0;
  if (H[0] != 'B' || H[1] != 'M') {
    ShowFileError(FileName, std::string(TextNotBitmap));
    return 0;
  }
  const uint32_t Offset = Le32(&H[10]);
  const uint32_t InfoSize = Le32(&H[14]);
  const auto Width = static_cast<int32_t>(Le32(&H[18]));
  const auto RawHeight = static_cast<int32_t>(Le32(&H[22]));
  const uint32_t Bits = Le16(&H[28]);
  const uint32_t Compression = Le32(&H[30]);
  // 32-bit pictures are mostly written with colour masks (and a larger header); the masks of
  // the pixel block's own order read like the uncompressed form.
  const bool PlainMasks = Compression == BmpBitFields && Bits == 32 && HasPlainBmpMasks(F, Size);
  // Other compressions, the OS/2 header, a negative width and other depths go to the toolkit
  // reader.
  if ((Compression != 0 && !PlainMasks) || InfoSize == BmpCoreHeaderSize || Width < 0 ||
      (Bits != 4 && Bits != 8 && Bits != 24 && Bits != 32))
    return -1;
  // A negative height stores the rows top row first.
  const bool TopFirst = RawHeight < 0;
  // Negating in 64 bits keeps the smallest 32-bit height from overflowing.
  const int64_t Height = TopFirst ? -int64_t{RawHeight} : RawHeight;
  if (Width == 0 || Height == 0) {
    Bmp.FreeImage();
    return 1;
  }
  // At most two pixels per byte (4 bits per pixel).
  if (!PictureFitsData(Width, Height, static_cast<size_t>(Size), 2)) {
    ShowFileError(FileName, std::string(TextFileTruncated));
    return 0;
  }
  Bmp.SetSize(Width, static_cast<int32_t>(Height), clWhite);
  if (Bmp.Width() != Width || Bmp.Height() != Height) return 0;  // allocation failure, reported
  int64_t Rows = 0;
  if (Bits == 32) {
    Rows = ReadBmpRows32(Bmp, F, Offset, TopFirst);
  } else {
    const int64_t RowBytes = (int64_t{Width} * Bits + 31) / 32 * 4;
    // Only the bytes up to the end of the pixel data are read, or the whole file when it is
    // shorter.
    const int64_t Needed = std::min<int64_t>(Size, int64_t{Offset} + RowBytes * Height);
    if (Needed > MaxPictureFileSize) {
      ShowFileError(FileName, std::string(TextPictureTooLarge));
      return 0;
    }
    std::string File(static_cast<size_t>(Needed), '\0');
    // The file is read again from byte 0 so that the header's offsets index the string directly.
    if (!F.Seek(0) || !F.BlockRead(File.data(), static_cast<uint32_t>(File.size()))) return 0;
    // The palette follows the info header, which starts at byte 14.
    const uint32_t TableStart = InfoSize >= BmpInfoHeaderSize ? 14 + InfoSize : static_cast<uint32_t>(BmpHeaderSize);
    Rows = DecodeBmpRows(Bmp, File, Offset, TableStart, Bits, TopFirst);
  }
  // The bitmap keeps the rows read so far, the rest stay white, and the load fails.
  if (Rows < Height) {
    ShowFileError(FileName, std::string(TextFileTruncated));
    return 0;
  }
  return 1;
}

}  // namespace

int32_t ReadBitmapFromFile(TDBitmap& Bmp, const std::string& FileName) {
  TFile F;
  if (!F.Open(FileName, fmReadOnly, BinaryFlags)) return 0;
  const int32_t Result = ReadOpenBitmap(Bmp, F, FileName);
  // A failed close turns any result into 0.
  return F.Close(false) ? Result : 0;
}

void ReadFromStream(TDBitmap& Bmp, std::string_view Stream, const std::string& Ext) {
  // Freed first, so an unsupported extension leaves an empty bitmap behind the exception.
  Bmp.FreeImage();
  if (Ext == "bmp") {
    ReadToolkitPicture(Bmp, Stream, "bmp", clBlack);
  } else if (Ext == "jpg" || Ext == "jpeg" || Ext == "jfif") {
    ReadJPEG(Bmp, Stream);
  } else if (Ext == "gif") {
    ReadGIF(Bmp, Stream);
  } else if (Ext == "png") {
    ReadPNG(Bmp, Stream);
  } else if (Ext == "ppm") {
    TPPMImage(Bmp).LoadFromStream(Stream);
  } else if (Ext == "tga") {
    TTGAImage(Bmp).LoadFromStream(Stream);
  } else if (Ext == "tif" || Ext == "tiff") {
    ReadTIFF(Bmp, Stream);
  } else if (Ext == "ico") {
    ReadToolkitPicture(Bmp, Stream, "ico", IconBackground);
    // Icons are blended over IconBackground, and that colour then marks the transparent pixels.
    Bmp.Transparent = true;
    Bmp.TransparentColor = IconBackground;
  } else {
    throw EInvalidGraphic(std::string(TextFormatNotSupported));
  }
}

void WriteToStream(const TDBitmap& Bmp, std::string& Stream, const std::string& Ext, int32_t Quality) {
  if (Ext == "bmp") {
    WriteBMP(Bmp, Stream);
  } else if (Ext == "jpg" || Ext == "jpeg" || Ext == "jfif") {
    WriteJPEG(Bmp, Quality, Stream);
  } else if (Ext == "gif") {
    WriteGIF(Bmp, Stream);
  } else if (Ext == "png") {
    WritePNG(Bmp, Stream);
  } else if (Ext == "ppm") {
    // The PPM and TGA classes take a non-const bitmap, hence the cast.
    TPPMImage(const_cast<TDBitmap&>(Bmp)).SaveToStream(Stream);
  } else if (Ext == "tga") {
    TTGAImage(const_cast<TDBitmap&>(Bmp)).SaveToStream(Stream);
  } else {
    throw EInvalidGraphic(std::string(TextFormatNotSupported));
  }
}

// Returns true only when a reader finished without throwing; a partly filled bitmap can remain
// after a failure.
bool LoadFromFileEx(TDBitmap& Bmp, const std::string& FileName) {
  Bmp.FreeImage();
  const std::string Name = ExpandPath(FileName);
  while (!PathExists(Name))
    if (!AskFileRetry(Name, ENOENT)) return false;
  bool Result = false;
  try {
    const std::string Ext = PictureExt(Name);
    if (Ext == "bmp") {
      const int32_t Own = ReadBitmapFromFile(Bmp, Name);
      // 0 means the own reader already failed and reported it, so no second reader is tried; -1
      // falls through to the stream readers.
      if (Own == 0) return false;
      Result = Own == 1;
    }
    if (!Result) {
      std::string Bytes;
      if (ReadPictureFile(Name, Bytes)) {
        ReadFromStream(Bmp, Bytes, Ext);
        Result = true;
      }
    }
    // Applied after whichever reader succeeded, matching the swap WriteBMP makes on output.
    if (Result && Bmp.ChangeRB) Bmp.SwapRB();
  } catch (const std::exception& E) {
    // Result stays false when reading threw.
    ReportException(E, BitmapClassName);
  }
  return Result;
}

bool LoadFromFile(TDBitmap& Bmp, const std::string& FileName) { return LoadFromFileEx(Bmp, FileName); }

bool SaveToFileEx(TDBitmap& Bmp, std::string& FileName, int32_t& Quality) {
  const std::string Ext = PictureExt(FileName);
  const bool Known = std::any_of(PictureFormats.begin(), PictureFormats.end(),
                                 [&](const TPictureFormat& F) { return F.Writable && F.Ext == Ext; });
  if (!Known) {
    ShowFileError(FileName, std::string(TextFormatNotSupported));
    return false;
  }
  int32_t JpegQuality = DefaultJpegQuality;
  if (Ext == "jpg" || Ext == "jpeg" || Ext == "jfif") {
    // Quality chooses the mode: positive asks, starting from its value limited to 1 ... 100;
    // negative uses its magnitude without asking; 0 becomes -90, so 90 without asking.
    if (Quality == 0) Quality = -DefaultJpegQuality;
    if (Quality > 0) {
      int32_t Answer = std::clamp(Quality, 1, 100);
      // A cancelled query ends the save; an accepted answer is written back to Quality so the
      // caller can pass it again.
      if (NumberQuery() && !NumberQuery()("JPEG Quality", 1, DefaultJpegQuality, 100, Answer)) return false;
      Quality = Answer;
      JpegQuality = Answer;
    } else {
      JpegQuality = -Quality;
    }
  }
  try {
    std::string Stream;
    WriteToStream(Bmp, Stream, Ext, JpegQuality);
    return WriteFileBytes(ExpandPath(FileName), Stream);
  } catch (const std::exception& E) {
    ReportException(E, BitmapClassName);
    return false;
  }
}

bool SaveToFile(TDBitmap& Bmp, const std::string& FileName) {
  std::string Name = FileName;
  // Negative, so JPEG files are saved at 90 without asking.
  int32_t Quality = -DefaultJpegQuality;
  return SaveToFileEx(Bmp, Name, Quality);
}

bool SaveToFileDialog(TDBitmap& Bmp, std::string& FileName) {
  // A missing or cancelled name query ends the save; otherwise FileName holds the chosen name.
  if (!SaveNameQuery() || !SaveNameQuery()(FileName, PictureFileFilter())) return false;
  // Positive, so JPEG saves ask for the quality.
  int32_t Quality = DefaultJpegQuality;
  return SaveToFileEx(Bmp, FileName, Quality);
}

void SetPictureNumberQuery(TNumberQuery Query) { NumberQuery() = std::move(Query); }

void SetPictureSaveNameQuery(TSaveNameQuery Query) { SaveNameQuery() = std::move(Query); }
