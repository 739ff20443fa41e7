#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <QTreeWidget>

#include "bench/game/BenchBoard.h"
#include "files/uFiles.h"
#include "game/uCubes.h"
#include "game/uWordList.h"
#include "game/uTypedPlay.h"
#include "game/uWordSearch.h"
#include "game/ufResults.h"

namespace {

// The full English list of Debian's wamerican package, as the program finds it.
const std::string& EnglishList() {
  static const std::string Name = SystemWordListFile("English");
  return Name;
}

// A board of the delivered "English Masters" cubes, each square's cube and side drawn by a
// fixed linear congruential sequence, so every run searches the same board.
bool MastersBoard(int32_t Side, TCubes& Cubes, TBoard& Board) {
  Cubes.Open(ProgramFolder() + "Cubes/English Masters.csv");
  if (Cubes.Count() == 0) return false;
  Board.BoardWidth = Board.BoardHeight = Side;
  Board.SquareCount = Side * Side;
  Board.Board.resize(static_cast<size_t>(Board.SquareCount));
  uint32_t State = 12345;
  for (TSquare& Square : Board.Board) {
    State = State * 1103515245u + 12345u;
    Square.CubeIndex = static_cast<int32_t>((State >> 8) % static_cast<uint32_t>(Cubes.Count()));
    Square.CubeSide = static_cast<int32_t>((State >> 20) % CubeSideCount);
  }
  return true;
}

// Loading the full English list into its letter tree.
void BM_LoadEnglishList(benchmark::State& State) {
  if (EnglishList().empty()) {
    State.SkipWithError("no English word list in /usr/share/dict (package wamerican)");
    return;
  }
  int32_t Words = 0;
  for (auto _ : State) {
    TWordList List;
    List.LoadFromFile(EnglishList());
    Words = List.WordCount();
    benchmark::DoNotOptimize(List.Nodes().data());
  }
  State.counters["words"] = Words;
}
BENCHMARK(BM_LoadEnglishList)->Unit(benchmark::kMillisecond);

// The search over a board of the argument's side, with the full English list loaded once.
void BM_FindWordsEnglish(benchmark::State& State) {
  TWordList List;
  if (EnglishList().empty() || !List.LoadFromFile(EnglishList())) {
    State.SkipWithError("no English word list in /usr/share/dict (package wamerican)");
    return;
  }
  TCubes Cubes;
  TBoard Board;
  if (!MastersBoard(static_cast<int32_t>(State.range(0)), Cubes, Board)) {
    State.SkipWithError("cube file Cubes/English Masters.csv not found beside the program");
    return;
  }
  size_t Found = 0;
  for (auto _ : State) {
    const TBoardWords Words = FindBoardWords(Board, Cubes, List);
    Found = Words.Words.size();
    benchmark::DoNotOptimize(Words.Total);
  }
  State.counters["words"] = static_cast<double>(Found);
}
BENCHMARK(BM_FindWordsEnglish)->Arg(5)->Arg(64)->Unit(benchmark::kMillisecond);

// The full English list and a 64 x 64 board of the "English Masters" cubes; false, with the
// benchmark skipped, when either is missing.
bool EnglishBoard64(benchmark::State& State, TWordList& List, TCubes& Cubes, TBoard& Board) {
  if (!EnglishList().empty() && List.LoadFromFile(EnglishList()) && MastersBoard(64, Cubes, Board)) return true;
  State.SkipWithError("no English word list (package wamerican) or no cube file beside the program");
  return false;
}

// Checking a submitted word against the full English list on a 64 x 64 board: the path search
// and the list look-up of a word that lies on the board (a found word of the board, refused as
// found already after the first check, and a path whose letters are no word).
void BM_CheckWordEnglish(benchmark::State& State) {
  TWordList List;
  TCubes Cubes;
  TBoard Board;
  if (!EnglishBoard64(State, List, Cubes, Board)) return;
  const TBoardWords Words = FindBoardWords(Board, Cubes, List);
  TTypedPlay Play;
  Play.Start(Board, Cubes, &List);
  const std::string Listed = Words.Words[Words.Words.size() / 2].Word;
  const std::string Unlisted = Play.PathWord({0, 1, 2, 3, 4, 5});
  for (auto _ : State) {
    benchmark::DoNotOptimize(Play.Submit(Listed, 0));
    benchmark::DoNotOptimize(Play.Submit(Unlisted, 0));
  }
  State.SetItemsProcessed(State.iterations() * 2);
}
BENCHMARK(BM_CheckWordEnglish)->Unit(benchmark::kMicrosecond);

// "Game Results" of a 64 x 64 board with the full English list: the board's words, the results
// of a game that found every tenth of them, and the window filled with both lists.
void BM_GameResults64(benchmark::State& State) {
  EnsureGuiApplication();
  TWordList List;
  TCubes Cubes;
  TBoard Board;
  if (!EnglishBoard64(State, List, Cubes, Board)) return;
  TTypedPlay Play;
  Play.Start(Board, Cubes, &List);
  const TBoardWords All = FindBoardWords(Board, Cubes, List);
  for (size_t i = 0; i < All.Words.size(); i += 10) Play.Submit(All.Words[i].Word, 0);
  TfResults Dialog;
  for (auto _ : State) {
    const TGameResults Results = Play.Results(FindBoardWords(Board, Cubes, List));
    Dialog.Open(Results);
    benchmark::DoNotOptimize(Dialog.ListMissed().topLevelItemCount());
  }
  State.counters["found"] = static_cast<double>(Play.Found().size());
  State.counters["missed"] = static_cast<double>(Dialog.Results().Missed.size());
}
BENCHMARK(BM_GameResults64)->Unit(benchmark::kMillisecond);

}  // namespace
