// The host's and the player's sessions over a transport of the test's own, which records what
// each side sends and lets the test deliver messages and ends of connections.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "network/uNetSession.h"
#include "tests/network/NetTestBoard.h"

namespace {

// Stands in for the listening socket: it keeps the event sink the session hands over, so a test
// can fire connections and messages, and it records every message sent, decoded back into a
// TNetMessage.
class TFakeServer final : public TNetServer {
 public:
  explicit TFakeServer(const TNetEvents* Events) : Events(Events) {}
  // Echoes the requested port as the bound one and keeps the size limit so a test can check what
  // the session asked for.
  uint16_t Listen(uint16_t Port, uint64_t MaxMessageBytes) override {
    Limit = MaxMessageBytes;
    return Port;
  }
  void Send(int32_t Peer, const std::string& Text) override {
    // Fails the test if the session writes to a peer after disconnecting it.
    ASSERT_FALSE(Disconnected.contains(Peer)) << "sent after disconnecting: " << Text;
    Sent[Peer].push_back(ReadNetMessage(Text, 64).Message);
  }
  void Disconnect(int32_t Peer) override { Disconnected.insert(Peer); }
  void Close() override { Closed = true; }

  const TNetEvents* Events;
  uint64_t Limit = 0;
  std::map<int32_t, std::vector<TNetMessage>> Sent;
  std::set<int32_t> Disconnected;
  bool Closed = false;
};

// Client-side twin of the fake server: records the address opened and each message sent, decoded,
// and lets the test drive events through the kept sink.
class TFakeClient final : public TNetClient {
 public:
  explicit TFakeClient(const TNetEvents* Events) : Events(Events) {}
  void Open(const std::string& HostName, uint16_t PortNumber, uint64_t) override {
    Host = HostName;
    Port = PortNumber;
  }
  void Send(const std::string& Text) override { Sent.push_back(ReadNetMessage(Text, 64).Message); }
  void Close() override { Closed = true; }

  const TNetEvents* Events;
  std::string Host;
  uint16_t Port = 0;
  std::vector<TNetMessage> Sent;
  bool Closed = false;
};

class NetSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildNetTestBoard(Cubes, Board, List);
    // Open takes a factory that receives the session's event sink; the fake keeps it and returns
    // the port asked for, so 47123 comes back.
    ASSERT_EQ(Host.Open([this](const TNetEvents* Events) { return Server = new TFakeServer(Events); }, 47123), 47123);
    Host.OnChanged = [this] { ++Changes; };
  }
  // Peer Peer connects from Address and says Text.
  void Say(int32_t Peer, const std::string& Text, const std::string& Address = "127.0.0.1") {
    if (!Connected.contains(Peer)) {
      Connected.insert(Peer);
      Server->Events->OnConnected(Peer, Address);
    }
    Server->Events->OnMessage(Peer, Text);
  }
  void Hello(int32_t Peer, const std::string& Name, const std::string& Code = "0042") {
    Say(Peer, WriteNetMessage(TNetMessage{.Type = nmHello, .Name = Name, .Code = Code}));
  }
  // The most recent message the session sent to Peer; throws through at() if it sent none.
  const TNetMessage& LastTo(int32_t Peer) { return Server->Sent.at(Peer).back(); }

  int64_t Now = 5000;
  TCubes Cubes;
  TBoard Board;
  TWordList List;
  // The host joins under its own name and code, and its clock reads Now, so tests move time just
  // by changing Now.
  TNetHostSession Host{"Host", "0042", [this] { return Now; }};
  TFakeServer* Server = nullptr;
  std::set<int32_t> Connected;
  int32_t Changes = 0;
};

TEST_F(NetSessionTest, JoinsAndRefusesWithReasons) {
  // The server is opened with the session's message size limit.
  EXPECT_EQ(Server->Limit, MaxNetMessageBytes);
  Hello(1, "Ann");
  // A good hello gets exactly two messages: a welcome echoing the name, then the lobby with the
  // host listed first.
  ASSERT_EQ(Server->Sent[1].size(), 2u);
  EXPECT_EQ(Server->Sent[1][0], (TNetMessage{.Type = nmWelcome, .Name = "Ann"}));
  EXPECT_EQ(LastTo(1), (TNetMessage{.Type = nmLobby, .Players = {"Host", "Ann"}}));

  struct TCase {
    const char* What;
    std::string Text;
    TNetMessageType Type;
    TNetReason Reason;
  };
  // The name check ignores case, so "ann" is refused while Ann is in; any message other than hello
  // before joining is an order error.
  const TCase Cases[] = {
      {"wrong code", WriteNetMessage({.Type = nmHello, .Name = "Bob", .Code = "1234"}), nmRefuse, nrCode},
      {"duplicate name", WriteNetMessage({.Type = nmHello, .Name = "ann", .Code = "0042"}), nmRefuse, nrNameTaken},
      {"a word before joining", WriteNetMessage({.Type = nmWord, .Word = "CAT"}), nmRefuse, nrOrder},
      {"garbage", "\x01\x02 garbage", nmRefuse, nrGarbage},
      {"newer version", "{\"v\":7,\"type\":\"hello\"}", nmRefuse, nrVersion},
      {"unknown type", "{\"v\":1,\"type\":\"chat\",\"text\":\"hi\"}", nmRefuse, nrUnknownType},
      {"a name of 1,000 characters", "{\"v\":1,\"type\":\"hello\",\"name\":\"" + std::string(1000, 'x') + "\",\"code\":\"0042\"}",
       nmRefuse, nrField},
  };
  // Each case uses a fresh peer from 11 up and an address of its own, so the single wrong code
  // here does not count toward blocking any address.
  int32_t Peer = 10;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    ++Peer;
    Say(Peer, Case.Text, "192.0.2." + std::to_string(Peer));
    // A refused peer hears one refusal with its reason and is disconnected, while Ann's count
    // stays at two because the lobby is not resent.
    ASSERT_EQ(Server->Sent[Peer].size(), 1u);
    EXPECT_EQ(LastTo(Peer), (TNetMessage{.Type = Case.Type, .Reason = Case.Reason}));
    EXPECT_TRUE(Server->Disconnected.contains(Peer));
    EXPECT_EQ(Host.Host().PlayerNames(), (std::vector<std::string>{"Host", "Ann"}));
    EXPECT_EQ(Server->Sent[1].size(), 2u) << "the others hear nothing";
  }

  // Three wrong codes from one address block it, and only it.
  for (int32_t Try = 0; Try < 3; ++Try) Hello(20 + Try, "Eve", "9999");
  // Peers 20 to 22 gave wrong codes from the default address; a fourth peer from there is refused
  // as blocked even with the right code.
  Hello(23, "Eve");
  EXPECT_EQ(LastTo(23), (TNetMessage{.Type = nmRefuse, .Reason = nrBlocked}));
}

TEST_F(NetSessionTest, DisconnectsAJoinedPeerThatMisbehaves) {
  Hello(1, "Ann");
  Hello(2, "Bob");
  // A ten-megabyte word is rejected with a bye for its length, and Ann then gets a lobby without
  // Bob.
  Say(2, "{\"v\":1,\"type\":\"word\",\"word\":\"" + std::string(10 * 1024 * 1024, 'A') + "\"}");
  EXPECT_EQ(LastTo(2), (TNetMessage{.Type = nmBye, .Reason = nrTooLong}));
  EXPECT_TRUE(Server->Disconnected.contains(2));
  EXPECT_EQ(LastTo(1), (TNetMessage{.Type = nmLobby, .Players = {"Host", "Ann"}}));

  Hello(3, "Cy");
  // Now never moves, so every ping lands in the same second; the 10,000 cap only bounds the loop
  // if the flood limit never acts.
  for (int32_t i = 0; i < 10'000 && !Server->Disconnected.contains(3); ++i)
    Say(3, WriteNetMessage({.Type = nmPing, .Time = i}));
  // Cy gets welcome and lobby, one pong for each ping the per-second limit allows, then the flood
  // bye.
  EXPECT_EQ(Server->Sent[3].size(), 2u + MaxNetMessagesPerSecond + 1) << "welcome, lobby, a pong a message, bye";
  EXPECT_EQ(LastTo(3), (TNetMessage{.Type = nmBye, .Reason = nrFlood}));

  Hello(4, "Dee");
  // A lobby message is one only the host sends, so a player sending it is an order error; by now
  // the player list is back to the host and Ann.
  Say(4, WriteNetMessage({.Type = nmLobby, .Players = {"Dee"}}));
  EXPECT_EQ(LastTo(4), (TNetMessage{.Type = nmBye, .Reason = nrOrder})) << "a message only the host sends";
  EXPECT_EQ(Host.Host().PlayerNames(), (std::vector<std::string>{"Host", "Ann"}));
}

TEST_F(NetSessionTest, PlaysAGameAndScoresWhenTheWordsAreIn) {
  Hello(1, "Ann");
  Hello(2, "Bob");
  Hello(3, "Cy");
  Hello(6, "Dan");
  // Start returns the agreed start time on the host's clock, Now plus NetStartLead, and sends it
  // to every joined player with the board code and the game time.
  const int64_t StartAt = Host.Start(Board, Cubes, &List, "4x4-RQX-7J76T6SAB92", 10);
  EXPECT_EQ(StartAt, Now + NetStartLead);
  EXPECT_EQ(LastTo(2), (TNetMessage{.Type = nmStart, .Board = "4x4-RQX-7J76T6SAB92", .GameTime = 10, .Time = StartAt}));
  // A player joining after the start is welcomed flagged as waiting; Late is not scored, yet hears
  // the results and is in the next lobby.
  Hello(4, "Late");
  EXPECT_TRUE(Server->Sent[4][0].Waiting);

  Host.AddOwnWord("CAT", 100);
  Say(1, WriteNetMessage({.Type = nmWord, .Word = "CAT"}));
  Say(1, WriteNetMessage({.Type = nmWord, .Word = "QUIET"}));
  Say(2, WriteNetMessage({.Type = nmWord, .Word = "DOG"}));
  // Bob's lost connection keeps him in the results as left, with his one word DOG.
  Server->Events->OnClosed(2);  // Bob's connection is lost
  Say(3, WriteNetMessage({.Type = nmWord, .Word = "ZZZ"}));
  // A word not on the board or longer than the board's longest word costs Cy and Dan their
  // connection and all their words.
  EXPECT_EQ(LastTo(3), (TNetMessage{.Type = nmBye, .Reason = nrWord})) << "a word not on the board";
  Say(6, WriteNetMessage({.Type = nmWord, .Word = "ABCDEFGHIJKLMNOPQR"}));
  EXPECT_EQ(LastTo(6), (TNetMessage{.Type = nmBye, .Reason = nrField})) << "longer than the board's longest word";
  const size_t LateHeard = Server->Sent[4].size();
  Say(4, WriteNetMessage({.Type = nmWord, .Word = "BENT"}));
  EXPECT_EQ(Server->Sent[4].size(), LateHeard) << "a waiting player's word is ignored";

  // After EndGame the host waits up to NetWordsWait for each connected player's final list; one
  // millisecond short, with Ann's list missing, Poll still waits.
  Host.EndGame();
  Now += NetWordsWait - 1;
  EXPECT_FALSE(Host.Poll()) << "Ann has not sent her words yet";
  // Ann's final list adds CATS, so she scores QUIET 2 plus CATS 1, while CAT is shared with the
  // host's own word and scores 0 for both.
  Say(1, WriteNetMessage({.Type = nmWords, .Words = {"CAT", "QUIET", "CATS"}}));
  EXPECT_TRUE(Host.Poll());
  const std::vector<TNetPlayerResult> Expected = {{"Host", 0, false, {"CAT"}, {0}},
                                                  {"Ann", 3, false, {"CAT", "QUIET", "CATS"}, {0, 2, 1}},
                                                  {"Bob", 1, true, {"DOG"}, {1}},
                                                  {"Cy", 0, true, {}, {}},
                                                  {"Dan", 0, true, {}, {}}};
  EXPECT_EQ(Host.Results(), Expected);
  EXPECT_EQ(LastTo(1), (TNetMessage{.Type = nmResults, .Results = Expected}));
  EXPECT_EQ(LastTo(4), (TNetMessage{.Type = nmResults, .Results = Expected}));
  // Poll reports scoring only once, so results are not sent again.
  EXPECT_FALSE(Host.Poll()) << "scored once";

  // PlayAgain sends an again message and then a lobby of the players still connected, Late
  // included and those who left gone.
  Host.PlayAgain();
  EXPECT_EQ(LastTo(1), (TNetMessage{.Type = nmLobby, .Players = {"Host", "Ann", "Late"}}));
  EXPECT_EQ(Server->Sent[1][Server->Sent[1].size() - 2], TNetMessage{.Type = nmAgain});
}

TEST_F(NetSessionTest, ScoresWithoutTheWordsOfASilentPlayer) {
  Hello(1, "Ann");
  Host.Start(Board, Cubes, &List, "4x4-RQX-7J76T6SAB92", 10);
  Say(1, WriteNetMessage({.Type = nmWord, .Word = "DOG"}));
  Host.EndGame();
  EXPECT_FALSE(Host.Poll());
  // Ann never sent a final list, so once NetWordsWait has passed the host scores the words she
  // sent during play; index 1 is Ann because the host comes first.
  Now += NetWordsWait;
  EXPECT_TRUE(Host.Poll());
  EXPECT_EQ(LastTo(1).Results.at(1), (TNetPlayerResult{"Ann", 1, false, {"DOG"}, {1}}));
}

TEST_F(NetSessionTest, TellsThePlayersWhenTheHostLeaves) {
  auto Leaving = std::make_unique<TNetHostSession>("Host", "0042", [this] { return Now; });
  TFakeServer* Other = nullptr;
  Leaving->Open([&Other](const TNetEvents* Events) { return Other = new TFakeServer(Events); }, 47123);
  Other->Events->OnConnected(1, "127.0.0.1");
  Other->Events->OnMessage(1, WriteNetMessage({.Type = nmHello, .Name = "Ann", .Code = "0042"}));
  std::vector<TNetMessage>* ToAnn = &Other->Sent[1];
  // Destroying the host session sends each joined player a bye for the host leaving.
  Leaving.reset();
  EXPECT_EQ(ToAnn->back(), (TNetMessage{.Type = nmBye, .Reason = nrHostLeft}));
}

// The player's side against a host played by the test.
class NetClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Player.OnLobby = [this] { ++Lobbies; };
    Player.OnStart = [this](const std::string& Code, int32_t Time, int64_t At) {
      Started = Code + " " + std::to_string(Time) + " " + std::to_string(At);
    };
    Player.OnResults = [this](const std::vector<TNetPlayerResult>& Results) { Scored = Results; };
    Player.OnClosed = [this](TNetReason Reason) { ClosedFor = Reason; };
    // Opening connects to the given host and port; the test then raises OnConnected itself, and
    // the session answers with a hello and a first clock ping.
    Player.Open([this](const TNetEvents* Events) { return Client = new TFakeClient(Events); }, "127.0.0.1", 47123);
    Client->Events->OnConnected(1, "127.0.0.1");
  }
  void Hear(const TNetMessage& Message) { Client->Events->OnMessage(1, WriteNetMessage(Message)); }

  int64_t Now = 1000;
  TNetClientSession Player{"Ann", "0042", [this] { return Now; }};
  TFakeClient* Client = nullptr;
  int32_t Lobbies = 0;
  std::string Started;
  std::vector<TNetPlayerResult> Scored;
  TNetReason ClosedFor = nrNone;
};

TEST_F(NetClientTest, JoinsMeasuresTheClockAndPlays) {
  EXPECT_EQ(Client->Host, "127.0.0.1");
  ASSERT_EQ(Client->Sent.size(), 2u);
  EXPECT_EQ(Client->Sent[0], (TNetMessage{.Type = nmHello, .Name = "Ann", .Code = "0042"}));
  // The ping carries the player's clock at sending, 1000, which the pong echoes back.
  EXPECT_EQ(Client->Sent[1], (TNetMessage{.Type = nmPing, .Time = 1000}));
  Now = 1040;  // a round trip of 40 ms; the host's clock read 90,000 halfway
  Hear({.Type = nmPong, .Time = 1000, .HostTime = 90'000});
  EXPECT_EQ(Player.RoundTrip(), 40);
  // The round trip is 1040 − 1000 = 40 and the host time is taken at the midpoint 1020, so the
  // offset is 90,000 − 1020 = 88,980.
  EXPECT_EQ(Player.ClockOffset(), 90'000 - 1020);
  Player.Ping();
  Now = 1200;  // a slower round trip does not replace the better measure
  // This round trip is 1200 − 1040 = 160, longer than 40, so the offset stays at its earlier
  // value.
  Hear({.Type = nmPong, .Time = 1040, .HostTime = 95'000});
  EXPECT_EQ(Player.ClockOffset(), 90'000 - 1020);

  Hear({.Type = nmWelcome, .Name = "Ann"});
  Hear({.Type = nmLobby, .Players = {"Host", "Ann"}});
  EXPECT_EQ(Player.State(), csLobby);
  EXPECT_EQ(Player.Players(), (std::vector<std::string>{"Host", "Ann"}));
  Hear({.Type = nmStart, .Board = "4x4-RQX-7J76T6SAB92", .GameTime = 10, .Time = 100'000});
  // The start time on the host's clock is moved to the player's clock by taking off the offset:
  // 100,000 − 88,980 = 11,020.
  EXPECT_EQ(Started, "4x4-RQX-7J76T6SAB92 10 " + std::to_string(100'000 - (90'000 - 1020)));
  Player.SendWord("CAT");
  EXPECT_EQ(Client->Sent.back(), (TNetMessage{.Type = nmWord, .Word = "CAT"}));
  // EndGame sends the whole word list, and after it SendWord sends nothing, so the last message
  // stays the word list.
  Player.EndGame({"CAT"});
  EXPECT_EQ(Client->Sent.back(), (TNetMessage{.Type = nmWords, .Words = {"CAT"}}));
  Player.SendWord("DOG");
  EXPECT_EQ(Client->Sent.back().Type, nmWords) << "nothing after the end";
  const std::vector<TNetPlayerResult> Results = {{"Host", 0, false, {}, {}}, {"Ann", 1, false, {"CAT"}, {1}}};
  Hear({.Type = nmResults, .Results = Results});
  EXPECT_EQ(Scored, Results);
  Hear({.Type = nmAgain});
  EXPECT_EQ(Player.State(), csLobby);
  EXPECT_EQ(ClosedFor, nrNone);
}

// Each way the session can end must report its reason, leave it closed with the client closed and
// never start a game.
TEST_F(NetClientTest, EndsWithTheReason) {
  struct TCase {
    const char* What;
    std::function<void(TFakeClient&)> Happen;
    TNetReason Expected;
  };
  const TCase Cases[] = {
      {"refused", [](TFakeClient& C) { C.Events->OnMessage(1, WriteNetMessage({.Type = nmRefuse, .Reason = nrCode})); },
       nrCode},
      {"host lost", [](TFakeClient& C) { C.Events->OnClosed(1); }, nrHostLeft},
      {"garbage", [](TFakeClient& C) { C.Events->OnMessage(1, "<html>"); }, nrGarbage},
      {"start before welcome",
       [](TFakeClient& C) {
         C.Events->OnMessage(1, WriteNetMessage({.Type = nmStart, .Board = "4x4-RQX-7J76T6SAB92", .GameTime = 5}));
       },
       nrOrder},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Reset so a case that never reaches OnClosed cannot pass on the value the previous case left.
    ClosedFor = nrNone;
    // Running SetUp again opens the session anew on a new fake client, so each case begins
    // connected but not yet welcomed.
    SetUp();
    Case.Happen(*Client);
    EXPECT_EQ(ClosedFor, Case.Expected);
    EXPECT_EQ(Player.State(), csClosed);
    EXPECT_TRUE(Client->Closed);
    EXPECT_TRUE(Started.empty());
  }
}

}  // namespace
