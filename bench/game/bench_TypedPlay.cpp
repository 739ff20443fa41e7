// A key press of typed play: the path of the entry's letters found and the board drawn with it
// marked, on a full-HD view.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <string>
#include <utility>
#include <vector>

#include "bench/game/BenchBoard.h"
#include "game/uTypedPlay.h"
#include "widgets/uDImage.h"

namespace {

// Arguments: the board's side, and 1 for sides of 64 characters. Each iteration is one key
// press as the main window handles it, one that changes the marking: the entry grows by the
// side text of the next square along a snake through the top rows (up to 8 squares, as many as
// the entry takes, then it starts again with the first; where the entry takes one square
// alone, the key presses are its last letter and Backspace), its path is found, the tiles whose marking changed are drawn
// into the kept picture of a full-HD board control and only their rectangles are painted on
// the (offscreen) screen.
void BM_TypedKeyPress(benchmark::State& State) {
  EnsureGuiApplication();
  TBenchBoard B(static_cast<int32_t>(State.range(0)), State.range(1) != 0);
  B.Scene.GameRunning = true;
  TTypedPlay Play;
  Play.Start(B.Board, B.Cubes, nullptr);
  const int32_t Side = B.Board.BoardWidth;
  std::vector<std::string> Entries;
  std::string Entry;
  for (int32_t Step = 0; Step < 8; ++Step) {
    const int32_t Row = Step / 4, Column = Row % 2 == 0 ? Step % 4 : 3 - Step % 4;
    const std::string Longer = Entry + SquareText(B.Cubes, B.Board.Board[static_cast<size_t>(Column + Row * Side)]);
    const TEntryText Taken = Play.EntryText(Longer);
    if (Taken.Refused || Play.FindPath(Taken.Letters).empty()) break;
    Entry = Longer;
    Entries.push_back(Taken.Letters);
  }
  if (Entries.size() == 1) Entries.push_back(Entries[0].substr(0, Entries[0].size() - 1));
  TBoardPath Path;
  B.Scene.Selected = &Path;
  TBoardPainter Painter;
  TDImage Board;
  Board.SetDisplayMode(dmCustom);
  Board.OnFill = [&](TDImage& Sender) { Painter.Draw(Sender.Bitmap(), B.Scene); };
  Board.resize(1920, 1080);
  Board.show();
  QCoreApplication::processEvents();
  Board.repaint();
  size_t Next = 0;
  int64_t Unchanged = 0;
  for (auto _ : State) {
    TBoardPath Found = Play.FindPath(Entries[Next]);
    Next = (Next + 1) % Entries.size();
    Unchanged += Found == Path;
    Path = std::move(Found);
    for (const TRect& Changed : Painter.Update(Board.Bitmap(), B.Scene)) Board.UpdateArea(Changed);
    QCoreApplication::sendPostedEvents(&Board, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(Board.window(), QEvent::UpdateRequest);
  }
  if (Board.NeedFill()) State.SkipWithError("the board was composed again during the key presses");
  if (Unchanged > 0) State.SkipWithError("a key press left the marking as it was");
  State.counters["entries"] = static_cast<double>(Entries.size());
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
