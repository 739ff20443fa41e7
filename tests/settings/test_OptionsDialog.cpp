// The options dialog on a small game-like group: layout, values, editing, templates, Apply,
// OK and Cancel with their notifications, marked editors, "..." and "<<", keyboard, the
// stored position; and EditOption.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "DialogTestKit.h"
#include "settings/uOptionText.h"
#include "widgets/uGColor.h"
#include "widgets/uGetInt.h"
#include "widgets/uGetTime.h"
#include "widgets/ufOptions.h"

namespace {

using dialogtest::TDialogTest;

// InitOptionNames names the four options "GameTime" (a time), "CubesFileName" (a file), and
// "Width" and "Height" (spins in 1..64).
enum TTestOption : uint8_t { toGameTime, toCubesFileName, toWidth, toHeight };
constexpr std::array<std::string_view, 4> TestOptionNames = {"toGameTime", "toCubesFileName", "toWidth", "toHeight"};

class OptionsDialogTest : public TDialogTest {
 protected:
  // Both CSV files exist under Dir, so a file option pointing at either one is not marked as
  // missing. The "English" template equals the starting values. "Masters" differs only in options
  // 1, 2 and 3, which is why picking it notifies exactly those.
  void SetUp() override {
    TDialogTest::SetUp();
    English = (Dir / "English.csv").string();
    Masters = (Dir / "Masters.csv").string();
    std::ofstream(English) << "A,B,C,D,E,F\n";
    std::ofstream(Masters) << "A,B,C,D,E,F\n";
    Options[0] = {"", vsTime, {}, 180000, 0, 86399999, ""};
    Options[1] = {"", vsFilename, {}, 0, 0, 0, English};
    Options[2] = {"", vsSpin, {}, 4, 1, 64, ""};
    Options[3] = {"", vsSpin, {}, 4, 1, 64, ""};
    InitOptionNames(TestOptionNames, Options.data());
    Params = {TParam(180000), TParam(English), TParam(4), TParam(4)};
    Templates[0] = {"English", {TParam(180000), TParam(English), TParam(4), TParam(4)}};
    Templates[1] = {"Masters", {TParam(180000), TParam(Masters), TParam(5), TParam(5)}};
  }

  // Runs the dialog on the group while the steps act on it; true when closed with OK.
  bool Run(std::vector<std::function<void(TfOptions&)>> Steps) {
    // Each step finds the dialog as the modal widget at the moment it runs. The steps are queued
    // before ShowOptions because it returns only once the dialog has closed.
    std::vector<dialogtest::TStep> Wrapped;
    for (auto& Step : Steps)
      Wrapped.push_back([Step] { Step(*dynamic_cast<TfOptions*>(ModalWidget())); });
    WhileShown(std::move(Wrapped));
    // The change callback records every notified index in the order the notifications come.
    return ShowOptions("Settings", Options.data(), 4,
                       TemplateRefs<4>(std::span<const TTemplate<4>>(Templates)),
                       [this](int32_t I) { Changed.push_back(I); }, Params.data());
  }

  static QLineEdit& Edit(TfOptions& D, int32_t I) { return *static_cast<QLineEdit*>(D.Editor(I)); }
  // Select all and Backspace clear the editor first. The text is then typed key by key, so the
  // editor reacts as it would to a user typing.
  static void Type(TfOptions& D, int32_t I, const QString& Text) {
    Edit(D, I).selectAll();
    QTest::keyClick(&Edit(D, I), Qt::Key_Backspace);
    QTest::keyClicks(&Edit(D, I), Text);
  }
  // A marked editor is painted with a base colour different from that of a fresh QLineEdit.
  static bool Marked(QWidget& W) { return W.palette().color(QPalette::Base) != QLineEdit().palette().color(QPalette::Base); }

  std::string English, Masters;
  std::array<TOption, 4> Options;
  std::array<TParam, 4> Params;
  std::array<TTemplate<4>, 2> Templates;
  std::vector<int32_t> Changed;
};

// Each column is 318 wide, and each row is 32 high starting at y 42. The height adds 25 + 42 + 24
// to the rows, which gives 219 for four rows. Row 3 starts at Top = 138. Its editor ends at x 262,
// "..." sits at x 270 and "<<" at x 298.
TEST_F(OptionsDialogTest, FourOptionsMakeOneColumnOfTheDesignedSize) {
  Run({[](TfOptions& D) {
    EXPECT_EQ(D.Columns(), 1);
    EXPECT_EQ(D.RowsPerColumn(), 4);
    EXPECT_EQ(D.width(), 318);
    EXPECT_EQ(D.height(), 4 * 32 + 25 + 42 + 24);
    EXPECT_EQ(D.Caption(), "Settings");
    // Row 3: the editor centred in the row, "..." and "<<" at y + 6 after it.
    const int Top = 42 + 3 * 32;
    EXPECT_EQ(D.Editor(3)->geometry().center().y(), Top + 15);
    EXPECT_EQ(D.Editor(3)->geometry().right() + 1, 8 + 254);
    EXPECT_EQ(D.EllipsisButton(3)->geometry(), QRect(8 + 262, Top + 6, 20, 20));
    EXPECT_EQ(D.DefaultButton(3)->objectName(), "Default3");
    EXPECT_EQ(D.DefaultButton(3)->geometry(), QRect(8 + 290, Top + 6, 20, 20));
    EXPECT_EQ(D.Label(1)->text(), "Cubes File Name");
    EXPECT_EQ(D.Editor(1)->objectName(), "CubesFileName");
    EXPECT_EQ(D.Label(1)->geometry().right() + 1 + 8, D.Editor(1)->x());
    // The bottom buttons: 76 x 24, right-aligned 8 apart, 32 above the bottom.
    EXPECT_EQ(D.ButtonApply().geometry(), QRect(318 - 8 - 76, D.height() - 32, 76, 24));
    // Apply sits at 318 − 8 − 76 = 234, Cancel at 318 − 16 − 152 = 150 and OK at 66.
    EXPECT_EQ(D.ButtonCancel().geometry(), QRect(318 - 16 - 152, D.height() - 32, 76, 24));
    EXPECT_EQ(D.ButtonOk().geometry(), QRect(318 - 24 - 228, D.height() - 32, 76, 24));
    // Template list: Previous, Default, the templates; nothing selected.
    EXPECT_EQ(D.ComboBoxTemplate().count(), 4);
    EXPECT_EQ(D.ComboBoxTemplate().itemText(3), "Masters");
    EXPECT_EQ(D.ComboBoxTemplate().currentIndex(), -1);
    D.ButtonCancel().click();
  }});
}

// The second argument is the usable height, with rows 32 high: 352 = 11 × 32, while 351 holds only
// 10 rows. So 10 options stay in one column only with 352; with 351 they spread to 2 columns of 5.
// The third argument is the most columns the width allows. With 30 options and room for 6 rows, 3
// columns of 10 still exceed the height. Columns never outnumber options, so 3 options with no
// height give 3 columns of 1.
TEST(OptionColumnsTest, RowsSpreadToFurtherColumnsAsFarAsTheWidthAllows) {
  struct TCase {
    int32_t Count, Usable, Fit, Columns, Rows;
  };
  const TCase Cases[] = {
      {4, 700, 3, 1, 4},    {16, 700, 3, 2, 8},    // 16 options: two columns from the start
      {17, 700, 3, 2, 9},   {40, 700, 3, 3, 14},   {10, 352, 3, 1, 10},  // 11 rows fit
      {10, 351, 3, 2, 5},   // 10 rows fit: as many rows as fit spread too
      {30, 200, 3, 3, 10},  // 6 rows fit, but only 3 columns: the rows exceed the height
      {30, 200, 1, 2, 15},  // the width allows none more: the start stands
      {0, 700, 3, 1, 0},    {1, 0, 5, 1, 1},       // never an empty column
      {3, 0, 5, 3, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Count << " " << C.Usable << " " << C.Fit);
    const TOptionColumns R = OptionColumns(C.Count, C.Usable, C.Fit);
    EXPECT_EQ(R.Columns, C.Columns);
    EXPECT_EQ(R.Rows, C.Rows);
  }
}

// Setup lays the dialog out without showing it. The second column starts 318 to the right, with
// label 10 level with label 0, so options fill a column before moving on to the next.
TEST_F(OptionsDialogTest, ManyOptionsFillColumnsTopToBottom) {
  constexpr int32_t Count = 20;  // two columns of 10 on any screen that shows 10 rows
  std::vector<TOption> Many(Count, TOption{"", vsCheck, {}, 0, 0, 0, ""});
  std::vector<TParam> Values(Count);
  for (int32_t i = 0; i < Count; ++i) Many[static_cast<size_t>(i)].Name = "Option" + std::to_string(i);
  TfOptions D;
  D.Setup("Many", Many.data(), Count, {}, {}, Values.data());
  ASSERT_EQ(D.Columns(), 2);
  EXPECT_EQ(D.RowsPerColumn(), 10);
  EXPECT_EQ(D.width(), 2 * 318);
  EXPECT_EQ(D.height(), 10 * 32 + 25 + 42 + 24);
  EXPECT_EQ(D.Label(9)->x(), 8);
  EXPECT_EQ(D.Label(10)->x(), 8 + 318);
  EXPECT_EQ(D.Label(10)->y(), D.Label(0)->y());
  EXPECT_EQ(D.Label(19)->y(), D.Label(9)->y());
}

// Option 2 starts away from its default, so its "<<" shows while option 0's stays hidden. Option 3
// is typed before option 0, yet Apply notifies in index order, 0 then 3; "2*3" reads as 6.
TEST_F(OptionsDialogTest, ValuesShownAndApplyNotifiesChangedOptionsInOrder) {
  Params[2] = TParam(12);
  EXPECT_TRUE(Run({
      [](TfOptions& D) {
        EXPECT_EQ(Edit(D, 0).text(), "3:00");
        EXPECT_EQ(Edit(D, 2).text(), "12");
        EXPECT_FALSE(D.ButtonApply().isEnabled());
        EXPECT_FALSE(D.DefaultButton(0)->isVisible());
        EXPECT_TRUE(D.DefaultButton(2)->isVisible());
        Type(D, 3, "2*3");
        Type(D, 0, "1:30");
        EXPECT_TRUE(D.ButtonApply().isEnabled());
      },
      [this](TfOptions& D) {
        EXPECT_TRUE(Changed.empty());  // nothing applied before Apply
        D.ButtonApply().click();
        EXPECT_EQ(Changed, (std::vector<int32_t>{0, 3}));
        EXPECT_EQ(Params[0].Num, 90000);
        EXPECT_EQ(Params[3].Num, 6);
        EXPECT_FALSE(D.ButtonApply().isEnabled());
        Type(D, 2, "7");
      },
      // Cancel after Apply keeps what was applied, and drops the rest.
      [](TfOptions& D) { D.ButtonCancel().click(); },
  }) == false);
  // Run returned false. The applied values stay, and the 7 typed for option 2 after Apply is
  // dropped without a notification.
  EXPECT_EQ(Params[0].Num, 90000);
  EXPECT_EQ(Params[2].Num, 12);
  EXPECT_EQ(Changed, (std::vector<int32_t>{0, 3}));
}

// Apply and OK compare the editors with the stored values, so an edit typed back to the stored
// value notifies nothing.
TEST_F(OptionsDialogTest, OkWithNothingChangedNotifiesNothing) {
  EXPECT_TRUE(Run({[](TfOptions& D) {
    Type(D, 2, "5");
    Type(D, 2, "4");  // back to the value: nothing changed
    D.ButtonOk().click();
  }}));
  EXPECT_TRUE(Changed.empty());
}

// A template only fills the editors: picking one enables Apply but notifies nothing. "Previous"
// brings back the values the dialog opened with, so nothing differs and Apply turns off again.
TEST_F(OptionsDialogTest, TemplatesFillTheEditorsUntilApplied) {
  EXPECT_TRUE(Run({
      [this](TfOptions& D) {
        D.ComboBoxTemplate().setCurrentIndex(3);
        D.ComboBoxTemplateChange(3);  // "Masters"
        EXPECT_EQ(Edit(D, 1).text().toStdString(), Masters);
        EXPECT_EQ(Edit(D, 2).text(), "5");
        EXPECT_EQ(Edit(D, 3).text(), "5");
        EXPECT_TRUE(D.ButtonApply().isEnabled());
        EXPECT_TRUE(Changed.empty());
        D.ComboBoxTemplateChange(0);  // "Previous"
        EXPECT_EQ(Edit(D, 2).text(), "4");
        EXPECT_FALSE(D.ButtonApply().isEnabled());
        D.ComboBoxTemplateChange(3);
        QTest::keyClick(&Edit(D, 2), Qt::Key_Return);  // Return is OK, which applies first
      },
  }));
  // Option 0 is the same in both templates, so only options 1, 2 and 3 are notified.
  EXPECT_EQ(Changed, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Params[1].Str, Masters);
  EXPECT_EQ(Params[2].Num, 5);
}

// The Default entry (index 1) shows each option's default, so every "<<" hides. Escape then
// cancels, and nothing shown is stored.
TEST_F(OptionsDialogTest, DefaultTemplateShowsDefaultsAndCancelKeepsTheValues) {
  Params = {TParam(60000), TParam(Masters), TParam(9), TParam(4)};
  EXPECT_FALSE(Run({[](TfOptions& D) {
    D.ComboBoxTemplateChange(1);
    EXPECT_EQ(Edit(D, 0).text(), "3:00");
    EXPECT_EQ(Edit(D, 2).text(), "4");
    EXPECT_TRUE(D.ButtonApply().isEnabled());
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(D.DefaultButton(i)->isVisible()) << i;
    QTest::keyClick(&Edit(D, 2), Qt::Key_Escape);
  }}));
  EXPECT_TRUE(Changed.empty());
  EXPECT_EQ(Params[0].Num, 60000);
  EXPECT_EQ(Params[2].Num, 9);
}

// Each tooltip gives the default and the range, with times written as durations. "100" is marked
// out of range but stays in the editor. "abc" reads as the default 4, which equals the stored
// value, yet it is still marked. Apply stores 64 for option 2 and leaves option 3 alone. "<<" then
// puts 4 back, and OK notifies option 2 a second time.
TEST_F(OptionsDialogTest, UnreadableAndOutOfRangeNumbersAreMarkedAndClamped) {
  EXPECT_TRUE(Run({[](TfOptions& D) {
    EXPECT_EQ(Edit(D, 2).toolTip(), "Default: 4 [1..64]");
    EXPECT_EQ(D.Label(2)->toolTip(), "Default: 4 [1..64]");
    EXPECT_EQ(D.DefaultButton(2)->toolTip(), "Default: 4 [1..64]");
    EXPECT_EQ(Edit(D, 0).toolTip(), "Default: 3:00 [0:00..23:59:59.999]");
    Type(D, 2, "100");
    EXPECT_TRUE(Marked(Edit(D, 2)));
    EXPECT_TRUE(Edit(D, 2).toolTip().contains("out of range")) << Edit(D, 2).toolTip().toStdString();
    EXPECT_TRUE(D.DefaultButton(2)->isVisible());
    Type(D, 3, "abc");  // unreadable: the default, which is the value
    EXPECT_TRUE(Marked(Edit(D, 3)));
    EXPECT_FALSE(Edit(D, 3).toolTip().startsWith("Default:"));
    D.ButtonApply().click();
    Type(D, 3, "4");
    EXPECT_FALSE(Marked(Edit(D, 3)));
    EXPECT_EQ(Edit(D, 3).toolTip(), "Default: 4 [1..64]");
    // "<<" puts the default in and hides itself.
    D.DefaultButton(2)->click();
    EXPECT_EQ(Edit(D, 2).text(), "4");
    EXPECT_FALSE(D.DefaultButton(2)->isVisible());
    D.ButtonOk().click();
  }}));
  EXPECT_EQ(Changed, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(Params[2].Num, 4);  // clamped to 64 by Apply, then the default by OK
  EXPECT_EQ(Params[3].Num, 4);
}

// A missing file only marks the editor: OK still stores the path and notifies option 1. A file
// option's tooltip shows the default with no range.
TEST_F(OptionsDialogTest, MissingFileIsMarkedButKept) {
  EXPECT_TRUE(Run({[this](TfOptions& D) {
    EXPECT_FALSE(Marked(Edit(D, 1)));
    EXPECT_EQ(Edit(D, 1).toolTip().toStdString(), "Default: " + English);
    Type(D, 1, QString::fromStdString((Dir / "none.csv").string()));
    EXPECT_TRUE(Marked(Edit(D, 1)));
    D.ButtonOk().click();
  }}));
  EXPECT_EQ(Params[1].Str, (Dir / "none.csv").string());
  EXPECT_EQ(Changed, (std::vector<int32_t>{1}));
}

// The number dialog starts from the editor's text evaluated, 3*3 = 9, not from the stored 4. Its
// caption is the spaced name. Its OK only writes 64 into the editor; the options dialog's OK
// stores and notifies it. The time dialog receives milliseconds, 180000.
TEST_F(OptionsDialogTest, EllipsisOpensTheValueDialogOnTheEditorsText) {
  EXPECT_TRUE(Run({
      [](TfOptions& D) {
        Type(D, 2, "3*3");
        D.EllipsisButton(2)->click();  // the number dialog runs; the next step acts there
      },
      [](TfOptions&) {
        TfGetInt& N = *GetIntDialog();
        EXPECT_EQ(ModalWidget(), &N);
        EXPECT_EQ(N.Caption(), "Width");
        EXPECT_EQ(N.NowVal(), 9);
        N.ButtonMax().click();
        N.ButtonOk().click();
      },
      [this](TfOptions& D) {
        EXPECT_EQ(Edit(D, 2).text(), "64");
        EXPECT_TRUE(Changed.empty());  // shown, not yet applied
        D.EllipsisButton(0)->click();
      },
      [](TfOptions&) {
        TfGetTime& T = *GetTimeDialog();
        EXPECT_EQ(T.Caption(), "Game Time");
        EXPECT_EQ(T.NowVal(), 180000);
        T.ButtonCancel().click();
      },
      [](TfOptions& D) {
        EXPECT_EQ(Edit(D, 0).text(), "3:00");  // Cancel leaves the editor alone
        D.ButtonOk().click();
      },
  }));
  EXPECT_EQ(Params[2].Num, 64);
  EXPECT_EQ(Changed, (std::vector<int32_t>{2}));
}

TEST_F(OptionsDialogTest, KeyboardOrderAndTheSharedPosition) {
  EXPECT_TRUE(Run({[](TfOptions& D) {
    // Tab order: the template list, then each row's editor, "..." and "<<", then the buttons.
    std::vector<QWidget*> Expected = {&D.ComboBoxTemplate()};
    for (int32_t i = 0; i < 4; ++i) {
      Expected.push_back(D.Editor(i));
      Expected.push_back(D.EllipsisButton(i));
      Expected.push_back(D.DefaultButton(i));
    }
    Expected.insert(Expected.end(), {&D.ButtonOk(), &D.ButtonCancel(), &D.ButtonApply()});
    // Each expected widget must be reached from the one before it, skipping widgets that take no
    // focus, such as labels.
    for (size_t i = 0; i + 1 < Expected.size(); ++i) {
      QWidget* Next = Expected[i]->nextInFocusChain();
      while (Next->focusPolicy() == Qt::NoFocus && Next != Expected[i + 1]) Next = Next->nextInFocusChain();
      EXPECT_EQ(Next, Expected[i + 1]) << Expected[i]->objectName().toStdString();
    }
    // Clicking a label focuses its editor.
    QTest::mouseClick(D.Label(3), Qt::LeftButton);
    EXPECT_EQ(D.focusWidget(), D.Editor(3));
    D.move(40, 30);
    D.ButtonOk().click();
  }}));
  // All options dialogs share the section "fOptions", written when a dialog is freed.
  EXPECT_EQ(Ini->ReadString("fOptions", "Left", ""), "40");
  EXPECT_EQ(Ini->ReadString("fOptions", "Top", ""), "30");
}

// A display-like group: colours, switches, a list and a command.
class OptionsKindsTest : public TDialogTest {
 protected:
  // Option 1 has default 1 while its param is -1. Both count as the default, so that option's "<<"
  // stays hidden. The float's value is held in Float, not Num.
  void SetUp() override {
    TDialogTest::SetUp();
    Options[0] = {"", vsColor, {}, clAppWorkSpace, 0, 0, ""};
    Options[1] = {"", vsCheck, {}, 1, 0, 0, ""};
    Options[2] = {"", vsCombo, {}, 1, 0, 2, "Small\tMedium\tLarge"};
    Options[3] = {"", vsButton, {}, 0, 0, 0, ""};
    Options[4] = {"", vsFloat, {}, 2, 0, 10, ""};
    InitOptionNames(Names, Options.data());
    Params = {TParam(0x0000FF), TParam(-1), TParam(1), TParam(), TParam()};
    Params[4].Float = 2.5;
  }

  // Steps here take no dialog argument and use Shown() instead. Shown() still finds the options
  // dialog while a nested dialog is the modal widget.
  bool Run(std::vector<dialogtest::TStep> Steps) {
    WhileShown(std::move(Steps));
    return ShowOptions("Settings", Options.data(), 5, {}, [this](int32_t I) { Log.push_back(I); }, Params.data());
  }
  // Scans the visible top-level widgets. The throw makes the step fail when no options dialog is
  // shown.
  static TfOptions& Shown() {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = dynamic_cast<TfOptions*>(W); D != nullptr && D->isVisible()) return *D;
    throw std::runtime_error("no options dialog is shown");
  }
  static QLineEdit& ColorEdit() { return *static_cast<QLineEdit*>(Shown().Editor(0)); }

  static constexpr std::array<std::string_view, 5> Names = {"ttCubeBackground", "ttKeepAspectRatio", "ttSize",
                                                            "ttResetWindow", "ttScale"};
  std::array<TOption, 5> Options;
  std::array<TParam, 5> Params;
  std::vector<int32_t> Log;
};

// A check has no "..." button, and a combo lists up to 16 items. The command notifies at once,
// without waiting for OK. An unreadable colour leaves Apply off, since no readable value changed.
// OK later notifies 0, 1 and 2 in index order, after the 3 already logged.
TEST_F(OptionsKindsTest, EditorsOfEachKind) {
  EXPECT_TRUE(Run({[this] {
    TfOptions& D = Shown();
    EXPECT_EQ(ColorEdit().text(), "clRed");
    EXPECT_EQ(ColorEdit().toolTip(), "Default: clAppWorkSpace");
    auto& Check = *static_cast<QCheckBox*>(D.Editor(1));
    EXPECT_TRUE(Check.isChecked());
    EXPECT_EQ(Check.toolTip(), "Default: true");
    EXPECT_FALSE(D.DefaultButton(1)->isVisible());
    EXPECT_EQ(D.EllipsisButton(1), nullptr);
    auto& Combo = *static_cast<QComboBox*>(D.Editor(2));
    EXPECT_EQ(Combo.count(), 3);
    EXPECT_EQ(Combo.currentText(), "Medium");
    EXPECT_EQ(Combo.maxVisibleItems(), 16);
    EXPECT_EQ(Combo.toolTip(), "Default: Medium");
    // The command: a button with the spaced name, no label, no "<<".
    auto& Command = *static_cast<QPushButton*>(D.Editor(3));
    EXPECT_EQ(Command.text(), "Reset Window");
    EXPECT_EQ(D.Label(3), nullptr);
    EXPECT_EQ(D.DefaultButton(3), nullptr);
    Command.click();
    EXPECT_EQ(Log, (std::vector<int32_t>{3}));
    EXPECT_EQ(static_cast<QLineEdit*>(D.Editor(4))->text(), "2.5");
    // An unreadable colour is marked with the message, and changes nothing.
    ColorEdit().setText("clReddish");
    EXPECT_NE(ColorEdit().palette().color(QPalette::Base), QLineEdit().palette().color(QPalette::Base));
    EXPECT_FALSE(ColorEdit().toolTip().startsWith("Default:"));
    EXPECT_FALSE(D.ButtonApply().isEnabled());
    ColorEdit().setText("clBtnFace");
    Check.click();
    Combo.setCurrentIndex(2);
    D.ButtonOk().click();
  }}));
  EXPECT_EQ(Log, (std::vector<int32_t>{3, 0, 1, 2}));
  EXPECT_EQ(Params[0].Num, clBtnFace);
  EXPECT_EQ(Params[1].Num, 0);
  EXPECT_EQ(Params[2].Num, 2);
}

// The colour dialog previews: each change is stored in the owner's param and notified at once.
// Cancel stores and notifies the opening value again, and the options editor keeps its text
// throughout.
TEST_F(OptionsKindsTest, ColourDialogPreviewsAndCancelRestores) {
  EXPECT_FALSE(Run({
      [] { Shown().EllipsisButton(0)->click(); },
      [this] {
        TfGColor& C = *GColorDialog();
        EXPECT_EQ(C.NowColor(), 0x0000FF);
        C.PanelDefaultColor().click();
        // Shown at once: the owner's value and its notification follow every change.
        EXPECT_EQ(Params[0].Num, clAppWorkSpace);
        EXPECT_EQ(Log.back(), 0);
        C.ButtonCancel().click();
      },
      [this] {
        EXPECT_EQ(Params[0].Num, 0x0000FF);  // restored, and notified again
        EXPECT_EQ(Log.back(), 0);
        EXPECT_EQ(ColorEdit().text(), "clRed");
        Shown().EllipsisButton(0)->click();
      },
      [] {
        TfGColor& C = *GColorDialog();
        C.Edit(cpGreen).setText("255");
        // setText does not emit textEdited, so the signal is sent by hand as typing would send it.
        // Green 255 on top of red 255 gives 0x00FFFF, which is shown as clYellow.
        C.Edit(cpGreen).textEdited("255");
        C.ButtonOk().click();
      },
      [this] {
        EXPECT_EQ(ColorEdit().text(), "clYellow");
        EXPECT_EQ(Params[0].Num, 0x00FFFF);
        EXPECT_FALSE(Shown().ButtonApply().isEnabled());  // already shown and kept
        QTest::keyClick(&ColorEdit(), Qt::Key_Escape);
      },
  }));
  EXPECT_EQ(Params[0].Num, 0x00FFFF);  // Cancel of the options dialog keeps what was shown
}

// EditOption returns true when the value changed, and it notifies with the index passed in (7
// here), not the option's place in the table. A check goes 1 → 0 → -1 with no dialog. A float
// returns false without notifying. For vsUnknown the message differs from RWOptions' one.
TEST_F(OptionsKindsTest, EditOptionByKind) {
  // On/off: toggled and notified without a dialog.
  std::vector<int32_t> Seen;
  const TOptionChanged Note = [&](int32_t I) { Seen.push_back(I); };
  TParam Switch(1);
  EXPECT_TRUE(EditOption(Options[1], 7, Switch, Note));
  EXPECT_EQ(Switch.Num, 0);
  EXPECT_TRUE(EditOption(Options[1], 7, Switch, Note));
  EXPECT_EQ(Switch.Num, -1);
  EXPECT_EQ(Seen, (std::vector<int32_t>{7, 7}));
  // A real number has no editor.
  TParam Real;
  Real.Float = 1.5;
  EXPECT_FALSE(EditOption(Options[4], 4, Real, Note));
  EXPECT_EQ(Seen.size(), 2u);
  // An impossible kind is a programming error.
  TOption Bad{"Bad", vsUnknown, {}, 0, 0, 0, ""};
  TParam Any;
  try {
    EditOption(Bad, 0, Any, Note);
    ADD_FAILURE() << "no exception";
  } catch (const EFramework& E) {
    EXPECT_STREQ(E.what(), "Invalid option type.");
  }
  // A list is edited in the number dialog with the option's range.
  TParam Size(1);
  // This step is queued before EditOption, which blocks in the number dialog. The list's range
  // 0..2 becomes the dialog's range.
  WhileShown({[] {
    TfGetInt& N = *GetIntDialog();
    EXPECT_EQ(N.Caption(), "Size");
    EXPECT_EQ(N.MaxVal(), 2);
    N.ButtonMax().click();
    N.ButtonOk().click();
  }});
  EXPECT_TRUE(EditOption(Options[2], 2, Size, Note));
  EXPECT_EQ(Size.Num, 2);
  EXPECT_EQ(Seen.back(), 2);
}

// The file dialog is captioned with the spaced name, filters for all files, and opens in the
// folder of the current value even though other.csv does not exist. Accept stores the picked path
// and notifies. Reject returns false and changes nothing.
TEST_F(OptionsKindsTest, EditOptionPicksAFileInTheFileDialog) {
  const std::string Picked = (Dir / "English Masters.csv").string();
  std::ofstream(Picked) << "A,B,C,D,E,F\n";
  TOption File{"CubesFileName", vsFilename, {}, 0, 0, 0, "Cubes\\English 1986 (easy).csv"};
  TParam Value((Dir / "other.csv").string());
  std::vector<int32_t> Seen;
  WhileShown({[&] {
    auto* Dialog = qobject_cast<QFileDialog*>(ModalWidget());
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(Dialog->windowTitle(), "Cubes File Name");
    EXPECT_EQ(Dialog->nameFilters(), QStringList{"All Files (*)"});
    EXPECT_EQ(Dialog->directory().absolutePath().toStdString(), Dir.string());
    Dialog->selectFile(QString::fromStdString(Picked));
    static_cast<QDialog*>(Dialog)->accept();  // as the Open button does
  }});
  EXPECT_TRUE(EditOption(File, 1, Value, [&](int32_t I) { Seen.push_back(I); }));
  EXPECT_EQ(Value.Str, Picked);
  EXPECT_EQ(Seen, (std::vector<int32_t>{1}));

  WhileShown({[&] { qobject_cast<QFileDialog*>(ModalWidget())->reject(); }});
  EXPECT_FALSE(EditOption(File, 1, Value, [&](int32_t I) { Seen.push_back(I); }));
  EXPECT_EQ(Value.Str, Picked);
  EXPECT_EQ(Seen.size(), 1u);
}

}  // namespace
