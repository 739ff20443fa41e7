// Locale values: derivation from the raw system items and reading the user's locale from
// LC_ALL, LC_NUMERIC, LC_TIME and LANG.
#include <cstdlib>
#include <optional>

#include "platform/uLocale.h"
#include "tests/numbers/test_OutputFormatFixture.h"

namespace {

// Each row gives raw items and the fields LocaleFormatsFromValues must derive from them. Empty
// items fall back to ".", ",", groups of 3 and "-". The list separator is ";" wherever the decimal
// separator is "," and "," otherwise. Grouping "3;2;0" yields 3 and 2, "4" yields 4 and 0, and the
// unreadable "x;y" yields the fallback 3 and 0. The date separator follows the short date format:
// "d MMM yyyy" gives a blank, and an empty format gives "-".
TEST_F(OutputFormatTest, LocaleFormatsFromRawValues) {
  struct TCase {
    TLocaleValues Values;
    const char* DecimalSep;
    const char* ThousandSep;
    int32_t Grouping1, Grouping2;
    const char* NegativeSign;
    const char* ListSep;
    const char* TimeSep;
    const char* DateSep;
  };
  const TCase cases[] = {
      {{",", ".", "3;0", "-", "dd.MM.yy", "", "HH:mm", "HH:mm:ss"}, ",", ".", 3, 0, "-", ";", ":", "."},
      {{".", ",", "3;2;0", "-", "M/d/yy", "", "h:mm AP", "h:mm:ss AP"}, ".", ",", 3, 2, "-", ",", ":", "/"},
      {{",", "\u00A0", "3;0", "\u2212", "d.M.yyyy", "", "H.mm", "H.mm.ss"}, ",", "\u00A0", 3, 0, "\u2212", ";", ".", "."},
      {{",", "\u202F", "4", "-", "dd/MM/yyyy", "", "", ""}, ",", "\u202F", 4, 0, "-", ";", ":", "/"},
      {{"", "", "", "", "", "", "", ""}, ".", ",", 3, 0, "-", ",", ":", "-"},
      {{".", ",", "x;y", "-", "d MMM yyyy", "", "HH:mm:ss", ""}, ".", ",", 3, 0, "-", ",", ":", " "},
      {{".", ",", "0;0", "-", "yyyy-MM-dd", "", "", "HH'h'mm"}, ".", ",", 0, 0, "-", ",", ":", "-"},
  };
  for (const TCase& c : cases) {
    // The short date format labels a failing row, since it differs in every case.
    SCOPED_TRACE(c.Values.ShortDateFormat);
    const TLocaleFormats f = LocaleFormatsFromValues(c.Values);
    EXPECT_EQ(f.DecimalSep, c.DecimalSep);
    EXPECT_EQ(f.ThousandSep, c.ThousandSep);
    EXPECT_EQ(f.Grouping1, c.Grouping1);
    EXPECT_EQ(f.Grouping2, c.Grouping2);
    EXPECT_EQ(f.NegativeSign, c.NegativeSign);
    EXPECT_EQ(f.ListSep, c.ListSep);
    EXPECT_EQ(f.TimeSep, c.TimeSep);
    EXPECT_EQ(f.DateSep, c.DateSep);
    // Items without a source on this system.
    EXPECT_EQ(f.NegativeFormat, 1);
    EXPECT_EQ(f.LeadingZero, 1);
    // An empty format item keeps the default of TLocaleFormats instead of becoming an empty
    // format.
    EXPECT_EQ(f.ShortDateFormat, c.Values.ShortDateFormat.empty() ? TLocaleFormats{}.ShortDateFormat
                                                                  : c.Values.ShortDateFormat);
    EXPECT_EQ(f.LongTimeFormat, c.Values.LongTimeFormat.empty() ? TLocaleFormats{}.LongTimeFormat
                                                                : c.Values.LongTimeFormat);
  }
}

// Each part out of range gives no text: 30 February even in the leap year 2024, month 13, hour 24,
// minute 60 and millisecond 1000. The valid leap day then shows "zzz" writing 7 ms as the three
// digits "007".
TEST_F(OutputFormatTest, InvalidDateOrTimeHasNoLocaleText) {
  const TDateTimeParts cases[] = {
      {2024, 2, 30, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 0, 1000},
  };
  for (const TDateTimeParts& p : cases)
    EXPECT_FALSE(FormatLocaleDateTime("yyyy-MM-dd HH:mm:ss", p).has_value())
        << p.Year << "-" << p.Month << "-" << p.Day << " " << p.Hour << ":" << p.Minute;
  EXPECT_EQ(FormatLocaleDateTime("yyyy-MM-dd HH:mm:ss.zzz", {2024, 2, 29, 23, 59, 58, 7}),
            std::optional<std::string>("2024-02-29 23:59:58.007"));
}

// Runs each test under locale environment variables it sets, and restores them afterwards.
class UserLocaleTest : public OutputFormatTest {
 protected:
  void SetUp() override {
    OutputFormatTest::SetUp();
    // Every variable is saved and then cleared, so a value from the environment the tests run in
    // cannot outrank the ones a test sets.
    for (size_t i = 0; i < Names.size(); ++i) {
      const char* v = std::getenv(Names[i]);
      FSaved[i] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(Names[i]);
    }
  }
  // The variables are put back first, so InitLocaleFormats reads the original environment. The
  // base TearDown then restores the formats saved before this SetUp changed anything.
  void TearDown() override {
    for (size_t i = 0; i < Names.size(); ++i) {
      if (FSaved[i])
        setenv(Names[i], FSaved[i]->c_str(), 1);
      else
        unsetenv(Names[i]);
    }
    InitLocaleFormats();  // the date/time locale of the environment again
    OutputFormatTest::TearDown();
  }
  // The order here matches the slots of FSaved.
  static constexpr std::array<const char*, 4> Names = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};

 private:
  std::array<std::optional<std::string>, 4> FSaved;
};

// Three locales are each set under LC_ALL, with LANG naming a fourth. -1234567 with two decimals
// is -12345.67, and day 45360 is 9 March 2024. 3900500 ms are 1 h 5 min 0.5 s, shown without the
// half second at zero decimals.
TEST_F(UserLocaleTest, ReadsTheLocaleNamedByLcAll) {
  struct TCase {
    const char* Locale;
    const char* DecimalSep;
    const char* ThousandSep;
    const char* ListSep;
    const char* ShortDateFormat;
    const char* Number;  // -1234567 with two decimals
    const char* Date;    // 9 March 2024
  };
  const TCase cases[] = {
      {"de_DE.UTF-8", ",", ".", ";", "dd.MM.yy", "-12.345,67", "09.03.24"},
      {"cs_CZ.UTF-8", ",", "\u00A0", ";", "dd.MM.yy", "-12\u00A0345,67", "09.03.24"},
      {"en_US.UTF-8", ".", ",", ",", "M/d/yy", "-12,345.67", "3/9/24"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Locale);
    setenv("LC_ALL", c.Locale, 1);
    setenv("LANG", "fi_FI.UTF-8", 1);  // LC_ALL wins
    InitLocaleFormats();
    const TLocaleFormats& f = LocaleFormats();
    EXPECT_EQ(f.DecimalSep, c.DecimalSep);
    EXPECT_EQ(f.ThousandSep, c.ThousandSep);
    EXPECT_EQ(f.Grouping1, 3);
    EXPECT_EQ(f.ListSep, c.ListSep);
    EXPECT_EQ(f.TimeSep, ":");
    EXPECT_EQ(f.ShortDateFormat, c.ShortDateFormat);
    EXPECT_EQ(FormatNumber(int64_t(-1234567), 2, nfLocale), c.Number);
    EXPECT_EQ(DateToText(nfLocale, 45360), c.Date);
    EXPECT_EQ(MillisecondsToText(tdMinutes, 0, false, nfLocale, 3900500), "1:05:00");
  }
}

// Each category is read on its own: LC_NUMERIC gives the Czech separators, LC_TIME gives the
// German date format, and LANG covers what neither sets.
TEST_F(UserLocaleTest, NumbersAndTimesFollowTheirOwnCategories) {
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("LC_NUMERIC", "cs_CZ.UTF-8", 1);
  setenv("LC_TIME", "de_DE.UTF-8", 1);
  InitLocaleFormats();
  EXPECT_EQ(FormatNumber(int64_t(1234567), 2, nfLocale), "12\u00A0345,67");
  EXPECT_EQ(LocaleFormats().ShortDateFormat, "dd.MM.yy");
  // Month names come from the time locale.
  TLocaleFormats f = LocaleFormats();
  f.ShortDateFormat = "d. MMMM yyyy";
  SetLocaleFormats(f);
  EXPECT_EQ(DateToText(nfLocale, 45360), "9. M\u00E4rz 2024");

  // With LC_TIME gone, the date format comes from LANG, while LC_NUMERIC still sets the decimal
  // separator.
  unsetenv("LC_TIME");
  InitLocaleFormats();
  EXPECT_EQ(LocaleFormats().ShortDateFormat, "M/d/yy");  // from LANG
  EXPECT_EQ(LocaleFormats().DecimalSep, ",");
}

// This locale's long time format separates with ".", so TimeSep follows it. -1 decimals writes at
// most one fraction digit, here the 500 ms as ",5".
TEST_F(UserLocaleTest, TimeSeparatorFromTheTimeFormat) {
  setenv("LC_ALL", "fi_FI.UTF-8", 1);
  InitLocaleFormats();
  EXPECT_EQ(LocaleFormats().TimeSep, ".");
  EXPECT_EQ(MillisecondsToText(tdMinutes, -1, false, nfLocale, 3900500), "1.05.00,5");
}

// ReadLocaleValues is checked raw for each locale: the long time format must contain no 't' field,
// must not be empty and must not end in a blank.
TEST_F(UserLocaleTest, LongTimeFormatHasNoTimeZone) {
  for (const char* locale : {"de_DE.UTF-8", "en_US.UTF-8", "cs_CZ.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    const TLocaleValues v = ReadLocaleValues();
    EXPECT_EQ(v.LongTimeFormat.find('t'), std::string::npos) << locale << ": " << v.LongTimeFormat;
    EXPECT_FALSE(v.LongTimeFormat.empty()) << locale;
    EXPECT_NE(v.LongTimeFormat.back(), ' ') << locale;
  }
}

// With all four variables cleared, the C locale applies: "." decimals, "," lists, ":" times and no
// digit groups, so -123456 at one decimal reads "-12345.6".
TEST_F(UserLocaleTest, WithoutLocaleVariablesTheFixedValues) {
  InitLocaleFormats();
  const TLocaleFormats& f = LocaleFormats();
  EXPECT_EQ(f.DecimalSep, ".");
  EXPECT_EQ(f.ListSep, ",");
  EXPECT_EQ(f.TimeSep, ":");
  EXPECT_EQ(f.Grouping1, 0);  // the C locale writes no groups
  EXPECT_EQ(FormatNumber(int64_t(-123456), 1, nfLocale), "-12345.6");
}

}  // namespace
