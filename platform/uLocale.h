// The user's locale values and locale date/time texts, read from the operating system.
// Plain C++ interface; the implementation uses Qt's locale data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Raw locale items as the system provides them. Empty texts mean "the locale has none";
// the number formatter applies its defaults and derivations (list and time separators).
struct TLocaleValues {
  std::string DecimalSep;   // may be several bytes
  std::string ThousandSep;  // may be several bytes (U+00A0, U+202F)
  std::string Grouping;     // digit grouping as ";"-separated sizes ending in ";0", e.g. "3;0"
  std::string NegativeSign;
  // Date and time patterns: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, m mm, s ss,
  // z zzz, AP ap, text in single quotes. Time-zone fields are removed (date-time values
  // carry no zone).
  std::string ShortDateFormat;
  std::string LongDateFormat;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
};

// Reads the locale values of the user's locale: LC_ALL, then LC_NUMERIC (numbers) or LC_TIME
// (dates and times), then LANG, as the system locale does. Reads the environment again at
// every call, and the date/time locale it finds is used by FormatLocaleDateTime afterwards.
TLocaleValues ReadLocaleValues();

// The English name of the user's language ("German", "Czech", "English"), from the locale
// named by LC_ALL, then LC_MESSAGES, then LANG; "C" for the C locale. Read anew at every call.
std::string SystemLanguageName();

// A broken-down date and time of the proleptic Gregorian calendar.
struct TDateTimeParts {
  int32_t Year = 1;
  int32_t Month = 1;
  int32_t Day = 1;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Millisecond = 0;
};

// The text of Parts by Pattern in the date/time locale last read; nothing when the date or
// time is invalid.
std::optional<std::string> FormatLocaleDateTime(const std::string& Pattern,
                                                const TDateTimeParts& Parts);
