#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "files/uFiles.h"
#include "game/uCubes.h"
#include "game/uWordList.h"
#include "game/uWordSearch.h"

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

}  // namespace
