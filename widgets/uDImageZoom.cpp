// The image view's zoom commands (its pop-up menu, mirrored into an application menu item), the
// hooks through which they open the value dialogs, and the view's settings.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "foundation/uTranslate.h"
#include "settings/uDIniFile.h"
#include "widgets/uDImage.h"

namespace {

// Each hook is created on first use and shared by every image view. SetImageViewDialogs replaces
// both hooks for all views. An empty hook disables its menu item in UpdateZoomCommands.
TImageNumberDialog& NumberDialog() {
  static TImageNumberDialog Dialog;
  return Dialog;
}

TImageColorDialog& ColorDialog() {
  static TImageColorDialog Dialog;
  return Dialog;
}

// Shortcuts of the commands, by tag.
QKeySequence CommandShortcut(TZoomCommand Tag) {
  switch (Tag) {
    case zcZoomIn: return QKeySequence(Qt::CTRL | Qt::Key_I);
    case zcZoomOut: return QKeySequence(Qt::CTRL | Qt::Key_U);
    case zc1To1: return QKeySequence(Qt::CTRL | Qt::Key_Q);
    default: return {};
  }
}

// The fixed zoom of "1:2", "1:1" and "2:1".
double FixedZoom(TZoomCommand Tag) { return Tag == zc1To2 ? 0.5 : Tag == zc1To1 ? 1.0 : 2.0; }

}  // namespace

void SetImageViewDialogs(TImageNumberDialog NumberDialogHook, TImageColorDialog ColorDialogHook) {
  NumberDialog() = std::move(NumberDialogHook);
  ColorDialog() = std::move(ColorDialogHook);
}

// Keeps only the letters and digits of the caption and prefixes N when nothing is left or the
// result starts with a digit. For example, "1:2" gives "N12" and "Zoom In" gives "ZoomIn".
std::string ComponentNameOf(std::string_view Caption) {
  std::string Name;
  for (const char C : Caption)
    if (std::isalnum(static_cast<unsigned char>(C))) Name += C;
  if (Name.empty() || !std::isalpha(static_cast<unsigned char>(Name.front()))) Name = "N" + Name;
  return Name;
}

// Builds the pop-up and its actions only once. Each new Zoom1 then receives the same actions, and
// passing the menu already stored in ZoomMenu adds nothing. Every call enables zoom.
void TDImage::CreateZoom(QMenu* Zoom1) {
  if (FPopup == nullptr) {
    FPopup = new QMenu(this);
    FPopup->setObjectName("ZoomPopup");
    for (size_t I = 0; I < M.size(); ++I) {
      const auto Tag = static_cast<TZoomCommand>(I);
      // Separators go before the fixed-zoom group and before Center, in both menus.
      if (Tag == zc1To2 || Tag == zcCenter) FPopup->addSeparator();
      const std::string Caption(ZoomCommandCaptions[I]);
      QAction* Item = new QAction(QString::fromStdString(TranslateText(Caption)), this);
      const std::string Name = ComponentNameOf(Caption);
      // Object names come from the untranslated caption, so they stay the same in every language.
      Item->setObjectName(QString::fromStdString(Name == "ZoomIn" ? "InZoom" : Name == "ZoomOut" ? "OutZoom" : Name));
      Item->setData(static_cast<int>(I));
      Item->setShortcut(CommandShortcut(Tag));
      Item->setCheckable((Tag >= zc1To2 && Tag <= zcFitHeight) || Tag == zcCenter || Tag == zcGrate);
      connect(Item, &QAction::triggered, this, [this, Tag] { ZoomCommandClick(Tag); });
      addAction(Item);  // the shortcuts work while the control's window is active
      FPopup->addAction(Item);
      M[I] = Item;
    }
    // Item states are refreshed just before the menu opens, since zoom can change by wheel or
    // dialog in between.
    connect(FPopup, &QMenu::aboutToShow, this, &TDImage::UpdateZoomCommands);
  }
  FEnableZoom = true;
  if (Zoom1 != nullptr && Zoom1 != ZoomMenu) {
    ZoomMenu = Zoom1;
    for (size_t I = 0; I < M.size(); ++I) {
      if (I == zc1To2 || I == zcCenter) Zoom1->addSeparator();
      Zoom1->addAction(M[I]);
    }
    connect(Zoom1, &QMenu::aboutToShow, this, &TDImage::UpdateZoomCommands);
  }
  UpdateZoomCommands();
}

QAction* TDImage::ZoomCommand(TZoomCommand Tag) const { return Tag < M.size() ? M[Tag] : nullptr; }

void TDImage::UpdateZoomCommands() {
  // M[0] stays null until CreateZoom has run, so this returns early before that.
  if (M[0] == nullptr) return;
  const double Z = TargetZoom;
  M[zcZoomIn]->setEnabled(Z < MaxZoom);
  M[zcZoomOut]->setEnabled(Z > MinZoom);
  for (const TZoomCommand Tag : {zc1To2, zc1To1, zc2To1}) {
    // The comparison is exact. Only a zoom of exactly 0.5, 1 or 2 checks its item and disables it.
    M[Tag]->setChecked(Z == FixedZoom(Tag));
    M[Tag]->setEnabled(Z != FixedZoom(Tag));
  }
  M[zcFitImage]->setChecked(FDisplayMode == dmFitImage);
  M[zcFitWidth]->setChecked(FDisplayMode == dmFitWidth);
  M[zcFitHeight]->setChecked(FDisplayMode == dmFitHeight);
  M[zcZoomTo]->setEnabled(static_cast<bool>(NumberDialog()));
  M[zcCenter]->setChecked(Center);
  M[zcGrate]->setChecked(FGrate);
  M[zcGrateColor]->setEnabled(static_cast<bool>(ColorDialog()));
}

void TDImage::ZoomCommandClick(TZoomCommand Tag) {
  switch (Tag) {
    case zcZoomIn:
    case zcZoomOut:
      SetDisplayMode(dmCustom);
      // Zoom In doubles and Zoom Out halves the target zoom, with no step in between.
      ChangeZoom(Tag == zcZoomIn ? TargetZoom * 2 : TargetZoom / 2);
      break;
    case zc1To2:
    case zc1To1:
    case zc2To1:
      SetDisplayMode(dmCustom);
      ChangeZoom(FixedZoom(Tag));
      break;
    case zcFitImage: SetDisplayMode(dmFitImage); break;
    case zcFitWidth: SetDisplayMode(dmFitWidth); break;
    case zcFitHeight: SetDisplayMode(dmFitHeight); break;
    case zcZoomTo: ZoomToDialog(); break;
    case zcCenter: Center = !Center; break;
    case zcGrate: FGrate = !FGrate; break;
    case zcGrateColor: GrateColorDialog(); break;
    case zcCopy: ToClipboard(); break;
  }
  UpdateZoomCommands();
  Invalidate();
}

// Every value the user tries is shown at once; a confirmed value that the dialog hands back
// is applied as well.
void TDImage::ZoomToDialog() {
  if (!NumberDialog()) return;
  // QPointer lets Show notice that the view was destroyed while the dialog was open.
  QPointer<TDImage> Self(this);
  const auto Show = [Self](int64_t Value) {
    if (Self == nullptr) return;
    Self->SetDisplayMode(dmCustom);
    Self->ChangeZoom(static_cast<double>(Value) / 1000);
    Self->UpdateZoomCommands();
    Self->Invalidate();
  };
  // The value travels in thousandths. A zoom of 1.5 opens as 1500, and a returned 250 sets 0.25.
  const int64_t Opening = static_cast<int64_t>(std::nearbyint(TargetZoom * 1000));
  int64_t Value = Opening;
  // Show runs once more only when the dialog returns true with a value different from the opening
  // one.
  if (NumberDialog()("Zoom To (\u00D71000)", Value, 1, 1000, 256000, Show) && Value != Opening) Show(Value);
}

void TDImage::GrateColorDialog() {
  if (!ColorDialog()) return;
  QPointer<TDImage> Self(this);
  const auto Show = [Self](TColor Value) {
    if (Self == nullptr) return;
    Self->GrateColor = Value;
    Self->Invalidate();
  };
  const TColor Opening = GrateColor;
  TColor Value = Opening;
  // As with zoom, each tried colour is shown at once, and a confirmed changed colour is applied
  // again.
  if (ColorDialog()("Grate Color", Value, clWhite, Show) && Value != Opening) Show(Value);
}

void TDImage::contextMenuEvent(QContextMenuEvent* Event) {
  // Without CreateZoom there is no pop-up, and the base class handles the request.
  if (FPopup == nullptr) {
    TDWinControl::contextMenuEvent(Event);
    return;
  }
  UpdateZoomCommands();
  FPopup->popup(Event->globalPos());
  Event->accept();
}

// Prefixes the parent's object name when there is a parent. For example, a view named View under
// Form gives Form.View.
std::string TDImage::SettingsSection() const {
  const std::string Name = objectName().toStdString();
  if (parentWidget() == nullptr) return Name;
  return parentWidget()->objectName().toStdString() + "." + Name;
}

void TDImage::Serialize(TDIniFile& IniFile, bool Save) {
  // Every value is read or written through a local copy. Loaded values are therefore applied only
  // after the checks below, and saving changes nothing.
  const std::string Section = SettingsSection();
  long double Z = TargetZoom;
  int32_t OX = FOfsX, OY = FOfsY;
  uint8_t Mode = FDisplayMode;
  bool NewCenter = Center, NewGrate = FGrate;
  TColor NewGrateColor = GrateColor;
  IniFile.RWNum(Section, "Zoom", Z, Save);
  IniFile.RWNum(Section, "OffsetX", OX, Save);
  IniFile.RWNum(Section, "OffsetY", OY, Save);
  IniFile.RWEnum(Section, "TDisplayMode", DisplayModeNames, Mode, Save);
  IniFile.RWBool(Section, "Center", NewCenter, Save);
  IniFile.RWBool(Section, "Grate", NewGrate, Save);
  IniFile.RWNum(Section, "GrateColor", NewGrateColor, Save);
  if (Save) return;
  // Damaged values: an unreadable zoom keeps the present one, a zero zoom counts as 1, the rest
  // is limited to the valid ranges; offsets beyond the picture are limited at the next fill.
  if (std::isnan(Z)) Z = TargetZoom;
  if (Z != 0) Z = std::clamp<long double>(Z, MinZoom, MaxZoom);
  SetZoom(static_cast<double>(Z));
  FDisplayMode = static_cast<TDisplayMode>(std::min<uint8_t>(Mode, dmFitHeight));
  FOfsX = std::max(OX, 0);
  FOfsY = std::max(OY, 0);
  Center = NewCenter;
  FGrate = NewGrate;
  GrateColor = NewGrateColor;
  // The layout is recomputed at once so that scroll limits and bars match the loaded zoom before
  // the next paint.
  ComputeLayout(width(), height());
  UpdateZoomCommands();
  Invalidate();
}
