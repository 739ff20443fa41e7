// Any bytes through the own TGA reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/PictureFuzzKit.h"
#include "graphics/TGAImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TDBitmap Bmp;
  try {
    // An EInvalidGraphic from the reader is caught, so CheckPicture still checks whatever Bmp
    // holds after a rejected file.
    TTGAImage(Bmp).LoadFromStream(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EInvalidGraphic&) {
  }
  CheckPicture(Bmp);
  return 0;
}
