// Owner-drawn menus: image lookup and loading, measuring and painting of items (gradient over
// a whole drop-down menu, plain without texture, states), decorated toolkit menus painted for
// real, and tool buttons that mirror menu items.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <filesystem>
#include <memory>

#include "files/uFiles.h"
#include "platform/gui/uTextCanvas.h"
#include "settings/uCommon.h"
#include "shell/uDButton.h"
#include "shell/uMenus.h"
#include "shell/uToolButtons.h"
#include "tests/files/FileTestKit.h"
#include "tests/shell/PixelTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// Sums the three 8-bit channels, so the result runs from 0 to 765 and ignores hue. For example,
// 0x808080 gives 128 + 128 + 128 = 384, which lets shades of different items be compared as one
// number.
int32_t Brightness(uint32_t RGB) { return ((RGB >> 16) & 0xFF) + ((RGB >> 8) & 0xFF) + (RGB & 0xFF); }

// A square PNG with Colors different opaque colours in stripes and a see-through border.
void WritePicture(const std::string& File, int Size, int Colors) {
  // ARGB32 is used so that alpha survives the PNG round trip. The fill to transparent leaves the
  // border fully see-through (alpha 0).
  QImage Image(Size, Size, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  // With Size 24 the border is 4 pixels and pixels 4 to 19 are opaque; with Size 16 it is 2, so
  // (8, 8) is opaque and (0, 0) is not.
  const int Border = Size / 6;
  for (int Y = Border; Y < Size - Border; ++Y)
    for (int X = Border; X < Size - Border; ++X) Image.setPixel(X, Y, qRgba(10 + (X % Colors) * 7, 200, 30, 255));
  // ASSERT in a void helper only ends this helper, but a failed save still marks the test as
  // failed.
  ASSERT_TRUE(Image.save(QString::fromStdString(File), "PNG"));
}

// The fixture makes sure a Qt application exists before any widget or pixmap is created. It resets
// the global options both before and after each test, so a changed background colour or texture in
// one test does not reach the next.
class MenusTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    EnsureTestApplication();
    ResetGlobalOptions();
  }
  void TearDown() override {
    ResetGlobalOptions();
    TFileTest::TearDown();
  }
};

TEST_F(MenusTest, ImageNamesDropTrailingDigitsAndFallBackToShorterNames) {
  struct TNameCase {
    const char* Item;
    const char* Image;
  };
  // Trailing digits go, and so does an underscore right before them ("Zoom_12"). An inner
  // underscore stays ("A_B1"), and a name of digits only leaves nothing.
  for (const TNameCase& C : {TNameCase{"GlobalOptions1", "GlobalOptions"}, TNameCase{"Debug21", "Debug"},
                             TNameCase{"Zoom_12", "Zoom"}, TNameCase{"Exit", "Exit"}, TNameCase{"A_B1", "A_B"},
                             TNameCase{"123", ""}})
    EXPECT_EQ(MenuImageName(C.Item), C.Image) << C.Item;

  const std::string Folder = PathOf("Images") + "/";
  std::filesystem::create_directory(Folder);
  // The files hold only "x", so a match here comes from the file name alone.
  for (const char* File : {"Global.png", "CheckFor.png", "View.png"}) filetest::WriteAll(Folder + File, "x");
  struct TFindCase {
    const char* Name;
    const char* File;
  };
  // Each name falls back to the longest shorter name that has a file. "exit" finds nothing, since
  // only the names listed exist, and an empty name finds nothing either.
  for (const TFindCase& C : {TFindCase{"GlobalOptions", "Global.png"}, TFindCase{"CheckForUpdate", "CheckFor.png"},
                             TFindCase{"ViewLogFile", "View.png"}, TFindCase{"Exit", ""}, TFindCase{"exit", ""},
                             TFindCase{"", ""}})
    EXPECT_EQ(FindMenuImage(C.Name, Folder), C.File) << C.Name;
  // The full name wins over a shorter one.
  filetest::WriteAll(Folder + "GlobalOptions.png", "x");
  EXPECT_EQ(FindMenuImage("GlobalOptions", Folder), "GlobalOptions.png");
}

// The 24-pixel picture with 20 colours has to be scaled to 16 by 16 while keeping its colours. The
// 16-pixel picture with only 2 colours keeps its size but is recoloured.
TEST_F(MenusTest, ImagesAreMade16By16KeepTheirOpacityAndFewColoursAreRecoloured) {
  const std::string Rich = PathOf("Rich.png"), Poor = PathOf("Poor.png");
  WritePicture(Rich, 24, 20);
  WritePicture(Poor, 16, 2);
  TDBitmap B;
  ASSERT_TRUE(LoadMenuImage(Rich, B));
  EXPECT_EQ(B.Width(), 16);
  EXPECT_EQ(B.Height(), 16);
  EXPECT_EQ(B.GetPixelAddr(0, 0)->A, 0);      // see-through corner
  EXPECT_EQ(B.GetPixelAddr(8, 8)->A, 255);    // opaque middle
  EXPECT_EQ((PixelRGB(B, 8, 8) >> 8) & 0xFF, 200u);  // colours kept (green channel)

  ASSERT_TRUE(LoadMenuImage(Poor, B));
  EXPECT_EQ(B.GetPixelAddr(0, 0)->A, 0);
  EXPECT_EQ(B.GetPixelAddr(8, 8)->A, 255);
  EXPECT_NE((PixelRGB(B, 8, 8) >> 8) & 0xFF, 200u);  // recoloured toward grey

  // A missing file and a file that is not a picture both give false rather than an empty bitmap.
  EXPECT_FALSE(LoadMenuImage(PathOf("missing.png"), B));
  filetest::WriteAll(PathOf("broken.png"), "not a picture");
  EXPECT_FALSE(LoadMenuImage(PathOf("broken.png"), B));
}

// Canvas widths are measured without the "&" mnemonic marker. The height is 5 plus the height of
// "Wg", which has both an ascender and a descender.
TEST_F(MenusTest, ItemsAreMeasuredByCaptionShortcutAndSubmenu) {
  TTextCanvas Canvas;
  const int32_t Caption = Canvas.TextWidth("Global Options...");
  const int32_t Height = 5 + Canvas.TextHeight("Wg");
  TMenuItemView Item;
  Item.Caption = "&Global Options...";
  EXPECT_EQ(MeasureMenuItem(Canvas, Item), (TMenuItemSize{22 + Caption + MenuItemRightMargin, Height}));
  Item.Bar = true;
  // A menu-bar item is just its caption, with no glyph band or margin.
  EXPECT_EQ(MeasureMenuItem(Canvas, Item).Width, Caption);
  Item.Bar = false;
  // The expected width shows that scAlt with key 115 is shown as "Alt+F4", placed after
  // MenuShortCutGap.
  Item.ShortCut = scAlt | 115;
  EXPECT_EQ(MeasureMenuItem(Canvas, Item).Width,
            22 + Caption + MenuShortCutGap + Canvas.TextWidth("Alt+F4") + MenuItemRightMargin);
  Item.ShortCut = 0;
  Item.SubMenu = true;
  // A submenu arrow adds 8 pixels to the plain width.
  EXPECT_EQ(MeasureMenuItem(Canvas, Item).Width, 22 + Caption + MenuItemRightMargin + 8);
  TMenuItemView Separator;
  Separator.Separator = true;
  EXPECT_EQ(MeasureMenuItem(Canvas, Separator).Height, 11);
}

// Paints item Index of Count (empty caption, so only the background shows) 100 x 20.
std::unique_ptr<TDBitmap> Painted(TMenuItemView Item) {
  // The bitmap starts as clNone, so every pixel checked afterwards was set by DrawMenuItem.
  auto B = std::make_unique<TDBitmap>();
  B->SetSize(100, 20, clNone);
  DrawMenuItem(*B, Item);
  return B;
}

TEST_F(MenusTest, ADropDownMenuShowsOneContinuousGradientWithTextureAndIsPlainWithout) {
  // A middle grey, so that no channel of the gradient reaches its limit.
  GlobalParams()[goWindowBackgroundColor].Num = 0x808080;
  constexpr int32_t Count = 5;
  std::vector<std::unique_ptr<TDBitmap>> Items;
  for (int32_t I = 0; I < Count; ++I) {
    TMenuItemView Item;
    // Index and Count place the item within the whole drop-down menu, so the gradient spans all
    // items rather than repeating in each one.
    Item.Index = I;
    Item.Count = Count;
    Item.SubMenu = false;
    Items.push_back(Painted(Item));
  }
  // Down the menu the colour darkens, and the rows where two items meet are close.
  for (int32_t I = 0; I + 1 < Count; ++I) {
    const int32_t Bottom = Brightness(PixelRGB(*Items[I], 50, 19));
    const int32_t Top = Brightness(PixelRGB(*Items[I + 1], 50, 0));
    EXPECT_LE(std::abs(Bottom - Top), 12) << I;
    EXPECT_GT(Brightness(PixelRGB(*Items[I], 50, 0)), Brightness(PixelRGB(*Items[I + 1], 50, 0)) + 10) << I;
  }

  // Without texture every pixel, whether corner or middle, is exactly MenuColor().
  GlobalParams()[goWindowBackgroundTexture].Num = 0;
  for (int32_t I = 0; I < Count; ++I) {
    TMenuItemView Item;
    Item.Index = I;
    Item.Count = Count;
    const auto B = Painted(Item);
    for (auto [X, Y] : {std::pair{0, 0}, std::pair{99, 19}, std::pair{50, 10}})
      EXPECT_EQ(PixelRGB(*B, X, Y), ColorRGB(MenuColor())) << I;
  }
}

TEST_F(MenusTest, SelectedSeparatorCheckedAndDisabledItemsArePaintedByTheirState) {
  GlobalParams()[goWindowBackgroundTexture].Num = 0;
  TMenuItemView Selected;
  Selected.Selected = true;
  EXPECT_EQ(PixelRGB(*Painted(Selected), 99, 0), ColorRGB(static_cast<TColor>(0xFF00000D)));  // highlight

  TMenuItemView Separator;
  Separator.Separator = true;
  // The separator is a shadow line at row 4 and a highlight line at row 5. Everything else, such
  // as row 10, stays in the plain menu colour even though the item is marked Selected.
  Separator.Selected = true;  // a separator never looks selected
  const auto Line = Painted(Separator);
  EXPECT_EQ(PixelRGB(*Line, 50, 4), ColorRGB(clBtnShadow));
  EXPECT_EQ(PixelRGB(*Line, 50, 5), ColorRGB(clBtnHighlight));
  EXPECT_EQ(PixelRGB(*Line, 50, 10), ColorRGB(MenuColor()));

  // A checked item gets a glyph and a frame in the glyph band; the plain item has none.
  TMenuItemView Plain;
  Plain.Caption = "Item";
  TMenuItemView Checked = Plain;
  Checked.Checked = true;
  const auto P = Painted(Plain), C = Painted(Checked);
  int32_t Differ = 0;
  // Only columns 0 to 17, the glyph band, are compared, so caption pixels do not count.
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 0; X < 18; ++X) Differ += PixelRGB(*P, X, Y) != PixelRGB(*C, X, Y);
  EXPECT_GT(Differ, 20);
  // The radio glyph differs from the check mark.
  TMenuItemView Radio = Checked;
  Radio.Radio = true;
  const auto R = Painted(Radio);
  Differ = 0;
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 2; X < 16; ++X) Differ += PixelRGB(*R, X, Y) != PixelRGB(*C, X, Y);
  EXPECT_GT(Differ, 5);

  // Caption text: enabled in the menu text colour, disabled in the button-shadow colour.
  TMenuItemView Disabled = Plain;
  Disabled.Enabled = false;
  const auto D = Painted(Disabled);
  // Near allows a brightness difference below 30, which absorbs anti-aliasing of the text.
  const auto Near = [](uint32_t A, uint32_t B) { return std::abs(Brightness(A) - Brightness(B)) < 30; };
  // Darkest scans columns 20 to 59, right of the glyph band, where the caption is drawn. The
  // darkest pixel there stands for the text colour.
  const auto Darkest = [](const TDBitmap& B) {
    uint32_t Result = 0xFFFFFF;
    for (int32_t Y = 0; Y < 20; ++Y)
      for (int32_t X = 20; X < 60; ++X)
        if (Brightness(PixelRGB(B, X, Y)) < Brightness(Result)) Result = PixelRGB(B, X, Y);
    return Result;
  };
  EXPECT_TRUE(Near(Darkest(*D), ColorRGB(clBtnShadow))) << std::hex << Darkest(*D);
  EXPECT_TRUE(Near(Darkest(*P), ColorRGB(static_cast<TColor>(0xFF000007)))) << std::hex << Darkest(*P);
}

// The colour of a widget's pixel, painted for real.
QRgb Grabbed(QWidget& Widget, int X, int Y) { return Widget.grab().toImage().pixel(X, Y); }

TEST_F(MenusTest, DecoratedMenusArePaintedByTheFrameworkWithTheirImages) {
  // These are the program's real images, so the test stops early when the folder lacks them.
  const std::string Folder = MenuImagesFolder();
  ASSERT_TRUE(std::filesystem::exists(Folder + "Exit.png")) << "menu images missing in " << Folder;
  QMenuBar Bar;
  QMenu* File1 = Bar.addMenu("&File");
  File1->setObjectName("File1");
  for (const char* Name : {"NewGame1", "AbortGame1", "Copy1", "Manual1", "Exit1", "Unknown1"})
    File1->addAction(Name)->setObjectName(Name);
  DecorateMenu(Bar);
  EXPECT_NE(MenuItemBitmap(File1->actions()[4]), nullptr);  // Exit1
  EXPECT_EQ(MenuItemBitmap(File1->actions()[5]), nullptr);  // no image of that name
  EXPECT_EQ(File1->style(), Bar.style());

  File1->adjustSize();
  const int H = File1->height();
  // More than 6 × 15 pixels confirms that all six items are laid out before top and bottom are
  // compared.
  ASSERT_GT(H, 6 * 15);
  // The gradient runs from top to bottom of the whole drop-down menu.
  const QRgb Top = Grabbed(*File1, File1->width() - 2, 1), Bottom = Grabbed(*File1, File1->width() - 2, H - 2);
  EXPECT_GT(qGray(Top), qGray(Bottom) + 20);
  GlobalParams()[goWindowBackgroundTexture].Num = 0;
  File1->update();
  const QRgb PlainTop = Grabbed(*File1, File1->width() - 2, 1), PlainBottom = Grabbed(*File1, File1->width() - 2, H - 2);
  EXPECT_EQ(PlainTop, PlainBottom);
  // The mask drops the alpha byte that QRgb carries, since ColorRGB compares RGB only.
  EXPECT_EQ(PlainTop & 0xFFFFFF, ColorRGB(MenuColor()));
}

// Copy.png is deleted after DecorateMenu but before its first lookup, so a non-null result would
// show that decorating already read it. Exit is read once and then deleted, and a non-null result
// afterwards shows it is kept in memory.
TEST_F(MenusTest, ImageFilesAreReadWhenFirstAskedFor) {
  // A folder of images of its own, so that one can vanish after the decoration.
  const std::filesystem::path Images = Dir / "Images";
  std::filesystem::create_directories(Images);
  for (const char* Name : {"Exit.png", "Copy.png"})
    std::filesystem::copy_file(MenuImagesFolder() + Name, Images / Name);
  QMenu Menu;
  QAction* Exit = Menu.addAction("Exit");
  Exit->setObjectName("Exit1");
  QAction* Copy = Menu.addAction("Copy");
  Copy->setObjectName("Copy1");
  DecorateMenu(Menu, Images.string() + "/");
  std::filesystem::remove(Images / "Copy.png");
  EXPECT_NE(MenuItemBitmap(Exit), nullptr);
  EXPECT_EQ(MenuItemBitmap(Copy), nullptr) << "the image was read when the menu was decorated";
  std::filesystem::remove(Images / "Exit.png");
  EXPECT_NE(MenuItemBitmap(Exit), nullptr) << "an image once read is kept";
}

// Of all the items, only NewGame1 should get a button. Exit1 and View... names are excluded,
// Unknown1 has no image, and the Help menu is skipped.
TEST_F(MenusTest, ToolButtonsMirrorTheItemsWithImages) {
  QWidget Window;
  auto* Panel = new QWidget(&Window);
  Panel->setObjectName("PanelTool");
  QMenuBar Bar(&Window);
  QMenu* File1 = Bar.addMenu("File");
  File1->setObjectName("File1");
  QAction* NewGame = File1->addAction("&New Game");
  NewGame->setObjectName("NewGame1");
  NewGame->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  NewGame->setData(7);
  File1->addAction("Exit")->setObjectName("Exit1");  // excluded by name
  QMenu* Options1 = Bar.addMenu("Options");
  Options1->setObjectName("Options1");
  Options1->addAction("View Log File")->setObjectName("ViewLogFile1");  // "View..." never
  Options1->addAction("Unknown")->setObjectName("Unknown1");            // no image
  QMenu* Help1 = Bar.addMenu("Help");
  Help1->setObjectName("Help1");
  Help1->addAction("About")->setObjectName("About");  // "Help" is left out
  DecorateMenu(Bar);
  ASSERT_NE(MenuItemBitmap(NewGame), nullptr);

  AddToolButtons(Bar, *Panel);
  const QList<TDButton*> Buttons = Panel->findChildren<TDButton*>();
  ASSERT_EQ(Buttons.size(), 1);
  TDButton* Button = Buttons.front();
  // The button's name is the action's name plus "I". Its tooltip is the caption without "&",
  // followed by the shortcut, and its Tag comes from the action's data (7).
  EXPECT_EQ(Button->objectName(), "NewGame1I");
  EXPECT_EQ(Button->toolTip().toStdString(), "New Game (Ctrl+N)");
  EXPECT_EQ(Button->size(), QSize(22, 22));
  EXPECT_EQ(Button->Tag, 7);
  EXPECT_FALSE(Button->Highlight);
  EXPECT_EQ(Button->Glyph().Width(), 16);
  // A bevel follows the File1 group only, because Options1 produced no button.
  EXPECT_NE(Panel->findChild<QWidget*>("File1Bevel"), nullptr);
  EXPECT_EQ(Panel->findChild<QWidget*>("Options1Bevel"), nullptr);
  int Triggered = 0;
  QObject::connect(NewGame, &QAction::triggered, [&] { ++Triggered; });
  // Clicking the button triggers the mirrored action exactly once.
  Button->click();
  EXPECT_EQ(Triggered, 1);
}

}  // namespace
