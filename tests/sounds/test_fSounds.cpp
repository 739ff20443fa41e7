// The "Sounds" dialog on Qt's offscreen platform: the list's cells with the locale's duration
// texts and struck-out rows, the pop-up menu's marks and commands, Apply / OK / Cancel, the
// stored column widths, and the modal run through ShowSoundsDialog.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "SoundTestKit.h"
#include "numbers/uOutputFormat.h"
#include "settings/uDIniFile.h"
#include "platform/uSound.h"
#include "sounds/uSounds.h"
#include "widgets/ufSounds.h"
#include "sounds/uWave.h"
#include "tests/platform/test_AppLoopKit.h"

using namespace soundtest;

namespace {

class fSoundsTest : public filetest::TFileTest {
 protected:
  // gtest runs this once, before the suite's first test.
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }

  void SetUp() override {
    TFileTest::SetUp();
    // Durations are then shown with "," before the fraction and "." between the time parts, such
    // as "0.01,5".
    TLocaleFormats Czech;
    Czech.DecimalSep = ",";
    Czech.TimeSep = ".";
    SetLocaleFormats(Czech);
    // SDL's dummy driver lets sounds play with no device. The 1 makes setenv overwrite a value
    // left by an earlier test.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    IniName = PathOf("Vorkle.ini");
    // The ini is written with only a [Sounds] section before TDIniFile opens it.
    filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n[Sounds]\r\n");
    Ini = std::make_unique<TDIniFile>(IniName);
    SetMainIni(Ini.get());
    InstallSoundsDialog();
    // The rows come out in this order: 0 is BDown, 1 is Game Over with a 66150-sample file, and 2
    // is Missing, whose file is never written.
    AddSoundEvents({"BDown"}, true);
    AddSoundEventsWithFiles({"Game Over", "Missing"},
                            {Wave("over.wav", 66150), PathOf("missing.wav")});
    // The first use of the sound events registers their settings (the dialog is one).
    PlaySoundEvent(0);
  }
  void TearDown() override {
    // The dialog and the events are freed before the ini pointer is cleared and the ini destroyed.
    Dialog.reset();
    FreeSoundEvents();
    SetSoundsDialogHooks({});
    SetMainIni(nullptr);
    Ini.reset();
    SetLocaleFormats(TLocaleFormats());
    TFileTest::TearDown();
  }
  std::string Wave(const std::string& Name, size_t Samples) {
    // The samples are mono, all 5. In the list 66150 of them show as "0.01,5" and 4410 as
    // "0.00,1".
    filetest::WriteAll(PathOf(Name), PcmWave(std::vector<int16_t>(Samples, 5)));
    return PathOf(Name);
  }
  TfSounds& Open() {
    // Any earlier dialog is freed first, and Init fills the new one from the current events, so
    // each opening starts fresh.
    Dialog.reset();
    Dialog = std::make_unique<TfSounds>();
    Dialog->Init();
    return *Dialog;
  }
  void SelectRow(int32_t Row) {
    QTreeWidget& List = Dialog->ListView1();
    // The earlier selection is cleared, so the commands act on Row alone.
    List.clearSelection();
    List.setCurrentItem(List.topLevelItem(Row));
  }
  std::string SavedSettings() {
    // The events and the dialog are freed before Save, and the text of the saved file is returned.
    FreeSoundEvents();
    Dialog.reset();
    Ini->Save();
    return filetest::ReadAll(IniName);
  }

  std::string IniName;
  std::unique_ptr<TDIniFile> Ini;
  std::unique_ptr<TfSounds> Dialog;
};
bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

TEST_F(fSoundsTest, ListShowsEventsLengthsAndStruckOutCells) {
  TfSounds& D = Open();
  ASSERT_EQ(D.ListView1().topLevelItemCount(), 3);
  ASSERT_EQ(D.ListView1().columnCount(), 4);
  EXPECT_EQ(D.ListView1().headerItem()->text(2).toStdString(), "File Name");
  const std::vector<std::vector<std::string>> Cells = {
      {"BDown", "No", "Sounds\\BDown.wav", "0.00,03"},  // the generated click beside the program
      {"Game Over", "Yes", PathOf("over.wav"), "0.01,5"},
      {"Missing", "Yes", PathOf("missing.wav"), "0.00"}};
  for (int32_t Row = 0; Row < 3; ++Row)
    for (int32_t Column = 0; Column < 4; ++Column) {
      EXPECT_EQ(D.CellText(Row, Column), Cells[size_t(Row)][size_t(Column)]) << Row << "," << Column;
      EXPECT_EQ(D.ListView1().topLevelItem(Row)->text(Column).toStdString(), Cells[size_t(Row)][size_t(Column)]);
    }
  // A disabled event strikes out its name. A missing file strikes out only its file name cell.
  EXPECT_TRUE(D.CellStruckOut(0, 0)) << "a disabled event";
  EXPECT_FALSE(D.CellStruckOut(0, 2));
  EXPECT_TRUE(D.ListView1().topLevelItem(0)->font(0).strikeOut());
  EXPECT_FALSE(D.CellStruckOut(1, 0));
  EXPECT_FALSE(D.CellStruckOut(1, 2));
  EXPECT_TRUE(D.CellStruckOut(2, 2)) << "a missing file";
  EXPECT_TRUE(D.ListView1().topLevelItem(2)->font(2).strikeOut());
  EXPECT_FALSE(D.CellStruckOut(2, 0));
  EXPECT_TRUE(D.ButtonSounds().isChecked());
  EXPECT_TRUE(D.ButtonMusic().isChecked());
  // These are the default widths, and 64 is also the stored LengthWidth.
  EXPECT_EQ(D.ListView1().columnWidth(0), 114);
  EXPECT_EQ(D.ListView1().columnWidth(3), 64);
  EXPECT_GE(D.width(), SoundsMinWidth);
}

TEST_F(fSoundsTest, MenuMarksTheCurrentRowsStateAndNeedsARow) {
  TfSounds& D = Open();
  D.ListView1().setCurrentItem(nullptr);
  // aboutToShow is emitted directly to run the menu's update without showing the menu.
  emit D.PopupMenu1().aboutToShow();
  // With no current row, both Enable and Disable are greyed.
  EXPECT_FALSE(D.MenuItem(smEnable).isEnabled());
  EXPECT_FALSE(D.MenuItem(smDisable).isEnabled());
  SelectRow(0);
  emit D.PopupMenu1().aboutToShow();
  EXPECT_TRUE(D.MenuItem(smDisable).isChecked());
  EXPECT_FALSE(D.MenuItem(smEnable).isChecked());
  SelectRow(1);
  emit D.PopupMenu1().aboutToShow();
  EXPECT_TRUE(D.MenuItem(smEnable).isChecked());
  // Preview is the menu's default action.
  EXPECT_EQ(D.PopupMenu1().defaultAction(), &D.MenuItem(smPreview));
}

TEST_F(fSoundsTest, DisableAndOKIsKeptAndSavedCancelIsNot) {
  TfSounds& D = Open();
  SelectRow(1);
  D.MenuItem(smDisable).trigger();
  EXPECT_EQ(D.CellText(1, 1), "No");
  EXPECT_TRUE(D.CellStruckOut(1, 0));
  // Changes stay in the dialog until OK or Apply.
  EXPECT_TRUE(SoundEvent(1).Enabled) << "not applied before OK";
  D.ButtonCancel().click();
  EXPECT_TRUE(SoundEvent(1).Enabled) << "Cancel applies nothing";

  TfSounds& Again = Open();
  EXPECT_EQ(Again.CellText(1, 1), "Yes") << "a new showing starts from the events";
  SelectRow(1);
  Again.MenuItem(smDisable).trigger();
  // Clicking Music flips the switch, and OK applies it together with the row change.
  Again.ButtonMusic().click();
  Again.ButtonOK().click();
  EXPECT_FALSE(Again.isVisible());
  EXPECT_FALSE(SoundEvent(1).Enabled);
  EXPECT_FALSE(MusicEnabled());
  const std::string Text = SavedSettings();
  EXPECT_TRUE(Contains(Text, "Game Over Enabled=0")) << Text;
  EXPECT_TRUE(Contains(Text, "Music=0")) << Text;
  // BDown is saved as disabled because it was added disabled.
  EXPECT_TRUE(Contains(Text, "BDown Enabled=0")) << Text;
}

// Return is OK and Escape is Cancel, with the focus on the list or on a button.
TEST_F(fSoundsTest, ReturnIsOKAndEscapeIsCancel) {
  struct Case {
    const char* Name;
    int Key;
    bool FocusOnList;
    bool Applied;
  };
  const Case Cases[] = {{"Return on the list", Qt::Key_Return, true, true},
                        {"Enter on the list", Qt::Key_Enter, true, true},
                        {"Escape on the list", Qt::Key_Escape, true, false},
                        {"Escape on the Music switch", Qt::Key_Escape, false, false}};
  for (const Case& C : Cases) {
    // Before is read on every pass, because an applied case has already flipped the music setting.
    const bool Before = MusicEnabled();
    TfSounds& D = Open();
    // The dialog is shown so that closing it can be seen through isVisible.
    D.show();
    D.ButtonMusic().click();  // a change that OK applies and Cancel drops
    QWidget& Target = C.FocusOnList ? static_cast<QWidget&>(D.ListView1()) : D.ButtonMusic();
    Target.setFocus();
    QKeyEvent Press(QEvent::KeyPress, C.Key, Qt::NoModifier);
    // sendEvent delivers the key straight to the focused widget before it returns.
    QApplication::sendEvent(&Target, &Press);
    EXPECT_FALSE(D.isVisible()) << C.Name << " did not close the dialog";
    // Keys that act as OK flip the music setting, and the others leave it as it was.
    EXPECT_EQ(MusicEnabled(), C.Applied ? !Before : Before) << C.Name;
  }
}

// The Sounds dialog says why it is silent when the device could not be opened, and says
// nothing while sounds play.
TEST_F(fSoundsTest, ShowsAMissingSoundDeviceAboveTheList) {
  CloseSoundOutput();
  // Playing reopens the output that was just closed, here on the dummy driver.
  PlaySoundEvent(1);  // on the dummy device
  EXPECT_FALSE(Open().LabelDevice().isVisibleTo(Dialog.get())) << "the dummy device opened";
  CloseSoundOutput();
  // A driver name that does not exist makes the next open fail.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  PlaySoundEvent(1);
  TfSounds& D = Open();
  EXPECT_TRUE(D.LabelDevice().isVisibleTo(&D));
  EXPECT_EQ(D.LabelDevice().text().toStdString(), SoundDeviceProblem());
  // rfind from 0 returning 0 means the text starts with this prefix.
  EXPECT_EQ(D.LabelDevice().text().toStdString().rfind("No sound device, sounds stay silent: '", 0), 0u);
  EXPECT_TRUE(Presenter.Shown.empty()) << "no message";
  CloseSoundOutput();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  PlaySoundEvent(1);
  EXPECT_EQ(SoundDeviceProblem(), "") << "a working device clears it";
  CloseSoundOutput();
}

TEST_F(fSoundsTest, SelectDefaultAndBeepChangeTheSelectedRows) {
  TfSounds& D = Open();
  const std::string Other = Wave("other.wav", 4410);
  SelectRow(2);
  // Row 2 is current and row 1 is added to the selection, so the commands act on both rows.
  D.ListView1().topLevelItem(1)->setSelected(true);
  // The file dialog is replaced by a lambda, and an empty result stands for Cancel.
  D.AskFileName = [&] { return Other; };
  D.MenuItem(smSelect).trigger();
  for (int32_t Row : {1, 2}) {
    EXPECT_EQ(D.CellText(Row, 2), Other);
    EXPECT_EQ(D.CellText(Row, 3), "0.00,1");
    EXPECT_FALSE(D.CellStruckOut(Row, 2));
  }
  D.AskFileName = [] { return std::string(); };
  D.MenuItem(smSelect).trigger();
  EXPECT_EQ(D.CellText(1, 2), Other) << "a cancelled file dialog changes nothing";

  SelectRow(1);
  // SetBeep empties the file name, and SetDefault restores the file the event was added with,
  // which is still missing and so struck out.
  D.MenuItem(smSetBeep).trigger();
  EXPECT_EQ(D.CellText(1, 2), "");
  SelectRow(2);
  D.MenuItem(smSetDefault).trigger();
  EXPECT_EQ(D.CellText(2, 2), PathOf("missing.wav"));
  EXPECT_TRUE(D.CellStruckOut(2, 2));
  // Apply writes the rows into the events.
  D.ButtonApply().click();
  EXPECT_EQ(SoundEvent(1).FileName, "");
  EXPECT_EQ(SoundEvent(2).FileName, PathOf("missing.wav"));
}

TEST_F(fSoundsTest, ColumnWidthsAndPlaceAreStored) {
  TfSounds& D = Open();
  D.ListView1().setColumnWidth(0, 150);
  std::string Text = SavedSettings();
  EXPECT_TRUE(Contains(Text, "[fSounds]")) << Text;
  EXPECT_TRUE(Contains(Text, "EventWidth=150")) << Text;
  EXPECT_TRUE(Contains(Text, "LengthWidth=64")) << Text;
  // The ini is read again from the saved file, to show that the width is loaded back.
  Ini = std::make_unique<TDIniFile>(IniName);
  SetMainIni(Ini.get());
  EXPECT_EQ(Open().ListView1().columnWidth(0), 150);
}

TEST_F(fSoundsTest, ShowSoundsDialogRunsModallyUntilOK) {
  bool Seen = false;
  // A zero timer fires once ShowSoundsDialog's modal loop is running, and it clicks Sounds, then
  // OK, to end that loop.
  QTimer::singleShot(0, [&] {
    TfSounds* D = SoundsDialog();
    // An ASSERT inside the lambda returns only from the lambda.
    ASSERT_NE(D, nullptr);
    Seen = D->isVisible() && D->ListView1().topLevelItemCount() == 3;
    D->ButtonSounds().click();
    D->ButtonOK().click();
  });
  ShowSoundsDialog();
  EXPECT_TRUE(Seen);
  EXPECT_EQ(SoundsDialog(), nullptr) << "freed after closing";
  EXPECT_FALSE(SoundsEnabled());
}

}  // namespace
