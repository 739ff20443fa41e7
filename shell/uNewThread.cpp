#include "shell/uNewThread.h"

#include <atomic>
#include <exception>
#include <thread>

#include "messages/uMessages.h"
#include "platform/gui/uGuiThread.h"
#include "platform/uProcess.h"

namespace {

std::atomic<int32_t> Running{0};

// The thread's body: run, report what escaped, count the thread as ended.
void ThreadMain(const TThreadProcedure& Procedure, const std::string& Name) {
  SetCurrentThreadName(Name);
  try {
    Procedure();
  } catch (const std::exception& E) {
    // E lives on while the GUI thread reports it: this thread waits for the report.
    RunOnGuiThread([&] { ReportException(E, "TNewThread"); });
  }
  --Running;
}

}  // namespace

void RunInThread(TThreadProcedure Procedure, const std::string& Name) {
  ++Running;
  try {
    std::thread(ThreadMain, std::move(Procedure), Name).detach();
  } catch (...) {
    --Running;
    throw;
  }
}

int32_t RunningThreadCount() { return Running.load(); }
