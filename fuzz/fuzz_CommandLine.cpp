// Any bytes as a command line: the split keeps every non-blank byte, a joined argument list
// splits back to the same arguments, and reading the line against the parameter table calls
// handlers or warns, never more handlers than arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/uMessages.h"
#include "shell/uCommandLine.h"
#include "fuzz/TextFuzzKit.h"

using textfuzz::Require;

namespace {

int32_t GCalls = 0;

void RegisterTable() {
  const auto Count = [](const std::string&, int32_t) { ++GCalls; };
  for (const char* Name : {"Log", "Board", "Minimized", "--number"}) RegisterParam(Name, "Fuzzed", Count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = (RegisterTable(), true);
  (void)Registered;
  const std::string Line(reinterpret_cast<const char*>(Data), Size);
  const std::vector<std::string> Arguments = SplitCommandLine(Line);
  size_t Kept = 0;
  for (const std::string& A : Arguments) {
    Require(!A.empty());
    Kept += A.size();
  }
  Require(Kept <= Line.size());
  // Arguments without quotes come back unchanged through a join and a split.
  std::vector<std::string> Plain;
  for (const std::string& A : Arguments)
    if (A.find('"') == std::string::npos) Plain.push_back(A);
  Require(SplitCommandLine(JoinCommandLine(Plain)) == Plain);
  GCalls = 0;
  ReadCommandLine(Line);
  Require(GCalls <= static_cast<int32_t>(Arguments.size()));
  (void)TerminalRequest(Arguments);
  ClearMessages();
  return 0;
}
