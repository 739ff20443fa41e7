/*
 * Turns integers, floats, byte counts, durations and date-time values into text, either in a fixed
 * form or in the locale form held in one function-local record. Integer text is built digit by
 * digit in base NumericBase, from the right into a reversed buffer that is turned around at the
 * end. FloatToText and SizeToText reduce their values to a scaled integer and pass it through
 * FormatNumber. Date-time values are split into a day count and milliseconds of the day; the day
 * becomes a Gregorian date, and the time is written through MillisecondsToText or, for nfLocale,
 * the platform's pattern formatter. The locale record is read from the system on first use and can
 * be replaced by SetLocaleFormats or InitLocaleFormats, so nfLocale output follows the last of
 * these calls.
 */
#include "numbers/uOutputFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/uMath.h"
#include "foundation/uTranslate.h"
#include "foundation/uTypes.h"

// Read by FormatNumber, FormatByMask and FloatToText on each call, mostly through CheckedBase,
// which throws for values outside 2 to 36.
uint8_t NumericBase = 10;
// Checked in SeparatorsOf after the format has chosen its group sizes, so false overrides
// nfGrouped and nfLocale alike.
bool UseThousandSeparator = true;

namespace {

// Indexed by a digit value below the base, so bases up to 36 stay inside the table.
constexpr std::string_view DigitChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(DigitChars.size() == 36);

constexpr std::string_view OutOfRangeText = "Out of 64-bit range";
constexpr std::string_view UnknownText = "unknown";

// FormatNumber and FormatByMask treat both ends of the int64 range as out of range and return
// OutOfRangeText for them.
constexpr int64_t MinInt64 = std::numeric_limits<int64_t>::min();
constexpr int64_t MaxInt64 = std::numeric_limits<int64_t>::max();

// Binary size units from 1024^1 on, each 1024 times the one before.
constexpr std::array<std::string_view, 6> SizeUnits = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
static_assert(SizeUnits.size() == 6, "KiB to EiB cover every 64-bit byte count");

// Duration units written as words, longest first.
struct TDurationUnit {
  int64_t Milliseconds;
  std::string_view One;
  std::string_view Many;
};
// MillisecondsToText takes these units off in this order.
constexpr std::array<TDurationUnit, 3> DurationUnits = {{
    {31536000000, "year", "years"},
    {604800000, "week", "weeks"},
    {86400000, "day", "days"},
}};
static_assert(DurationUnits[0].Milliseconds == 365 * DurationUnits[2].Milliseconds);
static_assert(DurationUnits[1].Milliseconds == 7 * DurationUnits[2].Milliseconds);

constexpr int64_t MillisecondsPerDay = 86400000;
// 1 January 0001 and 31 December 9999 as day counts from 30 December 1899.
constexpr int64_t FirstDay = -693593;
constexpr int64_t LastDay = 2958465;
// 1 January 1970 as a day count from 30 December 1899.
constexpr int64_t UnixEpochDay = 25569;

// A function-local static, filled from the system on the first call. Every nfLocale path reads it,
// and SetLocaleFormats and InitLocaleFormats assign over it, so references already handed out stay
// valid while their contents change.
TLocaleFormats& CurrentFormats() {
  static TLocaleFormats formats = LocaleFormatsFromValues(ReadLocaleValues());
  return formats;
}

// Throws EFramework when NumericBase is outside 2 to 36. This keeps DigitChars indexes in range
// and rules out dividing by zero or one.
uint32_t CheckedBase() {
  if (NumericBase < 2 || NumericBase > 36) throw EFramework("Invalid numeric base.");
  return NumericBase;
}

// Negates in unsigned arithmetic so that MinInt64 gives 2^63 without signed overflow.
uint64_t Magnitude(int64_t Value) {
  return Value < 0 ? uint64_t(0) - uint64_t(Value) : uint64_t(Value);
}

// Number text is assembled backwards, so a multi-byte separator is appended reversed and the final
// std::reverse puts its bytes back in order.
void AppendReversed(std::string& Out, std::string_view Text) {
  Out.append(Text.rbegin(), Text.rend());
}

// Decimal digits of Value, at least MinDigits of them (zeros in front).
void AppendDecimal(std::string& Out, uint64_t Value, int MinDigits) {
  // 24 bytes hold the 20 digits of the largest uint64_t.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value).ptr;
  const int count = int(end - buffer);
  if (count < MinDigits) Out.append(size_t(MinDigits - count), '0');
  Out.append(buffer, end);
}

std::string DecimalText(uint64_t Value, int MinDigits = 1) {
  std::string text;
  AppendDecimal(text, Value, MinDigits);
  return text;
}

struct TNumberSeparators {
  std::string_view Decimal;
  std::string_view Group;
  int32_t IntegerGroup;   // 0 = no grouping
  int32_t FractionGroup;  // 0 = no grouping
};

// nfPlain keeps "." and no grouping. nfGrouped groups integer and fraction digits by 3 with ",".
// nfLocale copies the separators and group sizes of the locale record.
TNumberSeparators SeparatorsOf(TNumberFormat Format) {
  TNumberSeparators s{".", ",", 0, 0};
  if (Format == nfGrouped) {
    s.IntegerGroup = 3;
    s.FractionGroup = 3;
  } else if (Format == nfLocale) {
    const TLocaleFormats& f = CurrentFormats();
    s = {f.DecimalSep, f.ThousandSep, f.Grouping1, f.Grouping2};
  }
  if (!UseThousandSeparator) s.IntegerGroup = s.FractionGroup = 0;
  return s;
}

// Number comes without a sign. The locale's NegativeFormat decides where the sign or the
// parentheses go; for example, format 3 turns "5" into "5-".
std::string WithLocaleSign(std::string Number) {
  const TLocaleFormats& f = CurrentFormats();
  switch (f.NegativeFormat) {
    case 0: return "(" + Number + ")";
    case 2: return f.NegativeSign + " " + Number;
    case 3: return Number + f.NegativeSign;
    case 4: return Number + " " + f.NegativeSign;
    default: return f.NegativeSign + Number;
  }
}

// The separator that follows the first field made of one of FieldLetters in Pattern, without
// surrounding blanks unless it is only blanks; empty when there is none.
std::string SeparatorAfterField(const std::string& Pattern, std::string_view FieldLetters) {
  // Example: Pattern "HH:mm:ss" with FieldLetters "hH" finds the run "HH", then takes non-letters
  // up to "m", giving ":". A quote also ends the separator, and " . " is trimmed to ".".
  size_t i = Pattern.find_first_of(FieldLetters);
  if (i == std::string::npos) return {};
  const char letter = Pattern[i];
  while (i < Pattern.size() && Pattern[i] == letter) ++i;
  size_t end = i;
  const auto isLetter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  while (end < Pattern.size() && !isLetter(Pattern[end]) && Pattern[end] != '\'') ++end;
  std::string sep = Pattern.substr(i, end - i);
  const size_t first = sep.find_first_not_of(' ');
  if (first == std::string::npos) return sep;
  return sep.substr(first, sep.find_last_not_of(' ') - first + 1);
}

// The leading decimal number of Text, if it starts with one.
std::optional<int32_t> LeadingNumber(std::string_view Text) {
  int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (ec != std::errc() || ptr == Text.data() || value < 0) return std::nullopt;
  return value;
}

// Gregorian date of a day count from 30 December 1899 (days-to-civil conversion).
TDateTimeParts DateOfDay(int64_t Day) {
  const int64_t z = Day - UnixEpochDay + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  TDateTimeParts parts;
  parts.Year = int32_t(yoe + era * 400 + (month <= 2 ? 1 : 0));
  parts.Month = int32_t(month);
  parts.Day = int32_t(day);
  return parts;
}

// A date-time value split into whole days and milliseconds of the day (the fraction counts
// forward from the day's start also for negative values). Nothing outside years 1 to 9999.
struct TDayAndTime {
  int64_t Day;
  int64_t Milliseconds;
};
// Example: -1.25 keeps day -1 and takes 0.25 of a day as 21600000 ms, i.e. 06:00. A fraction so
// close to 1 that it rounds to 86400000 ms moves to the next day.
std::optional<TDayAndTime> SplitDateTime(double Value) {
  if (!std::isfinite(Value)) return std::nullopt;
  const double whole = std::trunc(Value);
  if (whole < double(FirstDay) || whole > double(LastDay)) return std::nullopt;
  TDayAndTime result{int64_t(whole), std::llround(std::fabs(Value - whole) * MillisecondsPerDay)};
  if (result.Milliseconds >= MillisecondsPerDay) {  // rounded up to the next midnight
    result.Milliseconds -= MillisecondsPerDay;
    ++result.Day;
  }
  // The carry above can push LastDay one day past the range.
  if (result.Day > LastDay) return std::nullopt;
  return result;
}

// Callers pass milliseconds below one day, so Hour stays below 24.
void SetTimeOfDay(TDateTimeParts& Parts, int64_t Milliseconds) {
  Parts.Hour = int32_t(Milliseconds / 3600000);
  Parts.Minute = int32_t(Milliseconds / 60000 % 60);
  Parts.Second = int32_t(Milliseconds / 1000 % 60);
  Parts.Millisecond = int32_t(Milliseconds % 1000);
}

// The translated "unknown" is returned for non-finite values, for values outside years 1 to 9999,
// and when the locale formatter yields no text.
std::string Unknown() { return TranslateText(std::string(UnknownText)); }

// FormatLocaleDateTime may return no text; that case becomes Unknown().
std::string LocaleText(const std::string& Pattern, const TDateTimeParts& Parts) {
  const std::optional<std::string> text = FormatLocaleDateTime(Pattern, Parts);
  return text ? *text : Unknown();
}

// Joins the zero-padded year, month and day with "-"; day 0 gives "1899-12-30".
std::string FixedDateText(int64_t Day) {
  const TDateTimeParts p = DateOfDay(Day);
  return DecimalText(uint64_t(p.Year), 4) + "-" + DecimalText(uint64_t(p.Month), 2) + "-" +
         DecimalText(uint64_t(p.Day), 2);
}

}  // namespace

const TLocaleFormats& LocaleFormats() { return CurrentFormats(); }

void SetLocaleFormats(const TLocaleFormats& Formats) { CurrentFormats() = Formats; }

void InitLocaleFormats() { CurrentFormats() = LocaleFormatsFromValues(ReadLocaleValues()); }

// Empty system items keep the TLocaleFormats defaults. Grouping gives the integer group size
// before any ';' and the fraction group size after it. For example, "3;2" gives 3 and 2, and an
// empty item gives 3 and 0.
TLocaleFormats LocaleFormatsFromValues(const TLocaleValues& Values) {
  TLocaleFormats f;
  if (!Values.DecimalSep.empty()) f.DecimalSep = Values.DecimalSep;
  if (!Values.ThousandSep.empty()) f.ThousandSep = Values.ThousandSep;
  if (!Values.NegativeSign.empty()) f.NegativeSign = Values.NegativeSign;
  f.Grouping1 = LeadingNumber(Values.Grouping).value_or(3);
  const size_t semicolon = Values.Grouping.find(';');
  f.Grouping2 = semicolon == std::string::npos
                    ? 0
                    : LeadingNumber(std::string_view(Values.Grouping).substr(semicolon + 1))
                          .value_or(0);
  // No system source on Linux: sign in front, "0" before a bare decimal separator, and a
  // list separator that cannot be mistaken for the decimal separator.
  f.NegativeFormat = 1;
  f.LeadingZero = 1;
  f.ListSep = f.DecimalSep == "," ? ";" : ",";
  if (!Values.ShortDateFormat.empty()) f.ShortDateFormat = Values.ShortDateFormat;
  if (!Values.LongDateFormat.empty()) f.LongDateFormat = Values.LongDateFormat;
  if (!Values.ShortTimeFormat.empty()) f.ShortTimeFormat = Values.ShortTimeFormat;
  if (!Values.LongTimeFormat.empty()) f.LongTimeFormat = Values.LongTimeFormat;
  // The time separator comes from the long time format, or from the short one when the long one
  // yields none. The date separator follows the first day, month or year field of the short date
  // format.
  std::string timeSep = SeparatorAfterField(f.LongTimeFormat, "hH");
  if (timeSep.empty()) timeSep = SeparatorAfterField(f.ShortTimeFormat, "hH");
  if (!timeSep.empty()) f.TimeSep = timeSep;
  const std::string dateSep = SeparatorAfterField(f.ShortDateFormat, "dMy");
  if (!dateSep.empty()) f.DateSep = dateSep;
  return f;
}

// Value is a scaled integer in base NumericBase. The fraction loop takes the |Decimals| lowest
// digits, then the integer loop takes the rest. Example with nfGrouped in base 10: -123450 with
// Decimals -3 drops the trailing 0, writes 5, 4, ".", 3, 2, 1, and after reversal and the sign
// gives "-123.45".
std::string FormatNumber(int64_t Value, int32_t Decimals, TNumberFormat Format) {
  if (Value == MinInt64 || Value == MaxInt64) return std::string(OutOfRangeText);
  // Plain base-10 integers skip the reversed build and get sign and digits straight from
  // std::to_chars.
  if (Format == nfPlain && NumericBase == 10 && Decimals == 0) {
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, Value).ptr);
  }
  const uint32_t base = CheckedBase();
  const TNumberSeparators sep = SeparatorsOf(Format);
  // Widened before negation so that Decimals equal to INT32_MIN does not overflow.
  const int64_t fractionDigits = Decimals < 0 ? -int64_t(Decimals) : int64_t(Decimals);
  uint64_t rest = Magnitude(Value);
  // Built from the right, reversed, then turned around (separators reversed bytewise).
  std::string out;
  // The reserve is only a size hint, capped so that a huge Decimals does not reserve its whole
  // length up front.
  out.reserve(size_t(std::min<int64_t>(fractionDigits, 64)) + 48);
  // With a positive Decimals every position is written, leading fraction zeros included: 5 with
  // Decimals 2 gives "0.05". A group separator follows every FractionGroup-th fraction digit
  // counted from the decimal separator: 12345 with Decimals 4 under nfGrouped gives "1.234,5".
  for (int64_t k = fractionDigits; k >= 1; --k) {  // k: position right of the separator
    const uint32_t digit = uint32_t(rest % base);
    rest /= base;
    // Until the first digit is kept, no group separator is written, so the text never ends in a
    // separator.
    if (out.empty()) {
      if (Decimals < 0 && digit == 0) {  // trailing zero dropped
        if (rest == 0) break;            // and so are all further ones
        continue;
      }
    } else if (sep.FractionGroup > 0 && k % sep.FractionGroup == 0) {
      AppendReversed(out, sep.Group);
    }
    out += DigitChars[digit];
  }
  // Decimals -3 applied to a multiple of 1000 drops every fraction digit, so no decimal separator
  // is written at all.
  const bool hasFraction = !out.empty();
  if (hasFraction) AppendReversed(out, sep.Decimal);
  int32_t integerDigits = 0;
  // Group separators go before every IntegerGroup-th digit counted from the decimal point, never
  // before the first digit.
  for (; rest != 0; rest /= base, ++integerDigits) {
    if (integerDigits > 0 && sep.IntegerGroup > 0 && integerDigits % sep.IntegerGroup == 0)
      AppendReversed(out, sep.Group);
    out += DigitChars[rest % base];
  }
  // A lone "0" is written for a zero integer part, except under nfLocale with LeadingZero other
  // than 1, which leaves ".5" bare. Value 0 with no fraction gives "0".
  if (integerDigits == 0 &&
      (!hasFraction || Format != nfLocale || CurrentFormats().LeadingZero == 1))
    out += '0';
  std::reverse(out.begin(), out.end());
  if (Value >= 0) return out;
  // nfLocale places the sign through WithLocaleSign; other formats put "-" in front.
  return Format == nfLocale ? WithLocaleSign(std::move(out)) : "-" + out;
}

std::string FormatNumber(int64_t Value, TNumberFormat Format) {
  return FormatNumber(Value, 0, Format);
}

std::string FormatNumber(int32_t Value, int32_t Decimals, TNumberFormat Format) {
  return FormatNumber(int64_t(Value), Decimals, Format);
}

std::string FormatNumber(int32_t Value, TNumberFormat Format) {
  return FormatNumber(int64_t(Value), 0, Format);
}

// Value is a scaled integer written in base NumericBase, one digit per '0' or '#', and the mask is
// read from the right. Examples: mask "#,##0.00" with 123456 gives "1,234.56"; mask "0.##" with
// 150 gives "1.5 ", blanking the trailing fraction zero; mask "###0" with 5 gives "   5".
std::string FormatByMask(const std::string& Mask, int64_t Value) {
  if (Value == MinInt64 || Value == MaxInt64) return std::string(OutOfRangeText);
  const uint32_t base = CheckedBase();
  uint64_t rest = Magnitude(Value);
  const size_t firstDot = Mask.find('.');
  // Set once a digit has been written; until then '.' and fraction '#' positions are blank.
  bool started = false;
  std::string out;
  for (size_t i = Mask.size(); i-- > 0;) {
    const char c = Mask[i];
    switch (c) {
      case '0':
      case '#': {
        const bool digitLeft = rest != 0;
        const uint32_t digit = uint32_t(rest % base);
        rest /= base;
        bool blank;
        if (digitLeft && digit != 0)
          blank = false;
        else if (digitLeft)  // an inner zero: blank only as a trailing zero of the fraction
          blank = c == '#' && firstDot != std::string::npos && i > firstDot && !started;
        else  // past the leftmost digit: blank as a leading position or before anything
          blank = c == '#' && (firstDot == std::string::npos || i < firstDot || !started);
        if (blank) {
          out += ' ';
        } else {
          out += DigitChars[digit];
          started = true;
        }
        break;
      }
      // A '.' is printed only when a digit was written to its right, and a ',' only while digits
      // remain to its left.
      case '.': out += started ? '.' : ' '; break;
      case ',': out += rest != 0 ? ',' : ' '; break;
      case ' ': out += ' '; break;
      case '+': out += Value < 0 ? '-' : '+'; break;
      case '-': out += Value < 0 ? '-' : ' '; break;
      // Any other mask character produces nothing.
      default: break;
    }
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Multiplies by the base until the part after the point is within a tolerance that grows with each
// step, counting the steps as decimals. It then formats the rounded product as a scaled integer.
// Example: 2.25 in base 10 becomes 225 with 2 decimals, giving "2.25".
std::string FloatToText(TNumberFormat Format, long double Value) {
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  const uint32_t base = CheckedBase();
  // The loop stops before the next multiplication could take r past the int64 range.
  const long double limit = static_cast<long double>(MaxInt64) / base;
  long double r = Value;
  long double e = 5.6e-18L;
  int32_t decimals = 0;
  while (std::fabs(r - std::trunc(r)) > e && std::fabs(r) < limit) {
    r *= base;
    e *= base;
    ++decimals;
  }
  // Values whose integer part already reaches 2^63 cannot fit FormatNumber and return
  // OutOfRangeText.
  if (!(std::fabs(r) < 0x1p63L)) return std::string(OutOfRangeText);
  std::string text = FormatNumber(int64_t(std::llroundl(r)), decimals, Format);
  const TNumberSeparators sep = SeparatorsOf(Format);
  const size_t decimalPos = text.find(sep.Decimal);
  if (decimalPos == std::string::npos) return text;
  // Trailing zeros of the fraction go, with any group separator they leave at the end.
  size_t end = text.size();
  for (;;) {
    const std::string_view head(text.data(), end);
    if (end > decimalPos + sep.Decimal.size() && head.back() == '0')
      --end;
    else if (!sep.Group.empty() && end >= decimalPos + sep.Decimal.size() + sep.Group.size() &&
             head.ends_with(sep.Group))
      end -= sep.Group.size();
    else
      break;
  }
  // When nothing is left after the decimal separator, the separator goes too: "2.000" ends as "2".
  if (end == decimalPos + sep.Decimal.size()) end = decimalPos;
  text.resize(end);
  return text;
}

// The sign is taken off before scaling and put back as "-" in every format, nfLocale included.
// Counts below the first unit are written as bytes through TranslatePlural. Others use
// SizeUnits[Unit] and FormatNumber with -Size.Decimals, so trailing fraction zeros are dropped.
std::string SizeToText(TNumberFormat Format, int64_t Bytes) {
  const TByteSize Size = ScaleByteCount(Magnitude(Bytes));
  const auto Scaled = static_cast<int64_t>(Size.Scaled);
  const std::string text = Size.Unit < 0 ? FormatNumber(Scaled, 0, Format) + " " + TranslatePlural(Scaled, "byte", "bytes")
                                         : FormatNumber(Scaled, -Size.Decimals, Format) + " " +
                                               TranslateText(std::string(SizeUnits[static_cast<size_t>(Size.Unit)]));
  return Bytes < 0 ? "-" + text : text;
}

TSplitTime SplitTime(int64_t Milliseconds) {
  // (2^32 - 1) seconds in milliseconds; from this value on the fixed 999:59:59.999 is returned.
  // Below it, hours stay under 1193047 and fit uint32_t.
  constexpr uint64_t Limit = 4294967295000;
  const uint64_t ms = Magnitude(Milliseconds);
  if (ms >= Limit) return {999, 59, 59, 999};
  return {uint32_t(ms / 3600000), uint32_t(ms / 60000 % 60), uint32_t(ms / 1000 % 60),
          uint32_t(ms % 1000)};
}

// Non-locale output uses ":", "." and "; ". nfLocale uses the locale's separators, and its list
// separator carries no blank. Example with tdDays: 90061000 ms gives "1 day; 1:01:01".
std::string MillisecondsToText(TTimeDisplay Display, int32_t Decimals, bool FixedWidth,
                               TNumberFormat Format, int64_t Milliseconds) {
  std::string timeSep = ":", decimalSep = ".", listSep = "; ";
  if (Format == nfLocale) {
    const TLocaleFormats& f = CurrentFormats();
    timeSep = f.TimeSep;
    decimalSep = f.DecimalSep;
    listSep = f.ListSep;
  }
  std::string out;
  if (Milliseconds < 0) out = "-";
  uint64_t rest = Magnitude(Milliseconds);
  // Seconds alone are shown only below one minute.
  if (Display == tdSeconds && rest >= 60000) Display = tdMinutes;
  if (Display == tdDays) {
    for (const TDurationUnit& unit : DurationUnits) {
      const uint64_t count = rest / uint64_t(unit.Milliseconds);
      if (count == 0) continue;
      AppendDecimal(out, count, 1);
      out += " " + TranslatePlural(int64_t(count), std::string(unit.One), std::string(unit.Many)) + listSep;
      rest %= uint64_t(unit.Milliseconds);
    }
  }
  // After whole days are taken off, the hours of tdDays are below 24.
  const TSplitTime t = SplitTime(int64_t(rest));
  const uint32_t hours = t.Hours;

  bool hoursWritten = false;
  if (Display != tdSeconds) {
    // tdMinutes leaves hours out when there are none, padding three blanks for FixedWidth. Hours
    // below 10 take one digit, preceded by a blank when FixedWidth is set, except in tdHoursFixed,
    // which always writes two.
    if (Display == tdMinutes && hours == 0) {
      if (FixedWidth) out += "   ";
    } else {
      if (hours < 10 && Display != tdHoursFixed && FixedWidth) out += ' ';
      AppendDecimal(out, hours, hours < 10 && Display != tdHoursFixed ? 1 : 2);
      out += timeSep;
      hoursWritten = true;
    }
    // Minutes take two digits after hours or outside tdMinutes; only a bare tdMinutes value below
    // 10 minutes gets one digit.
    const bool twoDigits = t.Minutes > 9 || hoursWritten || Display != tdMinutes;
    if (!twoDigits && FixedWidth) out += ' ';
    AppendDecimal(out, t.Minutes, twoDigits ? 2 : 1);
    out += timeSep;
    AppendDecimal(out, t.Seconds, 2);
  } else {
    // tdSeconds reaches here only below 60000 ms, so this writes 0 to 59.
    AppendDecimal(out, rest / 1000, 1);
  }

  const int32_t fractionDigits = Decimals < 0 ? -Decimals : Decimals;
  // Milliseconds are cut off, not rounded. Example: 1999 ms in tdSeconds with Decimals 2 gives
  // "1.99".
  if ((t.Milliseconds == 0 && Decimals <= 0) || fractionDigits == 0 || fractionDigits > 3)
    return out;
  std::string digits;
  if (fractionDigits == 1) {
    if (Decimals == -1 && t.Milliseconds / 100 == 0) return out;
    digits = DecimalText(t.Milliseconds / 100);
  } else {
    digits = fractionDigits == 2 ? DecimalText(t.Milliseconds / 10, 2)
                                 : DecimalText(t.Milliseconds, 3);
    // Trailing zeros are removed: "500" becomes "5" and "00" becomes empty, which also leaves out
    // the separator below.
    if (Decimals < 0 && !FixedWidth) digits.erase(digits.find_last_not_of('0') + 1);
  }
  if (!digits.empty()) out += decimalSep + digits;
  return out;
}

// Only whole days count; the time part is dropped before splitting.
std::string DateToText(TNumberFormat Format, double Date) {
  if (Date == 0) return {};
  const std::optional<TDayAndTime> value = SplitDateTime(std::trunc(Date));
  if (!value) return Unknown();
  if (Format == nfLocale) return LocaleText(CurrentFormats().ShortDateFormat, DateOfDay(value->Day));
  return FixedDateText(value->Day);
}

std::string DayTimeToText(int32_t Decimals, TNumberFormat Format, double Time) {
  if (!std::isfinite(Time)) return Unknown();
  const double fraction = std::fabs(Time - std::trunc(Time));
  // The modulo maps a fraction that rounds up to a full day to midnight, and the sign of Time is
  // ignored. Example: 0.75 gives 64800000 ms, shown as "18:00:00" outside nfLocale.
  const int64_t ms = std::llround(fraction * MillisecondsPerDay) % MillisecondsPerDay;
  if (Format == nfLocale) {
    TDateTimeParts parts = DateOfDay(0);
    SetTimeOfDay(parts, ms);
    return LocaleText(CurrentFormats().LongTimeFormat, parts);
  }
  return MillisecondsToText(tdHoursFixed, Decimals, false, Format, ms);
}

std::string DateTimeToText(int32_t Decimals, TNumberFormat Format, double Value) {
  if (Value == 0) return {};
  const std::optional<TDayAndTime> value = SplitDateTime(Value);
  if (!value) return Unknown();
  if (Format == nfLocale) {
    const TLocaleFormats& f = CurrentFormats();
    TDateTimeParts parts = DateOfDay(value->Day);
    SetTimeOfDay(parts, value->Milliseconds);
    // nfLocale joins the short date and long time patterns with a blank. The other forms give
    // "yyyy-mm-dd hh:mm:ss" with the requested decimals.
    return LocaleText(f.ShortDateFormat + " " + f.LongTimeFormat, parts);
  }
  return FixedDateText(value->Day) + " " +
         MillisecondsToText(tdHoursFixed, Decimals, false, Format, value->Milliseconds);
}
