/*
 * Reads and changes the process environment, finds the home folder and error texts, converts clock
 * times to local date-times, and judges whether a window can be opened. A local date-time is a
 * count of days from 30 December 1899, with the zone offset of that moment added before the
 * division into days. MissingDisplayReason takes the requested platform from the arguments or
 * QT_QPA_PLATFORM, then checks the display variable that platform needs.
 */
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
  // Entries without "=" are skipped; the name ends at the first "=", so a value may itself hold
  // "=".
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
  // An empty HOME counts as unset. A password record that does not fit the 16 KiB buffer makes the
  // lookup fail and gives an empty name.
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

namespace {

double LocalDateTimeAt(time_t Seconds, int64_t Nanoseconds) {
  tm local{};
  ::localtime_r(&Seconds, &local);
  // tm_gmtoff turns UTC into local wall-clock time, daylight saving included: at Seconds 0 in a
  // zone one hour east, localSeconds is 3600 and the result is 25569 + 3600/86400 ≈ 25569.0417.
  const int64_t localSeconds = static_cast<int64_t>(Seconds) + local.tm_gmtoff;
  // 25569 days lie between 30 December 1899 and 1 January 1970.
  return 25569.0 + (static_cast<double>(localSeconds) + static_cast<double>(Nanoseconds) / 1e9) / 86400.0;
}

}  // namespace

double LocalDateTimeNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return LocalDateTimeAt(ts.tv_sec, ts.tv_nsec);
}

double LocalDateTimeOf(int64_t UnixNanoseconds) {
  int64_t seconds = UnixNanoseconds / 1000000000;
  int64_t rest = UnixNanoseconds % 1000000000;
  // Division truncates toward zero, so a negative time is moved to floor form: -1 ns gives seconds
  // -1 and rest 999999999.
  if (rest < 0) rest += 1000000000, --seconds;
  return LocalDateTimeAt(static_cast<time_t>(seconds), rest);
}

namespace {

bool EnvironmentSet(const char* Name) {
  const std::optional<std::string> value = EnvironmentValue(Name);
  return value.has_value() && !value->empty();
}

// The platform the toolkit is asked for: "-platform NAME" (or "--platform"), else
// QT_QPA_PLATFORM; its first choice of a ";" list, without ":options".
std::string RequestedPlatform(const std::vector<std::string>& Arguments) {
  std::string name;
  // Starts at 1 to skip the program name and stops one short so Arguments[i + 1] exists; the last
  // "-platform" given wins.
  for (size_t i = 1; i + 1 < Arguments.size(); ++i)
    if (Arguments[i] == "-platform" || Arguments[i] == "--platform") name = Arguments[i + 1];
  if (name.empty()) name = EnvironmentValue("QT_QPA_PLATFORM").value_or("");
  // "wayland-egl:opt;xcb" gives "wayland-egl"; a name without ";" or ":" is kept whole.
  return name.substr(0, name.find_first_of(";:"));
}

}  // namespace

std::string MissingDisplayReason(const std::vector<std::string>& Arguments) {
  const std::string platform = RequestedPlatform(Arguments);
  const bool x11 = platform == "xcb", wayland = platform.starts_with("wayland");
  if (!platform.empty() && !x11 && !wayland) return {};
  if (x11 && !EnvironmentSet("DISPLAY"))
    return "cannot open a window: no X display (the DISPLAY environment variable is not set).";
  if (wayland && !EnvironmentSet("WAYLAND_DISPLAY"))
    return "cannot open a window: no Wayland display (the WAYLAND_DISPLAY environment variable is not set).";
  // With no platform chosen, either display variable is enough.
  if (platform.empty() && !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY"))
    return "cannot open a window: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set).";
  return {};
}
