/*
 * Decodes an in-memory picture with the toolkit's image reader into straight-alpha 0xAARRGGBB
 * pixels, and runs the toolkit's save-file dialog. The decoder checks the pixel limit twice: first
 * on the size the reader can tell from the header, before decoding, then on the decoded image. The
 * dialog is repeated until the user cancels or picks a name whose folder exists.
 */
#include "platform/gui/uToolkitPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QApplication>

#include <cstring>

bool DecodeToolkitPicture(std::string_view Bytes, const char* Format, int64_t MaxPixels,
                          TToolkitPicture& Picture, std::string& Error) {
  // Picture is cleared first, so every false return leaves it empty.
  Picture = {};
  // fromRawData does not copy, so Bytes must stay alive until the call returns.
  const QByteArray Data = QByteArray::fromRawData(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
  QBuffer Buffer;
  Buffer.setData(Data);
  if (!Buffer.open(QIODevice::ReadOnly)) {
    Error = "Cannot read the picture data.";
    return false;
  }
  QImageReader Reader(&Buffer, Format);
  Reader.setAutoTransform(false);
  const QSize Size = Reader.size();
  // The size can be invalid when the reader cannot tell it in advance; only the check after
  // decoding applies then. The product is taken in 64 bits because 50000 x 50000 = 2,500,000,000
  // overflows int32.
  if (Size.isValid() && int64_t{Size.width()} * Size.height() > MaxPixels) {
    Error = "Picture is too large.";
    return false;
  }
  QImage Image;
  if (!Reader.read(&Image) || Image.isNull()) {
    Error = Reader.errorString().toStdString();
    return false;
  }
  if (int64_t{Image.width()} * Image.height() > MaxPixels) {
    Error = "Picture is too large.";
    return false;
  }
  // ARGB32 holds each pixel as one non-premultiplied 32-bit value, so copying Width*4 bytes of
  // each scan line gives the 0xAARRGGBB words directly.
  const QImage Argb = Image.convertToFormat(QImage::Format_ARGB32);
  Picture.Width = Argb.width();
  Picture.Height = Argb.height();
  Picture.Pixels.resize(static_cast<size_t>(Picture.Width) * static_cast<size_t>(Picture.Height));
  for (int32_t Y = 0; Y < Picture.Height; ++Y)
    std::memcpy(Picture.Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(Picture.Width),
                Argb.constScanLine(Y), static_cast<size_t>(Picture.Width) * 4);
  return true;
}

bool AskSaveFileName(std::string& FileName, const std::string& Filter, const std::string& Title) {
  // The dialog needs an application object; without one it is not shown and the result is false.
  if (QApplication::instance() == nullptr) return false;
  for (;;) {
    const QString Chosen = QFileDialog::getSaveFileName(nullptr, QString::fromStdString(Title),
                                                        QString::fromStdString(FileName),
                                                        QString::fromStdString(Filter));
    if (Chosen.isEmpty()) return false;
    // The dialog may accept a typed name in a folder that does not exist: ask again then.
    if (QFileInfo(QFileInfo(Chosen).absolutePath()).isDir()) {
      FileName = Chosen.toStdString();
      return true;
    }
    // FileName takes the refused choice, so the next dialog opens on what the user typed.
    FileName = Chosen.toStdString();
  }
}
