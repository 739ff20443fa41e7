// The program's launchers and its start at log-on in the private XDG folders of the test run.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/uFiles.h"
#include "platform/uDesktopEntry.h"
#include "platform/uEnvironment.h"
#include "platform/uProcess.h"
#include "settings/uCommon.h"
#include "shell/uShortcuts.h"
#include "tests/files/FileTestKit.h"

namespace {

class ShortcutsTest : public filetest::TFileTest {
 protected:
  void TearDown() override {
    // Each test ends with no launcher and no autostart entry, whatever it left behind; deleting
    // something that is absent only returns false.
    for (TShortcutKind kind : {skStartMenu, skDesktop}) ManageShortcut(kind, maDelete);
    ManageAutostart(maDelete);
    ResetGlobalOptions();
    TFileTest::TearDown();
  }
  // Warnings count as failures too: a file passes only when desktop-file-validate succeeds and
  // prints nothing.
  static bool Valid(const std::string& File) {
    std::string messages;
    return RunProcessOutput("desktop-file-validate", {File}, messages).Succeeded() && messages.empty();
  }
  // The Exec line this program gets with the given arguments.
  static std::string ExecLine(const std::vector<std::string>& Arguments) {
    // The line is wrapped in newlines, so that a find matches the whole Exec line and not the
    // start of a longer one.
    return "\nExec=" + DesktopStringValue(DesktopExecLine(ProgramFileName(), Arguments)) + "\n";
  }
};

TEST_F(ShortcutsTest, FileNamesFollowTheDesktopFolders) {
  EXPECT_EQ(ShortcutFileName(skStartMenu), DataHomeFolder() + "applications/org.vorkle.Vorkle.desktop");
  EXPECT_EQ(ShortcutFileName(skDesktop), UserDesktopFolder() + "Vorkle.desktop");
  // Quick launch has no file name, so its actions have nothing to work on.
  EXPECT_EQ(ShortcutFileName(skQuickLaunch), "");
  EXPECT_EQ(AutostartFileName(), ConfigHomeFolder() + "autostart/Vorkle.desktop");
}

TEST_F(ShortcutsTest, MenuAndDesktopLaunchersAreCreatedTestedAndDeleted) {
  for (TShortcutKind kind : {skStartMenu, skDesktop}) {
    const std::string file = ShortcutFileName(kind);
    // For ManageShortcut only maTest reports anything (whether the launcher exists); maCreate and
    // maDelete return false either way, so each step is checked with maTest.
    EXPECT_FALSE(ManageShortcut(kind, maTest));
    EXPECT_FALSE(ManageShortcut(kind, maCreate));  // create reports nothing
    ASSERT_TRUE(ManageShortcut(kind, maTest)) << file;
    EXPECT_TRUE(Valid(file)) << file;
    const std::string text = filetest::ReadAll(file);
    EXPECT_NE(text.find(ExecLine({})), std::string::npos) << text;
    EXPECT_NE(text.find("\nName=Vorkle\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=" + GraphicsFolder() + "Vorkle.png\n"), std::string::npos);
    EXPECT_FALSE(ManageShortcut(kind, maDelete));
    EXPECT_FALSE(ManageShortcut(kind, maTest));
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// A menu entry of an earlier version (in its own program group) becomes the entry under the
// program's id; the group goes with it unless something else is in it.
TEST_F(ShortcutsTest, OldMenuEntryIsMovedToTheProgramsId) {
  namespace fs = std::filesystem;
  const fs::path old = OldStartMenuFileName();
  // Run once with the old group folder holding only the entry, which removes the folder, and once
  // with another file in it, which keeps the folder; remove_all clears it again for the next run.
  for (const bool otherFile : {false, true}) {
    SCOPED_TRACE(otherFile);
    fs::create_directories(old.parent_path());
    filetest::WriteAll(old, "[Desktop Entry]\nType=Application\nName=Vorkle\nExec=vorkle\n");
    if (otherFile) filetest::WriteAll(old.parent_path() / "other.txt", "x");
    RefreshInstallOptions();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(fs::exists(old.parent_path()), otherFile);
    ASSERT_TRUE(ManageShortcut(skStartMenu, maTest));
    EXPECT_TRUE(Valid(ShortcutFileName(skStartMenu)));
    // The refresh also records the moved entry in the start-menu option.
    EXPECT_EQ(GlobalParams()[goStartMenuIcon].Num, 1);
    ManageShortcut(skStartMenu, maDelete);
    fs::remove_all(old.parent_path());
  }
}

TEST_F(ShortcutsTest, QuickLaunchHasNoFormHere) {
  // Counts every entry below the data and config roots, to show that quick-launch actions write
  // nothing; missing roots are skipped, because a recursive_directory_iterator on a missing path
  // throws.
  const auto count = [] {
    size_t n = 0;
    for (const std::string& root : {DataHomeFolder(), ConfigHomeFolder()})
      if (std::filesystem::exists(root))
        n += static_cast<size_t>(std::distance(std::filesystem::recursive_directory_iterator(root), {}));
    return n;
  };
  const size_t before = count();
  EXPECT_FALSE(ManageShortcut(skQuickLaunch, maCreate));
  EXPECT_FALSE(ManageShortcut(skQuickLaunch, maTest));
  EXPECT_FALSE(ManageShortcut(skQuickLaunch, maDelete));
  EXPECT_EQ(count(), before);
}

// Without arguments, the autostart entry starts the program with "-Minimized"; given arguments are
// written as they are, with quotes, "$", "%" and backslashes quoted for the Exec line. Unlike
// ManageShortcut, create and delete here report success.
TEST_F(ShortcutsTest, StartAtLogOn) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::vector<std::string> Written;
  } cases[] = {
      {{}, {"-Minimized"}},
      {{"-Log", "a \"b\" $c %d \\e"}, {"-Log", "a \"b\" $c %d \\e"}},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(ManageAutostart(maTest));
    EXPECT_TRUE(ManageAutostart(maCreate, c.Arguments));
    EXPECT_TRUE(ManageAutostart(maTest));
    EXPECT_TRUE(Valid(AutostartFileName()));
    EXPECT_NE(filetest::ReadAll(AutostartFileName()).find(ExecLine(c.Written)), std::string::npos);
    EXPECT_TRUE(ManageAutostart(maDelete));
    EXPECT_FALSE(ManageAutostart(maDelete));  // nothing left to delete
  }
  // A folder that cannot be made: create fails.
  const std::string folder = ConfigHomeFolder() + "autostart";
  std::filesystem::remove_all(folder);
  // A plain file where the autostart folder belongs makes the folder impossible to create.
  filetest::WriteAll(folder, "not a folder");
  EXPECT_FALSE(ManageAutostart(maCreate));
  EXPECT_FALSE(ManageAutostart(maTest));
  std::filesystem::remove(folder);
}

TEST_F(ShortcutsTest, InstallOptionsShowTheRealState) {
  ManageShortcut(skDesktop, maCreate);
  ManageAutostart(maCreate);
  // Start from the opposite of the real state.
  for (int32_t i : {goStartMenuIcon, goDesktopIcon, goQuickLaunchIcon, goRunAfterStartUp})
    GlobalParams()[i].Num = (i + 1) % 2;
  RefreshInstallOptions();
  EXPECT_EQ(GlobalParams()[goStartMenuIcon].Num, 0);
  EXPECT_EQ(GlobalParams()[goDesktopIcon].Num, 1);
  EXPECT_EQ(GlobalParams()[goQuickLaunchIcon].Num, 0);
  EXPECT_EQ(GlobalParams()[goRunAfterStartUp].Num, 1);
}

}  // namespace
