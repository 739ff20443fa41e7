// The version information of program files (this test program carries the program's own
// version note) and the run statistics in a settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "platform/uProcess.h"
#include "settings/uDIniFile.h"
#include "settings/uProjectInfo.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/ElfNoteKit.h"

namespace {

// The project's version as the build's top CMakeLists.txt declares it.
std::string DeclaredVersion() {
  const char* source = std::getenv("VORKLE_SOURCE_DIR");
  if (source == nullptr) return {};
  const std::string text = filetest::ReadAll(std::string(source) + "/CMakeLists.txt");
  std::smatch m;
  return std::regex_search(text, m, std::regex(R"(project\(Vorkle VERSION ([0-9.]+))")) ? m[1].str() : std::string();
}

class ProjectInfoTest : public filetest::TFileTest {
 protected:
  // Writes an ELF file with one version note of the given pairs.
  std::string ElfWith(const std::vector<std::string>& Pairs) {
    const std::vector<uint8_t> image = MakeTestElf({true, false, {{4, 4, {{"AppVersion", 1, VersionTexts(Pairs)}}}}});
    const std::string file = PathOf("prog");
    filetest::WriteAll(file, std::string(image.begin(), image.end()));
    return file;
  }
};

TEST_F(ProjectInfoTest, TheProgramFileCarriesTheBuildsVersionInformation) {
  const std::string version = DeclaredVersion();
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(ProjectInfo(piFileVersion), version);
  EXPECT_EQ(ProjectInfo(piProductVersion), version);
  EXPECT_EQ(ProjectInfo(piProductName), "Vorkle");
  EXPECT_EQ(ProjectInfo(piInternalName), "Vorkle");
  EXPECT_EQ(ProjectInfo(piCompanyName), "VorkleTeam");
  EXPECT_EQ(ProjectInfo(piFileDescription), "A race to find the most words");
  EXPECT_EQ(ProjectInfo(piOriginalFilename), "vorkle");
  EXPECT_EQ(ProjectInfo(piLegalTrademarks), "");
  EXPECT_TRUE(std::regex_match(ProjectInfo(piRelease), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  EXPECT_EQ(ProjectInfo(piWeb), "http://update.vorkle.test/");
  EXPECT_EQ(ProjectInfoKey(piEMail), "EMail");
}

TEST_F(ProjectInfoTest, AStrippedCopyWithoutSectionHeadersKeepsIt) {
  const std::string copy = PathOf("stripped");
  ASSERT_TRUE(RunProcess("strip", {"-o", copy, ProgramFileName()}).Succeeded());
  // Wipe the section-header fields too (e_shoff, e_shentsize, e_shnum, e_shstrndx).
  std::string bytes = filetest::ReadAll(copy);
  ASSERT_GT(bytes.size(), 64u);
  std::fill(bytes.begin() + 40, bytes.begin() + 48, '\0');
  std::fill(bytes.begin() + 58, bytes.begin() + 64, '\0');
  filetest::WriteAll(copy, bytes);
  const TProjectInfo info(copy);
  EXPECT_EQ(info.GetProjectInfo(piProductName), "Vorkle");
  EXPECT_EQ(info.GetProjectInfo(piFileVersion), ProjectInfo(piFileVersion));
  EXPECT_EQ(info.ApplicationFileName(), copy);
}

TEST_F(ProjectInfoTest, VersionTextRulesAndFilesWithoutInformation) {
  struct TCase {
    std::vector<std::string> Pairs;
    std::string FileVersion;
    std::string ProductVersion;
  } cases[] = {
      {{"FileVersion=47", "ProductVersion=1.1"}, "1.1.47", "1.1"},
      {{"FileVersion=1, 1, 47, 21", "ProductVersion=1, 1"}, "1.1.47.21", "1.1"},
      {{"FileVersion=5"}, "5", ""},
      {{"ProductVersion=2.0"}, "", "2.0"},  // nothing to complete
  };
  for (const TCase& c : cases) {
    const TProjectInfo info(ElfWith(c.Pairs));
    EXPECT_EQ(info.GetProjectInfo(piFileVersion), c.FileVersion) << c.Pairs[0];
    EXPECT_EQ(info.GetProjectInfo(piProductVersion), c.ProductVersion) << c.Pairs[0];
  }
  struct TBareCase {
    std::string File;
    std::string InternalName;
  } bare[] = {{PathOf("missing.bin"), "missing"}, {"/bin/sh", "sh"}, {PathOf("two.dots.exe"), "two.dots"}};
  for (const TBareCase& c : bare) {
    TProjectInfo info(c.File);
    for (size_t i = 0; i < ProjectInfoNames.size(); ++i)
      EXPECT_EQ(info.GetProjectInfo(static_cast<TProjectInfoName>(i)), "") << c.File << " " << ProjectInfoNames[i];
    // Completed: the built-in company name and the file's bare name.
    CompleteProjectInfo(info);
    EXPECT_EQ(info.GetProjectInfo(piCompanyName), "VorkleTeam");
    EXPECT_EQ(info.GetProjectInfo(piInternalName), c.InternalName);
    EXPECT_EQ(info.GetProjectInfo(piProductName), "");
  }
  // Values of the file are kept.
  TProjectInfo own(ElfWith({"CompanyName=Makers", "InternalName=Own"}));
  CompleteProjectInfo(own);
  EXPECT_EQ(own.GetProjectInfo(piCompanyName), "Makers");
  EXPECT_EQ(own.GetProjectInfo(piInternalName), "Own");
}

class StatisticsTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    SavedCounters = FileCounters();
    FileCounters() = {};
  }
  void TearDown() override {
    FileCounters() = SavedCounters;
    TFileTest::TearDown();
  }
  std::string Value(TDIniFile& Ini, const char* Key) { return Ini.ReadString("Statistics", Key, "-"); }
  TFileCounters SavedCounters;
};

TEST_F(StatisticsTest, EachRunCountsOnceAndAddsItsTime) {
  const std::string file = PathOf("Vorkle.ini");
  {
    TDIniFile ini(file);
    TRunStatistics run(1000);
    run.RW(ini, false, 1000);
    EXPECT_EQ(run.RunCount, 1u);
    EXPECT_EQ(run.RunTime, 0);
    EXPECT_EQ(run.Version, "");
    run.RW(ini, true, 61000);
    EXPECT_EQ(Value(ini, "RunCount"), "1");
    EXPECT_EQ(Value(ini, "RunTime"), "60000");
    EXPECT_EQ(Value(ini, "Version"), ProjectInfo(piProductVersion));
    ASSERT_TRUE(ini.Save());
  }
  {
    // The second run: one more start, its minute added; the tick count wraps meanwhile.
    TDIniFile ini(file);
    TRunStatistics run(0xFFFF0000u);
    run.RW(ini, false, 0xFFFF0000u);
    EXPECT_EQ(run.RunCount, 2u);
    EXPECT_EQ(run.RunTime, 60000);
    EXPECT_EQ(run.Version, ProjectInfo(piProductVersion));
    run.RW(ini, true, 0xFFFF0000u + 60000u);
    EXPECT_EQ(Value(ini, "RunCount"), "2");
    EXPECT_EQ(Value(ini, "RunTime"), "120000");
  }
}

TEST_F(StatisticsTest, ReloadingTheFileNeverCountsThisRunTwice) {
  TDIniFile ini(PathOf("Vorkle.ini"));
  ini.WriteString("Statistics", "RunCount", "7");
  ini.WriteString("Statistics", "RunTime", "1000");
  TRunStatistics run(0);
  run.RW(ini, false, 0);
  run.RW(ini, false, 10);  // reloaded before any save: still this one run
  EXPECT_EQ(run.RunCount, 8u);
  run.RW(ini, true, 500);
  EXPECT_EQ(Value(ini, "RunTime"), "1500");
  run.RW(ini, false, 700);  // reloaded after a save: the file holds this run already
  EXPECT_EQ(run.RunCount, 8u);
  run.RW(ini, true, 900);
  EXPECT_EQ(Value(ini, "RunCount"), "8");
  EXPECT_EQ(Value(ini, "RunTime"), "1900");
  // Changed outside meanwhile: the outside value is the new base.
  ini.WriteString("Statistics", "RunTime", "10900");
  run.RW(ini, false, 1000);
  run.RW(ini, true, 1100);
  EXPECT_EQ(Value(ini, "RunTime"), "11100");
}

// The total shown while the program runs counts this run once, before and after saves and
// reloads: 20 minutes stored, 22.5 minutes of this run, saved twice and reloaded once.
TEST_F(StatisticsTest, TotalRunTimeCountsThisRunOnceAcrossSavesAndReloads) {
  TDIniFile ini(PathOf("Vorkle.ini"));
  ini.WriteString("Statistics", "RunTime", "1200000");
  TRunStatistics run(5000);
  struct Step {
    const char* Name;
    bool Rw, Save;
    uint32_t Tick;
  };
  const Step Steps[] = {{"after the load", true, false, 5000},  {"before any save", false, false, 605000},
                        {"after a save", true, true, 905000},   {"after a reload", true, false, 1205000},
                        {"after a second save", true, true, 1305000}};
  for (const Step& S : Steps) {
    if (S.Rw) run.RW(ini, S.Save, S.Tick);
    EXPECT_EQ(run.TotalRunTime(S.Tick), 1200000 + int64_t{S.Tick - 5000}) << S.Name;
  }
  EXPECT_EQ(run.TotalRunTime(5000 + 1350000), 2550000) << "22.5 minutes of this run on 20 stored";
}

TEST_F(StatisticsTest, FileCountersAddTheStoredTotalsToThisRunsCounts) {
  TDIniFile ini(PathOf("Vorkle.ini"));
  ini.WriteString("Statistics", "ReadCount", "10");
  ini.WriteString("Statistics", "ReadBytes", "5000000000");
  ini.WriteString("Statistics", "WriteCount", "4294967295");
  FileCounters() = {3, 300, 2, 20};  // counted before the settings were loaded
  TRunStatistics run(0);
  run.RW(ini, false, 0);
  EXPECT_EQ(FileCounters().ReadCount, 13u);
  EXPECT_EQ(FileCounters().ReadBytes, 5000000300u);
  EXPECT_EQ(FileCounters().WriteCount, 1u);  // unsigned 32-bit: wraps
  EXPECT_EQ(FileCounters().WriteBytes, 20u);
  FileCounters().ReadCount += 1;
  run.RW(ini, true, 0);
  EXPECT_EQ(Value(ini, "ReadCount"), "14");
  EXPECT_EQ(Value(ini, "ReadBytes"), "5000000300");
  EXPECT_EQ(Value(ini, "WriteCount"), "1");
  run.RW(ini, false, 0);  // a reload keeps the totals
  EXPECT_EQ(FileCounters().ReadCount, 14u);
}

}  // namespace
