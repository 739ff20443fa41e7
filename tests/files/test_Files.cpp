/*
 * Tests for the file helpers: program and user folders, delivered-file lookup, the private
 * temporary folder, path expansion, logged copy, delete and folder creation, and whole-file text
 * and byte reading and writing. Most tests use the TFileTest fixture. It supplies a scratch folder
 * (Dir, with PathOf naming entries inside it), a scripted message presenter that records every
 * shown dialog, and a log capture. Failures are checked through the exact text, level and buttons
 * that reach the presenter and the log, as well as through the files left on disk.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "FileTestKit.h"
#include "files/uFiles.h"

namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::TFileTest;
using filetest::WriteAll;

// Uses lstat, so a symbolic link is described itself rather than its target. A failed call counts
// as a test failure but still returns the zeroed struct.
struct stat StatOf(const std::string& Path) {
  struct stat st {};
  EXPECT_EQ(::lstat(Path.c_str(), &st), 0) << Path;
  return st;
}

// An unset variable gives the empty string, so the expectations below compare against "" rather
// than crashing on a null pointer.
std::string Env(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? v : "";
}

// --- Folders ---

TEST(FoldersTest, ProgramFolderIsTheFolderOfTheRunningProgram) {
  // canonical resolves the /proc/self/exe link to the real path of the running test binary.
  // ProgramFolder must be its parent with a trailing slash, and the named subfolders hang below
  // that.
  const std::string exe = fs::canonical("/proc/self/exe").string();
  EXPECT_EQ(ProgramFileName(), exe);
  EXPECT_EQ(ProgramFolder(), fs::path(exe).parent_path().string() + "/");
  EXPECT_EQ(GraphicsFolder(), ProgramFolder() + "Graphics/");
  EXPECT_EQ(SoundsFolder(), ProgramFolder() + "Sounds/");
  EXPECT_EQ(DataFolder(), ProgramFolder() + "Data/");
  EXPECT_EQ(StartFolder(), fs::current_path().string() + "/");
}

// Value is the environment value, where nullopt means the variable is unset. Expected is the
// folder XdgFolder must return.
struct TXdgCase {
  std::optional<std::string> Value;
  const char* Expected;
};

class XdgFolderTest : public ::testing::TestWithParam<TXdgCase> {};

TEST_P(XdgFolderTest, AbsoluteValueElseDefaultBelowHome) {
  // With home "/home/u" and default ".config/", the cases show these rules: an absolute value gets
  // a trailing slash only if it lacks one, so "/x/cfg" becomes "/x/cfg/". An unset, empty or
  // relative value falls back to home plus default, so "relative/cfg" gives "/home/u/.config/".
  EXPECT_EQ(XdgFolder(GetParam().Value, "/home/u", ".config/"), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgFolderTest,
                         ::testing::Values(TXdgCase{"/x/cfg", "/x/cfg/"}, TXdgCase{"/x/cfg/", "/x/cfg/"},
                                           TXdgCase{std::nullopt, "/home/u/.config/"},
                                           TXdgCase{"", "/home/u/.config/"},
                                           TXdgCase{"relative/cfg", "/home/u/.config/"}));

TEST(FoldersTest, UserFoldersFollowTheEnvironment) {
  // Without the variable, every expectation below would compare against a bare "/". The assertion
  // stops the test instead.
  ASSERT_FALSE(Env("XDG_CONFIG_HOME").empty()) << "tests run with private XDG folders";
  EXPECT_EQ(ConfigHomeFolder(), Env("XDG_CONFIG_HOME") + "/");
  EXPECT_EQ(DataHomeFolder(), Env("XDG_DATA_HOME") + "/");
  EXPECT_EQ(CacheHomeFolder(), Env("XDG_CACHE_HOME") + "/");
  EXPECT_EQ(StateHomeFolder(), Env("XDG_STATE_HOME") + "/");
  EXPECT_EQ(AppDataFolder(), ConfigHomeFolder());
}

TEST(FoldersTest, UserDataFolderIsCreatedOnFirstRun) {
  // The user data folder sits below the config home. The first call creates it, so it is a
  // directory afterwards while UserDataFolderExisted still reports false.
  const std::string expected = Env("XDG_CONFIG_HOME") + "/VorkleTeam/Vorkle/";
  EXPECT_EQ(UserDataFolder(), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_FALSE(UserDataFolderExisted());  // the private config folder starts empty
  EXPECT_EQ(SettingsFileName(), expected + "Vorkle.ini");
  EXPECT_EQ(LogFileName(), expected + "Log/Vorkle.log");
}

TEST_F(TFileTest, SettingsBesideTheProgramMoveTheLogThere) {
  // SettingsFileNameIn prefers the settings file beside the program, but only once that file
  // exists. LogFileNameFor places Log/ beside whichever settings file was chosen, so writing
  // program + "Vorkle.ini" moves both names.
  const std::string program = PathOf("prog") + "/";
  const std::string user = PathOf("user") + "/";
  fs::create_directories(program);
  EXPECT_EQ(SettingsFileNameIn(program, user), user + "Vorkle.ini");
  EXPECT_EQ(LogFileNameFor(user + "Vorkle.ini", program, user), user + "Log/Vorkle.log");
  WriteAll(program + "Vorkle.ini", "[Options]\n");
  EXPECT_EQ(SettingsFileNameIn(program, user), program + "Vorkle.ini");
  EXPECT_EQ(LogFileNameFor(program + "Vorkle.ini", program, user), program + "Log/Vorkle.log");
}


// A system installation: the program in <prefix>/games/, its data in
// <prefix>/share/games/vorkle/, the manual in <prefix>/share/doc/vorkle/. Data beside the
// program wins, each file or folder for itself.
TEST_F(TFileTest, DeliveredFilesBesideTheProgramElseInTheSystemFolders) {
  // The program folder is <prefix>/games/, and the system data and documentation folders are found
  // relative to it. Only the "Graphics" folder also exists beside the program.
  const std::string prefix = PathOf("usr") + "/";
  const std::string program = prefix + "games/";
  const std::string data = prefix + "share/games/vorkle/";
  fs::create_directories(program);
  fs::create_directories(data + "Cubes");
  fs::create_directories(data + "Graphics");
  fs::create_directories(prefix + "share/doc/vorkle");
  WriteAll(data + "Cubes/English.csv", "x");
  WriteAll(prefix + "share/doc/vorkle/index.html", "x");
  fs::create_directories(program + "Graphics");  // a portable copy of one folder

  // Each entry is a lookup name and the path DeliveredFileIn must return. A name found in neither
  // place resolves to its path beside the program, whether it is a folder or a file.
  const struct {
    const char* Name;
    std::string Expected;
  } cases[] = {
      {"Cubes/", data + "Cubes/"},
      {"Cubes/English.csv", data + "Cubes/English.csv"},
      {"Graphics/", program + "Graphics/"},  // beside the program wins
      {"ReadMe/index.html", prefix + "share/doc/vorkle/index.html"},
      {"Sounds/", program + "Sounds/"},      // nowhere: the place beside the program
      {"Cubes/Missing.csv", program + "Cubes/Missing.csv"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE tags any failure inside the loop with the name being looked up.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DeliveredFileIn(program, c.Name), c.Expected);
  }
  // The program's own libraries: beside it, else below <prefix>/lib/games/vorkle/.
  fs::create_directories(prefix + "lib/games/vorkle");
  WriteAll(prefix + "lib/games/vorkle/libx.so", "x");
  // libx.so exists only in the library folder and is found there. liby.so exists nowhere and falls
  // back to beside the program. Once libx.so is written beside the program, that copy wins.
  EXPECT_EQ(LibraryFileIn(program, "libx.so"), prefix + "lib/games/vorkle/libx.so");
  EXPECT_EQ(LibraryFileIn(program, "liby.so"), program + "liby.so");
  WriteAll(program + "libx.so", "x");
  EXPECT_EQ(LibraryFileIn(program, "libx.so"), program + "libx.so");
  // The build tree: everything beside the program, nothing looked up above it.
  EXPECT_EQ(DeliveredFileIn(data, "Cubes/English.csv"), data + "Cubes/English.csv");
  // With "/" as the program folder, the result is "/Cubes/" even though nothing exists there.
  EXPECT_EQ(DeliveredFileIn("/", "Cubes/"), "/Cubes/");
}
TEST(FoldersTest, EnvironmentListHoldsTheProcessEnvironment) {
  bool found = false;
  // found ends true only if XDG_CONFIG_HOME appears with the same value getenv reports. A later
  // entry of the same name would overwrite the result.
  for (const auto& [name, value] : EnvironmentList())
    if (name == "XDG_CONFIG_HOME") found = value == Env("XDG_CONFIG_HOME");
  EXPECT_TRUE(found);
}

// --- Private temporary folder ---

class TempFolderTest : public TFileTest {
 protected:
  // The expected folder name is the fixed prefix plus the real user id, for example "_Vorkle-1000"
  // for uid 1000.
  std::string Name() const { return "_Vorkle-" + std::to_string(::getuid()); }
  // The trailing slash is required and then stripped, so lstat inspects the folder entry itself: a
  // link in its place would fail S_ISDIR. The mode must be exactly 0700 and the owner the current
  // user.
  void ExpectPrivate(const std::string& Folder) {
    ASSERT_FALSE(Folder.empty());
    EXPECT_EQ(Folder.back(), '/');
    const struct stat st = StatOf(Folder.substr(0, Folder.size() - 1));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
  }
};

TEST_F(TempFolderTest, ProgramTempFolderIsPrivate) {
  const std::string folder = TempFolder();
  ExpectPrivate(folder);
  // The default temporary folder lives below XDG_RUNTIME_DIR from the real environment.
  EXPECT_EQ(folder, Env("XDG_RUNTIME_DIR") + "/" + Name() + "/");
}

// HasRuntime decides whether a runtime folder is passed at all. RuntimeMode is the mode it is
// given, and UsesRuntime says whether PrivateTempFolder must pick it over the fallback.
struct TRuntimeCase {
  const char* Label;
  bool HasRuntime;
  uint32_t RuntimeMode;
  bool UsesRuntime;
};

class RuntimeDirTest : public TempFolderTest, public ::testing::WithParamInterface<TRuntimeCase> {};

TEST_P(RuntimeDirTest, RuntimeFolderOnlyWhenPrivate) {
  const TRuntimeCase& c = GetParam();
  const std::string runtime = PathOf("run");
  const std::string fallback = PathOf("tmp");
  fs::create_directories(runtime);
  fs::create_directories(fallback);
  ::chmod(runtime.c_str(), c.RuntimeMode);
  const auto value = c.HasRuntime ? std::optional<std::string>(runtime) : std::nullopt;
  // The arguments are the runtime folder (optional), the fallback base and the user id. The result
  // is base + "/" + name + "/".
  const std::string folder = PrivateTempFolder(value, fallback, ::getuid());
  EXPECT_EQ(folder, (c.UsesRuntime ? runtime : fallback) + "/" + Name() + "/");
  ExpectPrivate(folder);
}

// The name generator uses each case's Label, so every instance gets a readable test name.
INSTANTIATE_TEST_SUITE_P(Cases, RuntimeDirTest,
                         ::testing::Values(TRuntimeCase{"Private", true, 0700, true},
                                           TRuntimeCase{"GroupReadable", true, 0750, false},
                                           TRuntimeCase{"Open", true, 0777, false},
                                           TRuntimeCase{"Unset", false, 0700, false}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

// An existing folder under the expected name, owned by this user with mode 0755, is reused, and
// its mode is tightened to 0700.
TEST_F(TempFolderTest, ExistingOwnFolderGetsPrivateMode) {
  const std::string folder = PathOf(Name());
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(PrivateTempFolder(std::nullopt, Dir.string(), ::getuid()), folder + "/");
  ExpectPrivate(folder + "/");
}

struct TForeignCase {
  const char* Label;
  int Kind;  // 0: a link to another folder, 1: a plain file, 2: a folder of another user
};

class ForeignTempTest : public TempFolderTest, public ::testing::WithParamInterface<TForeignCase> {};

TEST_P(ForeignTempTest, UnusableNameGivesAFreshPrivateFolder) {
  // For kinds 0 and 1, planted occupies the exact name PrivateTempFolder tries for the real user
  // id.
  const std::string planted = PathOf(Name());
  uint32_t uid = ::getuid();
  switch (GetParam().Kind) {
    case 0:
      fs::create_directories(PathOf("elsewhere"));
      fs::create_directory_symlink(PathOf("elsewhere"), planted);
      break;
    case 1: WriteAll(planted, "x"); break;
    default:
      // Our own folder under the name of another user id: the owner check refuses it.
      uid += 1;
      fs::create_directories(PathOf("_Vorkle-" + std::to_string(uid)));
      ::chmod(PathOf("_Vorkle-" + std::to_string(uid)).c_str(), 0700);
      break;
  }
  // uid is the real id for kinds 0 and 1 and the real id plus one for kind 2.
  const std::string folder = PrivateTempFolder(std::nullopt, Dir.string(), uid);
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder, planted + "/");
  EXPECT_NE(folder, PathOf("_Vorkle-" + std::to_string(uid)) + "/");
  // rfind(prefix, 0) == 0 tests that the result starts with the expected name plus "-". That means
  // a new folder with a suffix, never the refused one.
  EXPECT_EQ(folder.rfind(PathOf("_Vorkle-" + std::to_string(uid) + "-"), 0), 0u) << folder;
  const struct stat st = StatOf(folder.substr(0, folder.size() - 1));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Each refusal must leave exactly one warning in the log.
  EXPECT_TRUE(Log.CountStartingWith("Temporary folder ", mlWarning) == 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignTempTest,
                         ::testing::Values(TForeignCase{"Link", 0}, TForeignCase{"File", 1},
                                           TForeignCase{"OtherOwner", 2}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

// --- Names ---

struct TExpandCase {
  const char* Label;
  const char* Input;
  bool Relative;  // expected = ProgramFolder + Expected
  const char* Expected;
};

class ExpandPathTest : public ::testing::TestWithParam<TExpandCase> {
 protected:
  // Each case gets the variable set to "/srv/data", overwriting any earlier value, and removed
  // again afterwards.
  void SetUp() override { ::setenv("VORKLE_TEST_DATA", "/srv/data", 1); }
  void TearDown() override { ::unsetenv("VORKLE_TEST_DATA"); }
};

TEST_P(ExpandPathTest, MakesNamesAbsolute) {
  const TExpandCase& c = GetParam();
  // Relative results are prefixed with ProgramFolder, so the empty input yields ProgramFolder
  // itself.
  EXPECT_EQ(ExpandPath(c.Input), (c.Relative ? ProgramFolder() : "") + c.Expected);
}

// Backslashes become slashes, and "\\\\server\\share" becomes "//server/share", which counts as
// absolute. A %NAME% is replaced only when the variable is set and matches case exactly. Unknown
// or unclosed references stay literal, and scanning resumes after them. A replacement is not
// scanned again, so the trailing "%" survives. Absoluteness is judged after expansion:
// "%VORKLE_TEST_DATA%\\a.txt" gives "/srv/data/a.txt" with no prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandPathTest,
    ::testing::Values(TExpandCase{"Empty", "", true, ""},
                      TExpandCase{"Bare", "Vorkle.ini", true, "Vorkle.ini"},
                      TExpandCase{"StoredBackslashes", "Cubes\\English 1986 (easy).csv", true,
                                  "Cubes/English 1986 (easy).csv"},
                      TExpandCase{"Absolute", "/etc/hosts", false, "/etc/hosts"},
                      TExpandCase{"NetworkStyle", "\\\\server\\share", false, "//server/share"},
                      TExpandCase{"Variable", "%VORKLE_TEST_DATA%\\a.txt", false, "/srv/data/a.txt"},
                      TExpandCase{"VariableInside", "x/%VORKLE_TEST_DATA%/y", true, "x//srv/data/y"},
                      TExpandCase{"UnknownStays", "%VORKLE_NO_SUCH_VAR%/a", true, "%VORKLE_NO_SUCH_VAR%/a"},
                      TExpandCase{"UnknownThenKnown", "%VORKLE_NO_SUCH_VAR%%VORKLE_TEST_DATA%", true,
                                  "%VORKLE_NO_SUCH_VAR%/srv/data"},
                      TExpandCase{"UnclosedPercent", "50%/%VORKLE_TEST_DATA", true, "50%/%VORKLE_TEST_DATA"},
                      TExpandCase{"ValueNotRescanned", "%VORKLE_TEST_DATA%%", false, "/srv/data%"},
                      TExpandCase{"CaseMatters", "%vorkle_test_data%", true, "%vorkle_test_data%"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST(ExpandPathHomeTest, HomeReferenceGivesItsValue) {
  // HOME comes from the real environment, so the expected value is read the same way.
  EXPECT_EQ(ExpandPath("%HOME%/notes.txt"), Env("HOME") + "/notes.txt");
}

// --- Copy, delete, folder chain ---

TEST_F(TFileTest, CopyFileLoggedCopiesBytesAndMode) {
  // The content holds a NUL byte and is built with an explicit length of 5, so only a binary copy
  // reproduces it. The 0640 mode must be carried over to the copy.
  const std::string src = PathOf("a.bin"), dst = PathOf("b.bin");
  WriteAll(src, std::string("ab\0cd", 5));
  ::chmod(src.c_str(), 0640);
  // With false as the third argument an existing destination is replaced. The successful copy is
  // logged at debug level and shows no dialog.
  EXPECT_TRUE(CopyFileLogged(src, dst, false));
  EXPECT_EQ(ReadAll(dst), std::string("ab\0cd", 5));
  EXPECT_EQ(StatOf(dst).st_mode & 0777, 0640u);
  EXPECT_TRUE(Log.Has("Copy file \"" + src + "\" to \"" + dst + "\"", mlDebug));
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(TFileTest, CopyOverReadOnlyDestination) {
  const std::string src = PathOf("a.txt"), dst = PathOf("b.txt");
  WriteAll(src, "new");
  WriteAll(dst, "old");
  ::chmod(dst.c_str(), 0444);
  EXPECT_TRUE(CopyFileLogged(src, dst, false));
  EXPECT_EQ(ReadAll(dst), "new");
}

TEST_F(TFileTest, CopyFailureAsksRetryOrIgnore) {
  const std::string src = PathOf("a.txt"), dst = PathOf("b.txt");
  WriteAll(src, "new");
  WriteAll(dst, "old");
  // With true, an existing destination fails with error 17. The dialog names source and
  // destination, is shown at error level with Retry and Ignore buttons, and is logged once. With
  // no scripted answer the call returns false after this single dialog, and the destination keeps
  // its old content.
  EXPECT_FALSE(CopyFileLogged(src, dst, true));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text,
            "Error Code 17 - File exists\nDuring copying file \n" + src + "\nto\n" + dst);
  EXPECT_EQ(Presenter.Shown[0].Level, mlError);
  EXPECT_EQ(Presenter.Shown[0].Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  EXPECT_EQ(ReadAll(dst), "old");
  EXPECT_EQ(Log.CountStartingWith("Error Code 17 - File exists", mlError), 1u);
}

TEST_F(TFileTest, CopyRetrySucceedsOnceTheCauseIsGone) {
  const std::string src = PathOf("a.txt"), dst = PathOf("b.txt");
  WriteAll(src, "new");
  WriteAll(dst, "old");
  // BeforeAnswer removes the destination before "&Retry" is given, so the second attempt succeeds
  // without a second dialog.
  Presenter.Script = {"&Retry"};
  Presenter.BeforeAnswer = [&] { fs::remove(dst); };
  EXPECT_TRUE(CopyFileLogged(src, dst, true));
  EXPECT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(ReadAll(dst), "new");
}

TEST_F(TFileTest, CopyWithoutDialogGivesUpAtOnce) {
  // With no presenter, the message is still recorded (MessageCount counts it) and the copy returns
  // false at once, with no retry.
  SetMessagePresenter(nullptr);
  EXPECT_FALSE(CopyFileLogged(PathOf("missing"), PathOf("b"), false));
  EXPECT_EQ(MessageCount(), 1);
  EXPECT_EQ(MessageAt(0).Text.rfind("Error Code 2 - No such file or directory\nDuring copying file ", 0), 0u);
}

TEST_F(TFileTest, DeleteFileLoggedSuccessAndFailure) {
  const std::string name = PathOf("gone.txt");
  WriteAll(name, "x");
  EXPECT_TRUE(DeleteFileLogged(name));
  EXPECT_FALSE(fs::exists(name));
  EXPECT_TRUE(Log.Has("Delete file \"" + name + "\"", mlDebug));
  EXPECT_TRUE(Presenter.Shown.empty());
  // A second delete of the now missing file fails with error 2. The dialog offers only "OK", and
  // the log entry has the form "<message>: <name>".
  EXPECT_FALSE(DeleteFileLogged(name));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text, "Error Code 2 - No such file or directory\n'" + name + "'");
  EXPECT_EQ(Presenter.Shown[0].Buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(Log.Has("Error Code 2 - No such file or directory: " + name, mlError));
}

// Every missing level is created, and an existing chain, even with a trailing slash, counts as
// success. When a component is a plain file, the call fails with error 20, the message names that
// component, and nothing below it is created.
TEST_F(TFileTest, CreateFolderChainCreatesEveryMissingFolder) {
  const std::string deep = PathOf("a/b/c");
  EXPECT_TRUE(CreateFolderChain(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(CreateFolderChain(deep + "/"));
  EXPECT_TRUE(Presenter.Shown.empty());
  WriteAll(PathOf("a/file"), "x");
  EXPECT_FALSE(CreateFolderChain(PathOf("a/file/d/e")));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Text, "Error Code 20 - Not a directory\n'" + PathOf("a/file") + "'");
  EXPECT_FALSE(fs::exists(PathOf("a/file/d")));
}

// --- Whole-file text and bytes ---

struct TTextCase {
  // Text is the text in memory, and Bytes is the exact file content WriteFileText must produce.
  const char* Label;
  TFileCharset Charset;
  std::string Text;
  std::string Bytes;
};

class WholeTextTest : public TFileTest, public ::testing::WithParamInterface<TTextCase> {};

TEST_P(WholeTextTest, WritesMarkAndReadsBack) {
  const TTextCase& c = GetParam();
  const std::string name = PathOf("t.txt");
  // The third argument false means overwrite rather than append. fcUTF8 prefixes the UTF-8 byte
  // order mark, even for empty text. fcAnsi writes the text bytes unchanged, and ReadFileText
  // strips the mark again.
  EXPECT_TRUE(WriteFileText(name, c.Text, false, c.Charset));
  EXPECT_EQ(ReadAll(name), c.Bytes);
  std::string text;
  EXPECT_TRUE(ReadFileText(name, text));
  EXPECT_EQ(text, c.Text);
  // OtherNames must come back empty when given only the written file's name.
  EXPECT_TRUE(OtherNames({"t.txt"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeTextTest,
                         ::testing::Values(TTextCase{"Utf8", fcUTF8, "k\xC3\xA1men\n", "\xEF\xBB\xBFk\xC3\xA1men\n"},
                                           TTextCase{"Ansi", fcAnsi, "k\xC3\xA1men\n", "k\xC3\xA1men\n"},
                                           TTextCase{"Empty", fcUTF8, "", "\xEF\xBB\xBF"}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

struct TReadCase {
  const char* Label;
  std::string Bytes;
  std::string Text;
};

class ReadTextTest : public TFileTest, public ::testing::WithParamInterface<TReadCase> {};

// Without a mark, bytes that are not valid UTF-8 are converted as Windows-1252, while valid UTF-8
// is kept. A UTF-8 mark is dropped, and the FF FE mark selects UTF-16LE.
TEST_P(ReadTextTest, ConvertsByTheMark) {
  WriteAll(PathOf("r.txt"), GetParam().Bytes);
  std::string text;
  EXPECT_TRUE(ReadFileText(PathOf("r.txt"), text));
  EXPECT_EQ(text, GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTextTest,
                         ::testing::Values(TReadCase{"Windows1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
                                           TReadCase{"Utf8NoMark", "caf\xC3\xA9", "caf\xC3\xA9"},
                                           TReadCase{"Utf8Mark", "\xEF\xBB\xBF" "a", "a"},
                                           TReadCase{"Utf16LE", std::string("\xFF\xFE" "a\0\xE9\0", 6), "a\xC3\xA9"}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(TFileTest, ReadingAMissingFileFails) {
  std::string text = "kept";
  // The missing file produces exactly one presenter message that starts with error code 2.
  EXPECT_FALSE(ReadFileText(PathOf("none.txt"), text));
  EXPECT_EQ(Presenter.CountStartingWith("Error Code 2 - "), 1u);
}

TEST_F(TFileTest, EqualTextIsNotRewritten) {
  const std::string name = PathOf("s.ini");
  // The write time is pushed back an hour so any rewrite would show. An equal text leaves both the
  // time and the inode untouched. A text of the same length but different content is still
  // written, so the comparison is by content, not size.
  ASSERT_TRUE(WriteFileText(name, "[A]\nx=1\n", false, fcUTF8));
  const auto old = fs::last_write_time(name) - std::chrono::hours(1);
  fs::last_write_time(name, old);
  const ino_t inode = StatOf(name).st_ino;
  EXPECT_TRUE(WriteFileText(name, "[A]\nx=1\n", false, fcUTF8));
  EXPECT_EQ(fs::last_write_time(name), old);
  EXPECT_EQ(StatOf(name).st_ino, inode);
  // A different text of the same length is written.
  EXPECT_TRUE(WriteFileText(name, "[A]\nx=2\n", false, fcUTF8));
  EXPECT_NE(fs::last_write_time(name), old);
  EXPECT_EQ(ReadAll(name), "\xEF\xBB\xBF[A]\nx=2\n");
}

TEST_F(TFileTest, RewriteReplacesTheFileAsAWhole) {
  const std::string name = PathOf("s.ini"), before = PathOf("before.ini");
  WriteAll(name, "old content");
  // The hard link shares the inode. Only writing a new file and putting it in place leaves "old
  // content" under the other name; truncating in place would change both names.
  fs::create_hard_link(name, before);
  EXPECT_TRUE(WriteFileText(name, "new", false, fcAnsi));
  // The old file was replaced, not truncated and rewritten: its other name keeps it whole.
  EXPECT_EQ(ReadAll(name), "new");
  EXPECT_EQ(ReadAll(before), "old content");
  EXPECT_TRUE(OtherNames({"s.ini", "before.ini"}).empty());
}

TEST_F(TFileTest, AppendAddsToTheEnd) {
  const std::string name = PathOf("log.txt");
  // In append mode the mark is written only when the file is new. The second call adds just "a\n".
  EXPECT_TRUE(WriteFileText(name, "a\n", true, fcUTF8));
  EXPECT_TRUE(WriteFileText(name, "a\n", true, fcUTF8));
  EXPECT_EQ(ReadAll(name), "\xEF\xBB\xBF" "a\na\n");
}

TEST_F(TFileTest, UnsupportedCharsetWritesNothing) {
  const std::string name = PathOf("u.txt");
  WriteAll(name, "keep");
  // Writing UTF-16LE is refused before the file is touched: false is returned, "keep" stays, and
  // one message is shown and logged as a warning.
  EXPECT_FALSE(WriteFileText(name, "x", false, fcUTF16LE));
  EXPECT_EQ(ReadAll(name), "keep");
  EXPECT_EQ(Presenter.CountStartingWith("Unsupported charset."), 1u);
  EXPECT_TRUE(Log.Has("Unsupported charset.", mlWarning));
}

TEST_F(TFileTest, BytesRoundTripWithoutMark) {
  const std::string name = PathOf("b.dat");
  // The mark bytes sit after other bytes here, not at the start, so both directions keep them
  // verbatim.
  const std::string bytes("\0\1\xEF\xBB\xBF\xFF", 6);
  EXPECT_TRUE(WriteFileBytes(name, bytes));
  EXPECT_EQ(ReadAll(name), bytes);
  std::string back;
  EXPECT_TRUE(ReadFileBytes(name, back));
  EXPECT_EQ(back, bytes);
}

TEST_F(TFileTest, BytesCompareTheWholeFile) {
  const std::string name = PathOf("b.dat");
  // Reading strips a leading mark, but writing compares raw file bytes. The first write of "abc"
  // therefore replaces the file, and only the second write of "abc" is skipped.
  WriteAll(name, "\xEF\xBB\xBF" "abc");
  std::string back;
  EXPECT_TRUE(ReadFileBytes(name, back));
  EXPECT_EQ(back, "abc");  // the reading side skips a mark
  EXPECT_TRUE(WriteFileBytes(name, "abc"));
  EXPECT_EQ(ReadAll(name), "abc");  // equal after the mark is not equal as bytes
  const auto old = fs::last_write_time(name) - std::chrono::hours(1);
  fs::last_write_time(name, old);
  EXPECT_TRUE(WriteFileBytes(name, "abc"));
  EXPECT_EQ(fs::last_write_time(name), old);
}

TEST_F(TFileTest, LargeTextComparedInPieces) {
  const std::string name = PathOf("big.txt");
  // 300000 bytes are compared piece by piece against the file. Equal content keeps the old time,
  // and a single change near the end is still detected and written.
  std::string text(300000, 'x');
  ASSERT_TRUE(WriteFileText(name, text, false, fcUTF8));
  const auto old = fs::last_write_time(name) - std::chrono::hours(1);
  fs::last_write_time(name, old);
  EXPECT_TRUE(WriteFileText(name, text, false, fcUTF8));
  EXPECT_EQ(fs::last_write_time(name), old);
  text[250000] = 'y';  // differs only in the third piece
  EXPECT_TRUE(WriteFileText(name, text, false, fcUTF8));
  EXPECT_NE(fs::last_write_time(name), old);
  std::string back;
  EXPECT_TRUE(ReadFileText(name, back));
  EXPECT_EQ(back, text);
}

}  // namespace
