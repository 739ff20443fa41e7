// Child processes started without a shell, the process's own command line and thread names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a child process ended.
struct TProcessResult {
  int32_t SpawnError = 0;  // errno of a failed start; 0 when the program ran
  bool Exited = false;     // ended by exit (else by a signal, or not started)
  int32_t ExitCode = 0;    // the exit status, or the signal number when not Exited
  bool Succeeded() const { return SpawnError == 0 && Exited && ExitCode == 0; }
};

// Starts Program with Arguments (argv[1]...) through posix_spawnp: no shell, a name
// without "/" is looked up on PATH. Waits for the end (waitpid). Standard input is
// /dev/null; standard output and error are this process's.
TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments);
// The same, with standard output collected into Output (at most MaxOutput bytes are kept).
TProcessResult RunProcessOutput(const std::string& Program, const std::vector<std::string>& Arguments,
                                std::string& Output, size_t MaxOutput = 65536);

// The command line of this process as the system holds it (argv[0] first).
std::vector<std::string> ProcessArguments();
// Names the calling thread for debuggers and system tools (cut to 15 bytes).
void SetCurrentThreadName(const std::string& Name);
