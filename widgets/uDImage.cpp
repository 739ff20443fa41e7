/*
 * Composes the control's back buffer and keeps the zoom, offsets and scroll-bar layout that the
 * other members read. Fill limits the offsets, lays out the bars with ComputeLayout, applies the
 * display mode's zoom, draws the picture, runs the owner's OnFill, lays out again and draws the
 * bars and the frame rate. DrawPicture copies from the user bitmap when zoomed in or at 1:1, and
 * from a cached reduced copy (BmpSourceS) when zoomed out, leaving the copy rectangles in SX..DH.
 * A full unclipped 1:1 copy is recorded in FShown so the next fill can shift pixels already in the
 * buffer through ScrollPicture instead of copying them all again. A change of the user bitmap must
 * go through DropReducedCopy, otherwise stale pixels are reused.
 */
#include "widgets/uDImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "messages/uMessages.h"

namespace {

// Nearest integer, halves to the even neighbour.
int32_t RoundEven(double X) { return static_cast<int32_t>(std::nearbyint(X)); }
int32_t Floor(double X) { return static_cast<int32_t>(std::floor(X)); }
// Fraction in [0, 1) also for negatives: Frac(-0.25) is 0.75, because floor rounds towards minus
// infinity.
double Frac(double X) { return X - std::floor(X); }

// One axis of OffsetOnRect: the offset that brings [Near, Far] into [Ofs, Ofs + Size - 1].
int32_t OffsetOnAxis(int32_t Ofs, int32_t Size, int32_t Near, int32_t Far) {
  // When the range is already inside the window nothing moves; otherwise the smaller of the two
  // moves wins. Ofs 0, Size 100, range [150, 180]: ToNear 150, ToFar 81, so the result 81 shows
  // 81..180.
  if (Near >= Ofs && Far <= Ofs + Size - 1) return Ofs;
  const int32_t ToNear = Near - Ofs;
  const int32_t ToFar = Far - Ofs - Size + 1;
  return Ofs + (std::abs(ToNear) <= std::abs(ToFar) ? ToNear : ToFar);
}

}  // namespace

TRect StretchNearest(TDBitmap& Dest, int32_t DX, int32_t DY, int32_t DW, int32_t DH, const TDBitmap& Source,
                     int32_t SX, int32_t SY, int32_t SW, int32_t SH) {
  const TRect None{0, 0, -1, -1};
  // None has Left > Right, which is the emptiness test that callers use on the result.
  if (SW <= 0 || SH <= 0 || DW <= 0 || DH <= 0 || Source.Empty() || Dest.Empty()) return None;
  const TRect Clip = Dest.CutWindow();
  const int32_t X0 = std::max(DX, Clip.Left), X1 = std::min(DX + DW - 1, Clip.Right);
  const int32_t Y0 = std::max(DY, Clip.Top), Y1 = std::min(DY + DH - 1, Clip.Bottom);
  if (X0 > X1 || Y0 > Y1) return None;
  // Source columns grow with the destination column, so those inside the picture are one run
  // XA .. XB; likewise the rows.
  std::vector<int32_t> SourceX(static_cast<size_t>(X1 - X0 + 1));
  int32_t XA = X1 + 1, XB = X0 - 1;
  for (int32_t X = X0; X <= X1; ++X) {
    // The 64-bit product cannot overflow before the division. DW 8, SW 4, SX 0: destination
    // columns 0..7 take source columns 0,0,1,1,2,2,3,3.
    const int32_t SXP = SX + static_cast<int32_t>(int64_t{X - DX} * SW / DW);
    SourceX[static_cast<size_t>(X - X0)] = SXP;
    if (SXP >= 0 && SXP < Source.Width()) {
      XA = std::min(XA, X);
      XB = X;
    }
  }
  if (XA > XB) return None;
  // Offset by -X0 so that Columns can be indexed with the destination X itself.
  const int32_t* Columns = SourceX.data() - X0;
  // One source pixel per destination pixel along the run: rows are plain copies.
  const bool Straight = Columns[XB] - Columns[XA] == XB - XA;
  // Rows are stored bottom first: going up the picture walks memory forwards.
  int32_t YA = Y1 + 1, YB = Y0 - 1;
  for (int32_t Y = Y1; Y >= Y0; --Y) {
    const int32_t SYP = SY + static_cast<int32_t>(int64_t{Y - DY} * SH / DH);
    if (SYP < 0 || SYP >= Source.Height()) continue;
    // The loop runs upwards from Y1, so the last row that passes the check leaves YA at the top of
    // the covered run, while YB keeps the largest row.
    YA = Y;
    YB = std::max(YB, Y);
    const TRGBA* SourceRow = Source.GetPixelAddr(0, SYP);
    TRGBA* DestRow = Dest.GetPixelAddr(0, Y);
    if (Straight) {
      std::memcpy(DestRow + XA, SourceRow + Columns[XA], static_cast<size_t>(XB - XA + 1) * sizeof(TRGBA));
    } else {
      for (int32_t X = XA; X <= XB; ++X) DestRow[X].L = SourceRow[Columns[X]].L;
    }
  }
  return YA <= YB ? TRect{XA, YA, XB, YB} : None;
}

TDImage::TDImage(QWidget* Parent) : TDWinControl(Parent) {
  SetColor(clAppWorkSpace);
  setFocusPolicy(Qt::StrongFocus);
  // The same extent serves as the bar thickness and the arrow-button size in both directions.
  ScrollBarVWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  ScrollBarHHeight = ScrollBarVWidth;
  setMouseTracking(true);  // the part under the mouse lights up without a button down
  FRepeatTimer.setTimerType(Qt::PreciseTimer);
  connect(&FRepeatTimer, &QTimer::timeout, this, &TDImage::RepeatTick);
}

// The user bitmap is borrowed and stays; the reduced copy and the buffer go with the control.
TDImage::~TDImage() { FUserBitmap = nullptr; }

void TDImage::SetUserBitmap(TDBitmap* Value) {
  // Assigning the same pointer does nothing; pixel changes in that bitmap need UserBitmapChanged.
  if (Value == FUserBitmap) return;
  FUserBitmap = Value;
  DropReducedCopy();
  // With no bitmap the area is empty, so UserWidth2 and UserHeight2 drop to 0 and the fit modes
  // return at once.
  FUserArea = Value != nullptr ? TRect{0, 0, Value->Width() - 1, Value->Height() - 1} : TRect{0, 0, -1, -1};
  ComputeLayout(width(), height());
  Invalidate();
}

void TDImage::UserBitmapChanged() {
  DropReducedCopy();
  Invalidate();
}

void TDImage::SetUserArea(const TRect& Value) {
  if (Value == FUserArea) return;
  FUserArea = Value;
  ComputeLayout(width(), height());
  Invalidate();
}

void TDImage::DropReducedCopy() {
  // Clearing FShown forces the next 1:1 fill to copy every pixel again, and BmpS goes back to the
  // user bitmap until a reduced copy is built.
  FShown.Source = nullptr;
  FReducedValid = false;
  BmpSourceS.reset();
  BmpS = FUserBitmap;
}

void TDImage::SetZoom(double Value) {
  if (Value == 0) Value = 1;
  if (Value == TargetZoom) return;
  TargetZoom = Value;
  ActualZoom = Value;
  ComputeLayout(width(), height());
  UpdateZoomCommands();
  Invalidate();
}

void TDImage::ZoomAboutCenter(double Z) {
  if (ChangeZoom(Z)) Invalidate();
}

bool TDImage::ChangeZoom(double Z) {
  if (Z == 0) Z = 1;
  if (TargetZoom == 0) TargetZoom = 1;
  if (Z == TargetZoom) return false;
  // Keeps the zoomed point at the centre of the area fixed. With FNowMaxWidth 400, FOfsX 100 and a
  // zoom change from 1 to 2: 2 * (100 + 200) / 1 - 200 = 400.
  FOfsX = RoundEven(Z * (FOfsX + FNowMaxWidth / 2.0) / TargetZoom - FNowMaxWidth / 2.0);
  FOfsY = RoundEven(Z * (FOfsY + FNowMaxHeight / 2.0) / TargetZoom - FNowMaxHeight / 2.0);
  TargetZoom = Z;
  ActualZoom = Z;
  ComputeLayout(width(), height());
  // Limited only after ComputeLayout, because the limits depend on the new zoomed size and bar
  // layout.
  LimitOffsets();
  UpdateZoomCommands();
  if (OnZoomChange) OnZoomChange(*this);
  return true;
}

void TDImage::SetDisplayMode(TDisplayMode Value) {
  if (Value == FDisplayMode) return;
  FDisplayMode = Value;
  ComputeLayout(width(), height());
  // Runs after the layout because the fit-width and fit-height modes read FNowMaxWidth and
  // FNowMaxHeight.
  ApplyDisplayMode();
  UpdateZoomCommands();
  Invalidate();
}

void TDImage::ApplyDisplayMode() {
  if (UserWidth2 <= 0 || UserHeight2 <= 0) return;
  const int32_t BW = width(), BH = height();
  switch (FDisplayMode) {
    case dmFitImage:
      // Fit image divides by the whole control size, while fit width and fit height use the
      // picture area left over beside the scroll bars.
      ChangeZoom(std::min(static_cast<double>(BH) / UserHeight2, static_cast<double>(BW) / UserWidth2));
      break;
    case dmFitWidth:
      ChangeZoom(static_cast<double>(FNowMaxWidth) / UserWidth2);
      break;
    case dmFitHeight:
      ChangeZoom(static_cast<double>(FNowMaxHeight) / UserHeight2);
      break;
    case dmCustom:
      break;
  }
}

void TDImage::FitImage() {
  if (UserWidth2 <= 0 || UserHeight2 <= 0) return;
  // Goes through SetZoom, so the offsets are not moved.
  SetZoom(std::min(static_cast<double>(height()) / UserHeight2, static_cast<double>(width()) / UserWidth2));
  Invalidate();
}

void TDImage::SetGrate(bool Value) {
  if (Value == FGrate) return;
  FGrate = Value;
  UpdateZoomCommands();
  Invalidate();
}

void TDImage::OffsetRange(int32_t& NOfsX, int32_t& NOfsY) const {
  // The upper limit is applied first, so a picture smaller than the area (a negative limit) ends
  // up at offset 0.
  NOfsX = std::max(std::min(NOfsX, UserWidth - FNowMaxWidth), 0);
  NOfsY = std::max(std::min(NOfsY, UserHeight - FNowMaxHeight), 0);
}

void TDImage::LimitOffsets() { OffsetRange(FOfsX, FOfsY); }

void TDImage::ScrollTo(int32_t NOfsX, int32_t NOfsY) {
  OffsetRange(NOfsX, NOfsY);
  if (NOfsX == FOfsX && NOfsY == FOfsY) return;
  FOfsX = NOfsX;
  FOfsY = NOfsY;
  Invalidate();
}

void TDImage::OffsetOnRect(const TRect& Rect) {
  ScrollTo(OffsetOnAxis(FOfsX, FNowMaxWidth, Rect.Left, Rect.Right),
           OffsetOnAxis(FOfsY, FNowMaxHeight, Rect.Top, Rect.Bottom));
}

TFloPoint TDImage::SToL(TPoint P) const {
  return {(P.X + FOfsX) / ActualZoom + FUserArea.Left, (P.Y + FOfsY) / ActualZoom + FUserArea.Top};
}

TFloPoint TDImage::GetFloPoint(double X, double Y) const {
  return {(X - FUserArea.Left) * ActualZoom - FOfsX + CenterOffset.X,
          (Y - FUserArea.Top) * ActualZoom - FOfsY + CenterOffset.Y};
}

int32_t TDImage::GetPosX(double X) const {
  return RoundEven((X - FUserArea.Left) * ActualZoom - FOfsX) + CenterOffset.X;
}

int32_t TDImage::GetPosY(double Y) const {
  return RoundEven((Y - FUserArea.Top) * ActualZoom - FOfsY) + CenterOffset.Y;
}

TPoint TDImage::GetPoint(double X, double Y) const { return {GetPosX(X), GetPosY(Y)}; }

void TDImage::ComputeLayout(int32_t BW, int32_t BH) {
  UserWidth2 = FUserArea.Right - FUserArea.Left + 1;
  UserHeight2 = FUserArea.Bottom - FUserArea.Top + 1;
  UserWidth = RoundEven(UserWidth2 * TargetZoom);
  UserHeight = RoundEven(UserHeight2 * TargetZoom);
  // HType and VType: 0 means no bar, 1 means a bar, and 2 marks a width that fits only while no
  // vertical bar is shown. BW 500, bar 17, UserWidth 490: 483 < 490 gives 2, which becomes 1 once
  // the height needs a vertical bar.
  if (BW < UserWidth)
    HType = 1;
  else if (BW - ScrollBarVWidth < UserWidth)
    HType = 2;  // fits only while no vertical bar is shown
  else
    HType = 0;
  if (BH < UserHeight) {
    VType = 1;
    if (HType == 2) HType = 1;
  } else if (BH - ScrollBarHHeight < UserHeight) {
    if (HType == 2) HType = 0;
    // Here the height fits only without a horizontal bar, so a needed horizontal bar forces the
    // vertical one too.
    VType = HType == 1 ? 1 : 0;
  } else {
    VType = 0;
    if (HType == 2) HType = 0;
  }
  FNowMaxWidth = BW - VType * ScrollBarVWidth;
  FNowMaxHeight = BH - HType * ScrollBarHHeight;
  // Negative while the picture is smaller than the area; OffsetRange clamps such limits to 0.
  MaxOfsX = UserWidth - FNowMaxWidth;
  MaxOfsY = UserHeight - FNowMaxHeight;
}

void TDImage::Fill() {
  LimitOffsets();
  TDWinControl::Fill();
  const TDBitmap& Buffer = Bitmap();
  // Lays out against the buffer's real size, so the fit modes below see the current picture area.
  ComputeLayout(Buffer.Width(), Buffer.Height());
  ApplyDisplayMode();
  if (FUserBitmap != nullptr)
    DrawPicture();
  else
    FShown.Source = nullptr;
  // The owner's drawing and the frame rate lie on the picture area: a later fill cannot
  // move such a buffer.
  if (OnFill || FDrawFPS) FShown.Source = nullptr;
  CallOnFill();
  // Laid out again because OnFill may have changed the zoom or the user area before the bars are
  // drawn.
  ComputeLayout(Buffer.Width(), Buffer.Height());
  DrawScrollBars();
  if (FDrawFPS) DrawFrameRate();
}

void TDImage::DrawPicture() {
  TDBitmap& Buffer = Bitmap();
  const TDBitmap& User = *FUserBitmap;
  const int32_t W = User.Width(), H = User.Height();
  const int32_t BW = Buffer.Width(), BH = Buffer.Height();
  const double Z = ActualZoom;
  // FX and FY are the zoomed-pixel position of the buffer's top-left corner within the user
  // bitmap.
  const int32_t FX = Floor(FUserArea.Left * Z) + FOfsX;
  const int32_t FY = Floor(FUserArea.Top * Z) + FOfsY;
  // Not reduced in effect: drawn straight from the user bitmap. Otherwise a reduced copy at zoom
  // scale is drawn 1:1.
  if (RoundEven(W * Z) >= W && RoundEven(H * Z) >= H) {
    // FShown survives DropReducedCopy here, since the buffer still holds what it records.
    const TShownPicture Shown = FShown;
    DropReducedCopy();
    FShown = Shown;
    DX = DY = 0;
    if (Z > 1) {
      // At Z 4 and FX 10: FX / Z is 2.5, so SX is 2 and DX is -2, which puts source column 2 two
      // screen pixels left of the edge.
      DX = -RoundEven(Z * Frac(FX / Z));
      DY = -RoundEven(Z * Frac(FY / Z));
      SX = Floor(FX / Z);
      SY = Floor(FY / Z);
    } else {
      SX = FX;
      SY = FY;
    }
    SW = static_cast<int32_t>(std::ceil(BW / Z - DX));
    SH = static_cast<int32_t>(std::ceil(BH / Z - DY));
    DW = RoundEven(Z * SW);
    DH = RoundEven(Z * SH);
  } else {
    const int32_t RW = RoundEven(W * Z), RH = RoundEven(H * Z);
    // The reduced copy is rebuilt only when it was dropped or the zoomed size changed.
    if (!FReducedValid || BmpSourceS == nullptr || BmpSourceS->Width() != RW || BmpSourceS->Height() != RH) {
      if (BmpSourceS == nullptr) BmpSourceS = std::make_unique<TDBitmap>();
      BmpSourceS->SetSize(0, 0, clNone);
      BmpSourceS->SetSize(RW, RH, clAppWorkSpace);
      StretchNearest(*BmpSourceS, 0, 0, RW, RH, User, 0, 0, W, H);
      FReducedValid = true;
    }
    BmpS = BmpSourceS.get();
    DX = DY = 0;
    // The reduced copy already has zoomed size, so the offsets address it directly.
    SX = FX;
    SY = FY;
    SW = DW = BW;
    SH = DH = BH;
  }
  // Only a full, unclipped 1:1 copy from inside the source may be recorded in FShown.
  if (Z == 1 && SX >= 0 && SY >= 0 && SX + BW <= BmpS->Width() && SY + BH <= BmpS->Height() &&
      Buffer.CutWindow() == TRect{0, 0, BW - 1, BH - 1}) {
    if (!ScrollPicture()) StretchNearest(Buffer, 0, 0, BW, BH, *BmpS, SX, SY, BW, BH);
    FShown = {BmpS, BmpS->Width(), BmpS->Height(), Buffer.Data(), FNowMaxWidth, FNowMaxHeight, SX, SY};
    return;
  }
  // Any other drawing leaves the buffer unlike any recorded state.
  FShown.Source = nullptr;
  // Everything of the destination that no picture pixel covers shows the workspace colour.
  const TRect Covered = StretchNearest(Buffer, DX, DY, DW, DH, *BmpS, SX, SY, SW, SH);
  const TRect Dest{DX, DY, DX + DW - 1, DY + DH - 1};
  if (Covered.Left > Covered.Right) {
    Buffer.Bar(Dest, clAppWorkSpace, ef16);
  } else {
    const auto Fill = [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
      if (X1 <= X2 && Y1 <= Y2) Buffer.Bar(X1, Y1, X2, Y2, clAppWorkSpace, ef16);
    };
    // Top and bottom strips span the full width; left and right strips cover only the covered
    // rows, so no area is filled twice.
    Fill(Dest.Left, Dest.Top, Dest.Right, Covered.Top - 1);
    Fill(Dest.Left, Covered.Bottom + 1, Dest.Right, Dest.Bottom);
    Fill(Dest.Left, Covered.Top, Covered.Left - 1, Covered.Bottom);
    Fill(Covered.Right + 1, Covered.Top, Dest.Right, Covered.Bottom);
  }
  // The grid is drawn only from zoom 3 upwards.
  if (FGrate && Z >= 3) DrawGrate();
}

bool TDImage::ScrollPicture() {
  TDBitmap& Buffer = Bitmap();
  const TDBitmap& Source = *BmpS;
  const int32_t AW = FNowMaxWidth, AH = FNowMaxHeight;
  const int32_t BW = Buffer.Width(), BH = Buffer.Height();
  // MX and MY give how far the view moved in source pixels since the recorded fill.
  const int32_t MX = SX - FShown.SX, MY = SY - FShown.SY;
  // Reuse needs the same source and size, the same buffer memory and area, and a move smaller than
  // the area in each direction.
  if (FShown.Source != &Source || FShown.SourceWidth != Source.Width() || FShown.SourceHeight != Source.Height() ||
      FShown.Buffer != Buffer.Data() || FShown.AreaWidth != AW || FShown.AreaHeight != AH || std::abs(MX) >= AW ||
      std::abs(MY) >= AH)
    return false;
  // Pixel (X, Y) of the picture area takes the one at (X + MX, Y + MY); the rows go in the
  // order that reads each row before it is overwritten.
  const int32_t KeepW = AW - std::abs(MX), KeepH = AH - std::abs(MY);
  const int32_t ToX = std::max(-MX, 0), FromX = std::max(MX, 0);
  const int32_t ToY = std::max(-MY, 0), FromY = std::max(MY, 0);
  const size_t KeepBytes = static_cast<size_t>(KeepW) * sizeof(TRGBA);
  if (MX != 0 || MY != 0) {
    for (int32_t K = 0; K < KeepH; ++K) {
      // With MY > 0, rows are read from below before they are overwritten. MY 2, AH 10: rows 0..7
      // take 2..9, and Copy refills 8..9 from the picture.
      const int32_t R = MY > 0 ? K : KeepH - 1 - K;
      std::memmove(Buffer.GetPixelAddr(ToX, ToY + R), Buffer.GetPixelAddr(FromX, FromY + R), KeepBytes);
    }
  }
  // The strips that scrolled in, and everything under the scroll bars, come from the picture.
  const auto Copy = [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    if (X1 > X2 || Y1 > Y2) return;
    const size_t Bytes = static_cast<size_t>(X2 - X1 + 1) * sizeof(TRGBA);
    for (int32_t Y = Y1; Y <= Y2; ++Y)
      std::memcpy(Buffer.GetPixelAddr(X1, Y), Source.GetPixelAddr(SX + X1, SY + Y), Bytes);
  };
  // Each strip is filled only on the side the view moved towards.
  if (MY > 0) Copy(0, KeepH, AW - 1, AH - 1);
  if (MY < 0) Copy(0, 0, AW - 1, ToY - 1);
  if (MX > 0) Copy(KeepW, ToY, AW - 1, ToY + KeepH - 1);
  if (MX < 0) Copy(0, ToY, ToX - 1, ToY + KeepH - 1);
  // The parts under the scroll bars, right of and below the area, are always refreshed from the
  // picture.
  Copy(AW, 0, BW - 1, BH - 1);
  Copy(0, AH, AW - 1, BH - 1);
  return true;
}

void TDImage::DrawGrate() {
  if (SW <= 0) return;
  TDBitmap& Buffer = Bitmap();
  // C is screen pixels per source pixel.
  const double C = static_cast<double>(DW) / SW;
  const int32_t C0 = RoundEven(C);
  if (C0 < 1) return;
  const int32_t Limit = std::min(UserWidth, Buffer.Width());
  // First grid line on screen, as the zoomed offset modulo C0. C0 4 and FOfsX 10 give ((4 - 10) %
  // 4 + 4) % 4 = 2, so lines fall at 2, 6, 10 and so on.
  const int32_t StartX = ((C0 - FOfsX) % C0 + C0) % C0;
  for (int32_t K = 0;; ++K) {
    const int32_t X = RoundEven(StartX + K * C);
    if (X >= Limit) break;
    Buffer.Line(X, 0, X, UserHeight - 1, GrateColor, ef12);
  }
  const int32_t LimitY = std::min(UserHeight, Buffer.Height());
  const int32_t StartY = ((C0 - FOfsY) % C0 + C0) % C0;
  for (int32_t K = 0;; ++K) {
    const int32_t Y = RoundEven(StartY + K * C);
    if (Y >= LimitY) break;
    Buffer.Line(0, Y, UserWidth - 1, Y, GrateColor, ef12);
  }
}

// An error of the owner's drawing must not stop the paint: whatever was drawn is shown, and
// the error message follows once the paint is over (no modal dialog inside a paint).
void TDImage::CallOnFill() {
  if (!OnFill) return;
  std::string Error;
  try {
    OnFill(*this);
    // Returning here skips the delayed error message.
    return;
  } catch (const std::exception& E) {
    Error = E.what();
  } catch (...) {
    Error = "Unknown error.";
  }
  // The message is posted to the event loop with a copy of the text, so it shows only after the
  // paint has finished.
  QTimer::singleShot(0, QCoreApplication::instance(), [Error] { ShowError(Error); });
}

void TDImage::paintEvent(QPaintEvent* Event) {
  TDWinControl::paintEvent(Event);
  if (OnPaint) OnPaint(*this);
}

bool TDImage::ToClipboard() {
  // An empty buffer clears the clipboard and counts as success; without a clipboard the result is
  // false.
  if (Bitmap().Empty()) {
    QClipboard* Clipboard = QGuiApplication::clipboard();
    if (Clipboard == nullptr) return false;
    Clipboard->clear();
    return true;
  }
  return Bitmap().SaveToClipboard();
}
