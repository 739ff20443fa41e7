// Scrolling the image view: one arrow step over a 4000 x 3000 picture in a 1280 x 1024 view,
// from the step to the composed buffer (picture, scroll bars), against a plain
// QPainter::drawImage of the same view of the same picture in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "widgets/uDImage.h"

namespace {

// The picture is larger than the view in both directions, so the view can scroll horizontally from
// an offset of 1000 and still lie inside the picture.
constexpr int32_t PictureWidth = 4000, PictureHeight = 3000;
constexpr int32_t ViewWidth = 1280, ViewHeight = 1024;

// Creates one QApplication for the whole process on first use; later calls return at once because
// an instance exists. setenv with overwrite 0 keeps a platform already chosen in the environment.
// Argc and Argv are static because QApplication keeps references to them, so they must outlive it.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int Argc = 1;
  static char Name[] = "graphics_bench";
  static char* Argv[] = {Name, nullptr};
  static QApplication App(Argc, Argv);
}

// Gives each pixel a colour fixed by its coordinates, with unsigned wrap-around in the products.
// The mask clears the top byte, and the QImage picture adds 0xFF000000 for an opaque RGB32 pixel.
uint32_t PatternPixel(int32_t X, int32_t Y) {
  return static_cast<uint32_t>(X * 2654435761u + Y * 40503u) & 0x00FFFFFF;
}

// The image view with its fill made callable.
class TBenchImage : public TDImage {
 public:
  using TDImage::Fill;
};

// Right and Left alternate, so the view moves back and forth between two offsets and never reaches
// an edge of the picture.
void ImageView_ArrowStep(benchmark::State& State) {
  EnsureApplication();
  TDBitmap Picture;
  Picture.SetSize(PictureWidth, PictureHeight, clBlack);
  for (int32_t Y = 0; Y < PictureHeight; ++Y) {
    TRGBA* Row = Picture.GetPixelAddr(0, Y);
    for (int32_t X = 0; X < PictureWidth; ++X) Row[X].L = PatternPixel(X, Y);
  }
  TBenchImage Image;
  Image.resize(ViewWidth, ViewHeight);
  Image.SetDisplayMode(dmCustom);
  Image.SetUserBitmap(&Picture);
  Image.ScrollTo(1000, 1000);
  // Composes once before timing, so the first timed step starts from a filled buffer like the
  // later steps.
  Image.Fill();
  QKeyEvent Right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QKeyEvent Left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  bool Forward = true;
  for (auto _ : State) {
    QApplication::sendEvent(&Image, Forward ? &Right : &Left);
    Image.Fill();
    Forward = !Forward;
    // Marks the composed buffer as used, so the step and fill are not optimised away.
    benchmark::DoNotOptimize(Image.Bitmap().Data());
  }
  // The final offset must be one of the two positions that the alternating steps can leave.
  if (Image.GetImageOffset().X != 1000 && Image.GetImageOffset().X != 1024) State.SkipWithError("the view did not scroll");
}

// Uses the same pair of offsets as the image view, 1000 and 1024 at row 1000. Each iteration opens
// a fresh painter and ends it, so the drawing is complete before the view is marked as used.
void QPainter_DrawImageView(benchmark::State& State) {
  EnsureApplication();
  QImage Picture(PictureWidth, PictureHeight, QImage::Format_RGB32);
  for (int32_t Y = 0; Y < PictureHeight; ++Y) {
    auto* Row = reinterpret_cast<uint32_t*>(Picture.scanLine(Y));
    for (int32_t X = 0; X < PictureWidth; ++X) Row[X] = 0xFF000000u | PatternPixel(X, Y);
  }
  QImage View(ViewWidth, ViewHeight, QImage::Format_RGB32);
  int32_t OfsX = 1000;
  for (auto _ : State) {
    OfsX = OfsX == 1000 ? 1024 : 1000;
    QPainter Painter(&View);
    Painter.drawImage(QPoint(0, 0), Picture, QRect(OfsX, 1000, ViewWidth, ViewHeight));
    Painter.end();
    benchmark::DoNotOptimize(View.constBits());
  }
}

}  // namespace

BENCHMARK(ImageView_ArrowStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainter_DrawImageView)->Unit(benchmark::kMicrosecond);
