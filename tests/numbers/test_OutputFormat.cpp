// Numbers, masks, floats and byte sizes in the fixed and the locale forms.
#include <cmath>
#include <limits>
#include <map>

#include "foundation/uTypes.h"
#include "tests/numbers/test_OutputFormatFixture.h"

namespace {

// One step inside the range still formats, while both extremes give "Out of 64-bit range".
constexpr int64_t MaxInt64 = std::numeric_limits<int64_t>::max();
constexpr int64_t MinInt64 = std::numeric_limits<int64_t>::min();

// Value holds Decimals implied digits. A positive count puts the point that many digits from the
// right and keeps its zeros: 5 with 2 is 0.05, 5000 with 4 is 0.5000. A negative count divides and
// drops trailing zeros: 50 with -2 is 0.5, 1200 with -3 is 1.2.
struct TNumberCase {
  int64_t Value;
  int32_t Decimals;
  const char* Plain;
  // Grouped puts commas every three digits on both sides of the point, counted from it: 12345 with
  // 4 decimals is 1.234,5.
  const char* Grouped;
  const char* Czech;   // nfLocale with CzechFormats
  const char* German;  // nfLocale with GermanFormats
};

// Czech groups with a no-break space and German with '.', and both use ',' as the decimal mark and
// leave the fraction ungrouped. The lowest int32 count with a zero value gives "0", and -25 gives
// 24 zeros after the point.
constexpr TNumberCase NumberCases[] = {
    {1234, 0, "1234", "1,234", "1\u00A0234", "1.234"},
    {5, 2, "0.05", "0.05", "0,05", "0,05"},
    {50, -2, "0.5", "0.5", "0,5", "0,5"},
    {100, -2, "1", "1", "1", "1"},
    {0, 0, "0", "0", "0", "0"},
    {0, 2, "0.00", "0.00", "0,00", "0,00"},
    {0, -2, "0", "0", "0", "0"},
    {1000, 0, "1000", "1,000", "1\u00A0000", "1.000"},
    {123, 0, "123", "123", "123", "123"},
    {1234567, 0, "1234567", "1,234,567", "1\u00A0234\u00A0567", "1.234.567"},
    {12345, 4, "1.2345", "1.234,5", "1,2345", "1,2345"},
    {7, 5, "0.00007", "0.000,07", "0,00007", "0,00007"},
    {5000, 4, "0.5000", "0.500,0", "0,5000", "0,5000"},
    {1200, -3, "1.2", "1.2", "1,2", "1,2"},
    {1000, -3, "1", "1", "1", "1"},
    {120, 1, "12.0", "12.0", "12,0", "12,0"},
    {123456789012, 3, "123456789.012", "123,456,789.012", "123\u00A0456\u00A0789,012",
     "123.456.789,012"},
    {0, -2147483647 - 1, "0", "0", "0", "0"},
    {3, -25, "0.0000000000000000000000003", "0.000,000,000,000,000,000,000,000,3",
     "0,0000000000000000000000003", "0,0000000000000000000000003"},
    {-5, 0, "-5", "-5", "-5", "-5"},
    {-1234567, 2, "-12345.67", "-12,345.67", "-12\u00A0345,67", "-12.345,67"},
    {-50, -3, "-0.05", "-0.05", "-0,05", "-0,05"},
    {MaxInt64 - 1, 0, "9223372036854775806", "9,223,372,036,854,775,806",
     "9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0806", "9.223.372.036.854.775.806"},
    {MinInt64 + 1, 0, "-9223372036854775807", "-9,223,372,036,854,775,807",
     "-9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0807", "-9.223.372.036.854.775.807"},
    {MaxInt64, 0, "Out of 64-bit range", "Out of 64-bit range", "Out of 64-bit range",
     "Out of 64-bit range"},
    {MinInt64, 2, "Out of 64-bit range", "Out of 64-bit range", "Out of 64-bit range",
     "Out of 64-bit range"},
};

// Locale formats are global. Each row sets Czech, then German, and restores the default so the
// next row starts without them.
TEST_F(OutputFormatTest, FormatNumberInEveryFormat) {
  for (const TNumberCase& c : NumberCases) {
    SCOPED_TRACE(testing::Message() << c.Value << " d=" << c.Decimals);
    EXPECT_EQ(FormatNumber(c.Value, c.Decimals, nfPlain), c.Plain);
    EXPECT_EQ(FormatNumber(c.Value, c.Decimals, nfGrouped), c.Grouped);
    SetLocaleFormats(CzechFormats());
    EXPECT_EQ(FormatNumber(c.Value, c.Decimals, nfLocale), c.Czech);
    SetLocaleFormats(GermanFormats());
    EXPECT_EQ(FormatNumber(c.Value, c.Decimals, nfLocale), c.German);
    SetLocaleFormats(TLocaleFormats{});
  }
}

// The overload without decimals uses 0. The 32-bit overload takes the lowest int32, whose
// magnitude does not fit an int32.
TEST_F(OutputFormatTest, OverloadsWithoutDecimalsAndThirtyTwoBits) {
  EXPECT_EQ(FormatNumber(int64_t(1234567), nfGrouped), "1,234,567");
  EXPECT_EQ(FormatNumber(int32_t(-2147483647 - 1), nfGrouped), "-2,147,483,648");
  EXPECT_EQ(FormatNumber(int32_t(2147483647), 3, nfPlain), "2147483.647");
  EXPECT_EQ(FormatNumber(int32_t(5), -1, nfGrouped), "0.5");
}

// NegativeFormat 0 wraps in parentheses, 1 prefixes, 2 prefixes with a space, 3 suffixes and 4
// suffixes after a space. 5 and 255 give the same as 1. NegativeSign replaces '-' in the locale
// form only.
TEST_F(OutputFormatTest, LocaleNegativeFormats) {
  struct TCase {
    uint8_t NegativeFormat;
    const char* Sign;
    const char* Five;           // -5, d = 0
    const char* ThousandsFrac;  // -123456, d = 2
  };
  const TCase cases[] = {
      {0, "-", "(5)", "(1\u00A0234,56)"},  {1, "-", "-5", "-1\u00A0234,56"},
      {2, "-", "- 5", "- 1\u00A0234,56"},  {3, "-", "5-", "1\u00A0234,56-"},
      {4, "-", "5 -", "1\u00A0234,56 -"},  {5, "-", "-5", "-1\u00A0234,56"},
      {255, "-", "-5", "-1\u00A0234,56"},  {1, "\u2212", "\u22125", "\u22121\u00A0234,56"},
      {4, "\u2212", "5 \u2212", "1\u00A0234,56 \u2212"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.NegativeFormat));
    TLocaleFormats f = CzechFormats();
    f.NegativeFormat = c.NegativeFormat;
    f.NegativeSign = c.Sign;
    SetLocaleFormats(f);
    EXPECT_EQ(FormatNumber(int64_t(-5), 0, nfLocale), c.Five);
    EXPECT_EQ(FormatNumber(int64_t(-123456), 2, nfLocale), c.ThousandsFrac);
    EXPECT_EQ(FormatNumber(int64_t(5), 0, nfLocale), "5");
    // The fixed forms ignore the locale's sign conventions.
    EXPECT_EQ(FormatNumber(int64_t(-5), 0, nfGrouped), "-5");
    EXPECT_EQ(FormatNumber(int64_t(-5), 1, nfPlain), "-0.5");
  }
}

// Grouping1 sizes the group next to the point and Grouping2 each further one; Grouping2 0 repeats
// Grouping1, and Grouping1 0 stops grouping. The rows expect the fraction cut into Grouping2-digit
// groups from the point: 12.34567 with 3;2 gives "12,34.56.7". LeadingZero 0 or 2 drops the zero
// before the decimal comma unless the whole value is 0.
TEST_F(OutputFormatTest, LocaleGroupSizesAndLeadingZero) {
  struct TCase {
    int32_t Grouping1, Grouping2;
    uint8_t LeadingZero;
    int64_t Value;
    int32_t Decimals;
    const char* Expected;
  };
  const TCase cases[] = {
      {3, 0, 1, 1234567, 0, "1.234.567"},    {4, 0, 1, 1234567, 0, "123.4567"},
      {2, 0, 1, 1234567, 0, "1.23.45.67"},   {0, 0, 1, 1234567, 0, "1234567"},
      {3, 2, 1, 1234567, 5, "12,34.56.7"},   {3, 2, 1, 1234500, -5, "12,34.5"},
      {3, 3, 1, 12345678, 6, "12,345.678"},  {3, 0, 0, 5, 2, ",05"},
      {3, 0, 0, -5, 2, "-,05"},              {3, 0, 0, 0, 0, "0"},
      {3, 0, 0, 1234, 2, "12,34"},           {3, 0, 2, 5, 2, ",05"},
      {3, 0, 1, 5, 2, "0,05"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Grouping1 << ";" << c.Grouping2 << " lz "
                                    << int(c.LeadingZero) << " " << c.Value);
    TLocaleFormats f = GermanFormats();
    f.Grouping1 = c.Grouping1;
    f.Grouping2 = c.Grouping2;
    f.LeadingZero = c.LeadingZero;
    SetLocaleFormats(f);
    EXPECT_EQ(FormatNumber(c.Value, c.Decimals, nfLocale), c.Expected);
    // The leading-zero item belongs to the locale form only.
    EXPECT_EQ(FormatNumber(int64_t(5), 2, nfGrouped), "0.05");
  }
}

// Turning the separator off removes groups from the grouped and locale forms and from FloatToText
// and SizeToText. The decimal mark stays.
TEST_F(OutputFormatTest, WithoutThousandSeparatorNoGroupsAnywhere) {
  UseThousandSeparator = false;
  EXPECT_EQ(FormatNumber(int64_t(1234567), 0, nfGrouped), "1234567");
  EXPECT_EQ(FormatNumber(int64_t(12345), 4, nfGrouped), "1.2345");
  SetLocaleFormats(CzechFormats());
  EXPECT_EQ(FormatNumber(int64_t(-1234567), 2, nfLocale), "-12345,67");
  EXPECT_EQ(FloatToText(nfGrouped, 1234.5L), "1234.5");
  EXPECT_EQ(SizeToText(nfLocale, 1023), "1023 bytes");
}

// NumericBase sets the radix of every form, with uppercase letters above 9 up to Z in base 36.
// Decimals count digits in that radix: 5 is binary 101, so one decimal gives 10.1. Grouping still
// uses threes.
TEST_F(OutputFormatTest, OtherRadix) {
  struct TCase {
    uint8_t Base;
    bool Grouping;
    int64_t Value;
    int32_t Decimals;
    TNumberFormat Format;
    const char* Expected;
  };
  const TCase cases[] = {
      {16, false, 255, 0, nfPlain, "FF"},
      {16, false, 0xFFFFFF, 0, nfGrouped, "FFFFFF"},
      {16, true, 0xFFFFFF, 0, nfGrouped, "FFF,FFF"},
      {16, false, -0xABCDEF, 0, nfPlain, "-ABCDEF"},
      {2, false, 5, 0, nfPlain, "101"},
      {2, false, 5, 1, nfPlain, "10.1"},
      {36, false, 35, 0, nfPlain, "Z"},
      {36, false, 36, 0, nfPlain, "10"},
      {8, true, 8 * 8 * 8 * 8, 0, nfGrouped, "10,000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Base) << " " << c.Value);
    NumericBase = c.Base;
    UseThousandSeparator = c.Grouping;
    EXPECT_EQ(FormatNumber(c.Value, c.Decimals, c.Format), c.Expected);
  }
}

// The tested bases 0, 1, 37 and 255 throw EFramework from both formatters.
TEST_F(OutputFormatTest, InvalidRadixIsAProgrammingError) {
  for (uint8_t base : {0, 1, 37, 255}) {
    NumericBase = base;
    EXPECT_THROW(FormatNumber(int64_t(5), 0, nfGrouped), EFramework) << int(base);
    EXPECT_THROW(FormatByMask("00", 5), EFramework) << int(base);
  }
}

// '0' always prints a digit, while '#' prints a space in place of a leading zero or trailing
// fraction zero. When a fraction is all spaces the point is blanked too: "0.#" with 10 gives "1
// ". Digits beyond the mask are cut from the left: 123 with "00" gives "23". '+' shows either sign
// and '-' puts a space before positives. Without either, the sign is dropped.
TEST_F(OutputFormatTest, FormatByMaskDecimal) {
  struct TCase {
    const char* Mask;
    int64_t Value;
    const char* Expected;
  };
  const TCase cases[] = {
      {"0000", 2024, "2024"},   {"00", 3, "03"},          {"000", 5, "005"},
      {"00", 123, "23"},        {"0000", 0, "0000"},      {"#,##0.00", 123456, "1,234.56"},
      {"#,##0.00", 5, "    0.05"}, {"#,##0", 1234567, "4,567"}, {"#,##0", 999, "  999"},
      {"0.##", 50, "0.5 "},     {"0.##", 0, "0   "},      {"#.##", 105, "1.05"},
      {"0.0#", 150, "1.5 "},    {"##0", 5, "  5"},        {"##0", 0, "  0"},
      {"##", 10, "10"},         {"0.#", 10, "1  "},       {"#0", 100, "00"},
      {"#", 0, " "},            {"+000", -5, "-005"},     {"+000", 5, "+005"},
      {"-000", 5, " 005"},      {"-000", -5, "-005"},     {"0x00", 7, "007"},
      {" 00", 7, " 07"},        {"", 7, ""},              {"00", -7, "07"},
      {"0000", MaxInt64, "Out of 64-bit range"}, {"0000", MinInt64, "Out of 64-bit range"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.Mask << "\" " << c.Value);
    EXPECT_EQ(FormatByMask(c.Mask, c.Value), c.Expected);
  }
}

// Eight zeros pad 32-bit values to full width. The rows expect the colour constants as the shown
// hexadecimal text.
TEST_F(OutputFormatTest, FormatByMaskColoursInHexadecimal) {
  NumericBase = 16;
  UseThousandSeparator = false;
  EXPECT_EQ(FormatByMask("00000000", 255), "000000FF");
  EXPECT_EQ(FormatByMask("00000000", int64_t(uint32_t(clAppWorkSpace))), "FF00000C");
  EXPECT_EQ(FormatByMask("00000000", clNone), "1FFFFFFF");
  EXPECT_EQ(FormatByMask("00000000", 0xFFFFFFFF), "FFFFFFFF");
  EXPECT_EQ(FormatByMask("00000000", 0), "00000000");
}

struct TFloatCase {
  long double Value;
  const char* Plain;
  const char* Grouped;
  const char* Czech;
};

// Values print with only the fraction digits they need: 0.125 keeps three and 2.5 one. 1e-20
// rounds to 0. 1e19 exceeds the 64-bit range. NaN and infinities print as words.
const TFloatCase FloatCases[] = {
    {0.1, "0.1", "0.1", "0,1"},  // a binary double
    {0.1L, "0.1", "0.1", "0,1"},
    {2.5, "2.5", "2.5", "2,5"},
    {-2.5, "-2.5", "-2.5", "-2,5"},
    {1000, "1000", "1,000", "1\u00A0000"},
    {0, "0", "0", "0"},
    {0.125, "0.125", "0.125", "0,125"},
    {1234.5, "1234.5", "1,234.5", "1\u00A0234,5"},
    {1.0001L, "1.0001", "1.000,1", "1,0001"},
    {1e-20L, "0", "0", "0"},
    {1e18L, "1000000000000000000", "1,000,000,000,000,000,000",
     "1\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000"},
    // Without a short binary expansion: as many digits as fit 64 bits.
    {1.0 / 3, "0.33333333333333331", "0.333,333,333,333,333,31", "0,33333333333333331"},
    {1e19L, "Out of 64-bit range", "Out of 64-bit range", "Out of 64-bit range"},
    {NAN, "NaN", "NaN", "NaN"},
    {INFINITY, "INF", "INF", "INF"},
    {-INFINITY, "-INF", "-INF", "-INF"},
};

// The grouped form groups the fraction too (1.000,1), while the Czech form does not.
TEST_F(OutputFormatTest, FloatToTextInEveryFormat) {
  for (const TFloatCase& c : FloatCases) {
    SCOPED_TRACE(c.Plain);
    EXPECT_EQ(FloatToText(nfPlain, c.Value), c.Plain);
    EXPECT_EQ(FloatToText(nfGrouped, c.Value), c.Grouped);
    SetLocaleFormats(CzechFormats());
    EXPECT_EQ(FloatToText(nfLocale, c.Value), c.Czech);
    SetLocaleFormats(TLocaleFormats{});
  }
}

TEST_F(OutputFormatTest, FloatToTextKeepsZerosOfTheIntegerPartInLocaleForm) {
  // "." groups the German integer part: no fraction, so its zeros stay.
  SetLocaleFormats(GermanFormats());
  EXPECT_EQ(FloatToText(nfLocale, 1000), "1.000");
  EXPECT_EQ(FloatToText(nfLocale, 2000.5L), "2.000,5");
}

// The fraction converts in the radix as well: 0.5 is 8/16 and 255.25 is FF plus 4/16.
TEST_F(OutputFormatTest, FloatToTextInHexadecimal) {
  NumericBase = 16;
  EXPECT_EQ(FloatToText(nfPlain, 0.5), "0.8");
  EXPECT_EQ(FloatToText(nfPlain, 255.25), "FF.4");
}

struct TSizeCase {
  int64_t Bytes;
  const char* Grouped;
  const char* Czech;
};

constexpr int64_t K = 1024;
// Below 1024 the count prints in bytes, singular only for 1 and -1. Above that each unit is 1024
// times the last, up to EiB. Two decimals are kept below 10, one below 100 and none above, with
// trailing zeros dropped: 1234/1024 ≈ 1.205 gives 1.21 and 123456/1024 ≈ 120.6 gives 121. Rounding
// can reach the next unit's size without switching unit, as K*K-1 gives 1,024 KiB.
const TSizeCase SizeCases[] = {
    {0, "0 bytes", "0 bytes"},
    {1, "1 byte", "1 byte"},
    {2, "2 bytes", "2 bytes"},
    {1023, "1,023 bytes", "1\u00A0023 bytes"},
    {1024, "1 KiB", "1 KiB"},
    {1234, "1.21 KiB", "1,21 KiB"},
    {1536, "1.5 KiB", "1,5 KiB"},
    {10239, "10 KiB", "10 KiB"},  // 9.999 rounds up
    {10240, "10 KiB", "10 KiB"},
    {12345, "12.1 KiB", "12,1 KiB"},
    {102399, "100 KiB", "100 KiB"},
    {123456, "121 KiB", "121 KiB"},
    {K * K - 1, "1,024 KiB", "1\u00A0024 KiB"},
    {K * K, "1 MiB", "1 MiB"},
    {3 * K * K / 2, "1.5 MiB", "1,5 MiB"},
    {K * K * K, "1 GiB", "1 GiB"},
    {50 * K * K * K, "50 GiB", "50 GiB"},
    {K * K * K * K, "1 TiB", "1 TiB"},
    {K * K * K * K * K, "1 PiB", "1 PiB"},
    {999 * K * K * K * K * K, "999 PiB", "999 PiB"},
    {K * K * K * K * K * K, "1 EiB", "1 EiB"},
    {3 * K * K * K * K * K * K / 2, "1.5 EiB", "1,5 EiB"},
    {MaxInt64, "8 EiB", "8 EiB"},
    {MinInt64, "-8 EiB", "-8 EiB"},
    {-1, "-1 byte", "-1 byte"},
    {-1536, "-1.5 KiB", "-1,5 KiB"},
};

TEST_F(OutputFormatTest, SizeToTextSteps) {
  for (const TSizeCase& c : SizeCases) {
    SCOPED_TRACE(c.Bytes);
    EXPECT_EQ(SizeToText(nfGrouped, c.Bytes), c.Grouped);
    SetLocaleFormats(CzechFormats());
    EXPECT_EQ(SizeToText(nfLocale, c.Bytes), c.Czech);
    SetLocaleFormats(TLocaleFormats{});
  }
  // The plain form leaves the byte count ungrouped.
  EXPECT_EQ(SizeToText(nfPlain, 1023), "1023 bytes");
}

TEST_F(OutputFormatTest, SizeUnitsAreTranslated) {
  const std::map<std::string, std::string> words = {
      {"byte", "bajt"}, {"bytes", "bajtů"}, {"KiB", "Kio"}, {"GiB", "Gio"}};
  // The unit words pass through the translator. "byte" and "bytes" are looked up separately, so
  // the count picks the word before it is translated.
  SetTranslator([&](const std::string& Text) {
    const auto it = words.find(Text);
    return it == words.end() ? Text : it->second;
  });
  EXPECT_EQ(SizeToText(nfPlain, 1), "1 bajt");
  EXPECT_EQ(SizeToText(nfPlain, 7), "7 bajtů");
  EXPECT_EQ(SizeToText(nfPlain, 1536), "1.5 Kio");
  EXPECT_EQ(SizeToText(nfPlain, 2 * K * K * K), "2 Gio");
  // MiB has no entry in the map, so it is printed unchanged.
  EXPECT_EQ(SizeToText(nfPlain, 2 * K * K), "2 MiB");
}

}  // namespace
