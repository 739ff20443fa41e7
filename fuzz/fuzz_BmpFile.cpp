// Any bytes as a ".bmp" file through the own bitmap reader (and the toolkit's reader for
// the variants it leaves), the way loading a file reads it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/PictureFuzzKit.h"
#include "graphics/uImageFiles.h"

namespace {

// One file per fuzzing process, made anew for every input and removed after reading it. It
// lives in memory (/dev/shm) unless TMPDIR names a folder: a disk file system would write it
// back to the disk for every input that replaces it.
const std::string& InputFile() {
  static const std::string Name = [] {
    const char* Dir = std::getenv("TMPDIR");
    const std::string Folder = Dir != nullptr ? Dir : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    return Folder + "/fuzz_BmpFile-" + std::to_string(getpid()) + ".bmp";
  }();
  return Name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::FILE* F = std::fopen(InputFile().c_str(), "wb");
  if (F == nullptr) std::abort();
  if (Size > 0 && std::fwrite(Data, 1, Size, F) != Size) std::abort();
  std::fclose(F);
  TDBitmap Bmp;
  LoadFromFileEx(Bmp, InputFile());
  std::remove(InputFile().c_str());
  CheckPicture(Bmp);
  return 0;
}
