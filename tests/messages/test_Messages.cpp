/*
 * Tests of the message module, which records every shown message in a list and lets a presenter
 * show and answer them. A scripted presenter stands in for the dialog: it shows an index, runs an
 * optional action, answers, and follows the next index that AnswerMessage returns. An in-memory
 * logger collects the lines the level messages write. The fixture clears the list and installs
 * both before each test and removes them afterwards, so no state leaks between tests.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <stdexcept>

#include "foundation/uLogger.h"
#include "messages/uMessages.h"

namespace {

struct TLogLine {
  std::string Line;
  TMessageLevel Level;
  friend bool operator==(const TLogLine&, const TLogLine&) = default;
};

// Every line is stored with its level; the level it reports is mlConfirmation.
class TMemoryLog : public TLogger {
 public:
  void Add(const std::string& Line, TMessageLevel Level) override { Lines.push_back({Line, Level}); }
  TMessageLevel LoggingLevel() const override { return mlConfirmation; }
  std::vector<TLogLine> Lines;
};

// A dialog that follows a script: each step answers the shown message (Button -1 closes
// the dialog without an answer); During runs while the dialog is visible.
struct TStep {
  // Converting from an int lets a step be written as {0} or {1, true}, with the other flags
  // defaulting to false.
  TStep(int32_t Button_, bool UseForAll_ = false, bool Shift_ = false, std::function<void()> During_ = {})
      : Button(Button_), UseForAll(UseForAll_), Shift(Shift_), During(std::move(During_)) {}
  int32_t Button;
  bool UseForAll;
  bool Shift;
  std::function<void()> During;
};

// Shows Index and keeps following the index AnswerMessage returns until it is -1. It stops early,
// leaving the message unanswered, when no step remains or a step's Button is negative. Each shown
// index and its TimeLeft are recorded before the answer, because answering sets TimeLeft to 0.
// During runs before the answer, while the dialog still counts as visible.
class TScriptedPresenter : public TMessagePresenter {
 public:
  void ShowModal(int32_t Index) override {
    for (int32_t act = Index; act >= 0;) {
      Shown.push_back(act);
      ShownTimeLeft.push_back(MessageAt(act).TimeLeft);
      if (Steps.empty()) return;
      const TStep step = Steps.front();
      Steps.pop_front();
      if (step.During) step.During();
      if (step.Button < 0) return;
      act = AnswerMessage(act, step.Button, step.UseForAll, step.Shift);
    }
  }
  std::deque<TStep> Steps;
  std::vector<int32_t> Shown;
  std::vector<uint16_t> ShownTimeLeft;
};

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessages();
    SetMessagePresenter(&Presenter);
    SetMainLog(&Log);
  }
  void TearDown() override {
    SetMessagePresenter(nullptr);
    SetMainLog(nullptr);
    ClearMessages();
  }
  // Steps are appended, so several calls in one test consume them in order, one per shown message.
  void Answer(std::initializer_list<TStep> Steps) { Presenter.Steps.insert(Presenter.Steps.end(), Steps); }
  // The newest message; at least one message must exist.
  const TIgnore& Last() { return MessageAt(MessageCount() - 1); }

  TScriptedPresenter Presenter;
  TMemoryLog Log;
};

struct TInsertCase {
  const char* Text;
  std::vector<std::string> Values;
  const char* Expected;
};

class InsertParamsTest : public ::testing::TestWithParam<TInsertCase> {};

TEST_P(InsertParamsTest, ReplacesNumberedPlaceholders) {
  const TInsertCase& c = GetParam();
  EXPECT_EQ(InsertParams(c.Text, c.Values), c.Expected);
}

// Values are inserted in single quotes. A placeholder without a value stays as written. "%0" and a
// lone "%" are kept. An inserted value is not scanned again.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertParamsTest,
    ::testing::Values(TInsertCase{"File %1 not found.", {"a.txt"}, "File 'a.txt' not found."},
                      TInsertCase{"%1%2", {"a", "b"}, "'a''b'"},
                      TInsertCase{"%2 before %1", {"a", "b"}, "'b' before 'a'"},
                      TInsertCase{"%1 and %1 again", {"v"}, "'v' and 'v' again"},
                      TInsertCase{"%3 stays with two values", {"a", "b"}, "%3 stays with two values"},
                      TInsertCase{"%0 and %", {"a"}, "%0 and %"},
                      TInsertCase{"100% sure", {}, "100% sure"},
                      // "%10" is the tenth value, never the first followed by a zero.
                      TInsertCase{"%10", {"a"}, "%10"},
                      // Inserted values are not scanned again.
                      TInsertCase{"%1 %2", {"%2", "b"}, "'%2' 'b'"},
                      TInsertCase{"", {"a"}, ""}));

struct TButtonCase {
  uint16_t Mask;
  int32_t Button;  // index the dialog answers; -1 closes without answer
  std::vector<std::string> Captions;
  uint32_t Expected;
};

class ShowMessageButtonsTest : public MessagesTest, public ::testing::WithParamInterface<TButtonCase> {};

// The answered index maps to the button bit of that caption. For example, MaskYesNoAll with index
// 1 picks "Yes to &All" and gives mbYesToAll. An index past the captions, or a close without
// answer, gives NoAnswerBit.
TEST_P(ShowMessageButtonsTest, MapsAnswerIndexToButtonBit) {
  const TButtonCase& c = GetParam();
  Answer({{c.Button}});
  EXPECT_EQ(ShowMessageButtons("Question", {}, c.Mask, mlConfirmation), c.Expected);
  EXPECT_EQ(Last().Buttons, c.Captions);
  EXPECT_EQ(Presenter.ShownTimeLeft, std::vector<uint16_t>{15});
  EXPECT_FALSE(Last().Retry);
}

// The captions come in a fixed order regardless of the bits set; with Cancel and Abort, "&Abort"
// is first, so index 1 means mbCancel.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowMessageButtonsTest,
    ::testing::Values(TButtonCase{MaskOK, 0, {"OK"}, mbOK},
                      TButtonCase{MaskYesNo, 0, {"&Yes", "&No"}, mbYes},
                      TButtonCase{MaskYesNo, 1, {"&Yes", "&No"}, mbNo},
                      TButtonCase{MaskYesNoAll, 1, {"&Yes", "Yes to &All", "&No", "N&o to All"}, mbYesToAll},
                      TButtonCase{MaskYesNoAll, 3, {"&Yes", "Yes to &All", "&No", "N&o to All"}, mbNoToAll},
                      TButtonCase{MaskRetryIgnore, 1, {"&Retry", "&Ignore"}, mbIgnore},
                      TButtonCase{1u << mbCancel | 1u << mbAbort, 1, {"&Abort", "Cancel"}, mbCancel},
                      TButtonCase{MaskYesNo, -1, {"&Yes", "&No"}, NoAnswerBit},
                      TButtonCase{MaskYesNo, 2, {"&Yes", "&No"}, NoAnswerBit}));

// ShowMessageDialog returns the answered index and stores the raw text and values, not the
// inserted text.
TEST_F(MessagesTest, MessageRecordHoldsTheCall) {
  Answer({{1}});
  EXPECT_EQ(ShowMessageDialog("Text %1", {"v"}, 7, {"A", "B"}, mlWarning, true), 1);
  ASSERT_EQ(MessageCount(), 1);
  const TIgnore& m = MessageAt(0);
  EXPECT_EQ(m.MsgType, mlWarning);
  EXPECT_TRUE(m.Retry);
  EXPECT_EQ(m.Text, "Text %1");
  EXPECT_EQ(m.Param, std::vector<std::string>{"v"});
  EXPECT_EQ(m.Buttons, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(m.Res, 1);
  EXPECT_EQ(m.TimeLeft, 0);  // answering stops the automatic close
  EXPECT_GT(m.DateTime, 40000.0);
  // An index outside 0..MessageCount()-1 throws on either side.
  EXPECT_THROW(MessageAt(1), EFramework);
  EXPECT_THROW(MessageAt(-1), EFramework);
}

// The second question is raised while the first is shown, so it is only queued and its caller gets
// NoAnswerBit at once. After the first answer, the dialog moves on to it and the script answers it
// with index 1.
TEST_F(MessagesTest, MessageRaisedWhileShowingIsQueuedAndShownAfterwards) {
  uint32_t second = 0;
  Answer({{0, false, false, [&] {
             EXPECT_TRUE(MessageDialogVisible());
             second = AskConfirmation("Second?", MaskYesNo);
           }},
          {1}});
  EXPECT_EQ(AskConfirmation("First?", MaskYesNo), mbYes);
  EXPECT_EQ(second, NoAnswerBit);
  EXPECT_EQ(Presenter.Shown, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(MessageAt(0).Res, 0);
  EXPECT_EQ(MessageAt(1).Res, 1);  // answered in the dialog after its caller got no answer
  EXPECT_FALSE(MessageDialogVisible());
}

// The first caller gets index 1, its own answer, not the 0 given to the queued message shown next.
TEST_F(MessagesTest, CallerGetsItsOwnAnswerWhenTheDialogMovesOn) {
  Answer({{1, false, false, [&] { AskConfirmation("Queued", MaskOK); }}, {0}});
  EXPECT_EQ(ShowMessageDialog("Own", {}, 0, {"A", "B"}, mlConfirmation, false), 1);
}

// The remembered answer applies only to the same text, level and retry kind. So Shown grows from 1
// to 4, one for each different call.
TEST_F(MessagesTest, UseAnswerForAllAnswersTheSameQuestion) {
  Answer({{1, true}});
  EXPECT_EQ(AskConfirmation("Abort Game?", MaskYesNo), mbNo);
  EXPECT_EQ(IgnoreAllMode(), iaSame);
  EXPECT_EQ(MessageAt(0).Ignore, iaSame);
  // The same question is answered without showing and without a new message.
  EXPECT_EQ(AskConfirmation("Abort Game?", MaskYesNo), mbNo);
  EXPECT_EQ(MessageCount(), 1);
  EXPECT_EQ(Presenter.Shown.size(), 1u);
  // A different text, level or retry kind is shown.
  Answer({{0}, {0}, {0}});
  EXPECT_EQ(AskConfirmation("Other question?", MaskYesNo), mbYes);
  EXPECT_EQ(ShowMessageButtons("Abort Game?", {}, MaskYesNo, mlWarning), mbYes);
  EXPECT_EQ(ShowMessageDialog("Abort Game?", {}, 0, {"&Yes", "&No"}, mlConfirmation, true), 0);
  EXPECT_EQ(Presenter.Shown.size(), 4u);
}

// The unanswered "Q" at index 0 is shown after the new one at index 1. Both are answered for all,
// and the newer Yes is what a third "Q" gets, without a new record.
TEST_F(MessagesTest, RememberedAnswerIsTheNewestRememberedOne) {
  SetMessagePresenter(nullptr);
  AskConfirmation("Q", MaskYesNo);  // recorded unanswered
  SetMessagePresenter(&Presenter);
  // The new question is answered Yes for all; the dialog then shows the older one, which
  // gets No for all.
  Answer({{0, true}, {1, true}});
  EXPECT_EQ(AskConfirmation("Q", MaskYesNo), mbYes);
  EXPECT_EQ(Presenter.Shown, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(MessageAt(0).Res, 1);
  EXPECT_EQ(AskConfirmation("Q", MaskYesNo), mbYes);
  EXPECT_EQ(MessageCount(), 2);
}

// Use for all with Shift sets iaAll. Later messages are still recorded but not shown, and their
// result stays -1.
TEST_F(MessagesTest, NeverShowRecordsButShowsNothing) {
  Answer({{0, true, true}});
  ShowInformation("First");
  EXPECT_EQ(IgnoreAllMode(), iaAll);
  EXPECT_EQ(AskConfirmation("Abort Game?", MaskYesNo), NoAnswerBit);
  ShowError("Broken %1", {"x"});
  EXPECT_EQ(MessageCount(), 3);
  EXPECT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Last().Res, -1);
  // "View Messages..." still opens the dialog on the newest message.
  ShowMessageList();
  EXPECT_EQ(Presenter.Shown.back(), 2);
}

// Answering moves to the oldest unanswered message: after 2 comes 0, after 0 comes 1, and after 1
// none is left, so -1. Index 3 is past the three messages and throws.
TEST_F(MessagesTest, AnswerMovesToTheOldestUnansweredMessage) {
  SetMessagePresenter(nullptr);
  ShowInformation("a");
  ShowInformation("b");
  ShowInformation("c");
  EXPECT_EQ(AnswerMessage(2, 0, false, false), 0);
  EXPECT_EQ(AnswerMessage(0, 0, false, false), 1);
  EXPECT_EQ(AnswerMessage(1, 0, false, false), -1);
  EXPECT_THROW(AnswerMessage(3, 0, false, false), EFramework);
}

// With an empty list the call records and shows an information message. The second call shows
// index 0 again without adding a message.
TEST_F(MessagesTest, ViewMessagesWithoutMessagesShowsNoMessageFound) {
  Answer({{0}});
  ShowMessageList();
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(MessageAt(0).Text, "No message found.");
  EXPECT_EQ(MessageAt(0).MsgType, mlInformation);
  ShowMessageList();
  EXPECT_EQ(Presenter.Shown, (std::vector<int32_t>{0, 0}));
}

// Without a presenter the messages are still recorded: the dialog call returns -1 and the
// confirmation returns NoAnswerBit.
TEST_F(MessagesTest, WithoutPresenterMessagesAreRecordedWithoutAnswer) {
  SetMessagePresenter(nullptr);
  EXPECT_EQ(ShowMessageDialog("Nobody sees this", {}, 0, {"OK"}, mlInformation, false), -1);
  EXPECT_EQ(AskConfirmation("Abort Game?", MaskYesNo), NoAnswerBit);
  EXPECT_EQ(MessageCount(), 2);
}

// A message raised before the dialog existed is shown once the dialog is there, with the
// later unanswered ones after it; a second call shows nothing more.
TEST_F(MessagesTest, MessagesRecordedWithoutPresenterAreShownLater) {
  SetMessagePresenter(nullptr);
  ShowInformation("Before start");
  ShowError("Cannot read %1", {"Vorkle.ini"});
  SetMessagePresenter(&Presenter);
  Answer({{0}, {0}});
  // Shows the oldest unshown message; the dialog then moves on to the next unanswered one, giving
  // Shown {0, 1}.
  ShowUnshownMessages();
  EXPECT_EQ(Presenter.Shown, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(MessageAt(0).Res, 0);
  EXPECT_EQ(MessageAt(1).Res, 0);
  ShowUnshownMessages();
  EXPECT_EQ(Presenter.Shown.size(), 2u);
  // Messages shown when they were raised are not shown again.
  Answer({{0}});
  ShowInformation("Shown at once");
  ShowUnshownMessages();
  EXPECT_EQ(Presenter.Shown, (std::vector<int32_t>{0, 1, 2}));
}

// The log gets the text with values inserted, while the record keeps "%1". Confirmations are
// recorded but not logged, so there are three lines for four messages.
TEST_F(MessagesTest, LevelMessagesAreLoggedWithValuesInserted) {
  Answer({{0}, {0}, {0}, {0}});
  ShowInformation("Info");
  ShowWarning("Warn %1", {"w"});
  ShowError("Err %1 %2", {"a", "b"});
  AskConfirmation("Not logged?", MaskYesNo);
  EXPECT_EQ(Log.Lines, (std::vector<TLogLine>{
                           {"Info", mlInformation}, {"Warn 'w'", mlWarning}, {"Err 'a' 'b'", mlError}}));
  EXPECT_EQ(MessageAt(1).Text, "Warn %1");
  EXPECT_EQ(MessageAt(2).MsgType, mlError);
  EXPECT_EQ(MessageAt(3).MsgType, mlConfirmation);
}

struct TRetryCase {
  const char* Name;
  bool WithPresenter;
  int32_t Button;  // -1: closed without answer
  bool Expected;
};

class AskRetryTest : public MessagesTest, public ::testing::WithParamInterface<TRetryCase> {};

// Retry is assumed when the dialog was closed without an answer, but not when no dialog could be
// shown. Either way the question is logged as an error.
TEST_P(AskRetryTest, RetryOnlyWhenTheUserCouldAnswer) {
  const TRetryCase& c = GetParam();
  if (!c.WithPresenter) SetMessagePresenter(nullptr);
  Answer({{c.Button}});
  EXPECT_EQ(AskRetry("Disk full"), c.Expected);
  EXPECT_EQ(Log.Lines, (std::vector<TLogLine>{{"Disk full", mlError}}));
  EXPECT_EQ(Last().Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  EXPECT_EQ(Last().MsgType, mlError);
}

// The case name becomes the test name, so a failure reads as, for example,
// "Cases/AskRetryTest.Closed".
INSTANTIATE_TEST_SUITE_P(Cases, AskRetryTest,
                         ::testing::Values(TRetryCase{"Retry", true, 0, true},
                                           TRetryCase{"Ignore", true, 1, false},
                                           TRetryCase{"Closed", true, -1, true},
                                           TRetryCase{"NoDialog", false, 0, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Both retry questions are queued behind the visible dialog and answered false at once, so neither
// loop runs and attempts stays 0. Afterwards, Retry answered for all returns true once, and the
// same question asked again returns false.
TEST_F(MessagesTest, RetryQuestionsNeverLoopWithoutTheUser) {
  // A retry loop ends when its question is only queued behind the visible dialog.
  int32_t attempts = 0;
  Answer({{0, false, false, [&] {
             while (AskRetry("Still failing") && attempts < 5) ++attempts;
             while (AskFileRetry("/x", "Failing") && attempts < 5) ++attempts;
           }}});
  ShowInformation("Shown first");
  EXPECT_EQ(attempts, 0);
  // A remembered Retry is not taken as the user's answer to a new failure either.
  Answer({{0, true}});
  EXPECT_TRUE(AskFileRetry("/y", "Failing"));
  EXPECT_FALSE(AskFileRetry("/y", "Failing"));
}

struct TFileRetryCase {
  int32_t Button;
  bool Expected;
};

class AskFileRetryTest : public MessagesTest, public ::testing::WithParamInterface<TFileRetryCase> {};

// The file name is stored as value %1 on its own line. The log joins text and name with ": ".
// TimeLeft is 0 once answered and stays 15 when the dialog is closed without an answer.
TEST_P(AskFileRetryTest, RetryExactlyWhenRetryWasPressed) {
  Answer({{GetParam().Button}});
  EXPECT_EQ(AskFileRetry("/data/a.csv", "Access denied"), GetParam().Expected);
  const TIgnore& m = Last();
  EXPECT_EQ(m.Text, "Access denied\n%1");
  EXPECT_EQ(m.Param, std::vector<std::string>{"/data/a.csv"});
  EXPECT_EQ(m.Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  EXPECT_TRUE(m.Retry);
  EXPECT_EQ(m.MsgType, mlError);
  EXPECT_EQ(m.TimeLeft, GetParam().Button >= 0 ? 0 : 15);
  EXPECT_EQ(Log.Lines, (std::vector<TLogLine>{{"Access denied: /data/a.csv", mlError}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AskFileRetryTest,
                         ::testing::Values(TFileRetryCase{0, true}, TFileRetryCase{1, false},
                                           TFileRetryCase{-1, false}));

TEST_F(MessagesTest, FileErrorShowsTextAndNameWithOK) {
  Answer({{0}, {0}});
  ShowFileError("/data/b.ini", "Bad file");
  EXPECT_EQ(Last().Text, "Bad file\n%1");
  EXPECT_EQ(Last().Param, std::vector<std::string>{"/data/b.ini"});
  EXPECT_EQ(Last().Buttons, std::vector<std::string>{"OK"});
  EXPECT_FALSE(Last().Retry);
  // The errno overload takes its text from SystemErrorText, so ENOENT gives "Error Code 2 - No
  // such file or directory".
  ShowFileError("/data/c.ini", ENOENT);
  EXPECT_EQ(Last().Text, "Error Code 2 - No such file or directory\n%1");
  EXPECT_EQ(Log.Lines.back(), (TLogLine{"Error Code 2 - No such file or directory: /data/c.ini", mlError}));
}

// The text is "Error Code <code> - " followed by the system text. For an unknown code the system
// text is at most 260 characters and no trailing space is left.
TEST(SystemErrorTextTest, CodeAndSystemText) {
  EXPECT_EQ(SystemErrorText(ENOENT), "Error Code 2 - No such file or directory");
  EXPECT_EQ(SystemErrorText(EACCES), "Error Code 13 - Permission denied");
  const std::string unknown = SystemErrorText(123456);
  EXPECT_EQ(unknown.rfind("Error Code 123456 - ", 0), 0u);
  EXPECT_LE(unknown.size(), std::string("Error Code 123456 - ").size() + 260);
  EXPECT_NE(unknown.back(), ' ');
}

// Code 0 records nothing; any other code records an error message.
TEST_F(MessagesTest, SystemErrorShownOnlyForNonZeroCode) {
  Answer({{0}});
  ShowSystemError(0);
  EXPECT_EQ(MessageCount(), 0);
  ShowSystemError(EACCES);
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(MessageAt(0).Text, "Error Code 13 - Permission denied");
  EXPECT_EQ(MessageAt(0).MsgType, mlError);
}

// Exceptions are logged as fatal errors, with " in class '<name>'" added when a class is given,
// and never become messages.
TEST_F(MessagesTest, ExceptionsAreOnlyLogged) {
  ReportException(std::runtime_error("Invalid option index."));
  ReportException(std::runtime_error("Boom"), "TfMain");
  EXPECT_EQ(Log.Lines, (std::vector<TLogLine>{{"Invalid option index.", mlFatalError},
                                              {"Boom in class 'TfMain'", mlFatalError}}));
  EXPECT_EQ(MessageCount(), 0);
}

}  // namespace

namespace {

// Shutdown on a full disk: once a file question is ignored (or closed without an answer), the
// later ones are recorded and logged as Ignore without being shown; a Retry keeps asking.
TEST_F(MessagesTest, FileQuestionsOnceAskUntilTheFirstIgnore) {
  // In each case the first file question is shown. After an Ignore or a close, the remaining ones
  // are recorded and logged but not shown, and any later error question is answered Ignore. A
  // Retry first gives one more shown question before the Ignore.
  struct Case {
    const char* Name;
    std::vector<int32_t> Answers;  // the buttons pressed, in order (-1: closed without one)
    size_t Shown;
  };
  const Case Cases[] = {{"Ignore", {1}, 1}, {"closed", {-1}, 1}, {"Retry, then Ignore", {0, 1}, 2}};
  for (const Case& C : Cases) {
    ClearMessages();
    Log.Lines.clear();
    Presenter.Shown.clear();
    AskFileQuestionsOnce();
    // One scripted step per button. Only the questions that are actually shown consume steps.
    for (int32_t A : C.Answers) Answer({TStep(A)});
    const char* Files[] = {"/full/a.ini", "/full/a.ini", "/full/b.log", "/full/c.ini"};
    for (const char* F : Files) AskFileRetry(F, ENOSPC);
    EXPECT_EQ(Presenter.Shown.size(), C.Shown) << C.Name;
    EXPECT_EQ(MessageCount(), 4) << C.Name << ": every failure is recorded";
    EXPECT_EQ(Log.Lines.size(), 4u) << C.Name << ": every failure is logged";
    EXPECT_FALSE(AskErrorRetry("Writing failed")) << C.Name << ": later questions are ignored";
  }
  // Without it every question is asked.
  ClearMessages();
  Presenter.Shown.clear();
  // After ClearMessages each question is shown again. With no steps queued, each is closed without
  // an answer and returns false.
  for (int I = 0; I < 3; ++I) EXPECT_FALSE(AskFileRetry("/full/a.ini", ENOSPC));
  EXPECT_EQ(Presenter.Shown.size(), 3u);
}

// An end requested from outside: nothing is shown any more, questions get Ignore, and the
// messages are still recorded.
TEST_F(MessagesTest, ShowNoMoreMessagesRecordsWithoutShowing) {
  // After this call every message is recorded without being shown, and each question returns its
  // Ignore or no-answer result.
  ShowNoMoreMessages();
  EXPECT_FALSE(AskFileRetry("/full/a.ini", ENOSPC));
  ShowError("Error %1", {"x"});
  EXPECT_EQ(AskConfirmation("Abort Game?", MaskYesNo), NoAnswerBit);
  EXPECT_TRUE(Presenter.Shown.empty());
  EXPECT_EQ(MessageCount(), 3);
  ClearMessages();
  ShowError("Shown again");
  EXPECT_EQ(Presenter.Shown.size(), 1u) << "a cleared list shows again";
}

}  // namespace
