/*
 * Reads, writes, defaults and converts option values described by TOption descriptors. Options and
 * Params are parallel arrays indexed together. RWOptions walks a group and either loads each kind
 * through TDIniFile (default first, then the stored value, then clamping) or saves it. ParamToStr
 * and StrToParam handle the text forms. Combo values appear as item text, colours as hex digits
 * with red and blue exchanged, and numbers go through the number input with the option's range.
 */
#include "settings/uOptions.h"

#include <limits>

#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "settings/uDIniFile.h"

namespace {

// The item texts of a combo option, separated by TAB characters.
std::vector<std::string_view> ComboItems(const std::string& DefaultStr) {
  // Example: "Low\tHigh" gives "Low" and "High"; a trailing TAB adds no empty item, and an empty
  // DefaultStr gives none. The views point into DefaultStr, which must outlive them.
  std::vector<std::string_view> items;
  std::string_view rest(DefaultStr);
  while (!rest.empty()) {
    size_t tab = rest.find('\t');
    items.push_back(rest.substr(0, tab));
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  return items;
}

// Exchanges the red and blue bytes of a colour value.
int32_t SwapRedBlue(int32_t C) {
  uint32_t u = static_cast<uint32_t>(C);
  // Example: $00102030 becomes $00302010; the top and green bytes stay where they are.
  return static_cast<int32_t>((u & 0xFF00FF00u) | ((u & 0xFFu) << 16) | ((u >> 16) & 0xFFu));
}

int32_t ParseWhole(const TOption& Option, const std::string& Text) {
  // Reads within the option's Minimum..Maximum with its Default; no message list is passed.
  return ParseIntValue(Text, ifIO, Option.Minimum, nullptr, 1, Option.Maximum, Option.Default);
}

}  // namespace

void InitOptionNames(std::span<const std::string_view> EnumNames, TOption* Options) {
  for (size_t i = 0; i < EnumNames.size(); ++i) {
    TOption& o = Options[i];
    // Example: "ooCubesFileName" gives "CubesFileName"; an enumerator name of two characters or
    // fewer gives an empty name. Options needs at least as many entries as EnumNames.
    o.Name = EnumNames[i].size() > 2 ? std::string(EnumNames[i].substr(2)) : std::string();
    if (o.Typ == vsColor) {
      // The full int32 range means the clamping in RWOptions never changes a colour.
      o.Minimum = std::numeric_limits<int32_t>::min();
      o.Maximum = std::numeric_limits<int32_t>::max();
    }
  }
}

void RWOptions(const TOption* Options, int32_t Count, TParam* Params, bool Save, const std::string& Section,
               TDIniFile& IniFile) {
  for (int32_t i = 0; i < Count; ++i) {
    const TOption& o = Options[i];
    TParam& p = Params[i];
    // vsUnknown or anything beyond stops the whole load or save with an exception.
    if (o.Typ > vsColor) throw EFramework("Invalid option visual style.");
    switch (o.Typ) {
      case vsCheck:
      case vsSpin:
      case vsTime:
      case vsColor:
        // On load, p.Num holds the default before RWNum reads into it.
        if (!Save) p.Num = o.Default;
        IniFile.RWNum(Section, o.Name, p.Num, Save);
        if (!Save) {
          // Check values keep only the low bit, so a stored -1 reads as 1; the other kinds are
          // clamped to Minimum..Maximum.
          if (o.Typ == vsCheck) p.Num &= 1;
          else if (p.Num < o.Minimum) p.Num = o.Minimum;
          else if (p.Num > o.Maximum) p.Num = o.Maximum;
        }
        break;
      case vsFloat:
        if (!Save) p.Float = o.Default;
        IniFile.RWNum(Section, o.Name, p.Float, Save);
        break;
      case vsCombo:
        if (Save) {
          // Combos store the item text rather than the index, and loading matches that text back
          // to an index; a fresh TParam replaces the whole old value.
          IniFile.WriteString(Section, o.Name, ParamToStr(o, p, false));
        } else {
          TParam fresh;
          StrToParam(o, IniFile.ReadString(Section, o.Name, std::string()), fresh);
          fresh.Str.clear();
          p = fresh;
        }
        break;
      // Buttons hold no value and are neither read nor written.
      case vsButton:
        break;
      case vsString:
      case vsFilename:
      case vsDirectory:
        if (!Save) p.Str = o.DefaultStr;
        IniFile.RWString(Section, o.Name, p.Str, Save);
        break;
      case vsStrings:
        if (!Save) p.Str = o.DefaultStr;
        IniFile.RWMultilineString(Section, o.Name, p.Str, Save);
        break;
      default:
        break;
    }
  }
}

void DefaultParam(const TOption& Option, TParam& Param) {
  switch (Option.Typ) {
    // On is stored as -1, the same value StrToParam gives for "true".
    case vsCheck: Param.Num = Option.Default != 0 ? -1 : 0; break;
    case vsSpin:
    case vsCombo:
    case vsTime:
    case vsColor: Param.Num = Option.Default; break;
    case vsFloat: Param.Float = Option.Default; break;
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: Param.Str = Option.DefaultStr; break;
    case vsButton: break;
    default: throw EFramework("Invalid option type.");
  }
}

void DefaultParams(const TOption* Options, int32_t Count, TParam* Params) {
  for (int32_t i = 0; i < Count; ++i) DefaultParam(Options[i], Params[i]);
}

bool IsDefaultParam(const TOption& Option, const TParam& Param) {
  switch (Option.Typ) {
    // Any non-zero value counts as on, so 1 and -1 both match a Default of 1.
    case vsCheck: return (Param.Num != 0) == (Option.Default != 0);
    // A float's default exists only as the whole number in Default, so only whole-number floats
    // can equal it.
    case vsFloat: return Param.Float == static_cast<double>(Option.Default);
    case vsButton: return true;
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: return Param.Str == Option.DefaultStr;
    case vsSpin:
    case vsCombo:
    case vsTime:
    case vsColor: return Param.Num == Option.Default;
    default: throw EFramework("Invalid option type.");
  }
}

std::string ParamToStr(const TOption& Option, const TParam& Param, bool AsIndex) {
  switch (Option.Typ) {
    case vsCheck: return Param.Num == 0 ? "false" : "true";
    case vsSpin:
    case vsTime: return FormatNumber(Param.Num, nfPlain);
    case vsFloat: return FloatToText(nfPlain, Param.Float);
    case vsCombo: {
      if (!AsIndex) {
        std::vector<std::string_view> items = ComboItems(Option.DefaultStr);
        if (Param.Num >= 0 && static_cast<size_t>(Param.Num) < items.size())
          return std::string(items[static_cast<size_t>(Param.Num)]);
      }
      // Reached when AsIndex is set or the index lies outside the items; with three items, Num 5
      // gives "5".
      return FormatNumber(Param.Num, nfPlain);
    }
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: return Param.Str;
    case vsColor: {
      // NumericBase and UseThousandSeparator are global format settings; they are switched to base
      // 16 without separators for this one call and then restored.
      uint8_t base = NumericBase;
      bool separator = UseThousandSeparator;
      NumericBase = 16;
      UseThousandSeparator = false;
      std::string text =
          FormatByMask("00000000", static_cast<int64_t>(static_cast<uint32_t>(SwapRedBlue(Param.Num))));
      NumericBase = base;
      UseThousandSeparator = separator;
      return text;
    }
    default: return {};
  }
}

void StrToParam(const TOption& Option, const std::string& Text, TParam& Param) {
  switch (Option.Typ) {
    case vsCheck:
      // Only these exact lower-case words are accepted; any other text throws.
      if (Text == "false") Param.Num = 0;
      else if (Text == "true") Param.Num = -1;
      else throw EFramework("Invalid parameter value.");
      break;
    case vsSpin:
    case vsTime: Param.Num = ParseWhole(Option, Text); break;
    // The text reads red first, so the swap puts red back into the low byte, undoing the swap in
    // ParamToStr.
    case vsColor: Param.Num = SwapRedBlue(ParseWhole(Option, Text)); break;
    case vsFloat:
      Param.Float = static_cast<double>(ParseFloatValue(Text, ifIO, nullptr, Option.Minimum, Option.Default,
                                                        Option.Maximum));
      break;
    case vsCombo: {
      std::vector<std::string_view> items = ComboItems(Option.DefaultStr);
      // An exact item text wins; otherwise the text is read as an index number, which is how
      // AsIndex output reads back.
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == Text) {
          Param.Num = static_cast<int32_t>(i);
          return;
        }
      }
      Param.Num = ParseWhole(Option, Text);
      break;
    }
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: Param.Str = Text; break;
    // vsButton and unknown kinds leave Param unchanged.
    default: break;
  }
}
