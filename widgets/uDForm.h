// TDForm: the base of every window of the program. It gives the window the message font of
// 11 pixels, the window colour of the global options, a background painted from an off-screen
// bitmap (the colour's diagonal gradient with texture, or the plain colour), the window's icon
// from the graphics folder (read once the window is first on the screen), keeps the window on
// the work area and centres it over the active window. RWFormPos stores the window's place in
// the settings file.
#pragma once

#include <QIcon>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/uTypes.h"
#include "graphics/uDBitmap.h"

class QKeyEvent;
class QPushButton;
class TDIniFile;

enum TBackground : uint8_t { baNone, baUser, baStandard, baGradient, baOpenGL, baOpenGLBitmap };
inline constexpr std::array<std::string_view, 6> BackgroundNames = {"baNone",     "baUser",   "baStandard",
                                                                    "baGradient", "baOpenGL", "baOpenGLBitmap"};
static_assert(BackgroundNames.size() == baOpenGLBitmap + 1);

enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
inline constexpr std::array<std::string_view, 3> WindowStateNames = {"wsNormal", "wsMinimized", "wsMaximized"};
static_assert(WindowStateNames.size() == wsMaximized + 1);

// Character height of the window font in pixels.
inline constexpr int32_t FormFontHeight = 11;

class TDForm : public QWidget {
  Q_OBJECT

 public:
  // Name is the component name ("fMain"): the settings section of the window's place and the
  // key of its icon file. Descendants build their controls, then call FinishCreate.
  explicit TDForm(const std::string& Name, QWidget* Parent = nullptr);
  ~TDForm() override;

  std::string Name() const;
  std::string Caption() const { return windowTitle().toStdString(); }
  void SetCaption(const std::string& Value);

  // The window's settings callback; FinishCreate calls it with Save = false.
  std::function<void(TDForm& Sender, bool Save)> OnRWOptions;

  TBackground Background() const { return FBackground; }
  // Sets the kind, rebuilds the background bitmap and repaints.
  void SetBackground(TBackground Value);
  // The background bitmap (the client size after the next paint or size change).
  TDBitmap& BackBitmap() { return FBitmapB; }
  // The window colour (initially the global WindowBackgroundColor).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Builds the background bitmap when the client size or the colour changed (always when
  // Force); baNone empties it.
  void BuildBackground(bool Force);

  // The top-left point that centres this window over the active window, or in the work area.
  TPoint CenterPoint() const;
  void Center();
  // Moves the window so that it lies wholly on the work area of its monitor, made smaller when
  // it is larger than the area (never below its minimum size).
  void KeepOnWorkArea();
  // No size beyond the virtual desktop (all monitors together): a window made larger from
  // outside would only hold pixels nobody sees. Applied whenever the window is shown.
  void LimitToDesktop();
  // The work area of the monitor nearest to the window (Right and Bottom exclusive).
  TRect WorkArea() const;
  // Whether the user can resize the window (it has no fixed size).
  bool Sizeable() const;

  // Layout helpers: the control reaches to 8 pixels before the right (bottom) client edge.
  void AlignControlRight(QWidget& Control) const;
  void AlignControlRightTop(QWidget& Control) const { AlignControlRight(Control); }
  // With KeepSize the control moves to 8 pixels above the bottom, else it grows to there.
  void AlignControlBottom(QWidget& Control, bool KeepSize) const;

 protected:
  // The end of creation: translates the window, keeps it on the work area and loads its
  // settings.
  void FinishCreate();

  // The keys of a dialog: Return and Enter press the focused button, else Default; Escape
  // presses Cancel. A disabled target does nothing. True when the key was one of them.
  bool DialogKey(const QKeyEvent& Event, QPushButton& Default, QPushButton& Cancel);

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ApplyColor();
  // Sets the window icon from FIconFile (once; the file name is cleared).
  void LoadIcon();

  std::string FIconFile;  // the icon still to be loaded at the first showing
  TDBitmap FBitmapB;
  TColor FLastColor = clNone;
  TColor FColor = clBtnFace;
  TBackground FBackground = baGradient;
  bool FFrameKnown = false;  // the window was kept on the work area with its frame
};

// Drops the accessible interface that was made for Part while it was being built (then a plain
// QWidget to the toolkit), so that the next request makes the one its own class installs.
void RenewAccessibleInterface(QObject& Part);

// The first active window of the program, else the main window (nullptr when neither exists).
TDForm* ActiveForm();
// The program's main window (set by the shell when it is attached).
TDForm* MainForm();
void SetMainForm(TDForm* Form);

// The icon file of a window: the name without a leading "f" ("Main" becomes the program's
// internal name) + ".ico", else + ".png", in Folder; "" when neither exists.
std::string FormIconFile(const std::string& FormName, const std::string& Folder);
// The window icon in File (as FormIconFile names it); a null icon when the file does not load.
QIcon LoadFormIcon(const std::string& File);

// Top-left point that keeps a Width x Height window at Pos inside WorkArea (Right and Bottom
// exclusive): moved left/up when it overhangs right/below, then right/down when it starts
// before the area.
TPoint KeepOnArea(TPoint Pos, int32_t Width, int32_t Height, const TRect& WorkArea);
// A stored window place made fit for WorkArea: the client size Width x Height brought to at
// most the area less the frame (Frame: the frame's extra width and height) and at least
// MinSize, then the frame's top-left corner Pos moved onto the area (KeepOnArea). Gives
// {Left, Top, Width, Height}.
TRect FitPlace(TPoint Pos, int32_t Width, int32_t Height, TPoint MinSize, TPoint Frame, const TRect& WorkArea);

// Reads or writes the window's place in the section named after it: "WindowState" (sizeable
// windows; minimized is saved as normal), "Width" and "Height" (sizeable windows), "Left" and
// "Top" (default: the centred position). A maximized window keeps its stored size and place.
// A stored place is read onto the work area of the nearest monitor, at least at the window's
// minimum size; a corrected value is written back corrected.
void RWFormPos(TDForm& Form, TDIniFile& Ini, bool Save);
// The same and the visibility under "Visible" (default true), applied after reading.
void RWFormPosV(TDForm& Form, TDIniFile& Ini, bool Save);
