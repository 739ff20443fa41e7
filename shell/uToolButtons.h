// Tool buttons that mirror menu items on a panel ("PanelTool").
#pragma once

#include <QWidget>
#include <string>

class QAction;

inline constexpr int32_t ToolButtonSize = 22;
inline constexpr int32_t ToolBevelWidth = 7;

// Whether a menu item gets a tool button: it has a name, is visible, has no subitems, has an
// image, its name is not one of the excluded commands and does not begin with "View".
bool ToolButtonItem(const QAction& Item);
// For a menu bar, the items of each top-level menu except "Help1"; for a pop-up menu, its
// items: every qualifying item gets a 22 x 22 TDButton on Panel (name = item name + "I", hint
// = the translated caption with its shortcut, the panel's colour, no highlight, the item's
// tag and image, clicking triggers the item). After the buttons of each menu a 7-pixel
// separator named after the menu + "Bevel". The buttons are placed from the left.
void AddToolButtons(QWidget& Menu, QWidget& Panel);
