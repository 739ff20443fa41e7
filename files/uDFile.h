// A data file that saves itself once a minute and reloads when another program changed it:
// its file is watched from the moment it is read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "files/uRWFile.h"
#include "platform/uWatchTimer.h"

// Makes the repeating timer of every TDFile created afterwards; an empty factory restores
// the event loop's timer. Tests install a timer they tick themselves.
using TSaveTimerFactory =
    std::function<std::unique_ptr<TRepeatingTimer>(uint32_t IntervalMs, std::function<void()> OnTick)>;
void SetSaveTimerFactory(TSaveTimerFactory Factory);

class TDFile : public TRWFile {
 public:
  // Starts the save timer. Descendants open their file with Open(FileName) at the end of
  // their constructor.
  TDFile();
  // Stops the timer and ends the watching of the file.
  ~TDFile() override;

  uint32_t SaveInterval() const { return FSaveInterval; }
  // The timer tick: stops watching the file (so the own write is not taken for an outside
  // change), saves, and watches the file again with its new time, also when the save
  // raised (the exception then propagates).
  void SaveCycle();

 protected:
  // The file of a new name: it is watched from now on (instead of the old one).
  void FileNameChanged() override;

 private:
  void Watch();

  uint32_t FSaveInterval = 60000;
  std::unique_ptr<TRepeatingTimer> FTimer;
};
