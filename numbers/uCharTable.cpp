/*
 * Provides the tokenizer's byte classes along with small UTF-8 and letter-case helpers. The
 * standard table is computed at compile time and handed out by reference, and LetterCharTable
 * derives the reduced table from it. DecodeCodePoint, CodePointCount and FoldLetter work on whole
 * code points for callers that read beyond single bytes.
 */
#include "numbers/uCharTable.h"

#include "platform/uCharset.h"

namespace {

constexpr TCharTable BuildStandardTable() {
  TCharTable t{};
  // Every byte starts illegal and only the listed characters get a class, so bytes from 128 up
  // stay illegal.
  for (auto& c : t) c = ctIllegal;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = ctLetter;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = ctLetter;
  t['_'] = ctLetter;
  t['\t'] = ctBlank;
  t[' '] = ctBlank;
  t['\n'] = ctReturn;
  t['\r'] = ctReturn;
  for (int c = '0'; c <= '9'; ++c) t[c] = ctNumber;
  t['#'] = ctNumberPrefix;
  t['$'] = ctNumberPrefix;
  t['+'] = ctPlus;
  t['-'] = ctMinus;
  t['^'] = ctExp;
  t['*'] = ctMul;
  t['/'] = ctDiv;
  t['('] = ctOpen;
  t[')'] = ctClose;
  t['.'] = ctPoint;
  t[','] = ctComma;
  t[';'] = ctSemicolon;
  t['%'] = ctPercent;
  return t;
}

constexpr TCharTable StandardTable = BuildStandardTable();
// These checks run at compile time, so a broken table fails the build.
static_assert(StandardTable['z'] == ctLetter && StandardTable['9'] == ctNumber);
static_assert(StandardTable['$'] == ctNumberPrefix && StandardTable[0xAC] == ctIllegal);

}  // namespace

const TCharTable& StandardCharTable() { return StandardTable; }

void LetterCharTable(TCharTable& Table) {
  for (size_t c = 0; c < Table.size(); ++c) {
    const TCharType t = StandardTable[c];
    // Only the blank, return and number classes are copied from the standard table, whatever Table
    // held before, so operators, '#', '$' and bytes 128-255 all become letters.
    Table[c] = (t == ctBlank || t == ctReturn || t == ctNumber) ? t : ctLetter;
  }
}

char32_t DecodeCodePoint(std::string_view Text, size_t Pos, size_t& Length) {
  const auto b = static_cast<unsigned char>(Text[Pos]);
  Length = 1;
  if (b < 0x80) return b;
  int Extra;
  char32_t Code;
  char32_t Min;
  // Lead bytes outside these ranges, continuation bytes included, are invalid at once.
  if (b >= 0xC2 && b <= 0xDF) {
    Extra = 1, Code = b & 0x1Fu, Min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    Extra = 2, Code = b & 0x0Fu, Min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    Extra = 3, Code = b & 0x07u, Min = 0x10000;
  } else {
    return InvalidCodePoint;
  }
  // Needs Extra more bytes after Pos: with Text of size 3, a three-byte lead at Pos 0 passes and
  // one at Pos 1 fails.
  if (Pos + static_cast<size_t>(Extra) >= Text.size()) return InvalidCodePoint;
  for (int k = 1; k <= Extra; ++k) {
    const auto c = static_cast<unsigned char>(Text[Pos + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) return InvalidCodePoint;
    Code = (Code << 6) | (c & 0x3Fu);
  }
  // Overlong forms (below Min), values past U+10FFFF and surrogates are invalid; Length stays 1,
  // so the caller skips only the lead byte.
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return InvalidCodePoint;
  Length = static_cast<size_t>(Extra) + 1;
  return Code;
}

std::string EncodeCodePoint(char32_t Code) {
  std::string s;
  AppendUtf8(s, Code);
  return s;
}

size_t CodePointCount(std::string_view Text) {
  size_t n = 0;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t Length;
    // ASCII takes a fast path; an invalid sequence advances one byte, so each malformed byte
    // counts once.
    if (static_cast<unsigned char>(Text[Pos]) < 0x80) {
      Length = 1;
    } else {
      DecodeCodePoint(Text, Pos, Length);
    }
    Pos += Length;
    ++n;
  }
  return n;
}

char32_t FoldLetter(char32_t Letter) {
  if (Letter < 0x80) return Letter >= U'a' && Letter <= U'z' ? Letter - 0x20 : Letter;
  // Latin-1 small letters sit 0x20 above their capitals.
  if (Letter >= 0xE0 && Letter <= 0xFE) return Letter == 0xF7 ? Letter : Letter - 0x20;  // not the division sign
  // The capital of U+00FF lies outside Latin-1.
  if (Letter == 0xFF) return 0x178;
  // Latin Extended-A: capital and small letters alternate; the capital is even up to U+0137,
  // odd from U+0139 to U+0148, even from U+014A to U+0177 and odd from U+0179 to U+017E.
  if ((Letter >= 0x100 && Letter <= 0x137) || (Letter >= 0x14A && Letter <= 0x177))
    return Letter == 0x131 ? U'I' : Letter & ~char32_t{1};
  if ((Letter >= 0x139 && Letter <= 0x148) || (Letter >= 0x179 && Letter <= 0x17E))
    return (Letter & 1) == 0 ? Letter - 1 : Letter;
  if (Letter == 0x17F) return U'S';  // long s
  if (Letter == 0x3C2) return 0x3A3;  // final sigma
  // Basic Greek and Cyrillic small letters sit 0x20 above their capitals; U+0450-045F sit 0x50
  // above U+0400-040F.
  if (Letter >= 0x3B1 && Letter <= 0x3C9) return Letter - 0x20;
  if (Letter >= 0x430 && Letter <= 0x44F) return Letter - 0x20;
  if (Letter >= 0x450 && Letter <= 0x45F) return Letter - 0x50;
  if (Letter == 0x1E9E) return 0xDF;  // capital sharp s
  return Letter;
}
