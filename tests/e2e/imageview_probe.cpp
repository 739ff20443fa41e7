// A window titled "Image View Probe" whose only content is an image view showing a 4000 x 3000
// picture at zoom 1 with its scroll bars (16 pixels), for the end-to-end run of the view's
// input under a real X server. Every paint that shows a new zoom, offset or mouse action
// writes one line "zoom OFSX OFSY ACTION" to standard output.
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "widgets/uDImage.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  TDBitmap Picture;
  Picture.SetSize(4000, 3000, clBlack);
  for (int32_t Y = 0; Y < 3000; ++Y) {
    TRGBA* Row = Picture.GetPixelAddr(0, Y);
    for (int32_t X = 0; X < 4000; ++X) Row[X].L = static_cast<uint32_t>((X / 50 + Y / 50) % 2 != 0 ? 0x406080 : 0xC0A080);
  }
  QWidget Window;
  Window.setWindowTitle("Image View Probe");
  auto* Image = new TDImage(&Window);
  Image->setObjectName("Image1");
  Image->ScrollBarVWidth = 16;
  Image->ScrollBarHHeight = 16;
  Image->SetDisplayMode(dmCustom);
  Image->SetUserBitmap(&Picture);
  Image->HandScroll = true;
  Image->CreateZoom(nullptr);
  auto* Layout = new QVBoxLayout(&Window);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Image);
  QString Last;
  Image->OnPaint = [&Last](TDImage& Sender) {
    const QString Line = QString("%1 %2 %3 %4")
                             .arg(Sender.Zoom(), 0, 'g', 12)
                             .arg(Sender.GetImageOffset().X)
                             .arg(Sender.GetImageOffset().Y)
                             .arg(static_cast<int>(Sender.MouseAction()));
    if (Line == Last) return;
    Last = Line;
    std::printf("%s\n", Line.toUtf8().constData());
    std::fflush(stdout);
  };
  Window.resize(600, 400);
  Window.show();
  return QApplication::exec();
}
