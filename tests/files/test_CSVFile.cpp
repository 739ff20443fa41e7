/*
 * Tests of the CSV reader and writer. Each case writes bytes to a file in the fixture's private
 * folder, opens it with TCSVFile and drains it with ReadAllRecords, which tells records apart from
 * the end-of-file result by whether LineIndex advanced. The cases cover separators, quoting,
 * remarks, blank lines, charsets and padding or cutting to a column count. Further tests check the
 * result at the end, reading without a file and after reopening, an unreadable charset, and that
 * SplitDelimitedLine reads back what DelimitedLine writes. Messages land in Presenter.Shown, and
 * an unscripted one is answered with Ignore.
 */
#include "files/uCSVFile.h"

#include <algorithm>

#include "FileTestKit.h"

using filetest::TFileTest;
using filetest::WriteAll;

namespace {

using TRecords = std::vector<TArrayOfString>;

// Every record the reader returns while not at the end, and what the last call returned.
struct TReadResult {
  // Results of the calls that raised LineIndex, in order.
  TRecords Records;
  // Fields of the last call that left LineIndex unchanged; a later such call overwrites it.
  TArrayOfString AtEnd;
  // LineIndex once Eof holds, so it counts records only, not skipped lines.
  int32_t LineIndex = 0;
};

// A call that does not raise LineIndex found no record (end reached or charset unreadable), so its
// fields go to AtEnd instead of Records.
TReadResult ReadAllRecords(TCSVFile& Csv) {
  TReadResult R;
  while (!Csv.Eof()) {
    const int32_t Before = Csv.LineIndex();
    TArrayOfString Fields = Csv.ReadLine();
    if (Csv.LineIndex() > Before)
      R.Records.push_back(Fields);
    else
      R.AtEnd = Fields;
  }
  R.LineIndex = Csv.LineIndex();
  return R;
}

std::string Utf16(std::u16string_view Text) {
  std::string Bytes = "\xFF\xFE";
  for (const char16_t C : Text) {
    Bytes += static_cast<char>(C & 0xFF);
    Bytes += static_cast<char>(C >> 8);
  }
  return Bytes;
}

// Columns 0 keeps each line's own field count; any other value pads records with empty fields or
// cuts them to that count.
struct TCsvCase {
  const char* Name;
  std::string Bytes;
  int32_t Columns;
  bool AcceptRemark;
  TRecords Expected;
};

}  // namespace

TEST_F(TFileTest, CsvRecordsFollowTheFormat) {
  const TCsvCase Cases[] = {
      {"mixed separators, 6 columns", "A,B;C\tD;E,F\r\nG\tH\tI\tJ\tK\tL\n", 6, false,
       {{"A", "B", "C", "D", "E", "F"}, {"G", "H", "I", "J", "K", "L"}}},
      {"6 columns, short and long lines", "a,b\n1,2,3,4,5,6,7,8\n", 6, false,
       {{"a", "b", "", "", "", ""}, {"1", "2", "3", "4", "5", "6"}}},
      {"2 columns", "one,two,three\nword\n", 2, false, {{"one", "two"}, {"word", ""}}},
      {"0 columns: empty fields", "a,,b,\n;\n", 0, false, {{"a", "", "b", ""}, {"", ""}}},
      {"spaces belong to fields", " a , b \n", 0, false, {{" a ", " b "}}},
      {"quoted first field with comma", "\"x,y\",c\n", 0, false, {{"x,y", "c"}}},
      {"separators inside quotes", "\"a;b\tc\",d\n", 0, false, {{"a;b\tc", "d"}}},
      {"doubled quotes", "\"say \"\"hi\"\" now\",x\n", 0, false, {{"say \"hi\" now", "x"}}},
      {"quote inside a field", "ab\"c,d\"e\n", 0, false, {{"abc,de"}}},
      {"doubled quote outside quotes", "a\"\"b,c\n", 0, false, {{"ab", "c"}}},
      {"quoted empty field", "\"\",\"\"\"\"\n", 0, false, {{"", "\""}}},
      {"unterminated quote runs to line end", "a,\"b,c\nd,e\n", 0, false,
       {{"a", "b,c"}, {"d", "e"}}},
      {"remark skipped", "#x,y\nz\n", 0, false, {{"z"}}},
      {"remark accepted", "#x,y\nz\n", 0, true, {{"#x", "y"}, {"z"}}},
      {"remark only after the first character", " #a\n", 0, false, {{" #a"}}},
      {"blank lines skipped", "\n\r\na\n\n\r\nb\n\n\n", 0, false, {{"a"}, {"b"}}},
      {"no terminator on last line", "a,b", 2, false, {{"a", "b"}}},
      {"CR dropped inside a line", "a\r,b\n", 0, false, {{"a", "b"}}},
      {"UTF-8 without mark", "\xC3\x84pfel;\xC3\x96l\n", 0, false, {{"\xC3\x84pfel", "\xC3\x96l"}}},
      {"UTF-8 with mark", "\xEF\xBB\xBF\xC3\x84pfel;\xC3\x96l\n", 0, false,
       {{"\xC3\x84pfel", "\xC3\x96l"}}},
      {"8-bit text", "\xC4pfel;\xD6l\n", 0, false, {{"\xC3\x84pfel", "\xC3\x96l"}}},
      {"UTF-16LE", Utf16(u"\u00C4pfel\t\"\u20AC,1\"\r\n#r\r\nx\r\n"), 2, false,
       {{"\xC3\x84pfel", "\xE2\x82\xAC,1"}, {"x", ""}}},
      {"empty file", "", 6, false, {}},
  };
  // Every case reuses one file name; WriteAll truncates, so no bytes of an earlier case remain.
  for (const TCsvCase& C : Cases) {
    const std::string Name = PathOf("case.csv");
    WriteAll(Name, C.Bytes);
    TCSVFile Csv(C.Columns);
    Csv.AcceptRemark = C.AcceptRemark;
    ASSERT_TRUE(Csv.Open(Name)) << C.Name;
    const TReadResult R = ReadAllRecords(Csv);
    EXPECT_EQ(R.Records, C.Expected) << C.Name;
    // Skipped remarks and blank lines do not count, so LineIndex equals the number of expected
    // records.
    EXPECT_EQ(R.LineIndex, static_cast<int32_t>(C.Expected.size())) << C.Name;
    EXPECT_TRUE(Csv.Close()) << C.Name;
  }
  // No case may raise a message.
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(TFileTest, CsvEndOfFileGivesEmptyStringsOfTheColumnCount) {
  const std::string Name = PathOf("end.csv");
  WriteAll(Name, "a;b\n\n#only a remark\n\n");
  for (const int32_t Columns : {0, 2, 6}) {
    TCSVFile Csv(Columns);
    ASSERT_TRUE(Csv.Open(Name));
    // With 0 or 2 columns the record keeps its own two fields; 6 pads it to six.
    EXPECT_EQ(Csv.ReadLine(), (Columns == 6 ? TArrayOfString{"a", "b", "", "", "", ""}
                                            : TArrayOfString{"a", "b"}));
    EXPECT_FALSE(Csv.Eof());  // only blank lines and a remark are left
    // The read that meets the end returns Columns empty strings (none for 0) and leaves LineIndex
    // at 1.
    EXPECT_EQ(Csv.ReadLine(), TArrayOfString(static_cast<size_t>(Columns)));
    EXPECT_TRUE(Csv.Eof());
    EXPECT_EQ(Csv.LineIndex(), 1);
  }
}

TEST_F(TFileTest, CsvWithoutFileAndAfterReopen) {
  TCSVFile Csv(3);
  EXPECT_TRUE(Csv.Eof());
  EXPECT_TRUE(Csv.ReadLine().empty());
  EXPECT_TRUE(Csv.Close());

  // The presenter answers Ignore, so Open returns false after exactly one message with error code
  // 2.
  EXPECT_FALSE(Csv.Open(PathOf("missing.csv")));  // scripted Ignore
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text.rfind("Error Code 2 - ", 0), 0u);
  EXPECT_TRUE(Csv.Eof());

  const std::string Name = PathOf("twice.csv");
  WriteAll(Name, "a\nb\n");
  ASSERT_TRUE(Csv.Open(Name));
  Csv.ReadLine();
  Csv.ReadLine();
  ASSERT_TRUE(Csv.Close());
  // Reading restarts at the first line while LineIndex goes on: 2 records before plus "a" gives 3.
  ASSERT_TRUE(Csv.Open(Name));  // the record count goes on
  EXPECT_EQ(Csv.ReadLine(), (TArrayOfString{"a", "", ""}));
  EXPECT_EQ(Csv.LineIndex(), 3);
}

TEST_F(TFileTest, CsvUnsupportedCharsetGivesNoRecordsAndOneWarning) {
  const std::string Name = PathOf("utf32.csv");
  // Behind the mark 00 00 FE FF the reader returns no record, only the two empty column strings at
  // the end, and warns once.
  WriteAll(Name, std::string("\x00\x00\xFE\xFF", 4) + "a,b\nc,d\n");
  TCSVFile Csv(2);
  ASSERT_TRUE(Csv.Open(Name));
  const TReadResult R = ReadAllRecords(Csv);
  EXPECT_TRUE(R.Records.empty());
  EXPECT_EQ(R.AtEnd, (TArrayOfString{"", ""}));
  EXPECT_EQ(Presenter.CountStartingWith("Unsupported charset in file "), 1u);
}

// The given vector is overwritten and resized to the field count; an empty line gives one empty
// field.
TEST(SplitDelimitedLine, ReusesFieldsAndResizes) {
  TArrayOfString Fields = {"stale", "stale", "stale", "stale"};
  SplitDelimitedLine("x;y", 0, Fields);
  EXPECT_EQ(Fields, (TArrayOfString{"x", "y"}));
  SplitDelimitedLine("1,2,3,4,5", 0, Fields);
  EXPECT_EQ(Fields, (TArrayOfString{"1", "2", "3", "4", "5"}));
  SplitDelimitedLine("q", 3, Fields);
  EXPECT_EQ(Fields, (TArrayOfString{"q", "", ""}));
  SplitDelimitedLine("", 0, Fields);
  EXPECT_EQ(Fields, (TArrayOfString{""}));
}

// What the writer writes, the reader reads back, field for field.
TEST(DelimitedLine, ReadsBackFieldForField) {
  // Fields with separators, quotes, non-ASCII text and blanks, which the writer must quote so that
  // splitting restores them.
  const std::vector<TArrayOfString> records = {
      {"plain", "two words", ""},
      {"a,b", "semi;colon", "tab\there", "say \"hi\"", "\"", "\"\""},
      {"Grüße", "   blanks kept   ", "'); DROP TABLE games;--"},
      {""},
  };
  for (const TArrayOfString& r : records) {
    const std::string line = DelimitedLine(r);
    SCOPED_TRACE(line);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    TArrayOfString back;
    // The trailing newline is cut off first, since SplitDelimitedLine takes a single line without
    // its terminator.
    SplitDelimitedLine(std::string_view(line).substr(0, line.size() - 1), 0, back);
    EXPECT_EQ(back, r);
  }
  // A record is one line: line breaks in a field become blanks.
  EXPECT_EQ(DelimitedLine({"one\ntwo\r\nthree", "x"}), "one two  three,x\n");
}
