// TDImage: the picture control. It owns a back buffer that its owner draws into through OnFill
// whenever the control is repainted, and it can show a picture of any size (the user bitmap)
// zoomed and scrolled, with its own scroll bars, dragging, wheel zoom, keyboard scrolling and a
// menu of zoom commands. What it shows goes to the clipboard with ToClipboard or Ctrl+C;
// Ctrl+Shift+F switches the frame-rate display.
//
// Zoom and offsets: a user-bitmap pixel (X, Y) appears at
//   ((X - UserArea.Left) * Zoom - OfsX, (Y - UserArea.Top) * Zoom - OfsY)
// of the control; the offsets are zoomed pixels and stay within 0 .. MaxOfsX / MaxOfsY.
#pragma once

#include <QCursor>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "widgets/uDWinControl.h"

class QAction;
class QMenu;
class TDIniFile;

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

// The value dialogs of the zoom commands "Zoom To..." and "Grate Color...". The dialog layer
// installs them at start-up; until then those two commands are disabled. A dialog given an
// apply callback sends every value the user tries to it at once (and the opening value again
// on Cancel); a dialog that returns true with a changed Value reports a confirmed value.
using TImageNumberDialog = std::function<bool(const std::string& Caption, int64_t& Value, int64_t MinVal,
                                              int64_t DefVal, int64_t MaxVal, std::function<void(int64_t)> OnApply)>;
using TImageColorDialog =
    std::function<bool(const std::string& Caption, TColor& Value, TColor DefVal, std::function<void(TColor)> OnApply)>;
void SetImageViewDialogs(TImageNumberDialog NumberDialog, TImageColorDialog ColorDialog);

// The zoom commands of CreateZoom, by tag.
enum TZoomCommand : uint8_t {
  zcZoomIn,
  zcZoomOut,
  zc1To2,
  zc1To1,
  zc2To1,
  zcFitImage,
  zcFitWidth,
  zcFitHeight,
  zcZoomTo,
  zcCenter,
  zcGrate,
  zcGrateColor,
  zcCopy
};
inline constexpr std::array<std::string_view, 13> ZoomCommandCaptions = {
    "Zoom In",   "Zoom Out",   "1:2",        "1:1",    "2:1",   "Fit Image",      "Fit Width",
    "Fit Height", "Zoom To...", "Center", "Grate", "Grate Color...", "Copy"};
static_assert(ZoomCommandCaptions.size() == zcCopy + 1);
// Zoom limits of the zoom commands and the wheel.
inline constexpr double MaxZoom = 256;
inline constexpr double MinZoom = 1.0 / 256;
// The wheel zooms by this factor per notch: 2^(1/4).
inline constexpr double WheelZoomStep = 1.189207115002721;

// The component name of a caption: only letters and digits kept, "N" put in front when nothing
// is left or the name does not start with a letter.
std::string ComponentNameOf(std::string_view Caption);

// First and last pixel of a scroll bar's slider along the bar: the bar is BarLength long with
// an arrow button of ArrowSize at each end, the slider at least MinLength long, for a picture
// UserSize pixels long scrolled by Offset (0 .. UserSize - BarLength; UserSize > BarLength).
struct TSliderSpan {
  int32_t First = 0;
  int32_t Last = -1;
};
TSliderSpan SliderSpan(int32_t BarLength, int32_t ArrowSize, int32_t MinLength, int32_t UserSize, int32_t Offset);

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
  // Raised after the control's own bookkeeping when the mouse enters or leaves it.
  TDImageEvent OnMouseEnter;
  TDImageEvent OnMouseLeave;

  // --- Picture ---
  // The picture shown (borrowed; nullptr for none). Assigning it shows the whole bitmap.
  TDBitmap* UserBitmap() const { return FUserBitmap; }
  void SetUserBitmap(TDBitmap* Value);
  // The owner changed the user bitmap's pixels or size: drop the reduced copy, repaint. A
  // fill at 1:1 that only scrolled moves the pixels already in the buffer and copies what
  // scrolled in, so a change of the user bitmap shows only after this call.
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

  // Scroll-bar lengths (0 while a bar is hidden) and slider extents, as last drawn.
  int32_t ScrollBarHWidth() const { return FScrollBarHWidth; }
  int32_t ScrollBarVHeight() const { return FScrollBarVHeight; }
  TSliderSpan SliderH() const { return {SliderHX1, SliderHX2}; }
  TSliderSpan SliderV() const { return {SliderVY1, SliderVY2}; }
  // The part of the control under a point, as last drawn; points outside the buffer are
  // mwScroll (the picture).
  TMouseAction HitTest(int32_t X, int32_t Y) const;
  TMouseAction MouseAction() const { return FMouseAction; }
  TMouseAction MouseWhere() const { return FMouseWhere; }
  // The mouse position in user-bitmap coordinates (tracked with EnableZoom).
  TFloPoint UserMouseFlo() const { return FUserMouseFlo; }
  TPoint UserMouse() const { return FUserMouse; }

  // --- Input options ---
  // Dragging the picture with the left button without Shift.
  bool HandScroll = false;
  // Scroll-bar parts light up under the mouse.
  bool HotTrack = true;
  // The wheel does not zoom.
  bool LockZoom = false;
  // Cursor over the picture when it cannot be dragged.
  QCursor AreaCursor{Qt::ArrowCursor};

  // --- Frame rate ---
  bool DrawFPS() const { return FDrawFPS; }
  void SetDrawFPS(bool Value);
  // Fills per second in thousandths, 0 until the first second has been measured.
  uint32_t FPS() const { return FFPS; }

  // --- Zoom commands and settings ---
  // Gives the control a pop-up menu of the 13 zoom commands and adds the same commands to
  // Zoom1 when given; switches EnableZoom on.
  void CreateZoom(QMenu* Zoom1);
  // The command of a tag, nullptr before CreateZoom.
  QAction* ZoomCommand(TZoomCommand Tag) const;
  // Runs a zoom command by its tag (what choosing the menu item does).
  void ZoomCommandClick(TZoomCommand Tag);
  // Brings the commands' check marks and enabled states up to date.
  void UpdateZoomCommands();
  // Reads or writes zoom, offsets, display mode, centring and the pixel grid in the section
  // parent name + "." + control name (the control name alone without a parent). Values read
  // are limited to their valid ranges.
  void Serialize(TDIniFile& IniFile, bool Save);
  std::string SettingsSection() const;

  // Places the buffer as last composed on the clipboard as a picture (an empty buffer clears
  // the clipboard); false when nothing could be placed.
  bool ToClipboard();

 protected:
  void Fill() override;
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  // Scroll bars (uDImageBars.cpp).
  void DrawScrollBars();
  void DrawHorzBar();
  void DrawVertBar();
  void DrawScrollBar(bool Horz);
  void DrawFrameRate();
  // Input (uDImageInput.cpp).
  void StepPart(TMouseAction Part);
  void RepeatTick();
  void EndMouseAction();
  void TrackPart(int32_t X, int32_t Y);
  void UpdateCursor();
  bool CanDrag() const;
  // Whole steps from wheel deltas: Delta added to Rest, whole Unit amounts taken out.
  static int32_t TakeNotches(int32_t& Rest, int32_t Delta, int32_t Unit);
  // Zoom commands (uDImageZoom.cpp).
  void ZoomToDialog();
  void GrateColorDialog();

  // The zoom change about the centre without the repaint request; true when the zoom changed.
  bool ChangeZoom(double Z);
  void ApplyDisplayMode();
  void PreparePicture();
  void DrawPicture();
  // Brings the buffer, which shows FShown, to the 1:1 view of the whole buffer from (SX, SY)
  // of BmpS by moving the picture area's pixels; false (nothing done) when it cannot.
  bool ScrollPicture();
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
  int32_t FScrollBarHWidth = 0;
  int32_t FScrollBarVHeight = 0;
  int32_t SliderHX1 = 0, SliderHX2 = -1, SliderVY1 = 0, SliderVY2 = -1;
  // What the buffer's picture area (the part no scroll bar covers) holds after a fill that
  // copied the picture at 1:1 over the whole buffer and drew nothing else on it: the pixels
  // of Source from (SX, SY). Source is nullptr when the buffer holds anything else.
  struct TShownPicture {
    const TDBitmap* Source = nullptr;
    int32_t SourceWidth = 0, SourceHeight = 0;
    const void* Buffer = nullptr;
    int32_t AreaWidth = 0, AreaHeight = 0;
    int32_t SX = 0, SY = 0;
  };
  TShownPicture FShown;

  // Mouse state.
  TMouseAction FMouseAction = mwNone;
  TMouseAction FMouseWhere = mwNone;
  Qt::KeyboardModifiers FShiftState;
  bool MouseL = false, MouseM = false, MouseR = false;
  bool MouseOn = false;
  bool SmallMovement = false;
  int32_t FDownX = 0, FDownY = 0;  // where the button went down
  int32_t MouseX = 0, MouseY = 0;  // anchor of the running action
  int32_t LMouseX = 0, LMouseY = 0;
  int32_t BOfsX = 0, BOfsY = 0;  // offsets at the start of a slider drag
  TFloPoint FUserMouseFlo;
  TPoint FUserMouse;
  QTimer FRepeatTimer;
  int32_t FWheelZoomRest = 0, FWheelPageRest = 0, FWheelLineRest = 0;

  // Frame rate.
  bool FDrawFPS = false;
  uint32_t FIntervalFillCount = 0;
  uint32_t FIntervalStartTime = 0;
  uint32_t FFPS = 0;

  // Zoom commands.
  QMenu* FPopup = nullptr;
  QMenu* ZoomMenu = nullptr;
  std::array<QAction*, 13> M{};
};

// Nearest-pixel stretch of the source rectangle (SX, SY, SW x SH) of Source onto the
// destination rectangle (DX, DY, DW x DH) of Dest; source pixels outside Source and
// destination pixels outside Dest's clip window are left out. Gives the destination rectangle
// that got source pixels (inclusive; empty when none did).
TRect StretchNearest(TDBitmap& Dest, int32_t DX, int32_t DY, int32_t DW, int32_t DH, const TDBitmap& Source,
                    int32_t SX, int32_t SY, int32_t SW, int32_t SH);
