/*
 * Paints a fixed 22×22 glyph button into an off-screen TDBitmap on every paint. The face is filled
 * with the colour and lightened under the mouse when Highlight is on, then framed when down or
 * hot. The glyph is blended centred, shifted one pixel when down and drawn at a third of its
 * opacity when disabled. enterEvent and leaveEvent only track FHot and repaint.
 */
#include "shell/uDButton.h"


TDButton::TDButton(QWidget* Parent) : QAbstractButton(Parent) {
  setFixedSize(22, 22);
  setFocusPolicy(Qt::NoFocus);
}

void TDButton::SetGlyph(const TDBitmap& Glyph) {
  FGlyph.FromBitmap(&Glyph);
  update();
}

void TDButton::SetColor(TColor Value) {
  FColor = Value;
  update();
}

void TDButton::enterEvent(QEnterEvent* Event) {
  FHot = true;
  if (Highlight) update();
  QAbstractButton::enterEvent(Event);
}

void TDButton::leaveEvent(QEvent* Event) {
  FHot = false;
  if (Highlight) update();
  QAbstractButton::leaveEvent(Event);
}

void TDButton::paintEvent(QPaintEvent* /*Event*/) {
  TDBitmap B;
  B.SetSize(width(), height(), FColor);
  // A zero-sized button leaves the bitmap empty, so nothing is drawn.
  if (B.Empty()) return;
  const bool Down = isDown() || isChecked();
  const TColor Face = ResolveColor(FColor);
  if (Highlight && FHot && isEnabled()) B.Bar(LighterColor(Face), ef08);
  if (Down || (Highlight && FHot)) B.Border(0, 0, B.Width() - 1, B.Height() - 1, Down ? clBtnShadow : clBtnHighlight,
                                           Down ? clBtnHighlight : clBtnShadow, 1, ef16);
  if (!FGlyph.Empty())
    BlendImage(B, (B.Width() - FGlyph.Width()) / 2 + (Down ? 1 : 0), (B.Height() - FGlyph.Height()) / 2 + (Down ? 1 : 0),
               FGlyph, isEnabled() ? 255 : 85);
  B.DrawToDC(this, 0, 0);
}

void BlendImage(TDBitmap& Dst, int32_t X, int32_t Y, const TDBitmap& Image, uint32_t Opacity) {
  for (int32_t SY = 0; SY < Image.Height(); ++SY)
    for (int32_t SX = 0; SX < Image.Width(); ++SX) {
      if (!Dst.PixelOnBitmap(X + SX, Y + SY)) continue;
      const TRGBA S = *Image.GetPixelAddr(SX, SY);
      TRGBA& D = *Dst.GetPixelAddr(X + SX, Y + SY);
      // Opacity 85 over an opaque glyph pixel gives A = 85, a third of the glyph over two thirds
      // of the destination; adding 127 rounds the division by 255.
      const uint32_t A = S.A * Opacity / 255;
      D.R = static_cast<uint8_t>((S.R * A + D.R * (255 - A) + 127) / 255);
      D.G = static_cast<uint8_t>((S.G * A + D.G * (255 - A) + 127) / 255);
      D.B = static_cast<uint8_t>((S.B * A + D.B * (255 - A) + 127) / 255);
    }
}
