#include "platform/uHttp.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/uEnvironment.h"
#include "platform/uFileIO.h"

namespace {

// libcurl is opened on the first transfer, not when the program starts: transfers are rare
// (the update check), and the library with its TLS and authentication libraries would add
// megabytes of memory and milliseconds of loading to every start.
struct TCurlApi {
  decltype(&curl_global_init) GlobalInit = nullptr;
  decltype(&curl_easy_init) Init = nullptr;
  decltype(&curl_easy_setopt) SetOpt = nullptr;
  decltype(&curl_easy_perform) Perform = nullptr;
  decltype(&curl_easy_cleanup) Cleanup = nullptr;
  decltype(&curl_easy_strerror) StrError = nullptr;
};

template <class F>
bool Resolve(void* Library, const char* Name, F& Function) {
  Function = reinterpret_cast<F>(dlsym(Library, Name));
  return Function != nullptr;
}

// The library's functions, initialised once; null when it cannot be loaded.
const TCurlApi* CurlApi() {
  static const TCurlApi* const Api = []() -> const TCurlApi* {
    void* Library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!Library) return nullptr;
    static TCurlApi A;
    if (!Resolve(Library, "curl_global_init", A.GlobalInit) || !Resolve(Library, "curl_easy_init", A.Init) ||
        !Resolve(Library, "curl_easy_setopt", A.SetOpt) || !Resolve(Library, "curl_easy_perform", A.Perform) ||
        !Resolve(Library, "curl_easy_cleanup", A.Cleanup) || !Resolve(Library, "curl_easy_strerror", A.StrError))
      return nullptr;
    A.GlobalInit(CURL_GLOBAL_DEFAULT);
    return &A;
  }();
  return Api;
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
  void operator()(CURL* Handle) const { CurlApi()->Cleanup(Handle); }
};

}  // namespace

std::string HttpGetToFile(const std::string& Address, const std::string& FileName, const THttpLimits& Limits) {
  const TCurlApi* Api = CurlApi();
  if (!Api) return "The HTTP client could not be started.";
  std::unique_ptr<CURL, TCurlDeleter> curl(Api->Init());
  if (!curl) return "The HTTP client could not be started.";
  // The body goes to a new file beside the target.
  std::string part = FileName + ".XXXXXX";
  TSink sink;
  sink.Fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (sink.Fd < 0) return SystemMessageText(errno) + ": " + FileName;
  sink.Limit = Limits.MaxBodyBytes;

  char error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  Api->SetOpt(h, CURLOPT_URL, Address.c_str());
  Api->SetOpt(h, CURLOPT_ERRORBUFFER, error);
  Api->SetOpt(h, CURLOPT_NOSIGNAL, 1L);
  Api->SetOpt(h, CURLOPT_FOLLOWLOCATION, 1L);
  Api->SetOpt(h, CURLOPT_MAXREDIRS, 5L);
  Api->SetOpt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  Api->SetOpt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Api->SetOpt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  Api->SetOpt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  Api->SetOpt(h, CURLOPT_FAILONERROR, 1L);
  Api->SetOpt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Limits.ConnectTimeoutMs));
  Api->SetOpt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(Limits.TotalTimeoutMs));
  Api->SetOpt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Limits.MaxBodyBytes));
  Api->SetOpt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  Api->SetOpt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = Api->Perform(h);

  std::string failure;
  if (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
    failure = "The answer is larger than " + std::to_string(Limits.MaxBodyBytes) + " bytes";
  else if (sink.WriteError != 0)
    failure = SystemMessageText(sink.WriteError) + ": " + FileName;
  else if (code != CURLE_OK)
    failure = error[0] != '\0' ? error : Api->StrError(code);
  if (failure.empty() && ::fsync(sink.Fd) != 0) failure = SystemMessageText(errno) + ": " + FileName;
  ::close(sink.Fd);
  if (failure.empty()) {
    const int32_t replaced = FileReplace(part, FileName);
    if (replaced != 0) failure = SystemMessageText(replaced) + ": " + FileName;
  }
  if (!failure.empty()) ::unlink(part.c_str());
  return failure;
}
