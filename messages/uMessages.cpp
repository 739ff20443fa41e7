/*
 * Keeps every message in one process-wide list and routes all services through PutMessage, which
 * records a message, answers it from a remembered answer or hands its index to the installed
 * presenter. The presenter reads the list with MessageAt and writes answers back with
 * AnswerMessage, which also sets the remembered-answer mode that later calls consult. TShowGuard
 * raises ShowDepth around each ShowModal, so messages put meanwhile are only queued. File
 * questions share AskRetryIgnore, whose two flags make later questions quiet once one is ignored.
 */
#include "messages/uMessages.h"

#include <bit>
#include <charconv>

#include "foundation/uLogger.h"
#include "platform/uEnvironment.h"

namespace {

struct TMessageState {
  std::vector<TIgnore> List;
  TIgnoreAll Mode = iaNone;
  TMessagePresenter* Presenter = nullptr;
  // Count of running ShowModal calls; while it is above 0, new messages are only queued.
  int32_t ShowDepth = 0;
  int32_t UnshownFrom = -1;  // oldest message recorded while no presenter was installed
  bool FileQuestionsOnce = false;  // a file question left unanswered or ignored ends the others
  bool FileQuestionsOver = false;  // ... and has been
};

TMessageState& State() {
  static TMessageState state;
  return state;
}

// Marks the dialog as visible for the lifetime of the guard.
class TShowGuard {
 public:
  TShowGuard() { ++State().ShowDepth; }
  ~TShowGuard() { --State().ShowDepth; }
  TShowGuard(const TShowGuard&) = delete;
  TShowGuard& operator=(const TShowGuard&) = delete;
};

// The outcome of one message: the answer and whether the user saw this very message.
struct TOutcome {
  int32_t Res = -1;
  bool Shown = false;
};

// A remembered answer (iaSame) is searched newest first and matches on level, Retry flag and raw
// text, not on the values. It is returned without recording a new message and counts as not shown.
TOutcome PutMessage(const std::string& Text, const std::vector<std::string>& Values,
                    uint16_t TimeLeft, const std::vector<std::string>& Captions,
                    TMessageLevel Level, bool Retry, bool Quiet = false) {
  TMessageState& s = State();
  if (s.Mode == iaSame) {
    for (auto it = s.List.rbegin(); it != s.List.rend(); ++it)
      if (it->Ignore != iaNone && it->Retry == Retry && it->MsgType == Level && it->Text == Text)
        return {it->Res, false};
  }
  TIgnore m;
  m.MsgType = Level;
  m.Retry = Retry;
  m.Text = Text;
  m.Param = Values;
  m.Buttons = Captions;
  m.DateTime = LocalDateTimeNow();
  m.TimeLeft = TimeLeft;
  s.List.push_back(std::move(m));
  // The message is addressed by index from here on, because messages put during ShowModal can grow
  // the list and move its elements.
  const auto index = static_cast<int32_t>(s.List.size() - 1);
  // Only the first message recorded without a presenter is kept here; ShowUnshownMessages starts
  // from it.
  if (!s.Presenter && s.UnshownFrom < 0) s.UnshownFrom = index;
  if (Quiet || s.Mode == iaAll || s.ShowDepth > 0 || !s.Presenter) return {-1, false};
  {
    TShowGuard guard;
    s.Presenter->ShowModal(index);
  }
  // Res was written by AnswerMessage; a dialog closed without an answer leaves -1.
  return {s.List[static_cast<size_t>(index)].Res, true};
}

std::vector<std::string> MaskCaptions(uint16_t Mask) {
  std::vector<std::string> captions;
  for (size_t bit = 0; bit < MsgButtonCaptions.size(); ++bit)
    if (Mask & (1u << bit)) captions.emplace_back(MsgButtonCaptions[bit]);
  return captions;
}

// The bit number of the Index-th set bit of Mask; NoAnswerBit when there is none.
uint32_t IndexToBit(uint16_t Mask, int32_t Index) {
  if (Index < 0) return NoAnswerBit;
  uint32_t rest = Mask;
  // Clears the lowest set bit on each step: Mask 258 with Index 1 finds bit 1 at k 0, then bit 8
  // (mbNo) at k 1.
  for (int32_t k = 0; rest; ++k) {
    const auto bit = static_cast<uint32_t>(std::countr_zero(rest));
    if (k == Index) return bit;
    rest &= rest - 1;
  }
  return NoAnswerBit;
}

const std::vector<std::string>& RetryIgnoreCaptions() {
  static const std::vector<std::string> captions = MaskCaptions(MaskRetryIgnore);
  return captions;
}

// The message of the file questions: the error text, a line feed and the file name.
bool AskRetryIgnore(const std::string& Text, const std::vector<std::string>& Values) {
  TMessageState& s = State();
  // Once FileQuestionsOver is set, the question is only recorded. Caption 0 is Retry, since
  // MaskRetryIgnore holds bits 3 and 4.
  const TOutcome o = PutMessage(Text, Values, 15, RetryIgnoreCaptions(), mlError, true, s.FileQuestionsOver);
  // A remembered Retry is not shown and so gives false, which means a retry loop never runs
  // without the user.
  const bool retry = o.Shown && o.Res == 0;
  // Any other outcome ends the file questions when AskFileQuestionsOnce was called.
  if (!retry && s.FileQuestionsOnce) s.FileQuestionsOver = true;
  return retry;
}

// Cuts a UTF-8 text after at most MaxChars code points.
std::string CutCodePoints(const std::string& Text, size_t MaxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    // Counts lead bytes only: "aéb" with MaxChars 2 is cut after three bytes, before the b.
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) {
      if (chars == MaxChars) return Text.substr(0, i);
      ++chars;
    }
  }
  return Text;
}

std::string TrimBlanks(const std::string& Text) {
  const auto first = Text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = Text.find_last_not_of(" \t\r\n");
  return Text.substr(first, last - first + 1);
}

}  // namespace

void SetMessagePresenter(TMessagePresenter* Presenter) { State().Presenter = Presenter; }
TMessagePresenter* MessagePresenter() { return State().Presenter; }

int32_t MessageCount() { return static_cast<int32_t>(State().List.size()); }

const TIgnore& MessageAt(int32_t Index) {
  auto& list = State().List;
  if (Index < 0 || static_cast<size_t>(Index) >= list.size())
    throw EFramework("Invalid message index.");
  return list[static_cast<size_t>(Index)];
}

TIgnoreAll IgnoreAllMode() { return State().Mode; }
bool MessageDialogVisible() { return State().ShowDepth > 0; }

int32_t AnswerMessage(int32_t Index, int32_t ButtonIndex, bool UseForAll, bool Shift) {
  // Called for its index check, which throws before anything changes.
  MessageAt(Index);
  TMessageState& s = State();
  TIgnore& m = s.List[static_cast<size_t>(Index)];
  m.Res = ButtonIndex;
  if (UseForAll) {
    m.Ignore = Shift ? iaAll : iaSame;
    // The mode becomes process-wide; with Shift (iaAll), PutMessage shows nothing more.
    s.Mode = m.Ignore;
  } else {
    m.Ignore = iaNone;
  }
  m.TimeLeft = 0;
  // The dialog goes on at the oldest unanswered message, queued and quietly recorded ones
  // included.
  for (size_t i = 0; i < s.List.size(); ++i)
    if (s.List[i].Res == -1) return static_cast<int32_t>(i);
  return -1;
}

void ClearMessageTimeLeft(int32_t Index) {
  MessageAt(Index);
  State().List[static_cast<size_t>(Index)].TimeLeft = 0;
}

void ClearMessages() {
  TMessageState& s = State();
  s.List.clear();
  s.Mode = iaNone;
  s.UnshownFrom = -1;
  s.FileQuestionsOnce = false;
  s.FileQuestionsOver = false;
}

void AskFileQuestionsOnce() { State().FileQuestionsOnce = true; }

void ShowNoMoreMessages() { State().Mode = iaAll; }

void ShowUnshownMessages() {
  TMessageState& s = State();
  if (s.UnshownFrom < 0 || !s.Presenter || s.ShowDepth > 0) return;
  const int32_t index = s.UnshownFrom;
  // Cleared before showing, so this runs once even when that message turns out to be answered.
  s.UnshownFrom = -1;
  if (s.Mode == iaAll || s.List[static_cast<size_t>(index)].Res != -1) return;
  TShowGuard guard;
  s.Presenter->ShowModal(index);
}

std::string InsertParams(const std::string& Text, const std::vector<std::string>& Values) {
  std::string result;
  result.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    if (Text[i] == '%') {
      size_t n = 0;
      const char* begin = Text.data() + i + 1;
      const char* end = Text.data() + Text.size();
      const auto [ptr, ec] = std::from_chars(begin, end, n);
      // Only a number from 1 to the count of values is replaced, and from_chars reads every digit.
      // With two values, "%12", "%0" and a lone "%" stay as they are, and "Copy %1 to %2" with a
      // and b gives "Copy 'a' to 'b'".
      if (ec == std::errc() && ptr != begin && n >= 1 && n <= Values.size()) {
        result += '\'';
        result += Values[n - 1];
        result += '\'';
        i = static_cast<size_t>(ptr - Text.data());
        continue;
      }
    }
    result += Text[i++];
  }
  return result;
}

int32_t ShowMessageDialog(const std::string& Text, const std::vector<std::string>& Values,
                          uint16_t TimeLeft, const std::vector<std::string>& Captions,
                          TMessageLevel Level, bool Retry) {
  return PutMessage(Text, Values, TimeLeft, Captions, Level, Retry).Res;
}

uint32_t ShowMessageButtons(const std::string& Text, const std::vector<std::string>& Values,
                            uint16_t Mask, TMessageLevel Level) {
  return IndexToBit(Mask, ShowMessageDialog(Text, Values, 15, MaskCaptions(Mask), Level, false));
}

void ShowLevelMessage(TMessageLevel Level, const std::string& Text,
                      const std::vector<std::string>& Values) {
  // The log gets the expanded text; the list keeps the raw text and its values.
  LogAdd(InsertParams(Text, Values), Level);
  ShowMessageButtons(Text, Values, MaskOK, Level);
}

void ShowInformation(const std::string& Text) { ShowLevelMessage(mlInformation, Text); }
void ShowWarning(const std::string& Text, const std::vector<std::string>& Values) {
  ShowLevelMessage(mlWarning, Text, Values);
}
void ShowError(const std::string& Text, const std::vector<std::string>& Values) {
  ShowLevelMessage(mlError, Text, Values);
}

uint32_t AskConfirmation(const std::string& Text, uint16_t Mask, const std::vector<std::string>& Values) {
  return ShowMessageButtons(Text, Values, Mask, mlConfirmation);
}

bool AskRetry(const std::string& Text) {
  LogAdd(Text, mlError);
  // Not marked Retry, so remembered file-question answers never apply here. A shown dialog closed
  // unanswered gives -1, which IndexToBit maps to NoAnswerBit rather than mbIgnore, so that case
  // returns true.
  const TOutcome o = PutMessage(Text, {}, 15, MaskCaptions(MaskRetryIgnore), mlError, false);
  return o.Shown && IndexToBit(MaskRetryIgnore, o.Res) != mbIgnore;
}

std::string SystemErrorText(int32_t Code) {
  // The system text is cut at 260 code points and then trimmed.
  return "Error Code " + std::to_string(Code) + " - " +
         TrimBlanks(CutCodePoints(SystemMessageText(Code), 260));
}

void ShowSystemError(int32_t Code) {
  if (Code != 0) ShowError(SystemErrorText(Code));
}

std::string FileErrorLogLine(const std::string& FileName, const std::string& ErrorText) {
  // One closing full stop is dropped: "Disk full." and a.txt give "Disk full: a.txt".
  const bool Stop = !ErrorText.empty() && ErrorText.back() == '.';
  return ErrorText.substr(0, ErrorText.size() - (Stop ? 1 : 0)) + ": " + FileName;
}

void ShowFileError(const std::string& FileName, const std::string& ErrorText) {
  LogAdd(FileErrorLogLine(FileName, ErrorText), mlError);
  // The name goes in as value %1, so the raw text that remembered answers compare is the same for
  // every file.
  PutMessage(ErrorText + "\n%1", {FileName}, 15, {std::string(MsgButtonCaptions[mbOK])}, mlError,
             false);
}

void ShowFileError(const std::string& FileName, int32_t Code) {
  ShowFileError(FileName, SystemErrorText(Code));
}

bool AskFileRetry(const std::string& FileName, const std::string& ErrorText) {
  LogAdd(FileErrorLogLine(FileName, ErrorText), mlError);
  return AskRetryIgnore(ErrorText + "\n%1", {FileName});
}

bool AskFileRetry(const std::string& FileName, int32_t Code) {
  return AskFileRetry(FileName, SystemErrorText(Code));
}

bool AskErrorRetry(const std::string& Text) {
  LogAdd(Text, mlError);
  return AskRetryIgnore(Text, {});
}

void ReportException(const std::exception& E, const char* SenderClass) {
  std::string text = E.what();
  if (SenderClass) text += InsertParams(" in class %1", {SenderClass});
  LogAdd(text, mlFatalError);
}

void ShowMessageList() {
  TMessageState& s = State();
  // ShowInformation records a message of its own, so the list is no longer empty afterwards.
  if (s.List.empty()) {
    ShowInformation("No message found.");
    return;
  }
  if (s.ShowDepth > 0 || !s.Presenter) return;
  TShowGuard guard;
  s.Presenter->ShowModal(static_cast<int32_t>(s.List.size() - 1));
}
