// Character classes of the tokenizer: one class per character code 0-255; every code above
// 255 is illegal. The standard table is built once and copied into every parser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum TCharType : uint8_t {
  ctLetter,
  ctLastLetter,
  ctBlank,
  ctReturn,
  ctDollar,
  ctIllegal,
  ctNumber,
  ctNumberPrefix,
  ctPlus,
  ctMinus,
  ctExp,
  ctMul,
  ctDiv,
  ctOpen,
  ctClose,
  ctPoint,
  ctComma,
  ctSemicolon,
  ctPercent
};

inline constexpr std::array<std::string_view, 19> CharTypeNames = {
    "Letter", "LastLetter", "Blank", "Return",    "Dollar",    "Illegal", "Number",
    "NumberPrefix", "Plus", "Minus", "Exp",       "Mul",       "Div",     "Open",
    "Close",  "Point",      "Comma", "Semicolon", "Percent"};
static_assert(CharTypeNames.size() == ctPercent + 1);

using TCharTable = std::array<TCharType, 256>;

// The table of expressions: letters and "_", blanks, line ends, digits, "#" and "$" as
// number prefixes, the operator characters; everything else illegal.
const TCharTable& StandardCharTable();

// Replaces Table by the reduced one: blanks, line ends and digits keep their classes, every
// other code 0-255 counts as a letter.
void LetterCharTable(TCharTable& Table);

// The class of a code point in Table (codes above 255 are illegal).
inline TCharType CharTypeOf(const TCharTable& Table, char32_t Code) {
  return Code <= 0xFF ? Table[Code] : ctIllegal;
}

// Code point that stands for a malformed UTF-8 byte.
inline constexpr char32_t InvalidCodePoint = 0xFFFD;

// Decodes the code point at Pos of Text and sets Length to its byte count (at least 1).
// A malformed or truncated sequence reads as one byte of InvalidCodePoint.
char32_t DecodeCodePoint(std::string_view Text, size_t Pos, size_t& Length);

// The UTF-8 form of a code point.
std::string EncodeCodePoint(char32_t Code);

// The upper-case form of one letter (simple one-to-one case mapping for Latin, Greek and
// Cyrillic letters; a letter without one is returned as it is). The capital sharp s folds to
// the small one, which has no one-letter capital of its own.
char32_t FoldLetter(char32_t Letter);

// Number of code points in Text (a malformed byte counts as one).
size_t CodePointCount(std::string_view Text);
