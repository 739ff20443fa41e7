// Message services: every message shown to the user and every question asked goes through
// one process-wide message list and one presenter (the modal message dialog). Every message
// is logged at its level. Without a presenter messages are recorded and get no answer.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/uTypes.h"

// Bit numbers of the fixed answer buttons; a set of buttons is a 16-bit mask of these bits.
enum TMsgButton : uint8_t {
  mbOK,
  mbYes,
  mbYesToAll,
  mbRetry,
  mbIgnore,
  mbAbort,
  mbDelete,
  mbDeleteAll,
  mbNo,
  mbNoToAll,
  mbCancel
};

// Button captions in bit order ("&" marks the access key).
inline constexpr std::array<std::string_view, 11> MsgButtonCaptions = {
    "OK",      "&Yes",       "Yes to &All", "&Retry", "&Ignore", "&Abort",
    "&Delete", "Delete All", "&No",         "N&o to All", "Cancel"};
static_assert(MsgButtonCaptions.size() == mbCancel + 1);

// The answer bit that stands for "no answer".
inline constexpr uint32_t NoAnswerBit = mbCancel;

// Button masks used by the framework.
inline constexpr uint16_t MaskOK = 1u << mbOK;
inline constexpr uint16_t MaskYesNo = (1u << mbYes) | (1u << mbNo);
inline constexpr uint16_t MaskYesNoAll = (1u << mbYes) | (1u << mbYesToAll) | (1u << mbNo) | (1u << mbNoToAll);
inline constexpr uint16_t MaskRetryIgnore = (1u << mbRetry) | (1u << mbIgnore);
static_assert(MaskYesNo == 258 && MaskYesNoAll == 774 && MaskRetryIgnore == 24);

// Remembered-answer mode: none, answer the same question the same way, show nothing more.
enum TIgnoreAll : uint8_t { iaNone, iaSame, iaAll };

// One message of the list.
struct TIgnore {
  TMessageLevel MsgType = mlNone;
  bool Retry = false;              // the file-error question with Retry and Ignore
  TIgnoreAll Ignore = iaNone;      // remembered-answer mode chosen when answered
  uint8_t Reserved = 0;
  std::string Text;                // with placeholders "%1", "%2", ...
  std::vector<std::string> Param;  // values of the placeholders
  int32_t Res = -1;                // index of the pressed button in Buttons; -1 unanswered
  std::vector<std::string> Buttons;
  double DateTime = 0;             // creation time, days since 30 December 1899 (local time)
  uint16_t TimeLeft = 0;           // seconds without mouse movement until auto-close; 0 never
};

// The message dialog. ShowModal shows the dialog modally on message Index of the list and
// returns when it closes; while it runs, the services report the dialog as visible and new
// messages are only queued. The dialog answers through AnswerMessage. Playing the level's
// sound event belongs to the presenter.
class TMessagePresenter {
 public:
  virtual ~TMessagePresenter() = default;
  virtual void ShowModal(int32_t Index) = 0;
};

// Installs the presenter (nullptr removes it). The caller keeps ownership.
void SetMessagePresenter(TMessagePresenter* Presenter);
TMessagePresenter* MessagePresenter();

// --- The message list (read by the dialog) ---
int32_t MessageCount();
// The message at Index; throws EFramework for an index outside the list.
const TIgnore& MessageAt(int32_t Index);
// The process-wide remembered-answer mode (only moves away from iaNone during a run).
TIgnoreAll IgnoreAllMode();
// True while the presenter shows the dialog.
bool MessageDialogVisible();
// Records the answer ButtonIndex to message Index. UseForAll (the "Use Answer for All"
// toggle) remembers it: with Shift held nothing is shown any more (iaAll), else the same
// question gets the same answer (iaSame). Returns the index of the oldest still unanswered
// message that the dialog shows next, or -1 when the dialog closes.
int32_t AnswerMessage(int32_t Index, int32_t ButtonIndex, bool UseForAll, bool Shift);
// Stops the automatic close of message Index (its TimeLeft becomes 0).
void ClearMessageTimeLeft(int32_t Index);
// From now on, once a file question (AskFileRetry, AskErrorRetry) is ignored or left without
// an answer, the later ones are recorded and logged as Ignore without being shown: a shutdown
// that writes many files on a full disk asks once.
void AskFileQuestionsOnce();
// Nobody is there to answer (the end was requested from outside): from now on messages are
// recorded and logged, never shown, and questions get no answer (Ignore).
void ShowNoMoreMessages();
// Empties the list and resets the mode and the two settings above (program finalization; tests).
void ClearMessages();
// Shows, once, the oldest message that was recorded while no presenter was installed (the
// dialog then goes on to the other unanswered ones). Nothing when there is none, when the
// dialog is already showing or when "never show" is on.
void ShowUnshownMessages();

// --- Services ---
// Replaces, for i = 1 upwards, every "%i" by the i-th value in single quotes.
std::string InsertParams(const std::string& Text, const std::vector<std::string>& Values);

// The core: records the message and shows it unless it is answered by a remembered answer,
// the mode is iaAll or the dialog is already visible (then it is queued). Returns the index
// of the pressed button in Captions, or -1 for no answer.
int32_t ShowMessageDialog(const std::string& Text, const std::vector<std::string>& Values,
                          uint16_t TimeLeft, const std::vector<std::string>& Captions,
                          TMessageLevel Level, bool Retry);
// Shows the buttons of Mask in ascending bit order; returns the pressed button's bit
// number, or 10 (NoAnswerBit) when there was no answer.
uint32_t ShowMessageButtons(const std::string& Text, const std::vector<std::string>& Values,
                            uint16_t Mask, TMessageLevel Level);

// Logs the text (values inserted) at Level and shows it with "OK".
void ShowLevelMessage(TMessageLevel Level, const std::string& Text,
                      const std::vector<std::string>& Values = {});
void ShowInformation(const std::string& Text);
void ShowWarning(const std::string& Text, const std::vector<std::string>& Values = {});
void ShowError(const std::string& Text, const std::vector<std::string>& Values = {});

// A question with the buttons of Mask at level mlConfirmation, the values put in place of
// "%1" ... (as ShowMessageDialog does); not logged.
uint32_t AskConfirmation(const std::string& Text, uint16_t Mask, const std::vector<std::string>& Values = {});
// Logged error with Retry and Ignore. False on Ignore, and also when the question could not
// be put to the user (queued, "never show" mode, no dialog, or a remembered answer), so a
// retry loop never spins without the user; true on Retry or when the shown dialog closed
// without an answer.
bool AskRetry(const std::string& Text);

// "Error Code " + Code + " - " + the system's text for Code.
std::string SystemErrorText(int32_t Code);
// ShowError of SystemErrorText(Code) for a non-zero code.
void ShowSystemError(int32_t Code);

// The log line of a file error: ErrorText without its closing full stop, ": " and the name.
std::string FileErrorLogLine(const std::string& FileName, const std::string& ErrorText);
// Logs FileErrorLogLine at mlError and shows ErrorText, a line feed and the file name with
// "OK".
void ShowFileError(const std::string& FileName, const std::string& ErrorText);
void ShowFileError(const std::string& FileName, int32_t Code);
// The same with "&Retry" and "&Ignore": true exactly when the user pressed Retry on this
// question in the dialog; no answer is Ignore.
bool AskFileRetry(const std::string& FileName, const std::string& ErrorText);
bool AskFileRetry(const std::string& FileName, int32_t Code);
// A logged error question with "&Retry" and "&Ignore" for a text that already names its
// files; same answer rule as AskFileRetry.
bool AskErrorRetry(const std::string& Text);

// Logs the exception's message at mlFatalError (with " in class %1" when a sender class is
// given); shows nothing.
void ReportException(const std::exception& E, const char* SenderClass = nullptr);

// The "View Messages..." command: the dialog on the newest message, or "No message found.".
void ShowMessageList();
