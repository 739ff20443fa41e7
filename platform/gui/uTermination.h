// Requests to end the program from outside: the signals SIGTERM (logout, service manager,
// kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal closed), and the desktop
// session's end. Each is handed to one handler on the GUI thread, never inside the signal
// handler, so the program can end through its normal shutdown. The session's requests to save
// (a checkpoint, or the save before it ends) reach the same handler; the program runs on.
#pragma once

#include <functional>
#include <string>

// Reason is "SIGTERM", "SIGINT", "SIGHUP", "logout" (the session ends the program) or
// "session save" (save now and run on).
using TTerminationHandler = std::function<void(const std::string& Reason)>;

// Catches the three signals and the session's save request and calls Handler for each on the
// GUI thread; needs the application object. Installing again replaces the handler; an empty
// handler restores the signals' default action.
void WatchTerminationRequests(TTerminationHandler Handler);
