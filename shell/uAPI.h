// Opening a document, folder or web address with the desktop's handler, in the background.
#pragma once

#include <string>

#include "platform/uProcess.h"

// Logs the request and returns at once; a worker thread ("ShellExecute") runs the desktop's
// opener (xdg-open) with the one argument of ShellOpenArgument and waits for it. When the
// opener cannot be started or ends with another code than 0, the GUI thread asks
// AskFileRetry with the file name and the reason, and the worker tries again on Retry.
// The opener takes no parameters: a non-empty Params is a programming error (EFramework).
void ShellOpen(const std::string& FileName, const std::string& Params = {});

// The opener's argument: a web or other address ("scheme:..." with a scheme of two or more
// characters) as it is; any other name made absolute (ExpandPath, which also expands
// %NAME% references) as a file:// URL, so a name beginning with "-" is never an option.
std::string ShellOpenArgument(const std::string& FileName);
// The text of an opener's failure: a failed start (the opener missing, or another system
// error), its exit code or the signal that ended it.
std::string OpenerFailureText(const TProcessResult& Result);
