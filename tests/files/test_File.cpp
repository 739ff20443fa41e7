/*
 * Tests TFile, a buffered file class that detects a byte-order mark on Open, reads lines converted
 * to UTF-8 and writes text in a chosen charset with its mark. By default it writes through a
 * temporary file beside the target, which replaces the target only at Close. Counters, debug log
 * lines and the questions shown through the fixture's presenter are checked alongside file
 * content. Table-driven tests write each input to one path and reopen it per case. Failure tests
 * cover missing files, wrong targets, locks, unsupported charsets and a folder without write
 * rights, the last one in a child process.
 */
#include "files/uFile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "FileTestKit.h"

using filetest::ReadAll;
using filetest::TFileTest;
using filetest::WriteAll;

namespace {

// Collects lines until Readln returns false; the call that returns false adds nothing.
std::vector<std::string> ReadLines(TFile& F) {
  std::vector<std::string> Lines;
  std::string Line;
  while (F.Readln(Line)) Lines.push_back(Line);
  return Lines;
}

// Emits each code unit low byte first, so u"a" gives the bytes 0x61 0x00; a character outside the
// basic plane comes from the literal as two code units and so as four bytes.
std::string Utf16(std::u16string_view Text) {
  std::string Bytes;
  for (const char16_t C : Text) {
    Bytes += static_cast<char>(C & 0xFF);
    Bytes += static_cast<char>(C >> 8);
  }
  return Bytes;
}

}  // namespace

// --- Size texts of the log lines ---

struct TSizeCase {
  int64_t Bytes;
  const char* Text;
};

TEST(FileSizeText, ScalesToBinaryUnits) {
  const TSizeCase Cases[] = {
      {0, "0 bytes"},           {1, "1 byte"},          {1023, "1023 bytes"},
      {1024, "1 KiB"},          {1536, "1.5 KiB"},      {1100, "1.07 KiB"},
      {10239, "10 KiB"},        {102400, "100 KiB"},    {131072, "128 KiB"},
      {1048576, "1 MiB"},       {1610612736, "1.5 GiB"}, {-1536, "-1.5 KiB"},
      {INT64_MAX, "8 EiB"},     {INT64_MIN, "-8 EiB"},  {1099511627776LL * 3, "3 TiB"},
  };
  for (const TSizeCase& C : Cases) EXPECT_EQ(FileSizeText(C.Bytes), C.Text) << C.Bytes;
}

// --- Byte-order marks ---

struct TMarkCase {
  std::string Head;
  TFileCharset Expected;
  // Number of mark bytes skipped, which FileBegin reports and FileSize leaves out.
  int64_t Begin;
};

// Marks are tried in charset order and the first match wins, so a head matching both the UTF-16LE
// and the UTF-32LE mark yields fcUTF16LE with 2 bytes skipped. Heads shorter than a mark fall back
// to fcAnsi with nothing skipped.
TEST_F(TFileTest, DetectsEveryMarkFirstMatchWinsAndPadsShortFiles) {
  const TMarkCase Cases[] = {
      {"\xEF\xBB\xBF", fcUTF8, 3},
      {std::string("\xFE\xFF", 2), fcUTF16BE, 2},
      {std::string("\xFF\xFE", 2), fcUTF16LE, 2},
      {std::string("\x00\x00\xFE\xFF", 4), fcUTF32BE, 4},
      {std::string("\xFF\xFE\x00\x00", 4), fcUTF16LE, 2},  // ordinal 3 comes before 5
      {"+/v8", fcUTF7a, 4},
      {"+/v9", fcUTF7b, 4},
      {"+/v+", fcUTF7c, 4},
      {"+/v/", fcUTF7d, 4},
      {"\xF7\x64\x4C", fcUTF1, 3},
      {"\xDD\x73\x66\x73", fcUTFEBCDIC, 4},
      {"\x0E\xFE\xFF", fcSCSU, 3},
      {"\xFB\xEE\x28", fcBOCU1, 3},
      {"\xFB\xEE\x28\xFF", fcBOCU1, 3},  // the 3-byte mark is tried first
      {"\x84\x31\x95\x33", fcGB18030, 4},
      {"\xEF\xBB", fcAnsi, 0},            // two bytes padded with spaces: no mark
      {"\xEF", fcAnsi, 0},
      {"", fcAnsi, 0},
      {"abcd", fcAnsi, 0},
      {"+/v", fcAnsi, 0},                 // the padding space is no UTF-7 mark byte
  };
  // Pins the last charset's value so the order the table relies on cannot shift unnoticed.
  static_assert(fcGB18030 == 15);
  for (const TMarkCase& C : Cases) {
    // Each head is tried alone and followed by a line, so detection must work whether the mark is
    // the whole file or data follows it.
    for (const std::string& Tail : {std::string(), std::string("xyz\n")}) {
      // A mark alone is detected only when the file holds all of it.
      const std::string Name = PathOf("mark.txt");
      WriteAll(Name, C.Head + Tail);
      TFile F;
      ASSERT_TRUE(F.Open(Name, fmReadOnly));
      EXPECT_EQ(F.Charset(), C.Expected) << testing::PrintToString(C.Head);
      EXPECT_EQ(F.FileBegin(), C.Begin);
      // Together with FilePos 0, this shows that sizes and positions count from the end of the
      // mark, not from the start of the file.
      EXPECT_EQ(F.FileSize(), static_cast<int64_t>(C.Head.size() + Tail.size()) - C.Begin);
      EXPECT_EQ(F.FilePos(), 0);
      EXPECT_TRUE(F.Close());
    }
  }
}

// A default charset applies only when no mark is found. With the no-mark flag, the three mark
// bytes count in the size of 6 and come back in the raw line.
TEST_F(TFileTest, DefaultCharsetAppliesOnlyWithoutMark) {
  const std::string Name = PathOf("plain.txt");
  WriteAll(Name, "abc");
  TFile F;
  F.SetDefaultCharset(fcUTF16LE);
  ASSERT_TRUE(F.Open(Name, fmReadOnly));
  EXPECT_EQ(F.Charset(), fcUTF16LE);
  F.Close();
  WriteAll(Name, "\xEF\xBB\xBF" "abc");
  ASSERT_TRUE(F.Open(Name, fmReadOnly));
  EXPECT_EQ(F.Charset(), fcUTF8);
  F.Close();
  // Flag bit 3 skips detection: the mark stays part of the data.
  ASSERT_TRUE(F.Open(Name, fmReadOnly, FileFlagNoByteOrderMark));
  EXPECT_EQ(F.FileSize(), 6);
  std::string Line;
  EXPECT_TRUE(F.ReadlnNoConversion(Line));
  EXPECT_EQ(Line, "\xEF\xBB\xBF" "abc");
  F.Close();
}

// --- Line reading ---

struct TLineCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
};

// LF ends a line, a CR is dropped wherever it stands, and a final LF adds no empty line. ANSI
// bytes that form valid UTF-8 pass unchanged, and an ill-formed byte after a UTF-8 mark becomes
// U+FFFD. UTF-16 is split on code units, so a unit whose low byte equals LF ends no line, and an
// odd last byte becomes U+FFFD.
TEST_F(TFileTest, ReadlnSplitsLinesAndConvertsByCharset) {
  const std::string Bom16 = "\xFF\xFE";
  const TLineCase Cases[] = {
      {"LF separated", "a\nb", {"a", "b"}},
      {"LF terminated", "a\nb\n", {"a", "b"}},
      {"empty file", "", {}},
      {"lone LF", "\n", {""}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR inside dropped", "a\rb\nc", {"ab", "c"}},
      {"CR only line ends", "a\rb\rc\r", {"abc"}},
      {"blank lines kept", "\r\n\r\nx", {"", "", "x"}},
      {"ANSI valid UTF-8 stays", "gr\xC3\xBC\xC3\x9F", {"gr\xC3\xBC\xC3\x9F"}},
      {"ANSI Windows-1252", "\x80 \xE9\x9F", {"\xE2\x82\xAC \xC3\xA9\xC5\xB8"}},
      {"ANSI undefined bytes as ISO-8859-1", "\x81\x8D\x8F\x90\x9D",
       {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}},
      {"UTF-8 mark", "\xEF\xBB\xBF\xC3\xA4\r\nb", {"\xC3\xA4", "b"}},
      {"UTF-8 mark ill-formed byte", "\xEF\xBB\xBF" "a\xFF" "b", {"a\xEF\xBF\xBD" "b"}},
      {"UTF-16LE CR LF", Bom16 + Utf16(u"\u00E4x\r\n\u20AC\r\n"), {"\xC3\xA4x", "\xE2\x82\xAC"}},
      {"UTF-16LE LF and pair", Bom16 + Utf16(u"a\n\U0001F600"), {"a", "\xF0\x9F\x98\x80"}},
      {"UTF-16LE unit with LF low byte", Bom16 + Utf16(u"\u010A\n"), {"\xC4\x8A"}},
      {"UTF-16LE odd last byte", Bom16 + Utf16(u"a\n") + "b", {"a", "\xEF\xBF\xBD"}},
  };
  for (const TLineCase& C : Cases) {
    const std::string Name = PathOf("lines.txt");
    WriteAll(Name, C.Bytes);
    TFile F;
    ASSERT_TRUE(F.Open(Name, fmReadOnly)) << C.Name;
    EXPECT_EQ(ReadLines(F), C.Lines) << C.Name;
    // At end of file Readln returns false and empties Line, so old content must not survive.
    std::string Line = "stale";
    EXPECT_FALSE(F.Readln(Line)) << C.Name;
    EXPECT_EQ(Line, "") << C.Name;
    F.Close();
  }
}

TEST_F(TFileTest, EightBitByteAnywhereInALineIsConverted) {
  // The line scan works on blocks of bytes: a Windows-1252 byte, a CR and the LF are put at
  // every offset of such a block, and the next line starts in the same block.
  for (size_t At = 0; At < 40; ++At) {
    const std::string Name = PathOf("offset.txt");
    std::string First(40, 'x');
    First[At] = '\xE9';
    std::string Crs(40, 'y');
    Crs[At] = '\r';
    // The CR in the second line is dropped, leaving 39 'y's. The final line of At 'z's has no LF,
    // and with At 0 it is empty and adds no line.
    WriteAll(Name, First + "\n" + Crs + "\r\nnext\xE9\n" + std::string(At, 'z'));
    TFile F;
    ASSERT_TRUE(F.Open(Name, fmReadOnly));
    std::string Expected = First;
    Expected.replace(At, 1, "\xC3\xA9");
    std::vector<std::string> Lines = {Expected, std::string(39, 'y'), "next\xC3\xA9"};
    if (At > 0) Lines.push_back(std::string(At, 'z'));
    EXPECT_EQ(ReadLines(F), Lines) << At;
    F.Close();
  }
}

TEST_F(TFileTest, LinesAcrossBufferBoundariesAndLongLines) {
  // Lines of many lengths put terminators on both sides of every 128 KiB boundary, and
  // some lines span several buffer ranges.
  std::vector<std::string> Expected;
  std::string Bytes;
  for (int I = 0; Bytes.size() < 3 * FileBufferSize + 1000; ++I) {
    // Lengths from (I * 7919) % 1500 range from 0 to 1499, so line ends fall at many offsets. Each
    // 97th line from I = 5 is longer than a whole buffer, each third line ends with CR LF, and the
    // loop stops once the text passes three buffers plus 1000 bytes.
    std::string Line(static_cast<size_t>((I * 7919) % 1500), static_cast<char>('a' + I % 26));
    if (I % 97 == 5) Line.assign(static_cast<size_t>(FileBufferSize + 333), 'L');
    Expected.push_back(Line);
    Bytes += Line + (I % 3 == 0 ? "\r\n" : "\n");
  }
  const std::string Name = PathOf("long.txt");
  WriteAll(Name, Bytes);
  TFile F;
  ASSERT_TRUE(F.Open(Name, fmReadOnly));
  EXPECT_EQ(ReadLines(F), Expected);
  F.Close();
  // The same text as UTF-16LE through a write and a read.
  TFile W;
  // The same lines are rewritten in UTF-16LE with its mark, and the read must detect that charset
  // again.
  W.SetCharset(fcUTF16LE);
  ASSERT_TRUE(W.Open(Name, fmRewrite));
  for (const std::string& L : Expected) ASSERT_TRUE(W.Writeln(L));
  ASSERT_TRUE(W.Close());
  ASSERT_TRUE(F.Open(Name, fmReadOnly));
  EXPECT_EQ(F.Charset(), fcUTF16LE);
  EXPECT_EQ(ReadLines(F), Expected);
  F.Close();
}

TEST_F(TFileTest, ReadingRefillsOnePieceOfTheBufferSizeAtATime) {
  const std::string Name = PathOf("blocks.txt");
  WriteAll(Name, std::string(static_cast<size_t>(FileBufferSize * 2 + 10), 'x') + "\n");
  const TFileCounters Before = FileCounters();
  TFile F;
  ASSERT_TRUE(F.Open(Name, fmReadOnly));
  std::string Line;
  ASSERT_TRUE(F.Readln(Line));
  EXPECT_EQ(Line.size(), static_cast<size_t>(FileBufferSize * 2 + 10));
  F.Close();
  // One read of the 4 mark bytes, then three buffer fills.
  EXPECT_EQ(FileCounters().ReadCount - Before.ReadCount, 4u);
  // That is 4 + B + B + 11 bytes, with B as FileBufferSize. No mark was found, so the fills cover
  // the whole 2B + 11 byte file from its start, and its first 4 bytes are read twice.
  EXPECT_EQ(FileCounters().ReadBytes - Before.ReadBytes, 4u + FileBufferSize * 2 + 11);
  EXPECT_EQ(Log.CountStartingWith("Reading 128 KiB from " + Name, mlDebug), 2u);
  EXPECT_TRUE(Log.Has("Reading 11 bytes from " + Name, mlDebug));
}

// --- Writing ---

struct TWriteCase {
  TFileCharset Charset;
  std::string Expected;
};

// Each charset rewrites a longer old file, so the result must hold only the new bytes. Writeln
// adds CR LF and an empty Write adds nothing; UTF-8 and UTF-16LE get a mark, ANSI none.
TEST_F(TFileTest, RewriteWritesMarkAndConvertedText) {
  const TWriteCase Cases[] = {
      {fcUTF8, "\xEF\xBB\xBF" "\xC3\xA4\r\nb\r\n"},
      {fcAnsi, "\xC3\xA4\r\nb\r\n"},
      {fcUTF16LE, "\xFF\xFE" + Utf16(u"\u00E4\r\nb\r\n")},
  };
  for (const TWriteCase& C : Cases) {
    const std::string Name = PathOf("out.txt");
    WriteAll(Name, "old content that is longer than the new one");
    TFile F;
    F.SetCharset(C.Charset);
    ASSERT_TRUE(F.Open(Name, fmRewrite));
    EXPECT_TRUE(F.Writeln("\xC3\xA4"));
    EXPECT_TRUE(F.Write(""));
    EXPECT_TRUE(F.Writeln("b"));
    ASSERT_TRUE(F.Close());
    EXPECT_EQ(ReadAll(Name), C.Expected) << int(C.Charset);
    // Reading detects the charset again and returns the text.
    ASSERT_TRUE(F.Open(Name, fmReadOnly));
    EXPECT_EQ(ReadLines(F), (std::vector<std::string>{"\xC3\xA4", "b"}));
    F.Close();
  }
}

// Writeln fails in fcUTF32LE and writes nothing, while the mark written at Open and the raw text
// of WriteNoConversion reach the file; the warning appears once.
TEST_F(TFileTest, WriteInUnsupportedCharsetWarnsAndWritesNothing) {
  const std::string Name = PathOf("u32.txt");
  TFile F;
  F.SetCharset(fcUTF32LE);
  ASSERT_TRUE(F.Open(Name, fmRewrite));
  EXPECT_FALSE(F.Writeln("abc"));
  EXPECT_TRUE(F.WriteNoConversion("raw"));
  ASSERT_TRUE(F.Close());
  EXPECT_EQ(ReadAll(Name), std::string("\xFF\xFE\x00\x00raw", 7));
  EXPECT_EQ(Presenter.CountStartingWith("Unsupported charset in file '" + Name + "'"), 1u);
}

TEST_F(TFileTest, AppendWritesAfterLastByteWithoutSecondMark) {
  const std::string Name = PathOf("append.txt");
  TFile F;
  ASSERT_TRUE(F.Open(Name, fmAppend));  // new file: starts with the mark
  EXPECT_TRUE(F.Writeln("one"));
  ASSERT_TRUE(F.Close());
  ASSERT_TRUE(F.Open(Name, fmAppend));
  EXPECT_EQ(F.FilePos(), 8);  // physical: mark and first line
  // The second append writes no new mark and continues after the last byte, so the file holds one
  // mark and both lines.
  EXPECT_TRUE(F.Writeln("two"));
  ASSERT_TRUE(F.Close());
  EXPECT_EQ(ReadAll(Name), "\xEF\xBB\xBF" "one\r\ntwo\r\n");
}

TEST_F(TFileTest, BufferedWritesInsideAFileKeepUntouchedBytes) {
  const std::string Name = PathOf("rw.bin");
  WriteAll(Name, "0123456789");
  TFile F;
  // Without protection the writes go to the file itself, so bytes not written keep their old
  // values.
  F.SetProtection(false);
  ASSERT_TRUE(F.Open(Name, fmReadAndWrite));
  ASSERT_TRUE(F.Seek(3));
  EXPECT_TRUE(F.WriteNoConversion("ab"));
  ASSERT_TRUE(F.Seek(7));  // a second write range that does not touch 5 and 6
  EXPECT_TRUE(F.WriteNoConversion("X"));
  ASSERT_TRUE(F.Seek(0));
  std::string Line;
  EXPECT_TRUE(F.ReadlnNoConversion(Line));  // reading sees the buffered writes
  EXPECT_EQ(Line, "012ab56X89");
  ASSERT_TRUE(F.Seek(12));  // past the end: the gap reads as zeros
  EXPECT_TRUE(F.WriteNoConversion("Z"));
  ASSERT_TRUE(F.Close());
  EXPECT_EQ(ReadAll(Name), std::string("012ab56X89\0\0Z", 13));
}

// BlockWrite bypasses the text buffer, so Writeln's text lands after the first block and is
// flushed before the second: three writes of 10, 6 and 1 bytes. The reads are the 4-byte mark
// check, 4 bytes, then the 10 remaining bytes. That short read returns false but still moves the
// position by 10, to 17, and asks a question naming both sizes.
TEST_F(TFileTest, BlockTransfersCountLogAndReportShortReads) {
  const std::string Name = PathOf("block.bin");
  const TFileCounters Before = FileCounters();
  TFile F;
  F.SetCharset(fcAnsi);
  ASSERT_TRUE(F.Open(Name, fmRewrite));
  EXPECT_TRUE(F.BlockWrite("abcdefghij", 10));
  EXPECT_TRUE(F.Writeln("tail"));  // buffered text goes after the block
  EXPECT_TRUE(F.BlockWrite("!", 1));  // and the buffer is written before the next block
  ASSERT_TRUE(F.Close());
  EXPECT_EQ(ReadAll(Name), "abcdefghijtail\r\n!");
  // With protection on, the block goes to the temporary file, so the log line names TempFileName
  // rather than Name.
  EXPECT_TRUE(Log.Has("Writing 10 bytes to " + F.TempFileName(), mlDebug));

  ASSERT_TRUE(F.Open(Name, fmReadOnly));
  char Buf[32] = {};
  ASSERT_TRUE(F.Seek(3));
  EXPECT_TRUE(F.BlockRead(Buf, 4));
  EXPECT_EQ(std::string(Buf, 4), "defg");
  EXPECT_EQ(F.FilePos(), 7);
  EXPECT_FALSE(F.BlockRead(Buf, 20));  // only 10 bytes remain
  EXPECT_EQ(F.FilePos(), 17);
  EXPECT_TRUE(F.Eof());
  F.Close();
  EXPECT_EQ(Presenter.CountStartingWith("Reading only '10 bytes'/'20 bytes' from '" + Name + "'"), 1u);
  const TFileCounters& After = FileCounters();
  EXPECT_EQ(After.WriteCount - Before.WriteCount, 3u);  // block, buffer, block (no mark in ANSI)
  EXPECT_EQ(After.ReadCount - Before.ReadCount, 3u);
  EXPECT_EQ(After.WriteBytes - Before.WriteBytes, 17u);
  EXPECT_EQ(After.ReadBytes - Before.ReadBytes, 4u + 4u + 10u);
}

// FillWrite(0) writes nothing, and a fill longer than two buffers writes exactly the size asked.
// Truncate cuts at the position after the 'x', leaving 101 bytes: 100 zeros and the 'x'.
TEST_F(TFileTest, FillWriteSeekAndTruncate) {
  const std::string Name = PathOf("fill.bin");
  TFile F;
  F.SetCharset(fcAnsi);
  ASSERT_TRUE(F.Open(Name, fmRewrite));
  EXPECT_TRUE(F.FillWrite(0));
  EXPECT_EQ(F.FileSize(), 0);
  EXPECT_TRUE(F.FillWrite(FileBufferSize * 2 + 5));
  EXPECT_EQ(F.FileSize(), FileBufferSize * 2 + 5);
  ASSERT_TRUE(F.Seek(100));
  EXPECT_TRUE(F.BlockWrite("x", 1));
  EXPECT_TRUE(F.Truncate());
  EXPECT_EQ(F.FileSize(), 101);
  ASSERT_TRUE(F.SeekEnd());
  EXPECT_EQ(F.FilePos(), 101);
  ASSERT_TRUE(F.Close());
  std::string Expected(101, '\0');
  Expected[100] = 'x';
  EXPECT_EQ(ReadAll(Name), Expected);
}

// --- Protected writing ---

TEST_F(TFileTest, ProtectedRewriteReplacesTargetOnlyAtClose) {
  // The temporary file sits in the target's folder, and FlushFileBuffers writes only to it, so the
  // target reads "old" until Close. Close replaces the target, leaves no other name behind and
  // keeps the target's 0640 mode.
  const std::string Name = PathOf("settings.ini");
  WriteAll(Name, "old");
  chmod(Name.c_str(), 0640);
  TFile F;
  ASSERT_TRUE(F.Open(Name, fmRewrite));
  EXPECT_NE(F.TempFileName(), Name);
  EXPECT_EQ(F.TempFileName().rfind(Dir.string() + "/", 0), 0u);  // beside the target
  EXPECT_TRUE(F.Writeln("new"));
  ASSERT_TRUE(F.FlushFileBuffers());
  EXPECT_EQ(ReadAll(Name), "old");
  ASSERT_TRUE(F.Close());
  EXPECT_EQ(ReadAll(Name), "\xEF\xBB\xBF" "new\r\n");
  EXPECT_TRUE(OtherNames({"settings.ini"}).empty());
  struct stat Info {};
  ASSERT_EQ(stat(Name.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 0777, 0640u);  // the target keeps its permissions
}

// Replacing through a symbolic link puts the new content in the linked file and keeps the link
// itself a link.
TEST_F(TFileTest, ProtectedRewriteThroughALinkKeepsTheLink) {
  const std::string Real = PathOf("real.ini"), Link = PathOf("link.ini");
  WriteAll(Real, "old");
  std::filesystem::create_symlink("real.ini", Link);
  TFile F;
  F.SetCharset(fcAnsi);
  ASSERT_TRUE(F.Open(Link, fmRewrite));
  EXPECT_TRUE(F.Write("new"));
  ASSERT_TRUE(F.Close());
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  EXPECT_EQ(ReadAll(Real), "new");
  EXPECT_TRUE(OtherNames({"real.ini", "link.ini"}).empty());
}

// The temporary copy starts with the target's bytes, so Readln sees "abc" and Writeln adds after
// it, while the target stays unchanged until Close.
TEST_F(TFileTest, ProtectedReadAndWriteStartsFromTargetContent) {
  const std::string Name = PathOf("data.txt");
  WriteAll(Name, "\xEF\xBB\xBF" "abc\r\n");
  TFile F;
  ASSERT_TRUE(F.Open(Name, fmReadAndWrite));
  EXPECT_EQ(F.Charset(), fcUTF8);
  std::string Line;
  ASSERT_TRUE(F.Readln(Line));
  EXPECT_EQ(Line, "abc");
  EXPECT_TRUE(F.Writeln("def"));
  EXPECT_EQ(ReadAll(Name), "\xEF\xBB\xBF" "abc\r\n");
  ASSERT_TRUE(F.Close());
  EXPECT_EQ(ReadAll(Name), "\xEF\xBB\xBF" "abc\r\ndef\r\n");
  EXPECT_TRUE(OtherNames({"data.txt"}).empty());
}

// Destruction while open forces a close with a question, drops the half-written temporary file and
// leaves the target as it was.
TEST_F(TFileTest, DestroyWithoutCloseLeavesTargetUntouched) {
  const std::string Name = PathOf("keep.txt");
  WriteAll(Name, "precious");
  {
    TFile F;
    ASSERT_TRUE(F.Open(Name, fmRewrite));
    EXPECT_TRUE(F.Writeln("half-written"));
  }
  EXPECT_EQ(ReadAll(Name), "precious");
  EXPECT_TRUE(OtherNames({"keep.txt"}).empty());
  EXPECT_EQ(Presenter.CountStartingWith("Forcing close of file '" + Name + "'."), 1u);
}

// Unprotected, the temporary name is the target itself and the default UTF-8 mark is written at
// once; DeleteAfterClose then removes the file. Protected, only the temporary copy is removed and
// the target keeps "old".
TEST_F(TFileTest, DeleteAfterCloseAndUnprotectedRewrite) {
  const std::string Name = PathOf("scratch.txt");
  WriteAll(Name, "old");
  TFile F;
  F.SetProtection(false);
  F.SetDeleteAfterClose(true);
  ASSERT_TRUE(F.Open(Name, fmRewrite));
  EXPECT_EQ(F.TempFileName(), Name);
  EXPECT_EQ(ReadAll(Name), "\xEF\xBB\xBF");  // written in place
  ASSERT_TRUE(F.Close());
  EXPECT_FALSE(std::filesystem::exists(Name));
  // Protected with DeleteAfterClose: the temporary copy goes, the target stays.
  WriteAll(Name, "old");
  TFile P;
  P.SetDeleteAfterClose(true);
  ASSERT_TRUE(P.Open(Name, fmRewrite));
  ASSERT_TRUE(P.Close());
  EXPECT_EQ(ReadAll(Name), "old");
  EXPECT_TRUE(OtherNames({"scratch.txt"}).empty());
}

// --- States and failures ---

TEST_F(TFileTest, CloseTwiceWarnsAndOpenOnOpenClosesFirst) {
  // Opening B while A is open first closes A, with a question and a log line. A second Close
  // returns false, asks, and leaves the object closed.
  const std::string A = PathOf("a.txt"), B = PathOf("b.txt");
  WriteAll(A, "a");
  WriteAll(B, "b");
  TFile F;
  ASSERT_TRUE(F.Open(A, fmReadOnly));
  EXPECT_TRUE(Log.Has("Opening for Read Only " + A, mlDebug));
  ASSERT_TRUE(F.Open(B, fmReadOnly));
  EXPECT_EQ(Presenter.CountStartingWith("Forcing close file '" + A + "'."), 1u);
  EXPECT_TRUE(Log.Has("Closing " + A, mlDebug));
  EXPECT_TRUE(F.Close());
  EXPECT_FALSE(F.Close());
  EXPECT_FALSE(F.Opened());
  EXPECT_EQ(Presenter.CountStartingWith("Cannot again close file '" + B + "'."), 1u);
}

TEST_F(TFileTest, MissingFileAsksRetryOrIgnore) {
  const std::string Name = PathOf("missing.txt");
  TFile F;
  // With no scripted answer, Open returns false after one Retry/Ignore question at error level.
  // The question starts with the error code, which is also logged.
  EXPECT_FALSE(F.Open(Name, fmReadOnly));
  EXPECT_FALSE(F.Opened());
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text.rfind("Error Code 2 - ", 0), 0u);
  EXPECT_NE(Presenter.Shown[0].Text.find(Name), std::string::npos);
  EXPECT_EQ(Presenter.Shown[0].Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  EXPECT_EQ(Presenter.Shown[0].Level, mlError);
  EXPECT_EQ(Log.CountStartingWith("Error Code 2 - ", mlError), 1u);

  // Retry after the cause is gone succeeds.
  Presenter.Script = {"&Retry"};
  // Runs before the answer, so the file exists when Retry opens again; a single further question
  // shows one retry was enough.
  Presenter.BeforeAnswer = [&] { WriteAll(Name, "now here"); };
  EXPECT_TRUE(F.Open(Name, fmReadOnly));
  EXPECT_EQ(Presenter.Shown.size(), 2u);
  std::string Line;
  EXPECT_TRUE(F.Readln(Line));
  EXPECT_EQ(Line, "now here");
}

// A failed protected write names the file the user knows, in its folder; the temporary
// file beside it appears in the log only.
TEST_F(TFileTest, ProtectedWriteErrorsNameTheTargetNotTheTemporaryFile) {
  // A folder stands where Vorkle.ini would go, so one target lacks its folder and the other cannot
  // be replaced.
  std::filesystem::create_directory(Dir / "Vorkle.ini");  // a folder where the file should be
  struct TCase {
    std::string Target;
    std::string Code;  // the error the question starts with
  };
  const TCase Cases[] = {
      {PathOf("missing/Vorkle.ini"), "Error Code 2 - "},  // the folder does not exist
      {PathOf("Vorkle.ini"), "Error Code 21 - "},         // the target cannot be replaced
  };
  for (const TCase& C : Cases) {
    Presenter.Shown.clear();
    Log.Lines.clear();
    TFile F;
    // The chain stops at the first step that fails, and either way exactly one question must
    // result.
    const bool Written = F.Open(C.Target, fmRewrite) && F.Writeln("x=1") && F.Close();
    EXPECT_FALSE(Written) << C.Target;
    ASSERT_EQ(Presenter.Shown.size(), 1u) << C.Target;
    const std::string& Text = Presenter.Shown[0].Text;
    EXPECT_EQ(Text.rfind(C.Code, 0), 0u) << Text;
    EXPECT_NE(Text.find("\n'" + C.Target + "'"), std::string::npos) << Text;
    EXPECT_EQ(Text.find(".~"), std::string::npos) << Text;
    // Lines above debug level must not contain ".~", and at least one debug line must mention
    // "temporary file".
    bool TempLogged = false;
    for (const auto& [Line, Level] : Log.Lines) {
      if (Level != mlDebug) {
        EXPECT_EQ(Line.find(".~"), std::string::npos) << Line;
      }
      TempLogged |= Level == mlDebug && Line.find("temporary file") != std::string::npos;
    }
    EXPECT_TRUE(TempLogged) << C.Target;
  }
  EXPECT_EQ(OtherNames({"Vorkle.ini"}), std::vector<std::string>{}) << "no temporary file is left";
}

TEST_F(TFileTest, LocksConflictBetweenHandles) {
  const std::string Name = PathOf("lock.bin");
  WriteAll(Name, std::string(64, 'x'));
  TFile A, B;
  A.SetProtection(false);
  B.SetProtection(false);
  // Without protection both handles open the file itself, so their locks meet on the same bytes.
  // A's range 0 to 9 blocks B's 5 to 6, B may take 10 to 14, and once A unlocks, B's first range
  // is free.
  ASSERT_TRUE(A.Open(Name, fmReadAndWrite));
  ASSERT_TRUE(B.Open(Name, fmReadAndWrite));
  EXPECT_TRUE(A.Lock(0, 10));
  EXPECT_FALSE(B.Lock(5, 2));  // Ignore
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text.rfind("Error Code ", 0), 0u);
  EXPECT_TRUE(B.Lock(10, 5));  // adjacent range is free
  EXPECT_TRUE(A.UnLock(0, 10));
  EXPECT_TRUE(B.Lock(5, 2));
}

TEST_F(TFileTest, UnsupportedCharsetReadsEmptyLinesWarningOnce) {
  const std::string Name = PathOf("u32be.txt");
  WriteAll(Name, std::string("\x00\x00\xFE\xFF", 4) + "a\nb\nc\n");
  TFile F;
  ASSERT_TRUE(F.Open(Name, fmReadOnly));
  EXPECT_EQ(F.Charset(), fcUTF32BE);
  // Lines are still split, one empty line per LF, and the warning appears once, not per line.
  // SeekBegin returns to the data after the mark, so the raw read gives "a".
  EXPECT_EQ(ReadLines(F), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Presenter.CountStartingWith("Unsupported charset in file '" + Name + "'"), 1u);
  // Raw and block reads still work.
  ASSERT_TRUE(F.SeekBegin());
  std::string Line;
  EXPECT_TRUE(F.ReadlnNoConversion(Line));
  EXPECT_EQ(Line, "a");
  F.Close();
}

// A protected rewrite into a folder the process may not write gives the Retry/Ignore
// question and keeps the target. Runs in a child without root rights, so that the
// folder's mode holds even when the tests run as root.
TEST_F(TFileTest, UnwritableFolderAsksAndKeepsTarget) {
  // mkdtemp makes a fresh folder, which stays writable while the target is created and is then set
  // to 0555 so no new file can be made beside the target.
  char Pattern[] = "/tmp/filetest-ro.XXXXXX";
  ASSERT_NE(mkdtemp(Pattern), nullptr);
  const std::string Folder = Pattern;
  chmod(Folder.c_str(), 0755);
  const std::string Target = Folder + "/target.ini";
  WriteAll(Target, "intact");
  chmod(Target.c_str(), 0644);
  chmod(Folder.c_str(), 0555);

  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // A root process would ignore the folder mode, so the child switches to id 65534 and exits
    // with 10 if it cannot.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    // The child checks its own presenter and reports by exit code, since nothing it records in
    // memory reaches the parent after fork; each failed check has its own code from 1 to 4.
    ClearMessages();
    filetest::TScriptPresenter Answer;  // answers Ignore
    SetMessagePresenter(&Answer);
    TFile F;
    const bool Opened = F.Open(Target, fmRewrite);
    const bool Written = Opened && F.Writeln("broken") && F.Close();
    SetMessagePresenter(nullptr);
    if (Written) _exit(1);
    if (Answer.Shown.size() != 1) _exit(2);
    if (Answer.Shown[0].Buttons != std::vector<std::string>{"&Retry", "&Ignore"}) _exit(3);
    if (Answer.Shown[0].Text.rfind("Error Code 13 - ", 0) != 0) _exit(4);
    _exit(0);
  }
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status));
  // The parent sees only the exit status and the target's content, then makes the folder writable
  // again so remove_all can delete it.
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_EQ(ReadAll(Target), "intact");
  chmod(Folder.c_str(), 0755);
  std::filesystem::remove_all(Folder);
}
