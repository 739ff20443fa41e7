#include "shell/uSplash.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <exception>

#include "files/uFiles.h"
#include "foundation/uMath.h"
#include "foundation/uTranslate.h"
#include "graphics/uDrawText.h"
#include "graphics/uImageFiles.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "platform/uClock.h"
#include "platform/uFileOps.h"
#include "settings/uProjectInfo.h"
#include "shell/uSplashCache.h"

namespace {

// The text layer: the name and version embossed, the release date and the author below.
constexpr int32_t TitleMargin = 16;
constexpr int32_t TitleFontHeight = 38;
constexpr int32_t InfoFontHeight = 16;
constexpr int32_t InfoLeft = 9;
constexpr int32_t InfoBottom = 9;
constexpr int32_t AuthorRight = 10;
constexpr int32_t BorderLines = 7;

struct TSplashGlobals {
  TSplashEnvironment Env;
  QPointer<TfSplash> Window;
  bool WaitCursor = false;  // the application's cursor is the hourglass for the splash
};

TSplashGlobals& Globals() {
  static TSplashGlobals G;
  return G;
}

uint32_t Now() {
  const TSplashGlobals& G = Globals();
  return G.Env.Clock ? G.Env.Clock() : TickCount();
}

TRect ScreenWorkArea() {
  if (Globals().Env.WorkArea) return Globals().Env.WorkArea();
  QScreen* Screen = QGuiApplication::primaryScreen();
  if (Screen == nullptr) return {0, 0, SplashWidth * 2, SplashHeight * 2};
  const QRect A = Screen->availableGeometry();
  return {A.left(), A.top(), A.left() + A.width(), A.top() + A.height()};
}

std::string LogoFolder() { return Globals().Env.LogoFolder ? Globals().Env.LogoFolder() : GraphicsFolder(); }

std::string CacheFile() { return Globals().Env.CacheFile ? Globals().Env.CacheFile() : SplashCacheFileName(); }

// The texts of the text layer: name and version, the release date ("" when there is none or
// it is no date) and "by" + the author ("" when there is no author).
struct TSplashTexts {
  std::string Title;
  std::string Release;
  std::string Author;
};

TSplashTexts SplashTexts() {
  TSplashTexts T;
  T.Title = ProjectInfo(piProductName) + " " + ProjectInfo(piProductVersion);
  const std::string Release = ProjectInfo(piRelease);
  if (!Release.empty()) {
    try {
      T.Release = DateToText(nfLocale, ParseDateTime(Release, ifIO));
    } catch (const std::exception&) {
      // A release entry that is no date shows no date.
    }
  }
  const std::string Author = ProjectInfo(piAuthor);
  if (!Author.empty()) T.Author = TranslateText("by") + " " + Author;
  return T;
}

// The key of the finished picture: the program file (whose code draws it), the logo file as it
// is now, the size of the work area (which decides the picture's size) and the texts.
uint64_t PictureKey(const std::string& LogoFile, const TRect& WorkArea, const TSplashTexts& T) {
  auto Stamp = [](const std::string& Name) {
    int64_t Time = 0;
    return Name.empty() || FileWriteTime(Name, Time) != 0 ? std::string("-") : std::to_string(Time);
  };
  const std::string Program = ProgramFileName();
  return SplashCacheKey({Program, Stamp(Program), LogoFile, Stamp(LogoFile), std::to_string(WorkArea.Right - WorkArea.Left),
                         std::to_string(WorkArea.Bottom - WorkArea.Top), T.Title, T.Release, T.Author});
}

// A silver layer (silver being see-through) with the texts, laid over the picture B.
void DrawTextLayer(TDBitmap& B, const TSplashTexts& Texts) {
  const int32_t W = B.Width(), H = B.Height();
  TDBitmap Layer;
  Layer.SetSize(W, H, clSilver);
  if (Layer.Empty()) return;
  Layer.Transparent = true;
  Layer.TransparentColor = clSilver;
  {
    TTextCanvas Canvas(PixelBlockOf(Layer));
    Canvas.BrushStyle = bsClear;
    Canvas.Font.Name = "Times New Roman";
    Canvas.Font.Height = TitleFontHeight;
    Canvas.Font.Style = fsBold;
    DrawEmbossedText(Canvas, {TitleMargin, TitleMargin, W - 1 - TitleMargin, H - 1 - TitleMargin}, Texts.Title, 2, 1,
                     clSilver, clWhite, clBlack);

    Canvas.Font.Name = "Tahoma";
    Canvas.Font.Height = InfoFontHeight;
    const int32_t Y = H - InfoBottom - Canvas.TextHeight("W");
    if (!Texts.Release.empty()) DrawShadowText(Canvas, InfoLeft, Y, Texts.Release, clWhite, clNone);
    if (!Texts.Author.empty())
      DrawShadowText(Canvas, W - AuthorRight - Canvas.TextWidth(Texts.Author), Y, Texts.Author, clWhite, clNone);
  }
  B.Bmp(0, 0, &Layer, ef12);
}

bool FitsHalf(int32_t Width, int32_t Height, int32_t AreaWidth, int32_t AreaHeight) {
  return Width <= AreaWidth / 2 && Height <= AreaHeight / 2;
}

// Halves both sides until the size fits in half the area (never below one pixel).
TPictureSize HalveToFit(TPictureSize S, int32_t AreaWidth, int32_t AreaHeight) {
  while (!FitsHalf(S.Width, S.Height, AreaWidth, AreaHeight) && (S.Width > 1 || S.Height > 1)) {
    S.Width = std::max(1, S.Width / 2);
    S.Height = std::max(1, S.Height / 2);
  }
  return S;
}

// The hourglass set for the splash goes back to the default cursor.
void RestoreScreenCursor() {
  TSplashGlobals& G = Globals();
  if (!G.WaitCursor) return;
  G.WaitCursor = false;
  QApplication::restoreOverrideCursor();
}

}  // namespace

void SetSplashEnvironment(TSplashEnvironment Env) { Globals().Env = std::move(Env); }

std::string FindLogoFile(const std::string& Folder) {
  for (std::string_view Ext : LogoExtensions) {
    const std::string File = Folder + "Logo." + std::string(Ext);
    if (QFile::exists(QString::fromStdString(File))) return File;
  }
  return {};
}

TPictureSize LogoSize(int32_t Width, int32_t Height, int32_t AreaWidth, int32_t AreaHeight) {
  TPictureSize S{Width, Height};
  if (!FitsHalf(S.Width, S.Height, AreaWidth, AreaHeight)) return HalveToFit(S, AreaWidth, AreaHeight);
  if (S.Width < 1 || S.Height < 1) return S;
  while (S.Width < LogoMinWidth || S.Height < LogoMinHeight) {
    S.Width *= 2;
    S.Height *= 2;
  }
  if (!FitsHalf(S.Width, S.Height, AreaWidth, AreaHeight)) {
    S.Width /= 2;
    S.Height /= 2;
  }
  return S;
}

TPictureSize GeneratedSize(int32_t AreaWidth, int32_t AreaHeight) {
  return HalveToFit({SplashWidth, SplashHeight}, AreaWidth, AreaHeight);
}

int32_t FadeOpacity(uint32_t Elapsed) {
  if (Elapsed >= SplashFadeMs) return 0;
  return RoundDiv(static_cast<int32_t>(SplashOpacity * SplashFadeMs - SplashOpacity * Elapsed),
                  static_cast<int32_t>(SplashFadeMs));
}

namespace {

// What assistive technology is shown of the splash: nothing to read or reach (no role, no
// name, invisible, no children), since the picture says nothing the main window does not.
class TSplashAccess final : public QAccessibleWidget {
 public:
  explicit TSplashAccess(QWidget* Form) : QAccessibleWidget(Form, QAccessible::NoRole) {}
  QString text(QAccessible::Text) const override { return {}; }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessible::State state() const override {
    QAccessible::State State;
    State.invisible = true;
    return State;
  }
};

QAccessibleInterface* SplashAccessFactory(const QString& ClassName, QObject* Object) {
  auto* Form = qobject_cast<TfSplash*>(Object);
  return ClassName == QLatin1String("TfSplash") && Form != nullptr ? new TSplashAccess(Form) : nullptr;
}

}  // namespace

TfSplash::TfSplash(QWidget* Owner) : TDForm("fSplash", Owner) {
  static const bool FactoryInstalled = [] {
    QAccessible::installFactory(&SplashAccessFactory);
    return true;
  }();
  (void)FactoryInstalled;
  // A splash window: no frame, above the other windows, never taking the focus, and not
  // keeping the program alive when the main window closes. It bypasses the window manager,
  // which has nothing to add to such a window: managing it (a frame, stacking, focus rules)
  // kept the window manager busy while the main window waited for its first paint.
  // Unmanaged windows stay above the managed ones; the splash is raised again when the main
  // window comes up (FollowForm) for window managers that stack over them.
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_QuitOnClose, false);
  // The picture gives the window its size; until then it is as small as can be, so that the
  // background the window base builds for the new kind costs nothing.
  resize(1, 1);
  SetBackground(baUser);
  setCursor(Qt::WaitCursor);
  setMouseTracking(true);
  SetCaption(ProjectInfo(piProductName) + " " + ProjectInfo(piProductVersion));
  FTimer1.setInterval(SplashTimerMs);
  connect(&FTimer1, &QTimer::timeout, this, &TfSplash::Timer1Timer);
  RenewAccessibleInterface(*this);
  FinishCreate();
}

TfSplash::~TfSplash() {
  if (!FClosed) RestoreScreenCursor();
}

void TfSplash::ShowPicture(const std::string& LogoFile, const TRect& WorkArea) {
  // Shown again while fading: the fade of the last showing stops before anything is drawn.
  FTimer1.stop();
  EnterState(stWait);
  // The finished picture comes from the cache when it was made from the same inputs before;
  // a picture made without its (unreadable) logo is not kept, so that the next start tries
  // and reports again.
  const TSplashTexts Texts = SplashTexts();
  TDBitmap& B = BackBitmap();
  const std::string Cache = CacheFile();
  const uint64_t Key = Cache.empty() ? 0 : PictureKey(LogoFile, WorkArea, Texts);
  if (Cache.empty() || !LoadSplashCache(Cache, Key, B)) {
    const bool AsIntended = BuildPicture(LogoFile, WorkArea);
    DrawTextLayer(B, Texts);
    B.Border(clWhite, clBlack, BorderLines, ef08);
    if (AsIntended && !Cache.empty()) SaveSplashCache(Cache, Key, B);
  }
  setFixedSize(B.Width(), B.Height());
  move(WorkArea.Left + (WorkArea.Right - WorkArea.Left - B.Width()) / 2,
       WorkArea.Top + (WorkArea.Bottom - WorkArea.Top - B.Height()) / 2);
  SetOpacity(SplashOpacity);
  FMoveCount = 0;
  FPainted = false;
  show();
  raise();
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  EnterState(stWait);
  FTimer1.start();
}

// The logo resampled to its shown size, or the generated picture when there is no logo or it
// cannot be read (the picture reader reports why; false then).
bool TfSplash::BuildPicture(const std::string& LogoFile, const TRect& WorkArea) {
  const int32_t AreaWidth = WorkArea.Right - WorkArea.Left;
  const int32_t AreaHeight = WorkArea.Bottom - WorkArea.Top;
  TDBitmap& B = BackBitmap();
  if (!LogoFile.empty() && LoadFromFile(B, LogoFile) && !B.Empty()) {
    B.Transparent = false;
    const TPictureSize S = LogoSize(B.Width(), B.Height(), AreaWidth, AreaHeight);
    if (S.Width != B.Width() || S.Height != B.Height()) B.Resize(S.Width, S.Height, nullptr);
    return true;
  }
  const TPictureSize S = GeneratedSize(AreaWidth, AreaHeight);
  B.SetSize(S.Width, S.Height, clBlack);
  B.GenerateRGB(gfTriaHorz, {clRed, clGreen, clBlue, clSilver}, ef16, nullptr);
  B.GenerateRGB(gfFade2x, {clWhite, clBlack, clWhite, clBlack}, ef10, nullptr);
  return LogoFile.empty();
}

uint32_t TfSplash::Elapsed() const { return Now() - FStartTime; }

void TfSplash::EnterState(TSplashState Value) {
  FState = Value;
  FStartTime = Now();
}

void TfSplash::SetOpacity(int32_t Value) {
  FOpacity = Value;
  setWindowOpacity(Value / 255.0);
}

void TfSplash::StartClosing() {
  if (FState != stClosing) EnterState(stClosing);
}

void TfSplash::Timer1Timer() {
  const uint32_t Time = Elapsed();
  if (FState == stWait) {
    if (Time >= SplashWaitMs) StartClosing();
  } else if (Time > SplashFadeMs) {
    close();
  } else {
    SetOpacity(FadeOpacity(Time));
  }
}

void TfSplash::CloseAtOnce() {
  EnterState(stClosing);
  close();
}

void TfSplash::paintEvent(QPaintEvent* Event) {
  if (!FPainted) {
    FPainted = true;
    if (FState == stWait) FStartTime = Now();
  }
  TDForm::paintEvent(Event);
}

void TfSplash::FollowForm(QWidget& Form) {
  if (FFollowed == &Form) return;
  if (FFollowed != nullptr) FFollowed->removeEventFilter(this);
  FFollowed = &Form;
  Form.installEventFilter(this);
}

bool TfSplash::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FFollowed && !FClosed) {
    if (Event->type() == QEvent::Hide && !Event->spontaneous())
      CloseAtOnce();
    else if (Event->type() == QEvent::WindowActivate && isVisible())
      raise();
  }
  return TDForm::eventFilter(Watched, Event);
}

void TfSplash::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->globalPosition().toPoint();
  if (FMoveCount++ == 0) {
    FFirstX = P.x();
    FFirstY = P.y();
  }
  const int32_t DX = P.x() - FFirstX, DY = P.y() - FFirstY;
  if (DX * DX + DY * DY >= SplashMoveDistance * SplashMoveDistance) StartClosing();
  TDForm::mouseMoveEvent(Event);
}

void TfSplash::mousePressEvent(QMouseEvent* Event) {
  StartClosing();
  Event->accept();
}

// A close request starts the fade; once fading, the window closes and is freed.
void TfSplash::closeEvent(QCloseEvent* Event) {
  if (FState != stClosing) {
    StartClosing();
    Event->ignore();
    return;
  }
  Event->accept();
  Closed();
}

void TfSplash::Closed() {
  FClosed = true;
  RestoreScreenCursor();
  BackBitmap().FreeImage();
  FTimer1.stop();
  hide();
  deleteLater();
}

bool TfSplash::IsClosed() const { return FClosed; }

void ShowSplash(bool WaitCursor) {
  TSplashGlobals& G = Globals();
  if (WaitCursor && !G.WaitCursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    G.WaitCursor = true;
  }
  if (Splash() == nullptr) G.Window = new TfSplash(MainForm());
  if (MainForm() != nullptr) G.Window->FollowForm(*MainForm());
  G.Window->ShowPicture(FindLogoFile(LogoFolder()), ScreenWorkArea());
}

void HideSplash(bool AtOnce) {
  TfSplash* S = Splash();
  if (S == nullptr || !S->isVisible()) return;
  S->setCursor(Qt::ArrowCursor);
  RestoreScreenCursor();
  if (MainForm() != nullptr) S->FollowForm(*MainForm());
  if (AtOnce)
    S->CloseAtOnce();
  else if (S->State() == stWait && S->Elapsed() >= SplashWaitMs)
    S->StartClosing();
}

TfSplash* Splash() {
  TfSplash* S = Globals().Window.data();
  return S != nullptr && !S->IsClosed() ? S : nullptr;
}

void FreeSplash() {
  RestoreScreenCursor();
  delete Globals().Window.data();
}

void PreviewSplash(bool On) {
  if (On)
    ShowSplash(false);
  else
    HideSplash(true);
}
