// The channel through which a later instance of the program hands its working folder and
// command line to the first one: a local socket that only the user can reach.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TInstanceMessageHandler =
    std::function<void(const std::string& Folder, const std::vector<std::string>& Arguments)>;

// The listening side, in the first instance.
class TInstanceServer {
 public:
  // Handler runs on the GUI thread from the event loop for every message received, after
  // the sender has got its acknowledgement.
  explicit TInstanceServer(TInstanceMessageHandler Handler);
  ~TInstanceServer();
  TInstanceServer(const TInstanceServer&) = delete;
  TInstanceServer& operator=(const TInstanceServer&) = delete;

  // Removes whatever is left at SocketPath (a stale socket of an ended holder) and listens
  // there, reachable by this user only: the socket file is private and connections of other
  // users are closed unanswered. Call it only while holding the instance lock.
  // False with ErrorText() when listening failed.
  bool Listen(const std::string& SocketPath);
  std::string ErrorText() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

enum TSendResult : uint8_t {
  srDelivered,   // the first instance acknowledged the message
  srNoListener,  // nobody listens at the socket (yet or any more)
  srNoAnswer     // connected, but the acknowledgement did not come in time
};

// One attempt to hand Folder and Arguments to the instance listening at SocketPath; waits
// at most TimeoutMs for the connection and again for the acknowledgement.
TSendResult SendToInstance(const std::string& SocketPath, const std::string& Folder,
                           const std::vector<std::string>& Arguments, int32_t TimeoutMs);

// The bytes of a message: "VIM1", the number of texts (folder first, then the arguments),
// then each text's length and bytes; numbers as 32-bit big-endian.
std::string EncodeInstanceMessage(const std::string& Folder, const std::vector<std::string>& Arguments);
enum TDecodeResult : uint8_t { drComplete, drIncomplete, drInvalid };
// Decodes a message from the start of Bytes. Messages above 1 MiB or with more than 65536
// texts are invalid.
TDecodeResult DecodeInstanceMessage(std::string_view Bytes, std::string& Folder, std::vector<std::string>& Arguments);
