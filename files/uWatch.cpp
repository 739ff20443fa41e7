/*
 * Keeps one process-wide list of watched files with their last write times; on each application
 * activation it compares those times, asks whether to reload changed files and calls their reload
 * callbacks. The activation hook is handed to the current activation source once, when a file is
 * added or a source is set while files are watched. An activation that arrives during a check, for
 * example while the modal question is open, is counted, at most one extra, and run after the
 * current check instead of nesting.
 */
#include "files/uWatch.h"

#include <algorithm>
#include <exception>

#include "foundation/uLogger.h"
#include "messages/uMessages.h"
#include "platform/uFileOps.h"
#include "platform/uFolders.h"

namespace {

struct TWatchState {
  std::vector<TWatchedFile> List;
  uint64_t NextId = 1;
  // 0 when idle, 1 while a check runs, 2 when one more check is queued behind it.
  int32_t PendingChecks = 0;
  TActivationSource Source;
  bool HookInstalled = false;
};

TWatchState& State() {
  static TWatchState state;
  return state;
}

void InstallHook() {
  TWatchState& s = State();
  // Without a source nothing is installed; SetWatchActivationSource installs the hook later.
  if (s.HookInstalled || !s.Source) return;
  s.HookInstalled = true;
  s.Source(WatchApplicationActivated);
}

TWatchedFile* FindRecord(uint64_t Id) {
  auto& list = State().List;
  const auto it = std::find_if(list.begin(), list.end(), [Id](const TWatchedFile& w) { return w.Id == Id; });
  return it == list.end() ? nullptr : &*it;
}

// Calls the record's reload; its exceptions are logged and go no further.
void Reload(uint64_t Id) {
  const TWatchedFile* w = FindRecord(Id);
  if (!w || !w->OnChangeEx) return;
  // The callback and name are copied first because the callback may add or remove records and
  // leave w dangling; only std::exception is caught, and other exceptions propagate.
  const TWatchFileChangedEx call = w->OnChangeEx;
  const std::string name = w->FileName;
  try {
    call(name);
  } catch (const std::exception& e) {
    LogAdd(e.what(), mlFatalError);
  }
}

enum TCheckAnswer : uint8_t { caReload, caReloadAll, caKeep, caStop };

TCheckAnswer AskReload(const std::string& FileName, int64_t Time) {
  switch (AskConfirmation("%1\nhas been modified %2 outside of the application\nReload it?", MaskYesNoAll,
                          {FileName, LocalDateTimeText(Time)})) {
    case mbYes: return caReload;
    case mbYesToAll: return caReloadAll;
    case mbNoToAll: return caStop;
    default: return caKeep;
  }
}

// One walk over the list. Records are followed by id, because the modal question lets
// timers add and remove records meanwhile.
void CheckFiles() {
  std::vector<uint64_t> ids;
  for (const TWatchedFile& w : State().List) ids.push_back(w.Id);
  bool reloadAll = false;
  for (const uint64_t id : ids) {
    TWatchedFile* w = FindRecord(id);
    if (!w) continue;
    int64_t time = 0;
    // A record whose time cannot be read is skipped and keeps its old time.
    if (FileWriteTime(w->FileName, time) != 0) continue;
    // Zero means the file could not be read when it was added, so the first readable time is
    // recorded without asking.
    if (w->LastWriteTime == 0) {
      w->LastWriteTime = time;
      continue;
    }
    if (time == w->LastWriteTime) continue;
    // The new time is stored before asking, so a declined change is not asked about again.
    w->LastWriteTime = time;
    if (!reloadAll) {
      switch (AskReload(w->FileName, time)) {
        case caReload: break;
        case caReloadAll: reloadAll = true; break;
        case caKeep: continue;
        // Stops the walk; records not yet visited keep their old times and are asked about at the
        // next activation.
        case caStop: return;
      }
    }
    Reload(id);
  }
}

}  // namespace

void WatchAddFile(const std::string& FileName, TWatchFileChangedEx OnChangeEx, const void* Owner) {
  TWatchState& s = State();
  TWatchedFile w;
  if (FileWriteTime(FileName, w.LastWriteTime) != 0) w.LastWriteTime = 0;
  w.FileName = FileName;
  w.OnChangeEx = std::move(OnChangeEx);
  w.Owner = Owner;
  // Ids start at 1 and are never reused, so a removed record is never found again under its id.
  w.Id = s.NextId++;
  s.List.push_back(std::move(w));
  InstallHook();
}

bool SameFileName(const std::string& A, const std::string& B) {
  // The cheap exact comparison comes first; canonical paths are compared only when the names
  // differ.
  return A == B || CanonicalPath(A) == CanonicalPath(B);
}

void WatchRemoveFile(const std::string& FileName) {
  auto& list = State().List;
  const std::string canonical = CanonicalPath(FileName);
  const auto it = std::find_if(list.begin(), list.end(), [&](const TWatchedFile& w) {
    return w.FileName == FileName || CanonicalPath(w.FileName) == canonical;
  });
  // Only the first matching record is removed.
  if (it != list.end()) list.erase(it);
}

void WatchRemoveOwner(const void* Owner) {
  auto& list = State().List;
  std::erase_if(list, [Owner](const TWatchedFile& w) { return w.Owner == Owner; });
}

const std::vector<TWatchedFile>& WatchedFiles() { return State().List; }

void WatchApplicationActivated() {
  TWatchState& s = State();
  const int32_t before = s.PendingChecks;
  // A second activation during a check raises the count to 2 and returns; the running loop then
  // checks once more, and further activations keep the count at 2.
  s.PendingChecks = std::min(before + 1, 2);
  if (before != 0) return;
  try {
    while (s.PendingChecks > 0) {
      CheckFiles();
      --s.PendingChecks;
    }
  } catch (...) {
    s.PendingChecks = 0;  // a failed check must not block every later one
    throw;
  }
}

void SetWatchActivationSource(TActivationSource Source) {
  TWatchState& s = State();
  s.Source = std::move(Source);
  // Cleared so that the new source receives the hook.
  s.HookInstalled = false;
  if (!s.List.empty()) InstallHook();
}

void WatchClear() { State().List.clear(); }
