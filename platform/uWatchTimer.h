// A repeating timer of the application's event loop, behind a plain C++ interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// A running repeating timer; destroying it stops it.
class TRepeatingTimer {
 public:
  virtual ~TRepeatingTimer() = default;
};

// Starts a timer that calls OnTick every IntervalMs milliseconds on the thread of the
// event loop, as long as the returned object lives. Without an application object there
// is no event loop to deliver ticks, and the timer never ticks.
std::unique_ptr<TRepeatingTimer> StartRepeatingTimer(uint32_t IntervalMs,
                                                     std::function<void()> OnTick);
