/*
 * Runs both ends of a networked game on top of transport callbacks. The host session routes the
 * server's connect, message and close events to Connected, Received and Closed, keeps FAddresses
 * for every connected peer and leaves lobby and game rules to FHost; each incoming message is
 * rate-checked and parsed before it is acted on, and the host's rejections all go through Drop. A
 * host game runs Start, then EndGame records the end, Poll waits until every player has sent its
 * words or NetWordsWait has passed, and Score sends the results. The client session tracks the
 * same game through FState, moving from connecting to lobby, playing, ended or closed as host
 * messages arrive.
 */
#include "network/uNetSession.h"

#include <algorithm>

// --- The host -------------------------------------------------------------------------------

TNetHostSession::TNetHostSession(std::string HostName, std::string JoinCode, TNetClock Clock)
    : FHost(std::move(HostName), JoinCode), FJoinCode(std::move(JoinCode)), FClock(std::move(Clock)) {
  // The lambdas capture this; the server created in Open receives &FEvents, and the destructor
  // closes that server.
  FEvents.OnConnected = [this](int32_t Peer, const std::string& Address) { Connected(Peer, Address); };
  FEvents.OnMessage = [this](int32_t Peer, const std::string& Text) { Received(Peer, Text); };
  FEvents.OnClosed = [this](int32_t Peer) { Closed(Peer); };
}

TNetHostSession::~TNetHostSession() {
  if (!FServer) return;
  // The bye goes out through SendAll, so only joined peers get it, before Close ends the
  // connections.
  SendAll(TNetMessage{.Type = nmBye, .Reason = nrHostLeft});
  FServer->Close();
}

uint16_t TNetHostSession::Open(const TMakeNetServer& Make, uint16_t Port) {
  FServer.reset(Make(&FEvents));
  // A null server from Make and a failed Listen both end with 0 and FServer reset, so Send and
  // SendAll then do nothing.
  const uint16_t Listening = FServer ? FServer->Listen(Port, MaxNetMessageBytes) : 0;
  if (Listening == 0) FServer.reset();
  return Listening;
}

void TNetHostSession::Send(int32_t Peer, const TNetMessage& Message) {
  if (FServer) FServer->Send(Peer, WriteNetMessage(Message));
}

void TNetHostSession::SendAll(const TNetMessage& Message) {
  const std::string Text = WriteNetMessage(Message);
  // Peers that connected but have not yet said hello are skipped.
  for (const auto& [Peer, Address] : FAddresses)
    if (FHost.Joined(Peer) && FServer) FServer->Send(Peer, Text);
}

void TNetHostSession::SendLobby() {
  SendAll(TNetMessage{.Type = nmLobby, .Players = FHost.PlayerNames()});
  if (OnChanged) OnChanged();
}

void TNetHostSession::Connected(int32_t Peer, const std::string& Address) {
  FAddresses[Peer] = Address;
}

// The reason is sent before the disconnect, while the peer can still receive it; WasJoined is read
// before Leave, so the lobby is rebroadcast only when a listed player went away.
void TNetHostSession::Drop(int32_t Peer, TNetMessageType Type, TNetReason Reason) {
  Send(Peer, TNetMessage{.Type = Type, .Reason = Reason});
  const bool WasJoined = FHost.Joined(Peer);
  FAddresses.erase(Peer);
  if (FServer) FServer->Disconnect(Peer);
  FHost.Leave(Peer);
  if (WasJoined) SendLobby();
}

void TNetHostSession::Closed(int32_t Peer) {
  const bool WasJoined = FHost.Joined(Peer);
  FAddresses.erase(Peer);
  FHost.Leave(Peer);
  if (WasJoined) SendLobby();
}

void TNetHostSession::Received(int32_t Peer, const std::string& Text) {
  const auto Known = FAddresses.find(Peer);
  // A peer already dropped or closed is ignored.
  if (Known == FAddresses.end()) return;
  const int64_t Now = FClock();
  // Every message counts toward the flood limit, even one that does not read.
  if (!FHost.CountMessage(Peer, Now)) return Drop(Peer, nmBye, nrFlood);
  // FMaxLetters bounds word length while a game runs (Start sets it from the board) and is
  // MaxWordLength otherwise.
  const TNetRead Read = ReadNetMessage(Text, FMaxLetters);
  const bool Joined = FHost.Joined(Peer);
  // A peer not yet joined is refused; a joined one gets bye.
  if (Read.Error != nrNone) return Drop(Peer, Joined ? nmBye : nmRefuse, Read.Error);
  const TNetMessage& Message = Read.Message;
  if (!Joined && Message.Type != nmHello) return Drop(Peer, nmRefuse, nrOrder);
  switch (Message.Type) {
    case nmHello: {
      // A second hello from a joined peer is an order error.
      if (Joined) return Drop(Peer, nmBye, nrOrder);
      const TNetHost::TJoin Join = FHost.Join(Peer, Known->second, Message.Name, Message.Code, Now);
      if (Join.Refusal != nrNone) return Drop(Peer, nmRefuse, Join.Refusal);
      // Welcome echoes the name and whether the peer must wait for the next game; then every
      // joined peer, the new one included, gets the lobby.
      Send(Peer, TNetMessage{.Type = nmWelcome, .Name = Message.Name, .Waiting = Join.Waiting});
      return SendLobby();
    }
    case nmPing:
      // Echoes the client's Time and adds the host's clock, from which the client computes its
      // offset.
      return Send(Peer, TNetMessage{.Type = nmPong, .Time = Message.Time, .HostTime = Now});
    case nmWord:
      // Only a word not on the board drops the peer; any other result of AddWord is accepted
      // silently, and peers' words carry time 0.
      if (FHost.AddWord(Peer, Message.Word, 0) == wrNotOnBoard) return Drop(Peer, nmBye, nrWord);
      return;
    case nmWords:
      for (const std::string& Word : Message.Words)
        if (FHost.AddWord(Peer, Word, 0) == wrNotOnBoard) return Drop(Peer, nmBye, nrWord);
      // Only players joined at Start have an entry, so a late joiner's words never enter the wait
      // set.
      if (FWordsSent.contains(Peer)) FWordsSent[Peer] = true;
      return;
    case nmBye:
      // The peer leaves on its own request: no reply, only the disconnect and the same cleanup as
      // a closed connection.
      FAddresses.erase(Peer);
      if (FServer) FServer->Disconnect(Peer);
      return Closed(Peer);
    default:  // messages only the host sends
      return Drop(Peer, nmBye, nrOrder);
  }
}

int64_t TNetHostSession::Start(const TBoard& Board, const TCubes& Cubes, const TWordList* List,
                               const std::string& BoardCode, int32_t GameTime) {
  FHost.Start(Board, Cubes, List);
  TTypedPlay Play;
  // A TTypedPlay is built only to learn the longest possible word on this board, which then bounds
  // incoming messages.
  Play.Start(Board, Cubes, List);
  FMaxLetters = Play.MaxLetters();
  FEndedAt = -1;
  FResults.clear();
  FWordsSent.clear();
  for (const auto& [Peer, Address] : FAddresses)
    if (FHost.Joined(Peer)) FWordsSent[Peer] = false;
  // Example: with the clock at 5000 and NetStartLead 1000, the game starts at 6000 on the host's
  // clock.
  const int64_t StartAt = FClock() + NetStartLead;
  SendAll(TNetMessage{.Type = nmStart, .Board = BoardCode, .GameTime = GameTime, .Time = StartAt});
  return StartAt;
}

void TNetHostSession::EndGame() {
  // A second call, or a call with no game running, keeps the first end time.
  if (FHost.Running() && FEndedAt < 0) FEndedAt = FClock();
}

bool TNetHostSession::Poll() {
  if (FEndedAt < 0) return false;
  const bool AllSent = std::all_of(FWordsSent.begin(), FWordsSent.end(), [this](const auto& Entry) {
    // A player who left since Start counts as done, so a departure does not hold up scoring.
    return Entry.second || !FHost.Joined(Entry.first);
  });
  // Example: EndGame at 10000, and one player silent; Poll at 10300 returns false, while at 10500
  // it scores anyway.
  if (!AllSent && FClock() - FEndedAt < NetWordsWait) return false;
  Score();
  return true;
}

void TNetHostSession::Score() {
  // Clearing FEndedAt first makes Scoring false and keeps later Poll calls from scoring again;
  // FMaxLetters goes back to the lobby bound.
  FEndedAt = -1;
  FResults = FHost.Finish();
  FMaxLetters = static_cast<int32_t>(MaxWordLength);
  SendAll(TNetMessage{.Type = nmResults, .Results = FResults});
  if (OnChanged) OnChanged();
}

void TNetHostSession::PlayAgain() {
  FHost.PlayAgain();
  FEndedAt = -1;
  // Results() is empty again in the lobby; the lobby list follows the "again" message.
  FResults.clear();
  SendAll(TNetMessage{.Type = nmAgain});
  SendLobby();
}

// --- The player -----------------------------------------------------------------------------

TNetClientSession::TNetClientSession(std::string Name, std::string Code, TNetClock Clock)
    : FName(std::move(Name)), FCode(std::move(Code)), FClock(std::move(Clock)) {
  // On connect the client says hello with its name and code and pings at once, so a clock offset
  // is known before any start.
  FEvents.OnConnected = [this](int32_t, const std::string&) {
    FState = csConnecting;
    Send(TNetMessage{.Type = nmHello, .Name = FName, .Code = FCode});
    Ping();
  };
  FEvents.OnMessage = [this](int32_t, const std::string& Text) { Received(Text); };
  // Any close from the transport is reported as nrHostLeft.
  FEvents.OnClosed = [this](int32_t) { Closed(nrHostLeft); };
}

TNetClientSession::~TNetClientSession() {
  Close();
}

void TNetClientSession::Open(const TMakeNetClient& Make, const std::string& Host, uint16_t Port) {
  FClient.reset(Make(&FEvents));
  // A null client closes at once, so OnClosed fires with nrHostLeft.
  if (!FClient) return Closed(nrHostLeft);
  FState = csConnecting;
  FClient->Open(Host, Port, MaxNetMessageBytes);
}

void TNetClientSession::Send(const TNetMessage& Message) {
  // Nothing is sent once closed.
  if (FClient && FState != csClosed) FClient->Send(WriteNetMessage(Message));
}

void TNetClientSession::SendWord(const std::string& Word) {
  // A player that joined during a game sends nothing in it.
  if (FState == csPlaying && !FWaiting) Send(TNetMessage{.Type = nmWord, .Word = Word});
}

void TNetClientSession::EndGame(const std::vector<std::string>& Words) {
  if (FState != csPlaying) return;
  // The state moves first, so a second EndGame call sends nothing.
  FState = csEnded;
  if (!FWaiting) Send(TNetMessage{.Type = nmWords, .Words = Words});
}

void TNetClientSession::Ping() {
  Send(TNetMessage{.Type = nmPing, .Time = FClock()});
}

void TNetClientSession::Close() {
  if (!FClient) return;
  // Close says bye and sets csClosed without calling OnClosed; a later close event from the
  // transport then returns early in Closed.
  Send(TNetMessage{.Type = nmBye, .Reason = nrLeft});
  FClient->Close();
  FState = csClosed;
}

void TNetClientSession::Closed(TNetReason Reason) {
  // Keeps the reason from being reported twice.
  if (FState == csClosed) return;
  FState = csClosed;
  if (FClient) FClient->Close();
  if (OnClosed) OnClosed(Reason);
}

void TNetClientSession::Received(const std::string& Text) {
  if (FState == csClosed) return;
  // The client reads with the full MaxWordLength bound, since it does not know the host's board
  // limit.
  const TNetRead Read = ReadNetMessage(Text, static_cast<int32_t>(MaxWordLength));
  if (Read.Error != nrNone) {
    Send(TNetMessage{.Type = nmBye, .Reason = Read.Error});
    return Closed(Read.Error);
  }
  const TNetMessage& Message = Read.Message;
  // Joined means a welcome has arrived; csClosed never gets here.
  const bool Joined = FState != csConnecting;
  switch (Message.Type) {
    case nmWelcome:
      if (Joined) break;
      FWaiting = Message.Waiting;
      FState = csLobby;
      return;
    case nmRefuse:
    case nmBye:
      return Closed(Message.Reason);
    case nmPong: {
      const int64_t Now = FClock();
      const int64_t RoundTrip = Now - Message.Time;
      // A pong echoing a time later than now is out of order and ends the connection below.
      if (RoundTrip < 0) break;
      // Keeps the sample with the shortest round trip and assumes the host stamped its time
      // halfway. Example: sent at 1000, answered at 1100 with HostTime 5070: round trip 100,
      // offset 5070 - 1050 = 4020.
      if (FRoundTrip < 0 || RoundTrip <= FRoundTrip) {
        FRoundTrip = RoundTrip;
        FOffset = Message.HostTime - (Message.Time + RoundTrip / 2);
      }
      return;
    }
    case nmLobby:
      if (!Joined) break;
      FPlayers = Message.Players;
      if (OnLobby) OnLobby();
      return;
    case nmStart:
      if (!Joined) break;
      FWaiting = false;
      FState = csPlaying;
      // The host's start time moves onto this clock by subtracting the offset: host 10000 with
      // offset 4020 gives 5980 here.
      if (OnStart) OnStart(Message.Board, Message.GameTime, Message.Time - FOffset);
      return;
    case nmResults:
      if (!Joined) break;
      // A waiting player ignores results of a game it did not play and stays in the lobby state.
      if (FWaiting) return;  // a game this player did not play
      FState = csEnded;
      if (OnResults) OnResults(Message.Results);
      return;
    case nmAgain:
      if (!Joined) break;
      FWaiting = false;
      FState = csLobby;
      if (OnLobby) OnLobby();
      return;
    case nmPing:
      return Send(TNetMessage{.Type = nmPong, .Time = Message.Time, .HostTime = FClock()});
    default:
      break;
  }
  // Any message not allowed in the current state ends here: bye with nrOrder, then close.
  Send(TNetMessage{.Type = nmBye, .Reason = nrOrder});
  Closed(nrOrder);
}
