// The network game's transport: WebSocket text messages between one host and its players.
// The implementation on Qt WebSockets is a library of its own, libvorkle_websockets.so, opened
// on first use (NetTransport), so that no other run loads Qt WebSockets and Qt Network. Every
// call and event runs on the GUI thread's event loop; an event may close or destroy the
// object that raised it only through Close (never by deleting it inside the event).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What a server or client reports. Peer numbers are the server's own (from 1 on, never reused
// in a run); a client reports its one connection as peer 1.
struct TNetEvents {
  std::function<void(int32_t Peer, const std::string& Address)> OnConnected;
  // A message received, as its bytes (text messages as UTF-8; binary ones as they came).
  std::function<void(int32_t Peer, const std::string& Text)> OnMessage;
  // The connection ended: closed by either side, lost, refused, or a message above the size
  // limit arrived.
  std::function<void(int32_t Peer)> OnClosed;
};

class TNetServer {
 public:
  virtual ~TNetServer() = default;
  // Listens on every address at Port, or at the next free one of the following 15; the port
  // listened on, 0 when none was free. Messages above MaxMessageBytes end their connection.
  virtual uint16_t Listen(uint16_t Port, uint64_t MaxMessageBytes) = 0;
  virtual void Send(int32_t Peer, const std::string& Text) = 0;
  // Closes one connection after what was sent to it (no event follows for it).
  virtual void Disconnect(int32_t Peer) = 0;
  // Stops listening and closes every connection.
  virtual void Close() = 0;
};

class TNetClient {
 public:
  virtual ~TNetClient() = default;
  // Connects to ws://Host:Port/; OnConnected or OnClosed follows.
  virtual void Open(const std::string& Host, uint16_t Port, uint64_t MaxMessageBytes) = 0;
  virtual void Send(const std::string& Text) = 0;
  // Closes the connection (no event follows).
  virtual void Close() = 0;
};

// The library's entry points, looked up by name when it is opened. Events must outlive the
// object made with it.
extern "C" {
TNetServer* VorkleCreateNetServer(const TNetEvents* Events);
TNetClient* VorkleCreateNetClient(const TNetEvents* Events);
}

struct TNetTransportApi {
  decltype(&VorkleCreateNetServer) CreateServer = nullptr;
  decltype(&VorkleCreateNetClient) CreateClient = nullptr;
};
// The transport library at LibraryPath, opened on the first call and kept for the run (later
// calls return it whatever their path); nullptr with the reason in Error when it cannot be
// opened.
const TNetTransportApi* NetTransport(const std::string& LibraryPath, std::string& Error);
