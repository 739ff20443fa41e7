// Hands work from a worker thread to the GUI thread.
#pragma once

#include <functional>

// Runs Function on the application's (GUI) thread and waits until it has run. Called on the
// GUI thread, or when no application object exists, it runs Function at once. An exception
// that Function throws is thrown again in the caller.
void RunOnGuiThread(const std::function<void()>& Function);
// True on the application's thread, and when no application object exists.
bool IsGuiThread();
