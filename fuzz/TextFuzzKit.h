// Shared parts of the text-reader fuzz targets: a check that stops the run, a private scratch
// folder for readers that take a file, and the split of one input into two texts.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace textfuzz {

inline void Require(bool Condition) {
  if (!Condition) std::abort();
}

// A folder of this process under the temporary folder, with a trailing "/".
inline const std::string& ScratchFolder() {
  static const std::string Folder = [] {
    std::string Pattern = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                          "/vorkle-fuzz-XXXXXX";
    Require(mkdtemp(Pattern.data()) != nullptr);
    return Pattern + "/";
  }();
  return Folder;
}

// Writes Bytes to Name in the scratch folder; returns the full name.
inline std::string ScratchFile(const std::string& Name, std::string_view Bytes) {
  const std::string Path = ScratchFolder() + Name;
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  Require(F != nullptr);
  Require(Bytes.empty() || std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size());
  Require(std::fclose(F) == 0);
  return Path;
}

// The input as two texts, split at its first NUL byte (the second is empty without one).
inline std::pair<std::string_view, std::string_view> TwoTexts(const uint8_t* Data, size_t Size) {
  const std::string_view All(reinterpret_cast<const char*>(Data), Size);
  const size_t Nul = All.find('\0');
  if (Nul == std::string_view::npos) return {All, {}};
  return {All.substr(0, Nul), All.substr(Nul + 1)};
}

}  // namespace textfuzz
