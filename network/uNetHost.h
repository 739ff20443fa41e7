// The host's lobby and game as a plain model, without any network: the transport hands it
// each peer's join, words and leaving with the time, and sends what it answers. A peer is
// checked before anything it sends changes the model: it must have joined with the right
// code and a free valid name, its address must not be blocked, and it may send at most
// MaxNetMessagesPerSecond messages a second. Three wrong join codes from one address within
// a minute block that address for a minute. A player who joins while a game runs waits in
// the lobby for the next game. Times are milliseconds of any steady clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/uCubes.h"
#include "game/uTypedPlay.h"
#include "game/uWordList.h"
#include "network/uNetMessage.h"
#include "network/uNetScore.h"

inline constexpr int32_t MaxNetMessagesPerSecond = 50;
inline constexpr int32_t NetWrongCodesToBlock = 3;
inline constexpr int64_t NetBlockMilliseconds = 60 * 1000;
// The host's own peer number: the host plays as a player too.
inline constexpr int32_t NetHostPeer = 0;

// A join code of four digits from a random number.
std::string NetJoinCode(uint64_t Random);

class TNetHost {
 public:
  // A lobby of the host called HostName (a valid name) offering the join code JoinCode.
  TNetHost(std::string HostName, std::string JoinCode);

  struct TJoin {
    TNetReason Refusal = nrNone;  // nrNone when the peer joined
    bool Waiting = false;         // joined while a game runs: plays from the next one on
  };
  // The peer Peer (a number the transport gives, not NetHostPeer) at Address asks to join.
  TJoin Join(int32_t Peer, const std::string& Address, const std::string& Name, const std::string& Code, int64_t Now);
  // The peer left or lost its connection: in a game it stays in the results as left, with
  // the words it sent; in the lobby it is gone. Unknown peers are ignored.
  void Leave(int32_t Peer);
  // Counts a message of Peer received at Now; false when the peer sent too many a second and
  // must be disconnected (nrFlood).
  bool CountMessage(int32_t Peer, int64_t Now);

  // The names in the lobby, the host's first, in the order joined (waiting players included,
  // players who left during the game not).
  std::vector<std::string> PlayerNames() const;
  int32_t PlayerCount() const { return static_cast<int32_t>(PlayerNames().size()); }
  bool Joined(int32_t Peer) const;
  bool Running() const { return FRunning; }

  // Starts a game on Board with every player in the lobby, waiting ones included. Cubes and
  // List as for TTypedPlay::Start (List must outlive the game).
  void Start(const TBoard& Board, const TCubes& Cubes, const TWordList* List);
  // A word that Peer found. wrNotOnBoard means the peer is at fault (its own program checks
  // the board before sending) and must be disconnected with nrWord; the other refusals only
  // mean the word does not count. A word of a peer that has not joined or waits for the next
  // game is refused with wrGameOver.
  TWordRefusal AddWord(int32_t Peer, const std::string& Word, int32_t TimeFound);
  // Ends the game and scores it: the players in the order joined, left ones included.
  std::vector<TNetPlayerResult> Finish();
  // Back to the lobby: the players who left are gone.
  void PlayAgain();

 private:
  struct TPeer {
    int32_t Id = 0;
    std::string Name;
    bool Waiting = false;
    bool Left = false;
    std::unique_ptr<TTypedPlay> Play;
    int64_t WindowStart = 0;
    int32_t WindowMessages = 0;
  };
  struct TAddress {
    std::vector<int64_t> WrongCodes;  // times of the wrong codes within the last minute
    int64_t BlockedUntil = 0;
  };
  TPeer* FindPeer(int32_t Peer);
  const TPeer* FindPeer(int32_t Peer) const;
  bool NameTaken(const std::string& Name) const;
  // Counts a wrong code from Address; forgets addresses with nothing within the last minute.
  void WrongCode(const std::string& Address, int64_t Now);

  std::string FJoinCode;
  std::vector<TPeer> FPeers;  // the host first
  std::map<std::string, TAddress> FAddresses;
  bool FRunning = false;
};
