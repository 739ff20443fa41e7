// The splash window: a borderless picture with the program's name and version in the middle
// of the screen while the program starts. It shows the logo file of the graphics folder (or a
// generated picture), stays at least 2000 ms, then fades out over 1500 ms; a click, a mouse
// movement of 16 pixels or a close request starts the fade early. One instance at a time. The
// finished picture is kept in the user's cache folder for the next start (uSplashCache).
#pragma once

#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/uTypes.h"
#include "widgets/uDForm.h"

enum TSplashState : uint8_t { stWait, stClosing };
inline constexpr std::array<std::string_view, 2> SplashStateNames = {"stWait", "stClosing"};
static_assert(SplashStateNames.size() == stClosing + 1);

// The logo's extensions in the order they are looked for.
inline constexpr std::array<std::string_view, 10> LogoExtensions = {"tiff", "tif", "tga",  "ppm", "png",
                                                                    "gif",  "jfif", "jpeg", "jpg", "bmp"};
// Size of the generated picture before it is fitted to the work area.
inline constexpr int32_t SplashWidth = 512;
inline constexpr int32_t SplashHeight = 384;
// A logo smaller than this in either direction is doubled.
inline constexpr int32_t LogoMinWidth = 200;
inline constexpr int32_t LogoMinHeight = 192;
// Milliseconds shown before the fade, and the length of the fade.
inline constexpr uint32_t SplashWaitMs = 2000;
inline constexpr uint32_t SplashFadeMs = 1500;
// Opacity (of 255) while waiting; the fade takes it down to 0.
inline constexpr int32_t SplashOpacity = 240;
// A mouse movement this far from where the pointer first moved starts the fade.
inline constexpr int32_t SplashMoveDistance = 16;
inline constexpr int32_t SplashTimerMs = 40;

struct TPictureSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TPictureSize&, const TPictureSize&) = default;
};

// What the splash window takes from its surroundings; tests replace them.
struct TSplashEnvironment {
  std::function<uint32_t()> Clock;          // millisecond tick count (default TickCount)
  std::function<TRect()> WorkArea;          // Right and Bottom exclusive (default: the primary screen's)
  std::function<std::string()> LogoFolder;  // with a trailing "/" (default GraphicsFolder)
  std::function<std::string()> CacheFile;   // of the finished picture, "" for none (default SplashCacheFileName)
};
// Installs Env; empty members take their defaults.
void SetSplashEnvironment(TSplashEnvironment Env);

// The logo file: Folder + "Logo." + the first extension of LogoExtensions whose file exists;
// "" when there is none.
std::string FindLogoFile(const std::string& Folder);
// The size a logo of Width x Height is shown at in a work area of AreaWidth x AreaHeight:
// halved while it does not fit in half the area; otherwise doubled while it is narrower than
// LogoMinWidth or lower than LogoMinHeight, then halved once if that made it too large.
TPictureSize LogoSize(int32_t Width, int32_t Height, int32_t AreaWidth, int32_t AreaHeight);
// The generated picture's size: SplashWidth x SplashHeight halved until it fits in half the
// work area.
TPictureSize GeneratedSize(int32_t AreaWidth, int32_t AreaHeight);
// Opacity (of 255) Elapsed milliseconds into the fade: from SplashOpacity down to 0.
int32_t FadeOpacity(uint32_t Elapsed);

class TfSplash final : public TDForm {
  Q_OBJECT

 public:
  explicit TfSplash(QWidget* Owner);
  ~TfSplash() override;

  // Builds the picture (the logo file, or the generated one when LogoFile is ""; or takes it from
  // the cache when it was made from the same inputs before), sizes and
  // centres the window on WorkArea, shows and paints it at once, and starts waiting. The wait
  // starts again at the first paint when that comes later (the window system shows windows
  // asynchronously), so that the picture is on the screen for the whole wait.
  void ShowPicture(const std::string& LogoFile, const TRect& WorkArea);
  // Begins the fade unless it has begun.
  void StartClosing();
  // The periodic step (every SplashTimerMs): starts the fade after SplashWaitMs, sets the
  // opacity while fading and closes the window when the fade is over.
  void Timer1Timer();
  // Closes the window now (it is freed afterwards).
  void CloseAtOnce();
  // Closes the window at once when Form is hidden by the program (the main window closing), so
  // that the splash never outlives it, and raises it above Form whenever Form is activated.
  void FollowForm(QWidget& Form);

  TSplashState State() const { return FState; }
  uint32_t StartTime() const { return FStartTime; }
  // Milliseconds in the current state by the splash clock.
  uint32_t Elapsed() const;
  // The opacity set last (of 255).
  int32_t Opacity() const { return FOpacity; }
  int32_t MoveCount() const { return FMoveCount; }
  // True once the window has closed (it is freed at the next pass of the event loop).
  bool IsClosed() const;

 protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool BuildPicture(const std::string& LogoFile, const TRect& WorkArea);
  void SetOpacity(int32_t Value);
  void EnterState(TSplashState Value);
  void Closed();

  QTimer FTimer1;
  QPointer<QWidget> FFollowed;
  int32_t FFirstX = 0;
  int32_t FFirstY = 0;
  int32_t FMoveCount = 0;
  TSplashState FState = stWait;
  uint32_t FStartTime = 0;
  int32_t FOpacity = SplashOpacity;
  bool FClosed = false;
  bool FPainted = false;  // painted since the last showing
};

// Shows the splash window (created when there is none, else shown again from the start) with
// the logo file of the logo folder, else with the generated picture. With WaitCursor the
// application's cursor is the hourglass until the splash is released or closes.
void ShowSplash(bool WaitCursor);
// Releases the splash window when it is visible: AtOnce closes it now; otherwise it fades once
// it has been shown for SplashWaitMs (at once when that time has passed).
void HideSplash(bool AtOnce);
// The splash window while it is open, else nullptr.
TfSplash* Splash();
// Frees the splash window now, open or closed (at shutdown).
void FreeSplash();
// The global option ShowSplashScreenWhenApplicationStarts changed: on shows the splash as a
// preview (without the hourglass), off closes it at once.
void PreviewSplash(bool On);
