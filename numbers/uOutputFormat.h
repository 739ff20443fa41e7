// Text forms of numbers, byte sizes, durations, dates and times, either in the fixed form of
// files ("." decimal separator, no grouping, year-month-day) or in the user's locale form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/uLocale.h"

// Whether a value is written in the fixed file form or in the user's locale form.
enum TNumberFormat : uint8_t { nfPlain, nfGrouped, nfLocale };
inline constexpr std::array<std::string_view, 3> NumberFormatNames = {"Plain", "Grouped",
                                                                      "Locale"};
static_assert(NumberFormatNames.size() == nfLocale + 1);

// How a duration is shown.
enum TTimeDisplay : uint8_t { tdSeconds, tdMinutes, tdHours, tdHoursFixed, tdDays };
inline constexpr std::array<std::string_view, 5> TimeDisplayNames = {
    "Seconds", "Minutes", "Hours", "Hours Fixed", "Days"};
static_assert(TimeDisplayNames.size() == tdDays + 1);

// Radix of integer digits (2 to 36; digits 0-9 then A-Z). Callers that change it restore it.
extern uint8_t NumericBase;
// False suppresses every digit-group separator in all formats.
extern bool UseThousandSeparator;

// The locale values used by nfLocale (and by the input side). A default record holds the
// values of a locale without items of its own ("C").
struct TLocaleFormats {
  std::string DecimalSep = ".";
  std::string ThousandSep = ",";
  int32_t Grouping1 = 3;  // group size of the integer part, 0 = none
  int32_t Grouping2 = 0;  // group size of the fraction part, 0 = none
  std::string NegativeSign = "-";
  // 0 "(5)", 1 "-5", 2 "- 5", 3 "5-", 4 "5 -"; other values as 1.
  uint8_t NegativeFormat = 1;
  // 1 writes "0" before a decimal separator that has no integer digits.
  uint8_t LeadingZero = 1;
  std::string ListSep = ",";  // ";" when the decimal separator is ",", else ","
  std::string TimeSep = ":";  // taken from the time format
  std::string DateSep = "-";  // taken from the short date format
  // Patterns in the syntax of TLocaleValues (platform/uLocale.h).
  std::string ShortDateFormat = "yyyy-MM-dd";
  std::string LongDateFormat = "dddd, d MMMM yyyy";
  std::string ShortTimeFormat = "HH:mm";
  std::string LongTimeFormat = "HH:mm:ss";
};

// The current locale values (read at start-up).
const TLocaleFormats& LocaleFormats();
// Replaces the locale values (tests; a later InitLocaleFormats reads the system again).
void SetLocaleFormats(const TLocaleFormats& Formats);
// Reads the user's locale values through the platform layer; runs once at start-up.
void InitLocaleFormats();
// The locale values from raw system items: defaults for missing items, the derived
// list, time and date separators, and the fixed negative format 1 and leading zero 1.
TLocaleFormats LocaleFormatsFromValues(const TLocaleValues& Values);

// Value as a scaled integer: with Decimals d the text shows Value / 10^|d|; d < 0 drops
// trailing zeros of the fraction. 2^63 - 1 and -2^63 give "Out of 64-bit range".
// The 32-bit overloads serve int32_t values; unsigned values are cast by the caller.
std::string FormatNumber(int64_t Value, int32_t Decimals, TNumberFormat Format);
std::string FormatNumber(int64_t Value, TNumberFormat Format);
std::string FormatNumber(int32_t Value, int32_t Decimals, TNumberFormat Format);
std::string FormatNumber(int32_t Value, TNumberFormat Format);

// Value by a mask of "0", "#", ".", ",", " ", "+", "-" read from the right ("00" gives two
// digits, "00000000" with NumericBase 16 a colour).
std::string FormatByMask(const std::string& Mask, int64_t Value);

// A float with as many decimals as its binary value needs (up to 19 significant digits).
std::string FloatToText(TNumberFormat Format, long double Value);

// A byte count: "1 byte", "1,023 bytes", "1.5 KiB", "1 MiB" ... "EiB".
std::string SizeToText(TNumberFormat Format, int64_t Bytes);

struct TSplitTime {
  uint32_t Hours = 0;
  uint32_t Minutes = 0;
  uint32_t Seconds = 0;
  uint32_t Milliseconds = 0;
  friend bool operator==(const TSplitTime&, const TSplitTime&) = default;
};
// |Milliseconds| as hours, minutes, seconds and milliseconds; from (2^32 - 1) seconds on
// it is 999:59:59.999.
TSplitTime SplitTime(int64_t Milliseconds);

// A duration. Decimals: 1 to 3 fraction digits of seconds (cut off, not rounded); negative
// values drop trailing zeros unless FixedWidth; 0 or beyond 3 none.
std::string MillisecondsToText(TTimeDisplay Display, int32_t Decimals, bool FixedWidth,
                               TNumberFormat Format, int64_t Milliseconds);

// Date-time values count days from 30 December 1899 (day 0); the fraction is the time of day.
// 0 gives an empty text; nfLocale uses the short date format, otherwise yyyy-mm-dd.
std::string DateToText(TNumberFormat Format, double Date);
// Time of day of the fraction of Time: nfLocale the long time format, otherwise hh:mm:ss
// with Decimals as MillisecondsToText.
std::string DayTimeToText(int32_t Decimals, TNumberFormat Format, double Time);
// Date and time of day; 0 gives an empty text.
std::string DateTimeToText(int32_t Decimals, TNumberFormat Format, double Value);
