#include <benchmark/benchmark.h>

#include <string>

#include "foundation/uRandom.h"
#include "game/uCubes.h"

namespace {

void FillLetters(TCubes& Cubes, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) {
    TCube Cube;
    for (int32_t k = 0; k < CubeSideCount; ++k)
      Cube[static_cast<size_t>(k)] = k == 5 ? std::string("Qu") : std::string(1, static_cast<char>('A' + (i + k) % 26));
    Cubes.Add(Cube);
  }
  Cubes.Trim();
}

// Deal of the largest board; the argument is the number of cubes (fewer than the squares: every
// square draws freely; more: the draws repeat until an unused cube comes up).
void BM_DealBoard64x64(benchmark::State& State) {
  TCubes Cubes;
  FillLetters(Cubes, static_cast<int32_t>(State.range(0)));
  TBoard Board;
  RandSeed(1);
  Board.Resize(MaxBoardSide, MaxBoardSide, Cubes);
  for (auto _ : State) {
    Board.DealBoard(Cubes);
    benchmark::DoNotOptimize(Board.Board.data());
  }
  State.SetItemsProcessed(State.iterations() * Board.SquareCount);
}
BENCHMARK(BM_DealBoard64x64)->Arg(16)->Arg(5000);

void BM_BoardText64x64(benchmark::State& State) {
  TCubes Cubes;
  FillLetters(Cubes, 16);
  TBoard Board;
  RandSeed(1);
  Board.Resize(MaxBoardSide, MaxBoardSide, Cubes);
  for (auto _ : State) {
    std::string Text = Board.BoardText(Cubes);
    benchmark::DoNotOptimize(Text.data());
  }
  State.SetItemsProcessed(State.iterations() * Board.SquareCount);
}
BENCHMARK(BM_BoardText64x64);

}  // namespace
