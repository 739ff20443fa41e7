/*
 * Wraps POSIX descriptor calls so each returns 0 or an errno value, with EIO reported when errno
 * is 0. FileOpen accepts only regular files and hands back the descriptor that the read, write,
 * size, lock and time calls use until FileClose. FileReplace renames a prepared file over its
 * target and flushes the folder so the change outlives a crash.
 */
#include "platform/uFileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int32_t LastError() { return errno != 0 ? errno : EIO; }

// Folder part of Name including its last "/", or "." for a bare name.
std::string FolderOf(const std::string& Name) {
  // "dir/file" gives "dir", "/file" gives "/", and "file" gives ".".
  const size_t Slash = Name.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? std::string("/") : Name.substr(0, Slash);
}

int32_t RangeLock(TFileHandle Handle, int64_t From, int64_t Count, short Type) {
  // Negative offsets or counts are rejected before any system call.
  if (From < 0 || Count < 0) return EINVAL;
  struct flock Lock {};
  Lock.l_type = Type;
  Lock.l_whence = SEEK_SET;
  Lock.l_start = From;
  Lock.l_len = Count;
  Lock.l_pid = 0;  // open file description locks require 0
  if (Count == 0) return 0;  // l_len 0 would mean "to the end of the file"
  // F_OFD_SETLK never waits: a range held through another handle fails at once. The lock belongs
  // to the open file description, so handles of the same process conflict too.
  return fcntl(Handle, F_OFD_SETLK, &Lock) == 0 ? 0 : LastError();
}

}  // namespace

int32_t FileOpen(const std::string& Name, TFileAccess Access, TFileCreation Creation,
                 bool SequentialScan, TFileHandle& Handle) {
  Handle = InvalidFileHandle;
  int Flags = O_CLOEXEC;
  switch (Access) {
    case faRead: Flags |= O_RDONLY; break;
    case faWrite: Flags |= O_WRONLY; break;
    case faReadWrite: Flags |= O_RDWR; break;
  }
  if (Creation == fcrOpenAlways) Flags |= O_CREAT;
  if (Creation == fcrCreateNew) Flags |= O_CREAT | O_EXCL;
  // Non-blocking so that a named pipe cannot stall the open; only regular files are used.
  int Fd;
  do {
    // O_NONBLOCK applies to the open only; an open interrupted by a signal is repeated.
    Fd = open(Name.c_str(), Flags | O_NONBLOCK, 0666);
  } while (Fd < 0 && errno == EINTR);
  if (Fd < 0) return LastError();
  struct stat Info {};
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    // When fstat itself fails, Info stays zeroed and the result is EINVAL.
    const int32_t Code = S_ISDIR(Info.st_mode) ? EISDIR : EINVAL;
    close(Fd);
    return Code;
  }
  // Clears O_NONBLOCK again so later reads and writes block as usual; the result of posix_fadvise
  // is ignored.
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  if (SequentialScan) posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  Handle = Fd;
  return 0;
}

int32_t FileClose(TFileHandle Handle) {
  // Linux releases the descriptor even when close reports an error, so it is never repeated.
  return close(Handle) == 0 || errno == EINTR ? 0 : LastError();
}

int32_t FileRead(TFileHandle Handle, void* Buf, uint32_t Count, uint32_t& Done) {
  Done = 0;
  char* P = static_cast<char*>(Buf);
  while (Done < Count) {
    const ssize_t N = read(Handle, P + Done, Count - Done);
    if (N < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // End of file ends the loop with success and Done below Count.
    if (N == 0) break;
    Done += static_cast<uint32_t>(N);
  }
  return 0;
}

int32_t FileWrite(TFileHandle Handle, const void* Buf, uint32_t Count, uint32_t& Done) {
  Done = 0;
  const char* P = static_cast<const char*>(Buf);
  while (Done < Count) {
    const ssize_t N = write(Handle, P + Done, Count - Done);
    if (N < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // A write of zero bytes would repeat forever, so it ends the call with EIO.
    if (N == 0) return EIO;
    Done += static_cast<uint32_t>(N);
  }
  return 0;
}

int32_t FileSeek(TFileHandle Handle, int64_t Pos) {
  if (Pos < 0) return EINVAL;
  // lseek returns the new offset, which must equal Pos.
  return lseek(Handle, Pos, SEEK_SET) == static_cast<off_t>(Pos) ? 0 : LastError();
}

int32_t FileGetSize(TFileHandle Handle, int64_t& Size) {
  struct stat Info {};
  if (fstat(Handle, &Info) != 0) return LastError();
  Size = Info.st_size;
  return 0;
}

int32_t FileSetSize(TFileHandle Handle, int64_t Size) {
  int Result;
  do {
    Result = ftruncate(Handle, Size);
  } while (Result != 0 && errno == EINTR);
  return Result == 0 ? 0 : LastError();
}

int32_t FileSync(TFileHandle Handle) { return fsync(Handle) == 0 ? 0 : LastError(); }

int32_t FileLockRange(TFileHandle Handle, int64_t From, int64_t Count, bool Exclusive) {
  return RangeLock(Handle, From, Count, Exclusive ? F_WRLCK : F_RDLCK);
}

int32_t FileUnlockRange(TFileHandle Handle, int64_t From, int64_t Count) {
  return RangeLock(Handle, From, Count, F_UNLCK);
}

int32_t FileTouch(TFileHandle Handle) {
  // The access time is left as it is; the modification time becomes the current time.
  const struct timespec Times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  return futimens(Handle, Times) == 0 ? 0 : LastError();
}

int32_t FileCopyMode(const std::string& Name, TFileHandle Handle) {
  struct stat Info {};
  // A missing Name is success and leaves the handle's mode unchanged; 07777 drops the file-type
  // bits.
  if (stat(Name.c_str(), &Info) != 0) return errno == ENOENT ? 0 : LastError();
  return fchmod(Handle, Info.st_mode & 07777) == 0 ? 0 : LastError();
}

bool PathExists(const std::string& Name) {
  struct stat Info {};
  // lstat, so a dangling symbolic link counts as existing.
  return !Name.empty() && lstat(Name.c_str(), &Info) == 0;
}

int32_t FileReplace(const std::string& From, const std::string& To) {
  if (rename(From.c_str(), To.c_str()) != 0) return LastError();
  // The rename is durable only once the folder entry is on the device.
  const int Dir = open(FolderOf(To).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir >= 0) {
    // A failure to open or flush the folder is not reported; the rename has already taken effect.
    fsync(Dir);
    close(Dir);
  }
  return 0;
}
