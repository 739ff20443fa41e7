// The message dialog driven offscreen: its text with coloured values, sizes and buttons,
// answers, the automatic close, the clicks that stop it, the Shift key, paging, remembered
// answers and the level's icon and sound.
#include <QLabel>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/uDBitmap.h"
#include "tests/messages/MsgDlgTestKit.h"

namespace {

using msgdlgtest::TMsgDlgTest;
using msgdlgtest::TStep;

// ---------------------------------------------------------------- text helpers

TEST(MsgDlgText, HueColorsFollowTheColourWheel) {
  struct Case {
    int32_t Hue;
    TColor Expected;  // 0x00BBGGRR
  };
  // Each hue channel moves by one per step over six segments of 255 hues: 0 is pure red 0x0000FF,
  // green rises to 0x00FFFF at 255, red falls from 256 (0x00FFFE) to 0 at 510, blue rises from
  // 511, and so on, so 1529 is the last hue before the wheel closes.
  const Case Cases[] = {{0, 0x0000FF},    {128, 0x0080FF},  {255, 0x00FFFF},  {256, 0x00FFFE},
                        {510, 0x00FF00},  {511, 0x01FF00},  {765, 0xFFFF00},  {766, 0xFFFE00},
                        {1020, 0xFF0000}, {1021, 0xFF0001}, {1275, 0xFF00FF}, {1276, 0xFE00FF},
                        {1529, 0x0100FF}};
  for (const Case& C : Cases) EXPECT_EQ(HueColor(C.Hue), C.Expected) << "hue " << C.Hue;
}

TEST(MsgDlgText, ValueHuesStepBy128AroundTheWheel) {
  // ValueHue(n) is (n - 1) * 128 taken modulo 1530. For example 12 gives 11 * 128 = 1408 and 13
  // gives 1536, which wraps to 6.
  EXPECT_EQ(ValueHue(1), 0);
  EXPECT_EQ(ValueHue(2), 128);
  EXPECT_EQ(ValueHue(12), 1408);
  EXPECT_EQ(ValueHue(13), 6) << "1536 wraps at 1530";
}

TEST(MsgDlgText, PartsInsertQuotedValuesAndColourOnlyTheLastOccurrence) {
  using P = TMsgTextPart;
  struct Case {
    const char* Text;
    std::vector<std::string> Values;
    std::vector<P> Expected;
  };
  // Each value replaces its %n with its text in single quotes, and the part carries the 1-based
  // index n. Only the last part whose text equals that value is coloured, even when two different
  // indices hold the same text, as in the "%1 %2" case. Adjacent literal text, quotes included,
  // merges into one part. A %n without a value, %0, a bare %, and "%12" with two values all stay
  // literal, so the whole digit run is read as the number. An empty text gives no parts.
  const Case Cases[] = {
      {"File %1 missing", {"a.txt"}, {P{"File '", 0, false}, P{"a.txt", 1, true}, P{"' missing", 0, false}}},
      {"%3 of %2", {"x", "y"}, {P{"%3 of '", 0, false}, P{"y", 2, true}, P{"'", 0, false}}},
      {"%1=%1", {"v"}, {P{"'", 0, false}, P{"v", 1, false}, P{"'='", 0, false}, P{"v", 1, true}, P{"'", 0, false}}},
      {"%1 %2", {"same", "same"},
       {P{"'", 0, false}, P{"same", 1, false}, P{"' '", 0, false}, P{"same", 2, true}, P{"'", 0, false}}},
      {"100% %0 %", {"v"}, {P{"100% %0 %", 0, false}}},
      {"%12", {"a", "b"}, {P{"%12", 0, false}}},
      {"", {}, {}},
  };
  for (const Case& C : Cases) EXPECT_EQ(MessageTextParts(C.Text, C.Values), C.Expected) << C.Text;
}

TEST(MsgDlgText, TranslatedUnlessASystemErrorText) {
  // The translator wraps its input in angle brackets, so the output shows whether translation was
  // applied.
  SetTranslator([](const std::string& T) { return "<" + T + ">"; });
  EXPECT_EQ(DisplayedMessageText("Abort Game?"), "<Abort Game?>");
  // A text in the "Error Code n - ..." form is passed through untranslated, placeholder included.
  EXPECT_EQ(DisplayedMessageText("Error Code 2 - No such file\n%1"), "Error Code 2 - No such file\n%1");
  // With an empty translator only line ends are normalised. CR LF becomes LF, while a lone CR and
  // a trailing LF are kept.
  SetTranslator({});
  EXPECT_EQ(DisplayedMessageText("one\r\ntwo\rthree\n"), "one\ntwo\rthree\n") << "CR LF ends a line like LF";
}

TEST(MsgDlgText, ButtonWidthIsCaptionPlusTenAbove70Pixels) {
  // The width works out to max(81, caption + 10). For example 71 + 10 = 81, 72 gives 82 and 150
  // gives 160, while 0 and 70 fall back to the 81-pixel minimum.
  EXPECT_EQ(AnswerButtonWidth(0), 81);
  EXPECT_EQ(AnswerButtonWidth(70), 81);
  EXPECT_EQ(AnswerButtonWidth(71), 81);
  EXPECT_EQ(AnswerButtonWidth(72), 82);
  EXPECT_EQ(AnswerButtonWidth(150), 160);
}

// ---------------------------------------------------------------- the shown dialog

using MsgDlgTest = TMsgDlgTest;

// The label's pixmap is converted to a QImage so that icons can be compared pixel by pixel.
QImage PixmapImage(const QLabel& Label) { return Label.pixmap().toImage(); }

TEST_F(MsgDlgTest, DisplaysTheMessageWithItsLevelValuesAndLayout) {
  // The steps are registered before the blocking show call and act on the dialog while it is up.
  // Clicking an answer inside a step is what lets the modal call return.
  WhileShown({[&](TfMsgDlg& D) {
    EXPECT_EQ(D.Caption(), "Warning");
    EXPECT_TRUE(D.isVisible());
    EXPECT_TRUE(D.isModal());
    EXPECT_EQ(D.EditIndex().text(), "1");
    EXPECT_EQ(D.PanelCount().text(), "1");
    EXPECT_EQ(D.PanelCreated().text().toStdString(), DateTimeToText(0, nfLocale, MessageAt(0).DateTime));
    // A fresh 15-second countdown shows 14999 ms in the panel.
    EXPECT_EQ(D.PanelTimeLeft().text().toStdString(), MillisecondsToText(tdMinutes, 0, false, nfLocale, 14999));
    EXPECT_EQ(D.MemoMsg().toPlainText(), "File 'a.txt' is missing");
    EXPECT_TRUE(D.MemoMsg().isReadOnly());

    // The value is bold and in the mix of the text colour and the first hue.
    QTextCursor Cursor(D.MemoMsg().document());
    // charFormat reports the format of the character before the position. Position 8 therefore
    // tests the "." of a.txt and position 2 tests the "i" of File.
    Cursor.setPosition(8);  // inside a.txt
    EXPECT_EQ(Cursor.charFormat().fontWeight(), QFont::Bold);
    // TColor keeps red in the low byte, so the channels are unpacked in reverse to build the
    // QColor.
    const TColor Mixed = MixColors(clWindowText, HueColor(0));
    EXPECT_EQ(Cursor.charFormat().foreground().color(),
              QColor(Mixed & 0xFF, (Mixed >> 8) & 0xFF, (Mixed >> 16) & 0xFF));
    Cursor.setPosition(2);  // inside "File"
    EXPECT_NE(Cursor.charFormat().fontWeight(), QFont::Bold);

    const auto Buttons = D.AnswerButtons();
    ASSERT_EQ(Buttons.size(), 1u);
    QPushButton& OK = *Buttons[0];
    EXPECT_EQ(OK.text(), "OK");
    EXPECT_EQ(OK.objectName(), "Button0");
    // 81 by 23 pixels is the minimum answer button size that AnswerButtonWidth yields for a short
    // caption.
    EXPECT_EQ(OK.size(), QSize(81, 23));
    EXPECT_TRUE(OK.isDefault());
    EXPECT_EQ(D.focusWidget(), &OK);
    // geometry().right() is inclusive, so adding 1 gives the button's edge, which sits 8 pixels
    // inside the dialog.
    EXPECT_EQ(OK.geometry().right() + 1, D.width() - 8) << "right-aligned";

    const int LineHeight = QFontMetrics(D.MemoMsg().font()).lineSpacing();
    // A one-line text still gets a memo three lines high plus 6 pixels of frame.
    EXPECT_EQ(D.MemoMsg().height(), 3 * LineHeight + 6) << "at least three lines";
    EXPECT_EQ(D.MemoMsg().width(), D.width() - D.MemoMsg().x() - 2);
    // The button row sits 8 pixels below the memo. The dialog ends 31 pixels below the row's top,
    // which is the 23-pixel button plus an 8-pixel margin.
    EXPECT_EQ(OK.y(), D.MemoMsg().geometry().bottom() + 1 + 8);
    EXPECT_EQ(D.height(), OK.y() + 31);
    EXPECT_EQ(D.ButtonAll().pos(), QPoint(8, OK.y()));
    EXPECT_TRUE(D.ButtonAll().isEnabled());
    EXPECT_FALSE(D.ButtonAll().isChecked());
    EXPECT_GE(D.width(), D.PanelCreated().geometry().right() + 1 + 8);
    EXPECT_EQ(D.MemoMsg().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The one-second Timer1 drives the countdown and picks up new messages. Other tests call
    // Timer1Timer directly instead of waiting for it.
    EXPECT_TRUE(D.Timer1().isActive());
    EXPECT_EQ(D.Timer1().interval(), 1000);
    OK.click();
  }});
  ShowWarning("File %1 is missing", {"a.txt"});
  // ShowWarning records the index of the pressed answer in Res.
  EXPECT_EQ(MessageAt(0).Res, 0);
  EXPECT_EQ(MessageAt(0).TimeLeft, 0) << "answering ends the countdown";
  EXPECT_EQ(ShownMessageDialog(), nullptr) << "the dialog exists only while shown";
}

TEST_F(MsgDlgTest, LongLinesWidenTheDialogAndLongCaptionsWidenTheirButton) {
  const std::string Line(50, 'W');
  const std::string Caption = "A rather long caption for one answer";
  WhileShown({[&](TfMsgDlg& D) {
    QFont Bold = D.MemoMsg().font();
    Bold.setBold(true);
    // The dialog is at least as wide as the longest unwrapped line plus 8 pixels of margin and 12
    // pixels of memo padding.
    EXPECT_GE(D.width(), QFontMetrics(D.MemoMsg().font()).horizontalAdvance(QString::fromStdString(Line)) + 8 + 12);
    EXPECT_EQ(D.MemoMsg().document()->lineCount(), 2) << "no line is wrapped";
    QPushButton& Long = Answer(D, 0);
    // A caption wider than 71 pixels makes its button caption width plus 10, matching
    // AnswerButtonWidth.
    EXPECT_EQ(Long.width(), Long.fontMetrics().horizontalAdvance(QString::fromStdString(Caption)) + 10);
    EXPECT_EQ(Answer(D, 1).width(), 81);
    EXPECT_EQ(Answer(D, 1).geometry().right() + 1, D.width() - 8);
    EXPECT_EQ(Answer(D, 0).geometry().right() + 1 + 8, Answer(D, 1).x()) << "gap 8";
    EXPECT_LE(D.ButtonAll().geometry().right(), Answer(D, 0).x()) << "no overlap on the row";
    Answer(D, 1).click();
  }});
  // The arguments are the text, the values, a 15-second countdown, the captions, the level and a
  // flag. The call returns the index of the pressed button, which is 1 here.
  EXPECT_EQ(ShowMessageDialog("short\n" + Line, {}, 15, {Caption, "&No"}, mlConfirmation, false), 1);
}

TEST_F(MsgDlgTest, ManyLinesAreCappedToTheWorkAreaWithAScrollBar) {
  std::string Text;
  for (int i = 0; i < 300; ++i) Text += "line " + std::to_string(i) + "\n";
  int CappedWidth = 0;
  WhileShown({[&](TfMsgDlg& D) {
                const QRect Area = D.screen()->availableGeometry();
                EXPECT_EQ(D.MemoMsg().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                const int LineHeight = QFontMetrics(D.MemoMsg().font()).lineSpacing();
                // Subtracting the 6-pixel frame leaves a whole number of lines, so no line is cut
                // off.
                EXPECT_EQ((D.MemoMsg().height() - 6) % LineHeight, 0) << "whole lines";
                EXPECT_LE(D.MemoMsg().height(), Area.height() - 128);
                // Together with the previous check, this means the memo holds the largest whole
                // number of lines that fits in the work area minus 128 pixels. One more line would
                // not fit.
                EXPECT_GT(D.MemoMsg().height() + LineHeight, Area.height() - 128 - 6);
                EXPECT_LE(D.frameGeometry().height(), Area.height());
                EXPECT_TRUE(Area.contains(D.frameGeometry())) << "centred within the work area";
                CappedWidth = D.width();
                D.close();
              }});
  ShowMessageDialog(Text, {}, 0, {"OK"}, mlInformation, false);
  // Without the cap the same dialog is 20 pixels narrower.
  WhileShown({[&](TfMsgDlg& D) {
    EXPECT_EQ(D.MemoMsg().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(D.width() + 20, CappedWidth);
    D.close();
  }});
  ShowMessageDialog("line 299", {}, 0, {"OK"}, mlInformation, false);
}

TEST_F(MsgDlgTest, AnswersMapToTheButtonBitsOfTheMask) {
  struct Case {
    uint16_t Mask;
    const char* How;  // "0".."3" clicks that button, "esc" presses Escape, "close" closes
    std::vector<QString> Captions;
    uint32_t Expected;
  };
  // Escape gives No in a Yes/No question and OK in an OK-only one. Return picks the default first
  // button. Closing the window gives NoAnswerBit.
  const Case Cases[] = {
      {MaskYesNo, "0", {"&Yes", "&No"}, mbYes},
      {MaskYesNo, "1", {"&Yes", "&No"}, mbNo},
      {MaskYesNo, "esc", {"&Yes", "&No"}, mbNo},
      {MaskYesNo, "enter", {"&Yes", "&No"}, mbYes},
      {MaskYesNo, "close", {"&Yes", "&No"}, NoAnswerBit},
      {MaskYesNoAll, "1", {"&Yes", "Yes to &All", "&No", "N&o to All"}, mbYesToAll},
      {MaskYesNoAll, "3", {"&Yes", "Yes to &All", "&No", "N&o to All"}, mbNoToAll},
      {MaskRetryIgnore, "1", {"&Retry", "&Ignore"}, mbIgnore},
      {MaskOK, "esc", {"OK"}, mbOK},
  };
  for (const Case& C : Cases) {
    ClearMessages();  // an unanswered question would be shown again after the next answer
    WhileShown({[&](TfMsgDlg& D) {
      std::vector<QString> Shown;
      for (QPushButton* B : D.AnswerButtons()) Shown.push_back(B->text());
      EXPECT_EQ(Shown, C.Captions);
      const std::string How = C.How;
      if (How == "esc")
        Key(D, QEvent::KeyPress, Qt::Key_Escape);
      else if (How == "enter")
        Key(D, QEvent::KeyPress, Qt::Key_Return);
      else if (How == "close")
        D.close();
      else
        Answer(D, static_cast<size_t>(std::stoi(How))).click();
    }});
    // AskConfirmation returns the mask bit of the button the step pressed, not its index.
    EXPECT_EQ(AskConfirmation("Continue?", C.Mask), C.Expected) << C.Mask << " " << C.How;
  }
}

TEST_F(MsgDlgTest, ClosesItselfAfterTheTimeWithoutMouseMovement) {
  WhileShown({[&](TfMsgDlg& D) {
                // Now is the clock the kit reads, in milliseconds. Advancing it and calling
                // Timer1Timer simulates the passage of time without waiting.
                Now += 10000;
                D.Timer1Timer();
                // After 10 of the 15 seconds, the panel shows 4999 ms left, one less than the
                // plain difference.
                EXPECT_EQ(D.PanelTimeLeft().text().toStdString(), MillisecondsToText(tdMinutes, 0, false, nfLocale, 4999));
                Mouse(D.MemoMsg(), QEvent::MouseMove);  // restarts the 15 s from the last tick
                Now += 15000;
                D.Timer1Timer();
                EXPECT_TRUE(D.isVisible()) << "exactly 15 s since the movement";
                EXPECT_EQ(D.PanelTimeLeft().text().toStdString(), MillisecondsToText(tdMinutes, 0, false, nfLocale, 0));
              },
              [&](TfMsgDlg& D) {
                // One millisecond past the 15 seconds since the movement, the tick closes the
                // dialog.
                Now += 1;
                D.Timer1Timer();
                EXPECT_FALSE(D.isVisible());
              }});
  EXPECT_EQ(AskConfirmation("Abort Game?", MaskYesNo), NoAnswerBit);
  // A dialog that closes by timeout records -1 as Res and returns NoAnswerBit.
  EXPECT_EQ(MessageAt(0).Res, -1);
}

TEST_F(MsgDlgTest, ClickingTheBackgroundClearsTheTimeAndTheTimeLabelsStopTheTimer) {
  WhileShown({[&](TfMsgDlg& D) {
    // A press on the dialog itself, outside its child widgets, sets TimeLeft to 0 and empties the
    // time panel, so the dialog never closes by itself.
    Mouse(D, QEvent::MouseButtonPress);
    EXPECT_EQ(MessageAt(0).TimeLeft, 0);
    EXPECT_TRUE(D.PanelTimeLeft().text().isEmpty());
    Now += 100000;
    D.Timer1Timer();
    EXPECT_TRUE(D.isVisible()) << "no time left: never closes by itself";
    Answer(D, 0).click();
  }});
  EXPECT_EQ(AskConfirmation("First?", MaskYesNo), mbYes);

  // Presses on the two time labels stop Timer1, and a press on LabelCreated does not. In all three
  // cases TimeLeft keeps its 15 seconds.
  for (const char* Name : {"LabelTimeLeft", "PanelTimeLeft", "LabelCreated"}) {
    WhileShown({[&](TfMsgDlg& D) {
      auto* Label = D.findChild<QLabel*>(Name);
      ASSERT_NE(Label, nullptr);
      Mouse(*Label, QEvent::MouseButtonPress);
      const bool StopsTimer = std::string(Name) != "LabelCreated";
      EXPECT_EQ(D.Timer1().isActive(), !StopsTimer) << Name;
      EXPECT_EQ(MessageAt(D.ActItem()).TimeLeft, 15) << Name << ": not a click on the background";
      Answer(D, 1).click();
    }});
    EXPECT_EQ(AskConfirmation(std::string("Again ") + Name, MaskYesNo), mbNo);
  }
}

TEST_F(MsgDlgTest, ShiftRenamesTheButtonsWhileHeld) {
  // Only "Never Show" gets a recognisable translation, so the check shows which caption passes
  // through the translator.
  SetTranslator([](const std::string& T) { return T == "Never Show" ? "Nie zeigen" : T; });
  WhileShown({[&](TfMsgDlg& D) {
    EXPECT_EQ(D.ButtonAll().text(), "&Use Answer for All");
    EXPECT_EQ(D.ButtonExit().text(), "&Close Program");
    // Shift is caught on any child widget, here an answer button for the press and the index
    // editor for the release. It swaps the two captions for as long as it is held.
    Key(Answer(D, 0), QEvent::KeyPress, Qt::Key_Shift);
    EXPECT_TRUE(D.ShiftDown());
    EXPECT_EQ(D.ButtonAll().text(), "Nie zeigen") << "translated";
    EXPECT_EQ(D.ButtonExit().text(), "Terminate");
    Key(D.EditIndex(), QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_FALSE(D.ShiftDown());
    EXPECT_EQ(D.ButtonAll().text(), "&Use Answer for All");
    EXPECT_EQ(D.ButtonExit().text(), "&Close Program");
    Answer(D, 0).click();
  }});
  AskConfirmation("Shift?", MaskYesNo);
}

TEST_F(MsgDlgTest, MessagesRaisedWhileShownFollowInOrder) {
  int32_t QueuedWarning = 0;
  WhileShown({[&](TfMsgDlg& D) {
                EXPECT_EQ(D.PanelCount().text(), "1");
                const size_t Sounds = Played.size();
                // These two calls are made while the dialog is up. They only queue their messages
                // and return without sound, and ShowMessageDialog returns -1.
                ShowWarning("Second %1", {"w"});
                QueuedWarning = ShowMessageDialog("Third", {}, 15, {"OK"}, mlError, false);
                EXPECT_EQ(Played.size(), Sounds) << "queued messages are not shown now";
                // The tick takes in the queued messages, which raises the count to 3.
                D.Timer1Timer();
                EXPECT_EQ(D.PanelCount().text(), "3");
                // Answering moves on to the next unanswered message instead of closing. The dialog
                // closes only after the last one is answered.
                Answer(D, 1).click();
                EXPECT_TRUE(D.isVisible());
                EXPECT_EQ(D.ActItem(), 1);
                EXPECT_EQ(D.EditIndex().text(), "2");
                EXPECT_EQ(D.PanelCount().text(), "3");
                EXPECT_EQ(D.Caption(), "Warning");
                EXPECT_EQ(D.MemoMsg().toPlainText(), "Second 'w'");
              },
              [&](TfMsgDlg& D) {
                Answer(D, 0).click();
                EXPECT_EQ(D.ActItem(), 2);
                EXPECT_EQ(D.Caption(), "Error");
                EXPECT_EQ(D.EditIndex().text(), "3");
              },
              [&](TfMsgDlg& D) {
                Answer(D, 0).click();
                EXPECT_FALSE(D.isVisible());
              }});
  // The first question got button 1, which is No.
  EXPECT_EQ(AskConfirmation("First?", MaskYesNo), mbNo);
  EXPECT_EQ(QueuedWarning, -1);
  ASSERT_EQ(MessageCount(), 3);
  EXPECT_EQ(MessageAt(1).Res, 0);
  EXPECT_EQ(MessageAt(2).Res, 0);
}

TEST_F(MsgDlgTest, UseAnswerForAllAnswersTheSameQuestion) {
  WhileShown({[&](TfMsgDlg& D) {
    // With ButtonAll checked, the answer becomes the automatic answer for any later question with
    // the same text (mode iaSame).
    D.ButtonAll().click();
    EXPECT_TRUE(D.ButtonAll().isChecked());
    Answer(D, 1).click();
  }});
  EXPECT_EQ(AskConfirmation("Overwrite?", MaskYesNo), mbNo);
  EXPECT_EQ(IgnoreAllMode(), iaSame);
  const size_t Sounds = Played.size();
  // The repeated question gets the remembered answer without sound and without a new entry in the
  // list.
  EXPECT_EQ(AskConfirmation("Overwrite?", MaskYesNo), mbNo) << "answered without showing";
  EXPECT_EQ(Played.size(), Sounds);
  EXPECT_EQ(MessageCount(), 1);

  WhileShown({[&](TfMsgDlg& D) {
    EXPECT_FALSE(D.ButtonAll().isChecked()) << "a new question starts without the toggle";
    Answer(D, 0).click();
  }});
  EXPECT_EQ(AskConfirmation("Delete?", MaskYesNo), mbYes) << "another text is shown";
  EXPECT_EQ(Played.size(), Sounds + 1);
}

TEST_F(MsgDlgTest, NeverShowKeepsRecordingAndTheListStillShowsEverything) {
  WhileShown({[&](TfMsgDlg& D) {
    // ButtonAll combined with Shift selects iaAll. After that, later messages are still recorded
    // but no longer shown, and a question returns NoAnswerBit.
    D.ButtonAll().click();
    Key(D, QEvent::KeyPress, Qt::Key_Shift);
    Answer(D, 0).click();
  }});
  EXPECT_EQ(AskConfirmation("Never?", MaskYesNo), mbYes);
  EXPECT_EQ(IgnoreAllMode(), iaAll);
  const size_t Sounds = Played.size();
  ShowError("Later error");
  EXPECT_EQ(AskConfirmation("Later question", MaskYesNo), NoAnswerBit);
  EXPECT_EQ(Played.size(), Sounds) << "nothing more is shown";
  ASSERT_EQ(MessageCount(), 3);

  // The message list opens at the newest message. Only when none is left unanswered does answering
  // close the dialog.
  WhileShown({[&](TfMsgDlg& D) {
    EXPECT_EQ(D.PanelCount().text(), "3");
    EXPECT_EQ(D.EditIndex().text(), "3");
    EXPECT_EQ(D.MemoMsg().toPlainText(), "Later question");
    // Answering the newest moves to the oldest unanswered one.
    Answer(D, 1).click();
    EXPECT_EQ(D.ActItem(), 1);
    Answer(D, 0).click();
    EXPECT_FALSE(D.isVisible());
  }});
  ShowMessageList();
}

TEST_F(MsgDlgTest, MessageListBeforeAnyMessageShowsNoMessageFound) {
  WhileShown({[&](TfMsgDlg& D) {
    // Opening the list with no messages first records an Information message "No message found."
    // and then shows it.
    EXPECT_EQ(D.MemoMsg().toPlainText(), "No message found.");
    EXPECT_EQ(D.Caption(), "Information");
    Answer(D, 0).click();
  }});
  ShowMessageList();
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(MessageAt(0).Text, "No message found.");
}

TEST_F(MsgDlgTest, PagingAndTypingANumberShowAnsweredMessages) {
  // Three answered messages: Res 0, 1, 0.
  const int32_t Answers[] = {0, 1, 0};
  for (int32_t A : Answers) {
    WhileShown({[&](TfMsgDlg& D) { Answer(D, static_cast<size_t>(A)).click(); }});
    // MessageCount() + 1 is evaluated before the question is recorded, which gives "Question 1" to
    // "Question 3".
    AskConfirmation("Question " + std::to_string(MessageCount() + 1), MaskYesNo);
  }
  WhileShown({[&](TfMsgDlg& D) {
    EXPECT_EQ(D.ActItem(), 2);
    // On an answered message the answer buttons are disabled and ButtonAll is hidden.
    for (QPushButton* B : D.AnswerButtons()) EXPECT_FALSE(B->isEnabled()) << "answered";
    EXPECT_FALSE(D.ButtonAll().isVisibleTo(&D));
    D.ButtonLeft().click();
    EXPECT_EQ(D.EditIndex().text(), "2");
    EXPECT_EQ(D.MemoMsg().toPlainText(), "Question 2");
    EXPECT_FALSE(Answer(D, 0).isChecked());
    EXPECT_TRUE(Answer(D, 1).isChecked()) << "the pressed answer is shown down";
    D.ButtonLeft().click();
    D.ButtonLeft().click();
    EXPECT_EQ(D.ActItem(), 0) << "not below the first";
    // ButtonLeft and ButtonRight clamp at the first and last message instead of wrapping.
    for (int i = 0; i < 4; ++i) D.ButtonRight().click();
    EXPECT_EQ(D.ActItem(), 2) << "not beyond the last";

    struct Case {
      const char* Typed;
      int32_t Expected;
    };
    // The typed number is 1-based, and numbers out of range clamp to the first or last message.
    // The cases run in sequence, so "x" is checked against the message left by the case before it,
    // where it keeps index 1.
    const Case Cases[] = {{"1", 0}, {"2", 1}, {"9", 2}, {"0", 0}, {"1+1", 1}, {"x", 1}};
    for (const Case& C : Cases) {
      Type(D.EditIndex(), C.Typed);
      EXPECT_EQ(D.ActItem(), C.Expected) << C.Typed;
      EXPECT_EQ(D.MemoMsg().toPlainText().toStdString(), "Question " + std::to_string(C.Expected + 1)) << C.Typed;
    }
    D.close();
  }});
  ShowMessageList();
}

// "View Messages" on answered messages: only the pressed answer stays (down), "Close" is the
// default and has the focus, and Escape or Return closes the dialog from any of them.
TEST_F(MsgDlgTest, AnsweredMessagesShowCloseAndCloseByKeyboard) {
  // This sets up a question answered No (Res 1) followed by an error answered OK (Res 0).
  WhileShown({[&](TfMsgDlg& D) { Answer(D, 1).click(); }});
  AskConfirmation("Question 1", MaskYesNo);
  WhileShown({[&](TfMsgDlg& D) { Answer(D, 0).click(); }});
  ShowError("Error 2");

  struct Case {
    const char* Name;
    int Key;
    bool PageBack;
  };
  const Case Cases[] = {{"Escape", Qt::Key_Escape, false},
                        {"Return", Qt::Key_Return, false},
                        {"Escape on an earlier message", Qt::Key_Escape, true},
                        {"Enter on an earlier message", Qt::Key_Enter, true}};
  for (const Case& C : Cases) {
    bool Checked = false;
    WhileShown({[&](TfMsgDlg& D) {
                  if (C.PageBack) D.ButtonLeft().click();
                  const TIgnore& M = MessageAt(D.ActItem());
                  // Every message shown in these cases is answered, so Res holds the index of the
                  // pressed button.
                  ASSERT_NE(M.Res, -1) << C.Name;
                  EXPECT_TRUE(D.ButtonClose().isVisibleTo(&D)) << C.Name;
                  EXPECT_TRUE(D.ButtonClose().isDefault()) << C.Name;
                  EXPECT_EQ(D.ButtonClose().text(), "Close");
                  for (size_t i = 0; i < D.AnswerButtons().size(); ++i) {
                    const bool Pressed = static_cast<int32_t>(i) == M.Res;
                    EXPECT_EQ(D.AnswerButtons()[i]->isVisibleTo(&D), Pressed) << C.Name << " button " << i;
                    EXPECT_FALSE(D.AnswerButtons()[i]->isDefault()) << C.Name << " button " << i;
                  }
                  const QRect Close = D.ButtonClose().geometry();
                  EXPECT_LE(Close.right(), D.width()) << C.Name << ": Close lies inside the dialog";
                  // The focus check is made only on the newest message, the one the list opens on.
                  // After paging, the focus may lie elsewhere.
                  if (!C.PageBack) {
                    EXPECT_EQ(D.focusWidget(), &D.ButtonClose()) << C.Name;
                  }
                  const int32_t Shown = D.ActItem();
                  // The key goes to the focused widget if there is one, otherwise to the dialog,
                  // matching where a real keystroke would arrive.
                  QWidget& Target = D.focusWidget() != nullptr ? *D.focusWidget() : static_cast<QWidget&>(D);
                  Key(Target, QEvent::KeyPress, C.Key);
                  EXPECT_FALSE(D.isVisible()) << C.Name << " did not close the dialog";
                  EXPECT_EQ(MessageAt(Shown).Res, M.Res) << C.Name << " changed the answer";
                  Checked = true;
                }});
    // ShowMessageList blocks until the step has run. Checked then proves the step ran and did not
    // stop at the assert.
    ShowMessageList();
    EXPECT_TRUE(Checked) << C.Name;
  }
  EXPECT_EQ(MessageCount(), 2) << "closing the list added no message";
}

TEST_F(MsgDlgTest, EachLevelShowsItsIconAndPlaysItsSound) {
  QPixmap AppIcon(32, 32);
  AppIcon.fill(Qt::magenta);
  // A plain magenta application icon makes it detectable which level uses the application icon. It
  // is reset at the end so that later tests are unaffected.
  QApplication::setWindowIcon(QIcon(AppIcon));
  struct Case {
    TMessageLevel Level;
    QStyle::StandardPixmap Icon;  // SP_CustomBase: the application icon
    bool HasIcon;
    std::vector<std::string> Sounds;
  };
  // Fatal errors show the application icon instead of a standard one. mlNone shows no icon and
  // plays no sound.
  const Case Cases[] = {
      {mlConfirmation, QStyle::SP_MessageBoxQuestion, true, {"SystemQuestion"}},
      {mlInformation, QStyle::SP_MessageBoxInformation, true, {"SystemExclamation"}},
      {mlWarning, QStyle::SP_MessageBoxWarning, true, {"SystemExclamation"}},
      {mlError, QStyle::SP_MessageBoxCritical, true, {"SystemHand"}},
      {mlFatalError, QStyle::SP_CustomBase, true, {"SystemHand"}},
      {mlNone, QStyle::SP_CustomBase, false, {}},
  };
  for (const Case& C : Cases) {
    Played.clear();
    WhileShown({[&](TfMsgDlg& D) {
      EXPECT_EQ(D.Caption(), MessageLevelNames[C.Level]);
      EXPECT_EQ(D.Image().pixmap().isNull(), !C.HasIcon);
      if (C.HasIcon) {
        const QIcon Expected = C.Icon == QStyle::SP_CustomBase ? QIcon(AppIcon) : D.style()->standardIcon(C.Icon);
        EXPECT_EQ(PixmapImage(D.Image()), Expected.pixmap(32, 32).toImage()) << MessageLevelNames[C.Level];
      }
      D.close();
    }});
    ShowMessageDialog("Level", {}, 0, {"OK"}, C.Level, false);
    EXPECT_EQ(Played, C.Sounds) << MessageLevelNames[C.Level];
  }
  QApplication::setWindowIcon(QIcon());
}

TEST_F(MsgDlgTest, CloseProgramClosesTheMainWindowAndTheDialog) {
  TDForm Main("fMain");
  Main.show();
  SetMainForm(&Main);
  WhileShown({[&](TfMsgDlg& D) {
    // Close Program closes the main form as well as the dialog, and the question returns
    // NoAnswerBit as for any unanswered close.
    D.ButtonExit().click();
    EXPECT_FALSE(Main.isVisible());
    EXPECT_FALSE(D.isVisible());
  }});
  EXPECT_EQ(AskConfirmation("Exit?", MaskYesNo), NoAnswerBit);
  // The main form is unregistered before Main is destroyed at the end of the scope.
  SetMainForm(nullptr);
}

using MsgDlgDeathTest = TMsgDlgTest;

TEST_F(MsgDlgDeathTest, TerminateEndsTheProcessWithCodeOne) {
  // The threadsafe style re-runs the test binary for the child process instead of forking the
  // running Qt process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Without a main window, and with Shift held even when one exists.
  EXPECT_EXIT(
      {
        UninstallMessageDialog();
        ShowMessageDialog("No main window", {}, 0, {"OK"}, mlError, false);
        TfMsgDlg D;
        D.DisplayMessage(0);
        D.ButtonExit().click();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        UninstallMessageDialog();
        TDForm Main("fMain");
        SetMainForm(&Main);
        ShowMessageDialog("Shift held", {}, 0, {"OK"}, mlError, false);
        TfMsgDlg D;
        D.DisplayMessage(MessageCount() - 1);
        Key(D, QEvent::KeyPress, Qt::Key_Shift);
        D.ButtonExit().click();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
