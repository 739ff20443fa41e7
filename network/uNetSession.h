// The two ends of a network game over the transport (platform/uNetTransport.h): the host's
// session runs the lobby and the game model (TNetHost) and answers every peer; the player's
// session joins a host, follows its lobby and game and measures the round trip to start its
// countdown at the host's moment. Both read every message with the bounded reader first: a
// peer whose message does not read, comes out of order or floods is told the reason ("refuse"
// or "bye") and disconnected, and nothing else changes. Clocks are steady milliseconds,
// injected so tests are exact.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/uNetHost.h"
#include "network/uNetMessage.h"
#include "platform/uNetTransport.h"

using TNetClock = std::function<int64_t()>;
using TMakeNetServer = std::function<TNetServer*(const TNetEvents*)>;
using TMakeNetClient = std::function<TNetClient*(const TNetEvents*)>;

inline constexpr uint16_t DefaultNetPort = 47123;
// How far ahead of "Start" the game starts, so the start message reaches every player first.
inline constexpr int64_t NetStartLead = 1000;
// How long the host waits after its game's end for the players' last words before scoring.
inline constexpr int64_t NetWordsWait = 500;

class TNetHostSession {
 public:
  TNetHostSession(std::string HostName, std::string JoinCode, TNetClock Clock);
  // Tells every player that the host left and stops listening.
  ~TNetHostSession();

  // The lobby or the game changed (players joined or left, results scored).
  std::function<void()> OnChanged;

  // Listens through the server Make creates, at Port or the next free one; the port, 0 when
  // none was free.
  uint16_t Open(const TMakeNetServer& Make, uint16_t Port);
  const TNetHost& Host() const { return FHost; }
  const std::string& JoinCode() const { return FJoinCode; }

  // Starts a game for every player in the lobby on Board (its code BoardCode) of GameTime
  // seconds; the start moment on the host's clock, NetStartLead from now.
  int64_t Start(const TBoard& Board, const TCubes& Cubes, const TWordList* List, const std::string& BoardCode,
                int32_t GameTime);
  // A word the host found itself.
  void AddOwnWord(const std::string& Word, int32_t TimeFound) { FHost.AddWord(NetHostPeer, Word, TimeFound); }
  // The host's game ended: the results are scored and sent once every player has sent its
  // words, or NetWordsWait after this call (Poll).
  void EndGame();
  // Scores when the wait is over; true when the results were sent by this call.
  bool Poll();
  // The results of the last game (empty until scored).
  const std::vector<TNetPlayerResult>& Results() const { return FResults; }
  bool Scoring() const { return FEndedAt >= 0; }
  // Back to the lobby, for everyone.
  void PlayAgain();

 private:
  void Connected(int32_t Peer, const std::string& Address);
  void Received(int32_t Peer, const std::string& Text);
  void Closed(int32_t Peer);
  // Tells Peer the reason, disconnects it and lets it leave.
  void Drop(int32_t Peer, TNetMessageType Type, TNetReason Reason);
  void Send(int32_t Peer, const TNetMessage& Message);
  void SendAll(const TNetMessage& Message);
  void SendLobby();
  void Score();

  TNetHost FHost;
  std::string FJoinCode;
  TNetClock FClock;
  TNetEvents FEvents;
  std::unique_ptr<TNetServer> FServer;
  std::map<int32_t, std::string> FAddresses;  // connected peers
  std::map<int32_t, bool> FWordsSent;         // players of the game: sent their last words
  int32_t FMaxLetters = static_cast<int32_t>(MaxWordLength);
  int64_t FEndedAt = -1;
  std::vector<TNetPlayerResult> FResults;
};

enum TNetClientState : uint8_t {
  csConnecting,  // connecting and saying hello
  csLobby,       // in the lobby
  csPlaying,     // a game runs
  csEnded,       // the game ended, results awaited or shown
  csClosed       // refused, disconnected or left
};

class TNetClientSession {
 public:
  TNetClientSession(std::string Name, std::string Code, TNetClock Clock);
  // Says bye and closes.
  ~TNetClientSession();

  std::function<void()> OnLobby;  // joined, or the player list changed, or back after "again"
  // A game starts at StartAt on this program's clock.
  std::function<void(const std::string& BoardCode, int32_t GameTime, int64_t StartAt)> OnStart;
  std::function<void(const std::vector<TNetPlayerResult>& Results)> OnResults;
  // The connection ended; Reason says why (nrHostLeft when the host closed or was lost).
  std::function<void(TNetReason Reason)> OnClosed;

  void Open(const TMakeNetClient& Make, const std::string& Host, uint16_t Port);
  TNetClientState State() const { return FState; }
  const std::vector<std::string>& Players() const { return FPlayers; }
  // Joined while a game ran: plays from the next game on.
  bool Waiting() const { return FWaiting; }
  // The host's clock minus this program's, from the ping with the shortest round trip.
  int64_t ClockOffset() const { return FOffset; }
  int64_t RoundTrip() const { return FRoundTrip; }

  // Sends a word found in the running game.
  void SendWord(const std::string& Word);
  // The game ended here: sends every word found.
  void EndGame(const std::vector<std::string>& Words);
  // Measures the round trip again.
  void Ping();
  // Leaves: says bye and closes; no event follows.
  void Close();

 private:
  void Received(const std::string& Text);
  void Closed(TNetReason Reason);
  void Send(const TNetMessage& Message);

  std::string FName;
  std::string FCode;
  TNetClock FClock;
  TNetEvents FEvents;
  std::unique_ptr<TNetClient> FClient;
  TNetClientState FState = csClosed;
  std::vector<std::string> FPlayers;
  bool FWaiting = false;
  int64_t FOffset = 0;
  int64_t FRoundTrip = -1;
};
