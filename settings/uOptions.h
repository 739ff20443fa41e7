// Option groups as data: a static descriptor per option, its current value, named presets of a
// whole group, the option kinds and the change notification with the option's index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Kind of an option; it selects the editor, the value member of TParam and the stored form.
enum TVisualStyle : uint8_t {
  vsCheck,      // on/off in Num (0 off, non-zero on)
  vsSpin,       // whole number in Num, from Minimum to Maximum
  vsFloat,      // real number in Float
  vsCombo,      // index of an item in Num; the items are DefaultStr split at TAB
  vsButton,     // a command, holds no value
  vsString,     // text in Str
  vsFilename,   // file name in Str
  vsDirectory,  // folder name in Str
  vsStrings,    // multi-line text in Str
  vsTime,       // time span in milliseconds in Num, from Minimum to Maximum
  vsColor,      // 32-bit colour value in Num (top byte $FF: system colour)
  vsUnknown     // invalid
};

inline constexpr std::array<std::string_view, 12> VisualStyleNames = {
    "vsCheck",    "vsSpin",    "vsFloat",   "vsCombo", "vsButton", "vsString",
    "vsFilename", "vsDirectory", "vsStrings", "vsTime", "vsColor",  "vsUnknown"};
static_assert(VisualStyleNames.size() == vsUnknown + 1);

// A group has at most this many options.
inline constexpr int32_t MaxOptionCount = 1024;

// Static descriptor of one option.
struct TOption {
  std::string Name;  // key in the group's settings section, derived from the enumerator name
  TVisualStyle Typ = vsUnknown;
  std::array<uint8_t, 3> Reserved{};  // always 0
  int32_t Default = 0;                // default of the Num kinds; for vsFloat as a whole number
  int32_t Minimum = 0;                // lower bound of vsSpin and vsTime (number input of vsFloat, vsCombo)
  int32_t Maximum = 0;                // upper bound likewise
  std::string DefaultStr;             // default text of the Str kinds; TAB-separated items of vsCombo
};

// Current value of one option. Str plus one 8-byte variant part whose members share storage;
// the option routines use Str, Num and Float.
struct TParam {
  std::string Str;
  union {
    int32_t Num;
    int32_t Bool;  // non-zero is true
    int64_t ExNum;
    const char16_t* C;  // zero-terminated wide string
    double Float;
  };

  TParam() : ExNum(0) {}
  explicit TParam(int32_t ANum) : ExNum(0) { Num = ANum; }
  explicit TParam(std::string AStr) : Str(std::move(AStr)), ExNum(0) {}
};
static_assert(sizeof(TParam::ExNum) == 8 && sizeof(TParam::Float) == 8);

// Named preset of a whole group of Count options; presets of a group lie side by side in one array.
template <std::size_t Count>
struct TTemplate {
  std::string Name;
  std::array<TParam, Count> Params;
};

// Notification that the option with this index of a group has changed.
using TOptionChanged = std::function<void(int32_t OptionIndex)>;

class TDIniFile;

// Names each option after its enumerator without the two-letter prefix; colour options get
// the whole 32-bit range.
void InitOptionNames(std::span<const std::string_view> EnumNames, TOption* Options);
// Loads (defaults first, numbers clamped) or stores a group of Count options in Section.
void RWOptions(const TOption* Options, int32_t Count, TParam* Params, bool Save, const std::string& Section,
               TDIniFile& IniFile);
void DefaultParam(const TOption& Option, TParam& Param);
void DefaultParams(const TOption* Options, int32_t Count, TParam* Params);
bool IsDefaultParam(const TOption& Option, const TParam& Param);
// Text of a value: on/off as "true"/"false", a combo item's text (or index with AsIndex), a
// colour as 8 hexadecimal digits reading red, green, blue.
std::string ParamToStr(const TOption& Option, const TParam& Param, bool AsIndex);
// Value from a text; numbers through the number input with the option's range.
void StrToParam(const TOption& Option, const std::string& Text, TParam& Param);
