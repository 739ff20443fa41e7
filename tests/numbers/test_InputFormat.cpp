// Number, duration, date and time input in the fixed file form and in locale forms.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "foundation/uLogger.h"
#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"

namespace {

// Keeps only the message texts, dropping their positions, so cases compare wording alone.
std::vector<std::string> Texts(const TParserMessages& M) {
  std::vector<std::string> t;
  for (const auto& m : M.Messages()) t.push_back(m.Text);
  return t;
}

// Records each logged line with its level so tests can count warnings, and reports mlDebug as its
// logging level.
class TRecordingLogger : public TLogger {
 public:
  void Add(const std::string& Line, TMessageLevel Level) override {
    Lines.push_back(Line);
    Levels.push_back(Level);
  }
  TMessageLevel LoggingLevel() const override { return mlDebug; }
  std::vector<std::string> Lines;
  std::vector<TMessageLevel> Levels;
};

// Sets the locale values for one test and restores the previous ones.
class InputLocale : public ::testing::Test {
 protected:
  // The locale formats are process-wide, so each test saves them first and TearDown puts them back
  // for the tests that follow.
  void SetUp() override { Saved = LocaleFormats(); }
  void TearDown() override { SetLocaleFormats(Saved); }
  // Builds a fresh TLocaleFormats with only these four fields set, the rest left at their
  // defaults.
  static void Use(const std::string& Dec, const std::string& Thou, const std::string& DateFormat,
                  const std::string& TimeFormat = "HH:mm:ss") {
    TLocaleFormats f;
    f.DecimalSep = Dec;
    f.ThousandSep = Thou;
    f.ShortDateFormat = DateFormat;
    f.LongTimeFormat = TimeFormat;
    SetLocaleFormats(f);
  }
  TLocaleFormats Saved;
};

// The message an input gets when text is left over after a complete value.
const std::string Unused = "Line too long, unused chars";

TEST(InputNumbers, IntValuesWithAMessageList) {
  struct TCase {
    std::string Text;
    int32_t Min, Den, Max, Def;
    int32_t Value;
    std::vector<std::string> Messages;
  };
  // Arguments run text, form, Min, list, Den, Max, Def. Out-of-range values clamp to the near
  // limit with a message, empty text gives the default silently, and expressions, max and min, $
  // hex and m:s forms are read. With Den 1000 the text is in thousands, so 1.5 gives 1500 and 200
  // clamps to 100,000 with a range shown as 0..100. Halves go to the even neighbour: 2.5 to 2, 3.5
  // to 4, −2.5 to −2.
  const std::vector<TCase> Cases = {
      {"300", 0, 1, 255, 10, 255, {"Value 300 out of range 0..255"}},
      {"-3", 0, 1, 255, 10, 0, {"Value -3 out of range 0..255"}},
      {"", 0, 1, 255, 10, 10, {}},
      {"max", 0, 1, 255, 10, 255, {}},
      {"MIN", 5, 1, 255, 10, 5, {}},
      {"2*60", 0, 1, 1000, 0, 120, {}},
      {"1:30", 0, 1, 1000, 0, 90, {}},
      {"$FF", 0, 1, 1000, 0, 255, {}},
      {"avg(2;4;9)", 0, 1, 1000, 0, 5, {}},
      {"1.5", 0, 1000, 100000, 0, 1500, {}},  // coarser units
      {"", 0, 1000, 100000, 2500, 2500, {}},
      {"200", 0, 1000, 100000, 0, 100000, {"Value 200 out of range 0..100"}},
      {"2.5", -10, 1, 10, 0, 2, {}},  // halves to even
      {"3.5", -10, 1, 10, 0, 4, {}},
      {"-2.5", -10, 1, 10, 0, -2, {}},
      {"5 x", 0, 1, 10, 0, 5, {Unused}},
      {"foo", 0, 1, 10, 7, 7, {"Undeclared identifier 'foo'"}},
  };
  for (const auto& c : Cases) {
    TParserMessages M;
    EXPECT_EQ(ParseIntValue(c.Text, ifIO, c.Min, &M, c.Den, c.Max, c.Def), c.Value) << c.Text;
    EXPECT_EQ(Texts(M), c.Messages) << c.Text;
  }
}

// Without a list the messages are thrown as one EConvertError, each with its line and a column
// span whose end is one past the text, as "foo" at 1..4 and "bar" at 5..8, joined by CRLF.
TEST(InputNumbers, ConversionErrorWithoutAList) {
  try {
    ParseIntValue("300", ifIO, 0, nullptr, 1, 255, 10);
    FAIL() << "no conversion error";
  } catch (const EConvertError& E) {
    EXPECT_EQ(std::string(E.what()), "[Error] (1, 1..4): Value 300 out of range 0..255");
  }
  try {
    ParseFloatValue("foo+bar", ifIO, nullptr, 0, 1, 2);
    FAIL() << "no conversion error";
  } catch (const EConvertError& E) {
    // every message is listed
    EXPECT_EQ(std::string(E.what()),
              "[Error] (1, 1..4): Undeclared identifier 'foo'\r\n"
              "[Error] (1, 5..8): Undeclared identifier 'bar'");
  }
  // Without a list the end check is not collected: the value is returned.
  EXPECT_EQ(ParseIntValue("5 x", ifIO, 0, nullptr, 1, 10, 0), 5);
  // Empty text gives the default without throwing, while a Den of 0 throws EFramework instead of a
  // conversion error.
  EXPECT_EQ(ParseIntValue("", ifIO, 0, nullptr, 1, 10, 3), 3);
  EXPECT_THROW(ParseIntValue("1", ifIO, 0, nullptr, 0, 10, 3), EFramework);
}

// The messages of an input speak the user's language: each is translated as one text, the
// values put where the translation has their places.
TEST(InputNumbers, MessagesAreTranslatedWholeWithTheirValuesInPlace) {
  // Templates are looked up whole, placeholders and all, and the level label "Error" goes through
  // the same lookup.
  const std::map<std::string, std::string> Czech = {
      {"Error", "Chyba"},
      {"Undeclared identifier '%1'", "Nedeklarovaný identifikátor '%1'"},
      {"Value %1 out of range %2..%3", "Hodnota %1 je mimo rozsah %2..%3"},
      {"Exponent out of range.", "Exponent je mimo rozsah."},
  };
  SetTranslator([&Czech](const std::string& Text) {
    const auto Found = Czech.find(Text);
    return Found != Czech.end() ? Found->second : Text;
  });
  struct TCase {
    std::string Text;
    std::string Messages;
  };
  const TCase Cases[] = {
      {"foo", "[Chyba] (1, 1..4): Nedeklarovaný identifikátor 'foo'"},
      {"300", "[Chyba] (1, 1..4): Hodnota 300 je mimo rozsah 0..255"},
      {"1e5000", "[Chyba] (1, 1..7): Exponent je mimo rozsah."},
  };
  for (const TCase& C : Cases) {
    TParserMessages M;
    ParseIntValue(C.Text, ifIO, 0, &M, 1, 255, 10);
    // Only the leading part is compared, so messages after the first one do not matter.
    EXPECT_EQ(M.ToString().substr(0, C.Messages.size()), C.Messages) << C.Text;
  }
  // Clears the translator so the tests after this one see English again.
  SetTranslator({});
}

TEST(InputNumbers, OtherWidths) {
  TParserMessages M;
  EXPECT_EQ(ParseFloatValue("max", ifIO, &M, -1.5L, 0, 2.5L), 2.5L);
  // A percent sign divides by 100, so 15% reads as 0.15.
  EXPECT_EQ(ParseFloatValue("15%", ifIO, &M, 0, 0, 1), 0.15L);
  EXPECT_EQ(ParseCardinalValue("4000000000", ifIO, 0, &M, 1, 4294967295u, 0), 4000000000u);
  EXPECT_EQ(ParseInt64Value("2^40", ifIO, 0, &M, 1, int64_t{1} << 50, 0), int64_t{1} << 40);
  EXPECT_EQ(ParseInt64Value("-9e15", ifIO, -(int64_t{1} << 60), &M, 1, 0, 0), -9000000000000000);
  EXPECT_EQ(ParseByteValue("$7F", ifIO, 3, &M), 127);
  EXPECT_EQ(ParseByteValue("", ifIO, 3, &M), 3);
  EXPECT_TRUE(M.Messages().empty()) << M.ToString();
  // Byte input clamps 256 to 255 and lists the range as 0..255.
  EXPECT_EQ(ParseByteValue("256", ifIO, 3, &M), 255);
  EXPECT_EQ(Texts(M), std::vector<std::string>{"Value 256 out of range 0..255"});
}

TEST_F(InputLocale, DisplaySeparators) {
  struct TCase {
    std::string Dec, Thou, Text;
    long double Value;
  };
  // The literal is split after \xA0 because the next characters would otherwise be read as more
  // hex digits of the escape; C2 A0 is a UTF-8 no-break space used as thousands separator.
  const std::vector<TCase> Cases = {
      {",", ".", "1.234,5", 1234.5L},
      {",", ".", "2,5*2", 5},
      {",", "\xC2\xA0", "1\xC2\xA0" "234,5", 1234.5L},
      {".", ",", "1,234.5", 1234.5L},
  };
  for (const auto& c : Cases) {
    Use(c.Dec, c.Thou, "dd.MM.yyyy");
    TParserMessages M;
    EXPECT_EQ(ParseFloatValue(c.Text, ifDisplay, &M, -1e9L, 0, 1e9L), c.Value) << c.Text;
    EXPECT_TRUE(M.Messages().empty()) << c.Text << M.ToString();
  }
  // The file form keeps its own separators whatever the locale says.
  Use(",", ".", "dd.MM.yyyy");
  TParserMessages M;
  EXPECT_EQ(ParseFloatValue("1,234.5", ifIO, &M, -1e9L, 0, 1e9L), 1234.5L);
}

TEST(InputDuration, Forms) {
  struct TCase {
    std::string Text;
    uint32_t Min, Def, Max;
    uint32_t Value;
    std::vector<std::string> Messages;
  };
  const uint32_t Big = 4294967295u;
  // Durations come back in milliseconds. A bare number is seconds, and each colon shifts the
  // fields by 60, so 1:30:00 is 5400 s and 2:00:00:00 is 2·60³ = 432,000 s. "2*60" reads only the
  // 2 (2000 ms) and leaves the rest unused, and range messages give the milliseconds, as 90 s
  // being 90000.
  const std::vector<TCase> Cases = {
      {"90", 0, 0, Big, 90000, {}},
      {"1:30", 0, 0, Big, 90000, {}},
      {"1:30:00", 0, 0, Big, 5400000, {}},
      {"1.5", 0, 0, Big, 1500, {}},
      {"2:00:00:00", 0, 0, Big, 432000000, {}},
      {"2*60", 0, 0, Big, 2000, {Unused}},  // a duration is numbers only
      {"1:30 x", 0, 0, Big, 90000, {Unused}},
      {"", 0, 1234, Big, 1234, {}},
      {"90", 1000, 0, 60000, 60000, {"Value 90000 out of range 1000..60000"}},
      {"0.5", 1000, 0, 60000, 1000, {"Value 500 out of range 1000..60000"}},
      {"x", 0, 77, Big, 77, {"Expression expected but 'x' found", Unused}},
  };
  for (const auto& c : Cases) {
    TParserMessages M;
    EXPECT_EQ(ParseDuration(c.Text, c.Min, c.Def, &M, ifIO, c.Max), c.Value) << c.Text;
    EXPECT_EQ(Texts(M), c.Messages) << c.Text;
  }
  // A null list is accepted when the input is valid.
  EXPECT_EQ(ParseDuration("1:30", 0, 0, nullptr, ifIO, Big), 90000u);
}

TEST(InputDate, FixedForms) {
  struct TCase {
    std::string Text;
    double Value;
    bool Invalid;
  };
  // Dates are day counts from 1899-12-30 as 0. Six digits read as yyMMdd, with 99 giving 1999 and
  // 29 giving 2029. A month above 50 has 50 taken off, so 856115 is 1985-11-15 and 2000-51-01 is
  // 2000-01-01. Empty text and five or seven digits give 0 with no warning.
  const std::vector<TCase> Cases = {
      {"2024-03-09", 45360, false},
      {"03/09/2024", 45360, false},
      {"09.03.2024", 45360, false},
      {"2024:03:09", 45360, false},
      {"240309", 45360, false},
      {"20240309", 45360, false},
      {" 2024- 3- 9", 45360, false},
      {"856115", 31366, false},  // month 61 - 50
      {"2000-51-01", 36526, false},
      {"991231", 36525, false},
      {"291231", 47483, false},
      {"2024-02-29", 45351, false},
      {"1899-12-30", 0, false},
      {"", 0, false},
      {"12345", 0, false},
      {"1234567", 0, false},
      {"2024-13-01", 0, true},
      {"2024-02-30", 0, true},
      {"1900-02-29", 0, true},
      {"0000-01-01", 0, true},
      {"abcdef", 0, true},
      {"2024-03", 0, true},
  };
  for (const auto& c : Cases) {
    TRecordingLogger Log;
    EXPECT_EQ(ParseDate(c.Text, ifIO, &Log), c.Value) << c.Text;
    // Each invalid date gives 0 and exactly one warning naming the text in quotes.
    if (c.Invalid) {
      ASSERT_EQ(Log.Lines.size(), 1u) << c.Text;
      EXPECT_EQ(Log.Lines[0], "Invalid date '" + c.Text + "'.");
      EXPECT_EQ(Log.Levels[0], mlWarning);
    } else {
      EXPECT_TRUE(Log.Lines.empty()) << c.Text;
    }
  }
}

TEST(InputDate, InvalidDateWithoutLoggerIsAWarning) {
  // With no logger the warning goes to the global message list as a template with the text as
  // parameter, so the list is cleared before and after.
  ClearMessages();
  EXPECT_EQ(ParseDate("2024-13-01", ifIO), 0);
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(MessageAt(0).Text, "Invalid date %1.");
  EXPECT_EQ(MessageAt(0).Param, std::vector<std::string>{"2024-13-01"});
  EXPECT_EQ(MessageAt(0).MsgType, mlWarning);
  ClearMessages();
}

TEST(InputTime, FixedForms) {
  struct TCase {
    std::string Text;
    int32_t Ms;
  };
  // Times come back in milliseconds. Two fields read as minutes and seconds, so 12:00 is 720000, a
  // bare number is seconds, and a fraction after '.' or ',' is cut to whole milliseconds, as
  // 0.123456 gives 123.
  const std::vector<TCase> Cases = {
      {"12:00", 720000},        {"1:02:03.5", 3723500},   {"1:02:03,25", 3723250},
      {"90", 90000},            {"", 0},                  {"10:00:00", 36000000},
      {"23:59:59.999", 86399999}, {"0.123456", 123},      {"5.", 5000},
      {"123456789012", 789012000},
  };
  for (const auto& c : Cases) {
    EXPECT_EQ(ParseTimeMs(c.Text, ifIO), c.Ms) << c.Text;
    // ParseTime is the same value as a fraction of a day of 86,400,000 ms.
    EXPECT_DOUBLE_EQ(ParseTime(c.Text, ifIO), c.Ms / 86400000.0) << c.Text;
  }
  EXPECT_DOUBLE_EQ(ParseDateTime("2024-03-09 12:00:00", ifIO), 45360.5);
  // Only the first line's time counts: 06:00:00 is a quarter day.
  EXPECT_DOUBLE_EQ(ParseDateTime("2024-03-09 06:00:00\r\n12:00", ifIO), 45360.25);
  // Here too two fields are minutes and seconds, so 06:00 adds 360,000 ms.
  EXPECT_DOUBLE_EQ(ParseDateTime("2024-03-09 06:00", ifIO), 45360 + 360000 / 86400000.0);
  EXPECT_DOUBLE_EQ(ParseDateTime("2024-03-09", ifIO), 45360);
}

TEST_F(InputLocale, DisplayDatesAndTimes) {
  struct TCase {
    std::string DateFormat, Dec, Text;
    double Date, DateTime;
    int32_t Ms;
  };
  // Display forms follow the locale's date format, read AM and PM, and read 06:00 as six hours:
  // 1:30 PM is 48,600,000 ms and 12:00 AM is 0.
  const std::vector<TCase> Cases = {
      {"dd.MM.yyyy", ",", "09.03.2024 13:30:15,5", 45360, 45360 + 48615500 / 86400000.0, 48615500},
      {"d. M. yyyy", ",", "9. 3. 2024 06:00", 45360, 45360.25, 21600000},
      {"M/d/yy", ".", "3/9/24 1:30 PM", 45360, 45360 + 48600000 / 86400000.0, 48600000},
      {"yyyy-MM-dd", ".", "2024-03-09 12:00 AM", 45360, 45360, 0},
  };
  for (const auto& c : Cases) {
    Use(c.Dec, " ", c.DateFormat);
    // The date ends at the last space before the first colon, so "9. 3. 2024 06:00" splits into
    // "9. 3. 2024" and "06:00".
    const std::string DatePart = c.Text.substr(0, c.Text.rfind(' ', c.Text.find(':')));
    const std::string TimePart = c.Text.substr(DatePart.size() + 1);
    TRecordingLogger Log;
    EXPECT_EQ(ParseDate(DatePart, ifDisplay, &Log), c.Date) << c.Text;
    EXPECT_EQ(ParseTimeMs(TimePart, ifDisplay), c.Ms) << c.Text;
    // The date and time sum is a floating value, so it is compared within 1e-9.
    EXPECT_NEAR(ParseDateTime(c.Text, ifDisplay), c.DateTime, 1e-9) << c.Text;
    EXPECT_TRUE(Log.Lines.empty()) << c.Text;
  }
  Use(",", ".", "dd.MM.yyyy");
  TRecordingLogger Log;
  // February 31 in the display form gives 0 and one logged line.
  EXPECT_EQ(ParseDate("31.02.2024", ifDisplay, &Log), 0);
  EXPECT_EQ(Log.Lines.size(), 1u);
}

}  // namespace
