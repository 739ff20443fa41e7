#include "numbers/uHashTable.h"

namespace {

uint32_t UpperAscii(uint32_t C) noexcept { return C >= 'a' && C <= 'z' ? C - ('a' - 'A') : C; }

}  // namespace

// Decodes UTF-8 into code points and feeds their UTF-16 code units (a surrogate pair above
// U+FFFF) into the hash; a malformed byte counts as the code unit of its own value.
uint32_t HashKey(std::string_view Name) noexcept {
  uint32_t h = 0;
  auto Feed = [&h](uint32_t Unit) { h = h * 31u + Unit; };
  size_t i = 0;
  const size_t n = Name.size();
  while (i < n) {
    const auto b = static_cast<unsigned char>(Name[i]);
    if (b < 0x80) {
      Feed(UpperAscii(b));
      ++i;
      continue;
    }
    const int32_t Extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    uint32_t Cp = Extra == 3 ? (b & 0x07u) : Extra == 2 ? (b & 0x0Fu) : (b & 0x1Fu);
    bool Valid = Extra > 0;
    for (int32_t k = 1; Valid && k <= Extra; ++k) {
      if (i + static_cast<size_t>(k) >= n) { Valid = false; break; }
      const auto c = static_cast<unsigned char>(Name[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) Valid = false;
      else Cp = (Cp << 6) | (c & 0x3Fu);
    }
    if (!Valid) {
      Feed(b);
      ++i;
      continue;
    }
    if (Cp >= 0x10000) {
      Feed(0xD800u + ((Cp - 0x10000u) >> 10));
      Feed(0xDC00u + ((Cp - 0x10000u) & 0x3FFu));
    } else {
      Feed(Cp);
    }
    i += static_cast<size_t>(Extra) + 1;
  }
  return h;
}
