#include "widgets/uDForm.h"

#include <algorithm>
#include <cstdint>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "files/uFiles.h"
#include "settings/uCommon.h"
#include "settings/uDIniFile.h"
#include "widgets/uTranslateForm.h"

namespace {

TDForm* GMainForm = nullptr;

QColor ToQColor(TColor C) {
  const TColor Plain = ResolveColor(C) & 0x00FFFFFF;
  return QColor(Plain & 0xFF, (Plain >> 8) & 0xFF, (Plain >> 16) & 0xFF);
}

// Work area (Right and Bottom exclusive) of the monitor nearest to Frame: the one it overlaps
// most, else the one closest to its centre. Frame may lie anywhere, even far off every screen.
TRect WorkAreaNear(const QRect& Frame, QScreen* Fallback) {
  QScreen* Best = nullptr;
  int64_t BestOverlap = 0;
  int64_t BestDistance = INT64_MAX;
  const int64_t CX = (int64_t{Frame.left()} + Frame.right()) / 2, CY = (int64_t{Frame.top()} + Frame.bottom()) / 2;
  for (QScreen* Screen : QGuiApplication::screens()) {
    const QRect G = Screen->geometry();
    const QRect Common = G.intersected(Frame);
    const int64_t Overlap = Common.isEmpty() ? 0 : int64_t{Common.width()} * Common.height();
    const int64_t DX = CX < G.left() ? G.left() - CX : CX > G.right() ? CX - G.right() : 0;
    const int64_t DY = CY < G.top() ? G.top() - CY : CY > G.bottom() ? CY - G.bottom() : 0;
    const int64_t Distance = DX * DX + DY * DY;
    if (Overlap > BestOverlap || (BestOverlap == 0 && Overlap == 0 && Distance < BestDistance)) {
      Best = Screen;
      BestOverlap = Overlap;
      BestDistance = Distance;
    }
  }
  if (Best == nullptr) Best = Fallback != nullptr ? Fallback : QGuiApplication::primaryScreen();
  if (Best == nullptr) return {Frame.left(), Frame.top(), Frame.left() + Frame.width(), Frame.top() + Frame.height()};
  const QRect Area = Best->availableGeometry();
  return {Area.left(), Area.top(), Area.left() + Area.width(), Area.top() + Area.height()};
}

TRect WorkAreaOf(const QWidget& Window) { return WorkAreaNear(Window.frameGeometry(), Window.screen()); }

// The smallest size the window may take: its minimum size, its layout's minimum, 1 x 1.
QSize MinimumOf(const QWidget& Window) {
  return Window.minimumSize().expandedTo(Window.minimumSizeHint()).expandedTo(QSize(1, 1));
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
  FLastColor = FColor;
  ApplyColor();
  QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  Font.setPixelSize(FormFontHeight);
  setFont(Font);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FIconFile = FormIconFile(Name, GraphicsFolder());
}

TDForm::~TDForm() {
  if (GMainForm == this) GMainForm = nullptr;
}

void TDForm::FinishCreate() {
  TranslateForm(*this);
  KeepOnWorkArea();
  if (OnRWOptions) OnRWOptions(*this, false);
}

std::string TDForm::Name() const { return objectName().toStdString(); }

void TDForm::SetCaption(const std::string& Value) {
  if (Value == Caption()) return;
  setWindowTitle(QString::fromStdString(Value));
}

void TDForm::SetBackground(TBackground Value) {
  FBackground = Value;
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
  if (!Force && FBitmapB.Width() == width() && FBitmapB.Height() == height() && FColor == FLastColor) return;
  FBitmapB.SetSize(width(), height(), FColor);
  FBitmapB.Bar(FColor, ef16);
  FLastColor = FColor;
  if (FBackground == baGradient && WindowBackgroundTexture()) FBitmapB.FormBitmap(FColor);
}

bool TDForm::DialogKey(const QKeyEvent& Event, QPushButton& Default, QPushButton& Cancel) {
  QPushButton* Target = nullptr;
  switch (Event.key()) {
    case Qt::Key_Escape:
      Target = &Cancel;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      auto* Focused = qobject_cast<QPushButton*>(focusWidget());
      Target = Focused != nullptr && Focused->isVisible() ? Focused : &Default;
      break;
    }
    default:
      return false;
  }
  if (Target->isEnabled()) Target->click();
  return true;
}

void TDForm::paintEvent(QPaintEvent* Event) {
  switch (FBackground) {
    case baNone:
    case baOpenGL:
      QWidget::paintEvent(Event);
      break;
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
  if (isVisible() && !Event->size().isEmpty()) BuildBackground(false);
  QWidget::resizeEvent(Event);
  update();
}

void TDForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous()) {
    LimitToDesktop();
    KeepOnWorkArea();
    // Built while the window manager maps the window, after the controls' own buffers (they
    // were shown first); a paint that comes earlier builds it itself.
    QMetaObject::invokeMethod(this, [this] { if (isVisible()) BuildBackground(false); }, Qt::QueuedConnection);
    if (!FIconFile.empty() && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
    // A modal window takes the keyboard focus: asked again once the events of its showing are
    // done, since a menu that raised it gives the focus back to its own window as it closes.
    if (isModal())
      QMetaObject::invokeMethod(this, [this] {
        if (isVisible() && !isActiveWindow()) {
          raise();
          activateWindow();
        }
      }, Qt::QueuedConnection);
  }
  QWidget::showEvent(Event);
}

void TDForm::LimitToDesktop() {
  const QScreen* Screen = screen();
  if (Screen == nullptr) return;
  const QSize Desktop = Screen->virtualSize();
  const QSize Limit = maximumSize().boundedTo(Desktop).expandedTo(minimumSize());
  if (Limit != maximumSize()) setMaximumSize(Limit);
}

// The icon is read once the window is first on the screen: reading it (and the picture
// plugins the toolkit consults for it) would otherwise delay the first picture.
bool TDForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == windowHandle() && Event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    Watched->removeEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { LoadIcon(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(Watched, Event);
}

void TDForm::LoadIcon() {
  if (FIconFile.empty()) return;
  const QIcon Loaded = LoadFormIcon(FIconFile);
  FIconFile.clear();
  if (!Loaded.isNull()) setWindowIcon(Loaded);
}

void TDForm::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::ApplicationPaletteChange && FBackground != baUser) {
    BuildBackground(true);
    update();
  }
  QWidget::changeEvent(Event);
}

TPoint TDForm::CenterPoint() const {
  const TDForm* Active = ActiveForm();
  const QRect Own = frameGeometry();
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
  const QSize Min = MinimumOf(*this);
  const TRect Fitted = FitPlace({Frame.left(), Frame.top()}, width(), height(), {Min.width(), Min.height()},
                                {Frame.width() - width(), Frame.height() - height()}, WorkAreaOf(*this));
  if (Fitted.Right != width() || Fitted.Bottom != height()) resize(Fitted.Right, Fitted.Bottom);
  if (Fitted.Left != Frame.left() || Fitted.Top != Frame.top()) move(Fitted.Left, Fitted.Top);
}

void TDForm::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  // The window manager's frame becomes known once the window is on the screen: the window
  // is kept on the work area again with it.
  if (!FFrameKnown && isVisible() && frameGeometry().size() != size()) {
    FFrameKnown = true;
    KeepOnWorkArea();
  }
}

TRect TDForm::WorkArea() const { return WorkAreaOf(*this); }

bool TDForm::Sizeable() const { return minimumSize() != maximumSize(); }

void TDForm::AlignControlRight(QWidget& Control) const {
  Control.resize(width() - Control.x() - 8, Control.height());
}

void TDForm::AlignControlBottom(QWidget& Control, bool KeepSize) const {
  if (KeepSize)
    Control.move(Control.x(), height() - Control.height() - 8);
  else
    Control.resize(Control.width(), height() - Control.y() - 8);
}

TDForm* ActiveForm() {
  if (auto* Active = qobject_cast<TDForm*>(QApplication::activeWindow())) return Active;
  return GMainForm;
}

TDForm* MainForm() { return GMainForm; }
void SetMainForm(TDForm* Form) { GMainForm = Form; }

std::string FormIconFile(const std::string& FormName, const std::string& Folder) {
  std::string Name = FormName;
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
  return Loaded.availableSizes().isEmpty() ? QIcon() : Loaded;
}

TRect FitPlace(TPoint Pos, int32_t Width, int32_t Height, TPoint MinSize, TPoint Frame, const TRect& WorkArea) {
  // The client size fits the area together with the frame, and is never below the minimum.
  const auto Side = [](int64_t Value, int64_t Area, int64_t Minimum) {
    return static_cast<int32_t>(std::max(std::min(Value, Area), Minimum));
  };
  const int32_t W = Side(Width, int64_t{WorkArea.Right} - WorkArea.Left - Frame.X, MinSize.X);
  const int32_t H = Side(Height, int64_t{WorkArea.Bottom} - WorkArea.Top - Frame.Y, MinSize.Y);
  const TPoint P = KeepOnArea(Pos, W + Frame.X, H + Frame.Y, WorkArea);
  return {P.X, P.Y, W, H};
}

TPoint KeepOnArea(TPoint Pos, int32_t Width, int32_t Height, const TRect& WorkArea) {
  // In 64 bits: stored places may hold any 32-bit value.
  int64_t X = Pos.X, Y = Pos.Y;
  if (X + Width > WorkArea.Right) X = int64_t{WorkArea.Right} - Width;
  if (Y + Height > WorkArea.Bottom) Y = int64_t{WorkArea.Bottom} - Height;
  if (X < WorkArea.Left) X = WorkArea.Left;
  if (Y < WorkArea.Top) Y = WorkArea.Top;
  return {static_cast<int32_t>(X), static_cast<int32_t>(Y)};
}

namespace {

// Reads "Left" and "Top" (default: centred at the stored size) and brings the stored size and
// place onto the work area of the nearest monitor, at least at the window's minimum size,
// before the window shows. Corrected values go back into the settings.
void ReadPlace(TDForm& Form, TDIniFile& Ini, bool Sizeable, int32_t Width, int32_t Height) {
  const std::string Section = Form.Name();
  const QSize Min = MinimumOf(Form);
  const QRect Frame = Form.frameGeometry(), Client = Form.geometry();
  const TPoint Margins{Frame.width() - Client.width(), Frame.height() - Client.height()};
  // The size first, on the monitor the window is on now, so that the centred default fits.
  TRect Fitted = FitPlace({Frame.left(), Frame.top()}, Width, Height, {Min.width(), Min.height()}, Margins,
                          WorkAreaOf(Form));
  Form.resize(Fitted.Right, Fitted.Bottom);
  TPoint Place = Form.CenterPoint();
  Ini.RWNum(Section, "Left", Place.X, false);
  Ini.RWNum(Section, "Top", Place.Y, false);
  const QRect Stored(Place.X, Place.Y, std::max(Width, 1), std::max(Height, 1));
  Fitted = FitPlace(Place, Width, Height, {Min.width(), Min.height()}, Margins, WorkAreaNear(Stored, Form.screen()));
  Form.resize(Fitted.Right, Fitted.Bottom);
  Form.move(Fitted.Left, Fitted.Top);
  if (Sizeable && (Fitted.Right != Width || Fitted.Bottom != Height)) {
    Ini.RWNum(Section, "Width", Fitted.Right, true);
    Ini.RWNum(Section, "Height", Fitted.Bottom, true);
  }
  if (Fitted.Left != Place.X || Fitted.Top != Place.Y) {
    Ini.RWNum(Section, "Left", Fitted.Left, true);
    Ini.RWNum(Section, "Top", Fitted.Top, true);
  }
}

}  // namespace

void RWFormPos(TDForm& Form, TDIniFile& Ini, bool Save) {
  const std::string Section = Form.Name();
  const bool Sizeable = Form.Sizeable();
  uint8_t State = StateOf(Form);
  if (Sizeable) {
    if (Save && State == wsMinimized) State = wsNormal;
    Ini.RWEnum(Section, "TWindowState", WindowStateNames, State, Save);
  }
  if (!(Save && State == wsMaximized)) {
    // The normal place also while minimized; the frame's top-left corner and the client size.
    const QRect Normal = Form.isMinimized() && Form.normalGeometry().isValid() ? Form.normalGeometry()
                                                                                : Form.geometry();
    int32_t Width = Normal.width(), Height = Normal.height();
    if (Sizeable) {
      Ini.RWNum(Section, "Width", Width, Save);
      Ini.RWNum(Section, "Height", Height, Save);
    }
    if (Save) {
      TPoint Place{Form.pos().x(), Form.pos().y()};
      Ini.RWNum(Section, "Left", Place.X, Save);
      Ini.RWNum(Section, "Top", Place.Y, Save);
    } else {
      ReadPlace(Form, Ini, Sizeable, Width, Height);
    }
  }
  if (!Save && Sizeable) {
    Qt::WindowStates States = Form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (State == wsMaximized) States |= Qt::WindowMaximized;
    if (State == wsMinimized) States |= Qt::WindowMinimized;
    Form.setWindowState(States);
  }
}

void RWFormPosV(TDForm& Form, TDIniFile& Ini, bool Save) {
  RWFormPos(Form, Ini, Save);
  bool Visible = Save ? Form.isVisible() : true;
  Ini.RWBool(Form.Name(), "Visible", Visible, Save);
  if (!Save) Form.setVisible(Visible);
}

void RenewAccessibleInterface(QObject& Part) {
  // The accessibility bridge may come up while the window is being built, so this does not
  // ask whether it is active; an interface made here for nothing costs little.
  if (QAccessibleInterface* Made = QAccessible::queryAccessibleInterface(&Part))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Made));
}
