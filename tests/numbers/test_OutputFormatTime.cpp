// Durations, dates and times of day in the fixed and the locale forms.
#include <cmath>
#include <limits>
#include <map>

#include "tests/numbers/test_OutputFormatFixture.h"

namespace {

// The int64 extremes check the cap on both signs; MinInt64 has no positive counterpart.
constexpr int64_t MaxInt64 = std::numeric_limits<int64_t>::max();
constexpr int64_t MinInt64 = std::numeric_limits<int64_t>::min();

// SplitTime splits the magnitude, so the sign is dropped: 3723004 ms = 3600000 + 2·60000 + 3·1000
// + 4 is 1 h 2 min 3 s 4 ms either way. From 4294967295000 ms in magnitude, the largest 32-bit
// count of seconds, every part is capped to 999:59:59.999, while 1 ms less still splits normally.
TEST_F(OutputFormatTest, SplitTimeParts) {
  struct TCase {
    int64_t Milliseconds;
    TSplitTime Expected;
  };
  const TCase cases[] = {
      {0, {0, 0, 0, 0}},
      {999, {0, 0, 0, 999}},
      {3723004, {1, 2, 3, 4}},
      {-3723004, {1, 2, 3, 4}},
      {90061500, {25, 1, 1, 500}},
      {4294967294999, {1193046, 28, 14, 999}},  // last value below the cap
      {4294967295000, {999, 59, 59, 999}},
      {4294967296000, {999, 59, 59, 999}},
      {-4294967295000, {999, 59, 59, 999}},
      {MaxInt64, {999, 59, 59, 999}},
      {MinInt64, {999, 59, 59, 999}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Milliseconds);
    const TSplitTime t = SplitTime(c.Milliseconds);
    EXPECT_EQ(t.Hours, c.Expected.Hours);
    EXPECT_EQ(t.Minutes, c.Expected.Minutes);
    EXPECT_EQ(t.Seconds, c.Expected.Seconds);
    EXPECT_EQ(t.Milliseconds, c.Expected.Milliseconds);
  }
}

// The fields follow MillisecondsToText's arguments in order, then give the expected text.
struct TDurationCase {
  TTimeDisplay Display;
  int32_t Decimals;
  bool FixedWidth;
  int64_t Milliseconds;
  const char* Expected;
};

constexpr int64_t Hour = 3600000;
constexpr int64_t Day = 24 * Hour;

// A positive Decimals writes exactly that many digits. A negative one writes at most that many and
// drops trailing zeros unless FixedWidth pads them back, and more than three writes none. Digits
// are cut, so 1999 ms at one decimal is "1.9". FixedWidth pads the whole-second part of tdMinutes
// to eight characters and the hours after day words to two. tdHoursFixed writes two-digit hours,
// and tdSeconds a bare number below one minute. Years have 365 days, so 366 days are one year and
// one day.
const TDurationCase PlainDurationCases[] = {
    // minutes and seconds, hours only when there are any
    {tdMinutes, 0, false, 180000, "3:00"},
    {tdMinutes, 0, false, 5000, "0:05"},
    {tdMinutes, 0, false, 600000, "10:00"},
    {tdMinutes, 0, false, 3723000, "1:02:03"},
    {tdMinutes, 0, false, 0, "0:00"},
    {tdMinutes, 0, true, 5000, "    0:05"},
    {tdMinutes, 0, true, 600000, "   10:00"},
    {tdMinutes, 0, true, 3723000, " 1:02:03"},
    {tdMinutes, 0, false, 100 * Hour + 1000, "100:00:01"},
    {tdMinutes, 0, false, MaxInt64, "999:59:59"},
    {tdMinutes, 0, false, -3723000, "-1:02:03"},
    {tdMinutes, 0, false, -5000, "-0:05"},
    // hours always
    {tdHours, 0, false, 3723000, "1:02:03"},
    {tdHours, 0, true, 3723000, " 1:02:03"},
    {tdHours, 0, false, 5000, "0:00:05"},
    {tdHours, 0, false, 10 * Hour, "10:00:00"},
    {tdHours, 0, false, 100 * Hour, "100:00:00"},
    {tdHoursFixed, 0, false, 3723000, "01:02:03"},
    {tdHoursFixed, 0, true, 3723000, "01:02:03"},
    {tdHoursFixed, 0, false, 100 * Hour, "100:00:00"},
    // seconds as a plain number below one minute
    {tdSeconds, 0, false, 5000, "5"},
    {tdSeconds, 0, false, 0, "0"},
    {tdSeconds, 3, false, 59999, "59.999"},
    {tdSeconds, -3, false, 1500, "1.5"},
    {tdSeconds, 0, false, 60000, "1:00"},
    {tdSeconds, 0, false, 3723000, "1:02:03"},
    {tdSeconds, 1, false, -1500, "-1.5"},
    // fraction digits are cut off, not rounded
    {tdMinutes, 0, false, 500, "0:00"},
    {tdMinutes, -2, false, 500, "0:00.5"},
    {tdMinutes, -2, false, 5, "0:00"},
    {tdMinutes, -2, true, 5, "    0:00.00"},
    {tdSeconds, 1, false, 1234, "1.2"},
    {tdSeconds, 1, false, 1000, "1.0"},
    {tdSeconds, 1, false, 1999, "1.9"},
    {tdSeconds, -1, false, 1050, "1"},
    {tdSeconds, -1, false, 1000, "1"},
    {tdSeconds, -1, false, 1250, "1.2"},
    {tdSeconds, 2, false, 1005, "1.00"},
    {tdSeconds, 2, false, 1999, "1.99"},
    {tdSeconds, -2, false, 1100, "1.1"},
    {tdSeconds, -2, true, 1100, "1.10"},
    {tdSeconds, 3, false, 1000, "1.000"},
    {tdSeconds, -3, false, 1000, "1"},
    {tdSeconds, -3, false, 1120, "1.12"},
    {tdSeconds, -3, true, 1120, "1.120"},
    {tdSeconds, 4, false, 1234, "1"},
    {tdSeconds, -4, false, 1234, "1"},
    // years, weeks and days as words
    {tdDays, 1, false, 90061500, "1 day; 1:01:01.5"},
    {tdDays, 0, false, 31536000000, "1 year; 0:00:00"},
    {tdDays, 0, false, 7 * Day, "1 week; 0:00:00"},
    {tdDays, 0, false, 3600000, "1:00:00"},
    {tdDays, 0, false, 2 * 365 * Day + 3 * 7 * Day + 4 * Day + 5 * Hour + 6 * 60000 + 7000,
     "2 years; 3 weeks; 4 days; 5:06:07"},
    {tdDays, 0, false, 366 * Day, "1 year; 1 day; 0:00:00"},
    {tdDays, 0, true, 90061000, "1 day;  1:01:01"},
    {tdDays, 0, false, -2 * Day, "-2 days; 0:00:00"},
};

// Every row must come out the same in the plain and the grouped form; the trace names the display
// through TimeDisplayNames.
TEST_F(OutputFormatTest, MillisecondsToTextPlain) {
  for (const TDurationCase& c : PlainDurationCases) {
    SCOPED_TRACE(testing::Message() << TimeDisplayNames[c.Display] << " d=" << c.Decimals
                                    << " fixed=" << c.FixedWidth << " " << c.Milliseconds);
    EXPECT_EQ(MillisecondsToText(c.Display, c.Decimals, c.FixedWidth, nfPlain, c.Milliseconds),
              c.Expected);
    // The grouped form writes durations the same way.
    EXPECT_EQ(MillisecondsToText(c.Display, c.Decimals, c.FixedWidth, nfGrouped, c.Milliseconds),
              c.Expected);
  }
}

// The locale form takes the decimal and time separators from the locale and joins the day words
// with its list separator and no blank. 5499 ms at zero decimals still shows "0:05" because the
// fraction is cut.
TEST_F(OutputFormatTest, MillisecondsToTextLocale) {
  struct TCase {
    TTimeDisplay Display;
    int32_t Decimals;
    int64_t Milliseconds;
    const char* Czech;    // "," decimals, ":" times, ";" lists
    const char* Finnish;  // "," decimals, "." times, ";" lists
  };
  const TCase cases[] = {
      // the game's remaining time
      {tdMinutes, 0, 180500, "3:00", "3.00"},
      {tdMinutes, 0, 5499, "0:05", "0.05"},
      {tdMinutes, 0, 3900000 + 500, "1:05:00", "1.05.00"},
      {tdSeconds, 3, 59999, "59,999", "59,999"},
      {tdHoursFixed, -2, 3723500, "01:02:03,5", "01.02.03,5"},
      {tdDays, 1, 90061500, "1 day;1:01:01,5", "1 day;1.01.01,5"},
  };
  // The second locale differs from the Czech one only in TimeSep.
  TLocaleFormats finnish = CzechFormats();
  finnish.TimeSep = ".";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Milliseconds);
    // Both locales are set inside the loop because each row is checked under both in turn.
    SetLocaleFormats(CzechFormats());
    EXPECT_EQ(MillisecondsToText(c.Display, c.Decimals, false, nfLocale, c.Milliseconds),
              c.Czech);
    SetLocaleFormats(finnish);
    EXPECT_EQ(MillisecondsToText(c.Display, c.Decimals, false, nfLocale, c.Milliseconds),
              c.Finnish);
  }
}

// Only the words in the map change. The singular or plural is picked before translation, so 1
// gives "rok" and 2 gives "roky", and "day", absent from the map, stays as it is.
TEST_F(OutputFormatTest, DurationWordsAreTranslated) {
  const std::map<std::string, std::string> words = {
      {"year", "rok"}, {"years", "roky"}, {"week", "týden"}, {"days", "dny"}};
  // The lambda refers to words by reference; the fixture's TearDown clears the translator again.
  SetTranslator([&](const std::string& Text) {
    const auto it = words.find(Text);
    return it == words.end() ? Text : it->second;
  });
  EXPECT_EQ(MillisecondsToText(tdDays, 0, false, nfPlain, 2 * 365 * Day + 7 * Day + 3 * Day),
            "2 roky; 1 týden; 3 dny; 0:00:00");
  EXPECT_EQ(MillisecondsToText(tdDays, 0, false, nfPlain, 365 * Day + Day), "1 rok; 1 day; 0:00:00");
}

// 9 March 2024 as a day count from 30 December 1899, and 13:05:09 as a fraction of a day.
constexpr double March9 = 45360;
// 13·3600 + 5·60 + 9 = 47109 seconds, divided by the 86400 seconds of a day.
constexpr double At130509 = (13 * 3600 + 5 * 60 + 9) / 86400.0;

// Zero means no date and gives empty text. The fraction of a day is ignored and the whole part is
// cut toward zero, so -1.75 is day -1, 29 December 1899. Days 60 and 61 are 28 February and 1
// March 1900, with no 29 February between them. Only -693593 to 2958465, years 1 to 9999, have a
// date; values beyond these, NaN and infinity give "unknown".
TEST_F(OutputFormatTest, DateToTextFixedForm) {
  struct TCase {
    double Date;
    const char* Expected;
  };
  const TCase cases[] = {
      {0, ""},
      {March9, "2024-03-09"},
      {March9 + 0.75, "2024-03-09"},
      {1, "1899-12-31"},
      {2, "1900-01-01"},
      {60, "1900-02-28"},
      {61, "1900-03-01"},
      {-1, "1899-12-29"},
      {-1.75, "1899-12-29"},
      {0.5, "1899-12-30"},
      {25569, "1970-01-01"},
      {36585, "2000-02-29"},
      {-693593, "0001-01-01"},
      {2958465, "9999-12-31"},
      {2958466, "unknown"},
      {-693594, "unknown"},
      {NAN, "unknown"},
      {INFINITY, "unknown"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Date);
    EXPECT_EQ(DateToText(nfPlain, c.Date), c.Expected);
    EXPECT_EQ(DateToText(nfGrouped, c.Date), c.Expected);
  }
}

// Zero stays empty in the locale form too. The short date format decides the rest: "yy" writes two
// year digits, "M" and "d" write no leading zero, and the time of day is left out.
TEST_F(OutputFormatTest, DateToTextLocaleForm) {
  EXPECT_EQ(DateToText(nfLocale, 0), "");
  TLocaleFormats f = CzechFormats();
  SetLocaleFormats(f);
  EXPECT_EQ(DateToText(nfLocale, March9 + At130509), "09.03.24");
  f.ShortDateFormat = "M/d/yyyy";
  SetLocaleFormats(f);
  EXPECT_EQ(DateToText(nfLocale, March9), "3/9/2024");
  EXPECT_EQ(DateToText(nfLocale, 2958466), "unknown");
}

// "unknown" passes through the translator; 1e12 days lie beyond the last date.
TEST_F(OutputFormatTest, UnknownIsTranslated) {
  SetTranslator([](const std::string& Text) { return Text == "unknown" ? "neznámé" : Text; });
  EXPECT_EQ(DateToText(nfPlain, NAN), "neznámé");
  EXPECT_EQ(DateTimeToText(0, nfLocale, 1e12), "neznámé");
}

// Only the fraction of a day counts, and a negative value uses the fraction's size, so -1.25 gives
// 06:00:00. Milliseconds are rounded, and 1 − 1e-12 wraps round to midnight. Decimals act as for
// durations: 3 writes ".250", -3 drops the zero to give ".25", and 0 writes none.
TEST_F(OutputFormatTest, DayTimeToTextFixedForm) {
  struct TCase {
    int32_t Decimals;
    double Time;
    const char* Expected;
  };
  const TCase cases[] = {
      {0, At130509, "13:05:09"},
      {0, March9 + At130509, "13:05:09"},  // the whole days do not count
      {0, 0, "00:00:00"},
      {0, 0.5, "12:00:00"},
      {0, -1.25, "06:00:00"},
      {3, At130509 + 0.25 / 86400, "13:05:09.250"},
      {-3, At130509 + 0.25 / 86400, "13:05:09.25"},
      {0, At130509 + 0.25 / 86400, "13:05:09"},
      {0, 1 - 1e-12, "00:00:00"},  // rounds to the next midnight
      {0, NAN, "unknown"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Time);
    EXPECT_EQ(DayTimeToText(c.Decimals, nfPlain, c.Time), c.Expected);
  }
}

// The long time format "H:mm:ss" writes the hour without a leading zero. Having no millisecond
// field, it writes no fraction even at three decimals, while "zzz" in a format writes milliseconds
// even at zero decimals.
TEST_F(OutputFormatTest, DayTimeToTextLocaleForm) {
  TLocaleFormats f = CzechFormats();
  SetLocaleFormats(f);
  EXPECT_EQ(DayTimeToText(3, nfLocale, At130509), "13:05:09");
  EXPECT_EQ(DayTimeToText(0, nfLocale, 0.25), "6:00:00");
  f.LongTimeFormat = "hh.mm.ss.zzz";
  SetLocaleFormats(f);
  EXPECT_EQ(DayTimeToText(0, nfLocale, At130509 + 0.25 / 86400), "13.05.09.250");
}

// The date and the time of day are joined by a blank. Rounding the time can carry into the next
// day, and a carry past 9999-12-31 makes the whole value "unknown".
TEST_F(OutputFormatTest, DateTimeToTextFixedForm) {
  struct TCase {
    int32_t Decimals;
    double Value;
    const char* Expected;
  };
  const TCase cases[] = {
      {0, 0, ""},
      {0, March9 + At130509, "2024-03-09 13:05:09"},
      {3, March9 + At130509, "2024-03-09 13:05:09.000"},
      {-3, March9 + At130509, "2024-03-09 13:05:09"},
      {0, March9 + 1 - 1e-10, "2024-03-10 00:00:00"},  // rounding carries into the next day
      {0, -1.25, "1899-12-29 06:00:00"},
      {0, 0.5, "1899-12-30 12:00:00"},
      {0, 2958465.999999999, "unknown"},  // carries past 9999-12-31
      {0, -INFINITY, "unknown"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(DateTimeToText(c.Decimals, nfPlain, c.Value), c.Expected);
  }
}

// The locale form joins the short date and long time formats with a blank; zero is still empty.
TEST_F(OutputFormatTest, DateTimeToTextLocaleForm) {
  EXPECT_EQ(DateTimeToText(0, nfLocale, 0), "");
  SetLocaleFormats(GermanFormats());
  EXPECT_EQ(DateTimeToText(0, nfLocale, March9 + At130509), "09.03.24 13:05:09");
  SetLocaleFormats(CzechFormats());
  EXPECT_EQ(DateTimeToText(0, nfLocale, March9 + 0.25), "09.03.24 6:00:00");
}

}  // namespace
