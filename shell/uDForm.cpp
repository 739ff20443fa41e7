/*
 * Gives the framework's windows shared behaviour on top of QWidget. A window colour is applied
 * through the palette, and an optional background bitmap FBitmapB is rebuilt lazily when the size
 * or colour changes. Placement is kept inside the work area of the nearest monitor, and the window
 * icon is read only after the window is first exposed. A module-level pointer records the main
 * form, which ActiveForm falls back to. RWFormPos and RWFormPosV read or write a form's state,
 * size, position and visibility in the ini section named after the form.
 */
#include "shell/uDForm.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "files/uFiles.h"
#include "localization/uTranslateForm.h"
#include "settings/uDIniFile.h"
#include "shell/uCommon.h"

namespace {

TDForm* GMainForm = nullptr;

// TColor keeps red in the low byte, green next and blue in the third; the top byte is masked off
// after ResolveColor.
QColor ToQColor(TColor C) {
  const TColor Plain = ResolveColor(C) & 0x00FFFFFF;
  return QColor(Plain & 0xFF, (Plain >> 8) & 0xFF, (Plain >> 16) & 0xFF);
}

// Work area (Right and Bottom exclusive) of the monitor nearest to the window.
TRect WorkAreaOf(const QWidget& Window) {
  // Tries the screen under the frame's centre, then the window's own screen, then the primary one;
  // with no screen at all, the window's own size at the origin serves as the area.
  QScreen* Screen = QGuiApplication::screenAt(Window.frameGeometry().center());
  if (Screen == nullptr) Screen = Window.screen();
  if (Screen == nullptr) Screen = QGuiApplication::primaryScreen();
  if (Screen == nullptr) return {0, 0, Window.width(), Window.height()};
  const QRect Area = Screen->availableGeometry();
  // Right and Bottom become exclusive: left 0 and width 1920 give Right 1920.
  return {Area.left(), Area.top(), Area.left() + Area.width(), Area.top() + Area.height()};
}

TWindowState StateOf(const QWidget& Window) {
  if (Window.isMaximized()) return wsMaximized;
  if (Window.isMinimized()) return wsMinimized;
  return wsNormal;
}

}  // namespace

TDForm::TDForm(const std::string& Name, QWidget* Parent) : QWidget(Parent, Qt::Window) {
  setObjectName(QString::fromStdString(Name));
  FColor = WindowBackgroundColor();
  // FLastColor starts equal to FColor, so the first BuildBackground sees no colour change.
  FLastColor = FColor;
  ApplyColor();
  QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  Font.setPixelSize(FormFontHeight);
  setFont(Font);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The icon file is only located here; LoadIcon reads it after the first exposure.
  FIconFile = FormIconFile(Name, GraphicsFolder());
}

TDForm::~TDForm() {
  // The main-form pointer is cleared so MainForm and ActiveForm never return a destroyed form.
  if (GMainForm == this) GMainForm = nullptr;
}

void TDForm::FinishCreate() {
  // Translation comes before KeepOnWorkArea, and both come before the OnRWOptions callback (called
  // with false), so the callback sees the translated, placed window.
  TranslateForm(*this);
  KeepOnWorkArea();
  if (OnRWOptions) OnRWOptions(*this, false);
}

std::string TDForm::Name() const { return objectName().toStdString(); }

void TDForm::SetCaption(const std::string& Value) {
  // An unchanged caption is not set again.
  if (Value == Caption()) return;
  setWindowTitle(QString::fromStdString(Value));
}

void TDForm::SetBackground(TBackground Value) {
  FBackground = Value;
  // Without a background bitmap (baNone, baOpenGL) the widget is not marked opaque, so Qt fills it
  // with the palette's window colour before painting.
  setAttribute(Qt::WA_OpaquePaintEvent, Value != baNone && Value != baOpenGL);
  BuildBackground(true);
  update();
}

void TDForm::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  ApplyColor();
  update();
}

// Child controls that paint their own background take the window colour as well.
void TDForm::ApplyColor() {
  QPalette Palette = palette();
  Palette.setColor(QPalette::Window, ToQColor(FColor));
  setPalette(Palette);
}

void TDForm::BuildBackground(bool Force) {
  if (FBackground == baNone || FBackground == baOpenGL) {
    FBitmapB.FreeImage();
    return;
  }
  // The cached bitmap is kept while its size and colour match the window; Force rebuilds it
  // anyway, as after a background or palette change.
  if (!Force && FBitmapB.Width() == width() && FBitmapB.Height() == height() && FColor == FLastColor) return;
  FBitmapB.SetSize(width(), height(), FColor);
  FBitmapB.Bar(FColor, ef16);
  FLastColor = FColor;
  // Only the gradient background gets the extra FormBitmap pass, and only when
  // WindowBackgroundTexture is on.
  if (FBackground == baGradient && WindowBackgroundTexture()) FBitmapB.FormBitmap(FColor);
}

void TDForm::paintEvent(QPaintEvent* Event) {
  switch (FBackground) {
    case baNone:
    case baOpenGL:
      QWidget::paintEvent(Event);
      break;
    // baUser draws FBitmapB as it stands and never rebuilds it on paint; the default branch builds
    // first and lets the controls paint on top.
    case baUser:
      QWidget::paintEvent(Event);
      FBitmapB.DrawToDC(this, 0, 0);
      break;
    default:
      BuildBackground(false);
      FBitmapB.DrawToDC(this, 0, 0);
      QWidget::paintEvent(Event);
      break;
  }
}

void TDForm::resizeEvent(QResizeEvent* Event) {
  // Hidden windows and empty sizes skip the rebuild; the next paint builds the bitmap on demand.
  if (isVisible() && !Event->size().isEmpty()) BuildBackground(false);
  QWidget::resizeEvent(Event);
  update();
}

void TDForm::showEvent(QShowEvent* Event) {
  // Only shows the program requests, not spontaneous ones from the window system, re-place the
  // window and schedule the background.
  if (!Event->spontaneous()) {
    KeepOnWorkArea();
    // Built while the window manager maps the window, after the controls' own buffers (they
    // were shown first); a paint that comes earlier builds it itself.
    QMetaObject::invokeMethod(this, [this] { if (isVisible()) BuildBackground(false); }, Qt::QueuedConnection);
    // The filter is installed only while an icon file is pending; LoadIcon clears FIconFile, so
    // later shows do not install it again.
    if (!FIconFile.empty() && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  }
  QWidget::showEvent(Event);
}

// The icon is read once the window is first on the screen: reading it (and the picture
// plugins the toolkit consults for it) would otherwise delay the first picture.
bool TDForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == windowHandle() && Event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    // Removed at the first exposure so the icon is loaded once; the queued call lets the exposure
    // finish first.
    Watched->removeEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { LoadIcon(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(Watched, Event);
}

void TDForm::LoadIcon() {
  if (FIconFile.empty()) return;
  const QIcon Loaded = LoadFormIcon(FIconFile);
  // Cleared even when loading fails, so the file is never read twice.
  FIconFile.clear();
  if (!Loaded.isNull()) setWindowIcon(Loaded);
}

void TDForm::changeEvent(QEvent* Event) {
  // A palette change can alter resolved system colours, so the bitmap is rebuilt at once; baUser's
  // bitmap is left alone.
  if (Event->type() == QEvent::ApplicationPaletteChange && FBackground != baUser) {
    BuildBackground(true);
    update();
  }
  QWidget::changeEvent(Event);
}

TPoint TDForm::CenterPoint() const {
  const TDForm* Active = ActiveForm();
  const QRect Own = frameGeometry();
  // Over another active form the window is centred on that form's frame, otherwise on the work
  // area: an area starting at 0 and 1920 wide with an 800-wide frame gives left 560.
  if (Active != nullptr && Active != this) {
    const QRect Other = Active->frameGeometry();
    return {Other.left() + (Other.width() - Own.width()) / 2, Other.top() + (Other.height() - Own.height()) / 2};
  }
  const TRect Area = WorkAreaOf(*this);
  return {Area.Left + (Area.Right - Area.Left - Own.width()) / 2,
          Area.Top + (Area.Bottom - Area.Top - Own.height()) / 2};
}

void TDForm::Center() {
  const TPoint P = CenterPoint();
  move(P.X, P.Y);
}

void TDForm::KeepOnWorkArea() {
  const QRect Frame = frameGeometry();
  const TPoint P = KeepOnArea({Frame.left(), Frame.top()}, Frame.width(), Frame.height(), WorkAreaOf(*this));
  // move is called only when KeepOnArea changed the corner.
  if (P.X != Frame.left() || P.Y != Frame.top()) move(P.X, P.Y);
}

TRect TDForm::WorkArea() const { return WorkAreaOf(*this); }

// A form counts as resizable when its minimum and maximum sizes differ, which decides whether
// RWFormPos handles state and size.
bool TDForm::Sizeable() const { return minimumSize() != maximumSize(); }

void TDForm::AlignControlRight(QWidget& Control) const {
  // Stretches the control to 8 pixels short of the form's right edge.
  Control.resize(width() - Control.x() - 8, Control.height());
}

void TDForm::AlignControlBottom(QWidget& Control, bool KeepSize) const {
  // KeepSize moves the control to 8 pixels above the bottom; otherwise its top stays and its
  // height stretches to that margin.
  if (KeepSize)
    Control.move(Control.x(), height() - Control.height() - 8);
  else
    Control.resize(Control.width(), height() - Control.y() - 8);
}

TDForm* ActiveForm() {
  // Falls back to the main form when no TDForm is active; the result can be nullptr.
  if (auto* Active = qobject_cast<TDForm*>(QApplication::activeWindow())) return Active;
  return GMainForm;
}

TDForm* MainForm() { return GMainForm; }
void SetMainForm(TDForm* Form) { GMainForm = Form; }

std::string FormIconFile(const std::string& FormName, const std::string& Folder) {
  std::string Name = FormName;
  // A leading "f" is dropped and "Main" stands for InternalName, so "fMain" looks for InternalName
  // + ".ico", then ".png"; Folder is joined without a separator, so it must end with one.
  if (!Name.empty() && Name.front() == 'f') Name.erase(0, 1);
  if (Name == "Main") Name = InternalName;
  for (const char* Extension : {".ico", ".png"}) {
    const std::string File = Folder + Name + Extension;
    if (QFile::exists(QString::fromStdString(File))) return File;
  }
  return {};
}

QIcon LoadFormIcon(const std::string& File) {
  // Icon files may hold several sizes; the icon engine reads them all.
  const QIcon Loaded(QString::fromStdString(File));
  // No available sizes means the file gave no image; the null QIcon makes LoadIcon keep the
  // current icon.
  return Loaded.availableSizes().isEmpty() ? QIcon() : Loaded;
}

TPoint KeepOnArea(TPoint Pos, int32_t Width, int32_t Height, const TRect& WorkArea) {
  // Right and bottom are clamped before left and top, so a window larger than the area ends at its
  // left or top: area 0..1920, X 1500, width 600 gives 1320; width 2000 gives -80, then 0.
  if (Pos.X + Width > WorkArea.Right) Pos.X = WorkArea.Right - Width;
  if (Pos.Y + Height > WorkArea.Bottom) Pos.Y = WorkArea.Bottom - Height;
  if (Pos.X < WorkArea.Left) Pos.X = WorkArea.Left;
  if (Pos.Y < WorkArea.Top) Pos.Y = WorkArea.Top;
  return Pos;
}

void RWFormPos(TDForm& Form, TDIniFile& Ini, bool Save) {
  const std::string Section = Form.Name();
  const bool Sizeable = Form.Sizeable();
  uint8_t State = StateOf(Form);
  // Non-sizeable forms neither store nor restore a window state, width or height, only the place.
  if (Sizeable) {
    // A minimized window is saved as normal, so the next start does not open minimized.
    if (Save && State == wsMinimized) State = wsNormal;
    Ini.RWEnum(Section, "TWindowState", WindowStateNames, State, Save);
  }
  // Saving a maximized window keeps the size and place stored earlier, which it restores to;
  // reading always takes them.
  if (!(Save && State == wsMaximized)) {
    // The normal place also while minimized; the frame's top-left corner and the client size.
    const QRect Normal = Form.isMinimized() && Form.normalGeometry().isValid() ? Form.normalGeometry()
                                                                                : Form.geometry();
    int32_t Width = Normal.width(), Height = Normal.height();
    if (Sizeable) {
      Ini.RWNum(Section, "Width", Width, Save);
      Ini.RWNum(Section, "Height", Height, Save);
    }
    // The size is set before CenterPoint, so the default place centres the new size.
    if (!Save) Form.resize(Width, Height);
    // When reading, a missing Left or Top falls back to the centred place.
    TPoint Place = Save ? TPoint{Form.pos().x(), Form.pos().y()} : Form.CenterPoint();
    Ini.RWNum(Section, "Left", Place.X, Save);
    Ini.RWNum(Section, "Top", Place.Y, Save);
    if (!Save) Form.move(Place.X, Place.Y);
  }
  if (!Save && Sizeable) {
    // The state is applied last, after the normal size and place, replacing only the minimized and
    // maximized flags.
    Qt::WindowStates States = Form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (State == wsMaximized) States |= Qt::WindowMaximized;
    if (State == wsMinimized) States |= Qt::WindowMinimized;
    Form.setWindowState(States);
  }
}

void RWFormPosV(TDForm& Form, TDIniFile& Ini, bool Save) {
  RWFormPos(Form, Ini, Save);
  // When reading, a missing entry leaves the form shown.
  bool Visible = Save ? Form.isVisible() : true;
  Ini.RWBool(Form.Name(), "Visible", Visible, Save);
  if (!Save) Form.setVisible(Visible);
}
