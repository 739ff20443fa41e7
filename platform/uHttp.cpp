#include "platform/uHttp.h"

// The functions are called through pointers: curl_easy_setopt must not be a macro.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/uClock.h"
#include "platform/uEnvironment.h"
#include "platform/uFileIO.h"
#include "platform/uSharedLibrary.h"

namespace {

// libcurl is opened on the first transfer, not when the program starts: transfers are rare
// (the update check), and the library with its TLS and authentication libraries would add
// megabytes of memory and milliseconds of loading to every start.
#define VORKLE_CURL_FUNCTIONS(X) \
  X(curl_global_init)            \
  X(curl_easy_init)              \
  X(curl_easy_setopt)            \
  X(curl_easy_perform)           \
  X(curl_easy_cleanup)           \
  X(curl_easy_strerror)

VORKLE_LIBRARY_API(TCurlApi, VORKLE_CURL_FUNCTIONS)

TLazyLibrary<TCurlApi> CurlLibrary("libcurl.so.4",
                                   [](const TCurlApi& Api) { Api.curl_global_init(CURL_GLOBAL_DEFAULT); });

struct TSink {
  int Fd = -1;
  int64_t Written = 0;
  int64_t Limit = 0;
  bool TooLarge = false;
  int32_t WriteError = 0;
};

size_t WriteBody(char* Data, size_t Size, size_t Count, void* User) {
  TSink& sink = *static_cast<TSink*>(User);
  const size_t bytes = Size * Count;
  if (sink.Written + static_cast<int64_t>(bytes) > sink.Limit) {
    sink.TooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::write(sink.Fd, Data + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink.WriteError = errno;
      return 0;
    }
    done += static_cast<size_t>(n);
  }
  sink.Written += static_cast<int64_t>(bytes);
  return bytes;
}

struct TCurlDeleter {
  const TCurlApi* Api;
  void operator()(CURL* Handle) const { Api->curl_easy_cleanup(Handle); }
};

}  // namespace

std::string HttpGetToFile(const std::string& Address, const std::string& FileName, const THttpLimits& Limits) {
  // The time-outs count from the start of the request, so loading the library uses them up too.
  const int64_t Start = Limits.StartNanoseconds != 0 ? Limits.StartNanoseconds : ClockNanoseconds();
  std::string loadError;
  const TCurlApi* api = CurlLibrary.Get(loadError);
  if (api == nullptr) return loadError;
  const int64_t usedMs = (ClockNanoseconds() - Start) / 1000000;
  const int64_t totalMs = Limits.TotalTimeoutMs - usedMs;
  // curl takes 0 as "no limit": at least 1 ms remains, or the request fails here.
  if (totalMs < 1) return "Timed out after " + std::to_string(usedMs) + " milliseconds before the transfer began";
  const int64_t connectMs = std::clamp<int64_t>(Limits.ConnectTimeoutMs - usedMs, 1, totalMs);
  std::unique_ptr<CURL, TCurlDeleter> curl(api->curl_easy_init(), TCurlDeleter{api});
  if (!curl) return "The HTTP client could not be started.";
  // The body goes to a new file beside the target.
  std::string part = FileName + ".XXXXXX";
  TSink sink;
  sink.Fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (sink.Fd < 0) return SystemMessageText(errno) + ": " + FileName;
  sink.Limit = Limits.MaxBodyBytes;

  char error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  api->curl_easy_setopt(h, CURLOPT_URL, Address.c_str());
  api->curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  api->curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  api->curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  api->curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  api->curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  api->curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api->curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  api->curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  api->curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  api->curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
  api->curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));
  api->curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Limits.MaxBodyBytes));
  api->curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  api->curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = api->curl_easy_perform(h);

  std::string failure;
  if (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
    failure = "The answer is larger than " + std::to_string(Limits.MaxBodyBytes) + " bytes";
  else if (sink.WriteError != 0)
    failure = SystemMessageText(sink.WriteError) + ": " + FileName;
  else if (code != CURLE_OK)
    failure = error[0] != '\0' ? error : api->curl_easy_strerror(code);
  if (failure.empty() && ::fsync(sink.Fd) != 0) failure = SystemMessageText(errno) + ": " + FileName;
  ::close(sink.Fd);
  if (failure.empty()) {
    const int32_t replaced = FileReplace(part, FileName);
    if (replaced != 0) failure = SystemMessageText(replaced) + ": " + FileName;
  }
  if (!failure.empty()) ::unlink(part.c_str());
  return failure;
}
