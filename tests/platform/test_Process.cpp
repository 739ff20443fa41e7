// Child processes without a shell: how they end, their output, and the own command line.
#include "platform/uProcess.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Process, EndsAreReportedAsTheyHappened) {
  struct TCase {
    const char* Name;
    std::string Program;
    std::vector<std::string> Arguments;
    TProcessResult Expected;
  } cases[] = {
      {"success", "true", {}, {0, true, 0}},
      {"exit code", "sh", {"-c", "exit 42"}, {0, true, 42}},
      {"signal", "sh", {"-c", "kill -9 $$"}, {0, false, 9}},
      {"not on PATH", "no-such-program-here", {}, {ENOENT, false, 0}},
      {"a folder", "/", {}, {EACCES, false, 0}},
  };
  for (const TCase& c : cases) {
    const TProcessResult r = RunProcess(c.Program, c.Arguments);
    EXPECT_EQ(r.SpawnError, c.Expected.SpawnError) << c.Name;
    EXPECT_EQ(r.Exited, c.Expected.Exited) << c.Name;
    EXPECT_EQ(r.ExitCode, c.Expected.ExitCode) << c.Name;
    EXPECT_EQ(r.Succeeded(), std::string(c.Name) == "success") << c.Name;
  }
}

TEST(Process, ArgumentsPassUnchangedAndOutputIsCollected) {
  // No shell between: blanks, quotes and "$" arrive as they are; standard input is empty.
  std::string out;
  ASSERT_TRUE(RunProcessOutput("printf", {"[%s]", "a b", "\"q\"", "$HOME", ""}, out).Succeeded());
  EXPECT_EQ(out, "[a b][\"q\"][$HOME][]");
  ASSERT_TRUE(RunProcessOutput("cat", {}, out).Succeeded());
  EXPECT_EQ(out, "");
  // Output beyond the limit is read (the child never blocks) but not kept.
  ASSERT_TRUE(RunProcessOutput("head", {"-c", "200000", "/dev/zero"}, out, 1000).Succeeded());
  EXPECT_EQ(out.size(), 1000u);
  EXPECT_EQ(RunProcessOutput("no-such-program-here", {}, out).SpawnError, ENOENT);
  EXPECT_EQ(out, "");
}

TEST(Process, OwnCommandLine) {
  const std::vector<std::string> args = ProcessArguments();
  ASSERT_FALSE(args.empty());
  EXPECT_NE(args[0].find("platform_tests"), std::string::npos);
}

}  // namespace
