// The number, time and text dialogs driven as a user would: typing, buttons, track bars,
// spin arrows, keys, the live mode and the picture files' number question.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "DialogTestKit.h"
#include "graphics/uDBitmap.h"
#include "graphics/uImageFiles.h"
#include "widgets/uGetInt.h"
#include "widgets/uGetStr.h"
#include "widgets/uGetTime.h"

namespace {

using dialogtest::TDialogTest;

// Replaces the whole text of a line edit by typing Text, as a user does.
void TypeInto(QLineEdit& Edit, const QString& Text) {
  // Selecting all and deleting first empties the field, so the dialog sees an empty text before
  // the typed one, and then one text per key: typing "12" passes through "1", which the live test
  // counts.
  Edit.selectAll();
  QTest::keyClick(&Edit, Qt::Key_Backspace);
  QTest::keyClicks(&Edit, Text);
}

// D() dereferences GetIntDialog() without a check, so each test uses it only while or after the
// dialog has been opened by a GetNumber call.
class GetIntTest : public TDialogTest {
 protected:
  TfGetInt& D() { return *GetIntDialog(); }
};

TEST_F(GetIntTest, TypedExpressionsGiveTheNowValueAndOkReturnsIt) {
  int32_t Value = 10;
  // The steps given to WhileShown act on the dialog that the GetNumber call below opens; GetNumber
  // returns only after one of them closes it.
  WhileShown({
      [&] {
        EXPECT_EQ(D().EditInput().text(), "10");
        EXPECT_TRUE(D().EditInput().hasSelectedText());
        // "2*45" is read as an expression: NowVal, the now label and the track bar all follow the
        // result 90 at once, and the error box stays empty.
        TypeInto(D().EditInput(), "2*45");
        EXPECT_EQ(D().NowVal(), 90);
        EXPECT_EQ(D().LabelNow().text(), "90");
        EXPECT_EQ(D().TrackBar().value(), 90);
        EXPECT_TRUE(D().EditError().toPlainText().isEmpty());
        // An empty text keeps the present value.
        TypeInto(D().EditInput(), "");
        EXPECT_EQ(D().NowVal(), 90);
        D().ButtonOk().click();
      },
  });
  // The arguments are caption, value, minimum, default and maximum, here 0, 20 and 200.
  ASSERT_TRUE(GetNumber("&Board Width", Value, 0, 20, 200));
  EXPECT_EQ(Value, 90);
  EXPECT_EQ(D().Caption(), "Board Width");  // access-key mark removed
}

TEST_F(GetIntTest, UnreadableAndOutOfRangeInputIsMarkedAndNothingIsLost) {
  int32_t Value = 42;
  // A new line edit's base colour serves as the reference for telling whether the input is marked
  // as unreadable.
  const QPalette Normal = QLineEdit().palette();
  WhileShown({
      [&] {
        // "abc" cannot be read: NowVal keeps 42, an error text appears and the field's base colour
        // changes.
        TypeInto(D().EditInput(), "abc");
        EXPECT_EQ(D().NowVal(), 42);
        EXPECT_FALSE(D().EditError().toPlainText().isEmpty());
        EXPECT_NE(D().EditInput().palette().color(QPalette::Base), Normal.color(QPalette::Base));
        // 300 is above the maximum 100, so the value is clamped to 100 and the error text says
        // "out of range".
        TypeInto(D().EditInput(), "300");
        EXPECT_EQ(D().NowVal(), 100);
        EXPECT_TRUE(D().EditError().toPlainText().contains("out of range")) << D().EditError().toPlainText().toStdString();
        TypeInto(D().EditInput(), "7");
        EXPECT_TRUE(D().EditError().toPlainText().isEmpty());
        EXPECT_EQ(D().EditInput().palette().color(QPalette::Base), Normal.color(QPalette::Base));
        // Unreadable text is left in the field before OK, to show that OK returns the last
        // readable value and not the opening 42.
        TypeInto(D().EditInput(), "abc");
        D().ButtonOk().click();
      },
  });
  ASSERT_TRUE(GetNumber("Value", Value, 0, 50, 100));
  EXPECT_EQ(Value, 7);  // the last readable value
}

TEST_F(GetIntTest, RangeEndsButtonsAndTrackBar) {
  int64_t Value = 500;  // outside the range: opens clamped
  WhileShown({
      [&] {
        // The opening 500 is clamped to the maximum 100, so Cur and Max, whose values equal
        // NowVal, are disabled, and Min is enabled.
        EXPECT_EQ(D().NowVal(), 100);
        EXPECT_EQ(D().LabelMin().text(), "-5");
        EXPECT_EQ(D().LabelMax().text(), "100");
        EXPECT_EQ(D().TrackBar().minimum(), -5);
        EXPECT_EQ(D().TrackBar().maximum(), 100);
        EXPECT_EQ(D().TrackBar().tickInterval(), 6);  // (105 + 19) div 20
        EXPECT_FALSE(D().ButtonCur().isEnabled());
        EXPECT_FALSE(D().ButtonMax().isEnabled());
        EXPECT_TRUE(D().ButtonMin().isEnabled());
        D().ButtonMin().click();
        EXPECT_EQ(D().NowVal(), -5);
        EXPECT_EQ(D().EditInput().text(), "-5");
        EXPECT_FALSE(D().ButtonMin().isEnabled());
        // Def gives the default argument 20.
        D().ButtonDef().click();
        EXPECT_EQ(D().NowVal(), 20);
        D().ButtonCur().click();  // the value at opening, clamped
        EXPECT_EQ(D().NowVal(), 100);
        // Moving the track bar writes its value into NowVal and the edit text.
        D().TrackBar().setValue(33);
        EXPECT_EQ(D().NowVal(), 33);
        EXPECT_EQ(D().EditInput().text(), "33");
        // An arrow steps by one: 33 becomes 34.
        D().UpDown().UpButton().click();
        EXPECT_EQ(D().NowVal(), 34);
        D().ButtonMax().click();
        D().UpDown().UpButton().click();  // at the maximum nothing changes
        EXPECT_EQ(D().NowVal(), 100);
        D().ButtonMin().click();
        // At the minimum -5 the down arrow changes nothing.
        D().UpDown().DownButton().click();
        EXPECT_EQ(D().NowVal(), -5);
        D().ButtonCancel().click();
      },
  });
  // Cancel returns false and leaves Value at 500, although the dialog showed 100.
  EXPECT_FALSE(GetNumber("Value", Value, -5, 20, 100));
  EXPECT_EQ(Value, 500);  // Cancel changes nothing
}

TEST_F(GetIntTest, MaximumBelowMinimumGivesTheMinimumForEveryEntry) {
  int32_t Value = 3;
  WhileShown({
      [&] {
        // With the minimum 10 above the maximum 5, both ends show 10, and every entry, whether in
        // range, out of range or unreadable, leaves NowVal at 10.
        EXPECT_EQ(D().LabelMin().text(), "10");
        EXPECT_EQ(D().LabelMax().text(), "10");
        EXPECT_EQ(D().NowVal(), 10);
        for (const char* Text : {"0", "99", "abc", "10"}) {
          TypeInto(D().EditInput(), Text);
          EXPECT_EQ(D().NowVal(), 10) << Text;
        }
        D().ButtonOk().click();
      },
  });
  ASSERT_TRUE(GetNumber("Value", Value, 10, 0, 5));
  EXPECT_EQ(Value, 10);
}

TEST_F(GetIntTest, ReturnIsOkAndEscapeIsCancel) {
  int32_t Value = 1;
  // Return in the edit acts as OK, so GetNumber returns true with 5; Escape below acts as Cancel
  // and Value stays 5, not 8.
  WhileShown({[&] {
    TypeInto(D().EditInput(), "5");
    QTest::keyClick(&D().EditInput(), Qt::Key_Return);
  }});
  ASSERT_TRUE(GetNumber("Value", Value, 0, 0, 9));
  EXPECT_EQ(Value, 5);
  WhileShown({[&] {
    TypeInto(D().EditInput(), "8");
    QTest::keyClick(&D().EditInput(), Qt::Key_Escape);
  }});
  EXPECT_FALSE(GetNumber("Value", Value, 0, 0, 9));
  EXPECT_EQ(Value, 5);
}

TEST_F(GetIntTest, LiveUseSendsEveryChangeAndCancelSendsTheOpeningValueBack) {
  std::vector<int64_t> Applied;
  int32_t Value = 4;
  // With a callback the dialog is live: GetNumber returns at once with the dialog still visible,
  // so the steps follow the call instead of going through WhileShown.
  ASSERT_TRUE(GetNumber("Zoom", Value, 1, 4, 16, [&](int64_t V) { Applied.push_back(V); }));
  ASSERT_NE(GetIntDialog(), nullptr);
  EXPECT_TRUE(D().isVisible());
  EXPECT_TRUE(D().Live());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // nothing is blocked
  D().TrackBar().setValue(6);
  D().TrackBar().setValue(9);
  TypeInto(D().EditInput(), "12");
  // Every edit applies: the emptied field keeps 9, then "1" and "12" while typing.
  EXPECT_EQ(Applied, (std::vector<int64_t>{6, 9, 9, 1, 12}));
  // Cancel in live use sends the opening 4 back through the callback and leaves Value at 4.
  D().ButtonCancel().click();
  EXPECT_FALSE(D().isVisible());
  EXPECT_EQ(Applied.back(), 4);
  EXPECT_EQ(Value, 4);

  // OK in live use keeps the last value sent.
  Applied.clear();
  // Max sends 16 once; OK then sends nothing more.
  ASSERT_TRUE(GetNumber("Zoom", Value, 1, 4, 16, [&](int64_t V) { Applied.push_back(V); }));
  D().ButtonMax().click();
  D().ButtonOk().click();
  EXPECT_EQ(Applied, (std::vector<int64_t>{16}));
}

TEST_F(GetIntTest, TheDialogIsKeptBetweenUses) {
  int32_t Value = 1;
  // Two cancelled uses with different captions return the same pointer, which is why D() can still
  // be used after a call has returned.
  WhileShown({[&] { D().ButtonCancel().click(); }});
  GetNumber("A", Value, 0, 0, 5);
  TfGetInt* First = GetIntDialog();
  WhileShown({[&] { D().ButtonCancel().click(); }});
  GetNumber("B", Value, 0, 0, 5);
  EXPECT_EQ(GetIntDialog(), First);
}

TEST_F(GetIntTest, PictureQualityIsAskedWithTheNumberDialog) {
  // Once this is installed, saving a JPEG asks for the quality with the number dialog, captioned
  // "JPEG Quality", with maximum 100 and the passed 50 as its start.
  InstallPictureNumberQuery();
  TDBitmap Bmp;
  Bmp.SetSize(8, 8, clRed);
  std::string Name = (Dir / "board.jpg").string();
  int32_t Quality = 50;
  WhileShown({[&] {
    EXPECT_EQ(D().Caption(), "JPEG Quality");
    EXPECT_EQ(D().NowVal(), 50);
    EXPECT_EQ(D().LabelMax().text(), "100");
    TypeInto(D().EditInput(), "77");
    D().ButtonOk().click();
  }});
  // SaveToFileEx writes the chosen 77 back into Quality and creates the file.
  ASSERT_TRUE(SaveToFileEx(Bmp, Name, Quality));
  EXPECT_EQ(Quality, 77);
  EXPECT_TRUE(std::filesystem::exists(Name));

  // Cancelling the question writes nothing.
  std::string Other = (Dir / "other.jpg").string();
  // Cancelling the question makes SaveToFileEx return false, and no file is written.
  WhileShown({[&] { D().ButtonCancel().click(); }});
  EXPECT_FALSE(SaveToFileEx(Bmp, Other, Quality));
  EXPECT_FALSE(std::filesystem::exists(Other));
  // The question is removed, so later tests save without a dialog.
  SetPictureNumberQuery({});
}

class GetTimeTest : public TDialogTest {
 protected:
  TfGetTime& D() { return *GetTimeDialog(); }
};

TEST_F(GetTimeTest, TypedTimesAreExpressionsAndUnreadableTextKeepsTheValue) {
  // 180000 ms is 3 minutes; the maximum 86399999 ms is one millisecond less than a day.
  int32_t Value = 180000;
  const QPalette Normal = QLineEdit().palette();
  WhileShown({[&] {
    EXPECT_EQ(D().EditInput().text(), "0:03:00.000");  // the maximum is above one hour
    // "1:30" is minutes and seconds, 90000 ms, and "2*45" gives 90 seconds, also 90000 ms.
    TypeInto(D().EditInput(), "1:30");
    EXPECT_EQ(D().NowVal(), 90000);
    TypeInto(D().EditInput(), "2*45");
    EXPECT_EQ(D().NowVal(), 90000);
    EXPECT_EQ(D().ValueLabel(TfGetTime::tpMinutes).text(), "1");
    EXPECT_EQ(D().ValueLabel(TfGetTime::tpSeconds).text(), "30");
    EXPECT_EQ(D().TrackBar(TfGetTime::tpSeconds).value(), 30);
    TypeInto(D().EditInput(), "abc");
    EXPECT_EQ(D().NowVal(), 90000);
    EXPECT_FALSE(D().EditError().toPlainText().isEmpty());
    EXPECT_NE(D().EditInput().palette().color(QPalette::Base), Normal.color(QPalette::Base));
    D().ButtonOk().click();
  }});
  // The range is 0 to 86399999 ms, with default 180000.
  ASSERT_TRUE(GetTime("Game Time", Value, 0, 180000, 86399999));
  EXPECT_EQ(Value, 90000);
}

// The part labels are translated, and a longer translation moves the track bars to the right
// instead of lying under them.
TEST_F(GetTimeTest, PartLabelsAreTranslatedAndBeforeTheirTrackBars) {
  // Each part's label and track bar are found by object name, "LabelPart" or "TrackBar" followed
  // by Name.
  struct TPartCase {
    const char* Name;
    const char* English;
    const char* Translated;
  };
  const TPartCase Parts[] = {{"H", "Hours", "Stunden"},
                             {"M", "Minutes", "Minuten"},
                             {"S", "Seconds", "Sekunden"},
                             {"D", "Thousandths", "Tausendstel der Sekunde"}};
  for (const bool Translated : {false, true}) {
    SCOPED_TRACE(Translated ? "translated" : "English");
    // Deleting the dialog makes the next call build a new one, so its labels are made under the
    // translator set for this pass.
    delete GetTimeDialog();
    if (Translated)
      SetTranslator([&Parts](const std::string& Text) {
        for (const TPartCase& P : Parts)
          if (Text == P.English) return std::string(P.Translated);
        return Text;
      });
    int32_t Value = 0;
    WhileShown({[&] {
      for (const TPartCase& P : Parts) {
        auto* Label = D().findChild<QLabel*>(QString("LabelPart") + P.Name);
        auto* Track = D().findChild<QSlider*>(QString("TrackBar") + P.Name);
        ASSERT_TRUE(Label != nullptr && Track != nullptr) << P.Name;
        EXPECT_EQ(Label->text().toStdString(), Translated ? P.Translated : P.English);
        // Each label must end left of its track bar, and the bar must stay at least 100 pixels
        // wide, even beside "Tausendstel der Sekunde".
        EXPECT_LT(Label->geometry().right(), Track->geometry().left()) << P.Name;
        EXPECT_GE(Track->width(), 100) << P.Name;
      }
      D().ButtonCancel().click();
    }});
    GetTime("Time", Value, 0, 0, 3600000);
  }
  // The translator and the dialog are removed, so later tests build an English dialog.
  SetTranslator({});
  delete GetTimeDialog();
}

TEST_F(GetTimeTest, TrackRangesFollowTheMaximum) {
  // 125500 ms is 2:05.500; the maximum 300000 ms is 5 minutes, which sets the hours bar to 0 and
  // the minutes bar to 5.
  int32_t Value = 125500;
  WhileShown({[&] {
    EXPECT_EQ(D().EditInput().text(), "2:05.500");  // below one hour: no hours
    EXPECT_EQ(D().TrackBar(TfGetTime::tpHours).maximum(), 0);
    EXPECT_EQ(D().TrackBar(TfGetTime::tpMinutes).maximum(), 5);
    EXPECT_EQ(D().TrackBar(TfGetTime::tpSeconds).maximum(), 59);
    EXPECT_EQ(D().TrackBar(TfGetTime::tpMilliseconds).maximum(), 1000);
    EXPECT_EQ(D().ValueLabel(TfGetTime::tpMilliseconds).text(), "500");
    // Moving a track bar sets its part; the sum is kept in the range.
    D().TrackBar(TfGetTime::tpMinutes).setValue(4);
    // 4 minutes plus 5.5 seconds: 240000 + 5500 = 245500.
    EXPECT_EQ(D().NowVal(), 245500);
    EXPECT_EQ(D().EditInput().text(), "4:05.500");
    D().TrackBar(TfGetTime::tpMinutes).setValue(5);
    // 5 minutes would give 305500, above the maximum, so the sum is clamped to 300000.
    EXPECT_EQ(D().NowVal(), 300000);
    D().ButtonCancel().click();
  }});
  EXPECT_FALSE(GetTime("Time", Value, 0, 60000, 300000));

  // Within the range 100 to 900 ms, under a second, the seconds bar ends at 0 and the milliseconds
  // bar takes the range's own ends.
  Value = 500;
  WhileShown({[&] {
    EXPECT_EQ(D().TrackBar(TfGetTime::tpSeconds).maximum(), 0);
    EXPECT_EQ(D().TrackBar(TfGetTime::tpMilliseconds).minimum(), 100);
    EXPECT_EQ(D().TrackBar(TfGetTime::tpMilliseconds).maximum(), 900);
    D().ButtonCancel().click();
  }});
  GetTime("Short", Value, 100, 200, 900);
}

TEST_F(GetTimeTest, SpinArrowsStepByTheirPartAndStopAtTheEnds) {
  int32_t Value = 500;
  WhileShown({[&] {
    // Going down a second from 500 would give -500, so the value is clamped to the minimum 0.
    D().SpinButton(TfGetTime::tpSeconds).DownButton().click();
    EXPECT_EQ(D().NowVal(), 0);  // less than a second above the minimum
    D().SpinButton(TfGetTime::tpMinutes).UpButton().click();
    EXPECT_EQ(D().NowVal(), 60000);
    // The milliseconds arrow steps by 100: 60000 becomes 60100.
    D().SpinButton(TfGetTime::tpMilliseconds).UpButton().click();
    EXPECT_EQ(D().NowVal(), 60100);
    D().SpinButton(TfGetTime::tpHours).UpButton().click();
    EXPECT_EQ(D().NowVal(), 3600000);  // would pass the maximum: the maximum
    // An hour down from 3600000 gives 0.
    D().SpinButton(TfGetTime::tpHours).DownButton().click();
    EXPECT_EQ(D().NowVal(), 0);
    D().ButtonOk().click();
  }});
  ASSERT_TRUE(GetTime("Time", Value, 0, 1000, 3600000));
  EXPECT_EQ(Value, 0);
}

TEST_F(GetTimeTest, LiveUseRestoresTheOpeningValueOnCancel) {
  std::vector<int64_t> Applied;
  int32_t Value = 60000;
  ASSERT_TRUE(GetTime("Time", Value, 0, 1000, 600000, [&](int64_t V) { Applied.push_back(V); }));
  // A second up from 60000 sends 61000; the minutes bar at 3 keeps that second, sending 181000.
  D().SpinButton(TfGetTime::tpSeconds).UpButton().click();
  D().TrackBar(TfGetTime::tpMinutes).setValue(3);
  EXPECT_EQ(Applied, (std::vector<int64_t>{61000, 181000}));
  // Closing the window is Cancel, and the close is accepted: a quit of the application, which
  // closes every window, is not held up by a dialog left open.
  EXPECT_TRUE(D().close());
  EXPECT_EQ(Applied.back(), 60000);
  EXPECT_FALSE(D().isVisible());
}

class GetStrTest : public TDialogTest {
 protected:
  TfGetStr& D() { return *GetStrDialog(); }
};

TEST_F(GetStrTest, CurrentAndDefaultButtonsAndOk) {
  std::string Value = "Now";
  WhileShown({[&] {
    // The current text opens selected; Cur is disabled because it equals the text, and Def is
    // enabled.
    EXPECT_EQ(D().EditInput().text(), "Now");
    EXPECT_EQ(D().EditInput().selectedText(), "Now");
    EXPECT_FALSE(D().ButtonCur().isEnabled());
    EXPECT_TRUE(D().ButtonDef().isEnabled());
    D().ButtonDef().click();
    // Def puts in the third argument, "Default", and the enabled states swap.
    EXPECT_EQ(D().EditInput().text(), "Default");
    EXPECT_FALSE(D().ButtonDef().isEnabled());
    EXPECT_TRUE(D().ButtonCur().isEnabled());
    D().ButtonCur().click();
    EXPECT_EQ(D().EditInput().text(), "Now");
    TypeInto(D().EditInput(), "Typed text");
    // Return acts as OK.
    QTest::keyClick(&D().EditInput(), Qt::Key_Return);
  }});
  ASSERT_TRUE(GetStr("Name", Value, "Default"));
  EXPECT_EQ(Value, "Typed text");

  WhileShown({[&] {
    TypeInto(D().EditInput(), "lost");
    // Escape cancels, and Value keeps "Typed text".
    QTest::keyClick(&D().EditInput(), Qt::Key_Escape);
  }});
  EXPECT_FALSE(GetStr("Name", Value, "Default"));
  EXPECT_EQ(Value, "Typed text");
}

TEST_F(GetStrTest, PasswordAndMaximumLength) {
  std::string Value;
  WhileShown({[&] {
    // The arguments true and 4 give password echo and a maximum of four characters, so "secret"
    // arrives as "secr".
    EXPECT_EQ(D().EditInput().echoMode(), QLineEdit::Password);
    EXPECT_EQ(D().EditInput().maxLength(), 4);
    QTest::keyClicks(&D().EditInput(), "secret");
    D().ButtonOk().click();
  }});
  ASSERT_TRUE(GetStr("Password", Value, "", true, 4));
  EXPECT_EQ(Value, "secr");
  WhileShown({[&] {
    // Without these arguments the text is shown and more than 1000 characters are allowed.
    EXPECT_EQ(D().EditInput().echoMode(), QLineEdit::Normal);
    EXPECT_GT(D().EditInput().maxLength(), 1000);
    D().ButtonOk().click();
  }});
  ASSERT_TRUE(GetStr("Text", Value, ""));
}

}  // namespace
