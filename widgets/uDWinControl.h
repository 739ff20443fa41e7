// TDWinControl: a window control painted from a back buffer. The owner composes the buffer in
// Fill; a paint copies the whole buffer to the window in one block, without erasing the
// background first, so resizing and repainting never flicker.
#pragma once

#include <QWidget>
#include <cstdint>

#include "foundation/uTypes.h"
#include "graphics/uDBitmap.h"

class TDWinControl : public QWidget {
  Q_OBJECT

 public:
  explicit TDWinControl(QWidget* Parent = nullptr);
  ~TDWinControl() override;

  // The back buffer; it has the control's size after the first fill.
  TDBitmap& Bitmap() { return FBitmap; }
  const TDBitmap& Bitmap() const { return FBitmap; }
  bool IsFocused() const { return FFocused; }
  // Whether the buffer must be composed again before the next paint.
  bool NeedFill() const { return FNeedFill; }

  // The colour the buffer is initialised with when its size changes.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // Marks the buffer for composing and asks the window system for a repaint. However often it
  // is called before the next paint, that paint fills the buffer exactly once.
  void Invalidate();
  // The owner changed the buffer's pixels in Rect (inclusive) outside a fill: repaints that
  // part of the window from the buffer, without composing it again.
  void UpdateArea(const TRect& Rect);

 protected:
  // Composes the buffer: clears the fill mark and sizes the buffer to the control (a buffer of
  // the same size keeps its pixels, so a fill draws every pixel it wants to control).
  virtual void Fill();

  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  TDBitmap FBitmap;
  TColor FColor = clBtnFace;
  bool FNeedFill = true;
  bool FFillQueued = false;  // a fill ahead of the first paint is on its way
  bool FFocused = false;
};
