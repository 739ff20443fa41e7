/*
 * Converts text between UTF-8, Windows-1252 and UTF-16LE. Validation, sanitising and UTF-16 output
 * share one scanner: AsciiRun skips plain bytes quickly, and DecodeSequence takes one multi-byte
 * sequence. DecodeSequence moves its pointer past the bad part when the input is ill-formed.
 * Conversions never fail on bad input; they write U+FFFD in its place.
 */
#include "platform/uCharset.h"

#include <array>
#include <cstring>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Windows-1252 code points of the bytes 0x80..0x9F; the undefined five keep their
// ISO-8859-1 value (the C1 control of the same number).
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
static_assert(Cp1252High[0] == 0x20AC && Cp1252High[31] == 0x0178);

// Length of the run of ASCII bytes at the start of [P, End), checked 8 bytes at a time.
size_t AsciiRun(const unsigned char* P, const unsigned char* End) {
  const unsigned char* Start = P;
  while (End - P >= 8) {
    uint64_t Word;
    std::memcpy(&Word, P, 8);
    // A set high bit in any of the eight bytes ends the word loop, and the byte loop then finds
    // that byte exactly.
    if (Word & 0x8080808080808080ULL) break;
    P += 8;
  }
  while (P < End && *P < 0x80) ++P;
  return static_cast<size_t>(P - Start);
}

// Decodes one sequence at P (not ASCII); advances P past it, or past the maximal bad
// subpart and returns -1 when it is ill-formed.
int32_t DecodeSequence(const unsigned char*& P, const unsigned char* End) {
  // The lead is always consumed. Leads 0x80..0xC1 (continuation bytes and overlong two-byte leads)
  // and 0xF5..0xFF (beyond U+10FFFF) fail with P one past them.
  const unsigned char Lead = *P++;
  int Need;
  char32_t Code;
  // E0 needs A0.. to exclude overlong three-byte forms, ED stops at 9F to exclude surrogates, F0
  // needs 90.. to exclude overlong four-byte forms, and F4 stops at 8F to stay within U+10FFFF.
  unsigned char Low = 0x80, High = 0xBF;  // allowed range of the second byte
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Need = 1;
    Code = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Need = 2;
    Code = Lead & 0x0F;
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED) High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Need = 3;
    Code = Lead & 0x07;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    return -1;
  }
  for (int I = 0; I < Need; ++I) {
    // On failure P stays on the offending byte, so that byte starts the next sequence. Example: E2
    // 82 AC gives 2, then 0x82, then 0x20AC.
    if (P >= End) return -1;
    const unsigned char C = *P;
    if (I == 0 ? (C < Low || C > High) : (C < 0x80 || C > 0xBF)) return -1;
    Code = (Code << 6) | (C & 0x3F);
    ++P;
  }
  return static_cast<int32_t>(Code);
}

void AppendUtf16LE(std::string& Dest, char32_t Code) {
  auto Unit = [&Dest](char32_t U) {
    Dest += static_cast<char>(U & 0xFF);
    Dest += static_cast<char>(U >> 8);
  };
  if (Code < 0x10000) {
    Unit(Code);
  } else {
    Code -= 0x10000;
    // A supplementary code is split into two 10-bit halves: U+1F600 becomes 0xF600, which gives
    // D83D and DE00, each written low byte first.
    Unit(0xD800 | (Code >> 10));
    Unit(0xDC00 | (Code & 0x3FF));
  }
}

const unsigned char* Bytes(std::string_view Text) {
  return reinterpret_cast<const unsigned char*>(Text.data());
}

}  // namespace

void AppendUtf8(std::string& Dest, char32_t Code) {
  // No range check is made; a code above 0x10FFFF would give a bad lead byte. Example: U+00E9
  // gives C3 A9.
  if (Code < 0x80) {
    Dest += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Dest += static_cast<char>(0xC0 | (Code >> 6));
    Dest += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Dest += static_cast<char>(0xE0 | (Code >> 12));
    Dest += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Dest += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Dest += static_cast<char>(0xF0 | (Code >> 18));
    Dest += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Dest += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Dest += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

bool IsValidUtf8(std::string_view Text) {
  const unsigned char* P = Bytes(Text);
  const unsigned char* End = P + Text.size();
  while (P < End) {
    P += AsciiRun(P, End);
    if (P < End && DecodeSequence(P, End) < 0) return false;
  }
  return true;
}

std::string AnsiToUtf8(std::string_view Text) {
  // Text that happens to be valid UTF-8 is kept as UTF-8, even when it was meant as Windows-1252.
  return IsValidUtf8(Text) ? std::string(Text) : Windows1252ToUtf8(Text);
}

std::string Windows1252ToUtf8(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size() + Text.size() / 2);
  for (const unsigned char C : Text) {
    if (C < 0x80)
      Result += static_cast<char>(C);
    else
      AppendUtf8(Result, C < 0xA0 ? Cp1252High[C - 0x80] : C);
  }
  return Result;
}

std::string SanitizeUtf8(std::string_view Text) {
  if (IsValidUtf8(Text)) return std::string(Text);
  std::string Result;
  Result.reserve(Text.size() + 8);
  const unsigned char* P = Bytes(Text);
  const unsigned char* End = P + Text.size();
  while (P < End) {
    const size_t Run = AsciiRun(P, End);
    Result.append(reinterpret_cast<const char*>(P), Run);
    P += Run;
    if (P >= End) break;
    const unsigned char* Start = P;
    if (DecodeSequence(P, End) < 0) {
      if (P == Start) ++P;  // never stall
      AppendUtf8(Result, Replacement);
    } else {
      // Well-formed sequences are copied as their original bytes, not re-encoded.
      Result.append(reinterpret_cast<const char*>(Start), static_cast<size_t>(P - Start));
    }
  }
  return Result;
}

std::string Utf16LEToUtf8(std::string_view Bytes16) {
  std::string Result;
  Result.reserve(Bytes16.size() / 2 + 8);
  const unsigned char* P = Bytes(Bytes16);
  const size_t Units = Bytes16.size() / 2;
  for (size_t I = 0; I < Units; ++I) {
    const char32_t U = P[2 * I] | (P[2 * I + 1] << 8);
    // A high surrogate counts only when the next unit is a low surrogate. For D83D DE00 that gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (U >= 0xD800 && U <= 0xDBFF && I + 1 < Units) {
      const char32_t Next = P[2 * I + 2] | (P[2 * I + 3] << 8);
      if (Next >= 0xDC00 && Next <= 0xDFFF) {
        AppendUtf8(Result, 0x10000 + ((U - 0xD800) << 10) + (Next - 0xDC00));
        ++I;
        continue;
      }
    }
    // A surrogate of either kind left unpaired becomes U+FFFD.
    AppendUtf8(Result, (U >= 0xD800 && U <= 0xDFFF) ? Replacement : U);
  }
  // An odd trailing byte gives one U+FFFD after all the complete units.
  if (Bytes16.size() % 2 != 0) AppendUtf8(Result, Replacement);
  return Result;
}

std::string Utf8ToUtf16LE(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size() * 2);
  const unsigned char* P = Bytes(Text);
  const unsigned char* End = P + Text.size();
  while (P < End) {
    if (*P < 0x80) {
      // An ASCII byte becomes one unit whose high byte is zero.
      AppendUtf16LE(Result, *P++);
      continue;
    }
    const unsigned char* Start = P;
    const int32_t Code = DecodeSequence(P, End);
    if (Code < 0 && P == Start) ++P;
    AppendUtf16LE(Result, Code < 0 ? Replacement : static_cast<char32_t>(Code));
  }
  return Result;
}
