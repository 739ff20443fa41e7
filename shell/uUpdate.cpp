#include "shell/uUpdate.h"

#include <array>
#include <atomic>
#include <limits>

#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "numbers/uInputFormat.h"
#include "platform/gui/uGuiThread.h"
#include "platform/uClock.h"
#include "platform/uEnvironment.h"
#include "platform/uFileIO.h"
#include "settings/uCommon.h"
#include "settings/uProjectInfo.h"
#include "shell/uAPI.h"
#include "shell/uNewThread.h"

namespace {

constexpr std::string_view VersionFileName = "version.txt";

std::atomic<bool> MenuCheckRunning{false};

std::string Trimmed(const std::string& Text) {
  const size_t first = Text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

// major, minor, release, build: the text up to the first ".", the next ".", the next ".",
// then up to a "+" or the end; parsing stops at the first part that does not read.
std::array<int32_t, 4> VersionParts(const std::string& Text) {
  std::array<int32_t, 4> parts{};
  size_t pos = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t end = i < 3 ? Text.find('.', pos) : Text.find('+', pos);
    const std::string part = pos > Text.size() ? std::string() : Text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    try {
      parts[i] = ParseIntValue(part, ifIO, 0, nullptr, 1, std::numeric_limits<int32_t>::max(), 0);
    } catch (const std::exception&) {
      break;
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return parts;
}

std::string VersionFileAddress(const std::string& WebAddress) { return WebAddress + std::string(VersionFileName); }

// The published version from the fetched file (read and deleted), or "?" after the warning.
std::string PublishedFromDownload(const std::string& Failure, const std::string& Target, const std::string& Address) {
  std::string text;
  std::string reason = Failure;
  if (reason.empty() && !ReadFileText(Target, text)) reason = "The version file could not be read";
  if (PathExists(Target)) DeleteFileLogged(Target);
  if (reason.empty()) return Trimmed(text);
  ShowWarning("%1, can not receive project version from %2!", {Trimmed(reason), Address});
  return "?";
}

// The rest of the check once the published version is known (GUI thread).
void AnswerPublishedVersion(const std::string& Published, bool AnnounceCurrent) {
  if (Published == "?") return;
  const std::string own = ProjectInfo(piProductVersion);
  switch (CompareVersions(Published, own)) {
    case 1:
      if (AskConfirmation(TranslateFormat("New version %1 is available. Your version is %2. Do you want to download it?",
                                          {Published, own}),
                          MaskYesNo) == mbYes)
        ShellOpen(ProjectInfo(piWeb) + ProjectInfo(piInternalName) + ".zip");
      break;
    case -1:
      ShowWarning(TranslateFormat("You are using newer version %1 that version %2 on the web!", {own, Published}));
      break;
    default:
      if (AnnounceCurrent) ShowInformation(TranslateFormat("You are using the latest version %1.", {own}));
  }
}

void ShowNoAddress() { ShowInformation("No update address is configured."); }

// The logged start of a download: an earlier file of the target's name goes first. Empty
// when the transfer may begin, else the reason why not.
std::string PrepareDownload(const std::string& Address, const std::string& FileName) {
  LogAdd("Download file \"" + Address + "\"", mlDebug);
  if (PathExists(FileName) && !DeleteFileLogged(FileName)) return "The file " + FileName + " could not be deleted";
  return {};
}

}  // namespace

int32_t CompareVersions(const std::string& A, const std::string& B) {
  const std::array<int32_t, 4> a = VersionParts(A), b = VersionParts(B);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  return 0;
}

std::string DownloadFile(const std::string& Address, const std::string& FileName, const THttpLimits& Limits) {
  const std::string failure = PrepareDownload(Address, FileName);
  return failure.empty() ? HttpGetToFile(Address, FileName, Limits) : failure;
}

std::string GetPublishedVersion(const std::string& WebAddress, const THttpLimits& Limits) {
  // The limits hold for the whole check, preparing the download and loading the HTTP client included.
  THttpLimits limits = Limits;
  if (limits.StartNanoseconds == 0) limits.StartNanoseconds = ClockNanoseconds();
  const std::string address = VersionFileAddress(WebAddress);
  const std::string target = TempFolder() + std::string(VersionFileName);
  return PublishedFromDownload(DownloadFile(address, target, limits), target, address);
}

bool UpdateAddressConfigured() { return !ProjectInfo(piWeb).empty(); }

void CheckForUpdate(bool AnnounceCurrent) {
  if (!UpdateAddressConfigured()) {
    if (AnnounceCurrent) ShowNoAddress();
    return;
  }
  AnswerPublishedVersion(GetPublishedVersion(ProjectInfo(piWeb)), AnnounceCurrent);
}

bool CheckForUpdateFromMenu(const std::function<void()>& Done) {
  if (MenuCheckRunning.exchange(true)) return false;
  SetLastUpdate(LocalDateTimeNow());
  auto finish = [Done] {
    MenuCheckRunning = false;
    if (Done) Done();
  };
  if (!UpdateAddressConfigured()) {
    ShowNoAddress();
    finish();
    return true;
  }
  const std::string address = VersionFileAddress(ProjectInfo(piWeb));
  const std::string target = TempFolder() + std::string(VersionFileName);
  // The file layer and the messages stay on the GUI thread: the worker only transfers.
  const std::string failure = PrepareDownload(address, target);
  auto answer = [address, target, finish](const std::string& Failure) {
    RunOnGuiThread([&] {
      try {
        AnswerPublishedVersion(PublishedFromDownload(Failure, target, address), true);
      } catch (const std::exception& E) {
        ReportException(E);
      }
      finish();
    });
  };
  try {
    RunInThread(
        [address, target, failure, answer] {
          answer(failure.empty() ? HttpGetToFile(address, target, MenuCheckLimits) : failure);
        },
        "CheckForUpdate");
  } catch (...) {
    finish();
    throw;
  }
  return true;
}

bool UpdateCheckRunning() { return MenuCheckRunning.load(); }

void AutomaticCheckForUpdate(double Now) {
  if (!GlobalOptionOn(goAutomaticallyCheckForUpdate) || !UpdateAddressConfigured()) return;
  if (Now - LastUpdate() <= GlobalParams()[goCheckForUpdateDaysPeriod].Num) return;
  CheckForUpdate(false);
  SetLastUpdate(Now);
}
