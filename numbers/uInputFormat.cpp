/*
 * Converts text into numbers, durations, dates and times, using "." and "," for ifIO and the
 * locale's separators for ifDisplay. Numbers go through a TDParser prepared by SetupParser. The
 * integer kinds are read as floats in units of a denominator and rounded back by ParseScaled. A
 * date is split into year, month and day fields, by separator or fixed width for ifIO or in the
 * order of the locale's short date format for ifDisplay, and EncodeDay turns them into a day
 * count. Times are summed in milliseconds, and ParseDateTime adds them to the date as a fraction
 * of a day.
 */
#include "numbers/uInputFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/uLogger.h"
#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "numbers/uDParser.h"
#include "numbers/uOutputFormat.h"

namespace {

constexpr int32_t MsPerDay = 86400000;

// A parser over Text with the separators of the input format.
void SetupParser(TDParser& P, TInputFormat InputFormat, TParserMessages* Messages) {
  P.DecimalSep = InputDecimalSep(InputFormat);
  P.ThousandSep = InputThousandSep(InputFormat);
  P.InputFormat = InputFormat;
  P.Messages = Messages;
}

// ParseFloatValue in units of Denominator, rounded (halves to even) and kept in the range.
template <typename T>
T ParseScaled(const std::string& Text, TInputFormat InputFormat, T MinVal,
              TParserMessages* Messages, T Denominator, T MaxVal, T DefVal) {
  if (Denominator <= 0) throw EFramework("Invalid denominator.");
  const auto d = static_cast<long double>(Denominator);
  // Limits and default are scaled down in long double, so a MaxVal of 5000 with Denominator 1000
  // lets the text read at most 5.0, not a truncated integer quotient.
  const long double v = ParseFloatValue(Text, InputFormat, Messages, MinVal / d, DefVal / d, MaxVal / d);
  // Rounds in the current rounding mode, which by default sends halves to even: 2.5 units give 2
  // and 3.5 give 4.
  const long double r = std::nearbyint(v * d);
  // The negated comparison also catches NaN, which yields MinVal. Both limits are tested before
  // the cast, so no out-of-range value is converted to T.
  if (!(r >= static_cast<long double>(MinVal))) return MinVal;
  if (r >= static_cast<long double>(MaxVal)) return MaxVal;
  return static_cast<T>(r);
}

// An integer field: leading blanks and signs, then digits up to the first other character.
int32_t FieldValue(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool Negative = false;
  while (i < s.size() && (s[i] == '+' || s[i] == '-')) Negative = Negative != (s[i++] == '-');
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = std::min<int64_t>(v * 10 + (s[i++] - '0'), 1000000000);
  return static_cast<int32_t>(Negative ? -v : v);
}

// The fields of Text split at Sep (at most 3; missing ones are 0).
std::array<int32_t, 3> SplitFields(std::string_view Text, char Sep) {
  std::array<int32_t, 3> f{};
  size_t Start = 0;
  for (auto& v : f) {
    // For "2024-05" the second field sets Start to 8, past the length of 7, so the day stays 0.
    if (Start > Text.size()) break;
    const size_t End = std::min(Text.find(Sep, Start), Text.size());
    v = FieldValue(Text.substr(Start, End - Start));
    Start = End + 1;
  }
  return f;
}

// A run of digits of a locale text.
struct TNumField {
  // Clamped like FieldValue; Digits counts every digit of the run and End is one past its last
  // one.
  int32_t Value;
  size_t Digits;
  size_t End;
};

// Collects up to MaxCount digit runs and skips every other character. For "12.3.2024 10:15" with
// MaxCount 3 it gives 12, 3 and 2024, with End 9 for the last.
std::vector<TNumField> NumberFields(std::string_view Text, size_t MaxCount) {
  std::vector<TNumField> Fields;
  size_t i = 0;
  while (i < Text.size() && Fields.size() < MaxCount) {
    if (Text[i] < '0' || Text[i] > '9') {
      ++i;
      continue;
    }
    int64_t v = 0;
    const size_t Start = i;
    while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') v = std::min<int64_t>(v * 10 + (Text[i++] - '0'), 1000000000);
    Fields.push_back({static_cast<int32_t>(v), i - Start, i});
  }
  return Fields;
}

void ReportInvalidDate(const std::string& Text, TLogger* Logger) {
  static constexpr const char* Message = "Invalid date %1.";
  // With a logger the message is translated and the text inserted here; without one, the template
  // and the text go to ShowWarning as they are.
  if (Logger != nullptr) {
    Logger->Add(InsertParams(TranslateText(Message), {Text}), mlWarning);
  } else {
    ShowWarning(Message, {Text});
  }
}

// A date from year, month and day fields (month 51 and above less 50); 0 and the invalid-date
// message when they form no date.
double DateFromFields(int32_t Year, int32_t Month, int32_t Day, const std::string& Text,
                      TLogger* Logger) {
  // A month of 51 or more is reduced by 50, so 55 reads as 5.
  if (Month >= 51) Month -= 50;
  double d;
  if (EncodeDay(Year, Month, Day, d)) return d;
  ReportInvalidDate(Text, Logger);
  return 0;
}

// A date in the order of the locale's short date format; End is where its last field ends.
double LocaleDate(const std::string& Text, size_t& End, TLogger* Logger) {
  const std::string& Pattern = LocaleFormats().ShortDateFormat;
  // A letter missing from the pattern gets the pattern's length, so it sorts after the present
  // ones. stable_sort keeps y, M, d among ties. "dd.MM.yyyy" gives the order d, M, y.
  const auto Pos = [&](char c) {
    const size_t p = Pattern.find(c);
    return p == std::string::npos ? Pattern.size() : p;
  };
  std::array<std::pair<size_t, char>, 3> Order = {{{Pos('y'), 'y'}, {Pos('M'), 'M'}, {Pos('d'), 'd'}}};
  std::stable_sort(Order.begin(), Order.end());
  const auto Fields = NumberFields(Text, 3);
  // End is set before the empty return, so ParseDateTime then reads the whole text as the time.
  End = Fields.empty() ? 0 : Fields.back().End;
  if (Fields.empty()) return 0;
  int32_t Year = 0, Month = 0, Day = 0;
  for (size_t k = 0; k < Fields.size(); ++k) {
    const TNumField& f = Fields[k];
    switch (Order[k].second) {
      // A year of one or two digits below 50 goes to 20xx, otherwise to 19xx: "24" gives 2024 and
      // "87" gives 1987.
      case 'y': Year = f.Digits <= 2 ? f.Value + (f.Value < 50 ? 2000 : 1900) : f.Value; break;
      case 'M': Month = f.Value; break;
      default: Day = f.Value; break;
    }
  }
  return DateFromFields(Year, Month, Day, Text, Logger);
}

// A time of day in milliseconds from a locale text: hours, minutes, seconds, a fraction after
// the decimal separator and an AM/PM marker; 0 when it is no valid time.
int32_t LocaleTimeMs(std::string_view Text) {
  // At most four runs: hours, minutes, seconds and a fraction.
  const auto Fields = NumberFields(Text, 4);
  if (Fields.empty()) return 0;
  int32_t Part[3] = {0, 0, 0};
  size_t n = 0;
  int32_t Ms = 0;
  const TLocaleFormats& L = LocaleFormats();
  const std::string_view Dec = L.DecimalSep;
  for (const TNumField& f : Fields) {
    const size_t Start = f.End - f.Digits;
    // A run is a fraction only when the decimal separator directly precedes it and differs from
    // the time separator. Otherwise "10:15" would read its minutes as a fraction wherever both
    // separators are ":".
    const bool AfterDecimal = !Dec.empty() && Dec != L.TimeSep && Start >= Dec.size() &&
                              Text.substr(Start - Dec.size(), Dec.size()) == Dec;
    // With "," as decimal separator, "10:15,5" takes 5 as the fraction: 10:15:00.500.
    if (n == 3 || (n >= 2 && AfterDecimal)) {
      int32_t w = 100;
      // Weights 100, 10 and 1 keep the first three digits as milliseconds: "5" gives 500, "1234"
      // gives 123.
      for (size_t i = 0; i < f.Digits && w > 0; ++i, w /= 10) Ms += (Text[Start + i] - '0') * w;
      break;
    }
    Part[n++] = f.Value;
  }
  std::string Upper(Text);
  for (char& c : Upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  // The markers are found anywhere in the text in any case. PM adds 12 to hours below 12, and AM
  // turns 12 into 0, so "12:30 am" gives 0:30.
  if (Upper.find("PM") != std::string::npos && Part[0] < 12) Part[0] += 12;
  if (Upper.find("AM") != std::string::npos && Part[0] == 12) Part[0] = 0;
  if (Part[0] > 23 || Part[1] > 59 || Part[2] > 59) return 0;
  return Part[0] * 3600000 + Part[1] * 60000 + Part[2] * 1000 + Ms;
}

}  // namespace

std::string InputDecimalSep(TInputFormat InputFormat) {
  return InputFormat == ifDisplay ? LocaleFormats().DecimalSep : ".";
}

std::string InputThousandSep(TInputFormat InputFormat) {
  return InputFormat == ifDisplay ? LocaleFormats().ThousandSep : ",";
}

long double ParseFloatValue(const std::string& Text, TInputFormat InputFormat,
                            TParserMessages* Messages, long double MinVal, long double DefVal,
                            long double MaxVal) {
  TParserMessages Temporary;
  TDParser P(Text);
  // Without a given list a local one collects the messages, so a failure can still raise
  // EConvertError.
  SetupParser(P, InputFormat, Messages != nullptr ? Messages : &Temporary);
  const long double Value = P.ReadFA(MinVal, DefVal, MaxVal);
  // Checked before the parser's end checks, which only a given list collects.
  if (Messages == nullptr && Temporary.Count() > 0) throw EConvertError(Temporary.ToString());
  return Value;
}

int32_t ParseIntValue(const std::string& Text, TInputFormat InputFormat, int32_t MinVal,
                      TParserMessages* Messages, int32_t Denominator, int32_t MaxVal,
                      int32_t DefVal) {
  return ParseScaled(Text, InputFormat, MinVal, Messages, Denominator, MaxVal, DefVal);
}

uint32_t ParseCardinalValue(const std::string& Text, TInputFormat InputFormat, uint32_t MinVal,
                            TParserMessages* Messages, uint32_t Denominator, uint32_t MaxVal,
                            uint32_t DefVal) {
  if (Denominator == 0) throw EFramework("Invalid denominator.");
  return ParseScaled(Text, InputFormat, MinVal, Messages, Denominator, MaxVal, DefVal);
}

int64_t ParseInt64Value(const std::string& Text, TInputFormat InputFormat, int64_t MinVal,
                        TParserMessages* Messages, int64_t Denominator, int64_t MaxVal,
                        int64_t DefVal) {
  return ParseScaled(Text, InputFormat, MinVal, Messages, Denominator, MaxVal, DefVal);
}

uint8_t ParseByteValue(const std::string& Text, TInputFormat InputFormat, uint8_t DefVal,
                       TParserMessages* Messages) {
  // Denominator 1 and the range 0..255 keep the result within uint8_t before the cast.
  return static_cast<uint8_t>(ParseCardinalValue(Text, InputFormat, 0, Messages, 1, 255, DefVal));
}

uint32_t ParseDuration(const std::string& Text, uint32_t MinVal, uint32_t DefVal,
                       TParserMessages* Messages, TInputFormat InputFormat, uint32_t MaxVal) {
  TDParser P(Text);
  // Unlike ParseFloatValue, no local list is substituted: Messages reaches the parser as given.
  SetupParser(P, InputFormat, Messages);
  return P.ReadMs(MinVal, DefVal, MaxVal);
}

bool EncodeDay(int32_t Year, int32_t Month, int32_t Day, double& Date) {
  // These checks come first so that MonthDays is indexed only within 0..11.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
  static constexpr int32_t MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is no leap year and 2000 is, so 29 February is accepted only in the latter.
  const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  if (Day > MonthDays[Month - 1] + (Month == 2 && Leap ? 1 : 0)) return false;
  // Days from the civil date (proleptic Gregorian), counted from 1 March of year 0.
  const int32_t y = Year - (Month <= 2 ? 1 : 0);
  // Year is at least 1 and y at least 0, so plain division gives the era with no floor correction.
  const int32_t Era = y / 400;
  const int32_t Yoe = y - Era * 400;
  // Months count from March (index 0) to February (index 11). 1 January has index 10 and gives
  // (153 * 10 + 2) / 5 = 306.
  const int32_t Doy = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const int32_t Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  // 719468 days lie between 1 March of year 0 and 1 January 1970. For 1 January 1970: Era 4, Yoe
  // 369, Doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  const int64_t DaysFrom1970 = static_cast<int64_t>(Era) * 146097 + Doe - 719468;
  // 25569 is the day count of 1 January 1970 counted from 30 December 1899.
  Date = static_cast<double>(DaysFrom1970 + 25569);
  return true;
}

double ParseDate(const std::string& Text, TInputFormat InputFormat, TLogger* Logger) {
  if (Text.empty()) return 0;
  if (InputFormat == ifDisplay) {
    size_t End;
    return LocaleDate(Text, End, Logger);
  }
  std::array<int32_t, 3> f;
  int32_t Year, Month, Day;
  // The first separator found picks the order: "/" month/day/year, "-" or ":" year-month-day, "."
  // day.month.year.
  if (Text.find('/') != std::string::npos) {
    f = SplitFields(Text, '/');
    Month = f[0], Day = f[1], Year = f[2];
  } else if (Text.find('-') != std::string::npos || Text.find(':') != std::string::npos) {
    f = SplitFields(Text, Text.find('-') != std::string::npos ? '-' : ':');
    Year = f[0], Month = f[1], Day = f[2];
  } else if (Text.find('.') != std::string::npos) {
    f = SplitFields(Text, '.');
    Day = f[0], Month = f[1], Year = f[2];
  } else {
    // The length is counted in code points but the fields are cut by bytes. Lengths other than 6
    // or 8 give 0 without a message.
    const size_t Length = CodePointCount(Text);
    const std::string_view s = Text;
    if (Length == 6) {
      Year = FieldValue(s.substr(0, 2));
      // "991231" gives 31 December 1999 and "291231" gives 31 December 2029.
      Year += Year > 29 ? 1900 : 2000;
      Month = FieldValue(s.substr(2, 2));
      Day = FieldValue(s.substr(4, 2));
    } else if (Length == 8) {
      Year = FieldValue(s.substr(0, 4));
      Month = FieldValue(s.substr(4, 2));
      Day = FieldValue(s.substr(6, 2));
    } else {
      return 0;
    }
  }
  return DateFromFields(Year, Month, Day, Text, Logger);
}

int32_t ParseTimeMs(const std::string& Text, TInputFormat InputFormat) {
  if (Text.empty()) return 0;
  if (InputFormat == ifDisplay) return LocaleTimeMs(Text);
  // The fraction starts at the last "." or "," before the final character.
  size_t FracPos = std::string::npos;
  // The last character is excluded, so a trailing "." or "," starts no fraction.
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] == '.' || Text[i] == ',') FracPos = i;
  }
  int64_t Sum = 0;
  size_t End = Text.size();
  if (FracPos != std::string::npos) {
    int32_t w = 100;
    // Only the first three digits count: in "1:02.5" the fraction is 500.
    for (size_t i = FracPos + 1; i < Text.size() && w > 0; ++i) {
      if (Text[i] >= '0' && Text[i] <= '9') {
        Sum += (Text[i] - '0') * w;
        w /= 10;
      }
    }
    End = FracPos;
  }
  int64_t Weight = 1000;
  int32_t Colons = 0;
  // Walks back through the whole part. Digits take weights 1000, 10000 and so on, and each colon
  // resets the weight to 60000 for the first and 3600000 after. "1:02:03" gives 3000 + 120000 +
  // 3600000 = 3723000. The Sum limit and the Weight cap keep the values bounded.
  for (size_t i = End; i-- > 0 && Sum <= 100000000;) {
    const char c = Text[i];
    if (c >= '0' && c <= '9') {
      Sum += (c - '0') * Weight;
      Weight = std::min<int64_t>(Weight * 10, 100000000);
    } else if (c == ':') {
      if (++Colons > 3) break;
      Weight = Colons == 1 ? 60000 : 3600000;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(Sum, std::numeric_limits<int32_t>::max()));
}

double ParseTime(const std::string& Text, TInputFormat InputFormat) {
  return static_cast<double>(ParseTimeMs(Text, InputFormat)) / MsPerDay;
}

double ParseDateTime(const std::string& Text, TInputFormat InputFormat) {
  if (InputFormat == ifDisplay) {
    size_t End;
    const double d = LocaleDate(Text, End, nullptr);
    // The time is read after the date's last field, so the date's digits are not taken as hours.
    return d + static_cast<double>(LocaleTimeMs(std::string_view(Text).substr(End))) / MsPerDay;
  }
  const size_t Space = Text.find(' ');
  // Without a space the whole text is the date, and the empty time part adds 0.
  const std::string DatePart = Text.substr(0, Space);
  std::string TimePart;
  if (Space != std::string::npos) {
    TimePart = Text.substr(Space + 1);
    // Anything from a carriage return on is dropped.
    TimePart = TimePart.substr(0, TimePart.find('\r'));
  }
  return ParseDate(DatePart, ifIO) + ParseTime(TimePart, ifIO);
}
