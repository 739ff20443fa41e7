// A network game of 16 players (the host and 15 joined players) over the WebSocket transport
// on the loopback, all in one process on one event loop: how far each player's start moment
// lies from the host's (the clock offset measured by ping and pong, in milliseconds), and how
// long after the host's end every player has the results.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/uFiles.h"
#include "network/uNetSession.h"

namespace {

// Serves as the clock of the host and every client session, so StartAt, ResultsAt and Ended all
// share one millisecond time base in this process.
int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Runs the event loop in 5 ms slices until Done holds or 20 s have passed. It then returns Done
// itself, so a timeout gives false.
bool WaitFor(const std::function<bool()>& Done) {
  const int64_t Deadline = SteadyNow() + 20'000;
  while (!Done() && SteadyNow() < Deadline) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return Done();
}

// The callbacks record when the start and the results arrive, and -1 means not yet. They capture
// this, so the object must stay at one address, which is why players are held by unique_ptr.
struct TBenchPlayer {
  explicit TBenchPlayer(const std::string& Name) : Session(Name, "0042", SteadyNow) {
    Session.OnStart = [this](const std::string&, int32_t, int64_t At) { StartAt = At; };
    Session.OnResults = [this](const std::vector<TNetPlayerResult>&) { ResultsAt = SteadyNow(); };
  }
  TNetClientSession Session;
  int64_t StartAt = -1;
  int64_t ResultsAt = -1;
};

void BM_SixteenPlayersLoopback(benchmark::State& State) {
  int Argc = 1;
  char Name[] = "network_bench";
  char* Argv[] = {Name, nullptr};
  QCoreApplication App(Argc, Argv);
  std::string Error;
  const TNetTransportApi* Api = NetTransport(LibraryFile("libvorkle_websockets.so"), Error);
  if (!Api) {
    State.SkipWithError(Error.c_str());
    return;
  }
  // Builds sixteen cubes for a 4 x 4 board and sets every square to TSquare{i, 0}, so each round
  // uses the same board.
  TCubes Cubes;
  for (const char* Text : {"C", "A", "T", "S", "Qu", "I", "E", "R", "D", "O", "G", "X", "B", "E", "N", "T"})
    Cubes.Add(TCube{Text, "", "", "", "", ""});
  Cubes.Trim();
  TBoard Board;
  Board.Resize(4, 4, Cubes);
  for (int32_t i = 0; i < 16; ++i) Board.Board[static_cast<size_t>(i)] = TSquare{i, 0};
  // Holds, in lower case, each word the players send.
  TWordList List;
  List.LoadFromText("cat\ncats\nquiet\ndog\naide\ntier\nbent\ngent\n");

  TNetHostSession Host("Host", "0042", SteadyNow);
  // Open returns the listening port; 0 means it failed, which the check below treats as a failed
  // join.
  const uint16_t Port = Host.Open([Api](const TNetEvents* Events) { return Api->CreateServer(Events); }, DefaultNetPort);
  std::vector<std::unique_ptr<TBenchPlayer>> Players;
  for (int32_t i = 1; i < 16; ++i) {
    Players.push_back(std::make_unique<TBenchPlayer>("P" + std::to_string(i)));
    Players.back()->Session.Open([Api](const TNetEvents* Events) { return Api->CreateClient(Events); }, "127.0.0.1",
                                 Port);
  }
  // 16 counts the host and the 15 clients.
  if (Port == 0 || !WaitFor([&] { return Host.Host().PlayerCount() == 16; })) {
    State.SkipWithError("the players did not join");
    return;
  }
  double WorstSpread = 0;
  double WorstResults = 0;
  const std::vector<std::string> Words = {"CAT", "DOG", "QUIET", "TIER"};
  for (auto _ : State) {
    for (auto& Player : Players) {
      Player->StartAt = Player->ResultsAt = -1;
      // A round waits until every client has a round trip. This ensures the clock offset is known
      // before the start message comes.
      Player->Session.Ping();
    }
    WaitFor([&] {
      return std::all_of(Players.begin(), Players.end(), [](const auto& P) { return P->Session.RoundTrip() >= 0; });
    });
    const int64_t StartAt = Host.Start(Board, Cubes, &List, "4x4-RQX-7J76T6SAB92", 10);
    WaitFor([&] { return std::all_of(Players.begin(), Players.end(), [](const auto& P) { return P->StartAt >= 0; }); });
    double Spread = 0;
    // Takes the largest absolute gap between a player's start moment and the host's. For example,
    // players at host+3 ms and host-5 ms give a spread of 5.
    for (auto& Player : Players) Spread = std::max(Spread, std::fabs(static_cast<double>(Player->StartAt - StartAt)));
    // Assigns the words in turn, so player i sends Words[i % 4]; for example, the fifth player (i
    // = 4) sends CAT again.
    for (size_t i = 0; i < Players.size(); ++i) Players[i]->Session.SendWord(Words[i % Words.size()]);
    for (size_t i = 0; i < Players.size(); ++i) Players[i]->Session.EndGame({Words[i % Words.size()]});
    // Ended is read before Host.EndGame, so the results time includes the host's own end handling.
    const int64_t Ended = SteadyNow();
    Host.EndGame();
    WaitFor([&] {
      // Polls the host inside the wait, since the host does not send the results without polling.
      Host.Poll();
      return std::all_of(Players.begin(), Players.end(), [](const auto& P) { return P->ResultsAt >= 0; });
    });
    int64_t Last = 0;
    for (auto& Player : Players) Last = std::max(Last, Player->ResultsAt);
    // Keeps the worst figure across the rounds rather than an average.
    WorstSpread = std::max(WorstSpread, Spread);
    WorstResults = std::max(WorstResults, static_cast<double>(Last - Ended));
    Host.PlayAgain();
    // Waits until every client is back in the lobby, so the next round starts from the same state.
    WaitFor([&] {
      return std::all_of(Players.begin(), Players.end(), [](const auto& P) { return P->Session.State() == csLobby; });
    });
  }
  State.counters["start_spread_ms"] = WorstSpread;
  State.counters["results_ms"] = WorstResults;
}
// Runs a fixed 20 rounds, reported in milliseconds.
BENCHMARK(BM_SixteenPlayersLoopback)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
