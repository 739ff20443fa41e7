/*
 * Converts option values to and from the text the dialogs show. Option names gain spaces, captions
 * lose access-key marks, and names are reduced to identifiers. Colours map to and from names or
 * eight hexadecimal digits, and durations pass through the number formatter and parser. A colour
 * name is checked against clNone first, then the system colours, then PlainColorNames, always
 * ignoring ASCII letter case.
 */
#include "settings/uOptionText.h"

#include <cctype>
#include <limits>

#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"

namespace {

struct TNamedColor {
  std::string_view Name;
  TColor Color;
};

// The plain colours with names (red in the low byte).
constexpr std::array<TNamedColor, 20> PlainColorNames = {{
    {"Black", 0x000000},   {"Maroon", 0x000080},  {"Green", 0x008000},      {"Olive", 0x008080},
    {"Navy", 0x800000},    {"Purple", 0x800080},  {"Teal", 0x808000},       {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},     {"Lime", 0x00FF00},       {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},       {"White", 0xFFFFFF},
    {"MoneyGreen", 0xC0DCC0}, {"SkyBlue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"MedGray", 0xA4A0A0},
}};

constexpr std::string_view NoneName = "None";

// Plain ASCII range tests, so the result does not depend on the locale.
bool IsSmall(char C) { return C >= 'a' && C <= 'z'; }
bool IsCapital(char C) { return C >= 'A' && C <= 'Z'; }

// Equal length plus per-character lower-case comparison; used for the "cl" prefix and colour
// names.
bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
      return false;
  return true;
}

}  // namespace

std::string SpacedName(std::string_view Name) {
  std::string Result;
  for (size_t i = 0; i < Name.size(); ++i) {
    // Example: "CubesFileName" gets spaces before F and N, while "RGBValue" gets none, because
    // each of its capitals follows a capital.
    if (i > 0 && IsCapital(Name[i]) && IsSmall(Name[i - 1])) Result += ' ';
    Result += Name[i];
  }
  return Result;
}

std::string StripAccelerators(std::string_view Caption) {
  std::string Result;
  for (size_t i = 0; i < Caption.size(); ++i) {
    // Example: "&Save && Exit" gives "Save & Exit"; a lone "&" at the end is dropped.
    if (Caption[i] == '&') {
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
        Result += '&';
        ++i;
      }
      continue;
    }
    Result += Caption[i];
  }
  return Result;
}

std::string ComponentName(std::string_view Name) {
  std::string Result;
  for (char C : Name)
    if (IsSmall(C) || IsCapital(C) || (C >= '0' && C <= '9') || C == '_') Result += C;
  // Example: "3D View" gives "N3DView", and "--" gives "N".
  if (Result.empty() || (Result[0] >= '0' && Result[0] <= '9')) Result.insert(0, "N");
  return Result;
}

std::string ColorToText(TColor Color) {
  if (Color == clNone) return "cl" + std::string(NoneName);
  if (IsSystemColor(Color)) {
    // The low 24 bits hold the system colour's index; an index outside SystemColorNames falls
    // through to the plain names and then to hex.
    const auto Index = static_cast<uint32_t>(Color) & 0xFFFFFFu;
    if (Index < SystemColorNames.size()) return "cl" + std::string(SystemColorNames[Index]);
  }
  for (const TNamedColor& Named : PlainColorNames)
    if (Named.Color == Color) return "cl" + std::string(Named.Name);
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Result = "$";
  const auto U = static_cast<uint32_t>(Color);
  // Nibbles are taken from the highest down, so 0x00102030 prints as "$00102030".
  for (int Shift = 28; Shift >= 0; Shift -= 4) Result += Digits[(U >> Shift) & 0xF];
  return Result;
}

TColor TextToColor(const std::string& Text, TColor DefVal, TParserMessages& Messages) {
  // Spaces are trimmed only for the name lookup; the number parse below receives the untrimmed
  // Text.
  std::string_view Name = Text;
  while (!Name.empty() && Name.front() == ' ') Name.remove_prefix(1);
  while (!Name.empty() && Name.back() == ' ') Name.remove_suffix(1);
  // A size above 2 keeps a bare "cl" from counting as a name; "clred" matches "Red".
  if (Name.size() > 2 && SameLetters(Name.substr(0, 2), "cl")) {
    const std::string_view Rest = Name.substr(2);
    if (SameLetters(Rest, NoneName)) return clNone;
    for (size_t i = 0; i < SystemColorNames.size(); ++i)
      if (SameLetters(Rest, SystemColorNames[i])) return static_cast<TColor>(0xFF000000u | i);
    for (const TNamedColor& Named : PlainColorNames)
      if (SameLetters(Rest, Named.Name)) return Named.Color;
  }
  // Failure is detected by counting messages before and after the parse, so messages already in
  // the list do not count as failure.
  const int32_t Before = Messages.Count();
  const int64_t Value = ParseInt64Value(Text, ifDisplay, std::numeric_limits<int32_t>::min(), &Messages, 1,
                                        std::numeric_limits<uint32_t>::max(), static_cast<uint32_t>(DefVal));
  if (Messages.Count() != Before) return DefVal;
  // Passing through uint32_t keeps all 32 bits, so "-16777201" and "$FF00000F" give the same
  // colour.
  return static_cast<TColor>(static_cast<uint32_t>(Value));
}

std::string DurationText(int64_t Milliseconds, bool WithHours, bool FixedDecimals) {
  return MillisecondsToText(WithHours ? tdHours : tdMinutes, FixedDecimals ? 3 : -3, false, nfLocale, Milliseconds);
}

int64_t ReadDuration(const std::string& Text, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
                     TParserMessages& Messages) {
  return ParseInt64Value(Text, ifDisplay, MinVal, &Messages, 1000, MaxVal, DefVal);
}
