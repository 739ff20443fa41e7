/*
 * Builds and writes desktop entry files and finds the user's desktop folder. Values are escaped
 * for the key-file format, and Exec arguments are quoted and escaped by the Exec rules.
 * WriteDesktopEntryFile creates missing folders, writes the text into a unique temporary file next
 * to the target, syncs it, then puts it in place with FileReplace. UserDesktopFolder asks
 * xdg-user-dir and falls back to the home folder's Desktop.
 */
#include "platform/uDesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/uEnvironment.h"
#include "platform/uFileIO.h"
#include "platform/uFolders.h"
#include "platform/uProcess.h"

namespace {

// Characters that make an Exec argument need quotes.
constexpr std::string_view ReservedExecCharacters = " \t\n\"'\\><~|&;$*?#()`";
// Characters that need a "\" inside the quotes.
constexpr std::string_view QuotedEscapes = "\"`$\\";

// Creates Folder and its missing parents.
int32_t MakeFolders(const std::string& Folder) {
  // Each prefix ending before a "/" is created, then the whole path: "/a/b" creates "/a" and then
  // "/a/b". Because EEXIST is accepted, the last check confirms the path is really a folder.
  for (size_t pos = 1; pos <= Folder.size(); ++pos) {
    if (pos < Folder.size() && Folder[pos] != '/') continue;
    const std::string part = Folder.substr(0, pos);
    const int32_t rc = MakeFolder(part, 0755);
    if (rc != 0 && rc != EEXIST) return rc;
  }
  const TPathStatus status = PathStatus(Folder, true);
  return status.Exists && status.IsFolder ? 0 : ENOTDIR;
}

int32_t WriteAllTo(int Fd, const std::string& Text) {
  size_t done = 0;
  while (done < Text.size()) {
    const ssize_t n = ::write(Fd, Text.data() + done, Text.size() - done);
    // A write interrupted by a signal is retried, and a short write continues from done.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<size_t>(n);
  }
  return ::fsync(Fd) == 0 ? 0 : errno;
}

void AddLine(std::string& Text, std::string_view Key, const std::string& Value) {
  Text.append(Key).append("=").append(DesktopStringValue(Value)).append("\n");
}

}  // namespace

std::string DesktopStringValue(std::string_view Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      // Only a leading space is written as \s, since later spaces survive reading as they are.
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

std::string DesktopExecArgument(std::string_view Argument, bool Quote) {
  // Quotes are forced for an empty argument and for any argument holding a reserved character.
  Quote = Quote || Argument.empty() || Argument.find_first_of(ReservedExecCharacters) != std::string_view::npos;
  std::string out;
  if (Quote) out += '"';
  for (const char c : Argument) {
    if (Quote && QuotedEscapes.find(c) != std::string_view::npos) out += '\\';
    out += c;
    // "%" starts a field code in Exec, so it is doubled everywhere: "50%" becomes "50%%".
    if (c == '%') out += '%';
  }
  if (Quote) out += '"';
  return out;
}

std::string DesktopExecLine(const std::string& Program, const std::vector<std::string>& Arguments) {
  std::string line = DesktopExecArgument(Program, true);
  for (const std::string& a : Arguments) line += " " + DesktopExecArgument(a);
  return line;
}

std::string DesktopEntryText(const TDesktopEntry& Entry) {
  std::string text = "[Desktop Entry]\nVersion=1.4\nType=Application\n";
  AddLine(text, "Name", Entry.Name);
  if (!Entry.Comment.empty()) AddLine(text, "Comment", Entry.Comment);
  // The Exec line also goes through DesktopStringValue, so each backslash added by quoting is
  // doubled again in the file.
  AddLine(text, "Exec", DesktopExecLine(Entry.Program, Entry.Arguments));
  AddLine(text, "TryExec", Entry.Program);
  if (!Entry.WorkingFolder.empty()) AddLine(text, "Path", Entry.WorkingFolder);
  if (!Entry.Icon.empty()) AddLine(text, "Icon", Entry.Icon);
  text += "Terminal=false\n";
  return text;
}

int32_t WriteDesktopEntryFile(const std::string& FileName, const std::string& Text, uint32_t Mode) {
  const size_t slash = FileName.rfind('/');
  // A name with no folder part, or one directly in "/", is refused with EINVAL.
  if (slash == std::string::npos || slash == 0) return EINVAL;
  if (const int32_t rc = MakeFolders(FileName.substr(0, slash)); rc != 0) return rc;
  std::string temp = FileName + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // The mode is set on the open file before any content is written.
  int32_t rc = ::fchmod(fd, static_cast<mode_t>(Mode)) == 0 ? 0 : errno;
  if (rc == 0) rc = WriteAllTo(fd, Text);
  if (::close(fd) != 0 && rc == 0) rc = errno;
  if (rc == 0) rc = FileReplace(temp, FileName);
  // On any failure the temporary file is removed, and the target is touched only by the final
  // replace.
  if (rc != 0) ::unlink(temp.c_str());
  return rc;
}

int32_t RemoveEmptyFolder(const std::string& Folder) { return ::rmdir(Folder.c_str()) == 0 ? 0 : errno; }

std::string UserDesktopFolder() {
  std::string out;
  if (RunProcessOutput("xdg-user-dir", {"DESKTOP"}, out).Succeeded()) {
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (!out.empty() && out[0] == '/' && out.find('\n') == std::string::npos)
      return out.back() == '/' ? out : out + "/";
  }
  std::string home = HomeFolder();
  if (!home.empty() && home.back() != '/') home += '/';
  return home + "Desktop/";
}
