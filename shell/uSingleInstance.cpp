#include "shell/uSingleInstance.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "messages/uMessages.h"
#include "platform/uClock.h"
#include "platform/uEnvironment.h"
#include "platform/uFolders.h"
#include "platform/uInstanceLock.h"
#include "platform/uProcess.h"

struct TInstanceGuard::TImpl {
  TInstanceLock Lock;
  TInstanceMessageHandler Handler;  // until the server takes it
  std::unique_ptr<TInstanceServer> Server;
};

TInstanceGuard::TInstanceGuard(std::string Base) : FBase(std::move(Base)), F(std::make_unique<TImpl>()) {}

// The server goes first (members end in reverse order), so the lock is released only after
// the socket has been closed.
TInstanceGuard::~TInstanceGuard() = default;

bool TInstanceGuard::Start(const std::string& Folder, const std::vector<std::string>& Arguments,
                           TInstanceMessageHandler OnCommandLine, int32_t RetryMs, bool ListenNow) {
  FDelivered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RetryMs);
  for (;;) {
    switch (F->Lock.Acquire(LockFile())) {
      case lsAcquired:
        F->Handler = std::move(OnCommandLine);
        if (ListenNow) Listen();
        return true;
      case lsFailed:
        // Without a lock the guard has no effect; the run goes on as the first instance.
        ShowFileError(LockFile(), F->Lock.Error());
        return true;
      case lsHeld: break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int32_t wait = static_cast<int32_t>(std::max<int64_t>(left.count(), 1));
    const TSendResult sent = SendToInstance(SocketFile(), Folder, Arguments, std::min(wait, 1000));
    if (sent == srDelivered) {
      FDelivered = true;
      return false;
    }
    // Connected but unanswered: sending again could hand the command line over twice.
    if (sent == srNoAnswer || std::chrono::steady_clock::now() >= deadline) {
      LogAdd("The running instance did not take the command line.", mlWarning);
      return false;
    }
    Sleep(50);
  }
}

void TInstanceGuard::Listen() {
  if (!F->Lock.Held() || F->Server != nullptr) return;
  F->Server = std::make_unique<TInstanceServer>(std::move(F->Handler));
  if (!F->Server->Listen(SocketFile())) ShowError(F->Server->ErrorText() + "\n" + SocketFile());
}

std::string InstanceFileBase() {
  return TempFolder() + InstanceName(CanonicalPath(ProgramFileName()), CurrentUserId());
}

namespace {
std::unique_ptr<TInstanceGuard>& Guard() {
  static std::unique_ptr<TInstanceGuard> guard;
  return guard;
}
}  // namespace

bool StartSingleInstance(TInstanceMessageHandler OnCommandLine) {
  Guard() = std::make_unique<TInstanceGuard>(InstanceFileBase());
  return Guard()->Start(CurrentFolder(), ProcessArguments(), std::move(OnCommandLine), 5000, false);
}

void ListenSingleInstance() {
  if (Guard() != nullptr) Guard()->Listen();
}

void StopSingleInstance() { Guard().reset(); }
