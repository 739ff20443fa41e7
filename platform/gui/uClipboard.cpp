/*
 * Puts a pixel block or UTF-8 text on the system clipboard through the GUI application's
 * clipboard. Both functions refuse when no QGuiApplication is running.
 */
#include "platform/gui/uClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

namespace {

// qobject_cast yields null for a plain QCoreApplication, so console runs get false.
bool HaveGuiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

bool CopyPictureToClipboard(const TPixelBlock& Block) {
  if (!HaveGuiApplication() || Block.Bits == nullptr || Block.Width < 1 || Block.Height < 1)
    return false;
  const QImage::Format Format = Block.RGBOrder ? QImage::Format_RGBX8888 : QImage::Format_RGB32;
  // A deep copy in top-down order with the fourth byte made opaque.
  const QImage View(Block.Bits, Block.Width, Block.Height, Block.Width * 4, Format);
  QImage Copy = View.convertToFormat(QImage::Format_RGB32);
  if (Block.BottomUp) Copy = Copy.mirrored(false, true);
  // setMimeData hands ownership of this object to the clipboard.
  auto* Mime = new QMimeData();
  Mime->setImageData(Copy);
  QGuiApplication::clipboard()->setMimeData(Mime);
  return true;
}

bool CopyTextToClipboard(const std::string& Text) {
  if (!HaveGuiApplication()) return false;
  // The explicit length keeps embedded null bytes and avoids a terminator search.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
  return true;
}
