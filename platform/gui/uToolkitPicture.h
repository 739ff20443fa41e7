// Pictures read by the toolkit's own readers (the bitmap variants and icons the framework has
// no reader for), and the toolkit's save-file dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A decoded picture: Width x Height pixels, top row first, each 0xAARRGGBB (straight alpha).
struct TToolkitPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;
};

// Decodes Bytes as Format ("bmp", "ico", ...). A picture of more than MaxPixels pixels is
// refused before its pixels are allocated. False with Error set when nothing was decoded.
bool DecodeToolkitPicture(std::string_view Bytes, const char* Format, int64_t MaxPixels,
                          TToolkitPicture& Picture, std::string& Error);

// The save-file dialog titled Title, starting from FileName, with Filter in the toolkit's
// form ("Name (*.a *.b);;Other (*.c)"); it asks before overwriting an existing file and
// accepts only names in an existing folder. True with FileName set when the user confirmed.
bool AskSaveFileName(std::string& FileName, const std::string& Filter, const std::string& Title);
