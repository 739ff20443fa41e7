// The update check: the program's web page publishes the current version in "version.txt";
// the check compares it with the running program's product version and, when the published
// one is newer, offers to open the archive address (web page + "Vorkle.zip") in the browser.
// Nothing downloaded is ever run: the only file fetched is the version text, which is read
// and deleted. A build without a web address has no update check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/uHttp.h"

// The automatic check at start-up holds the start for at most about 3 s; the menu check runs
// on a worker thread and may wait longer. The version file is small: a larger answer is refused.
inline constexpr THttpLimits StartupCheckLimits = {2000, 2800, 4096};
inline constexpr THttpLimits MenuCheckLimits = {3000, 30000, 4096};

// -1, 0 or 1 (1 when A is newer): up to four parts major.minor.release.build separated by
// ".", a "+" after the build ignored, a missing or unreadable part and all parts after it 0.
int32_t CompareVersions(const std::string& A, const std::string& B);

// Logs "Download file " + the quoted address and fetches it into FileName (an existing file
// of that name is deleted first). Empty on success, else the reason.
std::string DownloadFile(const std::string& Address, const std::string& FileName,
                         const THttpLimits& Limits = StartupCheckLimits);
// The published version at WebAddress + "version.txt" (fetched into TempFolder, read and
// deleted), blanks and line ends around it removed; "?" after the warning
// "%1, can not receive project version from %2!" when it could not be obtained.
std::string GetPublishedVersion(const std::string& WebAddress, const THttpLimits& Limits = StartupCheckLimits);
// Whether this build has a web address to check (the Web entry of the version information).
bool UpdateAddressConfigured();
// The check: without a web address only (when AnnounceCurrent) the information "No update
// address is configured."; else the published version against the own: newer asks whether
// to download it and opens the archive address on Yes, older warns, equal informs only when
// AnnounceCurrent.
void CheckForUpdate(bool AnnounceCurrent);
// The menu command: sets LastUpdate to now, then (with a web address) fetches the version on
// a worker thread and answers on the GUI thread; Done runs on the GUI thread when the check
// has ended, whatever happened (at once without a web address, after the information "No
// update address is configured."). False, without Done, while an earlier check runs.
bool CheckForUpdateFromMenu(const std::function<void()>& Done = {});
// True while a menu check runs.
bool UpdateCheckRunning();
// Phase 1 of start-up: when AutomaticallyCheckForUpdate is on, the build has a web address
// and more than CheckForUpdateDaysPeriod days passed since LastUpdate, CheckForUpdate(false)
// runs on this thread and LastUpdate becomes now.
void AutomaticCheckForUpdate(double Now);
