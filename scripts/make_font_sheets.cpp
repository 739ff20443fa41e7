// Draws the raster-font glyph sheets of the graphics folder: one glyph per character from 32 to
// 255, each glyph a cell of the font's size, the cells one below the other; glyph pixels are
// white on a black background that the file marks as see-through. Built and run by
// scripts/make_font_sheets.sh; the output is the same on every run with the same font packages.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>

namespace {

struct TSheet {
  const char* Name;   // file name part: "Font" + Name + ".png"
  int Width;          // cell width
  int Height;         // cell height
  const char* Family; // installed family the glyphs are drawn from
  int PixelSize;      // em size in pixels
  bool Bold;
  int Baseline;       // row of the baseline within the cell
};

constexpr TSheet Sheets[] = {
    {"06x08", 6, 8, "DejaVu Sans Mono", 8, false, 6},
    {"08x08", 8, 8, "DejaVu Sans Mono", 8, true, 6},
    {"08x16", 8, 16, "Liberation Mono", 13, false, 12},
};

constexpr int First = 32;
constexpr int Last = 255;

bool Draw(const TSheet& S, const QString& Folder) {
  QFont Font(QString::fromLatin1(S.Family));
  Font.setPixelSize(S.PixelSize);
  Font.setBold(S.Bold);
  Font.setStyleStrategy(QFont::NoAntialias);
  Font.setHintingPreference(QFont::PreferFullHinting);
  const QFontMetrics Metrics(Font);
  const int Count = Last - First + 1;
  QImage Glyphs(S.Width, S.Height * Count, QImage::Format_RGB32);
  Glyphs.fill(Qt::black);
  QPainter P(&Glyphs);
  P.setFont(Font);
  P.setPen(Qt::white);
  for (int C = First; C <= Last; ++C) {
    if (C >= 127 && C < 160) continue;  // DEL and the C1 controls stay blank
    const QString Text(QChar(static_cast<char16_t>(C)));
    const int X = (S.Width - Metrics.horizontalAdvance(Text)) / 2;
    const int Top = (C - First) * S.Height;
    P.setClipRect(0, Top, S.Width, S.Height);
    P.drawText(X, Top + S.Baseline, Text);
  }
  P.end();
  // Two colours: 0 the see-through black background, 1 white.
  QImage Sheet(Glyphs.size(), QImage::Format_Indexed8);
  Sheet.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 255)});
  for (int Y = 0; Y < Glyphs.height(); ++Y)
    for (int X = 0; X < Glyphs.width(); ++X)
      Sheet.setPixel(X, Y, qGray(Glyphs.pixel(X, Y)) >= 128 ? 1 : 0);
  const QString FileName = Folder + QStringLiteral("/Font") + QString::fromLatin1(S.Name) + QStringLiteral(".png");
  if (!Sheet.save(FileName, "PNG", 100)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(FileName));
    return false;
  }
  std::printf("%s\n", qPrintable(FileName));
  return true;
}

}  // namespace

int main(int Argc, char** Argv) {
  QGuiApplication App(Argc, Argv);
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s <graphics folder>\n", Argv[0]);
    return 2;
  }
  const QString Folder = QString::fromLocal8Bit(Argv[1]);
  for (const TSheet& S : Sheets)
    if (!Draw(S, Folder)) return 1;
  return 0;
}
