// freedesktop desktop entries: the launchers of the application menu, the desktop and the
// programs started at log-on. Texts follow the Desktop Entry rules; files are replaced
// atomically.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TDesktopEntry {
  std::string Name;
  std::string Comment;                 // left out when empty
  std::string Program;                 // absolute program file (Exec and TryExec)
  std::vector<std::string> Arguments;  // passed to the program as they are
  std::string Icon;                    // icon file or theme name; left out when empty
  std::string WorkingFolder;           // Path; left out when empty
};

// A value of the string types: "\" doubled, line feed, tab and carriage return as "\n",
// "\t", "\r", a leading blank as "\s".
std::string DesktopStringValue(std::string_view Text);
// One argument of an Exec line before the string escaping: in double quotes (with "\"
// before each of '"', '`', '$' and '\') when it is empty or holds a reserved character,
// else as it is; every "%" doubled. Quote forces the quotes.
std::string DesktopExecArgument(std::string_view Argument, bool Quote = false);
// The Exec value before the string escaping: the quoted program and the arguments.
std::string DesktopExecLine(const std::string& Program, const std::vector<std::string>& Arguments);
// The whole file: group "[Desktop Entry]" with Version=1.4, Type=Application, Name,
// Comment, Exec, TryExec, Path, Icon and Terminal=false.
std::string DesktopEntryText(const TDesktopEntry& Entry);

// Creates the missing folders of FileName's folder (mode 0755 less the umask), writes Text
// to a temporary file beside it with the permission bits Mode, flushes it and renames it
// over FileName. 0 or the errno value of the failure; a failure leaves FileName as it was.
int32_t WriteDesktopEntryFile(const std::string& FileName, const std::string& Text, uint32_t Mode);
// Removes Folder when it is empty; 0 or the errno value (ENOTEMPTY when it is not empty).
int32_t RemoveEmptyFolder(const std::string& Folder);
// The user's desktop folder with a trailing "/": the answer of "xdg-user-dir DESKTOP"
// (started without a shell), else the home folder + "Desktop/".
std::string UserDesktopFolder();
