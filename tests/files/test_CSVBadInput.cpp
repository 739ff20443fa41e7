// Hostile and damaged input: the reader returns records by the format's rules and always
// comes to an end.
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "FileTestKit.h"
#include "files/uCSVFile.h"
#include "platform/uCharset.h"

using filetest::TFileTest;
using filetest::WriteAll;

namespace {

std::string Garbage(size_t Size, uint32_t Seed) {
  std::mt19937 Gen(Seed);
  std::string Bytes(Size, '\0');
  for (char& B : Bytes) B = static_cast<char>(Gen() & 0xFF);
  return Bytes;
}

// Records the format promises for Bytes read as 8-bit text: lines split at LF, CRs dropped,
// empty lines and remarks skipped.
size_t ExpectedRecordCount(const std::string& Bytes) {
  size_t Count = 0;
  std::string Line;
  for (size_t I = 0; I <= Bytes.size(); ++I) {
    if (I == Bytes.size() || Bytes[I] == '\n') {
      Count += !Line.empty() && Line[0] != '#';
      Line.clear();
    } else if (Bytes[I] != '\r') {
      Line += Bytes[I];
    }
  }
  return Count;
}

struct TScan {
  size_t Records = 0;
  size_t Calls = 0;
  bool AllUtf8 = true;
  size_t LongestField = 0;
};

// Reads to the end; the number of calls is bounded by the lines the file can hold.
TScan ScanFile(const std::string& Name, int32_t Columns, size_t MaxCalls) {
  TScan S;
  TCSVFile Csv(Columns);
  if (!Csv.Open(Name)) return S;
  TArrayOfString Fields;
  while (!Csv.Eof() && S.Calls < MaxCalls) {
    const int32_t Before = Csv.LineIndex();
    Csv.ReadLine(Fields);
    ++S.Calls;
    if (Csv.LineIndex() == Before) continue;
    ++S.Records;
    for (const std::string& F : Fields) {
      S.AllUtf8 &= IsValidUtf8(F);
      S.LongestField = std::max(S.LongestField, F.size());
    }
  }
  return S;
}

}  // namespace

TEST_F(TFileTest, CsvBinaryGarbageEndsWithTheLineCount) {
  for (const uint32_t Seed : {1u, 2u, 3u}) {
    std::string Bytes = Garbage(1 << 20, Seed);
    Bytes[0] = 'x';  // no byte-order mark: 8-bit text
    const std::string Name = PathOf("garbage.csv");
    WriteAll(Name, Bytes);
    const size_t Lines = static_cast<size_t>(std::count(Bytes.begin(), Bytes.end(), '\n')) + 1;
    for (const int32_t Columns : {0, 6}) {
      const TScan S = ScanFile(Name, Columns, Lines + 1);
      EXPECT_LE(S.Calls, Lines) << Seed;
      EXPECT_EQ(S.Records, ExpectedRecordCount(Bytes)) << Seed;
      EXPECT_TRUE(S.AllUtf8) << Seed;
    }
  }
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(TFileTest, CsvGarbageAfterEveryMarkEnds) {
  // Behind each byte-order mark: text charsets give valid UTF-8 records, the others none.
  for (size_t C = fcUTF8; C < ByteOrderMarks.size(); ++C) {
    const TByteOrderMark& Mark = ByteOrderMarks[C];
    std::string Bytes(reinterpret_cast<const char*>(Mark.Bytes.data()), Mark.Length);
    Bytes += Garbage(200001, static_cast<uint32_t>(C));  // odd: a half code unit at the end
    const std::string Name = PathOf("marked.csv");
    WriteAll(Name, Bytes);
    const TScan S = ScanFile(Name, 0, Bytes.size() + 2);
    EXPECT_LE(S.Calls, Bytes.size() + 1) << C;
    EXPECT_TRUE(S.AllUtf8) << C;
    if (C == fcUTF8) {
      EXPECT_EQ(S.Records, ExpectedRecordCount(Bytes.substr(3))) << C;
    }
    // FF FE 00 00 is taken as UTF-16LE, whose mark comes first.
    const TFileCharset Read = C == fcUTF32LE ? fcUTF16LE : static_cast<TFileCharset>(C);
    if (IsTextCharset(Read)) {
      EXPECT_GT(S.Records, 0u) << C;
    } else {
      EXPECT_EQ(S.Records, 0u) << C;
    }
  }
  // One warning per file of an unreadable charset, not one per line: all marks but those
  // of UTF-8, UTF-16LE and UTF-32LE.
  EXPECT_EQ(Presenter.CountStartingWith("Unsupported charset in file "), ByteOrderMarks.size() - 4);
}

TEST_F(TFileTest, CsvLongFieldsUnterminatedQuotesAndCrOnlyLines) {
  std::string Bytes;
  TArrayOfString Long;
  for (int F = 0; F < 6; ++F) Long.push_back(std::string(10000, static_cast<char>('a' + F)));
  for (int R = 0; R < 20; ++R) {
    for (int F = 0; F < 6; ++F) {
      const bool Quoted = (R + F) % 2 == 0;
      Bytes += Quoted ? "\"" + Long[F] + "\"" : Long[F];
      Bytes += F < 5 ? (F % 2 ? ";" : "\t") : "\r\n";
    }
  }
  Bytes += "\"never closed,still;the same field\n";
  Bytes += "next,line\n";
  Bytes += "mac\rstyle,line\rends\r";
  const std::string Name = PathOf("hard.csv");
  WriteAll(Name, Bytes);
  TCSVFile Csv(6);
  ASSERT_TRUE(Csv.Open(Name));
  for (int R = 0; R < 20; ++R) ASSERT_EQ(Csv.ReadLine(), Long) << R;
  EXPECT_EQ(Csv.ReadLine(), (TArrayOfString{"never closed,still;the same field", "", "", "", "", ""}));
  EXPECT_EQ(Csv.ReadLine(), (TArrayOfString{"next", "line", "", "", "", ""}));
  EXPECT_EQ(Csv.ReadLine(), (TArrayOfString{"macstyle", "lineends", "", "", "", ""}));
  EXPECT_TRUE(Csv.Eof());
  EXPECT_EQ(Csv.LineIndex(), 23);
}

TEST_F(TFileTest, CsvFileThatShrinksWhileReadEnds) {
  std::string Bytes;
  for (int I = 0; I < 40000; ++I) Bytes += "record," + std::to_string(I) + "\n";
  const std::string Name = PathOf("shrinking.csv");
  WriteAll(Name, Bytes);
  TCSVFile Csv(2);
  ASSERT_TRUE(Csv.Open(Name));
  EXPECT_EQ(Csv.ReadLine(), (TArrayOfString{"record", "0"}));
  std::filesystem::resize_file(Name, FileBufferSize + 100);
  size_t Calls = 0;
  while (!Csv.Eof() && Calls < 40000) {
    Csv.ReadLine();
    ++Calls;
  }
  EXPECT_TRUE(Csv.Eof());
  EXPECT_LT(Calls, 40000u);
  EXPECT_EQ(Presenter.CountStartingWith("Reading only "), 1u);
}

TEST_F(TFileTest, CsvFolderOrPipeInsteadOfFileIsRefused) {
  const std::string Pipe = PathOf("pipe.csv");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  const std::pair<std::string, std::string> Cases[] = {
      {Dir.string(), "Error Code 21 - "},  // a folder
      {Pipe, "Error Code 22 - "},          // a named pipe without writer must not block
  };
  for (const auto& [Name, Error] : Cases) {
    Presenter.Shown.clear();
    TCSVFile Csv(2);
    EXPECT_FALSE(Csv.Open(Name)) << Name;
    ASSERT_EQ(Presenter.Shown.size(), 1u) << Name;
    EXPECT_EQ(Presenter.Shown[0].Text.rfind(Error, 0), 0u) << Presenter.Shown[0].Text;
    EXPECT_TRUE(Csv.Eof());
  }
}
