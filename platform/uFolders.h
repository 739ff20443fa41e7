// Folder and path services of the operating system. Every call that can fail returns 0 on
// success or the errno value of the failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The absolute name of the running program file (/proc/self/exe); empty when unknown.
std::string ExecutablePath();
// The current folder with a trailing "/"; empty when unknown.
std::string CurrentFolder();

struct TPathStatus {
  bool Exists = false;
  bool IsFolder = false;
  bool IsLink = false;     // the name itself is a symbolic link (status taken without following)
  uint32_t Owner = 0;      // user id
  uint32_t Mode = 0;       // permission bits (07777)
  int64_t WriteTime = 0;   // last-write time, nanoseconds since 1970-01-01 UTC
  int64_t Size = 0;
};

// Status of Path; FollowLinks describes the target of a link instead of the link.
TPathStatus PathStatus(const std::string& Path, bool FollowLinks);
// Creates one folder with the permission bits Mode (less the umask); EEXIST when Path exists.
int32_t MakeFolder(const std::string& Path, uint32_t Mode);
// Sets the permission bits of Path.
int32_t SetPathMode(const std::string& Path, uint32_t Mode);
// Creates a new folder with mode 0700 and a unique name: Prefix followed by six characters.
// Path receives the name.
int32_t MakeUniqueFolder(const std::string& Prefix, std::string& Path);
// The names of the regular files in Folder (links followed), in the order the system lists
// them.
int32_t ListFolderFiles(const std::string& Folder, std::vector<std::string>& Names);
// The name of an existing file as the file system holds it: links, "." and ".." resolved
// and each component in the letter case stored on disk (which differs from the given one
// only on case-insensitive file systems). A name that does not exist is returned with
// "." and ".." components and repeated "/" removed.
std::string CanonicalPath(const std::string& Path);
