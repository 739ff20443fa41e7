/*
 * Keeps the installed main log in one file-local pointer; LogAdd and LogLevelActive consult it and
 * do nothing while null.
 */
#include "foundation/uLogger.h"

namespace {
TLogger* GMainLog = nullptr;
}

void SetMainLog(TLogger* Log) { GMainLog = Log; }
TLogger* MainLog() { return GMainLog; }

void LogAdd(const std::string& Line, TMessageLevel Level) {
  if (GMainLog) GMainLog->Add(Line, Level);
}

bool LogLevelActive(TMessageLevel Level) {
  return GMainLog && Level < mlNone && Level >= GMainLog->LoggingLevel();
}
