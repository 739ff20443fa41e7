// Reading numbers, durations, dates and times from settings files and input fields. Numbers
// are read as expressions, so a field accepts 2*60, 1:30 or 15% as well as 120, and every
// value is checked against the field's range.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numbers/uParserMsg.h"

class TLogger;

// Whose separators apply: the fixed ones of files or the user's locale ones.
enum TInputFormat : uint8_t { ifIO, ifDisplay };
inline constexpr std::array<std::string_view, 2> InputFormatNames = {"IO", "Display"};
static_assert(InputFormatNames.size() == ifDisplay + 1);

// A text that does not convert; its message lists every parser message.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decimal and thousands separators of a format: "." and "," for ifIO, the locale's for
// ifDisplay.
std::string InputDecimalSep(TInputFormat InputFormat);
std::string InputThousandSep(TInputFormat InputFormat);

// One expression in MinVal..MaxVal: "MIN" and "MAX" give the limits, an empty text DefVal, a
// value outside the range the nearer limit and a message. Without a message list, any
// message raises EConvertError with the list's text.
long double ParseFloatValue(const std::string& Text, TInputFormat InputFormat,
                            TParserMessages* Messages, long double MinVal, long double DefVal,
                            long double MaxVal);

// ParseFloatValue in units of Denominator: the limits and default are divided by it and the
// result multiplied back and rounded (halves to even). Denominator must be positive.
int32_t ParseIntValue(const std::string& Text, TInputFormat InputFormat, int32_t MinVal,
                      TParserMessages* Messages, int32_t Denominator, int32_t MaxVal,
                      int32_t DefVal);
uint32_t ParseCardinalValue(const std::string& Text, TInputFormat InputFormat, uint32_t MinVal,
                            TParserMessages* Messages, uint32_t Denominator, uint32_t MaxVal,
                            uint32_t DefVal);
int64_t ParseInt64Value(const std::string& Text, TInputFormat InputFormat, int64_t MinVal,
                        TParserMessages* Messages, int64_t Denominator, int64_t MaxVal,
                        int64_t DefVal);
// A value 0..255.
uint8_t ParseByteValue(const std::string& Text, TInputFormat InputFormat, uint8_t DefVal,
                       TParserMessages* Messages);

// A duration in milliseconds: number tokens separated by ":", the last one seconds, then
// minutes, hours and days; checked against MinVal..MaxVal. Messages may be nullptr.
uint32_t ParseDuration(const std::string& Text, uint32_t MinVal, uint32_t DefVal,
                       TParserMessages* Messages, TInputFormat InputFormat, uint32_t MaxVal);

// A date as a day count (day 0 = 30 December 1899); 0 for an empty or invalid text. An
// invalid date writes "Invalid date %1." to Logger at mlWarning, or without one shows it as
// a warning.
double ParseDate(const std::string& Text, TInputFormat InputFormat, TLogger* Logger = nullptr);
// A time of day in milliseconds.
int32_t ParseTimeMs(const std::string& Text, TInputFormat InputFormat);
// A time of day as a fraction of a day.
double ParseTime(const std::string& Text, TInputFormat InputFormat);
// A date, a space and a time of day.
double ParseDateTime(const std::string& Text, TInputFormat InputFormat);

// The day count of a calendar date (day 0 = 30 December 1899), false when it is no valid date
// of the years 1 to 9999.
bool EncodeDay(int32_t Year, int32_t Month, int32_t Day, double& Date);
