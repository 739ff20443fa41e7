#include "platform/uHttp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/uEnvironment.h"
#include "platform/uFileIO.h"

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
  void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};

}  // namespace

std::string HttpGetToFile(const std::string& Address, const std::string& FileName, const THttpLimits& Limits) {
  GlobalInit();
  std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
  if (!curl) return "The HTTP client could not be started.";
  // The body goes to a new file beside the target.
  std::string part = FileName + ".XXXXXX";
  TSink sink;
  sink.Fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (sink.Fd < 0) return SystemMessageText(errno) + ": " + FileName;
  sink.Limit = Limits.MaxBodyBytes;

  char error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, Address.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Limits.ConnectTimeoutMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(Limits.TotalTimeoutMs));
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Limits.MaxBodyBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(h);

  std::string failure;
  if (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
    failure = "The answer is larger than " + std::to_string(Limits.MaxBodyBytes) + " bytes";
  else if (sink.WriteError != 0)
    failure = SystemMessageText(sink.WriteError) + ": " + FileName;
  else if (code != CURLE_OK)
    failure = error[0] != '\0' ? error : curl_easy_strerror(code);
  if (failure.empty() && ::fsync(sink.Fd) != 0) failure = SystemMessageText(errno) + ": " + FileName;
  ::close(sink.Fd);
  if (failure.empty()) {
    const int32_t replaced = FileReplace(part, FileName);
    if (replaced != 0) failure = SystemMessageText(replaced) + ": " + FileName;
  }
  if (!failure.empty()) ::unlink(part.c_str());
  return failure;
}
