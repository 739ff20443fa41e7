#include "platform/gui/uInstanceChannel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <memory>

namespace {

constexpr std::string_view Magic = "VIM1";
constexpr char Acknowledgement = 'A';
constexpr size_t MaxMessage = 1 << 20;
constexpr uint32_t MaxTexts = 65536;

void PutNumber(std::string& Out, uint32_t Value) {
  for (int shift = 24; shift >= 0; shift -= 8) Out += static_cast<char>((Value >> shift) & 0xff);
}

uint32_t GetNumber(std::string_view Bytes, size_t Pos) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(Bytes[Pos + i]);
  return v;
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

struct TInstanceServer::TImpl {
  TInstanceMessageHandler Handler;
  QLocalServer Server;
  QString Error;

  // Collects one message per connection, acknowledges it, then hands it on from the loop.
  void Accept() {
    while (QLocalSocket* socket = Server.nextPendingConnection()) {
      auto buffer = std::make_shared<std::string>();
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        const QByteArray data = socket->readAll();
        buffer->append(data.constData(), static_cast<size_t>(data.size()));
        std::string folder;
        std::vector<std::string> arguments;
        switch (DecodeInstanceMessage(*buffer, folder, arguments)) {
          case drIncomplete: return;
          case drInvalid:
            socket->abort();
            socket->deleteLater();
            return;
          case drComplete: break;
        }
        buffer->clear();
        socket->write(&Acknowledgement, 1);
        socket->flush();
        socket->disconnectFromServer();
        // Queued, so that a handler that opens a dialog never runs inside the socket's signal.
        QMetaObject::invokeMethod(
            &Server, [this, folder, arguments] { if (Handler) Handler(folder, arguments); },
            Qt::QueuedConnection);
      });
    }
  }
};

TInstanceServer::TInstanceServer(TInstanceMessageHandler Handler) : F(std::make_unique<TImpl>()) {
  F->Handler = std::move(Handler);
  QObject::connect(&F->Server, &QLocalServer::newConnection, &F->Server, [this] { F->Accept(); });
}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::Listen(const std::string& SocketPath) {
  const QString path = QString::fromStdString(SocketPath);
  QLocalServer::removeServer(path);
  F->Server.setSocketOptions(QLocalServer::UserAccessOption);
  if (F->Server.listen(path)) return true;
  F->Error = F->Server.errorString();
  return false;
}

std::string TInstanceServer::ErrorText() const { return F->Error.toStdString(); }

TSendResult SendToInstance(const std::string& SocketPath, const std::string& Folder,
                           const std::vector<std::string>& Arguments, int32_t TimeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(SocketPath));
  if (!socket.waitForConnected(TimeoutMs)) return srNoListener;
  const std::string message = EncodeInstanceMessage(Folder, Arguments);
  socket.write(message.data(), static_cast<qint64>(message.size()));
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(TimeoutMs)) return srNoAnswer;
  char answer = 0;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(TimeoutMs)) return srNoAnswer;
  socket.read(&answer, 1);
  return answer == Acknowledgement ? srDelivered : srNoAnswer;
}
