// Board codes: a short text that names one dealt board, so that players far apart deal the
// same board. A code reads WIDTHxHEIGHT-SET-DEAL, for example "4x4-RQX-7J76T6SAB92": the board
// size in decimal, the cube set's identifier in three characters and the deal's seed in eight,
// followed by three check characters. Characters are the 32 of Crockford's base 32 (digits and
// letters without I, L, O and U); reading ignores letter case and takes I and L for 1 and O
// for 0. The check characters make the whole code a word of a Reed-Solomon code over GF(32) of
// distance 4: any change of up to three of its symbols is found. The size is one symbol group
// of its own, so every error confined to the size (a digit replaced, added or left out, two
// neighbours swapped) is found as well as any character replaced or two neighbours swapped
// elsewhere; characters added or left out elsewhere break the fixed lengths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TBoardCode {
  int32_t Width = 0;   // 1 to MaxBoardSide
  int32_t Height = 0;  // 1 to MaxBoardSide
  uint32_t SetId = 0;  // TCubeSetId value, below 2^15
  uint64_t Seed = 0;   // below DealSeedCount
  friend bool operator==(const TBoardCode&, const TBoardCode&) = default;
};

// The longest code: "64x64-" + 3 + "-" + 11 characters.
inline constexpr size_t MaxBoardCodeLength = 21;

// The code text of Code, whose fields are in their ranges.
std::string BoardCodeText(const TBoardCode& Code);
// The cube set identifier as its three code characters.
std::string CubeSetIdText(uint32_t SetId);

// The board of the day: the same code for everybody on the date Day ("YYYY-MM-DD", UTC) with
// the cube set SetId and the size, its deal seed derived from those alone (and different for
// every date, set and size, as far as a 40-bit seed can make it).
TBoardCode BoardOfTheDay(std::string_view Day, uint32_t SetId, int32_t Width, int32_t Height);

enum TBoardCodeError : uint8_t {
  bcNone,       // a valid code
  bcEmpty,      // nothing but blanks
  bcCharacter,  // a character no code uses
  bcFormat,     // not of the form WIDTHxHEIGHT-SET-DEAL with the right lengths
  bcSize,       // a side of 0 or above MaxBoardSide
  bcCheck       // the check characters do not match: mistyped
};

struct TBoardCodeParse {
  TBoardCodeError Error = bcNone;
  TBoardCode Code;        // when Error is bcNone
  std::string Character;  // bcCharacter: the first character no code uses (UTF-8)
};

// Reads a code; blanks before and after it are ignored.
TBoardCodeParse ParseBoardCode(std::string_view Text);

// The translated message for a code that did not read (Parse.Error != bcNone), naming the
// text as typed.
std::string BoardCodeErrorText(const TBoardCodeParse& Parse, std::string_view Text);
