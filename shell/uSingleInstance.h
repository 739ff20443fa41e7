// The single-instance guard: the first instance of the program holds the instance lock and
// listens for later ones; a later instance hands its working folder and command line to the
// first and ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/uInstanceChannel.h"

// The guard of one program: lock and socket files named after Base (path without suffix).
class TInstanceGuard {
 public:
  explicit TInstanceGuard(std::string Base);
  ~TInstanceGuard();

  // True when this is the first instance: it now holds the lock and OnCommandLine runs on
  // the GUI thread for every later start (once it listens). False when another instance holds
  // the lock; it has been sent Folder and Arguments (argv[0] first) when it answered within
  // RetryMs (the connection is retried meanwhile, and the lock too, in case the holder just
  // ended). The first instance listens at once, or with ListenNow false only when Listen is
  // called: a later start meanwhile keeps retrying. A lock file or socket that cannot be made
  // is shown as an error, and the run goes on.
  bool Start(const std::string& Folder, const std::vector<std::string>& Arguments,
             TInstanceMessageHandler OnCommandLine, int32_t RetryMs = 5000, bool ListenNow = true);
  // The first instance starts listening for later ones (once; nothing without the lock).
  void Listen();
  // Whether the last Start reached the other instance.
  bool Delivered() const { return FDelivered; }
  std::string LockFile() const { return FBase + ".lock"; }
  std::string SocketFile() const { return FBase + ".socket"; }

 private:
  struct TImpl;
  std::string FBase;
  bool FDelivered = false;
  std::unique_ptr<TImpl> F;
};

// The files of this program for this user: TempFolder + InstanceName of the canonical
// program file and the user id.
std::string InstanceFileBase();
// The program's guard (phase 1 of start-up) on InstanceFileBase with this process's working
// folder and command line; false when this process must end with exit code 1. The first
// instance holds the lock from here on but listens only from ListenSingleInstance, so that
// start-up reaches its first picture sooner.
bool StartSingleInstance(TInstanceMessageHandler OnCommandLine);
// The first instance begins to take the command lines of later starts.
void ListenSingleInstance();
// Releases the lock and stops listening (finalization).
void StopSingleInstance();
