// Any bytes through the codec paths of reading from memory: the first byte chooses the
// format (PNG, JPEG, GIF, TIFF, toolkit bitmap, icon), the rest is the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/PictureFuzzKit.h"
#include "graphics/uImageFiles.h"

namespace {

constexpr std::array<const char*, 6> Formats = {"png", "jpg", "gif", "tif", "bmp", "ico"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  TDBitmap Bmp;
  try {
    ReadFromStream(Bmp, std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1),
                   Formats[Data[0] % Formats.size()]);
  } catch (const EInvalidGraphic&) {
  }
  CheckPicture(Bmp);
  return 0;
}
