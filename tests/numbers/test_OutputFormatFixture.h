// Shared set-up of the formatting tests: every test starts from the values of a locale
// without items of its own, radix 10 and grouping on, and gets them back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "foundation/uTranslate.h"
#include "numbers/uOutputFormat.h"

class OutputFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedFormats = LocaleFormats();
    FSavedBase = NumericBase;
    FSavedGrouping = UseThousandSeparator;
    SetLocaleFormats(TLocaleFormats{});
    NumericBase = 10;
    UseThousandSeparator = true;
  }
  void TearDown() override {
    SetLocaleFormats(FSavedFormats);
    NumericBase = FSavedBase;
    UseThousandSeparator = FSavedGrouping;
    SetTranslator({});
  }

 private:
  TLocaleFormats FSavedFormats;
  uint8_t FSavedBase = 10;
  bool FSavedGrouping = true;
};

// No-break space, the Czech digit-group separator (two bytes in UTF-8).
inline constexpr const char* NoBreakSpace = "\u00A0";

// Czech values: "," decimal separator, no-break space between groups of three.
inline TLocaleFormats CzechFormats() {
  TLocaleFormats f;
  f.DecimalSep = ",";
  f.ThousandSep = NoBreakSpace;
  f.ListSep = ";";
  f.ShortDateFormat = "dd.MM.yy";
  f.LongTimeFormat = "H:mm:ss";
  f.DateSep = ".";
  return f;
}

// German values: "," decimal separator, "." between groups of three.
inline TLocaleFormats GermanFormats() {
  TLocaleFormats f = CzechFormats();
  f.ThousandSep = ".";
  f.LongTimeFormat = "HH:mm:ss";
  return f;
}
