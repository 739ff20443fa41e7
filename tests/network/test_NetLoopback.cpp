// The sessions over the real transport library on the loopback: a host and two players play a
// game; a wrong code, a message above the size limit and a host on a taken port.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/uFiles.h"
#include "network/uNetSession.h"
#include "tests/network/NetTestBoard.h"

namespace {

// Milliseconds of the steady clock, given to every session as its clock, so the host and players
// in this process read the same time.
int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Runs the event loop until Done or 10 s have passed; Done's last answer.
bool WaitFor(const std::function<bool()>& Done) {
  // The 10 s deadline bounds each wait; each pass handles events for at most 20 ms, and the final
  // Done() call lets a success at the deadline still count.
  const int64_t Deadline = SteadyNow() + 10'000;
  while (!Done() && SteadyNow() < Deadline) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Done();
}

class NetLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Error;
    // Error receives the reason when the library cannot be loaded, and the assertion prints it.
    Api = NetTransport(LibraryFile("libvorkle_websockets.so"), Error);
    ASSERT_NE(Api, nullptr) << Error;
    MakeServer = [this](const TNetEvents* Events) { return Api->CreateServer(Events); };
    MakeClient = [this](const TNetEvents* Events) { return Api->CreateClient(Events); };
    BuildNetTestBoard(Cubes, Board, List);
  }

  // Argc and Argv are declared before App, so they are built first and outlive it, as
  // QCoreApplication keeps references to them.
  int Argc = 1;
  char Name[8] = "network";
  char* Argv[2] = {Name, nullptr};
  QCoreApplication App{Argc, Argv};
  const TNetTransportApi* Api = nullptr;
  TMakeNetServer MakeServer;
  TMakeNetClient MakeClient;
  TCubes Cubes;
  TBoard Board;
  TWordList List;
};

struct TPlayer {
  // The callbacks store what the session reports; StartAt -1 and Reason nrNone mean nothing has
  // arrived yet, which the WaitFor conditions test.
  TPlayer(const std::string& Name, const std::string& Code) : Session(Name, Code, SteadyNow) {
    Session.OnStart = [this](const std::string& Code, int32_t Time, int64_t At) {
      Board = Code;
      GameTime = Time;
      StartAt = At;
    };
    Session.OnResults = [this](const std::vector<TNetPlayerResult>& Value) { Results = Value; };
    Session.OnClosed = [this](TNetReason Value) { Reason = Value; };
  }
  TNetClientSession Session;
  std::string Board;
  int32_t GameTime = 0;
  int64_t StartAt = -1;
  std::vector<TNetPlayerResult> Results;
  TNetReason Reason = nrNone;
};

TEST_F(NetLoopbackTest, PlaysAGameOfThree) {
  TNetHostSession Host("Host", "0042", SteadyNow);
  // Open answers the bound port, or 0 on failure; the second host asks for the same port and must
  // take a higher one.
  const uint16_t Port = Host.Open(MakeServer, DefaultNetPort);
  ASSERT_NE(Port, 0);
  TNetHostSession Second("Other", "0042", SteadyNow);
  const uint16_t SecondPort = Second.Open(MakeServer, Port);
  EXPECT_GT(SecondPort, Port) << "a taken port is passed over";

  TPlayer Ann("Ann", "0042"), Bob("Bob", "0042"), Eve("Eve", "0041");
  for (TPlayer* Player : {&Ann, &Bob, &Eve}) Player->Session.Open(MakeClient, "127.0.0.1", Port);
  // The three players are the host, Ann and Bob; Eve's wrong code 0041 closes her session with
  // nrCode.
  ASSERT_TRUE(WaitFor([&] { return Host.Host().PlayerCount() == 3 && Eve.Reason != nrNone; }));
  EXPECT_EQ(Eve.Reason, nrCode);
  // A RoundTrip of 0 or more means Bob has completed a ping exchange.
  ASSERT_TRUE(WaitFor([&] { return Ann.Session.Players().size() == 3 && Bob.Session.RoundTrip() >= 0; }));

  const int64_t StartAt = Host.Start(Board, Cubes, &List, "4x4-RQX-7J76T6SAB92", 10);
  ASSERT_TRUE(WaitFor([&] { return Ann.StartAt >= 0 && Bob.StartAt >= 0; }));
  for (TPlayer* Player : {&Ann, &Bob}) {
    EXPECT_EQ(Player->Board, "4x4-RQX-7J76T6SAB92");
    EXPECT_EQ(Player->GameTime, 10);
    // All sessions share SteadyNow, so each player's start moment lies within 50 ms of the host's.
    EXPECT_NEAR(static_cast<double>(Player->StartAt), static_cast<double>(StartAt), 50.0) << "one clock here";
  }

  Host.AddOwnWord("DOG", 10);
  Ann.Session.SendWord("CAT");
  Ann.Session.SendWord("QUIET");
  Bob.Session.SendWord("CAT");
  Ann.Session.EndGame({"CAT", "QUIET"});
  Bob.Session.EndGame({"CAT"});
  Host.EndGame();
  // Either Poll answering true or results appearing ends the wait.
  ASSERT_TRUE(WaitFor([&] { return Host.Poll() || !Host.Results().empty(); }));
  ASSERT_TRUE(WaitFor([&] { return !Ann.Results.empty() && !Bob.Results.empty(); }));
  // DOG gives the host 1; CAT, found by both Ann and Bob, gives 0; QUIET gives Ann 2.
  const std::vector<TNetPlayerResult> Expected = {
      {"Host", 1, false, {"DOG"}, {1}}, {"Ann", 2, false, {"CAT", "QUIET"}, {0, 2}}, {"Bob", 0, false, {"CAT"}, {0}}};
  EXPECT_EQ(Host.Results(), Expected);
  EXPECT_EQ(Ann.Results, Expected);
  EXPECT_EQ(Bob.Results, Expected);
}

TEST_F(NetLoopbackTest, EndsAConnectionThatSendsTooMuch) {
  auto Host = std::make_unique<TNetHostSession>("Host", "0042", SteadyNow);
  const uint16_t Port = Host->Open(MakeServer, DefaultNetPort);
  ASSERT_NE(Port, 0);
  TPlayer Ann("Ann", "0042");
  Ann.Session.Open(MakeClient, "127.0.0.1", Port);
  ASSERT_TRUE(WaitFor([&] { return Host->Host().PlayerCount() == 2; }));

  bool Closed = false;
  std::unique_ptr<TNetClient> Raw;
  TNetEvents Events;
  // The raw client sends 10 MB as soon as it connects, far above MaxNetMessageBytes; the host
  // closes that connection without touching the lobby or Ann.
  Events.OnConnected = [&Raw](int32_t, const std::string&) { Raw->Send(std::string(10 * 1024 * 1024, 'x')); };
  Events.OnMessage = [](int32_t, const std::string&) {};
  Events.OnClosed = [&Closed](int32_t) { Closed = true; };
  Raw.reset(MakeClient(&Events));
  Raw->Open("127.0.0.1", Port, MaxNetMessageBytes);
  ASSERT_TRUE(WaitFor([&] { return Closed; })) << "a message of 10 MB ends the connection";
  EXPECT_EQ(Host->Host().PlayerNames(), (std::vector<std::string>{"Host", "Ann"}));
  EXPECT_EQ(Ann.Reason, nrNone);

  // Destroying the host session closes Ann's connection with nrHostLeft.
  Host.reset();  // the host leaves
  ASSERT_TRUE(WaitFor([&] { return Ann.Reason != nrNone; }));
  EXPECT_EQ(Ann.Reason, nrHostLeft);
}

}  // namespace
