/*
 * Copies, deletes and inspects whole files by name, each fallible call returning 0 or an errno
 * value. CopyFileData streams the source through a buffer into the target, holding both
 * descriptors in TFd guards that close them on every early return.
 */
#include "platform/uFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QLocale>
#include <cerrno>
#include <vector>

namespace {

// Closes a descriptor at the end of its scope.
class TFd {
 public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  // Closes now and reports the failure of the close.
  int32_t Close() {
    const int fd = FFd;
    // FFd is cleared before the close so the destructor cannot close the descriptor a second time.
    FFd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int FFd;
};

}  // namespace

int32_t CopyFileData(const std::string& Source, const std::string& Dest, bool FailIfExists) {
  TFd in(::open(Source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) return errno;
  struct stat st {};
  if (::fstat(in.Get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (FailIfExists ? O_EXCL : 0);
  // The mode given to open applies only to a newly created file and is reduced by the umask.
  TFd out(::open(Dest.c_str(), flags, st.st_mode & 0777));
  if (out.Get() < 0) return errno;
  // 1 << 17 is a 131072-byte buffer.
  std::vector<char> buffer(1 << 17);
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.Get(), buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
  // Sets the source's permission bits exactly, also on an existing target and despite the umask;
  // 0777 leaves out the setuid, setgid and sticky bits.
  if (::fchmod(out.Get(), st.st_mode & 0777) != 0) return errno;
  // The close result is returned because a deferred write error may appear only there.
  return out.Close();
}

int32_t DeleteFileName(const std::string& Name) {
  return ::unlink(Name.c_str()) == 0 ? 0 : errno;
}

int32_t MakeOwnerWritable(const std::string& Name) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  // Already writable by the owner: no chmod is done.
  if (st.st_mode & S_IWUSR) return 0;
  return ::chmod(Name.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 ? 0 : errno;
}

int32_t FileWriteTime(const std::string& Name, int64_t& Time) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return errno;
  Time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return 0;
}

int32_t FileSizeOf(const std::string& Name, int64_t& Size) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return errno;
  Size = static_cast<int64_t>(st.st_size);
  return 0;
}

std::string LocalDateTimeText(int64_t Time) {
  // Nanoseconds become milliseconds by division toward zero: 1500000 ns gives 1 ms.
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(Time / 1000000).toLocalTime();
  return QLocale::system().toString(t, QLocale::ShortFormat).toStdString();
}
