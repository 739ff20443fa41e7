// Whole-file operations of the operating system. Every call that can fail returns 0 on
// success or the errno value of the failure.
#pragma once

#include <cstdint>
#include <string>

// Copies the bytes and permission bits of Source to Dest. FailIfExists: EEXIST when Dest
// exists. An existing Dest is overwritten in place.
int32_t CopyFileData(const std::string& Source, const std::string& Dest, bool FailIfExists);
// Removes the file Name.
int32_t DeleteFileName(const std::string& Name);
// Gives the owner write permission on an existing file (no error when Name is missing).
int32_t MakeOwnerWritable(const std::string& Name);
// Last-write time of Name in nanoseconds since 1970-01-01 UTC.
int32_t FileWriteTime(const std::string& Name, int64_t& Time);
// Size of Name in bytes.
int32_t FileSizeOf(const std::string& Name, int64_t& Size);
// A time in nanoseconds since 1970-01-01 UTC as the system's short local date and time text.
std::string LocalDateTimeText(int64_t Time);
