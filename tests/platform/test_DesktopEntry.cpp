// Desktop entries: the escaping rules, the written files checked by desktop-file-validate,
// and a launch through gio of a fake program that records its arguments.
#include "platform/uDesktopEntry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/uEnvironment.h"
#include "platform/uProcess.h"

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DesktopEntryTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp rewrites the XXXXXX in the buffer itself, so afterwards pattern holds the created
    // folder's name.
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/desktop.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir = pattern + "/";
  }
  // remove_all also clears nested folders such as a/b made by the tests.
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // desktop-file-validate's verdict; its messages go to Messages.
  bool Validate(const std::string& File, std::string& Messages) {
    // Any printed message, even a warning, fails the check, not just a nonzero exit.
    return RunProcessOutput("desktop-file-validate", {File}, Messages).Succeeded() && Messages.empty();
  }
  std::string Dir;
};

// Each text maps to a string value and to an Exec argument. Exec arguments are quoted when empty
// or holding blanks, quotes, $, backslashes or backticks. Those characters get a backslash inside
// the quotes, and % is doubled even without quotes, for example "100%" becomes 100%%.
TEST(DesktopEntryRules, StringValuesAndExecArguments) {
  struct TCase {
    const char* Text;
    const char* String;  // DesktopStringValue
    const char* Exec;    // DesktopExecArgument
  } cases[] = {
      {"-Minimized", "-Minimized", "-Minimized"},
      {"", "", "\"\""},
      {"a b", "a b", "\"a b\""},
      {" lead", "\\slead", "\" lead\""},
      {"100%", "100%", "100%%"},
      {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {"$HOME", "$HOME", "\"\\$HOME\""},
      {"back\\slash", "back\\\\slash", "\"back\\\\slash\""},
      {"it's `x`", "it's `x`", "\"it's \\`x\\`\""},
      {"line\nbreak\ttab", "line\\nbreak\\ttab", "\"line\nbreak\ttab\""},
      {"\xC3\xBC=ok", "\xC3\xBC=ok", "\xC3\xBC=ok"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DesktopStringValue(c.Text), c.String) << c.Text;
    EXPECT_EQ(DesktopExecArgument(c.Text), c.Exec) << c.Text;
  }
  // The second argument forces quotes even when nothing would require them.
  EXPECT_EQ(DesktopExecArgument("/usr/bin/prog", true), "\"/usr/bin/prog\"");
  EXPECT_EQ(DesktopExecLine("/opt/my prog/run", {"-Minimized", "a b"}), "\"/opt/my prog/run\" -Minimized \"a b\"");
}

TEST_F(DesktopEntryTest, WrittenEntriesAreValidAndReplaceTheOldFileWhole) {
  TDesktopEntry entry{"Vorkle", "Game who finds the most words", "/opt/vorkle dir/vorkle", {"-Minimized", "a \"b\" $c %d \\e"},
                      "/opt/vorkle dir/Graphics/Vorkle.png", "/opt/vorkle dir/"};
  const std::string text = DesktopEntryText(entry);
  EXPECT_EQ(text.rfind("[Desktop Entry]\nVersion=1.4\nType=Application\nName=Vorkle\n", 0), 0u) << text;
  // The Exec argument's backslashes are doubled again by string-value escaping. For example, "b"
  // becomes \"b\" inside the quotes, and then \\"b\\" in the file.
  EXPECT_NE(text.find("\nExec=\"/opt/vorkle dir/vorkle\" -Minimized \"a \\\\\"b\\\\\" \\\\$c %%d \\\\\\\\e\"\n"),
            std::string::npos)
      << text;
  // TryExec keeps the raw path with its blank and has no quotes.
  EXPECT_NE(text.find("\nTryExec=/opt/vorkle dir/vorkle\n"), std::string::npos);
  EXPECT_NE(text.find("\nTerminal=false\n"), std::string::npos);

  const std::string file = Dir + "a/b/Vorkle.desktop";
  // Writing over the file with new text and mode 0755 must replace both the content and the mode.
  ASSERT_EQ(WriteDesktopEntryFile(file, "old", 0644), 0);  // folders made on the way
  ASSERT_EQ(WriteDesktopEntryFile(file, text, 0755), 0);
  EXPECT_EQ(ReadText(file), text);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // Only Vorkle.desktop remains, so any file used while replacing it is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir + "a/b"), {}), 1);  // no temporary left
  std::string messages;
  EXPECT_TRUE(Validate(file, messages)) << messages;

  // A folder that cannot be made: the error, and nothing written.
  std::ofstream(Dir + "plain") << "x";
  // "plain" is a file, so plain/sub cannot be made; the errno value comes back and nothing is
  // written.
  EXPECT_EQ(WriteDesktopEntryFile(Dir + "plain/sub/x.desktop", text, 0644), ENOTDIR);
  // "a" still holds b/Vorkle.desktop, so it is not removed.
  EXPECT_EQ(RemoveEmptyFolder(Dir + "a"), ENOTEMPTY);
}

TEST_F(DesktopEntryTest, GioLaunchesTheProgramWithTheArgumentsAsGiven) {
  const std::string program = Dir + "fake prog";
  const std::string record = Dir + "record";
  // The fake program writes each argument in brackets to record.tmp, then renames it. The record
  // therefore appears only once it is complete.
  std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" << record
                         << ".tmp\"\nmv \"" << record << ".tmp\" \"" << record << "\"\n";
  chmod(program.c_str(), 0755);
  // The arguments cover blanks, quotes, %, $, backslashes, backticks, an empty argument and UTF-8.
  const std::vector<std::string> args = {"-Minimized", "two words", "say \"hi\"", "100% $HOME", "back\\slash \\\\",
                                         "it's `x`",   "",          "\xC3\xBC"};
  const std::string file = Dir + "launch.desktop";
  ASSERT_EQ(WriteDesktopEntryFile(file, DesktopEntryText({"Launch", "", program, args, "", Dir}), 0644), 0);
  std::string messages;
  EXPECT_TRUE(Validate(file, messages)) << messages;
  std::string output;
  const TProcessResult launched = RunProcessOutput("gio", {"launch", file}, output);
  ASSERT_TRUE(launched.Succeeded()) << launched.SpawnError << " " << launched.ExitCode << " " << output;
  // gio may return before the program has run, so the test polls for the record for up to 10 s.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string expected;
  for (const std::string& a : args) expected += "[" + a + "]\n";
  EXPECT_EQ(ReadText(record), expected);
}

// XDG_CONFIG_HOME must be set by the test environment, because user-dirs.dirs is written there.
TEST(DesktopFolder, FromXdgUserDirElseTheHomeDesktop) {
  const std::string home = HomeFolder();
  const std::optional<std::string> config = EnvironmentValue("XDG_CONFIG_HOME");
  ASSERT_TRUE(config.has_value());
  const std::string dirs = *config + "/user-dirs.dirs";
  std::ofstream(dirs) << "XDG_DESKTOP_DIR=\"$HOME/My Desk\"\n";
  // $HOME is expanded to the home folder and a trailing slash is added.
  EXPECT_EQ(UserDesktopFolder(), home + "/My Desk/");
  std::filesystem::remove(dirs);
  EXPECT_EQ(UserDesktopFolder(), home + "/Desktop/");
  // Without the tool on PATH.
  const std::optional<std::string> path = EnvironmentValue("PATH");
  // Without the tool on PATH, the file is not consulted and the Desktop fallback applies.
  SetEnvironmentValue("PATH", "/nonexistent");
  std::ofstream(dirs) << "XDG_DESKTOP_DIR=\"$HOME/My Desk\"\n";
  EXPECT_EQ(UserDesktopFolder(), home + "/Desktop/");
  // Restores PATH as found, including its absence when it was unset.
  SetEnvironmentValue("PATH", path);
  std::filesystem::remove(dirs);
}

}  // namespace
