/*
 * Tests reading, writing and defaulting a group of options. A sample table holds one option of
 * each visual style, named from its enumerators by InitOptionNames. The fixture writes a "Sample"
 * section into a temporary INI file, and RWOptions loads it into one TParam per option or saves
 * params into another section. The cases cover defaults for missing keys, clamping to ranges, the
 * stored text of each kind, the exception for an unknown style, and the text conversions
 * ParamToStr and StrToParam.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "settings/uDIniFile.h"
#include "settings/uOptions.h"

namespace fs = std::filesystem;

namespace {

// The enumerator order is the index into both the options and the params. The names array must
// keep that order, because InitOptionNames takes each name from it without the "so" prefix.
enum TSampleOption : uint8_t { soCheck, soSpin, soTime, soColor, soFloat, soCombo, soText, soLines, soButton };
constexpr std::array<std::string_view, 9> SampleOptionNames = {"soCheck", "soSpin",  "soTime",  "soColor", "soFloat",
                                                               "soCombo", "soText", "soLines", "soButton"};

// As used here, the fields are: a name left empty for InitOptionNames, the visual style, the
// default number, the minimum, the maximum, and a text holding either tab-separated combo items or
// the default string. InitOptionNames widens the colour's zero range to the whole int32 range.
std::array<TOption, 9> SampleOptions() {
  std::array<TOption, 9> o;
  o[soCheck] = {"", vsCheck, {}, 1, 0, 1, ""};
  o[soSpin] = {"", vsSpin, {}, 4, 1, 64, ""};
  o[soTime] = {"", vsTime, {}, 180000, 0, 86399999, ""};
  o[soColor] = {"", vsColor, {}, static_cast<int32_t>(0xFF00000C), 0, 0, ""};
  o[soFloat] = {"", vsFloat, {}, 2, 0, 10, ""};
  o[soCombo] = {"", vsCombo, {}, 1, 0, 5, "Red\tGreen\tBlue"};
  o[soText] = {"", vsFilename, {}, 0, 0, 0, "Cubes\\English 1986 (easy).csv"};
  o[soLines] = {"", vsStrings, {}, 0, 0, 0, "a\nb"};
  o[soButton] = {"", vsButton, {}, 0, 0, 0, ""};
  InitOptionNames(SampleOptionNames, o.data());
  return o;
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs apart, and removing the file first drops one left
    // behind by an aborted run.
    File = fs::temp_directory_path() / ("options-" + std::to_string(::getpid()) + ".ini");
    fs::remove(File);
  }
  void TearDown() override { fs::remove(File); }
  // Loads the sample group from a file holding Body in section "Sample".
  std::array<TParam, 9> Load(const std::string& Body) {
    // Binary mode keeps the CRLF endings as written. The temporary stream is closed at the end of
    // this statement, before TDIniFile opens the file.
    std::ofstream(File, std::ios::binary) << "[Sample]\r\n" << Body;
    TDIniFile ini(File.string());
    std::array<TParam, 9> p;
    // false reads the file into p; the saving test passes true to write p out instead.
    RWOptions(Options.data(), 9, p.data(), false, "Sample", ini);
    return p;
  }
  fs::path File;
  std::array<TOption, 9> Options = SampleOptions();
};

}  // namespace

TEST_F(OptionsTest, NamesComeFromEnumeratorsAndColoursSpanAllValues) {
  EXPECT_EQ(Options[soCheck].Name, "Check");
  EXPECT_EQ(Options[soLines].Name, "Lines");
  EXPECT_EQ(Options[soColor].Minimum, INT32_MIN);
  EXPECT_EQ(Options[soColor].Maximum, INT32_MAX);
  EXPECT_EQ(Options[soSpin].Minimum, 1) << "other ranges stay";
}

TEST_F(OptionsTest, MissingKeysGiveEveryDefault) {
  std::array<TParam, 9> p = Load("");
  EXPECT_EQ(p[soCheck].Num, 1);
  EXPECT_EQ(p[soSpin].Num, 4);
  EXPECT_EQ(p[soTime].Num, 180000);
  EXPECT_EQ(p[soColor].Num, static_cast<int32_t>(0xFF00000C));
  EXPECT_EQ(p[soFloat].Float, 2.0);
  EXPECT_EQ(p[soCombo].Num, 1) << "an empty combo text reads as the default";
  EXPECT_EQ(p[soText].Str, "Cubes\\English 1986 (easy).csv");
  EXPECT_EQ(p[soLines].Str, "a\nb");
}

// A spin clamps into 1..64 and a time below 0 becomes 0. A check of -1 loads as 1 and a check of 2
// as 0. A negative colour stays as it is, since its range is all of int32. A combo takes an item
// name ("Blue" is index 2) or any number within 0..5.
TEST_F(OptionsTest, LoadingClampsAndReducesChecks) {
  struct Case {
    const char* Body;
    TSampleOption Option;
    int32_t Expected;
  } cases[] = {
      {"Spin=100\r\n", soSpin, 64},
      {"Spin=0\r\n", soSpin, 1},
      {"Spin=12\r\n", soSpin, 12},
      {"Check=-1\r\n", soCheck, 1},
      {"Check=2\r\n", soCheck, 0},
      {"Time=-5\r\n", soTime, 0},
      {"Color=-16777204\r\n", soColor, -16777204},  // a system colour loads unchanged
      {"Combo=Blue\r\n", soCombo, 2},
      {"Combo=3\r\n", soCombo, 3},  // not an item, but a number in range
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.Body)[c.Option].Num, c.Expected) << c.Body;
}

// The results match clamping to the maximum first and to the minimum last: 7 goes to 5 and then
// 10, and 3 stays 3 and then becomes 10.
TEST_F(OptionsTest, MinimumWinsOverASmallerMaximum) {
  Options[soSpin].Minimum = 10;
  Options[soSpin].Maximum = 5;
  EXPECT_EQ(Load("Spin=7\r\n")[soSpin].Num, 10);
  EXPECT_EQ(Load("Spin=3\r\n")[soSpin].Num, 10);
}

// Each kind has its own stored text. A check is written as stored (-1), a combo by item name and a
// float in decimal. A tab inside a line list is written as the escape "\t", and a colour as a
// signed decimal (0xFF00000C is -16777204). A button writes no key.
TEST_F(OptionsTest, SavingWritesEachKindInItsStoredForm) {
  std::array<TParam, 9> p = Load("");
  p[soCheck].Num = -1;
  p[soCombo].Num = 2;
  p[soFloat].Float = 2.5;
  p[soLines].Str = "x\ty";
  {
    TDIniFile ini(File.string());
    RWOptions(Options.data(), 9, p.data(), true, "Out", ini);
    EXPECT_EQ(ini.ReadString("Out", "Check", ""), "-1");
    EXPECT_EQ(ini.ReadString("Out", "Combo", ""), "Blue");
    EXPECT_EQ(ini.ReadString("Out", "Float", ""), "2.5");
    EXPECT_EQ(ini.ReadString("Out", "Lines", ""), "x\\ty");
    EXPECT_EQ(ini.ReadString("Out", "Color", ""), "-16777204");
    EXPECT_FALSE(ini.ValueExists("Out", "Button"));
  }
}

// The unknown style at index 2 throws only when it is reached, so the spin at index 1 has already
// been read. A failed load therefore leaves the params partly filled.
TEST_F(OptionsTest, InvalidKindRaisesAfterEarlierOptionsWereHandled) {
  Options[soTime].Typ = vsUnknown;
  std::ofstream(File, std::ios::binary) << "[Sample]\r\nSpin=9\r\n";
  TDIniFile ini(File.string());
  std::array<TParam, 9> p;
  try {
    RWOptions(Options.data(), 9, p.data(), false, "Sample", ini);
    FAIL() << "no exception";
  } catch (const EFramework& e) {
    EXPECT_STREQ(e.what(), "Invalid option visual style.");
  }
  EXPECT_EQ(p[soSpin].Num, 9);
}

// DefaultParam gives -1 for a check although its default number is 1. IsDefaultParam accepts both
// 1 and -1 as the default, but not 0.
TEST_F(OptionsTest, DefaultsAndTheirComparison) {
  TParam p;
  DefaultParam(Options[soCheck], p);
  EXPECT_EQ(p.Num, -1);
  EXPECT_TRUE(IsDefaultParam(Options[soCheck], p));
  p.Num = 1;
  EXPECT_TRUE(IsDefaultParam(Options[soCheck], p));
  p.Num = 0;
  EXPECT_FALSE(IsDefaultParam(Options[soCheck], p));

  std::array<TParam, 9> all;
  DefaultParams(Options.data(), 9, all.data());
  for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(IsDefaultParam(Options[i], all[i])) << i;
  all[soText].Str += "x";
  EXPECT_FALSE(IsDefaultParam(Options[soText], all[soText]));

  TOption bad{"", vsUnknown, {}, 0, 0, 0, ""};
  EXPECT_THROW(DefaultParam(bad, p), EFramework);
  EXPECT_THROW(IsDefaultParam(bad, p), EFramework);
}

// Colour text is six hex digits in red, green, blue order without "$", while Num keeps blue in its
// high byte: 0x00332211 prints as 00112233. Checks accept only lower-case "true" and "false". A
// combo prints its item name unless the last flag asks for the number.
TEST_F(OptionsTest, TextFormsBothWays) {
  TParam p;
  p.Num = 0x00332211;  // red 11, green 22, blue 33
  EXPECT_EQ(ParamToStr(Options[soColor], p, false), "00112233");
  TParam back;
  StrToParam(Options[soColor], "$112233", back);
  EXPECT_EQ(back.Num, 0x00332211) << "a number written red, green, blue is stored blue-high";

  p.Num = 0;
  EXPECT_EQ(ParamToStr(Options[soCheck], p, false), "false");
  StrToParam(Options[soCheck], "true", back);
  EXPECT_EQ(back.Num, -1);
  try {
    StrToParam(Options[soCheck], "True", back);
    FAIL() << "no exception";
  } catch (const EFramework& e) {
    EXPECT_STREQ(e.what(), "Invalid parameter value.");
  }

  p.Num = 1;
  EXPECT_EQ(ParamToStr(Options[soCombo], p, false), "Green");
  EXPECT_EQ(ParamToStr(Options[soCombo], p, true), "1");
  p.Num = 7;
  EXPECT_EQ(ParamToStr(Options[soCombo], p, false), "7") << "beyond the items: the number";

  StrToParam(Options[soSpin], "2*8", back);
  EXPECT_EQ(back.Num, 16) << "numbers are expressions";
  StrToParam(Options[soSpin], "", back);
  EXPECT_EQ(back.Num, 4) << "an empty text gives the default";
  EXPECT_ANY_THROW(StrToParam(Options[soSpin], "nonsense", back));
  // For a time option StrToParam gives seconds here: "1:30" becomes 90.
  StrToParam(Options[soTime], "1:30", back);
  EXPECT_EQ(back.Num, 90);
}
