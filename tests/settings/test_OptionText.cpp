// Text forms of option values: names, captions, colours and typed durations.
#include <gtest/gtest.h>

#include "foundation/uTranslate.h"
#include "numbers/uOutputFormat.h"
#include "settings/uOptionText.h"

namespace {

class OptionTextTest : public ::testing::Test {
 protected:
  // Every test starts from the default separators, because DurationTextReadsBackInGermanForm
  // switches them and the other duration cases expect a point as the decimal separator.
  void SetUp() override { SetLocaleFormats(TLocaleFormats()); }
};

// The cases show three rules. SpacedName puts a space before a capital that follows a lower-case
// letter, so a run of capitals such as "HTMLFile" stays whole. StripAccelerators drops each single
// "&", a trailing one too, and turns "&&" into "&". ComponentName keeps only letters and digits
// and adds a leading "N" when that leaves a leading digit or nothing, as in "N3DLook" and "N".
TEST_F(OptionTextTest, NamesAndCaptions) {
  struct TCase {
    const char* In;
    const char* Spaced;
    const char* Stripped;
    const char* Component;
  };
  const TCase Cases[] = {
      {"GameTime", "Game Time", "GameTime", "GameTime"},
      {"CubesFileName", "Cubes File Name", "CubesFileName", "CubesFileName"},
      {"ShowCubeId", "Show Cube Id", "ShowCubeId", "ShowCubeId"},
      {"HTMLFile", "HTMLFile", "HTMLFile", "HTMLFile"},
      {"&Game Time...", "&Game Time...", "Game Time...", "GameTime"},
      {"Fish && &Chips", "Fish && &Chips", "Fish & Chips", "FishChips"},
      {"3D Look", "3D Look", "3D Look", "N3DLook"},
      {"", "", "", "N"},
      {"a&", "a&", "a", "a"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.In);
    EXPECT_EQ(SpacedName(C.In), C.Spaced);
    EXPECT_EQ(StripAccelerators(C.In), C.Stripped);
    EXPECT_EQ(ComponentName(C.In), C.Component);
  }
}

// ColorToText names each named colour, system colours up to 0xFF000018 included, and writes any
// other value as "$" with eight hex digits. TextToColor must read each text back to the same value
// without a message. The lowest byte is red, so 0x0000FF is clRed.
TEST_F(OptionTextTest, ColorNamesAndNumbersReadBack) {
  struct TCase {
    TColor Color;
    const char* Text;
  };
  const TCase Cases[] = {
      {0x0000FF, "clRed"},
      {0x000000, "clBlack"},
      {0xF0CAA6, "clSkyBlue"},
      {clBtnFace, "clBtnFace"},
      {clAppWorkSpace, "clAppWorkSpace"},
      {static_cast<TColor>(0xFF000018), "clInfoBk"},
      {static_cast<TColor>(0xFF000019), "$FF000019"},  // beyond the named system colours
      {clNone, "clNone"},
      {0x00102030, "$00102030"},
      {static_cast<TColor>(0x80000000), "$80000000"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ColorToText(C.Color), C.Text);
    TParserMessages Messages;
    EXPECT_EQ(TextToColor(C.Text, clBlack, Messages), C.Color);
    EXPECT_EQ(Messages.Count(), 0);
  }
}

// Names are read in any case and with spaces around them. Decimal and "$" hex numbers are
// accepted, and -16777201 is clBtnFace as a signed 32-bit value. Expressions work too: "256*256"
// gives 0x010000. An empty text quietly gives the default passed in.
TEST_F(OptionTextTest, ColorTextsOtherThanTheShownForms) {
  struct TCase {
    const char* Text;
    TColor Expected;
  };
  const TCase Cases[] = {
      {"clbtnface", clBtnFace},      {" CLRED ", 0x0000FF},        {"255", 0x0000FF},
      {"$FF", 0x0000FF},             {"-16777201", clBtnFace},     {"$FFFFFFFF", static_cast<TColor>(0xFFFFFFFF)},
      {"256*256", 0x010000},         {"", 0x123456},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TParserMessages Messages;
    EXPECT_EQ(TextToColor(C.Text, 0x123456, Messages), C.Expected);
    EXPECT_EQ(Messages.Count(), 0);
  }
}

// Each of these texts falls back to the given default and leaves a message with readable text: a
// misspelt name, stray letters, a hex value wider than 32 bits and an incomplete expression.
TEST_F(OptionTextTest, UnreadableColorGivesDefaultAndMessage) {
  for (const char* Text : {"clRedd", "abc", "$1FFFFFFFF", "1+"}) {
    SCOPED_TRACE(Text);
    TParserMessages Messages;
    EXPECT_EQ(TextToColor(Text, clWindow, Messages), clWindow);
    EXPECT_GT(Messages.Count(), 0);
    EXPECT_FALSE(Messages.ToString().empty());
  }
}

// The cases show the arguments acting as minimum 0, default 7000 and maximum 86399999, and the
// result is in milliseconds. "1:30" is minutes and seconds, "1:30:00" adds hours, and "3*60+0.25"
// gives 180.25 s, which is 180250. Unreadable text gives the default with a message. Trailing junk
// keeps the value read but adds a message. 100000 s is clamped to the maximum and -5 to 0, each
// with a message.
TEST_F(OptionTextTest, DurationsAreExpressionsInSeconds) {
  struct TCase {
    const char* Text;
    int64_t Expected;
    bool Message;
  };
  const TCase Cases[] = {
      {"1:30", 90000, false},    {"2*45", 90000, false},    {"90", 90000, false},
      {"1:30:00", 5400000, false}, {"1.5", 1500, false},     {"3*60+0.25", 180250, false},
      {"", 7000, false},         {"abc", 7000, true},        {"1:30 x", 90000, true},
      {"100000", 86399999, true}, {"-5", 0, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TParserMessages Messages;
    EXPECT_EQ(ReadDuration(C.Text, 0, 7000, 86399999, Messages), C.Expected);
    EXPECT_EQ(Messages.Count() > 0, C.Message) << Messages.ToString();
  }
}

// The second flag forces the hours field and the third forces three decimals. Without them the
// fraction is trimmed (90500 gives "1:30.5") and hours appear only when needed. Each text must
// then read back to its exact number of milliseconds.
TEST_F(OptionTextTest, DurationTextReadsBack) {
  EXPECT_EQ(DurationText(180000, false, false), "3:00");
  EXPECT_EQ(DurationText(90500, false, false), "1:30.5");
  EXPECT_EQ(DurationText(3723000, false, false), "1:02:03");
  EXPECT_EQ(DurationText(180000, true, true), "0:03:00.000");
  EXPECT_EQ(DurationText(61001, false, true), "1:01.001");
  for (int64_t Ms : {0, 1, 999, 90500, 3723456, 86399999}) {
    for (bool Hours : {false, true}) {
      TParserMessages Messages;
      EXPECT_EQ(ReadDuration(DurationText(Ms, Hours, false), 0, -1, 86399999, Messages), Ms);
      EXPECT_EQ(Messages.Count(), 0);
    }
  }
}

// With a comma as the decimal separator, the seconds fraction is written and read with a comma
// while the colons stay.
TEST_F(OptionTextTest, DurationTextReadsBackInGermanForm) {
  TLocaleFormats German;
  German.DecimalSep = ",";
  German.ThousandSep = ".";
  SetLocaleFormats(German);
  EXPECT_EQ(DurationText(90500, false, false), "1:30,5");
  TParserMessages Messages;
  EXPECT_EQ(ReadDuration("1:30,5", 0, 0, 86399999, Messages), 90500);
  EXPECT_EQ(Messages.Count(), 0) << Messages.ToString();
}

}  // namespace
