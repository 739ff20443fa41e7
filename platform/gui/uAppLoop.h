// Hooks into the application's event loop: the idle handler and activation reports.
//
// The idle handler runs when the loop has nothing else to do. It answers "done" (the loop then
// waits for the next real event without using the processor) or "not done, call me again in
// SleepMs milliseconds" (0: as soon as pending events are handled). The hooks attach to the
// application object when it exists, or as soon as it is created.
#pragma once

#include <cstdint>
#include <functional>

struct TAppIdleResult {
  bool Done = true;
  uint32_t SleepMs = 0;
};
using TAppIdleHandler = std::function<TAppIdleResult()>;

// Settings of the window toolkit that must be made before the application object exists.
// - On X11 window contents go to the server as plain image requests, not through shared
//   memory: with shared memory every repaint of an area that was shown before first waits for
//   a round trip to the server, and this program's repaints are small (a status text once a
//   second).
// - Menu bars stay in their windows (the windows are laid out with them) instead of moving to
//   a desktop-wide menu; creating a menu bar then also skips looking for such a menu service
//   on the session bus, which may start a bus launcher.
void PrepareAppLoop();

// Installs the one idle handler (replacing the previous one); an empty handler removes it.
// The handler may install or remove handlers while it runs.
void SetAppIdleHandler(TAppIdleHandler Handler);
// Called with true when the application becomes the active one and false when another
// program becomes active; only changes are reported. An empty handler removes it.
void SetAppActivationHandler(std::function<void(bool Active)> Handler);
// Whether the application is the active one (true without a GUI application).
bool AppIsActive();
// Tests: reports an activation change through the same path as the windowing system does.
void InjectAppActivation(bool Active);
// Idle passes run so far (tests and diagnostics).
uint64_t AppIdlePassCount();
