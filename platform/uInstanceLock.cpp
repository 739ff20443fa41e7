/*
 * Derives per-program, per-user instance names and holds a non-blocking exclusive flock on a lock
 * file; Acquire drops any earlier lock first, and closing the descriptor in Release or the
 * destructor ends the lock.
 */
#include "platform/uInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

std::string InstanceName(const std::string& CanonicalProgram, uint32_t Uid) {
  // FNV-1a, 64 bits: short, stable names for long paths.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : CanonicalProgram) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  const size_t slash = CanonicalProgram.rfind('/');
  const std::string base = slash == std::string::npos ? CanonicalProgram : CanonicalProgram.substr(slash + 1);
  return base + "-" + hex + "-" + std::to_string(Uid);
}

TInstanceLock::~TInstanceLock() { Release(); }

TLockState TInstanceLock::Acquire(const std::string& LockFile) {
  Release();
  const int fd = ::open(LockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    FError = errno;
    return lsFailed;
  }
  int rc;
  // flock is retried only when a signal interrupts it; LOCK_NB makes any other refusal immediate.
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) {
    FHandle = fd;
    FError = 0;
    return lsAcquired;
  }
  FError = errno;
  ::close(fd);
  // EWOULDBLOCK means another open file holds the lock; any other errno is a real failure.
  return FError == EWOULDBLOCK ? lsHeld : lsFailed;
}

void TInstanceLock::Release() {
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
}
