// The image view's mouse, wheel and keyboard handling: dragging the picture and the sliders,
// auto-repeating clicks on arrows and tracks, wheel zoom and scrolling, keyboard scrolling.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/uMath.h"
#include "widgets/uDImage.h"

namespace {

// A pointer movement shorter than this on both axes after a button went down is ignored.
constexpr int32_t DragThreshold = 8;
// Auto-repeat of arrow and track clicks: one step at once, the next after the first delay,
// then one per period.
constexpr int RepeatDelay = 400;
// RepeatTick sets this interval on every tick it handles, so the timer started with RepeatDelay
// runs at this faster period from the second step on.
constexpr int RepeatPeriod = 40;
// Wheel delta of one notch.
constexpr int32_t WheelNotch = 120;

// Counts every action from mwScrollH to mwScrollHU2 in enum order as part of the horizontal bar.
// wheelEvent uses it so that the wheel scrolls sideways while the pointer is over that bar.
bool IsHorzPart(TMouseAction Part) { return Part >= mwScrollH && Part <= mwScrollHU2; }
// Arrows and tracks repeat while held; the picture and the sliders are dragged.
bool IsRepeatPart(TMouseAction Part) {
  return Part != mwNone && Part != mwScroll && Part != mwScrollH && Part != mwScrollV;
}

}  // namespace

// Carries out one step of an arrow or track part. Horizontal arrows move by LineStep, tracks page,
// and vertical arrows go through CursorDownUp. Any other part does nothing. mousePressEvent calls
// it once and RepeatTick calls it again on each tick.
void TDImage::StepPart(TMouseAction Part) {
  switch (Part) {
    case mwScrollHD: ScrollTo(FOfsX - LineStep, FOfsY); break;
    case mwScrollHU: ScrollTo(FOfsX + LineStep, FOfsY); break;
    case mwScrollHD2: PageHorz(-1); break;
    case mwScrollHU2: PageHorz(1); break;
    case mwScrollVD: CursorDownUp(-1); break;
    case mwScrollVU: CursorDownUp(1); break;
    case mwScrollVD2: PageVert(-1); break;
    case mwScrollVU2: PageVert(1); break;
    default: break;
  }
}

// One timer period of an auto-repeat: a step while the pointer is still on the part, else the
// action ends.
void TDImage::RepeatTick() {
  // The timer can still fire after the action has been cleared or replaced. Stopping it here keeps
  // a stale tick from stepping.
  if (!IsRepeatPart(FMouseAction)) {
    FRepeatTimer.stop();
    return;
  }
  // LMouseX/LMouseY hold the last pointer position from a press or move, so a pointer held still
  // keeps stepping. Once paging has brought the slider under that point, the hit test names the
  // slider instead of the track, and the repeat ends.
  if (HitTest(LMouseX, LMouseY) != FMouseAction) {
    EndMouseAction();
    return;
  }
  FRepeatTimer.setInterval(RepeatPeriod);
  StepPart(FMouseAction);
}

// Stops any auto-repeat and clears the action. It repaints only when a bar part was pressed,
// because that part's pressed look must go. Ending a picture drag (mwScroll) needs no repaint.
void TDImage::EndMouseAction() {
  FRepeatTimer.stop();
  const bool BarAction = FMouseAction != mwNone && FMouseAction != mwScroll;
  FMouseAction = mwNone;
  if (BarAction) Invalidate();
}

// Keeps FMouseWhere, the part under the pointer that hot-tracking draws. It repaints only when a
// bar part is entered or left. Moves within the picture or outside it report mwScroll both times
// and cost nothing.
void TDImage::TrackPart(int32_t X, int32_t Y) {
  const TMouseAction Part = HitTest(X, Y);
  if (Part == FMouseWhere) return;
  const bool BarInvolved = (FMouseWhere != mwNone && FMouseWhere != mwScroll) || Part != mwScroll;
  FMouseWhere = Part;
  if (HotTrack && BarInvolved) Invalidate();
}

// A picture drag needs HandScroll or a held Shift, and something to scroll: at least one maximum
// offset of 1 or more.
bool TDImage::CanDrag() const {
  return (HandScroll || FShiftState.testFlag(Qt::ShiftModifier)) && (MaxOfsX >= 1 || MaxOfsY >= 1);
}

// The cursor is given to the window system only when it changes: moves over the picture come
// often.
void TDImage::UpdateCursor() {
  // An action in progress decides the cursor. A slider drag therefore keeps the arrow cursor even
  // after the pointer has left the bar.
  const TMouseAction Part = FMouseAction != mwNone ? FMouseAction : FMouseWhere;
  QCursor Wanted = AreaCursor;
  if (Part != mwScroll && Part != mwNone)
    Wanted = QCursor(Qt::ArrowCursor);
  else if (FMouseAction == mwScroll || CanDrag())
    Wanted = QCursor(MouseL ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
  // Bitmap cursors are always set again, because their shape value alone does not tell two of them
  // apart.
  if (Wanted.shape() == Qt::BitmapCursor || Wanted.shape() != cursor().shape()) setCursor(Wanted);
}

void TDImage::mousePressEvent(QMouseEvent* Event) {
  // Taking the focus on a click lets the keyboard scrolling below work at once.
  setFocus(Qt::MouseFocusReason);
  const int32_t X = static_cast<int32_t>(std::floor(Event->position().x()));
  const int32_t Y = static_cast<int32_t>(std::floor(Event->position().y()));
  FShiftState = Event->modifiers();
  // FDownX/FDownY anchor the drag threshold. LMouseX/LMouseY are what RepeatTick hit-tests.
  FDownX = LMouseX = X;
  FDownY = LMouseY = Y;
  SmallMovement = false;
  Event->accept();
  if (Event->button() == Qt::RightButton) MouseR = true;
  if (Event->button() == Qt::MiddleButton) MouseM = true;
  // Only the left button starts a bar or picture action. Other buttons just record that they are
  // down.
  if (Event->button() != Qt::LeftButton) return;
  MouseL = true;
  const TMouseAction Part = HitTest(X, Y);
  FMouseWhere = Part;
  const bool Shift = FShiftState.testFlag(Qt::ShiftModifier);
  const int32_t VW = ScrollBarVWidth, HH = ScrollBarHHeight;
  if (Shift && (Part == mwScrollH || Part == mwScrollHD2 || Part == mwScrollHU2)) {
    // Shift-click on the slider or a track jumps straight there. It maps the point along the track
    // linearly to an offset. With VW 16, FNowMaxWidth 216 and MaxOfsX 1000, a click at X 116 gives
    // 100*1000/184, rounded to 543.
    ScrollTo(static_cast<int32_t>(RoundDiv64(int64_t{X - VW} * MaxOfsX, FNowMaxWidth - 2 * VW)), FOfsY);
  } else if (Shift && (Part == mwScrollV || Part == mwScrollVD2 || Part == mwScrollVU2)) {
    ScrollTo(FOfsX, static_cast<int32_t>(RoundDiv64(int64_t{Y - HH} * MaxOfsY, FNowMaxHeight - 2 * HH)));
  } else if (Part == mwScroll) {
    // A picture drag keeps the content point under the pointer. MouseX/MouseY store that point in
    // content coordinates, and each move scrolls to it minus the new pointer position.
    if (CanDrag()) {
      FMouseAction = mwScroll;
      MouseX = X + FOfsX;
      MouseY = Y + FOfsY;
    }
  } else if (Part == mwScrollH || Part == mwScrollV) {
    // For a slider drag, the press point and the offsets at press time are remembered, because
    // moves scroll relative to them.
    FMouseAction = Part;
    MouseX = X;
    MouseY = Y;
    BOfsX = FOfsX;
    BOfsY = FOfsY;
    Invalidate();
  } else {
    // An arrow or track steps once now. The timer adds steps after RepeatDelay while the button
    // stays down.
    FMouseAction = Part;
    StepPart(Part);
    Invalidate();
    FRepeatTimer.setInterval(RepeatDelay);
    FRepeatTimer.start();
  }
  UpdateCursor();
}

void TDImage::mouseMoveEvent(QMouseEvent* Event) {
  const int32_t X = static_cast<int32_t>(std::floor(Event->position().x()));
  const int32_t Y = static_cast<int32_t>(std::floor(Event->position().y()));
  FShiftState = Event->modifiers();
  LMouseX = X;
  LMouseY = Y;
  Event->accept();
  // Leaving the part of an auto-repeat ends it at once, however short the movement.
  if (IsRepeatPart(FMouseAction) && HitTest(X, Y) != FMouseAction) EndMouseAction();
  // While any button is down, moves shorter than DragThreshold on both axes since the press are
  // dropped, so a plain click does not nudge the picture. After the first longer move every move
  // counts.
  if ((MouseL || MouseM || MouseR) && !SmallMovement) {
    if (std::abs(X - FDownX) < DragThreshold && std::abs(Y - FDownY) < DragThreshold) return;
    SmallMovement = true;
  }
  if (FEnableZoom) {
    // With zoom enabled, the pointer position in picture coordinates is kept both exact and
    // rounded to whole pixels.
    FUserMouseFlo = SToL({X, Y});
    FUserMouse = {static_cast<int32_t>(std::nearbyint(FUserMouseFlo.X)),
                  static_cast<int32_t>(std::nearbyint(FUserMouseFlo.Y))};
  }
  switch (FMouseAction) {
    case mwNone:
      TrackPart(X, Y);
      break;
    case mwScroll:
      // Example: a press at X 50 with FOfsX 200 stores MouseX 250. A move to X 30 then scrolls to
      // 220, so the picture follows the pointer.
      ScrollTo(MouseX - X, MouseY - Y);
      break;
    case mwScrollH: {
      const int32_t Track = FNowMaxWidth - 2 * ScrollBarVWidth;
      // Scales the pointer travel by UserWidth per track pixel. With UserWidth 4000 and Track 200,
      // a 10-pixel move shifts the offset by 200. A Track of zero or less skips the division.
      if (Track > 0) ScrollTo(static_cast<int32_t>(int64_t{UserWidth} * (X - MouseX) / Track + BOfsX), FOfsY);
      break;
    }
    case mwScrollV: {
      const int32_t Track = FNowMaxHeight - 2 * ScrollBarHHeight;
      if (Track > 0) ScrollTo(FOfsX, static_cast<int32_t>(int64_t{UserHeight} * (Y - MouseY) / Track + BOfsY));
      break;
    }
    default:
      break;
  }
  UpdateCursor();
}

void TDImage::mouseReleaseEvent(QMouseEvent* Event) {
  Event->accept();
  FShiftState = Event->modifiers();
  switch (Event->button()) {
    case Qt::LeftButton:
      MouseL = false;
      EndMouseAction();
      break;
    case Qt::RightButton: MouseR = false; break;
    case Qt::MiddleButton: MouseM = false; break;
    default: break;
  }
  // Hit-tests again at the release point, so hot-tracking shows the part where the pointer ended.
  TrackPart(static_cast<int32_t>(std::floor(Event->position().x())),
            static_cast<int32_t>(std::floor(Event->position().y())));
  UpdateCursor();
}

// Adds Delta to the carried Rest and returns the whole Units it holds, leaving the remainder. For
// example, Rest 90 plus 60 returns 1 and keeps 30, and Rest -90 plus -60 returns -1 and keeps -30.
// Opposite deltas cancel within Rest.
int32_t TDImage::TakeNotches(int32_t& Rest, int32_t Delta, int32_t Unit) {
  Rest += Delta;
  const int32_t Whole = Rest / Unit;
  Rest -= Whole * Unit;
  return Whole;
}

// Deltas of high-resolution wheels and touchpads come in parts of a notch; they add up, and
// each whole notch (or, for line scrolling, each whole line) acts.
void TDImage::wheelEvent(QWheelEvent* Event) {
  Event->accept();
  FShiftState = Event->modifiers();
  // The vertical delta is preferred. A purely sideways wheel or touchpad movement uses the x delta
  // instead.
  const int32_t Delta = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
  if (FShiftState.testFlag(Qt::AltModifier)) return;
  if (FShiftState.testFlag(Qt::ControlModifier)) {
    if (!FEnableZoom || LockZoom) return;
    const int32_t Notches = TakeNotches(FWheelZoomRest, Delta, WheelNotch);
    if (Notches == 0) return;
    SetDisplayMode(dmCustom);
    double Z = TargetZoom;
    // Each notch multiplies or divides by WheelZoomStep once. The result is clamped only after all
    // the notches.
    for (int32_t K = 0; K < std::abs(Notches); ++K) Z = Notches > 0 ? Z * WheelZoomStep : Z / WheelZoomStep;
    ChangeZoom(std::clamp(Z, MinZoom, MaxZoom));
    Invalidate();
    return;
  }
  const QPointF P = Event->position();
  const bool Horz = IsHorzPart(HitTest(static_cast<int32_t>(std::floor(P.x())), static_cast<int32_t>(std::floor(P.y()))));
  const int32_t Lines = QApplication::wheelScrollLines();
  // Shift, or a system setting of no wheel lines, pages instead of scrolling lines. The sign is
  // flipped because a positive delta moves back.
  if (FShiftState.testFlag(Qt::ShiftModifier) || Lines <= 0) {
    const int32_t Pages = TakeNotches(FWheelPageRest, Delta, WheelNotch);
    if (Horz)
      PageHorz(-Pages);
    else
      PageVert(-Pages);
    return;
  }
  // Line mode multiplies by the system's lines per notch before counting. With 3 lines, a delta of
  // 40 already gives one step: 40*3/120 = 1.
  const int32_t Steps = TakeNotches(FWheelLineRest, Delta * Lines, WheelNotch);
  if (Horz)
    ScrollTo(FOfsX - Steps * LineStep, FOfsY);
  else
    CursorDownUp(-Steps);
}

void TDImage::enterEvent(QEnterEvent* Event) {
  MouseOn = true;
  TDWinControl::enterEvent(Event);
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TDImage::leaveEvent(QEvent* Event) {
  MouseOn = false;
  // Clears hot-tracking on leave, repainting only if a bar part was shown hot.
  const bool WasBar = FMouseWhere != mwNone && FMouseWhere != mwScroll;
  FMouseWhere = mwNone;
  if (HotTrack && WasBar) Invalidate();
  TDWinControl::leaveEvent(Event);
  if (OnMouseLeave) OnMouseLeave(*this);
}

namespace {

bool IsArrowKey(int Key) { return Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down; }

}  // namespace

// The arrow keys belong to the control: they neither move the focus nor trigger shortcuts of
// the window while the control has the focus.
bool TDImage::event(QEvent* Event) {
  if (Event->type() == QEvent::ShortcutOverride) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    // Only arrows without modifiers are claimed, and the keypad flag is ignored. Accepting the
    // override makes them arrive as key presses here.
    if (IsArrowKey(Key->key()) && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      Event->accept();
      return true;
    }
  }
  return TDWinControl::event(Event);
}

void TDImage::keyPressEvent(QKeyEvent* Event) {
  FShiftState = Event->modifiers();
  // KeypadModifier is masked out so that keypad navigation keys count as unmodified.
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  if (Event->matches(QKeySequence::Copy)) {
    ToClipboard();
  } else if (Event->key() == Qt::Key_F && Mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
    SetDrawFPS(!FDrawFPS);
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_PageUp) {
    PageVert(-1);
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_PageDown) {
    PageVert(1);
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_Home) {
    ScrollHome();
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_End) {
    ScrollEnd();
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_Up) {
    CursorDownUp(-1);
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_Down) {
    CursorDownUp(1);
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_Left) {
    ScrollTo(FOfsX - LineStep, FOfsY);
  } else if (Mods == Qt::NoModifier && Event->key() == Qt::Key_Right) {
    ScrollTo(FOfsX + LineStep, FOfsY);
  } else {
    // Shift decides whether CanDrag allows a drag, so the cursor is refreshed when Shift goes
    // down. Other keys go to the base class unaccepted.
    if (Event->key() == Qt::Key_Shift) UpdateCursor();
    TDWinControl::keyPressEvent(Event);
    return;
  }
  Event->accept();
}

void TDImage::keyReleaseEvent(QKeyEvent* Event) {
  FShiftState = Event->modifiers();
  // Releasing Shift can end dragging permission, so the cursor is refreshed here as well.
  if (Event->key() == Qt::Key_Shift) UpdateCursor();
  TDWinControl::keyReleaseEvent(Event);
}
