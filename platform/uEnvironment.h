// Process environment, user identity, system error texts and the local clock as seen by the
// operating system. Plain C++ interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using TEnvironmentList = std::vector<std::pair<std::string, std::string>>;

// The whole environment of the process as name/value pairs, in the order the system holds them.
TEnvironmentList ReadEnvironment();
// The value of one environment variable; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& Name);
// Sets (Value given) or removes an environment variable of this process.
void SetEnvironmentValue(const std::string& Name, const std::optional<std::string>& Value);

// Why this process cannot open windows, as one line for standard error; empty when it can.
// Arguments are the program's own (argv): "-platform NAME" chooses the toolkit's platform as
// QT_QPA_PLATFORM does. X11 needs DISPLAY, Wayland needs WAYLAND_DISPLAY; platforms without a
// display server (offscreen, minimal, vnc) always can.
std::string MissingDisplayReason(const std::vector<std::string>& Arguments);

// The real user id of the process.
uint32_t CurrentUserId();
// The user's home folder ($HOME, else the password database); empty when unknown.
std::string HomeFolder();

// The system's message text for an errno value.
std::string SystemMessageText(int32_t Code);
// The errno value of the last failed system call of this thread.
int32_t LastSystemError();

// Now as local date-time: days since 30 December 1899 with the day fraction.
double LocalDateTimeNow();
// A time in nanoseconds since 1970-01-01 UTC (a file time) as local date-time.
double LocalDateTimeOf(int64_t UnixNanoseconds);
