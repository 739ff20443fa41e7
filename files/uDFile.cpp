/*
 * Gives each TDFile a repeating save timer, made by the installed factory when one is set and by
 * StartRepeatingTimer otherwise, and keeps the file watched so that a change seen by the watcher
 * rereads it through RWData(false).
 */
#include "files/uDFile.h"

#include <exception>

#include "files/uWatch.h"
#include "messages/uMessages.h"

namespace {

TSaveTimerFactory& TimerFactory() {
  static TSaveTimerFactory factory;
  return factory;
}

}  // namespace

void SetSaveTimerFactory(TSaveTimerFactory Factory) { TimerFactory() = std::move(Factory); }

TDFile::TDFile() {
  // Exceptions must not leave a timer tick: they are reported like every timer's.
  auto tick = [this] {
    try {
      SaveCycle();
    } catch (const std::exception& e) {
      ReportException(e, "TDFile");
    }
  };
  const TSaveTimerFactory& factory = TimerFactory();
  FTimer = factory ? factory(FSaveInterval, tick) : StartRepeatingTimer(FSaveInterval, tick);
}

TDFile::~TDFile() {
  // The timer goes first, so no tick can start a save while this owner's watch is being removed.
  FTimer.reset();
  WatchRemoveOwner(this);
}

void TDFile::Watch() {
  if (FFileName.empty()) return;
  WatchAddFile(FFileName, [this](const std::string&) { RWData(false); }, this);
}

void TDFile::FileNameChanged() {
  WatchRemoveOwner(this);
  Watch();
}

void TDFile::SaveCycle() {
  WatchRemoveOwner(this);
  try {
    RWData(true);
  } catch (...) {
    Watch();
    throw;
  }
  Watch();
}
