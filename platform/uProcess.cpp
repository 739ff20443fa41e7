/*
 * Runs programs through posix_spawnp without a shell and reaps them; RunProcessOutput also drains
 * the child's standard output through a pipe. Spawn builds argv and the file actions, and Wait
 * turns the waitpid status into a TProcessResult.
 */
#include "platform/uProcess.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

// Starts the child; StdoutFd >= 0 becomes its standard output. Pid receives its id.
int32_t Spawn(const std::string& Program, const std::vector<std::string>& Arguments, int StdoutFd, pid_t& Pid) {
  // argv points into Program and Arguments, so those strings must outlive the spawn; the list ends
  // with nullptr as exec requires.
  std::vector<char*> argv;
  argv.reserve(Arguments.size() + 2);
  argv.push_back(const_cast<char*>(Program.c_str()));
  for (const std::string& a : Arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // dup2 in the child clears close-on-exec on the copy, so the pipe's write end survives as
  // descriptor 1 while the original O_CLOEXEC descriptor closes.
  if (StdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, StdoutFd, STDOUT_FILENO);
  const int rc = posix_spawnp(&Pid, Program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

TProcessResult Wait(pid_t Pid) {
  TProcessResult result;
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(Pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r < 0) {
    result.SpawnError = errno;
  } else if (WIFEXITED(status)) {
    result.Exited = true;
    result.ExitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.ExitCode = WTERMSIG(status);
  }
  return result;
}

}  // namespace

TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments) {
  pid_t pid = 0;
  if (const int rc = Spawn(Program, Arguments, -1, pid); rc != 0) return {rc, false, 0};
  return Wait(pid);
}

TProcessResult RunProcessOutput(const std::string& Program, const std::vector<std::string>& Arguments,
                                std::string& Output, size_t MaxOutput) {
  Output.clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {errno, false, 0};
  pid_t pid = 0;
  const int rc = Spawn(Program, Arguments, fds[1], pid);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return {rc, false, 0};
  }
  // Read to the end so the child never blocks on a full pipe; keep at most MaxOutput bytes.
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Once Output holds MaxOutput bytes, keep is 0 but reading goes on, draining the pipe; with
    // MaxOutput 65536 and 70000 bytes written, the first 65536 are kept.
    const size_t keep = std::min(static_cast<size_t>(n), MaxOutput - Output.size());
    Output.append(buf, keep);
  }
  ::close(fds[0]);
  return Wait(pid);
}

std::vector<std::string> ProcessArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  // Arguments are separated by NUL bytes; a trailing NUL ends the loop without an extra empty
  // argument, e.g. "a\0b\0" gives "a" and "b".
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

void SetCurrentThreadName(const std::string& Name) { pthread_setname_np(pthread_self(), Name.substr(0, 15).c_str()); }
