/*
 * Answers questions about paths and folders through POSIX calls, returning 0 or an errno value
 * where a call can fail. CanonicalPath lets realpath resolve links and dots. It then walks the
 * result one component at a time, asking EntryOnDisk for the letter case each folder stores. When
 * realpath fails, it falls back to purely textual normalization.
 */
#include "platform/uFolders.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

std::string ExecutablePath() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink adds no terminating zero, so its count n gives the length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string CurrentFolder() {
  // getcwd with a null buffer allocates the text, which free releases.
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return {};
  std::string folder(cwd.get());
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

TPathStatus PathStatus(const std::string& Path, bool FollowLinks) {
  TPathStatus status;
  struct stat st {};
  // A failed stat or lstat returns the default status with Exists false.
  if ((FollowLinks ? ::stat(Path.c_str(), &st) : ::lstat(Path.c_str(), &st)) != 0) return status;
  status.Exists = true;
  status.IsFolder = S_ISDIR(st.st_mode);
  status.IsLink = S_ISLNK(st.st_mode);
  status.Owner = st.st_uid;
  status.Mode = st.st_mode & 07777;
  status.WriteTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  status.Size = st.st_size;
  return status;
}

int32_t MakeFolder(const std::string& Path, uint32_t Mode) {
  return ::mkdir(Path.c_str(), static_cast<mode_t>(Mode)) == 0 ? 0 : errno;
}

int32_t SetPathMode(const std::string& Path, uint32_t Mode) {
  return ::chmod(Path.c_str(), static_cast<mode_t>(Mode)) == 0 ? 0 : errno;
}

int32_t MakeUniqueFolder(const std::string& Prefix, std::string& Path) {
  std::string name = Prefix + "XXXXXX";
  // mkdtemp replaces the six X characters in place, so it writes into name's own buffer.
  if (!::mkdtemp(name.data())) return errno;
  Path = name;
  return 0;
}

namespace {

// Removes "." and ".." components and repeated "/" without looking at the disk.
std::string NormalizeLexically(const std::string& Path) {
  std::vector<std::string> parts;
  size_t i = 0;
  // Runs to i == Path.size() so the part after the last "/" is handled; empty parts from "//" or a
  // trailing "/" are skipped. Example: "a/../../b" pops "a", keeps the second ".." since the path
  // is relative, and gives "../b"; in an absolute path a ".." at the root is dropped.
  while (i <= Path.size()) {
    size_t j = Path.find('/', i);
    if (j == std::string::npos) j = Path.size();
    const std::string part = Path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (Path.empty() || Path[0] != '/')
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string result = (!Path.empty() && Path[0] == '/') ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) result += '/';
    result += parts[k];
  }
  return result;
}

// The entry of Folder that matches Name: Name itself when listed, else the one entry
// equal to it ignoring ASCII letter case, else Name.
std::string EntryOnDisk(const std::string& Folder, const std::string& Name) {
  struct TCloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, TCloseDir> dir(::opendir(Folder.c_str()));
  if (!dir) return Name;
  std::string match;
  int matches = 0;
  while (const dirent* e = ::readdir(dir.get())) {
    // An exact name wins at once; case-insensitive matches are only counted.
    if (Name == e->d_name) return Name;
    if (::strcasecmp(Name.c_str(), e->d_name) == 0) {
      match = e->d_name;
      ++matches;
    }
  }
  // Two or more entries differing only in letter case give Name back unchanged.
  return matches == 1 ? match : Name;
}

}  // namespace

int32_t ListFolderFiles(const std::string& Folder, std::vector<std::string>& Names) {
  Names.clear();
  DIR* dir = ::opendir(Folder.c_str());
  if (dir == nullptr) return errno;
  const std::string prefix = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
  // readdir returns null both at the end and on error, so errno is cleared before each call to
  // tell the two apart.
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    struct stat st {};
    // stat follows links, so a link to a regular file is listed, while a dangling link or an entry
    // whose stat fails is skipped.
    if (::stat((prefix + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) Names.emplace_back(e->d_name);
    errno = 0;
  }
  const int32_t error = errno;
  ::closedir(dir);
  return error;
}

std::string CanonicalPath(const std::string& Path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(Path.c_str(), nullptr), &std::free);
  if (!real) return NormalizeLexically(Path);
  const std::string resolved(real.get());
  std::string result;
  // Starts after the leading "/": for "/tmp/x", "tmp" is looked up in "/" and then "x" in the
  // folder found for it.
  size_t i = 1;
  while (i <= resolved.size()) {
    size_t j = resolved.find('/', i);
    if (j == std::string::npos) j = resolved.size();
    if (j > i) result += '/' + EntryOnDisk(result.empty() ? "/" : result, resolved.substr(i, j - i));
    i = j + 1;
  }
  // A resolved "/" has no components, so the empty result becomes "/".
  return result.empty() ? "/" : result;
}
