/*
 * Builds and reads board codes: BoardCodeText joins the size, set identifier and seed and appends
 * three check symbols, and ParseBoardCode reverses it and recomputes those symbols to compare.
 * Both derive the check the same way: MessageSymbols turns the code into 14 five-bit symbols, and
 * CheckSymbols divides them by a generator built at compile time from the GF(32) log and exp
 * tables. BoardOfTheDay hashes its inputs into a seed, and BoardCodeErrorText turns a failed parse
 * into a translated message.
 */
#include "game/uBoardCode.h"

#include <array>
#include <vector>

#include "foundation/uTranslate.h"
#include "game/uCubes.h"
#include "messages/uMessages.h"

namespace {

// A character's position is its five-bit value, so SymbolText and SymbolValue convert in both
// directions by indexing and searching this string.
constexpr std::string_view Symbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
static_assert(Symbols.size() == 32);

constexpr size_t SetLength = 3;
constexpr size_t SeedLength = 8;
constexpr size_t CheckLength = 3;
constexpr size_t DealLength = SeedLength + CheckLength;
static_assert(uint64_t{1} << (5 * SeedLength) == DealSeedCount, "a deal seed fills its characters");
static_assert(5 * SetLength == TCubeSetId::Bits, "the set identifier fills its characters");
static_assert(MaxBoardSide == 64, "the size takes two digits a side and fits 12 bits");
// 2 + 1 + 2 + 1 + 3 + 1 + 11 = 21, the length of a code with two-digit sides.
static_assert(MaxBoardCodeLength == 2 + 1 + 2 + 1 + SetLength + 1 + DealLength);

// GF(32) on the primitive polynomial x^5 + x^2 + 1.
struct TGaloisTables {
  std::array<uint8_t, 62> Exp{};  // doubled so that a sum of two logarithms needs no reduction
  std::array<uint8_t, 32> Log{};
};

// Walks the powers of the primitive element from 1, doubling each time and reducing by 0x25 on
// overflow: at i = 4, X = 16 doubles to 32, and 32 ^ 0x25 = 5, so Exp[5] = 5.
constexpr TGaloisTables MakeTables() {
  TGaloisTables T;
  uint32_t X = 1;
  for (uint32_t i = 0; i < 31; ++i) {
    T.Exp[i] = T.Exp[i + 31] = static_cast<uint8_t>(X);
    T.Log[X] = static_cast<uint8_t>(i);
    X <<= 1;
    if (X & 32) X ^= 0x25;
  }
  return T;
}
constexpr TGaloisTables Galois = MakeTables();

constexpr uint8_t Multiply(uint8_t A, uint8_t B) {
  if (A == 0 || B == 0) return 0;
  // Two logarithms sum to at most 60, which stays inside the 62-entry doubled Exp table.
  return Galois.Exp[Galois.Log[A] + Galois.Log[B]];
}

// The generator polynomial (x + a)(x + a^2)(x + a^3), highest coefficient (1) first.
constexpr std::array<uint8_t, CheckLength + 1> MakeGenerator() {
  std::array<uint8_t, CheckLength + 1> G{1, 0, 0, 0};
  for (size_t Root = 1; Root <= CheckLength; ++Root) {
    const uint8_t R = Galois.Exp[Root];
    // Multiplies G by (x + a^Root) in place, running k downwards so G[k - 1] still holds its old
    // coefficient when G[k] reads it.
    for (size_t k = Root; k > 0; --k) G[k] = static_cast<uint8_t>(G[k] ^ Multiply(G[k - 1], R));
  }
  return G;
}
constexpr std::array<uint8_t, CheckLength + 1> Generator = MakeGenerator();

// The check symbols of Message: the remainder of Message(x) * x^3 divided by the generator.
std::array<uint8_t, CheckLength> CheckSymbols(const std::vector<uint8_t>& Message) {
  std::array<uint8_t, CheckLength> R{};
  for (uint8_t Symbol : Message) {
    // A shift-register division: R[0] is the remainder's highest coefficient, so the incoming
    // symbol combined with it decides how much of the generator is subtracted on this step.
    const uint8_t Feedback = Symbol ^ R[0];
    for (size_t k = 0; k + 1 < CheckLength; ++k) R[k] = R[k + 1] ^ Multiply(Feedback, Generator[k + 1]);
    R[CheckLength - 1] = Multiply(Feedback, Generator[CheckLength]);
  }
  return R;
}

// The symbols the check covers: the size as one 15-bit group, the set and the deal seed.
std::vector<uint8_t> MessageSymbols(const TBoardCode& Code) {
  // A 4x4 board gives 3 * 64 + 3 = 195, which becomes the three symbols 0, 6, 3; the sides fit in
  // 12 bits, so the leading symbol is always below 4.
  const uint32_t Size = static_cast<uint32_t>((Code.Width - 1) * MaxBoardSide + (Code.Height - 1));
  std::vector<uint8_t> Message;
  const auto Append = [&Message](uint64_t Value, size_t Count) {
    // Pushes the most significant five bits first, giving 3 + 3 + 8 = 14 symbols in the order the
    // text shows them.
    for (size_t i = Count; i > 0; --i) Message.push_back(static_cast<uint8_t>((Value >> (5 * (i - 1))) & 31));
  };
  Append(Size, 3);
  Append(Code.SetId, SetLength);
  Append(Code.Seed, SeedLength);
  return Message;
}

std::string SymbolText(uint64_t Value, size_t Count) {
  std::string Text(Count, '0');
  // Fills from the right and pads with '0': Value 5 with Count 3 gives "005".
  for (size_t i = Count; i > 0; --i, Value >>= 5) Text[i - 1] = Symbols[Value & 31];
  return Text;
}

// The value of a code character (letter case ignored, I and L read as 1, O as 0); -1 for none.
int32_t SymbolValue(char C) {
  // Folds to upper case first so 'i', 'l' and 'o' also reach the special cases below.
  if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  if (C == 'I' || C == 'L') return 1;
  if (C == 'O') return 0;
  const size_t At = Symbols.find(C);
  return At == std::string_view::npos ? -1 : static_cast<int32_t>(At);
}

// Reads Count symbols of Text as one number; false when one is no code character.
bool ReadSymbols(std::string_view Text, uint64_t& Value) {
  Value = 0;
  for (char C : Text) {
    const int32_t V = SymbolValue(C);
    if (V < 0) return false;
    Value = Value << 5 | static_cast<uint64_t>(V);
  }
  return true;
}

// One board side: one or two decimal digits without a leading zero; -1 otherwise.
int32_t ReadSide(std::string_view Text) {
  // "07" and "123" fail here; "99" passes and is left to the range check in ParseBoardCode.
  if (Text.empty() || Text.size() > 2 || Text[0] == '0') return -1;
  int32_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return -1;
    Value = Value * 10 + (C - '0');
  }
  return Value;
}

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

// The UTF-8 character that starts at Text[At].
std::string CharacterAt(std::string_view Text, size_t At) {
  size_t End = At + 1;
  while (End < Text.size() && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80) ++End;
  return std::string(Text.substr(At, End - At));
}

}  // namespace

std::string CubeSetIdText(uint32_t SetId) { return SymbolText(SetId, SetLength); }

std::string BoardCodeText(const TBoardCode& Code) {
  const std::array<uint8_t, CheckLength> Check = CheckSymbols(MessageSymbols(Code));
  std::string Text = std::to_string(Code.Width) + "x" + std::to_string(Code.Height) + "-" +
                     CubeSetIdText(Code.SetId) + "-" + SymbolText(Code.Seed, SeedLength);
  for (uint8_t Symbol : Check) Text += Symbols[Symbol];
  return Text;
}

TBoardCode BoardOfTheDay(std::string_view Day, uint32_t SetId, int32_t Width, int32_t Height) {
  // FNV-1a over the date, set and size, then the SplitMix64 finalizer to spread every bit.
  const std::string key = std::string(Day) + "|" + std::to_string(SetId) + "|" + std::to_string(Width) + "x" +
                          std::to_string(Height);
  uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  // The remainder keeps the seed below DealSeedCount, as TBoardCode requires.
  return {Width, Height, SetId, h % DealSeedCount};
}

TBoardCodeParse ParseBoardCode(std::string_view Text) {
  TBoardCodeParse Result;
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  if (Text.empty()) {
    Result.Error = bcEmpty;
    return Result;
  }
  for (size_t i = 0; i < Text.size(); ++i) {
    const char C = Text[i];
    // Runs before the format check, so a stray character is always reported as bcCharacter even in
    // a badly shaped text; 'x' passes because it folds to 'X', which is a code symbol.
    if (C != '-' && SymbolValue(C) < 0) {
      Result.Error = bcCharacter;
      Result.Character = CharacterAt(Text, i);
      return Result;
    }
  }
  // WIDTHxHEIGHT-SET-DEAL
  const size_t Dash1 = Text.find('-');
  const size_t Dash2 = Dash1 == std::string_view::npos ? Dash1 : Text.find('-', Dash1 + 1);
  const std::string_view Size = Text.substr(0, Dash1);
  const size_t Cross = Size.find_first_of("xX");
  // Set before the shape checks, so every early return below reports bcFormat.
  Result.Error = bcFormat;
  // Rejects a third dash and a size without a cross; a missing first dash leaves Dash2 at npos.
  if (Dash2 == std::string_view::npos || Text.find('-', Dash2 + 1) != std::string_view::npos ||
      Cross == std::string_view::npos)
    return Result;
  const std::string_view Set = Text.substr(Dash1 + 1, Dash2 - Dash1 - 1);
  const std::string_view Deal = Text.substr(Dash2 + 1);
  const int32_t Width = ReadSide(Size.substr(0, Cross));
  const int32_t Height = ReadSide(Size.substr(Cross + 1));
  uint64_t SetValue, DealValue;
  if (Width < 0 || Height < 0 || Set.size() != SetLength || Deal.size() != DealLength ||
      !ReadSymbols(Set, SetValue) || !ReadSymbols(Deal, DealValue))
    return Result;
  // Stored before the range check so the bcSize message can show the sides as typed.
  Result.Code.Width = Width;
  Result.Code.Height = Height;
  if (Width < 1 || Width > MaxBoardSide || Height < 1 || Height > MaxBoardSide) {
    Result.Error = bcSize;
    return Result;
  }
  Result.Code.SetId = static_cast<uint32_t>(SetValue);
  // The deal text holds 11 symbols: the upper 40 bits are the seed and the lowest 15 are the three
  // check symbols.
  Result.Code.Seed = DealValue >> (5 * CheckLength);
  const std::array<uint8_t, CheckLength> Check = CheckSymbols(MessageSymbols(Result.Code));
  for (size_t i = 0; i < CheckLength; ++i)
    if (Check[i] != ((DealValue >> (5 * (CheckLength - 1 - i))) & 31)) {
      Result.Error = bcCheck;
      return Result;
    }
  Result.Error = bcNone;
  return Result;
}

std::string BoardCodeErrorText(const TBoardCodeParse& Parse, std::string_view Text) {
  const std::string Typed(Text);
  switch (Parse.Error) {
    case bcEmpty:
      return TranslateText("Please enter a board code.");
    case bcCharacter:
      return InsertParams(TranslateText("The board code %1 holds the character %2, which board codes do not use."),
                          {Typed, Parse.Character});
    case bcSize:
      return InsertParams(
          TranslateText("The board code %1 names a board of %2 squares, but a board has 1 to 64 squares a side."),
          {Typed, std::to_string(Parse.Code.Width) + "\u00D7" + std::to_string(Parse.Code.Height)});
    case bcCheck:
      return InsertParams(TranslateText("The board code %1 is mistyped: its check characters do not match. Please compare it with the original character by character."),
                          {Typed});
    case bcFormat:
    case bcNone:
      break;
  }
  // bcFormat and bcNone both end here; the example is built by BoardCodeText, so its check
  // characters are correct for its fields.
  return InsertParams(TranslateText("%1 is not a board code. A board code looks like this: %2"),
                      {Typed, BoardCodeText({4, 4, 0x62FD, 0x3C8E6D1B2Aull})});
}
