/*
 * Tracks the peers of a hosted network game, with the host always first, and decides who may join.
 * Join refuses blocked addresses, wrong codes, duplicate peers, bad or taken names and a full
 * room, and WrongCode blocks an address after repeated wrong codes. A game runs from Start to
 * Finish: peers who join meanwhile wait for the next game, and peers who leave stay marked Left so
 * Finish still scores them, until PlayAgain removes them.
 */
#include "network/uNetHost.h"

#include <algorithm>

#include "game/uWordList.h"

// Keeps the last four decimal digits, zero-padded: 42 gives 0042.
std::string NetJoinCode(uint64_t Random) {
  std::string Code = std::to_string(Random % 10000);
  return std::string(4 - Code.size(), '0') + Code;
}

namespace {

// Compares the codes in a time that does not depend on where they differ.
bool SameCode(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  unsigned char Difference = 0;
  for (size_t i = 0; i < A.size(); ++i) Difference |= static_cast<unsigned char>(A[i] ^ B[i]);
  return Difference == 0;
}

}  // namespace

TNetHost::TNetHost(std::string HostName, std::string JoinCode) : FJoinCode(std::move(JoinCode)) {
  TPeer Host;
  Host.Id = NetHostPeer;
  Host.Name = std::move(HostName);
  FPeers.push_back(std::move(Host));
}

// Peers marked Left are not found, so Joined, AddWord and the join-order check treat them as gone.
TNetHost::TPeer* TNetHost::FindPeer(int32_t Peer) {
  for (TPeer& Each : FPeers)
    if (Each.Id == Peer && !Each.Left) return &Each;
  return nullptr;
}

const TNetHost::TPeer* TNetHost::FindPeer(int32_t Peer) const {
  return const_cast<TNetHost*>(this)->FindPeer(Peer);
}

bool TNetHost::NameTaken(const std::string& Name) const {
  const std::string Folded = FoldedText(Name);
  return std::any_of(FPeers.begin(), FPeers.end(),
                     [&](const TPeer& Peer) { return !Peer.Left && FoldedText(Peer.Name) == Folded; });
}

void TNetHost::WrongCode(const std::string& Address, int64_t Now) {
  // Addresses with no running block and only expired wrong codes are dropped first.
  std::erase_if(FAddresses, [Now](const auto& Entry) {
    const TAddress& Known = Entry.second;
    return Known.BlockedUntil <= Now &&
           std::all_of(Known.WrongCodes.begin(), Known.WrongCodes.end(),
                       [Now](int64_t Time) { return Now - Time >= NetBlockMilliseconds; });
  });
  TAddress& Known = FAddresses[Address];
  std::erase_if(Known.WrongCodes, [Now](int64_t Time) { return Now - Time >= NetBlockMilliseconds; });
  Known.WrongCodes.push_back(Now);
  // Reaching NetWrongCodesToBlock recent wrong codes blocks the address, and its count starts
  // over.
  if (static_cast<int32_t>(Known.WrongCodes.size()) >= NetWrongCodesToBlock) {
    Known.BlockedUntil = Now + NetBlockMilliseconds;
    Known.WrongCodes.clear();
  }
}

TNetHost::TJoin TNetHost::Join(int32_t Peer, const std::string& Address, const std::string& Name,
                               const std::string& Code, int64_t Now) {
  TJoin Result;
  const auto Known = FAddresses.find(Address);
  // Blocked addresses are refused before the code check, so guesses made during a block are not
  // counted. The code comes before every other check, so those other refusals only reach callers
  // who know it.
  if (Known != FAddresses.end() && Known->second.BlockedUntil > Now) {
    Result.Refusal = nrBlocked;
  } else if (!SameCode(Code, FJoinCode)) {
    WrongCode(Address, Now);
    Result.Refusal = nrCode;
  } else if (Peer == NetHostPeer || FindPeer(Peer)) {
    Result.Refusal = nrOrder;
  } else if (!IsValidNetName(Name)) {
    Result.Refusal = nrName;
  } else if (NameTaken(Name)) {
    Result.Refusal = nrNameTaken;
  } else if (PlayerCount() >= MaxNetPlayers) {
    Result.Refusal = nrFull;
  } else {
    TPeer Joined;
    Joined.Id = Peer;
    Joined.Name = Name;
    // A peer who joins during a game waits for the next Start.
    Joined.Waiting = FRunning;
    Joined.WindowStart = Now;
    FPeers.push_back(std::move(Joined));
    Result.Waiting = FRunning;
  }
  return Result;
}

void TNetHost::Leave(int32_t Peer) {
  TPeer* Found = Peer == NetHostPeer ? nullptr : FindPeer(Peer);
  if (!Found) return;
  // A playing peer is only marked Left, so Finish still scores it; a waiting peer, or any peer
  // between games, is removed. Leave ignores the host.
  if (FRunning && !Found->Waiting)
    Found->Left = true;
  else
    std::erase_if(FPeers, [Found](const TPeer& Each) { return &Each == Found; });
}

bool TNetHost::CountMessage(int32_t Peer, int64_t Now) {
  TPeer* Found = FindPeer(Peer);
  if (!Found) return true;  // not joined: the join itself is checked
  // A one-second window, restarted after 1000 ms or when the clock runs back; the message that
  // takes the count above MaxNetMessagesPerSecond within one window gets false.
  if (Now - Found->WindowStart >= 1000 || Now < Found->WindowStart) {
    Found->WindowStart = Now;
    Found->WindowMessages = 0;
  }
  return ++Found->WindowMessages <= MaxNetMessagesPerSecond;
}

std::vector<std::string> TNetHost::PlayerNames() const {
  std::vector<std::string> Names;
  for (const TPeer& Peer : FPeers)
    if (!Peer.Left) Names.push_back(Peer.Name);
  return Names;
}

bool TNetHost::Joined(int32_t Peer) const {
  return FindPeer(Peer) != nullptr;
}

void TNetHost::Start(const TBoard& Board, const TCubes& Cubes, const TWordList* List) {
  // After PlayAgain drops left peers and old plays, every peer, waiting ones included, gets a
  // fresh play on the same board.
  PlayAgain();
  for (TPeer& Peer : FPeers) {
    Peer.Waiting = false;
    Peer.Play = std::make_unique<TTypedPlay>();
    Peer.Play->Start(Board, Cubes, List);
  }
  FRunning = true;
}

TWordRefusal TNetHost::AddWord(int32_t Peer, const std::string& Word, int32_t TimeFound) {
  TPeer* Found = FindPeer(Peer);
  if (!FRunning || !Found || Found->Waiting || !Found->Play) return wrGameOver;
  return Found->Play->Submit(Word, TimeFound);
}

std::vector<TNetPlayerResult> TNetHost::Finish() {
  std::vector<TNetPlayerWords> Players;
  for (const TPeer& Peer : FPeers) {
    // Waiting peers are skipped; left peers are scored with their Left flag.
    if (Peer.Waiting || !Peer.Play) continue;
    Peer.Play->Finish();
    Players.push_back(TNetPlayerWords{Peer.Name, Peer.Left, Peer.Play->Found()});
  }
  FRunning = false;
  return ScoreNetGame(Players);
}

void TNetHost::PlayAgain() {
  FRunning = false;
  std::erase_if(FPeers, [](const TPeer& Peer) { return Peer.Left; });
  for (TPeer& Peer : FPeers) Peer.Play.reset();
}
