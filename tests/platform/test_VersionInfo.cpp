/*
 * Tests reading key=value version texts from an ELF note with owner AppVersion and type 1.
 * ParseVersionInfo walks the program headers of images built by MakeTestElf, in either class and
 * byte order, and reads only that note in note segments. ReadVersionInfo applies the same reading
 * to a file on disk. Any unusable image or file gives an empty list, and VersionValue gives an
 * empty string for an absent key.
 */
#include "platform/uVersionInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/platform/ElfNoteKit.h"

namespace {

const std::string VersionDesc = VersionTexts({"FileVersion=1.2.3", "ProductName=Vorkle", "Web=https://x.test/a=b"});

// Owner "AppVersion" with type 1 is the only note read; other owners or types are skipped.
TTestNote VersionNote(const std::string& Desc = VersionDesc) { return {"AppVersion", 1, Desc}; }

std::string TempPath(const std::string& Name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/versioninfo-" + std::to_string(getpid()) + "-" + Name;
}

void WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

struct TLayoutCase {
  const char* Name;
  bool Is64;
  bool BigEndian;
  uint64_t Align;
};

class VersionInfoLayout : public testing::TestWithParam<TLayoutCase> {};

TEST_P(VersionInfoLayout, ReadsTheNoteInEveryClassAndByteOrder) {
  const TLayoutCase& c = GetParam();
  // Segment type 4 is the ELF note segment. A GNU note of type 3 comes first, so the walk must
  // step over a foreign note to reach the version note.
  TTestElf elf{c.Is64, c.BigEndian, {{4, c.Align, {{"GNU", 3, std::string(20, '\x5a')}, VersionNote()}}}};
  const TVersionValues values = ParseVersionInfo(MakeTestElf(elf));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], (std::pair<std::string, std::string>{"FileVersion", "1.2.3"}));
  EXPECT_EQ(VersionValue(values, "ProductName"), "Vorkle");
  // Only the first "=" separates key and value.
  EXPECT_EQ(VersionValue(values, "Web"), "https://x.test/a=b");
  // An absent key yields an empty string.
  EXPECT_EQ(VersionValue(values, "CompanyName"), "");
}

// Each instance is named after its Name field.
INSTANTIATE_TEST_SUITE_P(Layouts, VersionInfoLayout,
                         testing::Values(TLayoutCase{"Elf64LittleAlign4", true, false, 4},
                                         TLayoutCase{"Elf64LittleAlign8", true, false, 8},
                                         TLayoutCase{"Elf32Little", false, false, 4},
                                         TLayoutCase{"Elf64Big", true, true, 4},
                                         TLayoutCase{"Elf32Big", false, true, 4}),
                         [](const testing::TestParamInfo<TLayoutCase>& I) { return I.param.Name; });

TEST(VersionInfo, OnlyTheVersionNoteInNoteSegmentsCounts) {
  const std::string other = VersionTexts({"ProductName=Wrong"});
  TTestElf elf;
  elf.Segments = {
      // Same bytes in a loadable (not note) segment: ignored.
      {1, 4, {VersionNote(other)}},
      // Notes of other owners or types: ignored.
      {4, 4, {{"AppVersion", 2, other}, {"AppVersionX", 1, other}, {"AppVersio", 1, other}, {"GNU", 1, other}}},
      // An 8-aligned segment as the GNU property note uses, then the real note.
      {4, 8, {{"GNU", 5, std::string(16, '\0')}}},
      {4, 4, {VersionNote()}},
  };
  const TVersionValues values = ParseVersionInfo(MakeTestElf(elf));
  EXPECT_EQ(VersionValue(values, "ProductName"), "Vorkle");
  EXPECT_EQ(values.size(), 3u);
}

TEST(VersionInfo, TextsWithoutKeyAreSkippedAndLaterKeysWin) {
  const std::string desc = VersionTexts({"no separator", "=NoKey", "LegalTrademarks=", "ProductName=Old",
                                         "ProductName=New"}) +
                           "Release=unterminated";
  // Texts without "=" or with an empty key are dropped, leaving four entries. Both ProductName
  // entries stay in order and VersionValue returns the later one. The last text lacks a terminator
  // yet is still read.
  const TVersionValues values = ParseVersionInfo(MakeTestElf({true, false, {{4, 4, {VersionNote(desc)}}}}));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].first, "LegalTrademarks");
  EXPECT_EQ(values[0].second, "");
  EXPECT_EQ(VersionValue(values, "ProductName"), "New");
  EXPECT_EQ(VersionValue(values, "Release"), "unterminated");
}

TEST(VersionInfo, DamagedImagesGiveWhatIsCompleteAndNeverReadOutside) {
  const std::vector<uint8_t> whole = MakeTestElf({true, false, {{4, 4, {VersionNote()}}}});
  // Every shorter copy: the segment is cut, so nothing is found, and nothing is read past the end.
  for (size_t size = 0; size < whole.size(); ++size) {
    // Each prefix cuts the note segment, so no partial values appear.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_TRUE(ParseVersionInfo(cut).empty()) << size;
  }
  // A note whose descriptor size runs past its segment ends the walk.
  std::vector<uint8_t> bad = whole;
  // The version note is the last bytes of the file; offset 4 in a note header is its descriptor
  // size.
  const size_t notePos = bad.size() - NoteBytes(VersionNote(), 4, false).size();
  PutUnsigned(bad, notePos + 4, 0xfffffff0u, 4, false);
  EXPECT_TRUE(ParseVersionInfo(bad).empty());
  // A program-header table beyond the file, or entries too small to be program headers.
  std::vector<uint8_t> farTable = whole;
  // Offset 32 in a 64-bit ELF header is the program-header table offset; 1 GiB lies far past the
  // file.
  PutUnsigned(farTable, 32, 1u << 30, 8, false);
  EXPECT_TRUE(ParseVersionInfo(farTable).empty());
  std::vector<uint8_t> smallEntries = whole;
  // Offset 54 is the program-header entry size; 8 is smaller than a 64-bit program header.
  PutUnsigned(smallEntries, 54, 8, 2, false);
  EXPECT_TRUE(ParseVersionInfo(smallEntries).empty());
  // Not an ELF file, an unknown class.
  std::vector<uint8_t> notElf = whole;
  // Byte 1 is part of the ELF magic.
  notElf[1] = 'X';
  EXPECT_TRUE(ParseVersionInfo(notElf).empty());
  std::vector<uint8_t> badClass = whole;
  // Byte 4 is the class; only 1 (32-bit) and 2 (64-bit) are valid.
  badClass[4] = 3;
  EXPECT_TRUE(ParseVersionInfo(badClass).empty());
}

TEST(VersionInfo, ReadsFilesAndGivesNothingForOtherFiles) {
  const std::string path = TempPath("note.elf");
  // The file is written as 32-bit big-endian, unlike the parsing tests that mostly use 64-bit
  // little-endian.
  WriteBytes(path, MakeTestElf({false, true, {{4, 4, {VersionNote()}}}}));
  EXPECT_EQ(VersionValue(ReadVersionInfo(path), "FileVersion"), "1.2.3");

  const std::string text = TempPath("text.txt");
  WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
  EXPECT_TRUE(ReadVersionInfo(text).empty());
  // A missing file and a folder both give an empty list rather than an error.
  EXPECT_TRUE(ReadVersionInfo(TempPath("missing")).empty());
  EXPECT_TRUE(ReadVersionInfo(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp").empty());
  // This test program has note segments (build id, ABI tag) but no version note.
  EXPECT_TRUE(ReadVersionInfo("/proc/self/exe").empty());
  std::remove(path.c_str());
  std::remove(text.c_str());
}

}  // namespace
