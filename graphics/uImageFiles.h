// Picture files of the 32-bit bitmap, chosen by the file name's extension: the own readers
// of uncompressed Windows bitmaps, PPM and TGA, the codec libraries for JPEG, PNG, GIF and
// TIFF, and the toolkit's readers for the other bitmap variants and icons.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "graphics/uImageCodecs.h"

class TDBitmap;

struct TPictureFormat {
  std::string_view Ext;          // lower case, without the dot
  std::string_view Description;
  bool Writable;
};

// The supported formats in the order the picture dialogs list them.
inline constexpr std::array<TPictureFormat, 10> PictureFormats = {{
    {"bmp", "Windows or OS/2 Bitmaps", true},
    {"jpg", "JPEG Compilant", true},
    {"jpeg", "JPEG Compilant", true},
    {"jfif", "JFIF Compilant", true},
    {"gif", "Graphics Interchange Format", true},
    {"png", "Portable Network Graphics", true},
    {"ppm", "Portable Pixelmap", true},
    {"tga", "Truevision Targa Graphic", true},
    {"tif", "Tag Image File Format", false},
    {"tiff", "Tag Image File Format", false},
}};
static_assert(PictureFormats.front().Ext == "bmp" && PictureFormats.back().Ext == "tiff");

inline constexpr std::string_view TextNotBitmap = "File is not bitmap.";
inline constexpr std::string_view TextFormatNotSupported = "Picture format not supported.";
// The class name under which loading and saving errors are recorded.
inline constexpr const char* BitmapClassName = "TDBitmap";

// The extension of FileName in lower case without its dot ("" when there is none).
std::string PictureExt(const std::string& FileName);
// The picture dialogs' filter, one entry per format: "Description (*.ext)" joined by ";;".
std::string PictureFileFilter();

// Empties Bmp and reads FileName (expanded to a full path). A missing file asks Retry or
// Ignore; a damaged file or unknown extension goes to the error record. With ChangeRB the
// pixels end in red-green-blue order. True when a picture was read.
bool LoadFromFileEx(TDBitmap& Bmp, const std::string& FileName);
bool LoadFromFile(TDBitmap& Bmp, const std::string& FileName);
// The own reader of uncompressed 4, 8, 24 and 32-bit Windows bitmaps: 1 when read, 0 on a
// failure it reported ("File is truncated.", "File is not bitmap."), -1 for a variant it
// does not read (compressed, other depths, negative width).
int32_t ReadBitmapFromFile(TDBitmap& Bmp, const std::string& FileName);
// Reads a whole file of the format Ext from memory; raises EInvalidGraphic on damaged data
// ("Picture format not supported." for an unknown Ext), the bitmap filled as far as it got.
void ReadFromStream(TDBitmap& Bmp, std::string_view Stream, const std::string& Ext);
// Encodes Bmp in the format Ext (a writable one) and appends it to Stream; Quality is the
// JPEG quality 1 ... 100. Raises EInvalidGraphic.
void WriteToStream(const TDBitmap& Bmp, std::string& Stream, const std::string& Ext, int32_t Quality);

// Writes Bmp to FileName in the format of its extension. JPEG Quality: 0 counts as -90, a
// value <= 0 is used as -Quality, a positive one is asked for ("JPEG Quality", 1 ... 100)
// starting from Quality, which then holds the answer; cancelling writes nothing. An unknown
// extension shows "Picture format not supported."; encoding and writing errors go to the
// error record. True when the file was written.
bool SaveToFileEx(TDBitmap& Bmp, std::string& FileName, int32_t& Quality);
// SaveToFileEx with JPEG quality 90 without asking.
bool SaveToFile(TDBitmap& Bmp, const std::string& FileName);
// Asks for a file name in the save dialog (the formats' filter) starting from FileName and
// saves with JPEG quality 90 proposed. False when cancelled or not written.
bool SaveToFileDialog(TDBitmap& Bmp, std::string& FileName);

// The number question behind the JPEG quality: Title, limits and default; Value holds the
// proposal and receives the answer; false when cancelled. Without one installed the proposal
// is used as it is.
using TNumberQuery = std::function<bool(const std::string& Title, int32_t Min, int32_t Default,
                                        int32_t Max, int32_t& Value)>;
void SetPictureNumberQuery(TNumberQuery Query);
// The file-name question of SaveToFileDialog; by default the toolkit's save dialog.
using TSaveNameQuery = std::function<bool(std::string& FileName, const std::string& Filter)>;
void SetPictureSaveNameQuery(TSaveNameQuery Query);
