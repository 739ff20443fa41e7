// The change watcher: a list of watched files with their last-write times. Each time the
// application becomes active the times are compared, and the user is asked whether to
// reload a file that was changed outside the application.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Called with the file name when the user agrees to reload the file.
using TWatchFileChangedEx = std::function<void(const std::string& FileName)>;

struct TWatchedFile {
  int64_t LastWriteTime = 0;  // nanoseconds since 1970; 0 when the file did not exist
  std::string FileName;
  TWatchFileChangedEx OnChangeEx;
  const void* Owner = nullptr;  // the registering object, so that it can remove its records
  uint64_t Id = 0;              // unique per record, stable while checks run
};

// Appends a record with the file's current last-write time (0 when it does not exist)
// and installs the activation hook on first use.
void WatchAddFile(const std::string& FileName, TWatchFileChangedEx OnChangeEx,
                  const void* Owner = nullptr);
// Removes the first record of the same file (names compared as the file system holds them).
void WatchRemoveFile(const std::string& FileName);
// Removes every record registered by Owner.
void WatchRemoveOwner(const void* Owner);
// The current records, in order.
const std::vector<TWatchedFile>& WatchedFiles();
// True when both names denote the same file.
bool SameFileName(const std::string& A, const std::string& B);

// The activation notification: runs the change check. An activation during a running
// check (the question is modal) causes exactly one more check after it.
void WatchApplicationActivated();

// Installs the source of activation notifications: it receives the function to call on
// every activation. It is used when the first file is watched (at once when files are
// already watched). The program installs the window toolkit's notification; tests call
// WatchApplicationActivated themselves.
using TActivationSource = std::function<void(std::function<void()> OnActivate)>;
void SetWatchActivationSource(TActivationSource Source);

// Empties the list (program finalization; tests).
void WatchClear();
