// The image view's "Zoom To..." and "Grate Color..." open the real number and colour dialogs
// live: every value tried shows in the view at once, Cancel brings the opening value back.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/settings/DialogTestKit.h"
#include "widgets/uDImage.h"
#include "widgets/uGColor.h"
#include "widgets/uGetInt.h"
#include "widgets/uImageViewDialogs.h"

namespace {

class ImageViewDialogsTest : public dialogtest::TDialogTest {
 protected:
  void SetUp() override {
    TDialogTest::SetUp();
    InstallImageViewDialogs();
    Picture.SetSize(400, 300, clBlack);
    Image.resize(200, 200);
    Image.SetDisplayMode(dmCustom);
    Image.SetUserBitmap(&Picture);
    Image.CreateZoom(nullptr);
  }
  void TearDown() override {
    SetImageViewDialogs(nullptr, nullptr);
    TDialogTest::TearDown();
  }

  TDBitmap Picture;
  TDImage Image;
};

TEST_F(ImageViewDialogsTest, ZoomToShowsEveryValueTriedAndCancelRestores) {
  ASSERT_TRUE(Image.ZoomCommand(zcZoomTo)->isEnabled());
  Image.SetZoom(1.5);
  Image.ZoomCommand(zcZoomTo)->trigger();
  TfGetInt& D = *GetIntDialog();
  ASSERT_TRUE(D.isVisible()) << "the live dialog stays open without blocking";
  EXPECT_EQ(D.windowTitle().toStdString(), "Zoom To (\u00D71000)");
  EXPECT_EQ(D.NowVal(), 1500);
  EXPECT_EQ(D.MinVal(), 1);
  EXPECT_EQ(D.MaxVal(), 256000);
  D.EditInput().selectAll();
  QTest::keyClicks(&D.EditInput(), "2500");
  EXPECT_EQ(Image.Zoom(), 2.5);
  EXPECT_EQ(Image.DisplayMode(), dmCustom);
  D.ButtonCancel().click();
  EXPECT_EQ(Image.Zoom(), 1.5);
  // OK keeps the value tried last.
  Image.ZoomCommand(zcZoomTo)->trigger();
  D.EditInput().selectAll();
  QTest::keyClicks(&D.EditInput(), "500");
  D.ButtonOk().click();
  EXPECT_EQ(Image.Zoom(), 0.5);
}

TEST_F(ImageViewDialogsTest, GrateColorPreviewsTheColourAndCancelRestores) {
  Image.GrateColor = clBlack;
  Image.ZoomCommand(zcGrateColor)->trigger();
  TfGColor& D = *GColorDialog();
  ASSERT_TRUE(D.isVisible());
  D.PanelDefaultColor().click();  // the default of the grid colour is white
  EXPECT_EQ(Image.GrateColor, clWhite);
  D.ButtonCancel().click();
  EXPECT_EQ(Image.GrateColor, clBlack);
}

}  // namespace
