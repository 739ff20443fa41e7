/*
 * Replaces the toolkit's measuring and painting of menu bars and drop-down menus with the
 * framework's own. DecorateMenu walks a menu tree, sets one shared proxy style and the caption
 * font on every menu, and records an image file, chosen from its object name, for each item
 * without an icon. When the toolkit later measures or paints an item, the style builds a
 * TMenuItemView from the style option and the matching action, then hands it to MeasureMenuItem or
 * DrawMenuItem. DrawMenuItem paints into an off-screen bitmap that is copied, flipped, onto the
 * painter. Item images live in a map keyed by action; each is read on first use and dropped when
 * its action is destroyed.
 */
#include "shell/uMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_set>

#include "files/uFiles.h"
#include "graphics/uDrawText.h"
#include "platform/gui/uTextCanvas.h"
#include "platform/uFileOps.h"
#include "settings/uCommon.h"
#include "shell/uDButton.h"

namespace {

constexpr TColor clMenuText = static_cast<TColor>(0xFF000007);
constexpr TColor clGrayText = static_cast<TColor>(0xFF000011);

// Side of the square cell that an item image, radio mark or check mark takes. With the 6-pixel gap
// after it, this gives the 22-pixel text start that MeasureMenuItem also counts.
constexpr int32_t GlyphSize = 16;
// Side of the framed square around a glyph, one pixel wider than the cell on each side, centred
// vertically in the item.
constexpr int32_t GlyphBand = 18;
// Width of the column the radio mark is centred in.
constexpr int32_t RadioColumn = 20;
// Caption inset of a menu bar item; sizeFromContents adds it on both sides.
constexpr int32_t BarItemPadding = 6;

// Scale factors in 1/65536.
constexpr uint32_t Scale(double Factor) { return static_cast<uint32_t>(Factor * 65536 + 0.5); }

// The font of menu captions (the window font of the framework).
TFont MenuFont(bool Bold) {
  TFont Font;
  // Default items are the only bold ones. MeasureMenuItem and DrawMenuItem both pick the font this
  // way, so measured and drawn widths agree.
  if (Bold) Font.Style = fsBold;
  return Font;
}

// The item's colours, chosen by its state.
struct TItemColors {
  TColor Text;
  TColor Shadow;  // clNone: no shadow
};

// Disabled wins over selected. A selected bar item gets no shadow. Unselected text follows
// MenuActive, which ViewOf sets true for every drop-down item. Its shadow is that text colour
// mixed with the menu colour.
TItemColors ItemColors(const TMenuItemView& Item, TColor Menu) {
  if (!Item.Enabled) return {clBtnShadow, clBtnHighlight};
  if (Item.Selected) {
    if (Item.Bar) return {clMenuText, clNone};
    return {clHighlightText, MixColors(clHighlightText, clHighlight)};
  }
  const TColor Text = Item.MenuActive ? clMenuText : clGrayText;
  return Item.Bar ? TItemColors{Text, MixColorsWeighted(Text, Menu, 1, 7)}
                  : TItemColors{Text, MixColorsWeighted(Text, Menu, 3, 13)};
}

void DrawBackground(TDBitmap& B, const TMenuItemView& Item, TColor Menu) {
  const int32_t W = B.Width(), H = B.Height();
  const bool Texture = WindowBackgroundTexture();
  // Without the texture option, every item is a flat fill of the menu colour.
  if (!Texture) {
    B.Bar(Menu, ef16);
  } else if (Item.Bar) {
    // Bar items fade vertically between 1.125 and 0.875 of the menu colour: Scale(1.125) is 73728
    // and Scale(0.875) is 57344, both in 1/65536.
    const TColor Light = ScaleColor(Menu, Scale(1.125)), Dark = ScaleColor(Menu, Scale(0.875));
    B.GenerateRGB(gfFadeVert, {Light, Dark, Light, Dark}, ef16, nullptr);
  } else {
    // One drop-down menu shows one continuous gradient from top to bottom.
    const double N = std::max(Item.Count, 1);
    // Each item gets its own slice of a 1.25-to-0.75 ramp. With Count 4 and Index 1, it runs from
    // 1.25 - 0.5*1/4 = 1.125 down to 1.0, so adjoining items meet without a step. N is at least 1,
    // so a Count of 0 does not divide by zero.
    B.GenerateRGB(gfFade2x,
                  {ScaleColor(Menu, Scale(1.25)), ScaleColor(Menu, Scale(0.75)),
                   ScaleColor(Menu, Scale(1.25 - 0.5 * Item.Index / N)),
                   ScaleColor(Menu, Scale(1.25 - 0.5 * (Item.Index + 1) / N))},
                  ef16, nullptr);
  }
  // Separators arrive here unselected because DrawMenuItem clears the flag, and disabled items get
  // no highlight.
  if (!Item.Selected || !Item.Enabled) return;
  if (Item.Bar) {
    if (Texture) {
      // The inner fill is inset one pixel on each side, so it is drawn only when both sides exceed
      // 2 pixels; the border is drawn regardless.
      if (W > 2 && H > 2)
        B.GenerateRGBEx(1, 1, W - 2, H - 2, gfFade2x,
                        {ScaleColor(Menu, Scale(4.0 / 3)), ScaleColor(Menu, Scale(2.0 / 3)),
                         ScaleColor(Menu, Scale(4.0 / 3)), ScaleColor(Menu, Scale(2.0 / 3))},
                        ef16, 0, nullptr);
      B.Border(0, 0, W - 1, H - 1, clBtnShadow, clBtnHighlight, 1, ef16);
    } else {
      B.Bar(clHighlight, ef16);
    }
  } else if (Texture) {
    const TColor High = ResolveColor(clHighlight);
    B.GenerateRGB(gfFade2x,
                  {ScaleColor(High, Scale(4.0 / 3)), ScaleColor(High, Scale(2.0 / 3)),
                   ScaleColor(High, Scale(4.0 / 3)), ScaleColor(High, Scale(2.0 / 3))},
                  ef12, nullptr);
  } else {
    B.Bar(clHighlight, ef16);
  }
}

// A check mark, 7 pixels wide, with its left end at X.
void DrawCheckMark(TDBitmap& B, int32_t X, int32_t CenterY, TColor Color) {
  // Three columns of 3 pixels stepping down, then three stepping up, then a last column. With X =
  // 4 the mark covers columns 4 to 10 and rows CenterY - 2 to CenterY + 3.
  for (int32_t I = 0; I < 3; ++I) {
    B.Line(X + I, CenterY - 1 + I, X + I, CenterY + 1 + I, Color, ef16);
    B.Line(X + 3 + I, CenterY + 1 - I, X + 3 + I, CenterY + 3 - I, Color, ef16);
  }
  B.Line(X + 6, CenterY - 2, X + 6, CenterY, Color, ef16);
}

// Draws the glyph of a drop-down item; returns the width the glyph takes (0: none).
int32_t DrawGlyph(TDBitmap& B, TTextCanvas& Canvas, const TMenuItemView& Item, TColor Menu, TColor Text) {
  // The 18-pixel band is centred vertically, and the 16-pixel cell sits one pixel inside it. For
  // an item 22 high, BandTop is 2 and the image covers rows 3 to 18.
  const int32_t BandTop = (B.Height() - GlyphBand) / 2;
  const int32_t CellTop = BandTop + 1;
  int32_t Width = 0;
  // Only one glyph is drawn, chosen in this order: an icon set on the action, the image from the
  // images folder, a radio mark, a check mark.
  if (Item.Icon != nullptr && !Item.Icon->isNull()) {
    B.GPGraphic().Icon(*Item.Icon, 1, CellTop, GlyphSize, GlyphSize);
    if (!Item.Enabled) B.Bar(1, CellTop, GlyphSize, CellTop + GlyphSize - 1, clRed, ef12);
    // A selected item with an icon gets a one-pixel frame around the band, unless it is checked
    // and so gets the two-pixel frame below.
    if (Item.Selected && !Item.Checked) B.Border(0, BandTop, GlyphBand - 1, BandTop + GlyphBand - 1, clBtnHighlight, clBtnShadow, 1, ef16);
    Width = GlyphSize;
  } else if (Item.Bitmap != nullptr && !Item.Bitmap->Empty()) {
    BlendImage(B, 1, CellTop, *Item.Bitmap);
    if (!Item.Enabled || !Item.MenuActive) B.Bar(1, CellTop, GlyphSize, CellTop + GlyphSize - 1, Menu, ef12);
    Width = GlyphSize;
  } else if (Item.Radio) {
    // The radio mark is one of two characters, picked by Checked, centred in RadioColumn in a
    // fixed font. The menu font is restored afterwards because DrawMenuItem draws the caption with
    // this same canvas.
    Canvas.Font.Name = "Courier New";
    Canvas.Font.Color = ResolveColor(Text);
    const std::string Mark = Item.Checked ? "\u25CF" : "\u25CB";
    const TTextSize Size = Canvas.TextExtent(Mark);
    Canvas.TextOut((RadioColumn - Size.Width) / 2, (B.Height() - Size.Height) / 2, Mark);
    Canvas.Font = MenuFont(Item.Default);
    Width = GlyphSize;
  } else if (Item.Checked) {
    // Without an image, a checked item gets the drawn check mark at X 4, just above the vertical
    // middle.
    DrawCheckMark(B, 4, B.Height() / 2 - 1, Text);
    Width = GlyphSize;
  }
  // Every checked item is framed with a two-pixel border, whatever its glyph.
  if (Item.Checked) B.Border(0, BandTop, GlyphBand - 1, BandTop + GlyphBand - 1, clBtnShadow, clBtnHighlight, 2, ef16);
  // The result is 0 or GlyphSize, so DrawMenuItem's text start max(Glyph, GlyphSize) + 6 is always
  // 22.
  return Width;
}

// The caption and the shortcut text, each over its shadow one pixel down and right.
void DrawTexts(TDBitmap& B, TTextCanvas& Canvas, const TMenuItemView& Item, int32_t Left, const TItemColors& Colors) {
  // The shadow copy is pushed first so that the text copy is drawn over it.
  std::vector<TTextCopy> Copies;
  if (Colors.Shadow != clNone) Copies.push_back({1, 1, bsClear, 0, ResolveColor(Colors.Shadow)});
  Copies.push_back({0, 0, bsClear, 0, ResolveColor(Colors.Text)});
  // The texts of a selected bar item move one pixel right and down.
  const int32_t Shift = Item.Bar && Item.Selected ? 1 : 0;
  // The height of "Wg" is the same measure MeasureMenuItem adds 5 to, so the text is centred
  // vertically within the item.
  const int32_t Height = Canvas.TextHeight("Wg");
  const int32_t Top = (B.Height() - Height) / 2 + Shift;
  Canvas.TextOutCopies(Left - 1 + Shift, Top, Item.Caption, true, Copies);
  if (Item.ShortCut != 0) {
    const std::string Text = ShortCutText(Item.ShortCut);
    // The shortcut is right-aligned to end 9 pixels before the right edge, the MenuItemRightMargin
    // that MeasureMenuItem reserves.
    Canvas.TextOutCopies(B.Width() - 8 - Canvas.TextWidth(Text) - 1, Top, Text, false, Copies);
  }
}

// A small arrow at the right edge of an item with subitems.
void DrawSubMenuArrow(TDBitmap& B, TColor Color) {
  // Four columns of 7, 5, 3 and 1 pixels, centred on the middle row, form a right-pointing
  // triangle starting 7 pixels from the right edge.
  const int32_t X = B.Width() - 7, Y = B.Height() / 2;
  for (int32_t I = 0; I < 4; ++I) B.Line(X + I, Y - 3 + I, X + I, Y + 3 - I, Color, ef16);
}

// --- The images of the items -----------------------------------------------------------

// An item's image file, read when the image is first asked for: most menus are not opened
// soon after the start, and reading every image held up the main window's first paint.
struct TItemImage {
  std::string File;
  std::unique_ptr<TDBitmap> Bitmap;  // null until read, and when the file cannot be read
  // Set on the first attempt, whether or not it succeeded, so a file that cannot be read is not
  // tried again.
  bool Read = false;
};

// The map is keyed by action pointer, so an entry must go when its action is destroyed;
// SetItemImage arranges this.
std::map<const QAction*, TItemImage>& ItemImages() {
  static std::map<const QAction*, TItemImage> images;
  return images;
}

void SetItemImage(QAction* Item, std::string File) {
  auto& Images = ItemImages();
  // The destroyed connection is made once per action. Without the erase, a later action at the
  // same address would find the old image.
  if (Images.find(Item) == Images.end())
    QObject::connect(Item, &QObject::destroyed, [Item] { ItemImages().erase(Item); });
  // Setting a file again replaces the entry and clears Read, so the new file is read on next use.
  Images[Item] = TItemImage{std::move(File), nullptr, false};
}

// --- The style that the toolkit's menus call ----------------------------------------------

// The item of a menu bar or drop-down menu that a style option describes: found by its place
// when painting, by its caption when measuring (the places are not known yet).
QAction* ItemOf(const QWidget* Menu, const QStyleOptionMenuItem& Option, bool ByPlace) {
  if (Menu == nullptr) return nullptr;
  if (ByPlace) {
    // The centre of the item's rectangle identifies the action.
    if (auto* Drop = qobject_cast<const QMenu*>(Menu)) return Drop->actionAt(Option.rect.center());
    if (auto* Bar = qobject_cast<const QMenuBar*>(Menu)) return Bar->actionAt(Option.rect.center());
    return nullptr;
  }
  // The option text carries the shortcut after a tab, so only the caption part is compared. When
  // captions repeat, the first visible non-separator action with that text wins.
  const QString Caption = Option.text.section(QLatin1Char('\t'), 0, 0);
  for (QAction* Item : Menu->actions())
    if (Item->isVisible() && !Item->isSeparator() && Item->text() == Caption) return Item;
  return nullptr;
}

TMenuItemView ViewOf(const QStyleOptionMenuItem& Option, const QWidget* Menu, bool Bar, bool ByPlace) {
  TMenuItemView View;
  View.Bar = Bar;
  View.Caption = Option.text.section(QLatin1Char('\t'), 0, 0).toStdString();
  View.Separator = Option.menuItemType == QStyleOptionMenuItem::Separator;
  View.Enabled = (Option.state & QStyle::State_Enabled) != 0;
  View.Selected = (Option.state & QStyle::State_Selected) != 0;
  View.Checked = Option.checked;
  View.Radio = Option.checkType == QStyleOptionMenuItem::Exclusive;
  View.Default = Option.menuItemType == QStyleOptionMenuItem::DefaultItem;
  View.SubMenu = Option.menuItemType == QStyleOptionMenuItem::SubMenu;
  // Only bar items follow window activity; drop-down items and views without a widget count as
  // active.
  View.MenuActive = Menu == nullptr || !Bar || Menu->isActiveWindow();
  // When no action matches, the view has no shortcut or image, and keeps Index 0 and Count 1.
  QAction* Item = ItemOf(Menu, Option, ByPlace);
  if (Item == nullptr) return View;
  // Bar items never show a shortcut.
  if (!Bar) View.ShortCut = ToolkitShortCut(Item->shortcut());
  View.Bitmap = MenuItemBitmap(Item);
  // This points into Option, so the view is valid only during the style call that built it.
  if (!Option.icon.isNull()) View.Icon = &Option.icon;
  if (!Bar) {
    // Index and Count include every visible action, separators too, since each takes a row of the
    // menu's gradient.
    int32_t Index = 0, Count = 0;
    for (QAction* Other : Menu->actions()) {
      if (!Other->isVisible()) continue;
      if (Other == Item) Index = Count;
      ++Count;
    }
    View.Index = Index;
    View.Count = Count;
  }
  return View;
}

// Paints an item bitmap (stored bottom row first) onto the painter at the top-left of Rect.
void PaintBitmap(QPainter& Painter, const QRect& Rect, const TDBitmap& B) {
  // QImage wraps the bitmap's memory without copying, with ByteX as the row stride; it is drawn
  // before B goes out of scope.
  const QImage Image(reinterpret_cast<const uchar*>(B.GLData()), B.Width(), B.Height(), B.ByteX(),
                     QImage::Format_RGB32);
  Painter.save();
  // Translating to the bottom edge and flipping y puts the first stored row at the bottom.
  Painter.translate(Rect.left(), Rect.top() + B.Height());
  Painter.scale(1, -1);
  Painter.drawImage(0, 0, Image);
  Painter.restore();
}

class TMenuStyle final : public QProxyStyle {
 public:
  // Frames, margins and item spacing of menus and bars are zero, so item bitmaps fill the widget
  // edge to edge and the gradient slices join.
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    switch (Metric) {
      case PM_MenuPanelWidth:
      case PM_MenuHMargin:
      case PM_MenuVMargin:
      case PM_MenuBarPanelWidth:
      case PM_MenuBarHMargin:
      case PM_MenuBarVMargin:
      case PM_MenuBarItemSpacing:
      case PM_MenuDesktopFrameWidth: return 0;
      default: return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
  }

  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override {
    const auto* Item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (Item == nullptr || (Type != CT_MenuItem && Type != CT_MenuBarItem))
      return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
    TTextCanvas Canvas;
    // Matched by caption, since item rectangles are not laid out while measuring.
    TMenuItemView View = ViewOf(*Item, Widget, Type == CT_MenuBarItem, false);
    // The drop-down menu adds the width of its shortcut column itself, measured in its own
    // font (reservedShortcutWidth): the item adds the gap and what the shortcut takes more in
    // the font it is drawn in.
    const TShortCut ShortCut = View.ShortCut;
    // Example: the shortcut text is 50 pixels wide in the drawing font and reservedShortcutWidth
    // is 45, so the width gains 16 + 5.
    View.ShortCut = 0;
    TMenuItemSize Measured = MeasureMenuItem(Canvas, View);
    if (ShortCut != 0)
      Measured.Width += MenuShortCutGap +
                        std::max(0, Canvas.TextWidth(ShortCutText(ShortCut)) - Item->reservedShortcutWidth);
    // The caption of a bar item starts 6 pixels in: the same room is kept after it.
    if (View.Bar) Measured.Width += 2 * BarItemPadding;
    return {Measured.Width, Measured.Height};
  }

  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override {
    const auto* Item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (Item != nullptr && (Element == CE_MenuItem || Element == CE_MenuBarItem || Element == CE_MenuBarEmptyArea ||
                            Element == CE_MenuEmptyArea)) {
      const QRect R = Option->rect;
      // Empty rectangles, and bitmaps that could not be sized, draw nothing.
      if (R.isEmpty()) return;
      TMenuItemView View;
      if (Element == CE_MenuItem || Element == CE_MenuBarItem)
        View = ViewOf(*Item, Widget, Element == CE_MenuBarItem, true);
      else
        View.Bar = Element == CE_MenuBarEmptyArea;
      TDBitmap B;
      B.SetSize(R.width(), R.height(), clNone);
      if (B.Empty()) return;
      if (Element == CE_MenuEmptyArea) {
        // The empty area of a drop-down menu is a flat fill, outside the item gradient.
        B.Bar(MenuColor(), ef16);
      } else if (Element == CE_MenuBarEmptyArea) {
        // An empty bar area is drawn as a bar item without a caption, which DrawMenuItem leaves at
        // its background.
        View.Caption.clear();
        DrawMenuItem(B, View);
      } else {
        DrawMenuItem(B, View);
      }
      PaintBitmap(*Painter, R, B);
      return;
    }
    QProxyStyle::drawControl(Element, Option, Painter, Widget);
  }

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element == PE_PanelMenu || Element == PE_PanelMenuBar) {
      // The shifts read TColor with red in the low byte, then green, then blue.
      Painter->fillRect(Option->rect, QColor(ResolveColor(MenuColor()) & 0xFF, (ResolveColor(MenuColor()) >> 8) & 0xFF,
                                             (ResolveColor(MenuColor()) >> 16) & 0xFF));
      return;
    }
    // No frame is drawn around drop-down menus.
    if (Element == PE_FrameMenu) return;
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
};

TMenuStyle& MenuStyle() {
  // One style is shared by all decorated menus. It is parented to the application so it is deleted
  // with it, and the QPointer lets it be created again if it was deleted.
  static QPointer<TMenuStyle> style;
  if (style.isNull()) {
    style = new TMenuStyle;
    style->setParent(QCoreApplication::instance());
  }
  return *style;
}

void DecorateItem(QAction* Item, const std::string& Folder) {
  // Separators, items with an icon of their own and items already given an image are left alone,
  // so decorating a tree again keeps the first file.
  if (Item->isSeparator() || !Item->icon().isNull() || ItemImages().count(Item) != 0) return;
  std::string Name = Item->objectName().toStdString();
  // An item without a name of its own that opens a submenu takes the submenu's object name.
  if (Name.empty() && Item->menu() != nullptr) Name = Item->menu()->objectName().toStdString();
  const std::string File = FindMenuImage(MenuImageName(Name), Folder);
  // FindMenuImage returns only the file name, so the folder is prepended for reading.
  if (!File.empty()) SetItemImage(Item, Folder + File);
}

void DecorateTree(QWidget& Menu, const std::string& Folder) {
  Menu.setStyle(&MenuStyle());
  // The toolkit measures the shortcut column in the widget's font: the captions' font.
  const TFont Font = MenuFont(false);
  QFont WidgetFont(QString::fromStdString(ResolveFontFamily(Font.Name)));
  // The pixel size is the negated Height of the framework font.
  WidgetFont.setPixelSize(-Font.Height);
  Menu.setFont(WidgetFont);
  for (QAction* Item : Menu.actions()) {
    DecorateItem(Item, Folder);
    // Submenus get the same style, font and folder, recursively.
    if (QMenu* Sub = Item->menu()) DecorateTree(*Sub, Folder);
  }
}

}  // namespace

TColor MenuColor() { return WindowBackgroundColor(); }

TMenuItemSize MeasureMenuItem(TTextCanvas& Canvas, const TMenuItemView& Item) {
  Canvas.Font = MenuFont(Item.Default);
  const int32_t TextHeight = Canvas.TextHeight("Wg");
  // Separators are 22 wide in drop-downs, 0 in a bar, and 11 high whatever the font; DrawMenuItem
  // draws their two lines on rows 4 and 5.
  if (Item.Separator) return {Item.Bar ? 0 : 22, 5 + 6};
  // Example: a 60-pixel caption and a 40-pixel shortcut in a drop-down give 60 + 22 + 9 + 16 + 40
  // = 147, or 155 with subitems.
  int32_t Width = Canvas.TextWidth(RemovePrefixMarks(Item.Caption));
  if (!Item.Bar) Width += 22 + MenuItemRightMargin;
  if (Item.ShortCut != 0) Width += MenuShortCutGap + Canvas.TextWidth(ShortCutText(Item.ShortCut));
  if (Item.SubMenu) Width += 8;
  return {Width, 5 + TextHeight};
}

void DrawMenuItem(TDBitmap& Bitmap, const TMenuItemView& Item) {
  if (Bitmap.Empty()) return;
  const TColor Menu = ResolveColor(MenuColor());
  TMenuItemView Shown = Item;
  // A separator never gets the selection highlight.
  if (Item.Separator) Shown.Selected = false;
  DrawBackground(Bitmap, Shown, Menu);
  if (Item.Separator) {
    Bitmap.Line(0, 4, Bitmap.Width() - 1, 4, clBtnShadow, ef16);
    Bitmap.Line(0, 5, Bitmap.Width() - 1, 5, clBtnHighlight, ef16);
    return;
  }
  // With no caption and no subitems only the background is drawn; empty bar areas rely on this.
  if (Item.Caption.empty() && !Item.SubMenu) return;
  TTextCanvas Canvas(PixelBlockOf(Bitmap));
  Canvas.BrushStyle = bsClear;
  Canvas.Font = MenuFont(Item.Default);
  const TItemColors Colors = ItemColors(Item, Menu);
  const int32_t Glyph = Item.Bar ? 0 : DrawGlyph(Bitmap, Canvas, Item, Menu, Colors.Text);
  // In drop-downs this is 22, the same as MeasureMenuItem's fixed 22.
  const int32_t Left = Item.Bar ? BarItemPadding : std::max(Glyph, GlyphSize) + 6;
  DrawTexts(Bitmap, Canvas, Item, Left, Colors);
  if (Item.SubMenu && !Item.Bar) DrawSubMenuArrow(Bitmap, Colors.Text);
}

std::string MenuImageName(const std::string& ItemName) {
  size_t End = ItemName.size();
  while (End > 0 && ItemName[End - 1] >= '0' && ItemName[End - 1] <= '9') --End;
  // "miSave_12" loses "12" and then "_", giving "miSave"; "item7" gives "item". The "_" goes only
  // when digits did, so "a_" stays, and a name of only digits gives "".
  if (End < ItemName.size() && End > 0 && ItemName[End - 1] == '_') --End;
  return ItemName.substr(0, End);
}

std::string FindMenuImage(const std::string& Name, const std::string& Folder) {
  std::string Part = Name;
  // For "miFileOpen" it tries miFileOpen.png, then miFile.png (cut before the last capital), then
  // mi.png, then returns "" because "mi" has no capital.
  while (!Part.empty()) {
    if (PathExists(Folder + Part + ".png")) return Part + ".png";
    size_t Cut = Part.size();
    while (Cut > 0 && !(Part[Cut - 1] >= 'A' && Part[Cut - 1] <= 'Z')) --Cut;
    if (Cut == 0) break;
    Part.resize(Cut - 1);
  }
  return {};
}

bool LoadMenuImage(const std::string& FileName, TDBitmap& Bitmap) {
  QImage Image(QString::fromStdString(FileName));
  if (Image.isNull()) return false;
  Image = Image.convertToFormat(QImage::Format_ARGB32);
  // Pictures of few colours (drawn line art) get a grey gradient over their shape.
  std::unordered_set<uint32_t> Colors;
  // Distinct RGB colours are counted with alpha ignored, on the original pixels before scaling can
  // add blended ones. Counting stops at 16, which is enough to decide.
  for (int Y = 0; Y < Image.height() && Colors.size() < 16; ++Y) {
    const auto* Line = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y));
    for (int X = 0; X < Image.width() && Colors.size() < 16; ++X) Colors.insert(Line[X] & 0xFFFFFF);
  }
  // Other sizes are stretched to 16 x 16 without keeping the aspect ratio.
  if (Image.width() != GlyphSize || Image.height() != GlyphSize)
    Image = Image.scaled(GlyphSize, GlyphSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  Bitmap.SetSize(GlyphSize, GlyphSize, clNone);
  if (Bitmap.Empty()) return false;
  for (int Y = 0; Y < GlyphSize; ++Y) {
    const auto* Line = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y));
    // Each ARGB32 pixel is copied as a whole word.
    for (int X = 0; X < GlyphSize; ++X) Bitmap.GetPixelAddr(X, Y)->L = Line[X];
  }
  if (Colors.size() < 16) {
    // Each pixel's opacity is saved before GenerateRGB and written back after it, so the gradient
    // takes the picture's shape.
    std::vector<uint8_t> Alpha;
    for (int Y = 0; Y < GlyphSize; ++Y)
      for (int X = 0; X < GlyphSize; ++X) Alpha.push_back(Bitmap.GetPixelAddr(X, Y)->A);
    Bitmap.GenerateRGB(gfFade2x, {clWhite, clBlack, clWhite, clBlack}, ef06, nullptr);
    size_t I = 0;
    for (int Y = 0; Y < GlyphSize; ++Y)
      for (int X = 0; X < GlyphSize; ++X) Bitmap.GetPixelAddr(X, Y)->A = Alpha[I++];
  }
  return true;
}

std::string MenuImagesFolder() { return GraphicsFolder() + "Images/"; }

void DecorateMenu(QWidget& Menu, const std::string& Folder) { DecorateTree(Menu, Folder); }

const TDBitmap* MenuItemBitmap(const QAction* Item) {
  auto& Images = ItemImages();
  const auto It = Images.find(Item);
  if (It == Images.end()) return nullptr;
  TItemImage& Image = It->second;
  if (!Image.Read) {
    // Read is set before loading so a failed read is not retried. The returned bitmap is owned by
    // the map and lives until the action is destroyed or given another file.
    Image.Read = true;
    auto Bitmap = std::make_unique<TDBitmap>();
    if (LoadMenuImage(Image.File, *Bitmap)) Image.Bitmap = std::move(Bitmap);
  }
  return Image.Bitmap.get();
}
