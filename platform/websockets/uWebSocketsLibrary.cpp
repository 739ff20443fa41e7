// The transport of the network game on Qt WebSockets: libvorkle_websockets.so, opened by
// NetTransport when a network game is first hosted or joined.
#include <QHostAddress>
#include <QObject>
#include <QWebSocket>
#include <QWebSocketServer>
#include <map>

#include "platform/uNetTransport.h"

namespace {

// QString::toStdString gives UTF-8.
std::string Utf8(const QString& Text) { return Text.toStdString(); }

// Hands a socket's messages and its end to Events as peer Peer.
void Wire(QWebSocket* Socket, int32_t Peer, const TNetEvents* Events, QObject* Context) {
  // The connections use Context as receiver, so disconnecting a socket from Context stops its
  // messages; Events must outlive the socket because the lambdas keep only the pointer.
  QObject::connect(Socket, &QWebSocket::textMessageReceived, Context,
                   [Events, Peer](const QString& Text) { Events->OnMessage(Peer, Utf8(Text)); });
  // Binary frames reach OnMessage as their raw bytes, in the same string type as text.
  QObject::connect(Socket, &QWebSocket::binaryMessageReceived, Context, [Events, Peer](const QByteArray& Data) {
    Events->OnMessage(Peer, std::string(Data.constData(), static_cast<size_t>(Data.size())));
  });
}

class TWebSocketServer final : public TNetServer {
 public:
  explicit TWebSocketServer(const TNetEvents* Events)
      : FEvents(Events), FServer("Vorkle", QWebSocketServer::NonSecureMode) {
    QObject::connect(&FServer, &QWebSocketServer::newConnection, &FContext, [this] { Accept(); });
  }
  ~TWebSocketServer() override { Close(); }

  uint16_t Listen(uint16_t Port, uint64_t MaxMessageBytes) override {
    FMaxMessageBytes = MaxMessageBytes;
    // Tries up to 16 ports starting at Port and returns the first one bound, or 0 if none binds;
    // from 65530 only 65530 to 65535 are tried.
    for (uint32_t Try = Port; Try < Port + 16u && Try <= 65535u; ++Try)
      if (FServer.listen(QHostAddress::Any, static_cast<quint16>(Try))) return static_cast<uint16_t>(Try);
    return 0;
  }
  void Send(int32_t Peer, const std::string& Text) override {
    const auto Found = FSockets.find(Peer);
    if (Found != FSockets.end()) Found->second->sendTextMessage(QString::fromStdString(Text));
  }
  void Disconnect(int32_t Peer) override {
    const auto Found = FSockets.find(Peer);
    if (Found == FSockets.end()) return;
    QWebSocket* Socket = Found->second;
    // Erased and cut from FContext before closing, so the disconnected handler neither finds the
    // peer nor reports OnClosed for a disconnect asked for here; deleteLater frees the socket once
    // control returns to the event loop.
    FSockets.erase(Found);
    QObject::disconnect(Socket, nullptr, &FContext, nullptr);
    Socket->flush();
    Socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
    Socket->deleteLater();
  }
  void Close() override {
    // Stops accepting, then disconnects the peers; Disconnect erases each one, so the first entry
    // is a new peer every time.
    FServer.close();
    while (!FSockets.empty()) Disconnect(FSockets.begin()->first);
  }

 private:
  void Accept() {
    while (QWebSocket* Socket = FServer.nextPendingConnection()) {
      // Peer numbers start at 1 and only grow, so no number is reused within one server.
      const int32_t Peer = ++FLastPeer;
      // The limits are set before wiring, so they hold from the first message.
      Socket->setMaxAllowedIncomingMessageSize(FMaxMessageBytes);
      Socket->setMaxAllowedIncomingFrameSize(FMaxMessageBytes);
      // Entered before OnConnected, so the callback can already Send to the peer.
      FSockets[Peer] = Socket;
      Wire(Socket, Peer, FEvents, &FContext);
      // A disconnect from the far side frees the socket and reports OnClosed once; the lookup
      // skips peers already dropped by Disconnect.
      QObject::connect(Socket, &QWebSocket::disconnected, &FContext, [this, Peer] {
        const auto Found = FSockets.find(Peer);
        if (Found == FSockets.end()) return;
        Found->second->deleteLater();
        FSockets.erase(Found);
        FEvents->OnClosed(Peer);
      });
      FEvents->OnConnected(Peer, Utf8(Socket->peerAddress().toString()));
    }
  }

  const TNetEvents* FEvents;
  QObject FContext;  // owns the connections to the sockets' signals
  QWebSocketServer FServer;
  std::map<int32_t, QWebSocket*> FSockets;
  int32_t FLastPeer = 0;
  uint64_t FMaxMessageBytes = 0;
};

class TWebSocketClient final : public TNetClient {
 public:
  explicit TWebSocketClient(const TNetEvents* Events) : FEvents(Events) {
    // A client has one connection, always reported as peer 1.
    Wire(&FSocket, 1, FEvents, &FContext);
    QObject::connect(&FSocket, &QWebSocket::connected, &FContext,
                     [this] { FEvents->OnConnected(1, Utf8(FSocket.peerAddress().toString())); });
    QObject::connect(&FSocket, &QWebSocket::disconnected, &FContext, [this] { FEvents->OnClosed(1); });
  }
  ~TWebSocketClient() override { Close(); }

  void Open(const std::string& Host, uint16_t Port, uint64_t MaxMessageBytes) override {
    FSocket.setMaxAllowedIncomingMessageSize(MaxMessageBytes);
    FSocket.setMaxAllowedIncomingFrameSize(MaxMessageBytes);
    QUrl Url;
    Url.setScheme("ws");
    Url.setHost(QString::fromStdString(Host));
    Url.setPort(Port);
    Url.setPath("/");
    FSocket.open(Url);
  }
  void Send(const std::string& Text) override { FSocket.sendTextMessage(QString::fromStdString(Text)); }
  void Close() override {
    // Signals are cut first, so a local Close reports neither OnClosed nor further messages.
    QObject::disconnect(&FSocket, nullptr, &FContext, nullptr);
    FSocket.flush();
    FSocket.close();
  }

 private:
  const TNetEvents* FEvents;
  QObject FContext;
  QWebSocket FSocket;
};

}  // namespace

extern "C" {
// C linkage and default visibility let a loader find these two factories by name; the objects come
// from new and this file never deletes them.
__attribute__((visibility("default"))) TNetServer* VorkleCreateNetServer(const TNetEvents* Events) {
  return new TWebSocketServer(Events);
}
__attribute__((visibility("default"))) TNetClient* VorkleCreateNetClient(const TNetEvents* Events) {
  return new TWebSocketClient(Events);
}
}
