// TDButton: the framework's small push button with a glyph, a hint and a tag, painted over
// its parent's colour (the tool buttons that mirror menu items).
#pragma once

#include <QAbstractButton>
#include <cstdint>

#include "foundation/uTypes.h"
#include "graphics/uDBitmap.h"

class TDButton final : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TDButton(QWidget* Parent = nullptr);

  // The glyph, copied; its fourth byte is the opacity.
  void SetGlyph(const TDBitmap& Glyph);
  const TDBitmap& Glyph() const { return FGlyph; }
  void SetColor(TColor Value);
  TColor Color() const { return FColor; }
  // When off, the button does not light up under the mouse.
  bool Highlight = true;
  int32_t Tag = 0;

  QSize sizeHint() const override { return {22, 22}; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

 private:
  TDBitmap FGlyph;
  TColor FColor = clBtnFace;
  bool FHot = false;
};

// Copies Image onto Dst with its top-left pixel at (X, Y), each pixel blended by its fourth
// byte (the opacity) times Opacity / 255; pixels off Dst are skipped.
void BlendImage(TDBitmap& Dst, int32_t X, int32_t Y, const TDBitmap& Image, uint32_t Opacity = 255);
