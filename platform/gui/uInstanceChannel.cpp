#include "platform/gui/uInstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr std::string_view Magic = "VIM1";
constexpr char Acknowledgement = 'A';
constexpr size_t MaxMessage = 1 << 20;
constexpr uint32_t MaxTexts = 65536;
// Connections read at the same time; more wait in the listen queue.
constexpr size_t MaxConnections = 8;
constexpr size_t ReadChunk = 64 * 1024;

void PutNumber(std::string& Out, uint32_t Value) {
  for (int shift = 24; shift >= 0; shift -= 8) Out += static_cast<char>((Value >> shift) & 0xff);
}

uint32_t GetNumber(std::string_view Bytes, size_t Pos) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(Bytes[Pos + i]);
  return v;
}

// The socket address of Path; false when the path does not fit.
bool SocketAddress(const std::string& Path, sockaddr_un& Address) {
  std::memset(&Address, 0, sizeof(Address));
  Address.sun_family = AF_UNIX;
  if (Path.empty() || Path.size() >= sizeof(Address.sun_path)) return false;
  std::memcpy(Address.sun_path, Path.data(), Path.size());
  return true;
}

std::string SystemErrorText(const std::string& What, int Error) { return What + ": " + std::strerror(Error); }

// Closes a descriptor once, whatever the way out of the function.
class TDescriptor {
 public:
  explicit TDescriptor(int Fd = -1) : FFd(Fd) {}
  ~TDescriptor() { Reset(); }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }
  int Release() { return std::exchange(FFd, -1); }
  void Reset(int Fd = -1) {
    if (FFd >= 0) close(FFd);
    FFd = Fd;
  }

 private:
  int FFd;
};

using TClock = std::chrono::steady_clock;

int MsLeft(TClock::time_point Deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  return static_cast<int>(std::clamp<int64_t>(left, 0, 1 << 30));
}

// Waits until Fd is ready for Events or Deadline passes; false on time-out or error.
bool WaitFor(int Fd, short Events, TClock::time_point Deadline) {
  for (;;) {
    pollfd entry{Fd, Events, 0};
    const int rc = poll(&entry, 1, MsLeft(Deadline));
    if (rc > 0) return true;
    if (rc == 0 || errno != EINTR) return false;
  }
}

}  // namespace

std::string EncodeInstanceMessage(const std::string& Folder, const std::vector<std::string>& Arguments) {
  std::string out(Magic);
  PutNumber(out, static_cast<uint32_t>(Arguments.size() + 1));
  PutNumber(out, static_cast<uint32_t>(Folder.size()));
  out += Folder;
  for (const std::string& a : Arguments) {
    PutNumber(out, static_cast<uint32_t>(a.size()));
    out += a;
  }
  return out;
}

TDecodeResult DecodeInstanceMessage(std::string_view Bytes, std::string& Folder, std::vector<std::string>& Arguments) {
  const size_t known = std::min(Bytes.size(), Magic.size());
  if (Bytes.substr(0, known) != Magic.substr(0, known)) return drInvalid;
  if (Bytes.size() < Magic.size() + 4) return drIncomplete;
  const uint32_t count = GetNumber(Bytes, Magic.size());
  if (count == 0 || count > MaxTexts) return drInvalid;
  std::vector<std::string> texts;
  size_t pos = Magic.size() + 4;
  for (uint32_t i = 0; i < count; ++i) {
    if (Bytes.size() < pos + 4) return pos + 4 > MaxMessage ? drInvalid : drIncomplete;
    const uint32_t size = GetNumber(Bytes, pos);
    pos += 4;
    if (size > MaxMessage || pos + size > MaxMessage) return drInvalid;
    if (Bytes.size() < pos + size) return drIncomplete;
    texts.emplace_back(Bytes.substr(pos, size));
    pos += size;
  }
  Folder = std::move(texts.front());
  Arguments.assign(std::make_move_iterator(texts.begin() + 1), std::make_move_iterator(texts.end()));
  return drComplete;
}

// One accepted connection: the bytes received so far and the notifier that reads more.
struct TConnection {
  TDescriptor Fd;
  std::string Buffer;
  std::unique_ptr<QSocketNotifier> Notifier;
};

struct TInstanceServer::TImpl {
  TInstanceMessageHandler Handler;
  TDescriptor ListenFd;
  std::string Path;
  std::unique_ptr<QSocketNotifier> ListenNotifier;
  std::list<TConnection> Connections;
  QObject Context;  // owns the queued handler calls, so none runs after the server ended
  std::string Error;

  ~TImpl() {
    Connections.clear();
    ListenNotifier.reset();
    if (ListenFd.Get() >= 0) unlink(Path.c_str());
  }

  // Takes every waiting connection of this user; others are closed at once.
  void Accept() {
    while (Connections.size() < MaxConnections) {
      TDescriptor fd(accept4(ListenFd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (fd.Get() < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        break;
      }
      ucred peer{};
      socklen_t size = sizeof(peer);
      if (getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) continue;
      TConnection& connection = Connections.emplace_back();
      connection.Fd.Reset(fd.Release());
      const auto it = std::prev(Connections.end());
      connection.Notifier = std::make_unique<QSocketNotifier>(connection.Fd.Get(), QSocketNotifier::Read);
      QObject::connect(connection.Notifier.get(), &QSocketNotifier::activated, &Context, [this, it] { Read(it); });
    }
    // At the limit the listening socket stays readable; it is looked at again when a
    // connection ends.
    ListenNotifier->setEnabled(Connections.size() < MaxConnections);
  }

  // Reads what arrived; a complete message is acknowledged and handed on from the loop, a
  // wrong or oversized one ends the connection without an answer.
  void Read(std::list<TConnection>::iterator It) {
    TConnection& connection = *It;
    char chunk[ReadChunk];
    for (;;) {
      const ssize_t got = recv(connection.Fd.Get(), chunk, sizeof(chunk), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (got <= 0) break;  // closed by the sender or failed
      connection.Buffer.append(chunk, static_cast<size_t>(got));
      std::string folder;
      std::vector<std::string> arguments;
      const TDecodeResult result = DecodeInstanceMessage(connection.Buffer, folder, arguments);
      if (result == drIncomplete && connection.Buffer.size() <= MaxMessage) continue;
      if (result == drComplete) {
        send(connection.Fd.Get(), &Acknowledgement, 1, MSG_NOSIGNAL);
        // Queued, so that a handler that opens a dialog never runs inside the notifier's signal.
        QMetaObject::invokeMethod(
            &Context, [this, folder = std::move(folder), arguments = std::move(arguments)] {
              if (Handler) Handler(folder, arguments);
            },
            Qt::QueuedConnection);
      }
      break;
    }
    Drop(It);
  }

  // Ends a connection from inside its own notifier's signal.
  void Drop(std::list<TConnection>::iterator It) {
    It->Notifier->setEnabled(false);
    It->Notifier.release()->deleteLater();
    Connections.erase(It);
    if (ListenNotifier && !ListenNotifier->isEnabled()) Accept();
  }
};

TInstanceServer::TInstanceServer(TInstanceMessageHandler Handler) : F(std::make_unique<TImpl>()) {
  F->Handler = std::move(Handler);
}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::Listen(const std::string& SocketPath) {
  if (F->ListenFd.Get() >= 0) {
    F->Error = "The channel already listens at " + F->Path;
    return false;
  }
  sockaddr_un address;
  if (!SocketAddress(SocketPath, address)) {
    F->Error = "The socket path is too long";
    return false;
  }
  TDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) {
    F->Error = SystemErrorText("socket", errno);
    return false;
  }
  // Whatever is left there belongs to an ended holder: this process holds the lock now.
  unlink(SocketPath.c_str());
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    F->Error = SystemErrorText("bind", errno);
    return false;
  }
  // Nobody can connect before listen(), so the file is private before it is reachable.
  if (chmod(SocketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(fd.Get(), SOMAXCONN) != 0) {
    F->Error = SystemErrorText("socket file", errno);
    unlink(SocketPath.c_str());
    return false;
  }
  F->ListenFd.Reset(fd.Release());
  F->Path = SocketPath;
  F->ListenNotifier = std::make_unique<QSocketNotifier>(F->ListenFd.Get(), QSocketNotifier::Read);
  QObject::connect(F->ListenNotifier.get(), &QSocketNotifier::activated, &F->Context, [this] { F->Accept(); });
  return true;
}

std::string TInstanceServer::ErrorText() const { return F->Error; }

TSendResult SendToInstance(const std::string& SocketPath, const std::string& Folder,
                           const std::vector<std::string>& Arguments, int32_t TimeoutMs) {
  sockaddr_un address;
  if (!SocketAddress(SocketPath, address)) return srNoListener;
  TDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return srNoListener;
  auto deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  // A full listen queue answers EAGAIN: try again until the time is up.
  while (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    if (errno != EAGAIN || TClock::now() >= deadline) return srNoListener;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  const std::string message = EncodeInstanceMessage(Folder, Arguments);
  size_t sent = 0;
  while (sent < message.size()) {
    const ssize_t put = send(fd.Get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (put > 0) {
      sent += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN && WaitFor(fd.Get(), POLLOUT, deadline)) continue;
    return srNoAnswer;
  }
  char answer = 0;
  for (;;) {
    const ssize_t got = recv(fd.Get(), &answer, 1, 0);
    if (got == 1) return answer == Acknowledgement ? srDelivered : srNoAnswer;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN && WaitFor(fd.Get(), POLLIN, deadline)) continue;
    return srNoAnswer;
  }
}
