// The abstract logger: low layers log through LogAdd without knowing the log file.
// The log file (shell/uLog) installs itself as the main log when it exists.
#pragma once

#include <string>

#include "foundation/uTypes.h"

class TLogger {
 public:
  virtual ~TLogger() = default;
  virtual void Add(const std::string& Line, TMessageLevel Level) = 0;
  virtual TMessageLevel LoggingLevel() const = 0;
};

// Installs the main log (nullptr removes it). The caller keeps ownership.
void SetMainLog(TLogger* Log);
TLogger* MainLog();

// Adds a line to the main log when it exists, else nothing.
void LogAdd(const std::string& Line, TMessageLevel Level);
// True when the main log exists and Level is at or above its logging level.
bool LogLevelActive(TMessageLevel Level);
