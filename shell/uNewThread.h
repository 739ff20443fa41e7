// Worker threads: one procedure on a thread of its own that frees itself when it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

using TThreadProcedure = std::function<void()>;

// Starts Procedure on a new thread named Name and returns at once; the thread frees itself
// when the procedure ends. An exception that escapes the procedure is reported
// (ReportException) on the GUI thread.
void RunInThread(TThreadProcedure Procedure, const std::string& Name = "TNewThread");
// Worker threads started by RunInThread that have not ended yet.
int32_t RunningThreadCount();
