// The parser's message list: its text form in locale numbers and showing it as a warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/uMessages.h"
#include "numbers/uOutputFormat.h"
#include "numbers/uParserMsg.h"

namespace {

// Every test starts with an empty global message list. The locale formats are restored afterwards,
// so SetLocaleFormats in one case cannot leak into later tests.
class ParserMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved = LocaleFormats();
    ClearMessages();
  }
  void TearDown() override {
    SetLocaleFormats(Saved);
    ClearMessages();
  }
  TLocaleFormats Saved;
};

TEST_F(ParserMessages, ToStringUsesLocaleNumbers) {
  struct TCase {
    std::string ThousandSep;
    std::string Expected;
  };
  const std::vector<TCase> Cases = {
      {",", "[Error] (1, 3..6): first\r\n[Fatal Error] (1,234, 1..2): second"},
      {".", "[Error] (1, 3..6): first\r\n[Fatal Error] (1.234, 1..2): second"},
  };
  for (const auto& c : Cases) {
    TLocaleFormats f;
    f.ThousandSep = c.ThousandSep;
    // The decimal separator is always the other character, so the two separators never coincide in
    // a case.
    f.DecimalSep = c.ThousandSep == "," ? "." : ",";
    SetLocaleFormats(f);
    TParserMessages M;
    M.Add(0, 0, 2, 5, "first", mlError);
    M.Add(0, 1233, 0, 1, "second", mlFatalError);
    // Both Add calls are displayed one-based: the second argument becomes the line and the third
    // and fourth a column range, so (0, 2, 5) prints "(1, 3..6)". The line is grouped by the
    // locale, so 1233 prints as "1,234" or "1.234". Entries are joined by CRLF with none after the
    // last.
    EXPECT_EQ(M.ToString(), c.Expected);
    std::vector<std::string> Lines = {"before"};
    // ToStrings appends one line per entry after what the vector already holds: 1 + 2 = 3 lines.
    M.ToStrings(Lines);
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines[0], "before");
    EXPECT_EQ(Lines[1], "[Error] (1, 3..6): first");
  }
  // A list with no entries gives the empty string.
  EXPECT_EQ(TParserMessages().ToString(), "");
}

TEST_F(ParserMessages, ShowAndClear) {
  struct TCase {
    std::string FileName;
    std::string Text;
    std::vector<std::string> Params;
  };
  const std::string Listed = "[Error] (1, 1..2): bad";
  const std::vector<TCase> Cases = {
      {"data.txt", "Parsing file %1\n%2", {"data.txt", Listed}},
      {"", "Parsing\n%1", {Listed}},
  };
  for (const auto& c : Cases) {
    ClearMessages();
    TParserMessages M;
    M.ShowAndClear(c.FileName);
    // Showing an empty list posts no message at all.
    EXPECT_EQ(MessageCount(), 0);  // nothing to show
    M.Add(0, 0, 0, 1, "bad", mlError);
    M.ShowAndClear(c.FileName);
    EXPECT_EQ(M.Count(), 0);
    // Exactly one warning is posted. Its first parameter is the file name, followed by the listed
    // text. Without a file name, the text has one placeholder fewer and only the listed text is
    // passed. Afterwards the parser's list is empty.
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_EQ(MessageAt(0).Text, c.Text);
    EXPECT_EQ(MessageAt(0).Param, c.Params);
    EXPECT_EQ(MessageAt(0).MsgType, mlWarning);
  }
}

}  // namespace
