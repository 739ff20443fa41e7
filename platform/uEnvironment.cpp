#include "platform/uEnvironment.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

TEnvironmentList ReadEnvironment() {
  TEnvironmentList list;
  for (char** p = environ; p && *p; ++p) {
    const char* entry = *p;
    const char* eq = std::strchr(entry, '=');
    if (!eq) continue;
    list.emplace_back(std::string(entry, eq), std::string(eq + 1));
  }
  return list;
}

std::optional<std::string> EnvironmentValue(const std::string& Name) {
  const char* v = std::getenv(Name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void SetEnvironmentValue(const std::string& Name, const std::optional<std::string>& Value) {
  if (Value)
    ::setenv(Name.c_str(), Value->c_str(), 1);
  else
    ::unsetenv(Name.c_str());
}

uint32_t CurrentUserId() { return static_cast<uint32_t>(::getuid()); }

std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  std::vector<char> buffer(16384);
  passwd pw{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir)
    return result->pw_dir;
  return {};
}

std::string SystemMessageText(int32_t Code) {
  char buffer[512];
  // GNU strerror_r returns the text, which may or may not live in the buffer.
  const char* text = ::strerror_r(Code, buffer, sizeof buffer);
  return text ? std::string(text) : std::string();
}

int32_t LastSystemError() { return errno; }

double LocalDateTimeNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  const time_t secs = ts.tv_sec;
  ::localtime_r(&secs, &local);
  const int64_t localSeconds = static_cast<int64_t>(secs) + local.tm_gmtoff;
  // 25569 days lie between 30 December 1899 and 1 January 1970.
  return 25569.0 + (static_cast<double>(localSeconds) + ts.tv_nsec / 1e9) / 86400.0;
}
