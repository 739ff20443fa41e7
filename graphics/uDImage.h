// TDImage: the picture control. It owns a back buffer that its owner draws into through OnFill
// whenever the control is repainted, and it can show a picture of any size (the user bitmap)
// zoomed and scrolled. What it shows goes to the clipboard with ToClipboard or Ctrl+C.
//
// Zoom and offsets: a user-bitmap pixel (X, Y) appears at
//   ((X - UserArea.Left) * Zoom - OfsX, (Y - UserArea.Top) * Zoom - OfsY)
// of the control; the offsets are zoomed pixels and stay within 0 .. MaxOfsX / MaxOfsY.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "graphics/uDWinControl.h"

enum TDisplayMode : uint8_t { dmCustom, dmFitImage, dmFitWidth, dmFitHeight };
inline constexpr std::array<std::string_view, 4> DisplayModeNames = {"dmCustom", "dmFitImage", "dmFitWidth",
                                                                     "dmFitHeight"};
static_assert(DisplayModeNames.size() == dmFitHeight + 1);

// A running mouse action, and the part of the control found by the hit test.
enum TMouseAction : uint8_t {
  mwNone,
  mwScroll,
  mwScrollH,
  mwScrollHD,
  mwScrollHU,
  mwScrollHD2,
  mwScrollHU2,
  mwScrollV,
  mwScrollVD,
  mwScrollVU,
  mwScrollVD2,
  mwScrollVU2
};

class TDImage;
using TDImageEvent = std::function<void(TDImage& Sender)>;

class TDImage : public TDWinControl {
  Q_OBJECT

 public:
  // Line scrolling moves by this many pixels per step.
  static constexpr int32_t LineStep = 24;

  explicit TDImage(QWidget* Parent = nullptr);
  ~TDImage() override;

  // The owner draws into Bitmap() here, after the picture and before the scroll bars.
  TDImageEvent OnFill;
  // Raised after every paint of the window.
  TDImageEvent OnPaint;
  // Raised after each zoom change made about the view's centre.
  TDImageEvent OnZoomChange;

  // --- Picture ---
  // The picture shown (borrowed; nullptr for none). Assigning it shows the whole bitmap.
  TDBitmap* UserBitmap() const { return FUserBitmap; }
  void SetUserBitmap(TDBitmap* Value);
  // The owner changed the user bitmap's pixels or size: drop the reduced copy, repaint.
  void UserBitmapChanged();
  // The shown part of the user bitmap (inclusive).
  TRect UserArea() const { return FUserArea; }
  void SetUserArea(const TRect& Value);
  // The bitmap the picture is drawn from: the user bitmap or its reduced copy.
  const TDBitmap* SmallerBitmap() const { return BmpS; }

  // --- Zoom and display mode ---
  double Zoom() const { return TargetZoom; }
  // Sets the zoom as it is (0 counts as 1), without moving the offsets.
  void SetZoom(double Value);
  // Zoom change that keeps the user-bitmap point at the centre of the view in place.
  void ZoomAboutCenter(double Z);
  double GetActualZoom() const { return ActualZoom; }
  bool EnableZoom() const { return FEnableZoom; }
  void SetEnableZoom(bool Value) { FEnableZoom = Value; }
  TDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TDisplayMode Value);
  // Zoom so that the whole user area fits the buffer.
  void FitImage();
  bool Grate() const { return FGrate; }
  void SetGrate(bool Value);
  TColor GrateColor = clBlack;
  bool Center = true;  // kept with the view's settings; drawing does not depend on it

  // --- Offsets and scrolling ---
  int32_t OfsX() const { return FOfsX + CenterOffset.X; }
  int32_t OfsY() const { return FOfsY + CenterOffset.Y; }
  TPoint GetOffset() const { return {OfsX(), OfsY()}; }
  TPoint GetImageOffset() const { return {FOfsX, FOfsY}; }
  // Limits the offsets (upper limit first, then 0) and repaints when they changed.
  void ScrollTo(int32_t NOfsX, int32_t NOfsY);
  void ScrollTo(TPoint Offset) { ScrollTo(Offset.X, Offset.Y); }
  // The limiting of ScrollTo alone.
  void OffsetRange(int32_t& NOfsX, int32_t& NOfsY) const;
  // Scrolls the least amount that brings Rect (zoomed coordinates) into view.
  void OffsetOnRect(const TRect& Rect);
  void ScrollHome() { ScrollTo(FOfsX, 0); }
  void ScrollEnd() { ScrollTo(FOfsX, MaxOfsY); }
  // N lines down (negative: up).
  void CursorDownUp(int32_t N) { ScrollTo(FOfsX, FOfsY + N * LineStep); }
  // N pages down (negative: up), or right/left.
  void PageVert(int32_t N) { ScrollTo(FOfsX, FOfsY + N * FNowMaxHeight); }
  void PageHorz(int32_t N) { ScrollTo(FOfsX + N * FNowMaxWidth, FOfsY); }

  // --- Coordinates ---
  // Control point to user-bitmap coordinates.
  TFloPoint SToL(TPoint P) const;
  // User-bitmap point to control coordinates, rounded (halves to even) or exact.
  TPoint GetPoint(double X, double Y) const;
  TFloPoint GetFloPoint(double X, double Y) const;
  int32_t GetPosX(double X) const;
  int32_t GetPosY(double Y) const;
  // Source rectangle of the last picture copy (inclusive).
  TRect GetDisplayedArea() const { return {SX, SY, SX + SW - 1, SY + SH - 1}; }

  // --- Layout (valid after the latest fill or zoom change) ---
  int32_t NowMaxWidth() const { return FNowMaxWidth; }
  int32_t NowMaxHeight() const { return FNowMaxHeight; }
  int32_t ZoomedWidth() const { return UserWidth; }
  int32_t ZoomedHeight() const { return UserHeight; }
  uint8_t HorzBarType() const { return HType; }
  uint8_t VertBarType() const { return VType; }
  int32_t ScrollBarVWidth = 0;   // width of the vertical bar, and of every arrow button
  int32_t ScrollBarHHeight = 0;  // height of the horizontal bar, and of every arrow button
  // Computes the picture-area size and which scroll bars show for a BW x BH buffer.
  void ComputeLayout(int32_t BW, int32_t BH);

  // Places the buffer as last composed on the clipboard as a picture (an empty buffer clears
  // the clipboard); false when nothing could be placed.
  bool ToClipboard();

 protected:
  void Fill() override;
  void paintEvent(QPaintEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  // The zoom change about the centre without the repaint request; true when the zoom changed.
  bool ChangeZoom(double Z);
  void ApplyDisplayMode();
  void PreparePicture();
  void DrawPicture();
  void DrawGrate();
  void LimitOffsets();
  void DropReducedCopy();
  void CallOnFill();

  TDisplayMode FDisplayMode = dmFitImage;
  uint8_t HType = 0;
  uint8_t VType = 0;
  int32_t FNowMaxWidth = 0;
  int32_t FNowMaxHeight = 0;
  TRect FUserArea{0, 0, -1, -1};
  double TargetZoom = 1.0;
  bool FEnableZoom = false;
  bool FGrate = false;
  const TDBitmap* BmpS = nullptr;
  std::unique_ptr<TDBitmap> BmpSourceS;
  bool FReducedValid = false;
  int32_t FOfsX = 0;
  int32_t FOfsY = 0;
  TPoint CenterOffset{0, 0};
  TDBitmap* FUserBitmap = nullptr;
  int32_t UserWidth = 0;
  int32_t UserHeight = 0;
  int32_t UserWidth2 = 0;
  int32_t UserHeight2 = 0;
  double ActualZoom = 1.0;
  int32_t SX = 0, SY = 0, SW = 0, SH = 0;
  int32_t DX = 0, DY = 0, DW = 0, DH = 0;
  int32_t MaxOfsX = 0;
  int32_t MaxOfsY = 0;
};

// Nearest-pixel stretch of the source rectangle (SX, SY, SW x SH) of Source onto the
// destination rectangle (DX, DY, DW x DH) of Dest; source pixels outside Source and
// destination pixels outside Dest's clip window are left out.
void StretchNearest(TDBitmap& Dest, int32_t DX, int32_t DY, int32_t DW, int32_t DH, const TDBitmap& Source,
                    int32_t SX, int32_t SY, int32_t SW, int32_t SH);
