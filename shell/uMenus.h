// Owner-drawn menus: every item of a decorated menu tree is measured and painted by the
// framework (gradient background that follows the window colour and the texture option,
// shadowed captions, images from the graphics folder, check and radio glyphs), through a
// style that the toolkit's menus call for each item.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "foundation/uTypes.h"
#include "graphics/uDBitmap.h"
#include "shell/uShortCut.h"

class QAction;
class QIcon;
class TTextCanvas;

// What the draw and measure handlers know of one item.
struct TMenuItemView {
  std::string Caption;  // with its "&" markers
  TShortCut ShortCut = 0;
  bool Bar = false;  // an item of a menu bar
  bool Separator = false;
  bool Enabled = true;
  bool Selected = false;
  bool Checked = false;
  bool Radio = false;  // checked as one of a group
  bool Default = false;
  bool SubMenu = false;
  bool MenuActive = true;
  int32_t Index = 0;  // position among the visible items of its drop-down menu
  int32_t Count = 1;
  const TDBitmap* Bitmap = nullptr;  // the item's image (16 x 16)
  const QIcon* Icon = nullptr;       // an image set on the item by other code
};

struct TMenuItemSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TMenuItemSize&, const TMenuItemSize&) = default;
};

// Room of a drop-down item after its texts (the shortcut ends 9 pixels before the right edge),
// and between its caption and its shortcut.
inline constexpr int32_t MenuItemRightMargin = 9;
inline constexpr int32_t MenuShortCutGap = 16;
// Size of an item: in a menu bar the caption's width; in a drop-down menu 22 + caption width
// + MenuItemRightMargin + (MenuShortCutGap + shortcut text width) + (8 with subitems); height
// 5 + the height of "Wg", 11 for a separator.
TMenuItemSize MeasureMenuItem(TTextCanvas& Canvas, const TMenuItemView& Item);
// Paints the item into Bitmap, which has the item's size.
void DrawMenuItem(TDBitmap& Bitmap, const TMenuItemView& Item);
// The colour of the menus: the window colour of the global options.
TColor MenuColor();

// The image name of an item: its name without trailing digits and one "_" right before them.
std::string MenuImageName(const std::string& ItemName);
// Name + ".png" when that file exists in Folder; else the same for the name cut before its
// last capital letter, and so on; "" when no capital letter is left.
std::string FindMenuImage(const std::string& Name, const std::string& Folder);
// Reads a menu image: recoloured when it has fewer than 16 colours, made 16 x 16, its fourth
// byte the opacity. False when the file cannot be read.
bool LoadMenuImage(const std::string& FileName, TDBitmap& Bitmap);
// GraphicsFolder() + "Images/".
std::string MenuImagesFolder();

// Switches a menu bar or pop-up menu and all its submenus to owner drawing, and gives every
// item without an image of its own the image of its name from the images folder.
void DecorateMenu(QWidget& Menu, const std::string& Folder = MenuImagesFolder());
// The image DecorateMenu gave an item (nullptr when none, or when its file cannot be read).
// The file is read on the first call, not when the menu is decorated.
const TDBitmap* MenuItemBitmap(const QAction* Item);
