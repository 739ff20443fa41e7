// Attaches the timers' shared idle handler and the activation reports to the application's
// event loop (platform/gui/uAppLoop). Call once at start-up; a target that includes this
// header links vorkle_foundation_loop.
#pragma once

#include <functional>
#include <utility>

#include "foundation/uDTimer.h"
#include "platform/gui/uAppLoop.h"

inline void AttachTimersToAppLoop() {
  SetIdleHost({[](std::function<TIdleResult()> Handler) {
                 SetAppIdleHandler([Handler = std::move(Handler)] {
                   const TIdleResult result = Handler();
                   return TAppIdleResult{result.Done, result.SleepMs};
                 });
               },
               [] { SetAppIdleHandler({}); }});
  SetAppActivationHandler([](bool Active) { NotifyApplicationActive(Active); });
  NotifyApplicationActive(AppIsActive());
}

// Detaches them again (shutdown, tests).
inline void DetachTimersFromAppLoop() {
  SetIdleHost({});
  SetAppActivationHandler({});
}
