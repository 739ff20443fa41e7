// The program's folders and file names, decided once on first use, and the small whole-file
// operations the framework uses with logging and error reporting built in. Folders are
// absolute and end in "/". Operations report failures through the message services and
// return false; they never throw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/uFile.h"

// The program's internal name and the company name of its makers (no blanks: both are
// folder names).
inline constexpr std::string_view InternalName = "Vorkle";
inline constexpr std::string_view CompanyName = "VorkleTeam";
// The name of the program's Debian package and of its folders in a system installation.
inline constexpr std::string_view PackageName = "vorkle";

// --- Folders and file names ---
std::string StartFolder();        // the current folder when the program started
std::string ProgramFileName();    // the running program file
std::string ProgramFolder();      // its folder
// The folders of the files delivered with the program: beside the program (a portable or
// build-tree installation) when there, else in the system installation (DeliveredFile).
std::string GraphicsFolder();     // DeliveredFile("Graphics/")
std::string SoundsFolder();       // DeliveredFile("Sounds/")
std::string DataFolder();         // DeliveredFile("Data/")
std::string SystemFolder();       // "/usr/lib/"
std::string WindowsFolder();      // "/"
std::string ProgramFilesFolder(); // "/usr/"
// The user's folders of the desktop's base-directory rules: the variable when it holds an
// absolute path, else the default below the home folder.
std::string ConfigHomeFolder();   // $XDG_CONFIG_HOME or ~/.config/
std::string DataHomeFolder();     // $XDG_DATA_HOME or ~/.local/share/
std::string CacheHomeFolder();    // $XDG_CACHE_HOME or ~/.cache/
std::string StateHomeFolder();    // $XDG_STATE_HOME or ~/.local/state/
std::string AppDataFolder();      // = ConfigHomeFolder()
// A folder private to the user (mode 0700, owned by the user), created on first use.
std::string TempFolder();
// AppDataFolder + CompanyName + "/" + InternalName + "/", created on first use.
std::string UserDataFolder();
// False on the first run: UserDataFolder did not exist before this run created it.
bool UserDataFolderExisted();
// ProgramFolder + "Vorkle.ini" when that file exists, else UserDataFolder + "Vorkle.ini".
std::string SettingsFileName();
// "Log/Vorkle.log" below the folder of the settings file.
std::string LogFileName();
// The folder of the files the program keeps for the user (the game history):
// $XDG_DATA_HOME/<CompanyName>/<InternalName>/, or ProgramFolder in a portable installation
// (the settings file beside the program). Created on first use.
std::string UserDataFilesFolder();

// The rules behind the names above, with their inputs as arguments.
// The XDG folder: Value when it is an absolute path, else Home + Default; ends in "/".
std::string XdgFolder(const std::optional<std::string>& Value, const std::string& Home,
                      std::string_view Default);
// The private temporary folder below RuntimeDir when that is a folder owned by Uid with
// mode 0700, else below Fallback: "_" + InternalName + "-" + Uid + "/". The folder is
// created with mode 0700; an existing one is used only when it is a real folder owned by
// Uid, and gets mode 0700. When it cannot be used, a fresh private folder with a unique
// name below Fallback is made instead. When even that fails the (unusable) name is still
// returned, so that callers fail on it instead of writing to the current folder.
std::string PrivateTempFolder(const std::optional<std::string>& RuntimeDir,
                              const std::string& Fallback, uint32_t Uid);
std::string SettingsFileNameIn(const std::string& ProgramDir, const std::string& UserDataDir);
std::string LogFileNameFor(const std::string& Settings, const std::string& ProgramDir,
                           const std::string& UserDataDir);
std::string UserDataFilesFolderFor(const std::string& Settings, const std::string& ProgramDir,
                                   const std::string& DataHome);

// Where a file or folder delivered with the program is (Name relative, "/" separated, a
// folder ending in "/"): ProgramFolder + Name when that exists; else, in a system
// installation by the layout of Debian's games (the program in <prefix>/games/), the data
// folder <prefix>/share/games/vorkle/ + Name, or for the manual ("ReadMe/...") the
// documentation folder <prefix>/share/doc/vorkle/, when that exists; else ProgramFolder + Name.
std::string DeliveredFile(std::string_view Name);
// The rule of DeliveredFile with the program's folder as an argument.
std::string DeliveredFileIn(const std::string& ProgramDir, std::string_view Name);
// Where a library of the program's own (opened on first use) is: ProgramFolder + Name when it
// exists, else <prefix>/lib/games/vorkle/ + Name when that exists, else ProgramFolder + Name.
std::string LibraryFile(std::string_view Name);
std::string LibraryFileIn(const std::string& ProgramDir, std::string_view Name);

// The environment of the process as read at the first call.
const std::vector<std::pair<std::string, std::string>>& EnvironmentList();

// --- Names ---
// Makes FileName absolute: every "\" becomes "/", "%NAME%" references to set environment
// variables are expanded, a name beginning with "/" stays, any other is a delivered file
// (DeliveredFile: beside the program, else in the system installation); an empty name gives
// ProgramFolder.
std::string ExpandPath(const std::string& FileName);
// Expands the "%NAME%" references of Text whose variables are set.
std::string ExpandEnvironment(const std::string& Text);

// --- Operations ---
// The names of the files in Folder whose extension is Extension (without the dot, letter case
// ignored), sorted by name; none when the folder does not exist. Logs the number found.
std::vector<std::string> FilesInFolder(const std::string& Folder, const std::string& Extension);
// Copies Source to Dest (FailIfExists: an existing Dest is an error); a failure asks
// Retry or Ignore. True when the copy succeeded.
bool CopyFileLogged(const std::string& Source, const std::string& Dest, bool FailIfExists);
// Moves Source to Dest, replacing Dest; across file systems the bytes are copied and Source
// deleted. A failure asks Retry or Ignore. True when moved.
bool MoveFileLogged(const std::string& Source, const std::string& Dest);
// Deletes FileName; a failure shows the system error with the name. True when deleted.
bool DeleteFileLogged(const std::string& FileName);
// Creates every missing folder of Folder from the outermost inward with the permission bits
// Mode (less the umask); stops at the first failure, which it reports.
bool CreateFolderChain(const std::string& Folder, uint32_t Mode = 0777);

// The whole file as text (UTF-8 after its byte-order mark, else 8-bit text converted).
bool ReadFileText(const std::string& FileName, std::string& Text);
// Writes Text in Charset (fcAnsi and fcUTF8 only; a rewrite starts with the charset's
// byte-order mark). Without Append an unchanged file is left as it is. A rewrite replaces
// the file atomically.
bool WriteFileText(const std::string& FileName, const std::string& Text, bool Append,
                   TFileCharset Charset);
// The whole file's bytes after any byte-order mark.
bool ReadFileBytes(const std::string& FileName, std::string& Bytes);
// Replaces the file by Bytes (no byte-order mark), atomically.
bool WriteFileBytes(const std::string& FileName, const std::string& Bytes);
