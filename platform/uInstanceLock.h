// The lock that makes one program instance the first one: an exclusive flock on a lock file
// in a user-private folder, released by the system when the holder ends in any way.
#pragma once

#include <cstdint>
#include <string>

// The base name of an instance's lock and socket files: the program file's name, a hash of
// its canonical path and the user id, e.g. "vorkle-1f2e3d4c5b6a7980-1000".
std::string InstanceName(const std::string& CanonicalProgram, uint32_t Uid);

enum TLockState : uint8_t { lsAcquired, lsHeld, lsFailed };

class TInstanceLock {
 public:
  TInstanceLock() = default;
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // Opens (creating it with mode 0600) LockFile and tries to lock it without waiting:
  // lsAcquired, lsHeld when another process holds it, lsFailed with Error() otherwise. The
  // handle is not inherited by child processes, so they never keep the lock.
  TLockState Acquire(const std::string& LockFile);
  void Release();
  bool Held() const { return FHandle >= 0; }
  int32_t Error() const { return FError; }

 private:
  int FHandle = -1;
  int32_t FError = 0;
};
