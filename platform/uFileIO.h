// File system calls on handles: open, read, write, seek, size, truncate, flush, byte-range
// locks, file times, plus the few path calls of an atomic whole-file replacement.
// Every call returns 0 on success or the errno value of the failure.
#pragma once

#include <cstdint>
#include <string>

using TFileHandle = int32_t;
inline constexpr TFileHandle InvalidFileHandle = -1;

enum TFileAccess : uint8_t { faRead, faWrite, faReadWrite };

enum TFileCreation : uint8_t {
  fcrOpenExisting,  // fail when the file is missing
  fcrOpenAlways,    // create the file when it is missing
  fcrCreateNew      // fail when the file exists (temporary files)
};

// Opens Name, which must be a regular file (a folder gives EISDIR, a pipe, device or socket
// EINVAL, without blocking). SequentialScan advises the kernel of front-to-back reading.
// New files get mode 0666 less the umask. The handle is not inherited by child processes.
int32_t FileOpen(const std::string& Name, TFileAccess Access, TFileCreation Creation,
                 bool SequentialScan, TFileHandle& Handle);
int32_t FileClose(TFileHandle Handle);
// Reads up to Count bytes, repeating short reads until Count or end of file; Done tells how many.
int32_t FileRead(TFileHandle Handle, void* Buf, uint32_t Count, uint32_t& Done);
// Writes Count bytes, repeating partial writes; Done tells how many were written.
int32_t FileWrite(TFileHandle Handle, const void* Buf, uint32_t Count, uint32_t& Done);
int32_t FileSeek(TFileHandle Handle, int64_t Pos);
int32_t FileGetSize(TFileHandle Handle, int64_t& Size);
// Sets the file's length to Size.
int32_t FileSetSize(TFileHandle Handle, int64_t Size);
// Flushes the file's data and metadata to the device.
int32_t FileSync(TFileHandle Handle);
// Byte-range lock of the open file (conflicts with every other handle, also in this process).
// Exclusive needs a handle open for writing.
int32_t FileLockRange(TFileHandle Handle, int64_t From, int64_t Count, bool Exclusive);
int32_t FileUnlockRange(TFileHandle Handle, int64_t From, int64_t Count);
// Sets the last-write time to now and keeps the last-access time.
int32_t FileTouch(TFileHandle Handle);
// Gives the handle's file the permission bits of the file Name (when Name exists).
int32_t FileCopyMode(const std::string& Name, TFileHandle Handle);

// True when Name exists (any kind of file system object).
bool PathExists(const std::string& Name);
// Atomically replaces To by From (both in one folder), then flushes the folder entry.
int32_t FileReplace(const std::string& From, const std::string& To);
