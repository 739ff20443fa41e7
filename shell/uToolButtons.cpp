/*
 * Builds a row of tool buttons on a panel from menu items. AddToolButtons walks a menu bar's
 * top-level menus, or a single pop-up menu, and hands each menu to AddMenuButtons. AddMenuButtons
 * uses ToolButtonItem to decide which items qualify, creates a button per item and then a
 * separator. A running x position is passed from menu to menu so the buttons line up left to
 * right.
 */
#include "shell/uToolButtons.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <array>
#include <string_view>

#include "foundation/uTranslate.h"
#include "platform/gui/uTextCanvas.h"
#include "shell/uDButton.h"
#include "shell/uMenus.h"
#include "shell/uShortCut.h"
#include "widgets/uDForm.h"

namespace {

// Commands that never get a tool button.
constexpr std::array<std::string_view, 9> ExcludedItems = {
    "Exit1",           "Register1",          "Unregister1", "DeleteFile1", "ShowSplashScreen1",
    "PrinterSetup1",   "FileExtensions1",    "Sounds1",     "RegisterStartup1"};

// The buttons of one menu's items; returns the next free x.
int32_t AddMenuButtons(const QMenu& Menu, const QString& MenuName, QWidget& Panel, int32_t X) {
  // Start is kept so that a menu without any qualifying item gets no separator.
  const int32_t Start = X;
  TColor PanelColor = clBtnFace;
  // The panel's top-level window colour is used when it is a TDForm; otherwise the buttons keep
  // clBtnFace.
  if (auto* Form = dynamic_cast<TDForm*>(Panel.window())) PanelColor = Form->Color();
  for (QAction* Item : Menu.actions()) {
    if (!ToolButtonItem(*Item)) continue;
    auto* Button = new TDButton(&Panel);
    Button->setObjectName(Item->objectName() + "I");
    std::string Hint = TranslateText(RemovePrefixMarks(Item->text().toStdString()));
    if (const TShortCut ShortCut = ToolkitShortCut(Item->shortcut()); ShortCut != 0)
      Hint += " (" + ShortCutText(ShortCut) + ")";
    Button->setToolTip(QString::fromStdString(Hint));
    Button->SetColor(PanelColor);
    Button->Highlight = false;
    Button->Tag = Item->data().toInt();
    // The dereference relies on the ToolButtonItem check above, which rejects items with a null or
    // empty bitmap.
    Button->SetGlyph(*MenuItemBitmap(Item));
    // Item is the connection's context, so the click stops reaching it once the item is destroyed.
    QObject::connect(Button, &QAbstractButton::clicked, Item, [Item] { Item->trigger(); });
    Button->move(X, 0);
    Button->show();
    X += ToolButtonSize;
  }
  if (X == Start) return X;
  auto* Bevel = new QFrame(&Panel);
  Bevel->setObjectName(MenuName + "Bevel");
  Bevel->setFrameShape(QFrame::VLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Bevel->setGeometry(X, 0, ToolBevelWidth, ToolButtonSize);
  Bevel->show();
  // Example: three buttons from X = 0 end at X = 66, the bevel sits at 66 and 73 is returned.
  return X + ToolBevelWidth;
}

}  // namespace

bool ToolButtonItem(const QAction& Item) {
  const std::string Name = Item.objectName().toStdString();
  if (Name.empty() || !Item.isVisible() || Item.isSeparator() || Item.menu() != nullptr) return false;
  const TDBitmap* Bitmap = MenuItemBitmap(&Item);
  if (Bitmap == nullptr || Bitmap->Empty()) return false;
  for (std::string_view Excluded : ExcludedItems)
    if (Name == Excluded) return false;
  // rfind at position 0 matches only a prefix, so "ViewToolbar1" is rejected but "PreviewView" is
  // kept.
  return Name.rfind("View", 0) != 0;
}

void AddToolButtons(QWidget& Menu, QWidget& Panel) {
  int32_t X = 0;
  if (qobject_cast<QMenuBar*>(&Menu) != nullptr) {
    for (QAction* Top : Menu.actions()) {
      QMenu* Sub = Top->menu();
      // Help is skipped when either the submenu or its top-level action is named "Help1".
      if (Sub == nullptr || Sub->objectName() == "Help1" || Top->objectName() == "Help1") continue;
      X = AddMenuButtons(*Sub, Sub->objectName(), Panel, X);
    }
  } else if (auto* Popup = qobject_cast<QMenu*>(&Menu)) {
    // A pop-up menu is the only menu, so the next x is not needed; widgets that are neither kind
    // get no buttons.
    AddMenuButtons(*Popup, Popup->objectName(), Panel, X);
  }
}
