// HTTP GET of an address into a file (libcurl, loaded on the first transfer): redirects followed (at most 5, http and https
// only), certificates verified, HTTP error statuses are failures, the body is limited, and
// the target is replaced only by a complete body (written beside it, then renamed over it).
#pragma once

#include <cstdint>
#include <string>

struct THttpLimits {
  int32_t ConnectTimeoutMs = 3000;
  int32_t TotalTimeoutMs = 10000;  // the whole transfer, connecting included
  int64_t MaxBodyBytes = 65536;
  // ClockNanoseconds when the time-outs began (0: when HttpGetToFile is called). Everything
  // from then on counts against them, loading the HTTP library included.
  int64_t StartNanoseconds = 0;
};

// Fetches Address into FileName. Empty on success, else the reason of the failure as text
// (also when the HTTP library cannot be loaded). Safe to call on any thread; talks to no
// message service.
std::string HttpGetToFile(const std::string& Address, const std::string& FileName, const THttpLimits& Limits);
