#include "widgets/uDWinControl.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

QColor ToQColor(TColor C) {
  const TColor Plain = ResolveColor(C) & 0x00FFFFFF;
  return QColor(Plain & 0xFF, (Plain >> 8) & 0xFF, (Plain >> 16) & 0xFF);
}

}  // namespace

TDWinControl::TDWinControl(QWidget* Parent) : QWidget(Parent) {
  // The buffer covers every pixel: no erase before painting, no system background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

TDWinControl::~TDWinControl() = default;

void TDWinControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
}

void TDWinControl::Invalidate() {
  FNeedFill = true;
  update();
}

void TDWinControl::UpdateArea(const TRect& Rect) {
  if (Rect.Right >= Rect.Left && Rect.Bottom >= Rect.Top)
    update(Rect.Left, Rect.Top, Rect.Right - Rect.Left + 1, Rect.Bottom - Rect.Top + 1);
}

void TDWinControl::Fill() {
  FNeedFill = false;
  FBitmap.SetSize(width(), height(), FColor);
}

void TDWinControl::paintEvent(QPaintEvent*) {
  if (FNeedFill) Fill();
  if (FBitmap.Empty()) {
    QPainter Painter(this);
    Painter.fillRect(rect(), ToQColor(clAppWorkSpace));
    return;
  }
  FBitmap.DrawToDC(this, 0, 0);
}

void TDWinControl::showEvent(QShowEvent* Event) {
  // The buffer is composed while the window system makes the window visible, so the first
  // paint only has to copy it. Still one fill per invalidation: the paint finds it done.
  if (FNeedFill && !FFillQueued) {
    FFillQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FFillQueued = false;
          if (FNeedFill && isVisible()) Fill();
        },
        Qt::QueuedConnection);
  }
  QWidget::showEvent(Event);
}

void TDWinControl::resizeEvent(QResizeEvent* Event) {
  FNeedFill = true;
  QWidget::resizeEvent(Event);
}

void TDWinControl::focusInEvent(QFocusEvent* Event) {
  FFocused = true;
  QWidget::focusInEvent(Event);
}

void TDWinControl::focusOutEvent(QFocusEvent* Event) {
  FFocused = false;
  QWidget::focusOutEvent(Event);
}
