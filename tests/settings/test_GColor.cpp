// The colour dialog: system colours, channel and hue edits, bars, swatches, bit depths,
// number formats, the live and previewing uses and its stored list choices.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "DialogTestKit.h"
#include "graphics/uDBitmap.h"
#include "settings/uOptionText.h"
#include "widgets/uGColor.h"

namespace {

using dialogtest::TDialogTest;

constexpr TColor Blue = 0xFF0000;

class GColorTest : public TDialogTest {
 protected:
  TfGColor& D() { return *GColorDialog(); }
  // Opens the dialog live (so the test can act on it directly), recording what it applies.
  void OpenLive(TColor Value, TColor DefVal = clWindow) {
    TColor V = Value;
    ASSERT_TRUE(GetColor("Tile &Color", V, DefVal, [this](TColor C) { Applied.push_back(C); }));
    Applied.clear();
  }
  void Type(TColorPart Part, const QString& Text) {
    QLineEdit& Edit = D().Edit(Part);
    Edit.selectAll();
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    QTest::keyClicks(&Edit, Text);
  }
  std::vector<TColor> Applied;
};

TEST_F(GColorTest, SystemColourStaysOneUntilAChannelChanges) {
  OpenLive(0x000000);
  EXPECT_EQ(D().Caption(), "Tile &Color");  // translated only
  QAction* BtnFace = D().SystemColorMenu().actions().at(15);
  EXPECT_EQ(BtnFace->text(), "BtnFace");
  EXPECT_EQ(D().SystemColorMenu().actions().back()->text(), "None");
  BtnFace->trigger();
  const TColor Face = ResolveColor(clBtnFace) & 0xFFFFFF;
  EXPECT_EQ(D().NowColor(), clBtnFace);
  EXPECT_EQ(D().NowRGB(), Face);
  EXPECT_EQ(D().Edit(cpRed).text().toInt(), RedOf(Face));
  EXPECT_EQ(D().Edit(cpBlue).text().toInt(), BlueOf(Face));
  EXPECT_EQ(D().Edit(cpRGB).text(), "-16,777,201");
  EXPECT_EQ(D().PanelCurrent().text(), "clBtnFace");
  EXPECT_EQ(Applied.back(), clBtnFace);
  D().ButtonInvert(cpRed).click();
  EXPECT_EQ(D().NowColor(), MakeRGB(255 - RedOf(Face), GreenOf(Face), BlueOf(Face)));
  EXPECT_FALSE(IsSystemColor(D().NowColor()));
  EXPECT_EQ(Applied.back(), D().NowColor());
}

TEST_F(GColorTest, ChannelAndHueEditsKeepBothModelsInStep) {
  OpenLive(MakeRGB(0, 0, 0));
  Type(cpRed, "255");
  EXPECT_EQ(D().NowColor(), MakeRGB(255, 0, 0));
  EXPECT_EQ(D().NowHLS(), (THLSColor{0, 127, 255}));
  EXPECT_EQ(D().Edit(cpLightness).text(), "127");
  EXPECT_EQ(D().Edit(cpRed).text(), "255");  // the edit typed in is not rewritten
  Type(cpHue, "1020");
  EXPECT_EQ(D().NowHLS().H, 1020);
  EXPECT_EQ(D().NowColor(), MakeRGB(0, 0, 254));
  EXPECT_EQ(D().Edit(cpBlue).text(), "254");
  const size_t Before = Applied.size();
  Type(cpRed, "0");  // red is 0 already: nothing is refreshed
  EXPECT_EQ(Applied.size(), Before);
  // Unreadable text: the hint carries the message, the edit is marked, the colour stays.
  const TColor Now = D().NowColor();
  Type(cpGreen, "x1");
  EXPECT_EQ(D().NowColor(), Now);
  EXPECT_FALSE(D().Edit(cpGreen).toolTip().isEmpty());
  EXPECT_NE(D().Edit(cpGreen).palette().color(QPalette::Base), QLineEdit().palette().color(QPalette::Base));
  Type(cpGreen, "300");  // out of range: the limit
  EXPECT_EQ(GreenOf(D().NowColor()), 255);
  EXPECT_TRUE(D().Edit(cpGreen).toolTip().contains("out of range"));
  // A whole value typed in the RGB edit, also a system colour.
  Type(cpRGB, "$FF000005");
  EXPECT_EQ(D().NowColor(), clWindow);
}

TEST_F(GColorTest, HexadecimalFormat) {
  OpenLive(MakeRGB(255, 16, 1));
  D().ComboBoxNF().setCurrentIndex(1);
  EXPECT_EQ(D().Edit(cpRed).text(), "$FF");
  EXPECT_EQ(D().Edit(cpGreen).text(), "$10");
  EXPECT_EQ(D().Edit(cpRGB).text(), "$110FF");
  Type(cpBlue, "$80");
  EXPECT_EQ(BlueOf(D().NowColor()), 128);
  D().ComboBoxNF().setCurrentIndex(0);
  EXPECT_EQ(D().Edit(cpBlue).text(), "128");
}

TEST_F(GColorTest, ReducedColourSwatchesAndBars) {
  OpenLive(MakeRGB(0x7F, 0x7F, 0x7F));
  D().ComboBoxBitDepth().setCurrentIndex(1);  // 4 bit
  EXPECT_EQ(D().ComboBoxBitDepth().currentText(), "4 bit");
  EXPECT_EQ(D().NowBitColor(), MakeRGB(0x80, 0x80, 0x80));
  EXPECT_EQ(D().PanelNowBitColor().text(), "clGray");
  EXPECT_EQ(D().Swatches().Marked(), -1);
  D().PanelNowBitColor().click();
  EXPECT_EQ(D().NowColor(), MakeRGB(0x80, 0x80, 0x80));
  EXPECT_EQ(D().Swatches().Marked(), 27);
  // Swatch 8 (pure blue) lies in the first row, ninth column.
  QTest::mouseClick(&D().Swatches(), Qt::LeftButton, {}, QPoint(4 + 8 * 20 + 8, 4 + 8));
  EXPECT_EQ(D().NowColor(), MakeRGB(0, 0, 255));
  EXPECT_EQ(D().Swatches().Marked(), 8);
  // A press on the red bar sets red from the column.
  TColorBar& Red = D().Bar(cpRed);
  EXPECT_EQ(Red.width(), 256);
  QTest::mouseClick(&Red, Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_EQ(D().NowColor(), MakeRGB(100, 0, 255));
  EXPECT_EQ(D().Bar(cpHue).width(), 306);
  EXPECT_EQ(D().Bar(cpHue).ValueAt(153), 765);
  // The bar shows the colour with red replaced column by column, and marks red = 100.
  const QImage Shot = Red.grab().toImage();
  EXPECT_EQ(Shot.pixelColor(30, 10), QColor(30, 0, 255));
  EXPECT_EQ(Shot.pixelColor(200, 10), QColor(200, 0, 255));
  EXPECT_EQ(Shot.pixelColor(100, 10), QColor(255, 255, 255));  // contrasting marker
  D().ComboBoxBitDepth().setCurrentIndex(5);
}

TEST_F(GColorTest, LiveCancelRestoresAndApplyIsEnabledOnlyLive) {
  OpenLive(clRed, Blue);
  EXPECT_TRUE(D().ButtonApply().isEnabled());
  EXPECT_EQ(D().PanelPrevious().text(), "clRed");
  EXPECT_EQ(D().PanelDefaultColor().text(), "clBlue");
  D().PanelDefaultColor().click();
  EXPECT_EQ(Applied.back(), Blue);
  D().ButtonCancel().click();
  EXPECT_EQ(Applied.back(), clRed);
  EXPECT_FALSE(D().isVisible());

  TColor Value = clRed;
  WhileShown({[&] {
    EXPECT_FALSE(D().ButtonApply().isEnabled());
    D().PanelDefaultColor().click();
    D().ButtonOk().click();
  }});
  ASSERT_TRUE(GetColor("Colour", Value, Blue));
  EXPECT_EQ(Value, Blue);
}

TEST_F(GColorTest, PreviewingModalUseBlocksAndSendsBack) {
  TColor Value = clRed;
  std::vector<TColor> Seen;
  WhileShown({[&] {
    EXPECT_EQ(ModalWidget(), &D());
    D().PanelDefaultColor().click();
    EXPECT_EQ(Seen.back(), Blue);
    QTest::keyClick(&D().Edit(cpRGB), Qt::Key_Escape);
  }});
  EXPECT_FALSE(GetColor("Colour", Value, Blue, [&](TColor C) { Seen.push_back(C); }, true));
  EXPECT_EQ(Seen.back(), clRed);
  EXPECT_EQ(Value, clRed);
}

TEST_F(GColorTest, ListChoicesAreStored) {
  OpenLive(clRed);
  D().ComboBoxBitDepth().setCurrentIndex(2);
  D().ComboBoxNF().setCurrentIndex(1);
  D().ButtonOk().click();
  EXPECT_EQ(Ini->ReadString("ColorDialog", "BitDepth", ""), "2");
  EXPECT_EQ(Ini->ReadString("ColorDialog", "NF", ""), "1");
  D().ComboBoxBitDepth().setCurrentIndex(5);
  D().ComboBoxNF().setCurrentIndex(0);
  D().ButtonOk().click();
}

}  // namespace
