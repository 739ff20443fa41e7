// A small HTTP server for the tests on 127.0.0.1 (a port the system chooses), run on a thread
// of its own: each path gets a scripted reply (status, body, redirect, a body far larger than
// announced limits, or no answer at all).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

struct TReply {
  TReply() = default;
  TReply(int Status_, std::string Body_, std::string Location_ = {}, int64_t FillBytes_ = 0)
      : Status(Status_), Body(std::move(Body_)), Location(std::move(Location_)), FillBytes(FillBytes_) {}
  // Reads the request and never answers.
  static TReply Silent() {
    TReply r;
    r.NeverAnswer = true;
    return r;
  }
  int Status = 200;
  std::string Body;
  std::string Location;      // a redirect's target (Status 3xx)
  int64_t FillBytes = 0;     // instead of Body: this many "x", sent without a length
  bool NeverAnswer = false;  // accept and read the request, then stay silent
};

class TServer {
 public:
  TServer() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FListen, 16) != 0) return;
    socklen_t len = sizeof a;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { Run(); });
  }
  ~TServer() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    for (int fd : FSilent) ::close(fd);
    ::close(FListen);
  }
  TServer(const TServer&) = delete;
  TServer& operator=(const TServer&) = delete;

  // "http://127.0.0.1:port/"
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/"; }
  void Serve(const std::string& Path, TReply Reply) {
    std::lock_guard lock(FMutex);
    FReplies[Path] = std::move(Reply);
  }
  int32_t Requests(const std::string& Path) {
    std::lock_guard lock(FMutex);
    return FCounts[Path];
  }

 private:
  void Run() {
    while (!FStop) {
      pollfd p{FListen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) Handle(fd);
    }
  }

  void Handle(int Fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = ::read(Fd, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1", or a proxy's "GET http://host/path HTTP/1.1".
    std::string path = request.substr(0, request.find(' ', 4));
    path = path.size() > 4 ? path.substr(4) : std::string();
    if (const size_t scheme = path.find("://"); scheme != std::string::npos)
      path = path.substr(path.find('/', scheme + 3) == std::string::npos ? path.size() : path.find('/', scheme + 3));
    TReply reply;
    {
      std::lock_guard lock(FMutex);
      ++FCounts[path];
      const auto it = FReplies.find(path);
      reply = it == FReplies.end() ? TReply{404, "Not Found"} : it->second;
    }
    if (reply.NeverAnswer) {
      FSilent.push_back(Fd);
      return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " Reply\r\nConnection: close\r\n";
    if (!reply.Location.empty()) head += "Location: " + reply.Location + "\r\n";
    if (reply.FillBytes == 0) head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
    Send(Fd, head + "\r\n" + reply.Body);
    const std::string chunk(65536, 'x');
    for (int64_t left = reply.FillBytes; left > 0 && !FStop; left -= static_cast<int64_t>(chunk.size()))
      if (!Send(Fd, chunk.substr(0, static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())))))) break;
    ::close(Fd);
  }

  static bool Send(int Fd, const std::string& Bytes) {
    size_t done = 0;
    while (done < Bytes.size()) {
      const ssize_t n = ::send(Fd, Bytes.data() + done, Bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  int FListen = -1;
  uint16_t FPort = 0;
  std::atomic<bool> FStop = false;
  std::thread FThread;
  std::mutex FMutex;
  std::map<std::string, TReply> FReplies;
  std::map<std::string, int32_t> FCounts;
  std::vector<int> FSilent;
};

}  // namespace httptest
