// Board fill of a full-HD view: the framework's composition against the same picture made with
// plain QPainter calls (gradient, bevelled tiles, shadowed letters, veil) in the same run.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <memory>
#include <string>

#include "bench/game/BenchBoard.h"
#include "foundation/uRandom.h"
#include "game/uBoardRender.h"

namespace {

constexpr int32_t ViewWidth = 1920;
constexpr int32_t ViewHeight = 1080;

// Arguments: the board's side, and 1 for the longest loadable side texts instead of letters.
void BM_DrawBoard(benchmark::State& State) {
  EnsureGuiApplication();
  TBenchBoard B(static_cast<int32_t>(State.range(0)), State.range(1) != 0);
  TDBitmap Bitmap;
  Bitmap.SetSize(ViewWidth, ViewHeight, clNone);
  for (auto _ : State) {
    DrawBoard(Bitmap, B.Scene);
    benchmark::DoNotOptimize(Bitmap.Data());
  }
  State.SetItemsProcessed(State.iterations() * B.Board.SquareCount);
}
BENCHMARK(BM_DrawBoard)->Args({4, 0})->Args({64, 0})->Args({4, 1})->Args({64, 1})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first fill after a resize: the view is a whole square size lower every time (250 sizes
// in turn), so the letters get other font heights and little measured or rendered before is
// reused.
void BM_DrawBoardResized(benchmark::State& State) {
  EnsureGuiApplication();
  const int32_t Side = static_cast<int32_t>(State.range(0));
  TBenchBoard B(Side, State.range(1) != 0);
  TDBitmap Bitmap;
  int32_t Shrink = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Shrink = (Shrink + 1) % 250;
    Bitmap.SetSize(ViewWidth, ViewHeight - Side * Shrink, clNone);
    State.ResumeTiming();
    DrawBoard(Bitmap, B.Scene);
    benchmark::DoNotOptimize(Bitmap.Data());
  }
  State.SetItemsProcessed(State.iterations() * B.Board.SquareCount);
}
BENCHMARK(BM_DrawBoardResized)->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same picture with QPainter alone: a two-way gradient, for each square a filled tile with
// half-transparent light and dark bevel bands and a letter fitted by its font size, centred,
// over a grey shadow; then a half-transparent veil.
void BM_QPainterReference(benchmark::State& State) {
  EnsureGuiApplication();
  TBenchBoard B(static_cast<int32_t>(State.range(0)));
  const int32_t Side = static_cast<int32_t>(State.range(0));
  QImage Image(ViewWidth, ViewHeight, QImage::Format_RGB32);
  const int32_t S = std::min(ViewWidth / Side, ViewHeight / Side);
  const int32_t X0 = (ViewWidth - S * Side) / 2, Y0 = (ViewHeight - S * Side) / 2;
  const int32_t L = std::max(S / 8, 1);
  for (auto _ : State) {
    QPainter P(&Image);
    QLinearGradient Gradient(0, 0, ViewWidth, ViewHeight);
    Gradient.setColorAt(0, QColor(0xE0, 0xE0, 0xE0));
    Gradient.setColorAt(1, QColor(0x60, 0x60, 0x60));
    P.fillRect(Image.rect(), Gradient);
    for (int32_t Y = 0; Y < Side; ++Y)
      for (int32_t X = 0; X < Side; ++X) {
        const QRect Tile(X0 + X * S, Y0 + Y * S, S, S);
        P.fillRect(Tile, Qt::white);
        P.fillRect(QRect(Tile.left(), Tile.top(), S, L), QColor(255, 255, 255, 128));
        P.fillRect(QRect(Tile.left(), Tile.top(), L, S), QColor(255, 255, 255, 128));
        P.fillRect(QRect(Tile.left(), Tile.bottom() - L + 1, S, L), QColor(0, 0, 0, 128));
        P.fillRect(QRect(Tile.right() - L + 1, Tile.top(), L, S), QColor(0, 0, 0, 128));
      }
    QFont Font(QStringLiteral("Liberation Sans"));
    Font.setBold(true);
    Font.setPixelSize(std::max((S - 2 * L) * 7 / 8, 4));
    P.setFont(Font);
    const int32_t Shadow = std::max(Font.pixelSize() / 20, 0);
    for (int32_t Y = 0; Y < Side; ++Y)
      for (int32_t X = 0; X < Side; ++X) {
        const QString Text = QString::fromStdString(SquareText(B.Cubes, B.Board.Board[static_cast<size_t>(X + Y * Side)]));
        const QRect Tile(X0 + X * S, Y0 + Y * S, S, S);
        if (Shadow > 0) {
          P.setPen(Qt::gray);
          P.drawText(Tile.translated(Shadow, Shadow), Qt::AlignCenter, Text);
        }
        P.setPen(Qt::black);
        P.drawText(Tile, Qt::AlignCenter, Text);
      }
    P.fillRect(Image.rect(), QColor(0xA0, 0xA0, 0xA0, 128));
    P.end();
    benchmark::DoNotOptimize(Image.bits());
  }
  State.SetItemsProcessed(State.iterations() * Side * Side);
}
BENCHMARK(BM_QPainterReference)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
