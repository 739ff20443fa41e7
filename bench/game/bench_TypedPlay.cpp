// A key press of typed play: the path of the entry's letters found and the board drawn with it
// marked, on a full-HD view.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/game/BenchBoard.h"
#include "game/uTypedPlay.h"

namespace {

// Arguments: the board's side, and 1 for sides of 64 characters. Each iteration is one key
// press: the entry grows by the next letter of a square's side text (the side of square 0
// with letters, the first three squares' sides with short texts), its path is found and the
// board drawn.
void BM_TypedKeyPress(benchmark::State& State) {
  EnsureGuiApplication();
  TBenchBoard B(static_cast<int32_t>(State.range(0)), State.range(1) != 0);
  B.Scene.GameRunning = true;
  TTypedPlay Play;
  Play.Start(B.Board, B.Cubes, nullptr);
  std::string Word;
  for (int32_t Square = 0; Word.size() < 12 && Square < B.Board.SquareCount; ++Square)
    Word += SquareText(B.Cubes, B.Board.Board[static_cast<size_t>(Square)]);
  TDBitmap Bitmap;
  Bitmap.SetSize(1920, 1080, clNone);
  TBoardPath Path;
  B.Scene.Selected = &Path;
  size_t Letters = 0;
  for (auto _ : State) {
    Letters = Letters % Word.size() + 1;
    Path = Play.FindPath(Word.substr(0, Letters));
    DrawBoard(Bitmap, B.Scene);
    benchmark::DoNotOptimize(Bitmap.Data());
  }
}
BENCHMARK(BM_TypedKeyPress)->Args({4, 0})->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The path search alone for an entry of 64 letters on a 64 x 64 board of one letter, whose
// last letter no square shows: the worst case of a search that finds nothing.
void BM_PathSearchWorstCase(benchmark::State& State) {
  TCubes Cubes;
  Cubes.Add(TCube{"A", "A", "A", "A", "A", "A"});
  TBoard Board;
  RandSeed(1);
  Board.Resize(64, 64, Cubes);
  TTypedPlay Play;
  Play.Start(Board, Cubes, nullptr);
  const std::string Word = std::string(63, 'A') + "B";
  for (auto _ : State) benchmark::DoNotOptimize(Play.FindPath(Word));
}
BENCHMARK(BM_PathSearchWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
